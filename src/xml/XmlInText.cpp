/*
 * Holds one parse's input as bytes in memory and moves a read position over it. Both constructors
 * check the size against MAX_FILE_SIZE, load the bytes and normalise line ends. An input that is
 * too large, or a file whose size cannot be told, leaves the text empty, so the reader sees END at
 * once. Reading only goes forward: Next and Skip step one byte at a time, while SkipCharData,
 * ReadSpace and ReadName scan runs directly and add the line feeds they pass to _line in one step.
 * The predicates test only the current byte.
 */
#include "xml/XmlInText.h"

#include "Utilites/Assert.h"
#include "Utilites/FileWrapper.h"
#include "xml/XmlUtil.h"

#include <cstdio>
#include <cstring>
#include <string>

XmlInText::XmlInText(const std::string& fileName)
    : _fileName(fileName), _line(1), _pos(0), _isSevenBitEncoding(false), _depth(0)
{
    HardPointer<FileWrapper> file(new FileWrapper(fileName, "rb"));
    file->Seek(0, SEEK_END);
    long size = file->Tell();
    if (!Verify(0 <= size) || !CheckSize(static_cast<std::size_t>(size))) {
        return;
    }
    file->Seek(0, SEEK_SET);
    _text.resize(static_cast<std::size_t>(size));
    file->Read(_text);
    file = HardPointer<FileWrapper>();
    NormaliseLineEnds();
}

XmlInText::XmlInText(const std::string& fileName, const std::string& text)
    : _fileName(fileName), _line(1), _pos(0), _isSevenBitEncoding(false), _depth(0)
{
    if (!CheckSize(text.size())) {
        return;
    }
    _text.assign(text.begin(), text.end());
    NormaliseLineEnds();
}

bool XmlInText::CheckSize(std::size_t size) const
{
    if (size <= MAX_FILE_SIZE) {
        return true;
    }
    ReportError(_fileName + " is too large for the XML reader: " + std::to_string(size) + " bytes, at most " +
                std::to_string(MAX_FILE_SIZE));
    return false;
}

// CR LF and a lone CR both become LF.
void XmlInText::NormaliseLineEnds()
{
    // Most files have no carriage return at all: everything before the
    // first one is already in place.
    const void* firstReturn = _text.empty() ? nullptr : std::memchr(_text.data(), '\r', _text.size());
    // Compacts in place, since the write index `to` never passes the read index `from`. For
    // "a\r\nb\rc" the first return is at index 1 and becomes '\n', the '\n' after it is dropped,
    // and the lone '\r' becomes '\n'. The result is "a\nb\nc", five bytes long.
    std::size_t to = firstReturn ? static_cast<const char*>(firstReturn) - _text.data() : _text.size();
    bool afterCarriageReturn = false;
    for (std::size_t from = to; from < _text.size(); ++from) {
        char c = _text[from];
        if (c == '\r') {
            _text[to++] = '\n';
            afterCarriageReturn = true;
        } else if (c == '\n' && afterCarriageReturn) {
            afterCarriageReturn = false;
        } else {
            _text[to++] = c;
            afterCarriageReturn = false;
        }
    }
    _text.resize(to);
    // Position, line and encoding all start over, so normalising only makes sense before any
    // reading.
    _line = 1;
    _pos = 0;
    _isSevenBitEncoding = false;
}

void XmlInText::Skip(char c)
{
    Assert(GetCurrent() == c);
    Next();
}

// Each byte goes through Skip(char), so a mismatch is asserted at the first byte that differs.
void XmlInText::Skip(const char* text)
{
    for (const char* c = text; *c != '\0'; ++c) {
        Skip(*c);
    }
}

bool XmlInText::IsFirstEncodingLetter() const
{
    char c = GetCurrent();
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool XmlInText::IsEncodingLetter() const
{
    char c = GetCurrent();
    return IsFirstEncodingLetter() || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

bool XmlInText::IsHex() const
{
    char c = GetCurrent();
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool XmlInText::IsDec() const
{
    char c = GetCurrent();
    return c >= '0' && c <= '9';
}

bool XmlInText::IsChar() const
{
    // The end sentinel is a carriage return, which is no character.
    return XmlUtil::IsChar(GetCurrent());
}

// For 'b' the result is 11; a byte that is no hex digit asserts and yields 0.
int XmlInText::GetHexValue() const
{
    char c = GetCurrent();
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    Assert(false);
    return 0;
}

int XmlInText::GetDecValue() const
{
    char c = GetCurrent();
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    Assert(false);
    return 0;
}

// The range is half-open, [begin, end); a reversed or out-of-range pair is reported and gives an
// empty string.
std::string XmlInText::GetSubstring(std::size_t begin, std::size_t end) const
{
    if (!(begin <= end && end <= _text.size())) {
        AssertionFailed("Assertion failed", "begin.Get() <= end.Get()", __FILE__, __LINE__);
        return std::string();
    }
    return std::string(_text.data() + begin, end - begin);
}

// Scans the buffer directly rather than through Next. Line feeds are counted locally and added
// once, and a stop byte such as a quote ends the run as well.
void XmlInText::SkipCharData(char stop)
{
    const char* text = _text.data();
    std::size_t size = _text.size();
    std::size_t pos = _pos;
    int lines = 0;
    while (pos < size) {
        char c = text[pos];
        if (!XmlUtil::IsChar(c) || c == '<' || c == '&' || c == stop) {
            break;
        }
        if (c == '\n') {
            ++lines;
        }
        ++pos;
    }
    _pos = pos;
    _line += lines;
}

std::string XmlInText::ReadSpace()
{
    const char* text = _text.data();
    std::size_t size = _text.size();
    std::size_t start = _pos;
    std::size_t pos = _pos;
    int lines = 0;
    while (pos < size && (text[pos] == ' ' || text[pos] == '\n' || text[pos] == '\t')) {
        if (text[pos] == '\n') {
            ++lines;
        }
        ++pos;
    }
    _pos = pos;
    _line += lines;
    return std::string(text + start, pos - start);
}

std::string XmlInText::ReadName()
{
    Assert(IsFirstNameLetter());
    std::size_t start = _pos;
    Next();
    // No name letter is a line feed: the line stays the same.
    const char* text = _text.data();
    std::size_t size = _text.size();
    std::size_t pos = _pos;
    while (pos < size && XmlUtil::IsSecondNameLetter(text[pos])) {
        ++pos;
    }
    _pos = pos;
    return std::string(text + start, pos - start);
}

// May be set only once. It checks every byte of the whole text, not just the unread rest, for the
// range 0 to 127.
void XmlInText::SetSevenBitEncoding()
{
    Assert(!_isSevenBitEncoding);
    _isSevenBitEncoding = true;
    for (char byte : _text) {
        int c = static_cast<unsigned char>(byte);
        Assert(0 <= c && c <= 127);
    }
}

void XmlInText::EnterElement()
{
    // _depth starts at 0, so the thousandth nested element still enters, and entering a 1001st one
    // asserts.
    Assert(_depth < MAX_DEPTH);
    ++_depth;
}
