/*
 * Limits the mouse input that a container passes to its children to a mask, which each subclass
 * tests against the mouse position remembered from moves. Outside the mask, the event is marked
 * before it goes to the children and the mark is removed afterwards.
 */
#include "widgets/MaskControls.h"

#include "controls/InputEvents.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

void CommonChildrenMaskControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    if (IsMouseInMask()) {
        FixedChildrenListControl::OnMouseDown(event);
        return;
    }
    // PushCaptured and PopCaptured come in pairs, so the controls after this one see the capture
    // state as it was.
    event->PushCaptured();
    FixedChildrenListControl::OnMouseDown(event);
    event->PopCaptured();
}

void CommonChildrenMaskControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // The position is remembered before the test, because the test reads it.
    RememberMousePos(event);
    if (IsMouseInMask()) {
        FixedChildrenListControl::OnMouseMove(event);
        return;
    }
    event->PushHandled();
    FixedChildrenListControl::OnMouseMove(event);
    event->PopHandled();
}

RectangleChildrenMaskControl::RectangleChildrenMaskControl(const WeakPointer<Control>& parent,
                                                           const WeakPointer<XmlElement>& xe)
    : CommonChildrenMaskControl(parent, xe)
{
    if (xe == NULL) {
        return;
    }
    if (WeakPointer<XmlElement> mask = xe->GetRequiredChildElement("mask")) {
        _mask = mask->GetRect();
        Assert(_mask.width >= 0);
        Assert(_mask.height >= 0);
    }
}

bool RectangleChildrenMaskControl::IsMouseInMask() const
{
    // The mouse is taken relative to the control's screen position before the rectangle test.
    const Point mouse = GetRememberedPos() - GetScreenPos();
    return _mask.Contains(mouse.x, mouse.y);
}

TextureChildrenMaskControl::TextureChildrenMaskControl(const WeakPointer<Control>& parent,
                                                       const WeakPointer<XmlElement>& xe)
    : CommonChildrenMaskControl(parent, xe)
{
    if (xe == NULL) {
        return;
    }
    if (WeakPointer<XmlElement> mask = xe->GetRequiredChildElement("mask")) {
        _mask = ResourceManager::GetTexture(mask->GetAttributeValue("textureId"));
    }
}

bool TextureChildrenMaskControl::IsMouseInMask() const
{
    // With no texture loaded, every position is outside the mask.
    return _mask && _mask->IsTransparentAt(GetRememberedPos() - GetScreenPos());
}
