/*
 * Turns a press and a release over a child that handles the mouse into one message. Each mouse
 * handler first passes the event to the children and then reads what they did to it. A move sets
 * _isMouseOver only when a child marked it handled. A press captures the mouse and sets _isPressed
 * if that flag holds and nobody has captured yet. A release sends the onClick message if both
 * flags hold.
 */
#include "widgets/CatchClickControl.h"

#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "xml/XmlElement.h"

CatchClickControl::CatchClickControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, xe), _isPressed(false), _isMouseOver(false)
{
    if (xe == NULL) {
        return;
    }
    if (WeakPointer<XmlElement> onClick = xe->GetRequiredChildElement("onClick")) {
        _receiver = onClick->GetAttributeValue("receiver");
        _message = onClick->GetAttributeValue("message");
    }
}

void CatchClickControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    const bool wasHandled = event->IsMouseHandled();
    FixedChildrenListControl::OnMouseMove(event);
    // A move that was handled before it reached this control leaves the flag false, so covered
    // children never count.
    _isMouseOver = !wasHandled && event->IsMouseHandled();
    // A child that chose a look of its own (a button) keeps it.
    if (!_isMouseOver || event->IsCursorSet()) {
        return;
    }
    if (_isPressed) {
        event->SetPressedCursor();
    } else {
        event->SetActiveCursor();
    }
}

void CatchClickControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    FixedChildrenListControl::OnMouseDown(event);
    if (!event->IsMouseCaptured() && _isMouseOver) {
        event->CaptureMouse();
        _isPressed = true;
    }
}

void CatchClickControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    FixedChildrenListControl::OnMouseUp(event);
    const bool isClick = _isMouseOver && _isPressed;
    // Cleared on every release, so a press from an earlier release can never fire later.
    _isPressed = false;
    if (isClick) {
        MessageServer::SendMessage(_receiver, _message);
    }
}
