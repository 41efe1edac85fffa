#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// A control's messages to send later, in the order they were added. Its
// owner updates it every frame; an entry whose delay has run out is taken
// from the list and sent, unless it asked to go only to a registered
// receiver and the receiver is not (then it is dropped quietly).
//
// What a sent message does to the list is allowed: entries added meanwhile
// are reached by the same update (their delay lowered by the same time),
// entries cleared meanwhile are not sent, and the owner may even go with
// the list.
class DelayedMessageList {
public:
    DelayedMessageList();
    ~DelayedMessageList();
    DelayedMessageList(const DelayedMessageList&) = delete;
    DelayedMessageList& operator=(const DelayedMessageList&) = delete;

    void Add(const std::string& receiver, const std::string& message, float delay, bool onlyIfRegistered = false);
    // Drops every entry unsent.
    void Clear();
    void Update(float dt);

    std::size_t GetSize() const { return _entries.size(); }

private:
    struct Entry {
        std::string receiver;
        std::string message;
        float delay;
        bool onlyIfRegistered;
    };

    std::vector<Entry> _entries;
    // Counts the clears, so that a walk sees one made by a message it sent.
    unsigned _clears;
    // False once the list is gone, for a walk whose message destroyed it.
    std::shared_ptr<bool> _isAlive;
};
