/*
 * Drives one control tree from window input, frame updates and messages. Every entry point runs
 * through Enter, which refuses nested entry, keeps the root alive with a hard pointer during the
 * walk, then runs the deferred work and delivers the posted messages. Button, capture and
 * last-position state lives in the container and carries over from one event to the next. A
 * capture ends on any move-family event that no handler confirmed. The last mouse position is also
 * kept in a file-wide variable shared by every container, so the most recent move of any container
 * wins.
 */
#include "controls/ControlContainer.h"

#include "Utilites/Bool.h"
#include "Utilites/Int.h"
#include "controls/Control.h"
#include "controls/ControlFactory.h"
#include "controls/InputEvents.h"
#include "controls/Message.h"
#include "controls/MessageServer.h"
#include "xml/XmlElement.h"

namespace {

Point lastMousePos;

} // namespace

Point ControlContainer::GetLastMousePos() { return lastMousePos; }

ControlContainer::ControlContainer(const WeakPointer<XmlElement>& xe)
    : _isButtonDown(false), _isMouseCaptured(false), _lastMouseX(0), _lastMouseY(0), _isControlFlowInside(false)
{
    if (!Verify(xe != NULL)) {
        return;
    }
    // The root has no parent, and only the first child element is built; other children of the
    // container element are not read here.
    _root = ControlFactory::CreateControl(WeakPointer<Control>(), xe->GetFirstChildElement());
}

template <class Step>
void ControlContainer::Enter(Step step)
{
    // A nested call is reported and dropped whole, so its input never reaches the tree and no
    // deferred work or messages run from it.
    if (!Verify(!_isControlFlowInside)) {
        return;
    }
    _isControlFlowInside = true;
    // The tree stays alive while it is walked, whatever a handler does.
    HardPointer<Control> root = _root;
    if (root != NULL) {
        step(*root);
    }
    _isControlFlowInside = false;
    // The local hard pointer is dropped before the deferred work, so replacing the tree there
    // really releases the old one.
    root = nullptr;
    // Nothing of this container is touched after the deferred work: it may
    // have replaced the tree and released this container.
    std::vector<std::function<void()>> deferred;
    // Moving the list into a local lets the work run from storage that survives this container's
    // destruction; the member list is left empty for the next entry.
    deferred.swap(_whenEntryReturns);
    for (const std::function<void()>& work : deferred) {
        work();
    }
    // A static call that touches no member, so it is still valid after the work has destroyed this
    // container.
    MessageServer::DeliverPostedMessages();
}

void ControlContainer::ReleaseTree()
{
    if (Verify(!_isControlFlowInside)) {
        _root = nullptr;
    }
}

void ControlContainer::CallWhenEntryReturns(std::function<void()> work)
{
    if (Verify(_isControlFlowInside)) {
        _whenEntryReturns.push_back(std::move(work));
    }
}

void ControlContainer::SendMoveEvent(const HardPointer<MouseMoveEvent>& event)
{
    if (_root != NULL) {
        _root->OnMouseMove(event);
    }
    if (_isMouseCaptured && !event->IsCaptureConfirmed()) {
        _isMouseCaptured = false;
    }
}

void ControlContainer::SendMouseMove(int x, int y)
{
    _lastMouseX = x;
    _lastMouseY = y;
    lastMousePos = Point(x, y);
    // The event carries the current capture flag, which handlers confirm or change during the
    // walk.
    SendMoveEvent(HardPointer<MouseMoveEvent>(new MouseMoveEvent(x, y, _isMouseCaptured)));
}

void ControlContainer::OnMouseMove(int x, int y)
{
    Enter([this, x, y](Control&) { SendMouseMove(x, y); });
}

void ControlContainer::Draw()
{
    if (_isControlFlowInside) {
        // A handler wants a picture of the screen (a screenshot key): the
        // tree is drawn as it stands; drawing changes nothing of it.
        HardPointer<Control> root = _root;
        if (root != NULL) {
            root->Draw();
        }
        return;
    }
    Enter([this](Control& root) {
        // The move comes before drawing, so hover states already reflect where controls stand this
        // frame.
        SendMouseMove(_lastMouseX, _lastMouseY);
        root.Draw();
    });
}

void ControlContainer::Update(float dt)
{
    // A long stall counts as one second, e.g. a dt of 3.5 becomes 1.0.
    if (dt > 1.0f) {
        dt = 1.0f;
    }
    Enter([dt](Control& root) {
        // A step that is not positive (or not a number) would turn the
        // controls' speeds and fades upside down: the tree waits for the next.
        if (Verify(dt > 0)) {
            root.Update(dt);
        }
    });
}

void ControlContainer::PressButton(int x, int y, bool isDoubleClick)
{
    // The event is built before the move below, so it carries the capture state from before the
    // move could end it.
    HardPointer<MouseDownEvent> event(isDoubleClick ? new MouseDoubleClickEvent(_isMouseCaptured)
                                                    : new MouseDownEvent(_isMouseCaptured));
    SendMouseMove(x, y);
    // A second press without a release only updates the position; the tree gets no second
    // button-down event.
    if (_isButtonDown) {
        return;
    }
    _isButtonDown = true;
    if (_root != NULL) {
        _root->OnMouseDown(event);
    }
    // The capture state is whatever the handlers left on the event, e.g. a button that took the
    // mouse on press.
    _isMouseCaptured = event->IsMouseCaptured();
    // A second move lets hover states follow the capture state that the press has just set.
    SendMouseMove(x, y);
}

void ControlContainer::OnMouseDown(int x, int y)
{
    Enter([this, x, y](Control&) { PressButton(x, y, false); });
}

void ControlContainer::OnDoubleClick(int x, int y)
{
    Enter([this, x, y](Control&) { PressButton(x, y, true); });
}

void ControlContainer::OnMouseUp(int x, int y)
{
    Enter([this, x, y](Control& root) {
        SendMouseMove(x, y);
        // A release without a recorded press only moves the pointer.
        if (!_isButtonDown) {
            return;
        }
        _isButtonDown = false;
        HardPointer<MouseUpEvent> event(new MouseUpEvent(_isMouseCaptured));
        root.OnMouseUp(event);
        _isMouseCaptured = event->IsMouseCaptured();
        SendMouseMove(x, y);
    });
}

void ControlContainer::OnRightButtonDown()
{
    Enter([this](Control&) {
        // Right-button events belong to the move family and are placed at the last known position,
        // since this entry point takes none.
        SendMoveEvent(HardPointer<MouseMoveEvent>(new RightButtonDownEvent(_lastMouseX, _lastMouseY, _isMouseCaptured)));
    });
}

void ControlContainer::OnRightButtonUp()
{
    Enter([this](Control&) {
        SendMoveEvent(HardPointer<MouseMoveEvent>(new RightButtonUpEvent(_lastMouseX, _lastMouseY, _isMouseCaptured)));
    });
}

void ControlContainer::OnRightButtonDouble()
{
    Enter([this](Control&) {
        SendMoveEvent(
            HardPointer<MouseMoveEvent>(new RightButtonDoubleEvent(_lastMouseX, _lastMouseY, _isMouseCaptured)));
    });
}

void ControlContainer::SendKeyPress(const std::string& param, int modifiers)
{
    int value = Int::Parse(param);
    // A negative number is a key code. For example "-13" sends key 13, while "-300" becomes 256
    // and is rejected. "0" takes the character branch.
    if (value < 0) {
        // Below -255 the code is out of range; tested before negating, since
        // the lowest int has no positive counterpart.
        int code = value < -255 ? 256 : -value;
        if (!Verify(1 <= code && code <= 255)) {
            return;
        }
        SendMoveEvent(HardPointer<MouseMoveEvent>(new KeyDownEvent(_lastMouseX, _lastMouseY, _isMouseCaptured, code, modifiers)));
        return;
    }
    int code = value;
    // A non-negative number is a character code; "65" sends character 65, "300" is reported and
    // dropped.
    if (!Verify(0 <= code && code <= 255)) {
        return;
    }
    SendMoveEvent(HardPointer<MouseMoveEvent>(
        new CharEvent(_lastMouseX, _lastMouseY, _isMouseCaptured, static_cast<unsigned char>(code), modifiers)));
}

void ControlContainer::SendWheel(const std::string& param)
{
    bool isForward = Bool::Parse(param);
    SendMoveEvent(HardPointer<MouseMoveEvent>(new MouseWheelEvent(_lastMouseX, _lastMouseY, _isMouseCaptured, isForward)));
}

void ControlContainer::OnMessage(const Message& message)
{
    // The message is captured by reference, which holds because Enter runs the step before it
    // returns.
    Enter([this, &message](Control&) {
        if (message.name == "KeyPress") {
            SendKeyPress(message.param, message.value);
        } else if (message.name == "MouseWheel") {
            SendWheel(message.param);
        }
    });
}
