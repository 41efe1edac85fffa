#pragma once

#include <cstddef>
#include <string>

// Conversions between text encodings through iconv. Code page numbers are
// the Windows ones: 1251, 1252, 866, 65001 (UTF-8) ...; 0 stands for the
// default ANSI code page, taken as 1252.
namespace platform {

// The conversion library's name for a Windows code page number.
std::string CodePageName(int codePage);

// Converts length bytes of text from one encoding to another (names as the
// conversion library knows them); false on any failure. With a replacement,
// an input character the target cannot hold becomes that text instead; the
// input must then be UTF-8 so that the character can be skipped whole.
bool ConvertText(const std::string& to, const std::string& from, const char* text, std::size_t length,
    std::string& out, const char* replacement = nullptr);

} // namespace platform
