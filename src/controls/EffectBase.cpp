/*
 * Keeps each effect with its layer in a list; Update removes finished entries while advancing the
 * rest, and Draw picks out one layer at a time.
 */
#include "controls/EffectBase.h"

void EffectCollection::AddEffect(int layer, const HardPointer<EffectBase>& effect)
{
    if (Verify(effect != NULL)) {
        _entries.push_back(Entry{layer, effect});
    }
}

void EffectCollection::Update(float dt)
{
    for (auto it = _entries.begin(); it != _entries.end();) {
        // Finished is checked before advancing, so an effect that finishes during this update is
        // still drawn until the next update removes it.
        if (it->effect->IsFinished()) {
            it = _entries.erase(it);
        } else {
            it->effect->Update(dt);
            ++it;
        }
    }
}

void EffectCollection::Draw(int layer)
{
    for (Entry& entry : _entries) {
        if (entry.layer == layer) {
            entry.effect->Draw();
        }
    }
}
