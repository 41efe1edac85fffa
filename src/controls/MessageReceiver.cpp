/*
 * Gives each receiver a name and keeps it registered with the message server from construction to
 * destruction. The name comes either from the "name" attribute of the required "messageReceiver"
 * child or straight from the caller. Both constructors then register it, skipping the reserved
 * name "null" and refusing an empty one. The base AcceptMessage and QueryMessage report any
 * message that reaches them as not handled.
 */
#include "controls/MessageReceiver.h"

#include "controls/MessageServer.h"
#include "xml/XmlElement.h"

namespace {

const char* const NULL_RECEIVER = "null";

std::string ReadReceiverName(const WeakPointer<XmlElement>& xe)
{
    if (!Verify(xe != NULL)) {
        return std::string();
    }
    WeakPointer<XmlElement> receiver = xe->GetRequiredChildElement("messageReceiver");
    return receiver != NULL ? receiver->GetAttributeValue("name") : std::string();
}

} // namespace

MessageReceiver::MessageReceiver(const WeakPointer<XmlElement>& xe) : _receiverName(ReadReceiverName(xe))
{
    Register();
}

MessageReceiver::MessageReceiver(const std::string& receiverName) : _receiverName(receiverName)
{
    Register();
}

void MessageReceiver::Register()
{
    if (!Verify(_receiverName != "")) {
        return;
    }
    if (_receiverName != NULL_RECEIVER) {
        MessageServer::RegisterReceiver(_receiverName, WeakPointer<MessageReceiver>(this));
    }
}

MessageReceiver::~MessageReceiver()
{
    // Mirrors Register: an empty or "null" name was never registered, so there is nothing to
    // remove.
    if (_receiverName != NULL_RECEIVER && _receiverName != "") {
        MessageServer::UnregisterReceiver(_receiverName, WeakPointer<MessageReceiver>(this));
    }
}

void MessageReceiver::ReportNotHandled(const std::string& message) const
{
    ReportError("Сообщение " + message + " не обработано получателем " + _receiverName);
}

void MessageReceiver::AcceptMessage(const std::string& message) { ReportNotHandled(message); }

std::string MessageReceiver::QueryMessage(const std::string& message)
{
    ReportNotHandled(message);
    return std::string();
}
