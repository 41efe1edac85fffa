/*
 * Builds a tool tip from XML, sizes its frame from the outline of its texts, and draws that frame
 * as a three-by-three grid cut from one texture. Placement runs at construction for the parent
 * modes and at every mouse move: the content is first measured with the reported origin set to
 * zero, then PlaceFrame fixes the split lines and the children's origin. GetScreenPos answers
 * _reportedPos, which AtExtraOrigin swaps to _extraPos while the extra control is served and then
 * restores. Failed checks go through CheckOnce, which remembers them per tool tip or, when a
 * Source was active at construction, in a table shared by every tool tip of that name.
 */
#include "widgets/ToolTipControl.h"

#include "Utilites/Assert.h"
#include "controls/ControlFactory.h"
#include "controls/InputEvents.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <map>
#include <set>

// A check of the tool tip's definition; placements check at every mouse
// move, so each failure is reported once (see CheckOnce). Answers whether it
// held.
#define CHECK_ONCE(expr) CheckOnce((expr), #expr, __LINE__)

namespace {

const char* const MOUSE_MODE = "mouse-moving-down-right";
const char* const CENTER_MIDDLE = "parent-center-middle";
const char* const CENTER_BOTTOM = "parent-center-bottom";
const char* const RIGHT_TOP = "parent-right-top";

// The frame keeps this far from the screen's edges in the mouse mode, and
// hangs this far below the cursor.
const int SCREEN_MARGIN = 10;
const int CURSOR_GAP = 30;

// The name that the tool tips built now take (ToolTipControl::Source).
std::string& CurrentSource()
{
    static std::string name;
    return name;
}

// Per name, the failed checks reported in this run.
std::map<std::string, std::set<std::string>>& ReportedBySource()
{
    // Lives for the whole run, so rebuilding a broken tool tip under the same name never reports
    // its checks again.
    static std::map<std::string, std::set<std::string>> reported;
    return reported;
}

} // namespace

// The old name is kept and restored by the destructor, so Sources nest: leaving an inner one
// brings back the outer name.
ToolTipControl::Source::Source(const std::string& name) : _previous(CurrentSource()) { CurrentSource() = name; }

ToolTipControl::Source::~Source() { CurrentSource() = _previous; }

ToolTipControl::ToolTipControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : InscribableConsumer(parent, xe)
    , _isMouseMode(true)
    , _indentLeft(0)
    , _indentRight(0)
    , _indentTop(0)
    , _indentBottom(0)
    , _fixedLeft(0)
    , _fixedRight(0)
    , _fixedTop(0)
    , _fixedBottom(0)
    , _u{0.0f, 0.0f, 0.0f, 0.0f}
    , _v{0.0f, 0.0f, 0.0f, 0.0f}
    , _x{0, 0, 0, 0}
    , _y{0, 0, 0, 0}
    , _source(CurrentSource())
{
    // With no element every member keeps its zero value and mouse mode stays on.
    if (!Verify(xe != NULL)) {
        return;
    }
    _mode = xe->GetAttributeValue("mode");
    CHECK_ONCE(_mode == "mouse-moving-down-right" || _mode == "parent-center-middle" ||
               _mode == "parent-center-bottom" || _mode == "parent-right-top");
    // Any other mode, unknown ones included, counts as a parent mode; PlaceAtParent reports the
    // unknown one.
    _isMouseMode = _mode == MOUSE_MODE;
    ReadTexture(xe);
    WeakPointer<XmlElement> indent = xe->GetRequiredChildElement("indent");
    WeakPointer<XmlElement> fixed = xe->GetRequiredChildElement("fixed");
    // If either element is missing, all borders stay zero and no texture coordinates are set.
    if (indent != NULL && fixed != NULL) {
        ReadBorders(*indent, *fixed);
    }
    if (WeakPointer<XmlElement> extra = xe->GetChildElement("extra")) {
        if (WeakPointer<XmlElement> first = extra->GetFirstChildElement()) {
            // Only the first child element of "extra" is built; later siblings are ignored.
            _extra = ControlFactory::CreateControl(WeakPointer<Control>(this), first);
        }
    }
    if (!_isMouseMode) {
        // Parent modes get a frame before the first mouse move; mouse mode has no position until
        // then.
        PlaceAtParent();
    }
}

void ToolTipControl::ReadTexture(const WeakPointer<XmlElement>& xe)
{
    if (WeakPointer<XmlElement> texture = xe->GetRequiredChildElement("texture")) {
        _texture = ResourceManager::GetTexture(texture->GetAttributeValue("textureId"));
    }
}

void ToolTipControl::ReadBorders(const XmlElement& indent, const XmlElement& fixed)
{
    _indentLeft = indent.GetIntAttribute("left");
    _indentRight = indent.GetIntAttribute("right");
    _indentTop = indent.GetIntAttribute("top");
    _indentBottom = indent.GetIntAttribute("bottom");
    _fixedLeft = fixed.GetIntAttribute("left");
    _fixedRight = fixed.GetIntAttribute("right");
    _fixedTop = fixed.GetIntAttribute("top");
    _fixedBottom = fixed.GetIntAttribute("bottom");
    if (!_texture) {
        return;
    }
    const Rect picture = _texture->GetRectangle();
    const int textureWidth = picture.width;
    const int textureHeight = picture.height;
    CHECK_ONCE(0 < _fixedLeft && _fixedLeft < textureWidth);
    CHECK_ONCE(0 < _fixedRight && _fixedRight < textureWidth);
    CHECK_ONCE(0 < _fixedTop && _fixedTop < textureHeight);
    CHECK_ONCE(0 < _fixedBottom && _fixedBottom < textureHeight);
    CHECK_ONCE(_fixedLeft + _fixedRight < textureWidth);
    CHECK_ONCE(_fixedTop + _fixedBottom < textureHeight);
    // Guards the divisions below; the checks above have already reported such a picture.
    if (textureWidth <= 0 || textureHeight <= 0) {
        return;
    }
    const float w = static_cast<float>(textureWidth);
    const float h = static_cast<float>(textureHeight);
    _u[0] = 0.0f;
    // Example: a 64-pixel-wide picture with 8-pixel borders on both sides gives u = 0, 0.125,
    // 0.875, 1.
    _u[1] = static_cast<float>(_fixedLeft) / w;
    _u[2] = 1.0f - static_cast<float>(_fixedRight) / w;
    _u[3] = 1.0f;
    // v runs up from the picture's bottom edge, as y does on the screen: the
    // bottom strip comes first.
    _v[0] = 0.0f;
    _v[1] = static_cast<float>(_fixedBottom) / h;
    _v[2] = 1.0f - static_cast<float>(_fixedTop) / h;
    _v[3] = 1.0f;
    CHECK_ONCE(_u[0] < _u[1] && _u[1] < _u[2] && _u[2] < _u[3]);
    CHECK_ONCE(_v[0] < _v[1] && _v[1] < _v[2] && _v[2] < _v[3]);
}

Point ToolTipControl::GetScreenPos() const { return _reportedPos; }

bool ToolTipControl::CheckOnce(bool holds, const char* expression, int line)
{
    if (holds) {
        return true;
    }
    // Keyed by the expression text, not the line, so two checks written identically share one
    // report.
    std::set<std::string>& reported = _source.empty() ? _reportedChecks : ReportedBySource()[_source];
    if (reported.insert(expression).second) {
        AssertionFailed("Assertion failed", expression, __FILE__, line);
    }
    return false;
}

Rect ToolTipControl::GetContentRect()
{
    std::vector<FPoint> points;
    const Point reported = _reportedPos;
    // CollectPoints places the points relative to GetScreenPos; with the origin zeroed they come
    // out relative to the children's origin, whatever the last placement was.
    _reportedPos = Point(0, 0);
    CollectPoints(points);
    _reportedPos = reported;
    if (!CHECK_ONCE(points.size() > 0)) {
        // With no points the frame is sized from the indents alone.
        return Rect();
    }
    int minX = static_cast<int>(points[0].x);
    int maxX = minX;
    int minY = static_cast<int>(points[0].y);
    int maxY = minY;
    for (const FPoint& point : points) {
        const int x = static_cast<int>(point.x);
        const int y = static_cast<int>(point.y);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    CHECK_ONCE(minX < maxX);
    CHECK_ONCE(minY < maxY);
    // Example: points (3.7, 2) and (50.2, 20) give Rect(3, 2, 47, 18).
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void ToolTipControl::PlaceFrame(int x0, int y0, const Rect& content, int drawingWidth, int drawingHeight)
{
    CHECK_ONCE(_fixedLeft + _fixedRight < drawingWidth);
    _x[0] = x0;
    _x[1] = x0 + _fixedLeft;
    // Example: x0 200, width 100, fixedLeft 8 and fixedRight 12 give columns 200, 208, 288, 300;
    // only the middle column stretches.
    _x[2] = x0 + drawingWidth - _fixedRight;
    _x[3] = x0 + drawingWidth;
    CHECK_ONCE(_x[0] < _x[1] && _x[1] < _x[2] && _x[2] < _x[3]);
    CHECK_ONCE(_fixedBottom + _fixedTop < drawingHeight);
    _y[0] = y0;
    _y[1] = y0 + _fixedBottom;
    _y[2] = y0 + drawingHeight - _fixedTop;
    _y[3] = y0 + drawingHeight;
    CHECK_ONCE(_y[0] < _y[1] && _y[1] < _y[2] && _y[2] < _y[3]);
    // Subtracting content.x puts the outline's left edge at x0 plus the indent: x0 200, indentLeft
    // 5 and content.x 3 give origin 202 and an outline starting at 205.
    _contentPos = Point(_indentLeft + x0 - content.x, _indentBottom + y0 - content.y);
    _reportedPos = _contentPos;
}

void ToolTipControl::PlaceAtMouse(const Point& mouse)
{
    const Rect content = GetContentRect();
    const int drawingWidth = content.width + _indentLeft + _indentRight;
    const int drawingHeight = content.height + _indentTop + _indentBottom;
    int x0 = mouse.x;
    // y grows upward, so the frame's top lies CURSOR_GAP below the cursor: mouse y 300 and height
    // 80 give y0 190 and a top at 270.
    int y0 = mouse.y - drawingHeight - CURSOR_GAP;
    if (x0 + drawingWidth > Render::LOGICAL_SCREEN_WIDTH - SCREEN_MARGIN) {
        // Pulls the frame left so that its right edge keeps SCREEN_MARGIN from the screen's right
        // side.
        x0 = Render::LOGICAL_SCREEN_WIDTH - SCREEN_MARGIN - drawingWidth;
        CHECK_ONCE(x0 >= 10);
    }
    if (y0 < SCREEN_MARGIN) {
        // No room below the cursor: the frame goes above it.
        y0 = mouse.y + SCREEN_MARGIN;
        CHECK_ONCE(y0 + drawingHeight < 590);
    }
    PlaceFrame(x0, y0, content, drawingWidth, drawingHeight);
}

void ToolTipControl::PlaceAtParent()
{
    const Rect content = GetContentRect();
    const int drawingWidth = content.width + _indentLeft + _indentRight;
    const int drawingHeight = content.height + _indentTop + _indentBottom;
    // The anchor: the tool tip's own place in its parent.
    const Point anchor = Control::GetScreenPos();
    int x0 = 0;
    int y0 = 0;
    if (_mode == CENTER_MIDDLE) {
        x0 = anchor.x - drawingWidth / 2;
        y0 = anchor.y - drawingHeight / 2;
        // The frame is centred on the anchor, and the extra control's origin sits at its
        // horizontal middle, indentBottom above its lower edge.
        _extraPos = Point(x0 + drawingWidth / 2, y0 + _indentBottom);
    } else if (_mode == CENTER_BOTTOM) {
        x0 = anchor.x - drawingWidth / 2;
        y0 = anchor.y;
        // Here the frame's lower edge is at the anchor, and the extra's origin is the frame's
        // centre moved left by half the outline's width and by content.x.
        _extraPos = Point(x0 + drawingWidth / 2 - content.width / 2 - content.x, y0 + _indentBottom);
    } else if (_mode == RIGHT_TOP) {
        x0 = anchor.x - drawingWidth;
        // The anchor becomes the frame's upper right corner; _extraPos keeps its earlier value in
        // this mode.
        y0 = anchor.y - drawingHeight;
    } else {
        CHECK_ONCE(false);
        // An unknown mode leaves the frame where it was.
        return;
    }
    PlaceFrame(x0, y0, content, drawingWidth, drawingHeight);
}

template <class Call>
void ToolTipControl::AtExtraOrigin(Call call)
{
    if (_extra == NULL) {
        return;
    }
    const Point reported = _reportedPos;
    // The swap lets the extra control's own GetScreenPos calls see its origin; restoring keeps the
    // children's origin for everyone else.
    _reportedPos = _extraPos;
    call(*_extra);
    _reportedPos = reported;
}

void ToolTipControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    FixedChildrenListControl::OnMouseDown(event);
    AtExtraOrigin([&event](Control& extra) { extra.OnMouseDown(event); });
}

void ToolTipControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    FixedChildrenListControl::OnMouseUp(event);
    AtExtraOrigin([&event](Control& extra) { extra.OnMouseUp(event); });
}

void ToolTipControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    if (_isMouseMode) {
        // Placement comes before forwarding, so children see the frame's new position during this
        // event.
        PlaceAtMouse(event->GetMousePos());
    } else {
        PlaceAtParent();
    }
    FixedChildrenListControl::OnMouseMove(event);
    AtExtraOrigin([&event](Control& extra) { extra.OnMouseMove(event); });
}

void ToolTipControl::Draw()
{
    if (_texture) {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // Column i and row j of the grid: the corners keep their pixel size, the edge
                // strips stretch in one direction and the centre in both.
                _texture->DrawRect(static_cast<float>(_x[i]), static_cast<float>(_x[i + 1]),
                    static_cast<float>(_y[j]), static_cast<float>(_y[j + 1]), _u[i], _u[i + 1], _v[j], _v[j + 1]);
            }
        }
    }
    FixedChildrenListControl::Draw();
    AtExtraOrigin([](Control& extra) { extra.Draw(); });
}

void ToolTipControl::Update(float dt)
{
    // Children are served before the extra, as in every other forwarded call.
    FixedChildrenListControl::Update(dt);
    AtExtraOrigin([dt](Control& extra) { extra.Update(dt); });
}
