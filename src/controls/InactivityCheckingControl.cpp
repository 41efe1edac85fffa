/*
 * Detects a player who has stopped pressing buttons and reports it to a script function. Update
 * counts frame time while no button is held and no move was handled above. Once past the delay, it
 * asks the function every frame until it answers true. Presses, and moves to a new position, end
 * inactivity through BecomeActive.
 */
#include "controls/InactivityCheckingControl.h"

#include "controls/InputEvents.h"
#include "controls/ScriptCalls.h"
#include "xml/XmlElement.h"

InactivityCheckingControl::InactivityCheckingControl(const WeakPointer<Control>& parent,
                                                     const WeakPointer<XmlElement>& xe)
    : Control(parent, xe)
    , _delay(0.0f)
    , _time(0.0f)
    , _isMouseDown(false)
    , _isInactive(false)
    , _wasMoveHandled(false)
    , _hasFunction(false)
{
    if (xe == NULL) {
        return;
    }
    WeakPointer<XmlElement> functionXml = xe->GetChildElement("luaFunction");
    if (Verify(functionXml != NULL)) {
        _functionName = functionXml->GetAttributeValue("name");
        _paramInactivate = functionXml->GetAttributeValue("paramInactivate");
        _paramActivate = functionXml->GetAttributeValue("paramActivate");
        _hasFunction = true;
    }
    WeakPointer<XmlElement> delayXml = xe->GetChildElement("delay");
    if (Verify(delayXml != NULL)) {
        // Without a "delay" element the delay stays 0, so the first frame with any positive dt
        // exceeds it.
        _delay = delayXml->GetFloatAttribute("value");
    }
}

void InactivityCheckingControl::BecomeActive()
{
    _isInactive = false;
    if (_hasFunction) {
        Core::CallScriptFunctionBool(_functionName, _paramActivate);
    }
}

void InactivityCheckingControl::Update(float dt)
{
    if (!_wasMoveHandled && !_isMouseDown && !_isInactive && _hasFunction) {
        _time += dt;
        // The test is strict: with delay 5 and dt 0.25 the count reaches exactly 5 on frame 20,
        // and the first call comes on frame 21. _time keeps growing while the function answers
        // false.
        if (_time > _delay && Core::CallScriptFunctionBool(_functionName, _paramInactivate)) {
            _isInactive = true;
        }
    }
    // Cleared every frame, so a handled move pauses counting only in the Update that follows it.
    _wasMoveHandled = false;
}

void InactivityCheckingControl::OnMouseDown(const WeakPointer<MouseDownEvent>&)
{
    if (_isInactive) {
        BecomeActive();
    }
    _time = 0.0f;
    _isMouseDown = true;
}

void InactivityCheckingControl::OnMouseUp(const WeakPointer<MouseUpEvent>&)
{
    _isMouseDown = false;
    _time = 0.0f;
}

void InactivityCheckingControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    const MouseMoveEvent* e = event.Get();
    if (e == nullptr) {
        return;
    }
    // Recorded before the position test, so even a move to the same spot sets or clears the flag.
    _wasMoveHandled = e->IsMouseHandled();
    Point position = e->GetMousePos();
    if (position == _lastMousePos) {
        return;
    }
    // While the player is active a move does not reset the count; only presses and releases do.
    if (_isInactive) {
        _time = 0.0f;
        BecomeActive();
    }
    _lastMousePos = position;
}

void InactivityCheckingControl::Draw() {}
