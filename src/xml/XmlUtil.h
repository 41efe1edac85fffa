#pragma once

#include <string>

// Character classes of the program's XML subset. Bytes are taken one at a
// time; the subset never transcodes, so bytes 0x80..0xFF are characters but
// never name letters.
namespace XmlUtil {

// 0x09, 0x0A and 0x20..0xFF. Carriage return is not a character: the reader
// turns line ends into line feeds before anything else sees the text.
inline bool IsChar(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x20 || u == 0x09 || u == 0x0A;
}

inline bool IsFirstNameLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

inline bool IsSecondNameLetter(char c)
{
    return IsFirstNameLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Reports an empty name or one with a byte that may not stand at its place.
void CheckName(const std::string& name);

} // namespace XmlUtil
