/*
 * Holds heap controllers by raw pointer and deletes them itself. addController queues into a
 * pending list. ActivatePending gives each queued controller a zero-step update and moves it to
 * the active list. Update advances the active ones each frame. The public _remove flag marks
 * controllers for deletion in DeleteRemoved, and DeleteAll empties both lists.
 */
#include "app/ControllerManager.h"

#include "Utilites/Assert.h"

#include <algorithm>

IController::IController(const std::string& name)
    : _name(name)
    , _time(0.0f)
    , _remove(false)
    , _paused(false)
{
}

IController::~IController() = default;

namespace Core {

ControllerManager controllerManager;

ControllerManager::~ControllerManager() { DeleteAll(); }

void ControllerManager::addController(IController* controller)
{
    // A null pointer is never queued.
    if (!Verify(controller != nullptr)) {
        return;
    }
    _pending.push_back(controller);
    _hasPending = true;
}

void ControllerManager::ActivatePending()
{
    _hasPending = false;
    // A controller may add others from its first update: they wait for the
    // next activation point.
    std::vector<IController*> activated;
    // Swapping empties _pending before the updates, so controllers added during them land in the
    // fresh list and set _hasPending again for the next activation.
    activated.swap(_pending);
    for (IController* controller : activated) {
        controller->Update(0.0f);
    }
    // Activated controllers join the active list after all their first updates, in the order they
    // were added.
    _controllers.insert(_controllers.end(), activated.begin(), activated.end());
}

void ControllerManager::Update(float dt)
{
    // Controllers whose public _remove flag was set between frames are deleted before they get
    // another update.
    DeleteRemoved();
    for (IController* controller : _controllers) {
        if (controller->IsFinished()) {
            controller->_remove = true;
        } else if (!controller->_paused) {
            controller->Update(dt);
            // The flag is cleared after each update, so in this pass only IsFinished marks a
            // running controller; paused ones keep their flag.
            controller->_remove = false;
        }
    }
    DeleteRemoved();
}

void ControllerManager::DeleteRemoved()
{
    // stable_partition keeps the survivors in their update order and moves the flagged ones to the
    // tail.
    auto removed = std::stable_partition(
        _controllers.begin(), _controllers.end(), [](IController* controller) { return !controller->_remove; });
    // The tail is copied and erased before deleting, so no destructor runs while the list still
    // holds its pointer.
    std::vector<IController*> finished(removed, _controllers.end());
    _controllers.erase(removed, _controllers.end());
    for (IController* controller : finished) {
        delete controller;
    }
}

void ControllerManager::DeleteAll()
{
    // Both lists are emptied before any destructor runs, so the manager never lists a deleted
    // controller.
    std::vector<IController*> all;
    all.swap(_controllers);
    all.insert(all.end(), _pending.begin(), _pending.end());
    _pending.clear();
    _hasPending = false;
    for (IController* controller : all) {
        delete controller;
    }
}

} // namespace Core
