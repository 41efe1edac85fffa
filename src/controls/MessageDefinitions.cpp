/*
 * Reads receiver and message pairs from XML elements and sends them through the message server. A
 * creation definition reads its required "construction" and "destruction" children when it is
 * built. It sends the construction pair at once and keeps the destruction pair for its destructor
 * to send. A missing child only leaves that send out.
 */
#include "controls/MessageDefinitions.h"

#include "controls/MessageServer.h"
#include "xml/XmlElement.h"

namespace {

// The pair of a required child element; empty (after the report) when the
// element is missing.
HardPointer<ReceiverAndMessage> ReadPair(const WeakPointer<XmlElement>& xe, const std::string& name)
{
    WeakPointer<XmlElement> pair = xe->GetRequiredChildElement(name);
    if (pair == NULL) {
        return HardPointer<ReceiverAndMessage>();
    }
    return HardPointer<ReceiverAndMessage>(new ReceiverAndMessage(pair));
}

} // namespace

ReceiverAndMessage::ReceiverAndMessage(const WeakPointer<XmlElement>& xe)
{
    if (!Verify(xe != NULL)) {
        return;
    }
    _receiver = xe->GetAttributeValue("receiver");
    _message = xe->GetAttributeValue("message");
}

void ReceiverAndMessage::Send() const { MessageServer::SendMessage(_receiver, _message); }

CreationMessageDefinition::CreationMessageDefinition(const WeakPointer<XmlElement>& xe) : Definition(xe)
{
    if (xe == NULL) {
        return;
    }
    HardPointer<ReceiverAndMessage> construction = ReadPair(xe, "construction");
    _destruction = ReadPair(xe, "destruction");
    if (construction != NULL) {
        construction->Send();
    }
}

CreationMessageDefinition::~CreationMessageDefinition()
{
    if (_destruction == NULL) {
        return;
    }
    // Send may throw AssertionFailedException. It is caught here because an exception leaving a
    // destructor would terminate the program.
    try {
        _destruction->Send();
    } catch (const AssertionFailedException&) {
        // Logged; a destructor never throws.
    }
}
