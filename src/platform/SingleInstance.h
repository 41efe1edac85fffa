#pragma once

#include <memory>
#include <string>

// One running copy of the program per user and title. The first copy holds
// an advisory lock on "<name>.lock" in the lock folder for its whole run; a
// second copy finds the lock taken, leaves the request "<name>.raise" beside
// it and ends. The first copy watches the folder and turns each request
// into a RaiseRequest event in its event queue, which raises its window.
namespace platform {

// The folder of the lock: $XDG_RUNTIME_DIR when it is an absolute path,
// otherwise the fallback (the data folder).
std::string GetLockFolder(const std::string& fallback);

class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock; false when another process holds it (the raise
    // request is then left for it). A lock file that cannot be made is
    // not a reason to refuse the start: true, without a lock, and the
    // reason in *problem. The descriptor is closed on exec, so programs
    // started by this one never hold the lock.
    bool Acquire(const std::string& folder, const std::string& name, std::string* problem = nullptr);
    bool IsHeld() const;

    // From now on every raise request becomes an event in the queue (the
    // video system must be up), until StopWatching or the destructor.
    void WatchRaiseRequests();
    void StopWatching();

private:
    struct State;
    std::unique_ptr<State> _state;
};

// The queue's event type of the raise requests.
unsigned RaiseRequestEventType();

} // namespace platform
