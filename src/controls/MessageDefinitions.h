#pragma once

#include "controls/Definition.h"

#include <string>

// A receiver name and a message read from an element's required attributes
// "receiver" and "message", to be sent later.
class ReceiverAndMessage : public Interface {
public:
    explicit ReceiverAndMessage(const WeakPointer<XmlElement>& xe);

    void Send() const;
    const std::string& GetReceiver() const { return _receiver; }
    const std::string& GetMessage() const { return _message; }

private:
    std::string _receiver;
    std::string _message;
};

// Tells scripts or other controls that a screen has appeared and gone: its
// "construction" pair is sent while the screen is built, its "destruction"
// pair when the screen is released.
class CreationMessageDefinition : public Definition {
public:
    explicit CreationMessageDefinition(const WeakPointer<XmlElement>& xe);
    ~CreationMessageDefinition() override;

private:
    HardPointer<ReceiverAndMessage> _destruction;
};
