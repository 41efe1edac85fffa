#pragma once

#include "widgets/PictureMouseCatch.h"
#include "widgets/SingleTextureControl.h"

// A picture that lifts up and to the left by "shift" "value" units while the
// mouse is over it (or over its children, or while it holds its own press),
// leaving a black shadow of "shadow" "alpha" where it rested, and plays
// "button_up_moving" as it rises. It drops at the next move away. Presses
// and releases follow the opaque-picture rule of a static picture.
class RaisingTextureControl : public SingleTextureControl {
public:
    RaisingTextureControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;

    int GetShift() const { return _shift; }
    bool IsMouseCapturedByThis() const { return _catch.IsMouseCapturedByThis(); }

private:
    // Whether the move, after the children had it, lifts the picture.
    bool IsRaisedBy(MouseMoveEvent& move, bool wasConfirmed, bool wasHandled);
    void MoveBy(int shift);

    int _maxShift;
    float _shadowAlpha;
    int _shift;
    PictureMouseCatch _catch;
};
