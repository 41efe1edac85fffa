#pragma once

#include "controls/Control.h"
#include "controls/MessageReceiver.h"

#include <string>

// A one-shot sensor for drags: switched on with "on " + receiver + "/" +
// message, it sends the message at the first move of a drag (the mouse held
// by some control) that reaches it unhandled, and is off again; "off " +
// receiver switches it off before that. It has no area: where it stands in
// the tree decides which moves reach it.
class DragSensorControl : public Control, public MessageReceiver {
public:
    DragSensorControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>&) override {}
    void OnMouseUp(const WeakPointer<MouseUpEvent>&) override {}
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override {}
    void Update(float) override {}
    void AcceptMessage(const std::string& text) override;

    bool IsOn() const { return !_receiverName.empty(); }

private:
    std::string _receiverName;
    std::string _message;
};
