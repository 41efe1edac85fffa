#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "controls/ParticleSystem.h"

#include <list>
#include <vector>

namespace Core {
class EffectObserver;
}

// A named group of particle systems with a schedule: each system is born at
// its own time after a restart and may stop emitting after its own delay;
// the effect is finished when every system is done. Copies (the running
// effects) copy every system.
class ParticleEffect {
public:
    ParticleEffect() = default;

    // Time 0 and every system waiting for its birth again, at the effect's
    // position.
    void Restart();
    void Update(float dt);
    // Every born system, moved to the effect's position first.
    void Draw();
    // Waiting systems will never be born; the others stop emitting, and the
    // effect ends when their last particles have died.
    void StopEmitting();
    // Some system runs without end (does not count its deaths by itself).
    bool IsEndless() const;

    bool IsFinished() const { return _finished; }
    void SetFinished() { _finished = true; }
    bool IsPaused() const { return _paused; }
    void SetPaused(bool paused) { _paused = paused; }
    float GetTime() const { return _time; }

    std::vector<ParticleSystem>& GetSystems() { return _systems; }
    const std::vector<ParticleSystem>& GetSystems() const { return _systems; }

    // Where the effect stands; the owner writes them directly.
    float _x = 0.0f;
    float _y = 0.0f;

private:
    float _time = 0.0f;
    bool _finished = false;
    bool _paused = false;
    std::vector<ParticleSystem> _systems;
};

// An owner's running effects: copies of library effects that the global
// observer advances and deletes; the list only points to them.
class EffectList {
public:
    EffectList() = default;
    // Finishes its effects and lets the observer delete them at once.
    ~EffectList();
    EffectList(const EffectList&) = delete;
    EffectList& operator=(const EffectList&) = delete;

    // A running copy of the library effect of that name, restarted. The
    // observer owns it: do not use the pointer after finishing the effect.
    // When the caller moves it (writes _x and _y), it restarts it again so
    // that its systems start at the new place.
    ParticleEffect* AddEffect(const std::string& name);
    void Draw();
    // The observer deletes them at its next update.
    void FinishAll();
    void PauseAll();
    void ResumeAll();

    bool IsEmpty() const { return _effects.empty(); }
    std::size_t GetCount() const { return _effects.size(); }
    // Whether the effect still runs in this list (the observer has not
    // deleted it), so that an owner may keep a pointer to one and check it.
    bool Holds(const ParticleEffect* effect) const;
    const std::list<ParticleEffect*>& GetEffects() const { return _effects; }

private:
    friend class Core::EffectObserver;
    std::list<ParticleEffect*> _effects;
};

// The effect list of the tank manager.
class ParticleEffectCollection : public Interface {
public:
    EffectList _effects;
};
