#pragma once

#include "render/OldTexture.h"

#include <memory>
#include <string>
#include <vector>

namespace Render {

// A font's sheet. Its size comes from the picture's header when the font is
// registered (the metrics are checked against it and the glyphs addressed
// by it); the pixels are decoded and uploaded when text is first drawn in
// the font or one of its aliases, which share the sheet: most fonts are not
// drawn on the first screens, and a decoded sheet costs its upload and its
// device memory.
class FontSheet : public OldTexture {
public:
    explicit FontSheet(std::string fileName) : _fileName(std::move(fileName)) {}

    // Decodes and uploads the sheet on the first call; true while it is
    // uploaded. A picture that cannot be decoded, or that no longer has the
    // size its header gave, is reported once; after that the answer stays
    // false and the font draws nothing.
    bool Prepare();

private:
    bool DecodeAndUpload();

    std::string _fileName;
    bool _tried = false;
};

// One glyph of a device font: the advance before it (A, may be negative),
// its cell's width in pixels (B), the advance after it (C, may be negative)
// and the cell's edges on the font sheet in texture coordinates.
struct FontGlyph {
    int A = 0;
    int B = 0;
    int C = 0;
    float uLeft = 0.0f;
    float uRight = 0.0f;
    float vBottom = 0.0f;
    float vTop = 0.0f;
};

// A bitmap font as the render device draws it: the sheet texture (shared by
// the font's aliases) and a table from character code to glyph.
struct D3DFont {
    // The highest code a glyph may have: the last Unicode code point. It
    // bounds the code table, which has one entry per code up to the highest.
    static constexpr int MAX_CHAR_CODE = 0x10FFFF;

    std::shared_ptr<FontSheet> texture;
    int height = 0;    // line height in pixels
    int tracking = 0;  // added after every glyph and every space
    int yOffset = 0;   // padding rows above and below each glyph cell
    int spaceSize = 0; // advance of a space, without the tracking
    std::vector<int> charOffsets; // by code: -1 no glyph, else the index into chars
    std::vector<FontGlyph> chars;

    bool IsCharSet(int code) const;
    // The glyph of a code that has one; null otherwise.
    const FontGlyph* FindChar(int code) const;
    // The glyph of the code, a new empty one when the code has none; null
    // (after the report) for a code outside 0 .. MAX_CHAR_CODE.
    FontGlyph* GetChar(int code);
};

} // namespace Render
