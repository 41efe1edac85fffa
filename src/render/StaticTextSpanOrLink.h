#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"

#include <map>
#include <string>
#include <vector>

class MouseDownEvent;
class MouseMoveEvent;
class MouseUpEvent;

namespace Render {

// One run of a line of rich text: plain or coloured text, a link or a small
// picture, laid beside the others from left to right. The point the run is
// given is the lower-left corner of its cell (before its own vertical
// offset), y upwards.
//
// A line measures every run (Prepare) before each use; the next Draw,
// MouseMove or AppendOutline consumes the measurement. Draw and
// AppendOutline move the point right past the run; MouseMove moves it left
// past the run, since a line hit-tests its runs from right to left.
class StaticTextSpanOrLink : public Interface {
public:
    // The run's text may not be empty nor hold control characters (tabs,
    // line breaks); the bytes of UTF-8 characters pass.
    explicit StaticTextSpanOrLink(const std::string& text);

    virtual void MouseDown(const WeakPointer<MouseDownEvent>& event) = 0;
    virtual void MouseUp(const WeakPointer<MouseUpEvent>& event) = 0;
    // inside: whether the event's mouse lies on the run.
    virtual void MouseMove(Point& point, const WeakPointer<MouseMoveEvent>& event, bool& inside) = 0;
    // Adds the run's width in pixels.
    virtual void Prepare(int& x) = 0;
    virtual void Draw(Point& point) = 0;
    // Appends the run's four corners.
    virtual void AppendOutline(std::vector<FPoint>& points, Point& point) = 0;

    // The attributes of an opening tag: zero or more of one blank, a name,
    // '=' and a value in single or double quotation marks (no escapes). A
    // text that breaks the rule or repeats a name is reported; what was read
    // before the fault is answered.
    static std::map<std::string, std::string> ParseAttributes(const std::string& attributes);

protected:
    // Whether the event's mouse lies in the box of a run at the point: from
    // (x, y - 1), width x height, left and lower edges included.
    static bool IsMouseIn(const WeakPointer<MouseMoveEvent>& event, const Point& point, int width, int height);
};

} // namespace Render
