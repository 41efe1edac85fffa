#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <list>

// A short-lived visual effect: it advances itself by the frame time, draws
// itself in the current render state and says when it has nothing more to
// show. Controls that show effects keep them in an EffectCollection.
class EffectBase : public Interface {
public:
    virtual void Draw() = 0;
    virtual void Update(float dt) = 0;
    virtual bool IsFinished() = 0;
};

// A control's effects in the order they were added, each with a layer id
// whose meaning the owner decides (the game field draws some layers under
// and some over its pieces). Finished effects are dropped at the next
// update; destroying the collection releases them all.
class EffectCollection {
public:
    EffectCollection() = default;
    virtual ~EffectCollection() = default;
    EffectCollection(const EffectCollection&) = delete;
    EffectCollection& operator=(const EffectCollection&) = delete;

    void AddEffect(int layer, const HardPointer<EffectBase>& effect);
    // Drops every finished effect; advances the others by dt (an effect that
    // finishes now is dropped at the next call).
    void Update(float dt);
    // The effects of that layer, the first added first (the later on top).
    void Draw(int layer);
    // Releases every effect.
    void Clear() { _entries.clear(); }

    std::size_t GetCount() const { return _entries.size(); }
    bool IsEmpty() const { return _entries.empty(); }

private:
    struct Entry {
        int layer;
        HardPointer<EffectBase> effect;
    };
    std::list<Entry> _entries;
};
