/*
 * Keeps timed messages and sends each when its delay runs out. Each Update lowers delays and sends
 * due entries. Clear and the destructor leave marks that the walk checks after every send.
 */
#include "widgets/DelayedMessageList.h"

#include "controls/MessageServer.h"

DelayedMessageList::DelayedMessageList() : _clears(0), _isAlive(std::make_shared<bool>(true)) {}

DelayedMessageList::~DelayedMessageList() { *_isAlive = false; }

void DelayedMessageList::Add(const std::string& receiver, const std::string& message, float delay,
                             bool onlyIfRegistered)
{
    _entries.push_back(Entry{receiver, message, delay, onlyIfRegistered});
}

void DelayedMessageList::Clear()
{
    _entries.clear();
    ++_clears;
}

void DelayedMessageList::Update(float dt)
{
    // This copy keeps the flag alive even if a sent message destroys the list, so the check below
    // can still read it.
    const std::shared_ptr<bool> isAlive = _isAlive;
    unsigned clears = _clears;
    std::size_t i = 0;
    while (i < _entries.size()) {
        Entry& entry = _entries[i];
        entry.delay -= dt;
        // An entry reaching exactly zero is due. With delay 0.5 and dt 0.3, 0.2 is left; on the
        // next call 0.2 − 0.3 = −0.1 sends it.
        if (entry.delay > 0) {
            ++i;
            continue;
        }
        // The entry is copied and erased before sending, so the message sees the list without it
        // and the reference cannot dangle.
        const Entry due = entry;
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
        if (due.onlyIfRegistered && !MessageServer::IsReceiverRegistered(due.receiver)) {
            continue;
        }
        MessageServer::SendMessage(due.receiver, due.message);
        if (!*isAlive) {
            return;
        }
        if (_clears != clears) {
            // Everything listed now was added after the clear, during this
            // walk: it is all still to be reached.
            clears = _clears;
            i = 0;
        }
    }
}
