#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Core {

// An object that the application updates once per frame, before the control
// tree, until it reports that it is finished (the particle observer, the
// players of layered animations). The application's controller manager runs
// it; this framework only hands it over.
class FrameController {
public:
    explicit FrameController(const std::string& name) : _name(name) {}
    virtual ~FrameController() = default;
    FrameController(const FrameController&) = delete;
    FrameController& operator=(const FrameController&) = delete;

    virtual void Update(float dt) = 0;
    virtual bool IsFinished() = 0;

    const std::string& GetName() const { return _name; }

private:
    std::string _name;
};

// The application registers its controller manager at start-up: the hook
// takes the controller over, updates it every frame and deletes it once it
// is finished (or at the end of the run).
using ControllerRegistrationHook = std::function<void(std::unique_ptr<FrameController>)>;
void SetControllerRegistrationHook(ControllerRegistrationHook hook);

// Hands the controller to the application. Until a manager is registered the
// controller cannot run: that is reported and the controller deleted.
void AddFrameController(std::unique_ptr<FrameController> controller);

} // namespace Core
