/*
 * Invisible controls placed in front of others to control what reaches them. The base glass takes
 * each press that is not yet captured and holds the capture until the release. It marks unhandled
 * moves, free key-downs and characters as handled. Key-down and character events arrive through
 * OnMouseMove. The subclasses build on that path: one makes holes using a texture, and others also
 * send a ButtonMessage on presses, keys or fast moves. Each checks its own condition before
 * calling the base, because the base marks the events it consumes.
 */
#include "widgets/GlassControls.h"

#include "controls/InputEvents.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

namespace {

// A key not handled yet; null for any other event.
WeakPointer<KeyDownEvent> FreeKey(const WeakPointer<MouseMoveEvent>& event)
{
    // Key-down events come through the mouse-move path, so the type is tested before the cast.
    if (!event.IsKindOf<KeyDownEvent>()) {
        return WeakPointer<KeyDownEvent>();
    }
    WeakPointer<KeyDownEvent> key = event.DynamicCast<KeyDownEvent>();
    return key->IsKeyHandled() ? WeakPointer<KeyDownEvent>() : key;
}

// A fast move: more than this squared distance since the previous event.
const int FAST_MOVE_SQUARED = 3000;

} // namespace

// ------------------------------------------------------------------ glass

ZGlassControl::ZGlassControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe), _isMouseCapturedByThis(false)
{
}

void ZGlassControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // A second press before the release would mean the previous capture was never released.
    Assert(!_isMouseCapturedByThis);
    // A control in front already took the press, so the glass leaves it alone.
    if (event->IsMouseCaptured()) {
        return;
    }
    event->CaptureMouse();
    _isMouseCapturedByThis = true;
}

void ZGlassControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (!event->IsMouseCaptured()) {
        Assert(!_isMouseCapturedByThis);
        return;
    }
    // A capture held by another control is not released here.
    if (_isMouseCapturedByThis) {
        event->ReleaseMouse();
        _isMouseCapturedByThis = false;
    }
}

void ZGlassControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    MouseMoveEvent& move = *event;
    if (move.IsMouseCaptured() && _isMouseCapturedByThis) {
        // While this glass holds the press, moves confirm its capture and are not caught again.
        move.ConfirmCapture();
    } else {
        if (!move.IsMouseCaptured()) {
            Assert(!_isMouseCapturedByThis);
        }
        if (!move.IsMouseHandled()) {
            CatchMouseMove(event);
        }
    }
    // Keys and characters are marked handled whether or not the mouse is captured.
    if (WeakPointer<KeyDownEvent> key = FreeKey(event)) {
        key->SetHandled();
    }
    if (event.IsKindOf<CharEvent>()) {
        WeakPointer<CharEvent> character = event.DynamicCast<CharEvent>();
        if (!character->IsCharHandled()) {
            character->SetHandled();
        }
    }
}

void ZGlassControl::CatchMouseMove(const WeakPointer<MouseMoveEvent>& event) { event->SetHandled(); }

// ------------------------------------------------------------------ glass with holes

MaskZGlassControl::MaskZGlassControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : ZGlassControl(parent, xe)
{
    if (xe == NULL) {
        return;
    }
    if (WeakPointer<XmlElement> texture = xe->GetRequiredChildElement("texture")) {
        _mask = ResourceManager::GetTexture(texture->GetAttributeValue("textureId"));
    }
}

bool MaskZGlassControl::IsInHole() const
{
    // Without a mask nothing is a hole, and the glass acts as a plain glass.
    return _mask && _mask->IsTransparentAt(GetRememberedPos() - GetScreenPos());
}

void MaskZGlassControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // The position is stored before the base handler, so CatchMouseMove tests the hole under this
    // move.
    RememberMousePos(event);
    ZGlassControl::OnMouseMove(event);
}

void MaskZGlassControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // A press in a hole is not captured at all, so OnMouseUp in the base finds nothing of its own
    // to release.
    if (!IsInHole()) {
        ZGlassControl::OnMouseDown(event);
    }
}

void MaskZGlassControl::CatchMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    if (!IsInHole()) {
        ZGlassControl::CatchMouseMove(event);
    }
}

// ------------------------------------------------------------------ message glasses

MessageZGlassControl::MessageZGlassControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : ZGlassControl(parent, xe), _message(xe)
{
}

void MessageZGlassControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // This runs before the base handler, which captures the press. Checking after it would always
    // see the press as captured and never send.
    if (!event->IsMouseCaptured()) {
        _message.Send();
    }
    ZGlassControl::OnMouseDown(event);
}

void MessageZGlassControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // This is tested before the base handler, which marks the key handled and would leave FreeKey
    // nothing to find.
    if (FreeKey(event)) {
        _message.Send();
    }
    ZGlassControl::OnMouseMove(event);
}

MessageMoveZGlassControl::MessageMoveZGlassControl(const WeakPointer<Control>& parent,
                                                   const WeakPointer<XmlElement>& xe)
    : MessageZGlassControl(parent, xe), _previousPos(-1, -1)
{
}

void MessageMoveZGlassControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    RememberMousePos(event);
    const Point position = GetRememberedPos();
    // The (-1,-1) start means there is no previous position yet, so the first move only records a
    // position. The sums use long long so squaring large differences cannot overflow an int.
    if (_previousPos != Point(-1, -1)) {
        const long long dx = position.x - _previousPos.x;
        const long long dy = position.y - _previousPos.y;
        // Example: a move of (40,40) gives 3200, which is above 3000, so the message is sent.
        if (dx * dx + dy * dy > FAST_MOVE_SQUARED) {
            _message.Send();
        }
    }
    _previousPos = position;
    MessageZGlassControl::OnMouseMove(event);
}

MessageTransparentControl::MessageTransparentControl(const WeakPointer<Control>& parent,
                                                     const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _message(xe)
{
}

// The press is never captured, so it still reaches the controls behind.
void MessageTransparentControl::OnMouseDown(const WeakPointer<MouseDownEvent>&) { _message.Send(); }

void MessageTransparentControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    if (WeakPointer<KeyDownEvent> key = FreeKey(event)) {
        _message.Send();
        // The key is marked handled so controls after this one do not also act on it.
        key->SetHandled();
    }
}
