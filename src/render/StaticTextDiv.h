#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"
#include "render/StaticTextSpanOrLink.h"
#include "render/TextFormat.h"

#include <string>
#include <vector>

class MouseDownEvent;
class MouseMoveEvent;
class MouseUpEvent;
class XmlElement;

namespace Render {

// A block of rich text read from a UI file: a "div" holds "line" elements and
// nested "div"s, and a line holds a row of runs written in a brace markup:
//
//   Hello {span color='#FF0000'}world{/span}, {link normalFontName='White_14'
//   activeFontName='Green_34' receiver='lua:F' message='m' activeSound='a'
//   pressedSound='p'}click here{/link} {image dy='-2'}coin{/image}
//
// Tags do not nest; '{' and '}' can stand in no text; a tag's content that
// begins with "textResource:" is replaced by that string resource. A top-level
// "div" has "fontName" (required), "fontScale", "heightScale" (line height =
// font height x heightScale), "align" ("left", "center" (default), "right")
// and "valign" ("top", "middle", "bottom" (default)); nested divs and lines
// may change the font, the font scale and the height scale. A "resourceName"
// takes the content from a template or a text resource instead of the
// children ("hack:" + markup: that markup as the one line; "text:" + a text
// in the form of utils::EscapeWrittenText: that text as written, no markup
// read in it); on a line it names the string resource whose text is the
// line's markup.
//
// Coordinates are the render device's 2D ones, y upwards. A line's cell lies
// between its lower edge y and y + line height. A block is drawn around an
// anchor: its lines sit left of, right of or centred on the anchor x, and the
// block lies above ("top"), below ("bottom") or centred on ("middle") the
// anchor y. Draw moves the anchor down past the block; a mouse move is given
// the anchor lowered by the block's height and moves it up past the block.
// Every operation measures the runs first; texts of live values ("#...#"
// markers) are re-measured only when a value changed.
class StaticTextDivOrLine : public Interface {
public:
    // Links react to the buttons; every child gets the event, last first.
    virtual void MouseDown(const WeakPointer<MouseDownEvent>& event) = 0;
    virtual void MouseUp(const WeakPointer<MouseUpEvent>& event) = 0;
    virtual int GetHeight() = 0;
    virtual void MouseMove(Point& point, const WeakPointer<MouseMoveEvent>& event) = 0;
    virtual void Draw(Point& point) = 0;
    // Appends the four corners of every run, as they are drawn from the point.
    virtual void AppendOutline(std::vector<FPoint>& points, Point& point) = 0;
};

class StaticTextLine : public StaticTextDivOrLine {
public:
    StaticTextLine(const WeakPointer<XmlElement>& line, const HardPointer<TextFormat>& parentFormat);
    // A line of one run: the text exactly as written, no markup read in it.
    static HardPointer<StaticTextLine> Written(const std::string& text, const HardPointer<TextFormat>& format);

    void MouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void MouseUp(const WeakPointer<MouseUpEvent>& event) override;
    int GetHeight() override;
    void MouseMove(Point& point, const WeakPointer<MouseMoveEvent>& event) override;
    void Draw(Point& point) override;
    void AppendOutline(std::vector<FPoint>& points, Point& point) override;

    const std::vector<HardPointer<StaticTextSpanOrLink>>& GetRuns() const { return _runs; }
    const TextFormat& GetFormat() const { return *_format; }

private:
    explicit StaticTextLine(const HardPointer<TextFormat>& format) : _format(format) {}
    // Appends the runs of the markup; a fault is reported and ends the line.
    void ParseMarkup(const std::string& text);
    void AddRun(const std::string& tag, const std::string& content, const std::string& attributes);
    // The row's width, measuring every run.
    int PrepareRuns();
    // How far the row starts left of the anchor.
    int GetShift(int width) const;

    std::vector<HardPointer<StaticTextSpanOrLink>> _runs;
    HardPointer<TextFormat> _format;
};

class StaticTextDiv : public StaticTextDivOrLine {
public:
    // A top-level block.
    explicit StaticTextDiv(const WeakPointer<XmlElement>& div);
    // A nested block: it takes the parent's format, alignments included.
    StaticTextDiv(const WeakPointer<XmlElement>& div, const HardPointer<TextFormat>& parentFormat);

    void MouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void MouseUp(const WeakPointer<MouseUpEvent>& event) override;
    int GetHeight() override;
    void MouseMove(Point& point, const WeakPointer<MouseMoveEvent>& event) override;
    void Draw(Point& point) override;
    void AppendOutline(std::vector<FPoint>& points, Point& point) override;

    const std::vector<HardPointer<StaticTextDivOrLine>>& GetLines() const { return _lines; }
    const TextFormat& GetFormat() const { return *_format; }

private:
    void ParseContent(const WeakPointer<XmlElement>& div);
    void AddResourceContent(const WeakPointer<XmlElement>& div, const std::string& resourceName);
    // How far the block's top lies above the anchor.
    int GetLift(int height) const;

    std::vector<HardPointer<StaticTextDivOrLine>> _lines;
    HardPointer<TextFormat> _format;
};

} // namespace Render
