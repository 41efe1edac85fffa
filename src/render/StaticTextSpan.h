#pragma once

#include "Utilites/Color.h"
#include "Utilites/Variable.h"
#include "render/StaticTextSpanOrLink.h"
#include "render/TextFormat.h"

#include <string>
#include <vector>

namespace Render {

// A run of text in one format and colour. Its text is a row of parts:
// constant pieces and '#' markers that show live values, re-read every
// frame and re-measured only when one of them changed:
//  - "#active-player-name#": the active player's name;
//  - "#local-int:Name#", "#local-int:Name/Default#": the decimal text of the
//    active player's int variable (without a default it must exist; with
//    one, a missing variable is created with it);
//  - "#local-string:Name#", "#local-string:Name/Default#": the same for a
//    string variable.
// A literal '#' cannot be written in span text.
//
// Attributes: "fontName", "fontScale", "dy" (pixels upwards) and "color"
// ("#RRGGBB" or "#RRGGBBAA"; opaque white by default).
class StaticTextSpan : public StaticTextSpanOrLink {
public:
    StaticTextSpan(const std::string& text, const std::string& attributes, const HardPointer<TextFormat>& format);
    // A span of the text exactly as written: no '#' marker is read in it.
    static HardPointer<StaticTextSpan> Written(const std::string& text, const HardPointer<TextFormat>& format);

    void MouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void MouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void MouseMove(Point& point, const WeakPointer<MouseMoveEvent>& event, bool& inside) override;
    void Prepare(int& x) override;
    void Draw(Point& point) override;
    void AppendOutline(std::vector<FPoint>& points, Point& point) override;

    // The text as last assembled from its parts, and its width.
    const std::string& GetText() const { return _text; }
    int GetWidth() const { return _width; }
    const TextFormat& GetFormat() const { return *_format; }
    const Color& GetColor() const { return _color; }

private:
    using TextPart = ReadVariable<std::string>;

    StaticTextSpan(const std::string& text, const HardPointer<TextFormat>& format);

    void ParseParts(const std::string& text);
    void AddConstantPart(const std::string& text);
    void AddVariablePart(const std::string& name);
    // Consumes the measurement of Prepare; false (after the report) when
    // there is none.
    bool TakeDrawReady();

    bool _isDrawReady;
    std::string _text;
    int _width;
    HardPointer<TextFormat> _format;
    std::vector<HardPointer<TextPart>> _parts;
    Color _color;
};

} // namespace Render
