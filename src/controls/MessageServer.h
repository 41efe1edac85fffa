#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <cstddef>
#include <string>

class MessageReceiver;

// The one router of text messages between named receivers. The receiver
// name decides what happens to a message:
//  - "null" drops it (the message must be "null" too: a switched-off slot);
//  - "post:" + name queues (name, message) until the current entry into the
//    control tree ends, so that a handler may replace or destroy the tree;
//  - "lua:" + function calls that global script function with the message;
//  - any other name goes to the receiver registered under it.
// Receivers are called after every lookup is done, so they may send, post,
// register and unregister from inside their handlers.
class MessageServer {
public:
    static void SendMessage(const std::string& receiver, const std::string& message);
    // The receiver's answer to a question; names are taken as they stand
    // ("null", "post:" and "lua:" mean nothing here). A missing receiver is
    // reported and answers "".
    static std::string SendMessageReply(const std::string& receiver, const std::string& message);

    // A name taken already is reported and then belongs to the new receiver.
    static void RegisterReceiver(const std::string& receiverName, const WeakPointer<MessageReceiver>& newReceiver);
    // The name is removed, also when it has passed to another receiver
    // (which is reported). Never throws: receivers unregister on destruction.
    static void UnregisterReceiver(const std::string& receiverName, const WeakPointer<MessageReceiver>& receiver);
    static WeakPointer<MessageReceiver> GetReceiver(const std::string& name);
    static bool IsReceiverRegistered(const std::string& name);

    // Delivers the posted messages, first in first out, those posted
    // meanwhile included. A receiver that keeps posting to itself would
    // never let this end: after MAX_DELIVERED_AT_ONCE messages the rest is
    // reported and waits for the next delivery. Called by the root container
    // at the end of each of its entry points.
    static void DeliverPostedMessages();
    static constexpr std::size_t MAX_DELIVERED_AT_ONCE = 10000;

    // The shutdown check, after the control tree is gone: asserts that no
    // receiver is registered; answers whether none is.
    static bool CheckNoReceiversLeft();
    static std::size_t GetPostedCount();
};
