/*
 * Converts between Windows code pages and UTF-8 through platform::ConvertText, passing through
 * UTF-16LE bytes that are packed into or unpacked from a u16string. Every conversion answers with
 * an empty string on failure, so callers cannot tell a failure from an empty input.
 */
#include "Utilites/CodePage.h"

#include "Utilites/Utf8.h"

#include "platform/TextEncoding.h"

#include <cstring>

namespace utils {

namespace {

const char* const UTF16 = "UTF-16LE";

} // namespace

std::string CodePageName(int codePage) { return platform::CodePageName(codePage); }

std::u16string MultiByteToWide(const std::string& text, int codePage)
{
    std::string bytes;
    // strlen cuts the input at its first zero byte.
    if (!platform::ConvertText(UTF16, CodePageName(codePage), text.c_str(), std::strlen(text.c_str()), bytes)) {
        return std::u16string();
    }
    // Each pair of bytes, low byte first, becomes one unit: 4 bytes give 2 units.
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
        // Conversion stops at the first zero unit, so anything after a terminator is dropped.
        if (c == 0) {
            break;
        }
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    std::string utf8;
    if (!platform::ConvertText("UTF-8", UTF16, bytes.data(), bytes.size(), utf8)) {
        return std::string();
    }
    return utf8;
}

std::string CodePageToUtf8(const std::string& text, int codePage)
{
    std::u16string wide = MultiByteToWide(text, codePage);
    // An empty result here means either a failure or an empty input; both give the empty text.
    if (wide.empty()) {
        return std::string();
    }
    return WideToUtf8(wide);
}

std::string PastedTextToUtf8(const std::string& text, int codePage)
{
    // Text that is already valid UTF-8 is kept even if it could also be read in the code page.
    if (IsValidUtf8(text)) {
        return text;
    }
    std::string converted = CodePageToUtf8(text, codePage);
    // The conversion is checked again, and output that is still not valid UTF-8 is dropped.
    return IsValidUtf8(converted) ? converted : std::string();
}

std::string Utf8ToCodePage(const std::string& text, int codePage)
{
    // The copy through c_str() ends the text at its first zero byte.
    std::string utf8 = text.c_str();
    if (!IsValidUtf8(utf8)) {
        return std::string();
    }
    std::string result;
    // The extra "?" argument makes characters the code page lacks come out as '?' instead of
    // failing.
    if (!platform::ConvertText(CodePageName(codePage), "UTF-8", utf8.data(), utf8.size(), result, "?")) {
        return std::string();
    }
    return result;
}

// Compares the converted byte count with Utf8_StringLength of the text; any character that needs
// more than one byte, or any failed conversion, makes the answer false.
bool HasSingleByteForms(const std::string& text, int codePage)
{
    std::string bytes;
    return IsValidUtf8(text) &&
           platform::ConvertText(CodePageName(codePage), "UTF-8", text.data(), text.size(), bytes) &&
           bytes.size() == Utf8_StringLength(text);
}

} // namespace utils
