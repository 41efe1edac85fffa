/*
 * Gives each control a position relative to its parent and turns it into an absolute one by asking
 * the parent chain. The mouse-transparent variant answers every input event with an empty handler.
 */
#include "controls/Control.h"

#include "xml/XmlElement.h"

Control::Control(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Definition(xe), _parent(parent), _x(0), _y(0)
{
    if (xe == NULL) {
        return;
    }
    WeakPointer<XmlElement> position = xe->GetChildElement("position");
    if (position != NULL) {
        Point point = position->ReadPoint();
        _x = point.x;
        _y = point.y;
    }
}

Point Control::GetScreenPos() const
{
    if (_parent == NULL) {
        return Point(_x, _y);
    }
    // Recursive and virtual: each ancestor adds its own answer, e.g. a parent at (100, 50) and a
    // child at (10, 20) give (110, 70).
    Point parentPosition = _parent->GetScreenPos();
    return Point(parentPosition.x + _x, parentPosition.y + _y);
}

void Control::SetScreenPos(const Point& point)
{
    // Shifts the own offset by the difference, e.g. target (120, 70) from current (110, 70) adds
    // 10 to x and nothing to y.
    Point current = GetScreenPos();
    _x += point.x - current.x;
    _y += point.y - current.y;
}

void MouseTransparentControl::OnMouseDown(const WeakPointer<MouseDownEvent>&) {}

void MouseTransparentControl::OnMouseUp(const WeakPointer<MouseUpEvent>&) {}

void MouseTransparentControl::OnMouseMove(const WeakPointer<MouseMoveEvent>&) {}
