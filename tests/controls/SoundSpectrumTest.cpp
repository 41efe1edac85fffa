#include "controls/SoundSpectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Sound::ComputeSpectrum;
using Sound::SPECTRUM_BINS;
using Sound::SPECTRUM_POINTS;

// A sine whose period fits the window a whole number of times lands in one bin.
std::vector<float> Tone(std::size_t count, double bin, float amplitude)
{
    std::vector<float> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * bin * static_cast<double>(i) / SPECTRUM_POINTS));
    }
    return samples;
}

TEST(SoundSpectrumTest, ToneReadsItsAmplitudeInItsBin)
{
    const std::vector<float> tone = Tone(SPECTRUM_POINTS, 8, 0.5f);
    const auto spectrum = ComputeSpectrum(tone.data(), tone.size());
    EXPECT_EQ(std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin(), 8);
    EXPECT_NEAR(spectrum[8], 0.5f, 0.01f);
    EXPECT_LT(spectrum[20], 0.001f) << "the window keeps the tone to its own bins";
}

TEST(SoundSpectrumTest, OnlyTheNewest512SamplesCount)
{
    // Silence first, then the tone: only the tone is analysed.
    std::vector<float> samples(3 * SPECTRUM_POINTS, 0.0f);
    const std::vector<float> tone = Tone(SPECTRUM_POINTS, 30, 0.25f);
    std::copy(tone.begin(), tone.end(), samples.end() - SPECTRUM_POINTS);
    const auto spectrum = ComputeSpectrum(samples.data(), samples.size());
    EXPECT_NEAR(spectrum[30], 0.25f, 0.01f);

    // Fewer samples are padded with silence; none gives a silent spectrum.
    const auto few = ComputeSpectrum(tone.data(), 100);
    EXPECT_GT(*std::max_element(few.begin(), few.end()), 0.0f);
    const auto none = ComputeSpectrum(nullptr, 0);
    EXPECT_EQ(*std::max_element(none.begin(), none.end()), 0.0f);
    EXPECT_EQ(none.size(), SPECTRUM_BINS);
}

} // namespace
