/*
 * Builds text formats and derives changed copies: every With method makes a new format from this
 * one's fields with one value replaced.
 */
#include "render/TextFormat.h"

#include "Utilites/Assert.h"
#include "render/RenderDevice.h"

namespace Render {

TextFormat::TextFormat(const std::string& fontName, float fontScale, float heightScale, const std::string& align,
    const std::string& valign)
    : _fontName(fontName)
    , _fontScale(fontScale)
    , _lineHeight(static_cast<int>(static_cast<float>(device.GetFontHeight(fontName)) * heightScale))
    , _dy(0)
    , _align(align)
    , _valign(valign)
{
    Assert(align == "left" || align == "center" || align == "right");
    Assert(valign == "top" || valign == "middle" || valign == "bottom");
}

// Copies the values as given, with no check of the alignment words.
TextFormat::TextFormat(const std::string& fontName, float fontScale, int lineHeight, int dy,
    const std::string& align, const std::string& valign)
    : _fontName(fontName), _fontScale(fontScale), _lineHeight(lineHeight), _dy(dy), _align(align), _valign(valign)
{
}

HardPointer<TextFormat> TextFormat::WithFont(const std::string& newFontName) const
{
    const std::string& fontName = Verify(Render::device.DoesFontExist(newFontName)) ? newFontName : _fontName;
    return HardPointer<TextFormat>(new TextFormat(fontName, _fontScale, _lineHeight, _dy, _align, _valign));
}

HardPointer<TextFormat> TextFormat::WithFontScale(float scale) const
{
    // Replaces the scale; the line height is not scaled with it.
    return HardPointer<TextFormat>(new TextFormat(_fontName, scale, _lineHeight, _dy, _align, _valign));
}

HardPointer<TextFormat> TextFormat::WithHeightScale(float heightScale) const
{
    Assert(_dy == 0);
    // Goes through the measuring constructor, which checks the alignment words again and sets the
    // offset to 0.
    return HardPointer<TextFormat>(new TextFormat(_fontName, _fontScale, heightScale, _align, _valign));
}

HardPointer<TextFormat> TextFormat::WithDy(int dy) const
{
    // The new offset replaces the old one rather than adding to it.
    return HardPointer<TextFormat>(new TextFormat(_fontName, _fontScale, _lineHeight, dy, _align, _valign));
}

} // namespace Render
