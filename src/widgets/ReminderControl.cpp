/*
 * Arms a one-shot delayed message from three text commands and sends it from Update once the delay
 * has counted down. Any other command goes to the MessageReceiver base. A delay of 0 marks the
 * control as free, so Update does nothing until "set delay" arrives. Each command asserts that the
 * commands before it already came.
 */
#include "widgets/ReminderControl.h"

#include "Utilites/Float.h"
#include "Utilites/String.h"
#include "controls/MessageServer.h"

ReminderControl::ReminderControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), MessageReceiver(xe), _timeToSend(0.0f)
{
}

void ReminderControl::AcceptMessage(const std::string& message)
{
    std::string argument = message;
    // RemoveHead leaves only the text after the prefix in argument, e.g. "set delay 2.5" leaves
    // "2.5", which becomes 2.5 seconds.
    if (String::RemoveHead(argument, "set delay ")) {
        // A second "set delay" while a delay still runs is reported, and the new value replaces
        // the old one.
        Assert(_timeToSend == 0);
        _timeToSend = utils::StringToFloat(argument);
        Assert(_timeToSend > 0);
    } else if (String::RemoveHead(argument, "set message ")) {
        Assert(_timeToSend > 0);
        Assert(_message == "");
        _message = argument;
        Assert(_message != "");
    } else if (String::RemoveHead(argument, "report to ")) {
        Assert(_timeToSend > 0);
        Assert(_message != "");
        Assert(_receiver == "");
        _receiver = argument;
        Assert(_receiver != "");
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

void ReminderControl::Update(float dt)
{
    if (_timeToSend == 0) {
        return;
    }
    Assert(dt > 0);
    Assert(_timeToSend > 0);
    _timeToSend -= dt;
    if (_timeToSend > 0) {
        return;
    }
    // Example: 0.1 s left and dt 0.25 gives -0.15, which is set back to 0 so the control counts as
    // free again.
    _timeToSend = 0;
    Assert(_receiver != "");
    Assert(_message != "");
    // The copies are taken because the members are cleared before the send.
    const std::string receiver = _receiver;
    const std::string text = _message;
    _receiver.clear();
    _message.clear();
    // An incomplete job has nowhere to go (its fault is reported above).
    if (!receiver.empty() && !text.empty()) {
        MessageServer::SendMessage(receiver, text);
    }
}
