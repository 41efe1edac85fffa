#pragma once

#include <cstddef>
#include <string>

// Every text of the program is UTF-8 in a byte string. These count, cut,
// erase and insert by code point; each walks the text from its start.
namespace utils {

// The code point at byte index i; i moves past it. A bad lead byte is
// reported ("unknown UTF8 prefix") and gives 0 with i moved by one byte. Never
// reads past the end of the text.
int Utf8_ReadChar(const std::string& s, std::size_t& i);

std::size_t Utf8_StringLength(const std::string& s);

// count code points from code point off (fewer when the text ends first).
std::string Utf8_Substr(const std::string& s, std::size_t off, std::size_t count);

// A copy without count code points from code point off.
std::string Utf8_Erase(const std::string& s, std::size_t off, std::size_t count);

// A copy with piece before code point off (off equal to the length appends).
std::string Utf8_Insert(const std::string& s, std::size_t off, const std::string& piece);

// The next code point, or -1 at the end of the text and for a malformed
// sequence; never reports.
int Utf8_NextChar(const std::string& s, std::size_t& p);

bool IsValidUtf8(const std::string& s);

// Cuts a longer text to at most maxBytes where a UTF-8 character begins, so
// that no character is split. Where more than three continuation bytes stand
// in a row the text is no UTF-8, and the cut is made at maxBytes.
void Utf8_CutToBytes(std::string& s, std::size_t maxBytes);

} // namespace utils
