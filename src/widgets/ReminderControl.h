#pragma once

#include "controls/Control.h"
#include "controls/MessageReceiver.h"

#include <string>

// A one-shot delayed message, armed by three commands in this order: "set
// delay " + seconds, "set message " + text, "report to " + receiver. Once the
// delay has run out it sends the text to the receiver and is free again; the
// job is emptied before the send, so the receiver may arm it anew.
class ReminderControl : public MouseTransparentControl, public MessageReceiver {
public:
    ReminderControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override {}
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;

    // Seconds left; 0 while free.
    float GetTimeToSend() const { return _timeToSend; }

private:
    float _timeToSend;
    std::string _receiver;
    std::string _message;
};
