/*
 * Runs the schedule of one particle effect and the owner-side lists of running effects. An
 * effect's Update adds the step to its time, lets each system be born once that time reaches its
 * birth time, and advances it through the time it missed. A system whose particles have all died
 * is marked done, and the effect finishes when every system is done. EffectList holds only
 * pointers: AddEffect gives the new copy to the observer, which owns it, and the list's calls
 * reach the copy through those pointers.
 */
#include "controls/ParticleEffect.h"

#include "controls/EffectLibrary.h"
#include "controls/EffectObserver.h"

#include <algorithm>

void ParticleEffect::Restart()
{
    _time = 0.0f;
    _finished = false;
    for (ParticleSystem& system : _systems) {
        system._done = false;
        system._waiting = true;
        system._x = _x;
        system._y = _y;
        system.Reset();
    }
}

void ParticleEffect::Update(float dt)
{
    if (_paused) {
        return;
    }
    _time += dt;
    bool allDone = true;
    for (ParticleSystem& system : _systems) {
        if (!system._done) {
            allDone = false;
            if (system._bornTime <= _time && system._waiting) {
                // Born in this update: first the part of the effect's time
                // since its birth.
                system.Advance(_time - system._bornTime);
                system._waiting = false;
            }
        }
        // Systems not yet born, or done again, are skipped. A system born in this update is also
        // advanced by dt after its catch-up advance.
        if (system._waiting) {
            continue;
        }
        system.Advance(dt);
        // Only systems that count their deaths stop emitting, once their own time reaches their
        // dead-count time.
        if (system._needStartDeadCounter && system._deadCountTime <= system.GetTime()) {
            system.StopEmitting();
        }
        // With every particle dead, the system is done and waits again, so it is neither advanced
        // nor drawn any more.
        if (system.GetDeathCount() == system.GetParticleCount()) {
            system._done = true;
            system._waiting = true;
        }
    }
    if (allDone) {
        _finished = true;
    }
}

void ParticleEffect::Draw()
{
    for (ParticleSystem& system : _systems) {
        if (!system._waiting) {
            system._x = _x;
            system._y = _y;
            system.Draw();
        }
    }
}

void ParticleEffect::StopEmitting()
{
    for (ParticleSystem& system : _systems) {
        if (system._waiting) {
            system._done = true;
        } else {
            system.StopEmitting();
        }
    }
}

bool ParticleEffect::IsEndless() const
{
    for (const ParticleSystem& system : _systems) {
        if (!system._needStartDeadCounter) {
            return true;
        }
    }
    return false;
}

EffectList::~EffectList()
{
    FinishAll();
    Core::EffectObserver::Instance().Update(0.0f);
}

ParticleEffect* EffectList::AddEffect(const std::string& name)
{
    // The pointer is taken before the unique_ptr moves into the observer, which owns the effect
    // from then on.
    auto effect = std::make_unique<ParticleEffect>(EffectLibrary::FindEffect(name));
    effect->Restart();
    ParticleEffect* running = effect.get();
    Core::EffectObserver::Instance().Register(std::move(effect), *this);
    _effects.push_back(running);
    return running;
}

bool EffectList::Holds(const ParticleEffect* effect) const
{
    // A null pointer is never held. Otherwise this is a linear search of the list by address.
    return effect != nullptr && std::find(_effects.begin(), _effects.end(), effect) != _effects.end();
}

void EffectList::Draw()
{
    for (ParticleEffect* effect : _effects) {
        effect->Draw();
    }
}

void EffectList::FinishAll()
{
    for (ParticleEffect* effect : _effects) {
        effect->SetFinished();
    }
}

void EffectList::PauseAll()
{
    for (ParticleEffect* effect : _effects) {
        effect->SetPaused(true);
    }
}

void EffectList::ResumeAll()
{
    for (ParticleEffect* effect : _effects) {
        effect->SetPaused(false);
    }
}
