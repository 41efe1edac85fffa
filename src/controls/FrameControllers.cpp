/*
 * Keeps the application's registration hook in a function-local static and forwards controllers to
 * it; a null controller is ignored, and without a hook the controller is reported and deleted on
 * return.
 */
#include "controls/FrameControllers.h"

#include "Utilites/Assert.h"

namespace Core {

namespace {

ControllerRegistrationHook& Hook()
{
    static ControllerRegistrationHook hook;
    return hook;
}

} // namespace

void SetControllerRegistrationHook(ControllerRegistrationHook hook) { Hook() = std::move(hook); }

void AddFrameController(std::unique_ptr<FrameController> controller)
{
    if (!controller) {
        return;
    }
    if (!Hook()) {
        ReportError("Controller '" + controller->GetName() + "' cannot run: no controller manager");
        return;
    }
    Hook()(std::move(controller));
}

} // namespace Core
