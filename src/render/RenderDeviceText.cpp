// Fonts and text drawing of the render device.

#include "render/RenderDevice.h"

#include "Utilites/Assert.h"
#include "render/BitmapFont.h"
#include "render/GlyphWalk.h"
#include "render/OldTexture.h"

namespace Render {

// Maps only "left", "right" and "center"; any other name fails the assertion and falls back to
// left, so "centre" comes out left-aligned.
TextAlign TextAlignByName(const std::string& name)
{
    if (name == "left") {
        return TEXT_ALIGN_LEFT;
    }
    if (name == "right") {
        return TEXT_ALIGN_RIGHT;
    }
    if (name == "center") {
        return TEXT_ALIGN_CENTER;
    }
    Assert(false);
    return TEXT_ALIGN_LEFT;
}

namespace gfx = platform::gfx;

namespace {

// One default-built font shared by every failed lookup, so GetFont can return a reference for an
// unknown name; as a function-local static it is made on first use.
const D3DFont& MissingFont()
{
    static const D3DFont none;
    return none;
}

} // namespace

// Registers the font under the name the bitmap font reports, turning each character's pixel box on
// the sheet into texture coordinates; a name already loaded or a font without a sheet is rejected
// before any glyph is read.
void RenderDevice::LoadFont(const BitmapFont& bitmapFont)
{
    std::string fontName;
    D3DFont d3dFont;
    bitmapFont.GetFontParams(fontName, d3dFont.texture, d3dFont.height, d3dFont.tracking, d3dFont.spaceSize,
        d3dFont.yOffset);
    if (!Verify(_fonts.find(fontName) == _fonts.end()) || !Verify(d3dFont.texture != nullptr)) {
        return;
    }
    // The sheet's size in pixels, the divisors for the texture coordinates below.
    const float W = static_cast<float>(d3dFont.texture->image.width);
    const float Ht = static_cast<float>(d3dFont.texture->image.height);
    const int H = d3dFont.height;
    const int Y = d3dFont.yOffset;
    for (int i = 0; i < bitmapFont.GetNumChars(); ++i) {
        int code = 0, A = 0, B = 0, C = 0, x = 0, y = 0;
        bitmapFont.GetCharInfo(i, code, A, B, C, x, y);
        // A code seen twice keeps its first glyph, and code 32 is refused, so the space never gets
        // a glyph here.
        if (!Verify(!d3dFont.IsCharSet(code)) || !Verify(code != 32)) {
            continue;
        }
        // GetChar gives null for a code the font has no slot for; that character is skipped.
        FontGlyph* g = d3dFont.GetChar(code);
        if (g == nullptr) {
            continue;
        }
        g->A = A;
        g->B = B;
        g->C = C;
        // u spans the B pixels of the glyph: on a 256-pixel-wide sheet, x = 64 and B = 16 give
        // uLeft 0.25 and uRight 0.3125.
        g->uLeft = static_cast<float>(x) / W;
        g->uRight = static_cast<float>(x + B) / W;
        // v spans the line height plus yOffset on both sides: sheet height 256, y = 32, height 20
        // and yOffset 2 give vBottom 0.125 and vTop 56 / 256 = 0.21875.
        g->vBottom = static_cast<float>(y) / Ht;
        g->vTop = static_cast<float>(y + H + 2 * Y) / Ht;
    }
    _fonts.emplace(fontName, std::move(d3dFont));
}

// Copies the whole font, glyph table included, under the new name; nothing happens when the new
// name is taken or the old one is unknown.
void RenderDevice::AddFontAlias(const std::string& newName, const std::string& oldName)
{
    if (!Verify(_fonts.find(newName) == _fonts.end()) || !Verify(_fonts.find(oldName) != _fonts.end())) {
        return;
    }
    D3DFont copy = _fonts[oldName];
    _fonts.emplace(newName, std::move(copy));
}

bool RenderDevice::DoesFontExist(const std::string& fontName) const { return _fonts.find(fontName) != _fonts.end(); }

// An unknown name fails the verification and yields the shared default font, so its height and
// widths come from a default-built font.
const D3DFont& RenderDevice::GetFont(const std::string& fontName) const
{
    auto font = _fonts.find(fontName);
    if (!Verify(_fonts.find(fontName) != _fonts.end())) {
        return MissingFont();
    }
    return font->second;
}

int RenderDevice::GetFontHeight(const std::string& fontName) const { return GetFont(fontName).height; }

void RenderDevice::SetCurrentFont(const std::string& fontName) { MakeFontCurrent(fontName, false); }

void RenderDevice::SetCurrentFontSilhouette(const std::string& fontName) { MakeFontCurrent(fontName, true); }

// Points _currentFont at the map's own entry; ReleaseFonts resets that pointer before clearing the
// map, so it never points into the emptied table.
void RenderDevice::MakeFontCurrent(const std::string& font_name, bool silhouette)
{
    auto font = _fonts.find(font_name);
    if (!Verify(_fonts.find(font_name) != _fonts.end())) {
        _currentFont = nullptr;
        return;
    }
    // A sheet that cannot be decoded (reported once) draws nothing, as a
    // font that was never registered.
    if (!font->second.texture || !font->second.texture->Prepare()) {
        _currentFont = nullptr;
        return;
    }
    _currentFont = &font->second;
    SetTextureStage(*_currentFont->texture, silhouette);
    _currentFont->texture->_filter = 1;
}

void RenderDevice::ReleaseFonts()
{
    // The sheets are shared by aliases: each is given back with its last
    // font.
    _currentFont = nullptr;
    _fonts.clear();
}

// Walks every glyph without stopping, as the callback always returns true, and returns WalkGlyphs'
// result unscaled.
int RenderDevice::GetStringWidthInFont(const std::string& text, const D3DFont& font) const
{
    return WalkGlyphs(text, font, [](int, const FontGlyph&) { return true; });
}

int RenderDevice::GetStringWidth(const std::string& text, const std::string& fontName) const
{
    return GetStringWidthInFont(text, GetFont(fontName));
}

// One rectangle per glyph the walk visits, from pen + A to pen + A + B across and 0 to the font
// height up: pen 10, A 1 and B 8 give 11 to 19.
void RenderDevice::GetGlyphRects(const std::string& text, const std::string& fontName,
    std::vector<GlyphRect>& rects) const
{
    rects.clear();
    const D3DFont& font = GetFont(fontName);
    rects.reserve(text.size());
    const float top = static_cast<float>(font.height);
    WalkGlyphs(text, font, [&rects, top](int pen, const FontGlyph& g) {
        float left = static_cast<float>(pen + g.A);
        rects.push_back(GlyphRect{left, left + static_cast<float>(g.B), 0.0f, top});
        return true;
    });
}

// Rebuilds the vertex buffer for text in the current font, six vertices (two triangles) per glyph,
// and leaves the glyph count and laid-out width for PrintString; with no current font both stay
// zero.
void RenderDevice::FillStringBuffer(const std::string& text)
{
    _stringGlyphCount = 0;
    _stringWidth = 0;
    if (!Verify(_currentFont != NULL)) {
        return;
    }
    const D3DFont& font = *_currentFont;
    const int Y = font.yOffset;
    // The quad is height + 2 * yOffset tall, matching the v span from LoadFont: yOffset 3 gives
    // half 2, bottom -1 and top height + 5.
    const int half = Y - Y / 2;
    const float bottom = static_cast<float>(half - Y);
    const float top = static_cast<float>(Y + font.height + half);
    const std::uint32_t color = _currentColor;
    int pen = WalkGlyphs(text, font, [&](int penBefore, const FontGlyph& g) {
        // vi is the first of this glyph's six vertices; the check keeps vi + 5 inside the fixed
        // array.
        std::size_t vi = static_cast<std::size_t>(6 * _stringGlyphCount);
        // The buffer ends the string: the glyphs that fit are drawn.
        if (!Verify(vi + 5 < sizeof(_stringBufferData) / sizeof(_stringBufferData[0]))) {
            return false;
        }
        float left = static_cast<float>(penBefore + g.A);
        float right = left + static_cast<float>(g.B);
        Vertex* v = &_stringBufferData[vi];
        v[0] = Vertex{left, bottom, 0.0f, color, g.uLeft, g.vBottom};
        v[1] = Vertex{right, bottom, 0.0f, color, g.uRight, g.vBottom};
        v[2] = Vertex{left, top, 0.0f, color, g.uLeft, g.vTop};
        // The second triangle reuses the top-left and bottom-right corners of the first.
        v[3] = v[2];
        v[4] = v[1];
        v[5] = Vertex{right, top, 0.0f, color, g.uRight, g.vTop};
        ++_stringGlyphCount;
        return true;
    });
    _stringWidth = GetLayoutWidth(pen, font);
}

// The alignment shift is pushed after Scale3 and given in unscaled font pixels; _stringWidth / 2
// is integer division, so a width of 41 shifts by 20.
void RenderDevice::PrintString(float x, float y, const std::string& text, float scale, int align,
    bool centreVertically)
{
    PushMatrix();
    Translate(x, y, 0.0f);
    if (centreVertically && _currentFont) {
        Translate(0.0f, -(static_cast<float>(_currentFont->height) * scale * 0.5f), 0.0f);
    }
    FillStringBuffer(text);
    Scale3(scale, scale, 1.0f);
    if (align == TEXT_ALIGN_RIGHT) {
        Translate(static_cast<float>(-_stringWidth), 0.0f, 0.0f);
    } else if (align == TEXT_ALIGN_CENTER) {
        Translate(static_cast<float>(-(_stringWidth / 2)), 0.0f, 0.0f);
    }
    // 2 * glyph count triangles from the six-vertices-per-glyph buffer; with no device or no
    // glyphs nothing is drawn, and PopMatrix still balances the push.
    if (_d3dDevice && _stringGlyphCount > 0) {
        _d3dDevice->SetVertexShader(gfx::VERTEX_FORMAT);
        _d3dDevice->DrawPrimitiveUP(gfx::PrimitiveType::TriangleList, 2 * _stringGlyphCount,
            _stringBufferData.data(), sizeof(Vertex));
    }
    PopMatrix();
}

void RenderDevice::PrintString(const Point& point, const std::string& text, float scale, int align,
    bool centreVertically)
{
    PrintString(static_cast<float>(point.x), static_cast<float>(point.y), text, scale, align, centreVertically);
}

void RenderDevice::DrawTextAt(int x, int y, const std::string& text, float scale, int align, bool centreVertically)
{
    PrintString(static_cast<float>(x), static_cast<float>(y), text, scale, align, centreVertically);
}

// Reads one character at i and moves i past it: one byte when UTF-8 is off, otherwise a sequence
// of up to four bytes decoded to its code point; 0 stands for end of text, a bad lead byte or a
// cut-short sequence.
int RenderDevice::ReadChar(const std::string& s, std::size_t& i) const
{
    constexpr int _1100_0000 = 0xC0;
    constexpr int _1000_0000 = 0x80;
    if (!Verify(i < s.length())) {
        return 0;
    }
    int ch = static_cast<unsigned char>(s[i++]);
    if (!_utf8Text) {
        return ch;
    }
    int continuation = 0;
    int code = 0;
    // The lead byte's high bits give the number of continuation bytes: 110xxxxx one, 1110xxxx two,
    // 11110xxx three; a lone 10xxxxxx byte or 0xF8 and above is refused.
    if ((ch & 0x80) == 0) {
        return ch;
    } else if ((ch & 0xE0) == 0xC0) {
        continuation = 1;
        code = ch & 0x1F;
    } else if ((ch & 0xF0) == 0xE0) {
        continuation = 2;
        code = ch & 0x0F;
    } else if ((ch & 0xF8) == 0xF0) {
        continuation = 3;
        code = ch & 0x07;
    } else {
        ReportError("unknown UTF8 prefix");
        return 0;
    }
    for (int k = 0; k < continuation; ++k) {
        // A sequence cut short by the end of the text gives no character.
        if (!Verify(i < s.length())) {
            return 0;
        }
        ch = static_cast<unsigned char>(s[i++]);
        // Each continuation byte should be 10xxxxxx and adds six bits: C3 A9 gives 0x03 << 6 |
        // 0x29 = 0xE9.
        Assert((ch & _1100_0000) == _1000_0000);
        code = code << 6 | (ch & 0x3F);
    }
    return code;
}

} // namespace Render
