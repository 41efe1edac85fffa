#pragma once

#include "Utilites/Utf8.h"
#include "render/D3DFont.h"
#include "storage/ScoreTable.h"

#include <string>

namespace Render {

// The advance of a space in a font, asking "temp:ignoreSpaces" once per
// string and only when the string has a space.
class SpaceAdvance {
public:
    explicit SpaceAdvance(const D3DFont& font) : _font(font) {}

    // False when the code is no space.
    bool Of(int code, int& advance)
    {
        if (code == NO_BREAK_SPACE) {
            advance = _font.spaceSize + _font.tracking;
            return true;
        }
        if (code != SPACE) {
            return false;
        }
        if (_ignoreSpaces < 0) {
            _ignoreSpaces = IsIgnoreSpaces() ? 1 : 0;
        }
        advance = _ignoreSpaces ? 0 : _font.spaceSize + _font.tracking;
        return true;
    }

    static const int SPACE = 32;
    static const int NO_BREAK_SPACE = 160;

private:
    const D3DFont& _font;
    int _ignoreSpaces = -1;
};

// The one layout of text in a device font, shared by everything that draws
// or measures it: walks the code points of a UTF-8 text with the pen, calls
// onGlyph(pen before the glyph's A, glyph) for every code with a glyph and
// advances the pen past it (A + B + C + tracking); spaces advance by the
// font's space, other codes without a glyph not at all. onGlyph answers
// false to stop the walk. Answers the pen at the end.
template <class OnGlyph>
int WalkGlyphs(const std::string& text, const D3DFont& font, OnGlyph onGlyph)
{
    SpaceAdvance space(font);
    int pen = 0;
    for (std::size_t i = 0; i < text.size();) {
        int code = utils::Utf8_ReadChar(text, i);
        int advance = 0;
        if (space.Of(code, advance)) {
            pen += advance;
        } else if (const FontGlyph* g = font.FindChar(code)) {
            if (!onGlyph(pen, *g)) {
                break;
            }
            pen += g->A + g->B + g->C + font.tracking;
        }
    }
    return pen;
}

// The width of a laid-out text as the device aligns it: the pen at the end
// without the tracking after the last glyph.
inline int GetLayoutWidth(int pen, const D3DFont& font) { return pen > 0 ? pen - font.tracking : pen; }

} // namespace Render
