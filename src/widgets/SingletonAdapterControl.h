#pragma once

#include "controls/FixedChildrenListControl.h"

// Lets its children work in coordinates whose origin is the adapter's screen
// position, whatever they take their parents to be: it answers (0, 0) as its
// screen position and moves their drawing and the mouse they see by its
// real one.
class SingletonAdapterControl : public FixedChildrenListControl {
public:
    using FixedChildrenListControl::FixedChildrenListControl;

    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    Point GetScreenPos() const override;
};
