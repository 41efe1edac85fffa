#pragma once

#include "Utilites/Point.h"
#include "controls/Control.h"

#include <string>

// Watches for a player who has stopped playing. When no button has been
// pressed for longer than the delay (element "delay", "value" in seconds),
// it calls the global script function of the element "luaFunction" ("name")
// with its "paramInactivate" every frame until the function answers true;
// the player is then inactive. The next press, or the first move of the
// mouse to another position, makes the player active again and calls the
// function with "paramActivate". Holding a button stops the count; a
// release starts it again from 0; a move handled by a control on top does
// not count time in the frame after it. No children, draws nothing.
class InactivityCheckingControl : public Control {
public:
    InactivityCheckingControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    bool IsInactive() const { return _isInactive; }

private:
    void BecomeActive();

    std::string _functionName;
    std::string _paramInactivate;
    std::string _paramActivate;
    float _delay;
    float _time;
    bool _isMouseDown;
    bool _isInactive;
    Point _lastMousePos;
    bool _wasMoveHandled;
    // Without its function element the control has nothing to call.
    bool _hasFunction;
};
