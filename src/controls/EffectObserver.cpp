/*
 * Keeps every running particle effect alive and advances it each frame. EffectList hands an effect
 * over through Register. Update moves all registered effects, then deletes the finished ones after
 * taking their pointers out of the owning list, and Shutdown does the same for all of them. The
 * observer is a function-local static; Start gives the controller manager only a small forwarding
 * controller, so the observer outlives it.
 */
#include "controls/EffectObserver.h"

#include "Utilites/Math.h"
#include "controls/ParticleEffect.h"

#include <algorithm>

namespace Core {

namespace {

const float EFFECTS_MAX_FRAME_TIME = 0.1f;

// What the controller manager holds: the observer itself stays for the
// whole run, so effect lists destroyed after the manager still find it.
class EffectObserverController : public FrameController {
public:
    EffectObserverController() : FrameController("EffectObserver") {}
    void Update(float dt) override { EffectObserver::Instance().Update(dt); }
    bool IsFinished() override { return false; }
};

} // namespace

EffectObserver::EffectObserver() : FrameController("EffectObserver") {}

EffectObserver& EffectObserver::Instance()
{
    static EffectObserver observer;
    return observer;
}

void EffectObserver::Start() { AddFrameController(std::make_unique<EffectObserverController>()); }

void EffectObserver::Shutdown()
{
    EffectObserver& observer = Instance();
    for (Registration& registration : observer._registrations) {
        observer.Unlist(registration);
    }
    observer._registrations.clear();
}

void EffectObserver::Register(std::unique_ptr<ParticleEffect> effect, EffectList& owner)
{
    _registrations.push_back(Registration{std::move(effect), &owner});
}

void EffectObserver::Unlist(Registration& registration)
{
    std::list<ParticleEffect*>& listed = registration.owner->_effects;
    listed.erase(std::remove(listed.begin(), listed.end(), registration.effect.get()), listed.end());
}

void EffectObserver::Update(float dt)
{
    dt = Math::min(dt, EFFECTS_MAX_FRAME_TIME);
    for (Registration& registration : _registrations) {
        registration.effect->Update(dt);
    }
    // All effects are advanced before any is removed. The raw pointer leaves the owner's list
    // before erase deletes the effect, so the list never points at a deleted effect.
    for (auto it = _registrations.begin(); it != _registrations.end();) {
        if (it->effect->IsFinished()) {
            Unlist(*it);
            it = _registrations.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace Core
