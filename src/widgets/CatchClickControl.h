#pragma once

#include "controls/FixedChildrenListControl.h"

#include <string>

// A click catcher over a group of controls: its children are what the
// player sees; a press and a release both over one of them (a child that
// marks the move handled) send the message of its "onClick" element
// ("receiver", "message"). The press is captured only for that moment:
// nothing confirms it, so the root container drops it at the next move.
class CatchClickControl : public FixedChildrenListControl {
public:
    CatchClickControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;

    bool IsMouseOver() const { return _isMouseOver; }
    bool IsPressed() const { return _isPressed; }

private:
    bool _isPressed;
    bool _isMouseOver;
    std::string _receiver;
    std::string _message;
};
