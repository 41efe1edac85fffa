/*
 * Two clipping containers for child controls. RectangleFrameControl limits drawing and mouse input
 * to a fixed width and height. TextureFrameControl limits them to its picture: the picture is
 * drawn over the children, and only its transparent pixels let the mouse through. Both decide
 * "inside" from the position remembered at the last move. Outside, they hand the event to the
 * children under a temporary captured or handled mark and pop that mark afterwards, so later
 * controls see the event unchanged.
 */
#include "widgets/FrameControls.h"

#include "controls/InputEvents.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

// ------------------------------------------------------------------ window

RectangleFrameControl::RectangleFrameControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, xe), _width(0), _height(0)
{
    if (xe == NULL) {
        return;
    }
    _width = xe->GetIntAttribute("width");
    _height = xe->GetIntAttribute("height");
}

bool RectangleFrameControl::IsMouseInside() const
{
    // The remembered screen position is made local. Example: mouse at (130,90) with the control at
    // (100,50) gives (30,40), which is tested against the rectangle from (0,0).
    const Point mouse = GetRememberedPos() - GetScreenPos();
    return Rect(0, 0, _width, _height).Contains(mouse.x, mouse.y);
}

void RectangleFrameControl::Draw()
{
    Render::device.PushClipRect(Rect(GetScreenPos(), _width, _height), Render::ClipEdges::All());
    FixedChildrenListControl::Draw();
    Render::device.PopClipRect();
}

void RectangleFrameControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // The press uses the position remembered at the last move, not one taken from the press
    // itself.
    if (IsMouseInside()) {
        FixedChildrenListControl::OnMouseDown(event);
        return;
    }
    // The push and pop must stay paired, or the captured mark would leak to the controls drawn
    // after this one.
    event->PushCaptured();
    FixedChildrenListControl::OnMouseDown(event);
    event->PopCaptured();
}

void RectangleFrameControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // The position is stored before the test, so IsMouseInside sees this move.
    RememberMousePos(event);
    if (IsMouseInside()) {
        FixedChildrenListControl::OnMouseMove(event);
        return;
    }
    event->PushHandled();
    FixedChildrenListControl::OnMouseMove(event);
    event->PopHandled();
}

// ------------------------------------------------------------------ picture frame

void TextureFrameControl::Draw()
{
    const Rect part = GetTextureRect();
    // Without a picture (reported when it was looked up) the window is shut.
    if (part.width <= 0 || part.height <= 0) {
        return;
    }
    // The children are drawn first and the picture last, so the frame covers them.
    Render::device.PushClipRect(Rect(GetScreenPos(), part.width, part.height), Render::ClipEdges::All());
    FixedChildrenListControl::Draw();
    DrawTexture();
    Render::device.PopClipRect();
}

void TextureFrameControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // The catch runs first, so the frame's opaque pixels can take the press as a picture does
    // before the children get their turn.
    _catch.OnMouseDown(event, [this] { return HitTest(); });
    if (IsTransparentUnderMouse()) {
        FixedChildrenListControl::OnMouseDown(event);
        return;
    }
    event->PushCaptured();
    FixedChildrenListControl::OnMouseDown(event);
    event->PopCaptured();
}

void TextureFrameControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    _catch.OnMouseUp(event);
    FixedChildrenListControl::OnMouseUp(event);
}

void TextureFrameControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // The position is stored first, so the catch and IsTransparentUnderMouse both use this move.
    RememberMousePos(event);
    _catch.OnMouseMove(event, [this] { return HitTest(); });
    if (IsTransparentUnderMouse()) {
        FixedChildrenListControl::OnMouseMove(event);
        return;
    }
    event->PushHandled();
    FixedChildrenListControl::OnMouseMove(event);
    event->PopHandled();
}
