#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/Object.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"

#include <vector>

// Input events pass down a control tree as objects. Controls never stop the
// walk: they record in the event that they consumed it (handled), hold the
// mouse (captured) or chose the cursor, and the controls after them read the
// marks. A check that fails on a mark (two controls both handling one event)
// is reported and the mark is set all the same.

// A mouse movement, and the base of every event that carries the mouse
// position: keys, characters, the wheel and the right button. A control
// that shows its children transformed pushes their view of the position
// before forwarding and pops it after; one that hides its children from the
// mouse pushes a handled mark.
class MouseMoveEvent : public Interface {
public:
    // Starts every event with the normal cursor: a control under the mouse
    // chooses another one while the event passes.
    MouseMoveEvent(int x, int y, bool isMouseCaptured);
    ~MouseMoveEvent() override;

    void SetHandled();
    // The control that holds the capture still wants the mouse.
    void ConfirmCapture();
    void SetActiveCursor();
    void SetPressedCursor();
    void SetTextCursor();

    void PushMousePos(const FPoint& position);
    void PopMousePos();
    void PushHandled();
    void PopHandled();

    bool IsMouseCaptured() const { return _isMouseCaptured; }
    bool IsCaptureConfirmed() const { return _isCaptureConfirmed; }
    bool IsMouseHandled() const { return _isMouseHandled; }
    bool IsCursorSet() const { return _isCursorSet; }
    Point GetMousePos() const { return Point(_x, _y); }
    const FPoint& GetFloatMousePos() const { return _position; }

private:
    void SetPosition(const FPoint& position);
    void MarkCursorSet();

    bool _isMouseCaptured;
    bool _isCaptureConfirmed;
    bool _isMouseHandled;
    std::vector<bool> _isHandledStack;
    int _x;
    int _y;
    FPoint _position;
    std::vector<FPoint> _mousePosStack;
    bool _isCursorSet;
};

// The modifier keys held when a key was pressed or a character typed, as
// flags that may be combined.
enum KeyModifier : int {
    KEY_MODIFIER_NONE = 0,
    KEY_MODIFIER_SHIFT = 1,
    KEY_MODIFIER_CTRL = 2,
    KEY_MODIFIER_ALT = 4,
};

// What a keyboard event tells of the modifier keys: the state that came with
// the key itself, never the keyboard's state at the time it is handled.
class HeldModifiers {
public:
    explicit HeldModifiers(int modifiers) : _modifiers(modifiers) {}

    int GetModifiers() const { return _modifiers; }
    bool IsShiftHeld() const { return (_modifiers & KEY_MODIFIER_SHIFT) != 0; }
    bool IsCtrlHeld() const { return (_modifiers & KEY_MODIFIER_CTRL) != 0; }
    bool IsAltHeld() const { return (_modifiers & KEY_MODIFIER_ALT) != 0; }

private:
    int _modifiers;
};

// A key press; the code is a virtual-key code 1 to 255.
class KeyDownEvent : public MouseMoveEvent, public HeldModifiers {
public:
    KeyDownEvent(int x, int y, bool isMouseCaptured, int keyCode, int modifiers = KEY_MODIFIER_NONE);

    // Whether the event is a press of the key that no control has consumed
    // yet; if so it is consumed here, for the caller to act on.
    static bool TakePress(const WeakPointer<MouseMoveEvent>& event, int keyCode);

    // Marks the key consumed (the mouse mark is MouseMoveEvent::SetHandled).
    void SetHandled();
    int GetKeyCode() const { return _keyCode; }
    bool IsKeyHandled() const { return _isKeyHandled; }

private:
    int _keyCode;
    bool _isKeyHandled;
};

// A typed character, 0 to 255 in the program's code page.
class CharEvent : public MouseMoveEvent, public HeldModifiers {
public:
    CharEvent(int x, int y, bool isMouseCaptured, unsigned char character, int modifiers = KEY_MODIFIER_NONE);

    void SetHandled();
    unsigned char GetChar() const { return _character; }
    bool IsCharHandled() const { return _isCharHandled; }

private:
    unsigned char _character;
    bool _isCharHandled;
};

// One notch of the wheel; forward is away from the user.
class MouseWheelEvent : public MouseMoveEvent {
public:
    MouseWheelEvent(int x, int y, bool isMouseCaptured, bool isForward);

    void SetHandled();
    bool IsForward() const { return _isForward; }
    bool IsWheelHandled() const { return _isWheelHandled; }

private:
    bool _isForward;
    bool _isWheelHandled;
};

class MessageReceiver;

// A wheel notch nobody has taken yet becomes a click on the receiver's
// scroll buttons: "max pressed" and "max not pressed" forward, the same of
// "min" back; the notch is then taken. False when the event is no such notch.
bool SendWheelAsScrollButtons(MouseMoveEvent* event, MessageReceiver& receiver);

class RightMouseButtonEvent : public MouseMoveEvent {
public:
    using MouseMoveEvent::MouseMoveEvent;
};

class RightButtonDownEvent : public RightMouseButtonEvent {
public:
    using RightMouseButtonEvent::RightMouseButtonEvent;
};

class RightButtonUpEvent : public RightMouseButtonEvent {
public:
    using RightMouseButtonEvent::RightMouseButtonEvent;
};

class RightButtonDoubleEvent : public RightButtonDownEvent {
public:
    using RightButtonDownEvent::RightButtonDownEvent;
};

// A left-button press. It carries no position: controls use the one they
// remembered from the last move. The control that takes the press captures
// the mouse until the release; a control that hides its children from the
// mouse pushes a captured mark around them.
class MouseDownEvent : public Interface {
public:
    explicit MouseDownEvent(bool isMouseCaptured);
    ~MouseDownEvent() override;

    void CaptureMouse();
    void PushCaptured();
    void PopCaptured();
    bool IsMouseCaptured() const { return _isMouseCaptured; }

private:
    bool _isMouseCaptured;
    std::vector<bool> _isCapturedStack;
};

class MouseDoubleClickEvent : public MouseDownEvent {
public:
    using MouseDownEvent::MouseDownEvent;
};

// A left-button release; the captor releases the mouse here.
class MouseUpEvent : public Interface {
public:
    explicit MouseUpEvent(bool isMouseCaptured);

    void ReleaseMouse();
    bool IsMouseCaptured() const { return _isMouseCaptured; }

private:
    bool _isMouseCaptured;
};
