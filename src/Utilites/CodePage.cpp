#include "Utilites/CodePage.h"

#include "Utilites/Utf8.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace utils {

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

    bool IsOpen() const { return _cd != reinterpret_cast<iconv_t>(-1); }

    // Converts all of in; false on any failure. With a replacement, an input
    // character the target cannot hold becomes that text instead; the input
    // must then be UTF-8 so that the character can be skipped whole.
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
            out.append(buffer, outPtr - buffer);
            if (result != static_cast<std::size_t>(-1)) {
                continue;
            }
            if (errno == E2BIG) {
                continue;
            }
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
        std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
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

const char* const UTF16 = "UTF-16LE";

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
    if (28591 <= codePage && codePage <= 28599) {
        return "ISO-8859-" + std::to_string(codePage - 28590);
    }
    return "CP" + std::to_string(codePage);
}

std::u16string MultiByteToWide(const std::string& text, int codePage)
{
    Converter converter(UTF16, CodePageName(codePage));
    std::string bytes;
    if (!converter.Convert(text.c_str(), std::strlen(text.c_str()), bytes, nullptr)) {
        return std::u16string();
    }
    std::u16string wide(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < wide.size(); ++i) {
        wide[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i])
                                        | static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    }
    return wide;
}

std::string WideToUtf8(const std::u16string& wide)
{
    std::string bytes;
    bytes.reserve(wide.size() * 2);
    for (char16_t c : wide) {
        if (c == 0) {
            break;
        }
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    Converter converter("UTF-8", UTF16);
    std::string utf8;
    if (!converter.Convert(bytes.data(), bytes.size(), utf8, nullptr)) {
        return std::string();
    }
    return utf8;
}

std::string CodePageToUtf8(const std::string& text, int codePage)
{
    std::u16string wide = MultiByteToWide(text, codePage);
    if (wide.empty()) {
        return std::string();
    }
    return WideToUtf8(wide);
}

std::string PastedTextToUtf8(const std::string& text, int codePage)
{
    if (IsValidUtf8(text)) {
        return text;
    }
    std::string converted = CodePageToUtf8(text, codePage);
    return IsValidUtf8(converted) ? converted : std::string();
}

std::string Utf8ToCodePage(const std::string& text, int codePage)
{
    std::string utf8 = text.c_str();
    if (!IsValidUtf8(utf8)) {
        return std::string();
    }
    Converter converter(CodePageName(codePage), "UTF-8");
    std::string result;
    if (!converter.Convert(utf8.data(), utf8.size(), result, "?")) {
        return std::string();
    }
    return result;
}

} // namespace utils

