#pragma once

#include "controls/Control.h"

#include <functional>
#include <string>
#include <vector>

class MouseMoveEvent;
class XmlElement;
struct Message;

// The root of one control tree and the only way into it. It is built from
// the "ControlContainer" root element of a UI file, whose first child
// element becomes the root control. The application calls its update and
// draw once per frame and the window its input entry points, with positions
// already on the logical 800 x 600 screen.
//
// Each entry point turns its input into an event, sends it down the tree,
// keeps the button and capture state between events and, once it is done,
// delivers the messages posted meanwhile. Entry points do not nest: a call
// made while one runs (a handler loading a tree at once instead of posting
// the request) is reported and not run.
class ControlContainer : public Interface {
public:
    explicit ControlContainer(const WeakPointer<XmlElement>& xe);

    virtual void OnMouseMove(int x, int y);
    // Sends a move at the last position first, so that hover states and the
    // cursor follow controls that move under a still mouse. Called while an
    // entry point runs (a screenshot taken by a handler), it only draws.
    virtual void Draw();
    // dt is cut to at most 1 s; a dt that is not positive is reported and the
    // tree is not updated.
    virtual void Update(float dt);
    // "KeyPress" with the negated virtual-key code (a key) or the character
    // code, the modifier flags held (KeyModifier) as the message's number;
    // "MouseWheel" with "true" (forward) or "false". Anything else is
    // ignored.
    virtual void OnMessage(const Message& message);

    void OnMouseDown(int x, int y);
    void OnDoubleClick(int x, int y);
    void OnMouseUp(int x, int y);
    void OnRightButtonDown();
    void OnRightButtonUp();
    void OnRightButtonDouble();

    HardPointer<Control> GetRoot() const { return _root; }
    // The last mouse position a root container took in, in logical units,
    // kept from one move to the next: scenery that watches the pointer
    // (eyes, a ghost) reads it in its update.
    static Point GetLastMousePos();
    // Lets go of the tree (it dies unless kept elsewhere), so that a screen
    // replacing this one can take the receiver names it held. Refused while
    // an entry point walks the tree.
    void ReleaseTree();

    // Whether an entry point is running: the tree is being walked and must
    // not be destroyed now.
    bool IsControlFlowInside() const { return _isControlFlowInside; }
    // Work that would disturb the walk (replacing the whole tree): done when
    // the running entry point returns, in the order asked, before the posted
    // messages are delivered. The work may destroy this container.
    void CallWhenEntryReturns(std::function<void()> work);

private:
    // Runs the step unless an entry point is running, then delivers the
    // posted messages (which may destroy this container).
    template <class Step>
    void Enter(Step step);

    void SendMouseMove(int x, int y);
    // Gives an event of the move family to the tree; a capture nobody
    // confirmed ends.
    void SendMoveEvent(const HardPointer<MouseMoveEvent>& event);
    void PressButton(int x, int y, bool isDoubleClick);
    void SendKeyPress(const std::string& param, int modifiers);
    void SendWheel(const std::string& param);

    bool _isButtonDown;
    bool _isMouseCaptured;
    int _lastMouseX;
    int _lastMouseY;
    HardPointer<Control> _root;
    bool _isControlFlowInside;
    std::vector<std::function<void()>> _whenEntryReturns;
};
