#pragma once

#include <cstdint>
#include <string>

namespace testing_support {

// A mono 16-bit PCM WAV file holding a 440 Hz sine tone.
std::string MakeWav(double seconds, int rate = 22050);

// The header fields of a PCM WAV file, as a damaged file may hold them.
struct WavHeader {
    std::uint16_t format = 1; // PCM
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    std::uint32_t dataBytes = 4096; // the samples the file holds
    // What the data chunk says it holds; dataBytes when 0.
    std::uint32_t declaredDataBytes = 0;
};

// A WAV file of those fields whose samples are silence.
std::string MakeWav(const WavHeader& header);

// The same file without its "RIFF" head: it begins with "WAVE".
std::string MakeWavWithoutRiff(const WavHeader& header);

// An AIFF file (big-endian PCM) of the same fields, the format aside, whose
// samples are silence.
std::string MakeAiff(const WavHeader& header);

} // namespace testing_support
