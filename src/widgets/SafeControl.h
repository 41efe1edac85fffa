#pragma once

#include "controls/Control.h"
#include "controls/MousePosRememberer.h"

#include <string>

// A base that keeps the whole bookkeeping of mouse capture, hover and press
// for its derived class and turns the raw events into plain calls: the
// derived class only says whether the mouse is inside it (IsMouseInside,
// reading the remembered position) and reacts to press, release, leave,
// wheel, right button and keys. There is no enter call: a derived class
// that needs one compares its own state in OnMouseMove.
//
// A press inside takes the capture until the release; every release is
// heard, also one that began elsewhere. While the capture is held every move
// reaches OnMouseMove; otherwise only a free move inside that nothing in
// front took. Wheel turns and right-button presses are passed on wherever
// the mouse is; keys reach OnKeyDown before any mouse handling, and a key it
// consumes is marked taken.
class SafeControl : public Control, public MousePosRememberer {
public:
    SafeControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override {}
    void Update(float) override {}

    virtual bool IsMouseInside() = 0;
    // The result is not used.
    virtual bool OnMouseDown() { return false; }
    virtual void OnRightButtonDown() {}
    virtual void OnMouseUp() {}
    // +1 for a notch forward, -1 back.
    virtual void OnMouseWheel(int) {}
    // True asks for the active cursor (the pressed one during its own press).
    virtual bool OnMouseMove() { return false; }
    virtual void OnMouseLeave() {}
    virtual bool AcceptCommand(const std::string&) { return false; }
    // True when the key is consumed.
    virtual bool OnKeyDown(int) { return false; }

    bool IsMouseCapturedByThis() const { return _isMouseCapturedByThis; }
    bool IsPressed() const { return _isPressed; }
    bool IsMouseInsideNow() const { return _isMouseInside; }

private:
    // Steps 6 to 8 of a move: the derived class's move and cursor, the wheel
    // and right button, the leave.
    void FinishMove(MouseMoveEvent& move, const WeakPointer<MouseMoveEvent>& event, bool isTarget);

    bool _isMouseCapturedByThis;
    bool _isPressed;
    bool _isMouseInside;
    bool _wasMouseInside;
};
