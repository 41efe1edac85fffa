#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Variable.h"

#include <cstddef>
#include <set>
#include <string>

// Objects that keep part of the player's state in memory. Before the active
// profile is saved or replaced they write their state into it
// (BeforePlayerChange), and afterwards they reload it (AfterPlayerChange). A
// listener is registered from construction to destruction; every derived
// class calls PrepareForDestruction first thing in its destructor, so that it
// writes its state one last time.
class PlayerChangeListener : public virtual Interface {
public:
    PlayerChangeListener();
    ~PlayerChangeListener() override;

    virtual void BeforePlayerChange() = 0;
    virtual void AfterPlayerChange() = 0;

    void PrepareForDestruction();

private:
    bool _isDestructorAllowed;
};

// The registry of the listeners, in the order of their addresses.
class PlayerChangeServer {
public:
    static void Register(PlayerChangeListener* listener);
    static void Unregister(PlayerChangeListener* listener);
    static std::size_t GetListenerCount();

    // Tells every listener, from the lowest address to the highest. A listener
    // made during the walk is not told; one destroyed during it is skipped.
    static void NotifyBefore();
    static void NotifyAfter();

private:
    using Listeners = std::set<WeakPointer<PlayerChangeListener>>;
    static Listeners& GetListeners();
    static void Notify(void (PlayerChangeListener::*operation)());
};

// The active player's name as a variable.
class ActivePlayerNameString : public ReadVariable<std::string>, public PlayerChangeListener {
public:
    ActivePlayerNameString();
    ~ActivePlayerNameString() override;

    std::string Get() override;
    bool IsChanged() override;
    void BeforePlayerChange() override;
    void AfterPlayerChange() override;

private:
    std::string _name;
    bool _isNameValid;
    bool _isInPlayerChange;
    bool _wasRead;
};
