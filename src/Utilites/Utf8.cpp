/*
 * Code-point operations on UTF-8 byte strings. Two decoders share ClassifyLead. Utf8_ReadChar is
 * lenient: it asserts on bad continuation bytes and reports bad lead bytes. Utf8_NextChar returns
 * -1 on any malformed or truncated sequence and backs IsValidUtf8. Substr, Erase and Insert count
 * code points, locate byte offsets with BytePosition and edit a copy by byte range.
 * Utf8_CutToBytes works on raw bytes only.
 */
#include "Utilites/Utf8.h"

#include "Utilites/Assert.h"

namespace utils {

namespace {

constexpr unsigned char _1100_0000 = 0xC0;
constexpr unsigned char _1000_0000 = 0x80;

// Splits a lead byte into its value bits and the number of continuation
// bytes; false for a byte that cannot start a code point.
bool ClassifyLead(unsigned char b, int& value, int& continuations)
{
    // Example: 0xD0 matches 110xxxxx, giving value bits 0x10 and one continuation byte.
    if (b < 0x80) {
        value = b;
        continuations = 0;
    } else if ((b & 0xE0) == 0xC0) {
        value = b & 0x1F;
        continuations = 1;
    } else if ((b & 0xF0) == 0xE0) {
        value = b & 0x0F;
        continuations = 2;
    } else if ((b & 0xF8) == 0xF0) {
        value = b & 0x07;
        continuations = 3;
    } else {
        // Continuation bytes (10xxxxxx) and bytes 0xF8 to 0xFF cannot start a sequence.
        return false;
    }
    return true;
}

// The byte position where code point index begins, walking as
// Utf8_StringLength does; the end of the text when it has fewer.
std::size_t BytePosition(const std::string& s, std::size_t index)
{
    std::size_t i = 0;
    for (std::size_t n = 0; n < index && i < s.length(); ++n) {
        Utf8_ReadChar(s, i);
    }
    return i;
}

} // namespace

int Utf8_ReadChar(const std::string& s, std::size_t& i)
{
    Assert(i < s.length());
    if (i >= s.length()) {
        return 0;
    }
    unsigned char b = static_cast<unsigned char>(s[i++]);
    int value = 0;
    int continuations = 0;
    if (!ClassifyLead(b, value, continuations)) {
        ReportError("unknown UTF8 prefix");
        return 0;
    }
    for (int k = 0; k < continuations; ++k) {
        Assert(i < s.length());
        if (i >= s.length()) {
            // A sequence cut off by the end of the text yields the bits gathered so far.
            return value;
        }
        unsigned char ch = static_cast<unsigned char>(s[i++]);
        Assert((ch & _1100_0000) == _1000_0000);
        // Each continuation adds six bits: lead 0xD0 followed by 0xB0 gives 0x10 * 64 + 0x30 =
        // 0x430.
        value = value * 64 + (ch & 0x3F);
    }
    return value;
}

std::size_t Utf8_StringLength(const std::string& s)
{
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < s.length()) {
        Utf8_ReadChar(s, i);
        ++count;
    }
    return count;
}

std::string Utf8_Substr(const std::string& s, std::size_t off, std::size_t count)
{
    if (count == 0) {
        return std::string();
    }
    std::size_t strLen = Utf8_StringLength(s);
    // off must name an existing code point, but count may run past the end; the walk then stops at
    // the end of the text.
    Assert(off < strLen);
    if (off >= strLen) {
        return std::string();
    }
    std::size_t start = BytePosition(s, off);
    std::size_t end = start;
    for (std::size_t n = 0; n < count && end < s.length(); ++n) {
        Utf8_ReadChar(s, end);
    }
    return s.substr(start, end - start);
}

std::string Utf8_Erase(const std::string& s, std::size_t off, std::size_t count)
{
    if (count == 0) {
        return s;
    }
    std::size_t strLen = Utf8_StringLength(s);
    Assert(off < strLen);
    if (off >= strLen) {
        return s;
    }
    std::size_t start = BytePosition(s, off);
    std::size_t end = start;
    for (std::size_t n = 0; n < count && end < s.length(); ++n) {
        Utf8_ReadChar(s, end);
    }
    std::string result = s;
    result.erase(start, end - start);
    return result;
}

std::string Utf8_Insert(const std::string& s, std::size_t off, const std::string& piece)
{
    std::size_t strLen = Utf8_StringLength(s);
    // Unlike Substr and Erase, off may equal the length, and BytePosition then returns the text's
    // size.
    Assert(off <= strLen);
    if (off > strLen) {
        return s;
    }
    std::string result = s;
    result.insert(BytePosition(s, off), piece);
    return result;
}

int Utf8_NextChar(const std::string& s, std::size_t& p)
{
    if (p >= s.length()) {
        return -1;
    }
    int value = 0;
    int continuations = 0;
    // Unlike Utf8_ReadChar, this never asserts; after a -1, p may be left in the middle of a
    // sequence.
    if (!ClassifyLead(static_cast<unsigned char>(s[p++]), value, continuations)) {
        return -1;
    }
    for (int k = 0; k < continuations; ++k) {
        if (p >= s.length()) {
            return -1;
        }
        unsigned char ch = static_cast<unsigned char>(s[p++]);
        if ((ch & _1100_0000) != _1000_0000) {
            return -1;
        }
        value = value * 64 + (ch & 0x3F);
    }
    return value;
}

bool IsValidUtf8(const std::string& s)
{
    std::size_t p = 0;
    while (p < s.length()) {
        if (Utf8_NextChar(s, p) == -1) {
            return false;
        }
    }
    return true;
}

void Utf8_CutToBytes(std::string& s, std::size_t maxBytes)
{
    if (s.size() <= maxBytes) {
        return;
    }
    auto isContinuation = [](char c) { return (static_cast<unsigned char>(c) & _1100_0000) == _1000_0000; };
    std::size_t cut = maxBytes;
    // Steps back at most three bytes over continuation bytes toward a lead byte. With maxBytes 5
    // and a three-byte character in bytes 4 to 6, s[5] is a continuation and s[4] is not, so the
    // cut is 4. Because the text is longer than maxBytes, s[maxBytes] exists.
    while (cut > 0 && maxBytes - cut < 3 && isContinuation(s[cut])) {
        --cut;
    }
    // If byte cut is still a continuation, no lead byte was found within reach, so the text is cut
    // at maxBytes.
    s.resize(isContinuation(s[cut]) ? maxBytes : cut);
}

} // namespace utils
