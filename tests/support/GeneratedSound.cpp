/*
 * Produces WAV and AIFF bytes for sound tests from a WavHeader. WavHead writes the little-endian
 * RIFF header that MakeWav follows with a tone or with silence, and MakeAiff writes the big-endian
 * AIFF layout with its extended-float rate.
 */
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
    // A nonzero declaredDataBytes lets the data chunk claim a size other than the bytes that
    // actually follow.
    const std::uint32_t declared = header.declaredDataBytes != 0 ? header.declaredDataBytes : header.dataBytes;
    // Bytes per frame round the bit depth up to whole bytes: 16-bit stereo gives 2 * 2 = 4.
    const std::uint32_t frameBytes = header.channels * ((header.bits + 7u) / 8u);
    wav += "RIFF";
    // The RIFF size always counts the real data bytes.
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

void PutBigEndian(std::string& file, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i) {
        file.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// A whole number of hertz as the 80-bit extended float AIFF keeps its rate
// in: the exponent, then the mantissa with its leading one shown.
std::string ExtendedRate(std::uint32_t rate)
{
    if (rate == 0) {
        return std::string(10, '\0');
    }
    int top = 31;
    // Finds the highest set bit; for 44100 it is bit 15, so the exponent is 16398 and the mantissa
    // is 44100 shifted left by 16.
    while (!(rate & (1u << top))) {
        --top;
    }
    const std::uint32_t exponent = 16383u + static_cast<std::uint32_t>(top);
    const std::uint32_t mantissa = rate << (31 - top);
    std::string bytes;
    PutBigEndian(bytes, exponent, 2);
    PutBigEndian(bytes, mantissa, 4);
    PutBigEndian(bytes, 0, 4);
    return bytes;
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
        // A 440 Hz sine of amplitude 8000, stored as signed 16-bit samples, two bytes per frame.
        auto sample = static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate)));
        wav.push_back(static_cast<char>(sample & 0xFF));
        wav.push_back(static_cast<char>(sample >> 8));
    }
    return wav;
}

std::string MakeWav(const WavHeader& header)
{
    // Silence: 8-bit samples are unsigned, so their midpoint is 0x80, while wider samples use 0.
    return WavHead(header) + std::string(header.dataBytes, header.bits == 8 ? '\x80' : '\0');
}

// Cuts off "RIFF" and its size field.
std::string MakeWavWithoutRiff(const WavHeader& header) { return MakeWav(header).substr(8); }

std::string MakeAiff(const WavHeader& header)
{
    const std::uint32_t frameBytes = header.channels * ((header.bits + 7u) / 8u);
    std::string aiff = "FORM";
    // The FORM size counts "AIFF", the 18-byte COMM chunk with its 8-byte head, and the SSND head,
    // offset, block size and data.
    PutBigEndian(aiff, 4 + (8 + 18) + (8 + 8 + header.dataBytes), 4);
    aiff += "AIFFCOMM";
    PutBigEndian(aiff, 18, 4);
    PutBigEndian(aiff, header.channels, 2);
    PutBigEndian(aiff, frameBytes != 0 ? header.dataBytes / frameBytes : 0, 4);
    PutBigEndian(aiff, header.bits, 2);
    aiff += ExtendedRate(header.rate);
    aiff += "SSND";
    PutBigEndian(aiff, 8 + header.dataBytes, 4);
    PutBigEndian(aiff, 0, 4); // offset
    PutBigEndian(aiff, 0, 4); // block size
    return aiff + std::string(header.dataBytes, '\0');
}

} // namespace testing_support
