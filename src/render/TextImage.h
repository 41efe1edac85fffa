#pragma once

#include "Utilites/Color.h"
#include "render/ImageBuffer.h"

#include <memory>
#include <string>
#include <vector>

namespace Render {

struct D3DFont;
struct FontGlyph;
class RectangleTexture;

// Text of the device fonts rendered in software into a picture that then
// becomes a texture. The canvas is the shared pixel buffer and the current
// font's sheet is copied into the scratch pixel buffer, so between
// construction and Finish nothing else may decode or upload a picture.
//
// Glyphs are laid out and placed exactly as the render device draws them
// (UTF-8 characters, the same advances and cell rows), so a text drawn into
// a picture matches the same text printed on screen. Coordinates are those
// of the picture, its bottom row first.
class TextImage {
public:
    // A character placed by its caller: the pen position before the glyph,
    // a character code and the font to take it from.
    struct PositionedChar {
        int x = 0;
        int y = 0;
        int code = 0;
        std::string fontName;
    };

    // A canvas of the size, every pixel the fill colour.
    TextImage(int width, int height, const Color& fill);
    // A canvas holding the picture of the file.
    explicit TextImage(const std::string& fileName);
    ~TextImage();
    TextImage(const TextImage&) = delete;
    TextImage& operator=(const TextImage&) = delete;

    // Makes the font current and copies its sheet (from the font's device
    // texture); a font that is not registered is reported and leaves none.
    void SetFont(const std::string& fontName);
    // Makes the font current without copying its sheet (it is there already).
    void SelectFont(const std::string& fontName);

    // Blends the sheet's rectangle into the canvas, clipped to both.
    void BlitGlyph(int srcX, int srcY, int w, int h, int dstX, int dstY);
    // align: 0 left, 1 right, 2 centred on x (TextAlign); centreVertically
    // puts y at half the font's height. Nothing without a current font.
    void DrawString(int x, int y, const std::string& text, int align, bool centreVertically);
    void DrawGlyphs(int x, int y, const std::vector<PositionedChar>& glyphs);

    // The texture, holding the canvas and uploaded; its owner is the caller.
    std::unique_ptr<RectangleTexture> Finish();

    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }

private:
    // Blits the glyph's cell with its pen position (before A) at penX.
    void DrawGlyph(const FontGlyph& glyph, int penX, int y);

    std::unique_ptr<RectangleTexture> _texture;
    int _width;
    int _height;
    const D3DFont* _font;
    std::string _fontName;
    // The sheet in the scratch pixel buffer: its size only.
    ImageBuffer _sheet;
};

} // namespace Render
