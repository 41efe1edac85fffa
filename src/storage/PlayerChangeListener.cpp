/*
 * Keeps a process-wide registry of player-change listeners and tells them before and after a
 * profile change by walking a snapshot of it. Each listener joins in its base constructor and
 * leaves in its base destructor, which expects PrepareForDestruction to have run first.
 * ActivePlayerNameString caches the active name between changes: BeforePlayerChange drops the
 * cache, and Get and IsChanged refetch it from the storage.
 */
#include "storage/PlayerChangeListener.h"

#include "Utilites/Assert.h"
#include "storage/PermanentStorage.h"

#include <vector>

PlayerChangeListener::PlayerChangeListener()
    : _isDestructorAllowed(false)
{
    PlayerChangeServer::Register(this);
}

PlayerChangeListener::~PlayerChangeListener()
{
    // Fails when a derived destructor skipped PrepareForDestruction; the failure is only reported,
    // so unregistration still happens.
    AssertNoThrow(_isDestructorAllowed);
    // Registered or not, a destroyed listener must leave the registry.
    PlayerChangeServer::Unregister(this);
}

// Runs inside destructors: a failed check is logged, never thrown on.
void PlayerChangeListener::PrepareForDestruction()
{
    AssertNoThrow(!_isDestructorAllowed);
    try {
        // Called from the derived destructor rather than from this one, because by the time this
        // base destructor runs the derived part is gone and its override can no longer be reached.
        BeforePlayerChange();
    } catch (const AssertionFailedException&) {
        // Already reported; the object goes all the same.
    }
    _isDestructorAllowed = true;
}

PlayerChangeServer::Listeners& PlayerChangeServer::GetListeners()
{
    static Listeners listeners;
    return listeners;
}

void PlayerChangeServer::Register(PlayerChangeListener* listener)
{
    Listeners& listeners = GetListeners();
    WeakPointer<PlayerChangeListener> pointer(listener);
    Assert(listeners.find(pointer) == listeners.end());
    listeners.insert(pointer);
}

void PlayerChangeServer::Unregister(PlayerChangeListener* listener)
{
    Listeners& listeners = GetListeners();
    Listeners::iterator i = listeners.find(WeakPointer<PlayerChangeListener>(listener));
    AssertNoThrow(i != listeners.end());
    if (i != listeners.end()) {
        listeners.erase(i);
    }
}

std::size_t PlayerChangeServer::GetListenerCount() { return GetListeners().size(); }

void PlayerChangeServer::Notify(void (PlayerChangeListener::*operation)())
{
    // The walk goes over a copy: a listener may create or destroy others.
    std::vector<WeakPointer<PlayerChangeListener>> snapshot(GetListeners().begin(), GetListeners().end());
    for (const WeakPointer<PlayerChangeListener>& listener : snapshot) {
        // Skips a listener that an earlier one destroyed during this walk, since its destructor
        // already removed it from the registry.
        if (GetListeners().count(listener) != 0) {
            (listener.Get()->*operation)();
        }
    }
}

void PlayerChangeServer::NotifyBefore() { Notify(&PlayerChangeListener::BeforePlayerChange); }

void PlayerChangeServer::NotifyAfter() { Notify(&PlayerChangeListener::AfterPlayerChange); }

ActivePlayerNameString::ActivePlayerNameString()
    : _isNameValid(false)
    , _isInPlayerChange(true)
    , _wasRead(false)
{
    // _isInPlayerChange starts true only so that this call passes its check; it leaves the object
    // outside a change, with no cached name.
    AfterPlayerChange();
}

ActivePlayerNameString::~ActivePlayerNameString() { PrepareForDestruction(); }

std::string ActivePlayerNameString::Get()
{
    Assert(!_isInPlayerChange);
    if (!_isNameValid) {
        _name = PermanentStorage::GetActivePlayerName();
        _isNameValid = true;
        _wasRead = true;
    }
    return _name;
}

bool ActivePlayerNameString::IsChanged()
{
    if (_isNameValid) {
        return false;
    }
    if (!_wasRead) {
        return true;
    }
    // After a change, a name read earlier that equals the current one makes the cache valid again.
    // For example, with "Anna" cached, switching to "Bob" and back to "Anna" gives false.
    if (_name == PermanentStorage::GetActivePlayerName()) {
        _isNameValid = true;
        return false;
    }
    return true;
}

void ActivePlayerNameString::BeforePlayerChange()
{
    Assert(!_isInPlayerChange);
    _isInPlayerChange = true;
    _isNameValid = false;
}

void ActivePlayerNameString::AfterPlayerChange()
{
    Assert(_isInPlayerChange);
    _isInPlayerChange = false;
    Assert(!_isNameValid);
}
