/*
 * Renders device-font text in software onto a canvas texture and hands the texture over when done.
 * SetFont looks a font up and copies its sheet out of the device texture. DrawString and
 * DrawGlyphs walk the glyphs, and DrawGlyph blends each cell from the sheet into the canvas.
 * Finish uploads the canvas. The current font pointer and the copied sheet are shared by every
 * draw, which does nothing while no font is current.
 */
#include "render/TextImage.h"

#include "Utilites/Assert.h"
#include "render/GlyphWalk.h"
#include "render/MovieTextRenderer.h"
#include "render/OldTexture.h"
#include "render/RenderDevice.h"

#include <cstring>

namespace Render {

namespace gfx = platform::gfx;

namespace {

std::uint32_t ToArgb(const Color& color)
{
    // Alpha goes in the top byte: opaque red (255, 0, 0, 255) packs as 0xFFFF0000.
    return static_cast<std::uint32_t>(color.a) << 24 | static_cast<std::uint32_t>(color.r) << 16 |
           static_cast<std::uint32_t>(color.g) << 8 | color.b;
}

// Copies the font's sheet from its device texture into the scratch pixel
// buffer, rows in the order of the picture it was uploaded from; false when
// there is none to read.
bool CopySheet(const D3DFont& font, ImageBuffer& sheet)
{
    // Cleared first, so a failed copy leaves an empty sheet.
    sheet.width = 0;
    sheet.height = 0;
    if (!Verify(font.texture != nullptr) || !font.texture->Prepare() || !Verify(font.texture->_tex != nullptr)) {
        return false;
    }
    gfx::Texture& texture = *font.texture->_tex;
    gfx::SurfaceDesc desc = texture.GetDesc();
    if (!Verify(FitsPixelBuffer(desc.width, desc.height))) {
        return false;
    }
    gfx::LockedRect locked;
    if (!Verify(texture.LockRect(0, &locked, gfx::LockFlags::ReadOnly) == gfx::Result::Ok)) {
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(desc.width) * 4;
    // Copied row by row because the lock's pitch may exceed four bytes times the width; the buffer
    // gets tightly packed rows.
    for (int row = 0; row < desc.height; ++row) {
        std::memcpy(ScratchPixelBuffer + static_cast<std::size_t>(row) * rowBytes,
            static_cast<const unsigned char*>(locked.bits) + static_cast<std::size_t>(row) * locked.pitch, rowBytes);
    }
    texture.UnlockRect(0);
    sheet.width = desc.width;
    sheet.height = desc.height;
    sheet.components = 4;
    sheet.alphaChannel = true;
    return true;
}

} // namespace

TextImage::TextImage(int width, int height, const Color& fill)
    : _texture(new RectangleTexture()), _width(width), _height(height), _font(nullptr)
{
    MovieTextRenderer::ClearImage(*_texture, width, height, ToArgb(fill));
}

TextImage::TextImage(const std::string& fileName)
    : _texture(new RectangleTexture(fileName))
    , _width(_texture->image.width)
    , _height(_texture->image.height)
    , _font(nullptr)
{
}

TextImage::~TextImage() = default;

void TextImage::SetFont(const std::string& fontName)
{
    SelectFont(fontName);
    // A font whose sheet cannot be read is dropped, so later draws skip it.
    if (_font != nullptr && !CopySheet(*_font, _sheet)) {
        _font = nullptr;
    }
}

void TextImage::SelectFont(const std::string& fontName)
{
    // The name is kept even for an unknown font, so DrawGlyphs does not call SetFont again for
    // each of its characters.
    _fontName = fontName;
    _font = nullptr;
    if (!device.DoesFontExist(fontName)) {
        ReportError("Font '" + fontName + "' is not registered");
        return;
    }
    _font = &device.GetFont(fontName);
}

void TextImage::BlitGlyph(int srcX, int srcY, int w, int h, int dstX, int dstY)
{
    MovieTextRenderer::BlendGlyph(_sheet, *_texture, srcX, srcY, w, h, dstX, dstY);
}

void TextImage::DrawGlyph(const FontGlyph& glyph, int penX, int y)
{
    // The cell the device draws: padding rows included, half the padding
    // below the line.
    const int srcX = static_cast<int>(glyph.uLeft * static_cast<float>(_sheet.width) + 0.5f);
    const int srcY = static_cast<int>(glyph.vBottom * static_cast<float>(_sheet.height) + 0.5f);
    // A font 14 high with yOffset 2 gives an 18-row cell, placed one row below y.
    const int cellHeight = _font->height + 2 * _font->yOffset;
    BlitGlyph(srcX, srcY, glyph.B, cellHeight, penX + glyph.A, y - _font->yOffset / 2);
}

void TextImage::DrawString(int x, int y, const std::string& text, int align, bool centreVertically)
{
    if (_font == nullptr) {
        return;
    }
    if (centreVertically) {
        y -= _font->height / 2;
    }
    int start = x;
    if (align == TEXT_ALIGN_CENTER || align == TEXT_ALIGN_RIGHT) {
        // Measures without drawing, since this walk's callback only returns true.
        const int width = GetLayoutWidth(WalkGlyphs(text, *_font, [](int, const FontGlyph&) { return true; }), *_font);
        // Integer halving: x 100 and width 41 start the text at 80.
        start = align == TEXT_ALIGN_CENTER ? x - width / 2 : x - width;
    }
    WalkGlyphs(text, *_font, [this, start, y](int pen, const FontGlyph& glyph) {
        DrawGlyph(glyph, start + pen, y);
        return true;
    });
}

void TextImage::DrawGlyphs(int x, int y, const std::vector<PositionedChar>& glyphs)
{
    for (const PositionedChar& entry : glyphs) {
        if (entry.fontName != _fontName) {
            SetFont(entry.fontName);
        }
        // Spaces draw nothing, and codes the font lacks are skipped at the lookup.
        if (_font == nullptr || entry.code == SpaceAdvance::SPACE) {
            continue;
        }
        if (const FontGlyph* glyph = _font->FindChar(entry.code)) {
            DrawGlyph(*glyph, x + entry.x, y + entry.y);
        }
    }
}

std::unique_ptr<RectangleTexture> TextImage::Finish()
{
    if (!Verify(_texture != nullptr)) {
        return nullptr;
    }
    ImageBuffer canvas = _texture->image;
    // The image is set back marked as not owning its pixels, which belong to the shared pixel
    // buffer, before the upload.
    canvas.ownsPixels = false;
    _texture->SetImage(canvas);
    _texture->Upload();
    // The texture is moved out, so a second call is reported and returns null.
    return std::move(_texture);
}

} // namespace Render
