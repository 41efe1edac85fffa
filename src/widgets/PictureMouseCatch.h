#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <functional>

class MouseDownEvent;
class MouseUpEvent;
class MouseMoveEvent;

// How a picture catches the mouse over its opaque pixels: a press on it is
// captured until the release, and a free move over it is marked handled, so
// that nothing behind the picture sees either. The owner passes the events
// to its children first and its hit test along.
class PictureMouseCatch {
public:
    using HitTest = std::function<bool()>;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event, const HitTest& isHit);
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event);
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event, const HitTest& isHit);

    bool IsMouseCapturedByThis() const { return _isMouseCapturedByThis; }

private:
    bool _isMouseCapturedByThis = false;
};
