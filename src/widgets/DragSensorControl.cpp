/*
 * Waits to be armed by a message. At the first mouse move that is captured and unhandled, it sends
 * one stored message to a named receiver. It disarms itself before sending.
 */
#include "widgets/DragSensorControl.h"

#include "Utilites/String.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"

DragSensorControl::DragSensorControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe), MessageReceiver(xe)
{
}

void DragSensorControl::AcceptMessage(const std::string& text)
{
    std::string message = text;
    if (String::RemoveHead(message, "on ")) {
        Assert(_receiverName == "");
        // Only the first slash splits, so "on a/b/c" sends "b/c" to a. Without a slash it stays
        // off.
        const std::string::size_type slashPos = message.find('/');
        if (!Verify(slashPos != std::string::npos)) {
            return;
        }
        _receiverName = message.substr(0, slashPos);
        Assert(_receiverName != "");
        _message = message.substr(slashPos + 1);
        Assert(_message != "");
    } else if (String::RemoveHead(message, "off ")) {
        Assert(_receiverName != "");
        Assert(message == _receiverName);
        _receiverName.clear();
    } else {
        MessageReceiver::AcceptMessage(text);
    }
}

void DragSensorControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    if (!event->IsMouseCaptured() || event->IsMouseHandled() || _receiverName.empty()) {
        return;
    }
    const std::string receiver = _receiverName;
    // Cleared before sending, so the receiver may arm it again from inside the message.
    _receiverName.clear();
    MessageServer::SendMessage(receiver, _message);
}
