/*
 * Carries input through the control tree as event objects that controls mark rather than stop.
 * MouseMoveEvent keeps the mouse position both as an exact float and as a rounded integer pair.
 * Its stacks let a control show its children a transformed position or a handled mark and then
 * restore the outer state. MouseDownEvent does the same for capture. Every push must be matched by
 * a pop before the event is destroyed, which the destructors check. Key, character and wheel
 * events add their own consumed flag beside the mouse one.
 */
#include "controls/InputEvents.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "controls/CursorLook.h"
#include "controls/MessageReceiver.h"

#include <string>

namespace {

// The integer position of a float coordinate. Outside the range in which a
// float holds every integer the rounding would overflow: the coordinate is
// reported and taken at the edge of the range.
int RoundCoordinate(float value, bool isInRange)
{
    if (!isInRange) {
        return value < 0 ? -INT_FLOAT_RANGE : INT_FLOAT_RANGE;
    }
    return Math::round(value);
}

} // namespace

// The float position starts as the exact integers, so GetFloatMousePos and GetMousePos agree until
// a push.
MouseMoveEvent::MouseMoveEvent(int x, int y, bool isMouseCaptured)
    : _isMouseCaptured(isMouseCaptured)
    , _isCaptureConfirmed(false)
    , _isMouseHandled(false)
    , _x(x)
    , _y(y)
    , _position(static_cast<float>(x), static_cast<float>(y))
    , _isCursorSet(false)
{
    Core::SetCursorLook(Core::CursorLook::Normal);
}

MouseMoveEvent::~MouseMoveEvent()
{
    AssertNoThrow(_isHandledStack.empty());
    AssertNoThrow(_mousePosStack.empty());
}

void MouseMoveEvent::SetHandled()
{
    Assert(!_isMouseHandled);
    _isMouseHandled = true;
}

void MouseMoveEvent::ConfirmCapture()
{
    Assert(_isMouseCaptured);
    Assert(!_isCaptureConfirmed);
    _isCaptureConfirmed = true;
}

void MouseMoveEvent::MarkCursorSet()
{
    // One cursor choice per event. A second choice is reported, yet its look still replaces the
    // first, since each setter calls SetCursorLook after this.
    Assert(!_isCursorSet);
    _isCursorSet = true;
}

void MouseMoveEvent::SetActiveCursor()
{
    MarkCursorSet();
    Core::SetCursorLook(Core::CursorLook::Active);
}

void MouseMoveEvent::SetPressedCursor()
{
    MarkCursorSet();
    Core::SetCursorLook(Core::CursorLook::Pressed);
}

void MouseMoveEvent::SetTextCursor()
{
    MarkCursorSet();
    Core::SetCursorLook(Core::CursorLook::Text);
}

void MouseMoveEvent::SetPosition(const FPoint& position)
{
    float x = position.x;
    float y = position.y;
    // Verify reports an out-of-range coordinate and returns false. The float is kept as given
    // while only the integer is held at the edge. For example (10.6, -3.2) gives (11, -3), but an
    // x beyond the range gives INT_FLOAT_RANGE.
    bool isXInRange = Verify(-INT_FLOAT_RANGE <= x && x <= INT_FLOAT_RANGE);
    bool isYInRange = Verify(-INT_FLOAT_RANGE <= y && y <= INT_FLOAT_RANGE);
    _position = position;
    _x = RoundCoordinate(x, isXInRange);
    _y = RoundCoordinate(y, isYInRange);
}

void MouseMoveEvent::PushMousePos(const FPoint& position)
{
    // Only the float position is saved; the integers are worked out from it again on pop.
    _mousePosStack.push_back(_position);
    SetPosition(position);
}

void MouseMoveEvent::PopMousePos()
{
    // An unmatched pop is reported and leaves the position unchanged.
    if (!Verify(!_mousePosStack.empty())) {
        return;
    }
    FPoint previous = _mousePosStack.back();
    _mousePosStack.pop_back();
    SetPosition(previous);
}

void MouseMoveEvent::PushHandled()
{
    _isHandledStack.push_back(_isMouseHandled);
    // Children forwarded between push and pop see the mouse as handled, and the outer value
    // returns on pop whatever happened inside.
    _isMouseHandled = true;
}

void MouseMoveEvent::PopHandled()
{
    if (!Verify(!_isHandledStack.empty())) {
        return;
    }
    _isMouseHandled = _isHandledStack.back();
    _isHandledStack.pop_back();
}

KeyDownEvent::KeyDownEvent(int x, int y, bool isMouseCaptured, int keyCode, int modifiers)
    : MouseMoveEvent(x, y, isMouseCaptured), HeldModifiers(modifiers), _keyCode(keyCode), _isKeyHandled(false)
{
}

bool KeyDownEvent::TakePress(const WeakPointer<MouseMoveEvent>& event, int keyCode)
{
    // The kind is checked first, so the cast below only ever runs on a key press.
    if (!event.IsKindOf<KeyDownEvent>()) {
        return false;
    }
    WeakPointer<KeyDownEvent> key = event.DynamicCast<KeyDownEvent>();
    if (key->IsKeyHandled() || key->GetKeyCode() != keyCode) {
        return false;
    }
    // This is KeyDownEvent::SetHandled, so only the key is marked consumed and the mouse mark
    // stays as it was.
    key->SetHandled();
    return true;
}

void KeyDownEvent::SetHandled()
{
    Assert(!_isKeyHandled);
    _isKeyHandled = true;
}

CharEvent::CharEvent(int x, int y, bool isMouseCaptured, unsigned char character, int modifiers)
    : MouseMoveEvent(x, y, isMouseCaptured), HeldModifiers(modifiers), _character(character), _isCharHandled(false)
{
}

void CharEvent::SetHandled()
{
    Assert(!_isCharHandled);
    _isCharHandled = true;
}

MouseWheelEvent::MouseWheelEvent(int x, int y, bool isMouseCaptured, bool isForward)
    : MouseMoveEvent(x, y, isMouseCaptured), _isForward(isForward), _isWheelHandled(false)
{
}

void MouseWheelEvent::SetHandled()
{
    Assert(!_isWheelHandled);
    _isWheelHandled = true;
}

bool SendWheelAsScrollButtons(MouseMoveEvent* event, MessageReceiver& receiver)
{
    MouseWheelEvent* wheel = dynamic_cast<MouseWheelEvent*>(event);
    if (wheel == nullptr || wheel->IsWheelHandled()) {
        return false;
    }
    // Forward maps to "max" and back to "min"; the press and its release are sent one after the
    // other, as a complete click.
    const std::string end = wheel->IsForward() ? "max" : "min";
    receiver.AcceptMessage(end + " pressed");
    receiver.AcceptMessage(end + " not pressed");
    wheel->SetHandled();
    return true;
}

MouseDownEvent::MouseDownEvent(bool isMouseCaptured) : _isMouseCaptured(isMouseCaptured) {}

MouseDownEvent::~MouseDownEvent()
{
    AssertNoThrow(_isCapturedStack.empty());
}

void MouseDownEvent::CaptureMouse()
{
    // Only one control may capture per press; a second capture is reported and the mouse stays
    // captured.
    Assert(!_isMouseCaptured);
    _isMouseCaptured = true;
}

void MouseDownEvent::PushCaptured()
{
    _isCapturedStack.push_back(_isMouseCaptured);
    _isMouseCaptured = true;
}

void MouseDownEvent::PopCaptured()
{
    if (!Verify(!_isCapturedStack.empty())) {
        return;
    }
    _isMouseCaptured = _isCapturedStack.back();
    _isCapturedStack.pop_back();
}

MouseUpEvent::MouseUpEvent(bool isMouseCaptured) : _isMouseCaptured(isMouseCaptured) {}

void MouseUpEvent::ReleaseMouse()
{
    // Releasing a mouse nobody captured is reported; the flag ends false either way.
    Assert(_isMouseCaptured);
    _isMouseCaptured = false;
}
