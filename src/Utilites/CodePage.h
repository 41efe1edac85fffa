#pragma once

#include <string>

// Text handed over in a Windows code page (typed characters, pasted text)
// is brought into UTF-8 here; nothing else of the program uses code pages.
// Code page numbers are the Windows ones: 1251, 1252, 866, 65001 (UTF-8) ...;
// 0 stands for the default ANSI code page, taken as 1252.
namespace utils {

// The UTF-16 form of a code-page text; empty when the conversion fails.
// Like a C string the text ends at its first zero byte.
std::u16string MultiByteToWide(const std::string& text, int codePage);

// UTF-16 to UTF-8; empty when the conversion fails.
std::string WideToUtf8(const std::u16string& wide);

// The two steps above in a row.
std::string CodePageToUtf8(const std::string& text, int codePage);

// A pasted text as UTF-8: kept when it already is valid UTF-8, otherwise
// converted from the code page; empty when even that gives no valid UTF-8.
std::string PastedTextToUtf8(const std::string& text, int codePage);

// UTF-8 to the code page; a character the code page lacks becomes '?'. Empty
// when the text is not UTF-8 or the code page is unknown.
std::string Utf8ToCodePage(const std::string& text, int codePage);

// The conversion library's name for a Windows code page number.
std::string CodePageName(int codePage);

// Whether every character of the UTF-8 text has a form of one byte in the
// code page: typed text reaches the edit fields a byte at a time.
bool HasSingleByteForms(const std::string& text, int codePage);

} // namespace utils
