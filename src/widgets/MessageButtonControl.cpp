/*
 * Sends a configured message when a button's click ends: ButtonMessage reads the message once at
 * construction, and MessageButtonControl sends it on the release.
 */
#include "widgets/MessageButtonControl.h"

#include "controls/MessageServer.h"
#include "xml/XmlElement.h"

ButtonMessage::ButtonMessage(const WeakPointer<XmlElement>& xe)
{
    if (xe == NULL) {
        return;
    }
    if (WeakPointer<XmlElement> message = xe->GetRequiredChildElement("message")) {
        _message = message->GetAttributeValue("value");
        _receiver = message->GetAttributeValue("receiver");
    }
}

void ButtonMessage::Send() const
{
    // An empty receiver, as when the element is missing, means nothing is sent.
    if (!_receiver.empty()) {
        MessageServer::SendMessage(_receiver, _message);
    }
}

MessageButtonControl::MessageButtonControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : ButtonControl(parent, xe), _message(xe)
{
}

void MessageButtonControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (ReleaseEndsClick(event)) {
        _message.Send();
    }
}
