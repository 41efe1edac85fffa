/*
 * Routes text messages by receiver name, using a name-to-receiver map and a queue of posted
 * messages, both function-local statics. SendMessage tests the name in order: "null" drops the
 * message, "post:" queues it, "lua:" calls a script function, and any other name is looked up in
 * the map. DeliverPostedMessages drains the queue back through SendMessage, so a posted name may
 * itself carry "lua:" or another prefix. Registration and unregistration keep the map in step with
 * the receivers' lifetimes, and the shutdown check expects the map to be empty.
 */
#include "controls/MessageServer.h"

#include "Utilites/Int.h"
#include "Utilites/String.h"
#include "controls/CheckTexts.h"
#include "controls/MessageReceiver.h"
#include "controls/ScriptCalls.h"

#include <deque>
#include <map>
#include <utility>

namespace {

using ReceiverMap = std::map<std::string, WeakPointer<MessageReceiver>>;
using PostedMessage = std::pair<std::string, std::string>;

// Made on first use and kept for the whole run. The game has one thread:
// nothing here is locked.
ReceiverMap& Receivers()
{
    static ReceiverMap receivers;
    return receivers;
}

std::deque<PostedMessage>& PostQueue()
{
    static std::deque<PostedMessage> queue;
    return queue;
}

// A receiver destroyed without unregistering leaves a dead entry behind.
bool IsLive(const WeakPointer<MessageReceiver>& receiver) { return receiver.IsAlive(); }

void ReportNotFound(const std::string& name) { ReportError("Message receiver '" + name + "' not found"); }

} // namespace

void MessageServer::SendMessage(const std::string& receiverName, const std::string& message)
{
    if (receiverName == "null") {
        Assert(message == "null");
        return;
    }
    std::string name = receiverName;
    // The prefix tests run on a copy. RemoveHead shortens name only on a match, and the lookup
    // below still uses the untouched receiverName.
    if (String::RemoveHead(name, "post:")) {
        // Example: receiver "post:menu" with message "open" queues ("menu", "open"), and a later
        // delivery calls SendMessage("menu", "open").
        PostQueue().emplace_back(std::move(name), message);
        return;
    }
    if (String::RemoveHead(name, "lua:")) {
        const std::string& functionName = name;
        if (Verify(functionName != "")) {
            Core::CallScriptFunction(functionName, message);
        }
        return;
    }
    ReceiverMap::const_iterator i = Receivers().find(receiverName);
    if (i == Receivers().end()) {
        ReportNotFound(receiverName);
        return;
    }
    // The weak pointer is copied out of the map before the call, so the handler may register or
    // unregister receivers without touching the iterator used here.
    WeakPointer<MessageReceiver> receiver = i->second;
    if (!VerifyAs(IsLive(receiver), "receiver != NULL")) {
        return;
    }
    receiver->AcceptMessage(message);
}

std::string MessageServer::SendMessageReply(const std::string& receiverName, const std::string& message)
{
    WeakPointer<MessageReceiver> receiver = GetReceiver(receiverName);
    if (receiver == NULL) {
        return std::string();
    }
    return receiver->QueryMessage(message);
}

void MessageServer::RegisterReceiver(const std::string& receiverName, const WeakPointer<MessageReceiver>& newReceiver)
{
    bool isValid = Verify(receiverName != "");
    // Each check runs even when an earlier one failed, so every problem with the call is reported,
    // not just the first.
    isValid = Verify(receiverName != "null") && isValid;
    isValid = Verify(newReceiver != NULL) && isValid;
    if (!isValid) {
        return;
    }
    ReceiverMap::iterator i = Receivers().find(receiverName);
    if (i != Receivers().end()) {
        ReportError("Message receiver '" + receiverName + "' already registered");
        // The older receiver loses the name, and its own unregistration later still erases this
        // entry.
        i->second = newReceiver;
        return;
    }
    Receivers().emplace(receiverName, newReceiver);
}

void MessageServer::UnregisterReceiver(const std::string& receiverName, const WeakPointer<MessageReceiver>& receiver)
{
    ReceiverMap::iterator i = Receivers().find(receiverName);
    if (!VerifyAsNoThrow(i != Receivers().end(), "i != _receivers.end()")) {
        return;
    }
    AssertNoThrow(i->second == receiver);
    Receivers().erase(i);
}

WeakPointer<MessageReceiver> MessageServer::GetReceiver(const std::string& name)
{
    ReceiverMap::const_iterator f = Receivers().find(name);
    if (f == Receivers().end()) {
        ReportNotFound(name);
        return WeakPointer<MessageReceiver>();
    }
    if (!VerifyAs(IsLive(f->second), "f->second != NULL")) {
        return WeakPointer<MessageReceiver>();
    }
    return f->second;
}

bool MessageServer::IsReceiverRegistered(const std::string& name) { return Receivers().count(name) != 0; }

void MessageServer::DeliverPostedMessages()
{
    std::deque<PostedMessage>& queue = PostQueue();
    for (std::size_t delivered = 0; !queue.empty(); ++delivered) {
        if (delivered == MAX_DELIVERED_AT_ONCE) {
            ReportError("More than " + Int::ToString(static_cast<int>(MAX_DELIVERED_AT_ONCE)) +
                        " posted messages in one delivery: the rest waits for the next one");
            return;
        }
        // Each message is moved out and popped before it is sent, so a handler that posts more
        // messages only appends to the queue, and those messages are delivered within this same
        // loop.
        PostedMessage posted = std::move(queue.front());
        queue.pop_front();
        SendMessage(posted.first, posted.second);
    }
}

bool MessageServer::CheckNoReceiversLeft() { return VerifyAs(Receivers().empty(), "_receivers.empty()"); }

std::size_t MessageServer::GetPostedCount() { return PostQueue().size(); }
