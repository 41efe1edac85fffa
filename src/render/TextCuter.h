#pragma once

#include <string>
#include <vector>

// Breaks a plain UTF-8 text into lines that fit a width in a font (the hints,
// tips and messages of the game's screens).
class TextCuter {
public:
    // Appends the lines of the text. A text holding '|' is split at every
    // '|' and nothing else (empty pieces stay). Otherwise, for languages
    // written without blanks ("temp:ignoreSpaces"), per character: a line
    // takes characters while it measures at most the width, and a character
    // wider than the width gets a line of its own. Otherwise per word: a line
    // takes words while it measures less than the width; blanks stay inside
    // lines, one blank is dropped at each break, and a word wider than the
    // width stands alone on its line (the first word of the text is then
    // reported, but kept whole). Widths are the font's own, unscaled.
    static void CutText(int width, const std::string& fontName, const std::string& text,
        std::vector<std::string>& lines);

private:
    static void CutByCharacters(int width, const std::string& fontName, const std::string& text,
        std::vector<std::string>& lines);
    static void CutByWords(int width, const std::string& fontName, const std::string& text,
        std::vector<std::string>& lines);
};
