#include "widgets/MessageButtonControl.h"

#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "xml/XmlElement.h"

MessageButtonControl::MessageButtonControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : ButtonControl(parent, xe)
{
    if (xe == NULL) {
        return;
    }
    // A missing element is reported by the dereference; the button then
    // sends nothing.
    if (const XmlElement* message = xe->GetChildElement("message").Get()) {
        _message = message->GetAttributeValue("value");
        _receiver = message->GetAttributeValue("receiver");
    }
}

void MessageButtonControl::OnMouseUp(const WeakPointer<MouseUpEvent>& mouseEvent)
{
    // A drag off the button makes it normal before the release: only a
    // release over the pressed button is a click.
    const bool wasPressed = GetState() == PRESSED_STATE;
    const bool wasCaptured = mouseEvent->IsMouseCaptured();
    ButtonControl::OnMouseUp(mouseEvent);
    if (!wasPressed || !wasCaptured) {
        return;
    }
    Assert(!mouseEvent->IsMouseCaptured());
    if (!_receiver.empty()) {
        MessageServer::SendMessage(_receiver, _message);
    }
}
