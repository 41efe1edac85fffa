/*
 * Windows the newest samples with a Hann window, runs an in-place radix-2 FFT over them and
 * returns the scaled magnitudes of the lower half of the bins. The window is computed once, on
 * first use. Transform requires SPECTRUM_POINTS to be a power of two, as 512 is.
 */
#include "controls/SoundSpectrum.h"

#include <cmath>
#include <complex>
#include <utility>

namespace Sound {

namespace {

using Complex = std::complex<double>;

// The window, computed once: 0.5 - 0.5 cos(2 pi n / N).
const std::array<double, SPECTRUM_POINTS>& HannWindow()
{
    static const std::array<double, SPECTRUM_POINTS> window = [] {
        std::array<double, SPECTRUM_POINTS> values{};
        for (std::size_t n = 0; n < SPECTRUM_POINTS; ++n) {
            values[n] = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(n) / SPECTRUM_POINTS);
        }
        return values;
    }();
    return window;
}

// In-place iterative radix-2 transform of SPECTRUM_POINTS values.
void Transform(std::array<Complex, SPECTRUM_POINTS>& data)
{
    // The bit-reversal reorder keeps j as i with its bits reversed. For N = 8, index 1 (001)
    // trades places with 4 (100), and 3 (011) with 6 (110). The i < j test swaps each pair only
    // once.
    for (std::size_t i = 1, j = 0; i < SPECTRUM_POINTS; ++i) {
        std::size_t bit = SPECTRUM_POINTS >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(data[i], data[j]);
        }
    }
    // The butterfly passes double in length: 2, 4, and so on up to 512. In the pass of length 2
    // the step is -1 and only twiddle 1 is used, so each pair a, b becomes a + b, a - b.
    for (std::size_t length = 2; length <= SPECTRUM_POINTS; length <<= 1) {
        const double angle = -2.0 * M_PI / static_cast<double>(length);
        const Complex step(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < SPECTRUM_POINTS; start += length) {
            Complex twiddle(1.0, 0.0);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const Complex even = data[start + k];
                const Complex odd = data[start + k + length / 2] * twiddle;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
                twiddle *= step;
            }
        }
    }
}

} // namespace

std::array<float, SPECTRUM_BINS> ComputeSpectrum(const float* samples, std::size_t count)
{
    std::array<Complex, SPECTRUM_POINTS> data{};
    // With count 100, the 100 samples fill slots 412 .. 511 and the window is indexed by slot, so
    // it still spans the whole frame. With count 1000, the samples used start at 488. With count
    // 0, nothing is read and every magnitude is 0.
    const std::size_t used = count < SPECTRUM_POINTS ? count : SPECTRUM_POINTS;
    const std::size_t padding = SPECTRUM_POINTS - used;
    const std::size_t first = count - used;
    const auto& window = HannWindow();
    for (std::size_t i = 0; i < used; ++i) {
        data[padding + i] = Complex(samples[first + i] * window[padding + i], 0.0);
    }
    Transform(data);
    // A sine of amplitude a gives a / 4 x N in its bin under the window.
    const double scale = 4.0 / SPECTRUM_POINTS;
    std::array<float, SPECTRUM_BINS> magnitudes{};
    for (std::size_t k = 0; k < SPECTRUM_BINS; ++k) {
        magnitudes[k] = static_cast<float>(std::abs(data[k]) * scale);
    }
    return magnitudes;
}

} // namespace Sound
