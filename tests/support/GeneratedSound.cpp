#include "GeneratedSound.h"

#include <cmath>

namespace testing_support {

namespace {

// The RIFF header and the format chunk, then the data chunk's head.
std::string WavHead(const WavHeader& header)
{
    std::string wav;
    auto put = [&wav](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            wav.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    const std::uint32_t declared = header.declaredDataBytes != 0 ? header.declaredDataBytes : header.dataBytes;
    const std::uint32_t frameBytes = header.channels * ((header.bits + 7u) / 8u);
    wav += "RIFF";
    put(36 + header.dataBytes, 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(header.format, 2);
    put(header.channels, 2);
    put(header.rate, 4);
    put(header.rate * frameBytes, 4);
    put(frameBytes, 2);
    put(header.bits, 2);
    wav += "data";
    put(declared, 4);
    return wav;
}

} // namespace

std::string MakeWav(double seconds, int rate)
{
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    WavHeader header;
    header.rate = static_cast<std::uint32_t>(rate);
    header.dataBytes = frames * 2;
    std::string wav = WavHead(header);
    for (std::uint32_t i = 0; i < frames; ++i) {
        auto sample = static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate)));
        wav.push_back(static_cast<char>(sample & 0xFF));
        wav.push_back(static_cast<char>(sample >> 8));
    }
    return wav;
}

std::string MakeWav(const WavHeader& header)
{
    return WavHead(header) + std::string(header.dataBytes, header.bits == 8 ? '\x80' : '\0');
}

} // namespace testing_support
