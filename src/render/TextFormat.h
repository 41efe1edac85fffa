#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <string>

namespace Render {

// How a run of rich text is set: a registered font at a scale, the pixels one
// line advances, a vertical offset of the run, where a line lies beside its
// anchor x ("left", "center", "right") and a block beside its anchor y
// ("top", "middle", "bottom"). Never changed once built: a block or run that
// changes one property derives a new format and leaves its parent's alone,
// so siblings share one format until one of them differs.
class TextFormat : public Interface {
public:
    // The format of a top-level block: the line height is the font's height
    // times heightScale, truncated. Words other than the three of each kind
    // are reported.
    TextFormat(const std::string& fontName, float fontScale, float heightScale, const std::string& align,
        const std::string& valign);
    TextFormat(const std::string& fontName, float fontScale, int lineHeight, int dy, const std::string& align,
        const std::string& valign);

    // Another font with this format's line height (not recomputed). A font
    // that is not registered is reported and this format's font kept.
    HardPointer<TextFormat> WithFont(const std::string& newFontName) const;
    HardPointer<TextFormat> WithFontScale(float scale) const;
    // The line height recomputed from the font; a format with a vertical
    // offset may not be re-scaled (reported; the offset is then dropped).
    HardPointer<TextFormat> WithHeightScale(float heightScale) const;
    HardPointer<TextFormat> WithDy(int dy) const;

    bool IsLeftAlign() const { return _align == "left"; }
    bool IsCenterAlign() const { return _align == "center"; }
    bool IsRightAlign() const { return _align == "right"; }
    bool IsTopAlign() const { return _valign == "top"; }
    bool IsMiddleAlign() const { return _valign == "middle"; }
    bool IsBottomAlign() const { return _valign == "bottom"; }

    std::string GetFontName() const { return _fontName; }
    float GetFontScale() const { return _fontScale; }
    int GetLineHeight() const { return _lineHeight; }
    int GetDy() const { return _dy; }

private:
    std::string _fontName;
    float _fontScale;
    int _lineHeight;
    int _dy;
    std::string _align;
    std::string _valign;
};

} // namespace Render
