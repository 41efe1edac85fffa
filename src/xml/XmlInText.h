#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "xml/XmlUtil.h"

#include <cstddef>
#include <string>
#include <vector>

// The input of one parse: the whole file in memory with its line ends turned
// into line feeds, a position that only moves forward and the number of the
// line it is on.
class XmlInText : public Interface {
public:
    // Returned by GetCurrent at the end of the text. No carriage return is
    // left after the line ends are normalised, so it can only mean the end.
    static const char END = '\r';
    // Elements nested deeper than this are refused, so that a hostile file
    // cannot exhaust the stack of the recursive reader and of the walks over
    // the tree it would build.
    static const int MAX_DEPTH = 1000;
    // Larger texts are refused before anything is allocated. A read builds
    // up to about a hundred times its text in memory (a file of nothing but
    // small elements with an attribute and a text each; a level-like file
    // about 26 times), so a hostile file at the limit stays under 1 GB. The
    // program's own files are a few MB.
    static constexpr std::size_t MAX_FILE_SIZE = 8 * 1024 * 1024;

    // Reads the whole file ("rb"); a file that cannot be read is reported by
    // the file layer, one above MAX_FILE_SIZE here.
    explicit XmlInText(const std::string& fileName);
    // A text already in memory, within the same limit; the name is used in
    // reports.
    XmlInText(const std::string& fileName, const std::string& text);

    char GetCurrent() const { return _pos < _text.size() ? _text[_pos] : END; }
    char PeekNext() const { return _pos + 1 < _text.size() ? _text[_pos + 1] : END; }
    void Next()
    {
        if (_pos < _text.size()) {
            if (_text[_pos] == '\n') {
                ++_line;
            }
            ++_pos;
        }
    }
    void Skip(char c);
    void Skip(const char* text);

    bool IsSpace() const
    {
        char c = GetCurrent();
        return c == ' ' || c == '\n' || c == '\t';
    }
    bool IsQuote() const
    {
        char c = GetCurrent();
        return c == '"' || c == '\'';
    }
    bool IsFirstEncodingLetter() const;
    bool IsEncodingLetter() const;
    bool IsFirstNameLetter() const { return XmlUtil::IsFirstNameLetter(GetCurrent()); }
    bool IsSecondNameLetter() const { return XmlUtil::IsSecondNameLetter(GetCurrent()); }
    bool IsHex() const;
    bool IsDec() const;
    bool IsChar() const;
    int GetHexValue() const;
    int GetDecValue() const;

    std::size_t GetPosition() const { return _pos; }
    std::string GetSubstring(std::size_t begin, std::size_t end) const;
    // Moves past a run of plain characters that ends at '<', '&', the stop
    // byte, a byte that is no character or the end of the text.
    void SkipCharData(char stop);
    // Moves past a run of tabs, line feeds and spaces and returns it.
    std::string ReadSpace();
    std::string ReadName();

    void SetSevenBitEncoding();
    bool IsSevenBitEncoding() const { return _isSevenBitEncoding; }

    int GetLine() const { return _line; }
    const std::string& GetFileName() const { return _fileName; }

    // Nesting depth of the elements being read.
    void EnterElement();
    void LeaveElement() { --_depth; }

private:
    // Reports a text above MAX_FILE_SIZE; answers whether the size is within it.
    bool CheckSize(std::size_t size) const;
    void NormaliseLineEnds();

    std::string _fileName;
    int _line;
    std::vector<char> _text;
    std::size_t _pos;
    bool _isSevenBitEncoding;
    int _depth;
};
