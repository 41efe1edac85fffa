#pragma once

#include "Utilites/Point.h"
#include "controls/Definition.h"

class MouseDownEvent;
class MouseUpEvent;
class MouseMoveEvent;

// A node of the visible tree: it has a parent (none for the root of a tree)
// and a position relative to the parent's screen position, in logical screen
// units (800 x 600, origin at the bottom left, y upwards). A control owns its
// children and refers to its parent weakly, so releasing a control releases
// its whole subtree. Every control class is built from (parent, element).
class Control : public Definition {
public:
    // The position is read from the child element "position" ("x" and "y",
    // each 0 when missing); without it the control stands at (0, 0).
    Control(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    // Left-button press (and double click).
    virtual void OnMouseDown(const WeakPointer<MouseDownEvent>& event) = 0;
    virtual void OnMouseUp(const WeakPointer<MouseUpEvent>& event) = 0;
    // Mouse movement and every event of its family: keys, characters, the
    // wheel and the right button.
    virtual void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) = 0;
    virtual void Draw() = 0;
    // dt: seconds since the last update.
    virtual void Update(float dt) = 0;

    // The absolute position of the control's origin: the parent's plus the
    // control's own. A container that gives its children another origin
    // (a tool tip laying them out around its point) answers that one.
    virtual Point GetScreenPos() const;
    // Moves this control (not its parent) so that its screen position
    // becomes the point.
    void SetScreenPos(const Point& point);
    Point GetPosition() const { return Point(_x, _y); }

    WeakPointer<Control> GetParent() const { return _parent; }
    // For controls that move a child under another parent.
    void SetParent(const WeakPointer<Control>& parent) { _parent = parent; }

protected:
    WeakPointer<Control> _parent;
    int _x;
    int _y;
};

// A control that ignores every input event.
class MouseTransparentControl : public Control {
public:
    using Control::Control;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
};
