/*
 * Lifts a picture while the mouse is on it. Each move goes to the children first, then the picture
 * is set back at rest for the pixel tests. IsRaisedBy decides the lift and MoveBy applies it.
 * Presses and releases go through the picture catch, whose flag IsRaisedBy also reads.
 */
#include "widgets/RaisingTextureControl.h"

#include "controls/InputEvents.h"
#include "controls/SoundSystem.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

RaisingTextureControl::RaisingTextureControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : SingleTextureControl(parent, xe), _maxShift(0), _shadowAlpha(0.0f), _shift(0)
{
    if (xe == NULL) {
        return;
    }
    // A missing shift leaves it at 0, so the picture never lifts and no sound plays. A missing
    // shadow leaves alpha at 0.
    if (WeakPointer<XmlElement> shift = xe->GetRequiredChildElement("shift")) {
        _maxShift = shift->GetIntAttribute("value");
        Assert(_maxShift > 0);
    }
    if (WeakPointer<XmlElement> shadow = xe->GetRequiredChildElement("shadow")) {
        _shadowAlpha = shadow->GetFloatAttribute("alpha");
        Assert(0.0f <= _shadowAlpha && _shadowAlpha <= 1.0f);
    }
}

void RaisingTextureControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // Children get the press first, and a child that captures it keeps the catch from capturing.
    FixedChildrenListControl::OnMouseDown(event);
    _catch.OnMouseDown(event, [this] { return HitTest(); });
}

void RaisingTextureControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    FixedChildrenListControl::OnMouseUp(event);
    _catch.OnMouseUp(event);
}

// Risen, the control stands (-shift, +shift) from its resting place.
void RaisingTextureControl::MoveBy(int shift)
{
    _x -= shift;
    _y += shift;
}

// Under a capture, the picture lifts only if the capture became confirmed during this move and the
// mouse hits it. When free, it lifts on a hit nothing in front took, or on one a child took during
// this move.
bool RaisingTextureControl::IsRaisedBy(MouseMoveEvent& move, bool wasConfirmed, bool wasHandled)
{
    if (move.IsMouseCaptured()) {
        if (_catch.IsMouseCapturedByThis()) {
            move.ConfirmCapture();
        } else if (!move.IsMouseHandled() && HitTest()) {
            move.SetHandled();
        }
        return !wasConfirmed && move.IsCaptureConfirmed() && HitTest();
    }
    Assert(!_catch.IsMouseCapturedByThis());
    if (!move.IsMouseHandled()) {
        if (!HitTest()) {
            return false;
        }
        move.SetHandled();
        return true;
    }
    // A child in front took it: the picture lifts with its child.
    return !wasHandled && HitTest();
}

void RaisingTextureControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    RememberMousePos(event);
    MouseMoveEvent& move = *event;
    const bool wasConfirmed = move.IsCaptureConfirmed();
    // Both flags are read before the children run, so IsRaisedBy can tell what the children did to
    // this move.
    const bool wasHandled = move.IsMouseHandled();
    FixedChildrenListControl::OnMouseMove(event);
    // The pixel tests use the picture at rest.
    MoveBy(-_shift);
    const int previousShift = _shift;
    // With maxShift 4, a hovering move sets the shift to 4; the next move away sets 0, and
    // MoveBy(0) leaves the picture at rest.
    _shift = IsRaisedBy(move, wasConfirmed, wasHandled) ? _maxShift : 0;
    // The sound plays only on the step from rest to lifted, not on each hovering move.
    if (previousShift == 0 && _shift == _maxShift && _maxShift != 0) {
        Sound::GetSoundSystem().PlaySample("button_up_moving", Sound::SoundSystemImpl::DEFAULT_PAN, false);
    }
    MoveBy(_shift);
}

void RaisingTextureControl::Draw()
{
    // The shadow is offset (+2 shift, -2 shift) from the drawn picture. Resting at (100, 50) with
    // shift 4, the picture draws at (96, 54) and the shadow at (104, 46).
    if (_texture) {
        const Point at = GetScreenPos();
        Render::device.PushColor(Color(0, 0, 0, 255));
        Render::device.PushAlpha(_shadowAlpha);
        _texture->DrawSilhouette(Rect(at.x + 2 * _shift, at.y - 2 * _shift, _width, _height), _tx, _tx + _tw, _ty,
                                 _ty + _th);
        Render::device.PopAlpha();
        Render::device.PopColor();
    }
    // The picture and its children draw after the shadow, so they cover it.
    DrawTexture();
    FixedChildrenListControl::Draw();
}
