#pragma once

#include <array>
#include <cstddef>

namespace Sound {

// The spectrum of a track's newest samples, the snapshot that talking scene
// animations move their mouths by.
constexpr std::size_t SPECTRUM_POINTS = 512;
constexpr std::size_t SPECTRUM_BINS = SPECTRUM_POINTS / 2;

// The magnitudes of bins 0 .. 255 of the 512-point spectrum of the samples
// (mono, -1 .. 1, oldest first). Fewer samples are padded with silence in
// front, more are cut to the newest 512. A Hann window keeps a tone to its
// own few bins; the scale makes a full-scale sine read about 1 in its bin.
std::array<float, SPECTRUM_BINS> ComputeSpectrum(const float* samples, std::size_t count);

} // namespace Sound
