/*
 * Keeps one flag across three handlers. A press that hits captures the mouse and sets the flag,
 * and the matching release clears it. Moves in between confirm this capture.
 */
#include "widgets/PictureMouseCatch.h"

#include "controls/InputEvents.h"

void PictureMouseCatch::OnMouseDown(const WeakPointer<MouseDownEvent>& event, const HitTest& isHit)
{
    if (event->IsMouseCaptured()) {
        return;
    }
    // A press that no one has captured means no earlier press of this picture is still held.
    Assert(!_isMouseCapturedByThis);
    if (isHit()) {
        event->CaptureMouse();
        _isMouseCapturedByThis = true;
    }
}

void PictureMouseCatch::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (!event->IsMouseCaptured()) {
        Assert(!_isMouseCapturedByThis);
        return;
    }
    if (_isMouseCapturedByThis) {
        event->ReleaseMouse();
        _isMouseCapturedByThis = false;
    }
}

void PictureMouseCatch::OnMouseMove(const WeakPointer<MouseMoveEvent>& event, const HitTest& isHit)
{
    MouseMoveEvent& move = *event;
    if (move.IsMouseCaptured()) {
        if (_isMouseCapturedByThis) {
            move.ConfirmCapture();
            return;
        }
    } else {
        Assert(!_isMouseCapturedByThis);
    }
    // A move that is free, or under another's capture, still marks a hit as handled.
    if (!move.IsMouseHandled() && isHit()) {
        move.SetHandled();
    }
}
