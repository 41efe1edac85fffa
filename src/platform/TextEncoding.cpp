/*
 * Wraps an iconv descriptor in a class that opens it on construction and closes it on destruction;
 * ConvertText makes one for each call. Convert feeds the input through a 1024-byte buffer,
 * appending each chunk and looping while iconv reports the buffer full. On an unconvertible
 * character it can skip one UTF-8 sequence and convert the replacement in its place. CodePageName
 * maps Windows code page numbers to iconv names.
 */
#include "platform/TextEncoding.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace platform {

namespace {

// One conversion descriptor for the length of a conversion.
class Converter {
public:
    Converter(const std::string& to, const std::string& from)
        : _cd(iconv_open(to.c_str(), from.c_str()))
    {
    }
    ~Converter()
    {
        if (IsOpen()) {
            iconv_close(_cd);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as (iconv_t)-1, not as null.
    bool IsOpen() const { return _cd != reinterpret_cast<iconv_t>(-1); }

    bool Convert(const char* in, std::size_t inLength, std::string& out, const char* replacement)
    {
        out.clear();
        if (!IsOpen()) {
            return false;
        }
        char* inPtr = const_cast<char*>(in);
        std::size_t inLeft = inLength;
        char buffer[1024];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof(buffer);
            std::size_t result = iconv(_cd, &inPtr, &inLeft, &outPtr, &outLeft);
            // Output produced before an error stops the conversion is kept.
            out.append(buffer, outPtr - buffer);
            if (result != static_cast<std::size_t>(-1)) {
                continue;
            }
            // E2BIG only means the buffer filled; the loop empties it and goes on where iconv
            // stopped.
            if (errno == E2BIG) {
                continue;
            }
            // On EILSEQ, inPtr points at the failing character; it is skipped whole and the
            // replacement, converted through the same descriptor, takes its place. EINVAL (input
            // ending mid-character) and every other error fail.
            if (errno == EILSEQ && replacement && SkipUtf8Character(inPtr, inLeft)) {
                if (!Append(replacement, out)) {
                    return false;
                }
                continue;
            }
            return false;
        }
        // Flush a shift state, for the few encodings that have one.
        char* outPtr = buffer;
        std::size_t outLeft = sizeof(buffer);
        if (iconv(_cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            return false;
        }
        out.append(buffer, outPtr - buffer);
        return true;
    }

private:
    // Steps over one UTF-8 character that the target lacks.
    static bool SkipUtf8Character(char*& in, std::size_t& left)
    {
        unsigned char lead = static_cast<unsigned char>(*in);
        // Length from the lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3,
        // 11110xxx gives 4, and a continuation byte gives 0; for example 0xE2 & 0xF0 is 0xE0, so 3
        // bytes.
        std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
        // A sequence cut short by the end of the input is not skipped, so the conversion fails.
        if (length == 0 || length > left) {
            return false;
        }
        in += length;
        left -= length;
        return true;
    }

    bool Append(const char* replacement, std::string& out)
    {
        char* inPtr = const_cast<char*>(replacement);
        std::size_t inLeft = std::strlen(replacement);
        // A replacement whose converted form exceeds 16 bytes fails here.
        char buffer[16];
        char* outPtr = buffer;
        std::size_t outLeft = sizeof(buffer);
        if (iconv(_cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            return false;
        }
        out.append(buffer, outPtr - buffer);
        return true;
    }

    iconv_t _cd;
};

} // namespace

std::string CodePageName(int codePage)
{
    switch (codePage) {
    case 0:
        return "CP1252";
    case 65001:
        return "UTF-8";
    case 1200:
        return "UTF-16LE";
    case 1201:
        return "UTF-16BE";
    case 20127:
        return "ASCII";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 28605:
        return "ISO-8859-15";
    default:
        break;
    }
    // 28591 to 28599 become ISO-8859 parts, so 28593 gives "ISO-8859-3"; any other number is tried
    // as "CP" plus the number, for example 1251 gives "CP1251".
    if (28591 <= codePage && codePage <= 28599) {
        return "ISO-8859-" + std::to_string(codePage - 28590);
    }
    return "CP" + std::to_string(codePage);
}

bool ConvertText(const std::string& to, const std::string& from, const char* text, std::size_t length,
    std::string& out, const char* replacement)
{
    Converter converter(to, from);
    return converter.Convert(text, length, out, replacement);
}

} // namespace platform
