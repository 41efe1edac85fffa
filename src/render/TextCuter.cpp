/*
 * Cuts plain text into lines for a width, measuring candidate lines with the render device's
 * string widths. CutText picks how to split: at '|' markers, per character, or per word through
 * WordLine. WordLine grows the current line and pushes it to the caller's vector when the next
 * word would not fit.
 */
#include "render/TextCuter.h"

#include "Utilites/Assert.h"
#include "Utilites/Utf8.h"
#include "render/RenderDevice.h"
#include "storage/ScoreTable.h"

namespace {

const char BAR = '|';
const char BLANK = ' ';

int Measure(const std::string& text, const std::string& fontName)
{
    return Render::device.GetStringWidth(text, fontName);
}

// The line of a word-by-word cut that the word is being added to.
class WordLine {
public:
    WordLine(int width, const std::string& fontName, std::vector<std::string>& lines)
        : _width(width), _fontName(fontName), _lines(lines)
    {
    }

    // Every word after the first begins with the blank before it: the blank
    // goes when the word starts a new line.
    void AddWord(const std::string& word)
    {
        // The bound is strictly less than the width: with a width of 100, a line measuring exactly
        // 100 is broken.
        if (Measure(_line + word, _fontName) < _width) {
            _line += word;
            return;
        }
        // A first word that does not fit stands alone on its line.
        if (_line.empty()) {
            Assert(!_line.empty());
            _line = word;
            return;
        }
        _lines.push_back(_line);
        Assert(word[0] == BLANK);
        _line = word.substr(1);
    }

    void Finish() { _lines.push_back(_line); }

private:
    int _width;
    // Held by reference: a WordLine lives only inside one CutByWords call, while the caller's font
    // name and vector outlive it.
    const std::string& _fontName;
    std::vector<std::string>& _lines;
    std::string _line;
};

} // namespace

void TextCuter::CutText(int width, const std::string& fontName, const std::string& text,
    std::vector<std::string>& lines)
{
    if (text.find(BAR) != std::string::npos) {
        std::string::size_type start = 0;
        // Each piece ends before a '|', so "a||b" gives "a", "" and "b".
        for (std::string::size_type bar = text.find(BAR); bar != std::string::npos; bar = text.find(BAR, start)) {
            lines.push_back(text.substr(start, bar - start));
            start = bar + 1;
        }
        lines.push_back(text.substr(start));
        return;
    }
    if (IsIgnoreSpaces()) {
        CutByCharacters(width, fontName, text, lines);
    } else {
        CutByWords(width, fontName, text, lines);
    }
}

void TextCuter::CutByCharacters(int width, const std::string& fontName, const std::string& text,
    std::vector<std::string>& lines)
{
    if (text.find('#') != std::string::npos) {
        ReportError("# is not supported here");
    }
    std::string line;
    // Steps one UTF-8 character at a time, so a multi-byte character is never split between lines.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        utils::Utf8_ReadChar(text, i);
        const std::string character = text.substr(start, i - start);
        // A line here may measure up to the width itself, unlike the word cut's strict bound.
        if (Measure(line + character, fontName) <= width) {
            line += character;
        } else if (!line.empty()) {
            lines.push_back(line);
            line = character;
        } else {
            // The line stays empty, so the next character starts a fresh line.
            lines.push_back(character);
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
}

void TextCuter::CutByWords(int width, const std::string& fontName, const std::string& text,
    std::vector<std::string>& lines)
{
    WordLine line(width, fontName, lines);
    std::string word;
    for (char c : text) {
        if (c != BLANK) {
            word += c;
            continue;
        }
        line.AddWord(word);
        // The blank that ended a word opens the next one, so a run of blanks becomes single-blank
        // words that stay inside lines.
        word = BLANK;
    }
    line.AddWord(word);
    line.Finish();
}
