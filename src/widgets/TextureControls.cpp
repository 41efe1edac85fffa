/*
 * Holds three picture controls. StaticTextureControl and SwitchingTextureControl let their
 * children see each event first, then pass presses and moves to the _catch helper along with a hit
 * test. MovableTextureControl captures a press on its opaque pixels and moves itself with the
 * mouse, keeping the offset between the pointer and its corner. SwitchingTextureControl changes
 * its picture on "switch texture to " + id. Each move handler stores the pointer first because the
 * hit tests read that remembered position.
 */
#include "widgets/TextureControls.h"

#include "Utilites/String.h"
#include "controls/InputEvents.h"
#include "render/ResourceManager.h"

// ------------------------------------------------------------------ static

void StaticTextureControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    FixedChildrenListControl::OnMouseDown(event);
    _catch.OnMouseDown(event, [this] { return HitTest(); });
}

void StaticTextureControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    FixedChildrenListControl::OnMouseUp(event);
    _catch.OnMouseUp(event);
}

void StaticTextureControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    RememberMousePos(event);
    FixedChildrenListControl::OnMouseMove(event);
    _catch.OnMouseMove(event, [this] { return HitTest(); });
}

void StaticTextureControl::Draw()
{
    DrawTexture();
    FixedChildrenListControl::Draw();
}

// ------------------------------------------------------------------ movable

MovableTextureControl::MovableTextureControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : SingleTextureControl(parent, xe), _isInDragging(false), _isMoved(false)
{
}

void MovableTextureControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    FixedChildrenListControl::OnMouseDown(event);
    if (event->IsMouseCaptured()) {
        return;
    }
    Assert(!_isInDragging);
    if (!HitTest()) {
        return;
    }
    event->CaptureMouse();
    _isInDragging = true;
    _dragStartMousePos = GetRememberedPos();
    // _dragOffset keeps the grab point: a press at (150, 80) on a picture at (100, 60) gives (50,
    // 20), and a later mouse at (200, 100) puts the picture at (150, 80).
    _dragOffset = _dragStartMousePos - GetScreenPos();
    _isMoved = false;
}

void MovableTextureControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    RememberMousePos(event);
    FixedChildrenListControl::OnMouseMove(event);
    MouseMoveEvent& move = *event;
    // With no capture, a hit marks the move and sets the active cursor. Under another control's
    // capture, the picture still absorbs a move over it but leaves the cursor alone.
    if (!move.IsMouseCaptured()) {
        Assert(!_isInDragging);
        if (!move.IsMouseHandled() && HitTest()) {
            move.SetHandled();
            move.SetActiveCursor();
        }
        return;
    }
    if (!_isInDragging) {
        if (!move.IsMouseHandled() && HitTest()) {
            move.SetHandled();
        }
        return;
    }
    // During a drag each move confirms the capture, shows the pressed cursor and repositions the
    // picture; any move away from the start position sets _isMoved.
    move.ConfirmCapture();
    move.SetPressedCursor();
    const Point mouse = GetRememberedPos();
    SetScreenPos(mouse - _dragOffset);
    if (mouse != _dragStartMousePos) {
        _isMoved = true;
    }
}

void MovableTextureControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    FixedChildrenListControl::OnMouseUp(event);
    if (!event->IsMouseCaptured()) {
        Assert(!_isInDragging);
        return;
    }
    if (!_isInDragging) {
        return;
    }
    // A release after movement ends the drag and frees the mouse.
    if (_isMoved) {
        event->ReleaseMouse();
        _isInDragging = false;
        return;
    }
    // A click without movement picks the picture up: it follows the mouse
    // until the first release after a movement.
    Assert(_dragStartMousePos == GetRememberedPos());
}

void MovableTextureControl::Draw()
{
    DrawTexture();
    FixedChildrenListControl::Draw();
}

// ------------------------------------------------------------------ switching

SwitchingTextureControl::SwitchingTextureControl(const WeakPointer<Control>& parent,
                                                 const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, xe), MessageReceiver(xe)
{
}

bool SwitchingTextureControl::HitTest() const
{
    // Mouse minus screen position gives texture coordinates; with no texture there is no hit.
    return _texture && _texture->IsPointOpaque(GetRememberedPos() - GetScreenPos());
}

void SwitchingTextureControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    FixedChildrenListControl::OnMouseDown(event);
    _catch.OnMouseDown(event, [this] { return HitTest(); });
}

void SwitchingTextureControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    FixedChildrenListControl::OnMouseUp(event);
    _catch.OnMouseUp(event);
}

void SwitchingTextureControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    RememberMousePos(event);
    FixedChildrenListControl::OnMouseMove(event);
    _catch.OnMouseMove(event, [this] { return HitTest(); });
}

void SwitchingTextureControl::Draw()
{
    if (_texture) {
        Point at = GetScreenPos();
        Rect size = _texture->GetRectangle();
        const float x = static_cast<float>(at.x);
        const float y = static_cast<float>(at.y);
        // The full texture, coordinates 0 to 1, is stretched over a rectangle of the texture's own
        // size with its corner at the screen position.
        _texture->DrawRect(x, x + static_cast<float>(size.width), y, y + static_cast<float>(size.height), 0.0f, 1.0f,
                           0.0f, 1.0f);
    }
    FixedChildrenListControl::Draw();
}

void SwitchingTextureControl::AcceptMessage(const std::string& message)
{
    std::string id = message;
    // Only this prefix is handled and other messages are dropped here; the text left after the
    // prefix is the id given to ResourceManager.
    if (String::RemoveHead(id, "switch texture to ")) {
        _texture = ResourceManager::GetTexture(id);
    }
}
