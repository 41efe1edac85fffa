#pragma once

#include "controls/FrameControllers.h"

#include <list>
#include <memory>

class EffectList;
class ParticleEffect;

namespace Core {

// Advances every running particle effect once per frame and deletes the
// finished ones, taking them out of their owners' lists. It owns the running
// effects (EffectList::AddEffect hands each one over) and lives for the whole
// run; Start hands the application's controller manager a controller named
// "EffectObserver" that updates it each frame.
class EffectObserver : public FrameController {
public:
    static EffectObserver& Instance();
    // Registers the frame controller with the application (once per run).
    static void Start();
    // Deletes every running effect and empties the owners' lists (at
    // shutdown).
    static void Shutdown();

    // At most 0.1 s of a frame counts: a long frame advances the effects by
    // 0.1 s. Then the finished effects are deleted.
    void Update(float dt) override;
    // Never: the observer runs as long as the program.
    bool IsFinished() override { return false; }

    void Register(std::unique_ptr<ParticleEffect> effect, EffectList& owner);
    std::size_t GetCount() const { return _registrations.size(); }

private:
    EffectObserver();

    struct Registration {
        std::unique_ptr<ParticleEffect> effect;
        EffectList* owner;
    };
    void Unlist(Registration& registration);

    std::list<Registration> _registrations;
};

} // namespace Core
