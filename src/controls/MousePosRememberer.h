#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"

class MouseMoveEvent;

// A second base of controls that handle button presses: presses and releases
// carry no position, so such a control remembers the position of the last
// move it saw (in its own frame, after the transformations of the containers
// above it) and tests the press against that.
class MousePosRememberer : public virtual Interface {
public:
    MousePosRememberer() = default;

    void RememberMousePos(const WeakPointer<MouseMoveEvent>& event);
    Point GetRememberedPos() const { return _rememberedPos; }
    // For a control made under the mouse, before it sees a move of its own.
    void SetRememberedPos(const Point& position) { _rememberedPos = position; }

private:
    Point _rememberedPos;
};
