/*
 * Turns raw mouse and key events into the plain virtual calls of SafeControl and keeps capture,
 * press and hover flags between them. A press taken inside sets the capture, which OnMouseUp
 * releases. OnMouseMove refreshes the remembered position and the inside flag, decides whether
 * this control is the move's target, and leaves the derived move, cursor, wheel, right button and
 * leave calls to FinishMove. _wasMouseInside carries the previous move's hover state, so a leave
 * is reported on the move where the mouse goes out.
 */
#include "widgets/SafeControl.h"

#include "controls/InputEvents.h"

SafeControl::SafeControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe)
    , _isMouseCapturedByThis(false)
    , _isPressed(false)
    , _isMouseInside(false)
    , _wasMouseInside(false)
{
}

void SafeControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // Another control already holds the mouse, so this press is not taken.
    if (event->IsMouseCaptured()) {
        return;
    }
    Assert(!_isMouseCapturedByThis);
    if (!_isMouseInside) {
        return;
    }
    event->CaptureMouse();
    _isMouseCapturedByThis = true;
    // The derived OnMouseDown runs before _isPressed is set, so it still sees IsPressed() as
    // false.
    OnMouseDown();
    _isPressed = true;
}

void SafeControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (event->IsMouseCaptured()) {
        if (_isMouseCapturedByThis) {
            event->ReleaseMouse();
            _isMouseCapturedByThis = false;
        }
    } else {
        Assert(!_isMouseCapturedByThis);
    }
    // Runs for every release, with or without this control's capture.
    OnMouseUp();
    _isPressed = false;
}

void SafeControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // The position must be remembered before IsMouseInside reads it below.
    RememberMousePos(event);
    // Key presses come along the move path; one already taken by another control is not offered.
    if (event.IsKindOf<KeyDownEvent>()) {
        WeakPointer<KeyDownEvent> key = event.DynamicCast<KeyDownEvent>();
        if (!key->IsKeyHandled() && OnKeyDown(key->GetKeyCode())) {
            key->SetHandled();
        }
    }
    _isMouseInside = IsMouseInside();
    MouseMoveEvent& move = *event;
    if (move.IsMouseCaptured()) {
        if (_isMouseCapturedByThis) {
            // While this control holds the capture it is the target whether the mouse is inside or
            // not.
            move.ConfirmCapture();
            FinishMove(move, event, true);
            return;
        }
        // Under another control's capture, a move already taken in front counts as outside.
        // Otherwise an inside move is claimed, but this control is not the target and its
        // OnMouseMove is not called.
        if (move.IsMouseHandled()) {
            _isMouseInside = false;
        } else if (_isMouseInside) {
            move.SetHandled();
        }
        FinishMove(move, event, false);
        return;
    }
    Assert(!_isMouseCapturedByThis);
    if (move.IsMouseHandled()) {
        // A control in front took the move: only a leave is told, once
        // (the root container repeats the last move every frame).
        if (!_isMouseInside && _wasMouseInside) {
            // Set here because FinishMove, which normally keeps it up to date, is skipped on this
            // path.
            _wasMouseInside = false;
            OnMouseLeave();
        }
        return;
    }
    if (_isMouseInside) {
        move.SetHandled();
    }
    FinishMove(move, event, _isMouseInside);
}

void SafeControl::FinishMove(MouseMoveEvent& move, const WeakPointer<MouseMoveEvent>& event, bool isTarget)
{
    // isTarget is tested first, so the derived OnMouseMove runs only for the target.
    if (isTarget && OnMouseMove()) {
        if (_isMouseCapturedByThis && _isPressed) {
            move.SetPressedCursor();
        } else {
            move.SetActiveCursor();
        }
    }
    if (event.IsKindOf<RightButtonDownEvent>()) {
        OnRightButtonDown();
    } else if (event.IsKindOf<MouseWheelEvent>()) {
        OnMouseWheel(event.DynamicCast<MouseWheelEvent>()->IsForward() ? 1 : -1);
    }
    if (!_isMouseInside && _wasMouseInside) {
        OnMouseLeave();
    }
    // Remembered for the next move's leave test.
    _wasMouseInside = _isMouseInside;
}
