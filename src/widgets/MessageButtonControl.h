#pragma once

#include "widgets/ButtonControl.h"

#include <string>

// What a clicked button sends: the "value" of its "message" element to the
// element's "receiver". A missing element is reported by the dereference;
// the button then sends nothing.
class ButtonMessage {
public:
    explicit ButtonMessage(const WeakPointer<XmlElement>& xe);

    void Send() const;

private:
    std::string _message;
    std::string _receiver;
};

// The clickable button of the UI files: a click that was pressed on the
// button and released while the mouse was still over it sends the message
// of its "message" element ("value") to its receiver ("receiver").
class MessageButtonControl : public ButtonControl {
public:
    MessageButtonControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;

private:
    ButtonMessage _message;
};
