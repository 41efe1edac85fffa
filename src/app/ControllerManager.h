#pragma once

#include <string>
#include <vector>

// An object advanced once per frame apart from the control tree (particle
// observers, layered-animation players, controllers made by scripts) until it
// says it is finished. Controllers are plain heap objects: the manager
// deletes them.
class IController {
public:
    explicit IController(const std::string& name);
    virtual ~IController();
    IController(const IController&) = delete;
    IController& operator=(const IController&) = delete;

    virtual void Update(float dt) = 0;
    virtual bool IsFinished() = 0;

    std::string _name; // for diagnostics
    float _time;       // free for the controller's own use
    bool _remove;      // finished: the manager deletes it
    bool _paused;      // kept in the list without updates
};

namespace Core {

// Keeps the controllers: one added is pending until the frame loop's next
// activation point, where it gets an update with a zero time step; from then
// on it is updated every frame until it reports that it is finished.
class ControllerManager {
public:
    ControllerManager() = default;
    // Controllers still listed are deleted.
    ~ControllerManager();
    ControllerManager(const ControllerManager&) = delete;
    ControllerManager& operator=(const ControllerManager&) = delete;

    // Takes ownership.
    void addController(IController* controller);
    bool HasPending() const { return _hasPending; }
    void ActivatePending();
    void Update(float dt);
    // Deletes every controller, active and pending (at program end).
    void DeleteAll();

    std::size_t GetActiveCount() const { return _controllers.size(); }
    std::size_t GetPendingCount() const { return _pending.size(); }

private:
    void DeleteRemoved();

    std::vector<IController*> _controllers;
    std::vector<IController*> _pending;
    bool _hasPending = false;
};

// The one manager; scripts see it as "kernel".
extern ControllerManager controllerManager;

} // namespace Core
