#pragma once

#include "controls/Control.h"
#include "controls/EffectBase.h"
#include "controls/MessageReceiver.h"
#include "controls/ParticleEffect.h"

#include <string>

// Shows rising money texts on request: the message "T,X,Y" shows the text T
// at the screen point (X, Y) for one second (only the first two commas
// separate; T is taken as written).
class MoneyEffectControl : public MouseTransparentControl, public MessageReceiver {
public:
    MoneyEffectControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;

    const EffectCollection& GetEffects() const { return _effects; }

private:
    EffectCollection _effects;
};

// One particle effect of the library at the control's position, held still
// until "start" (once) and shown afresh on "restart"; each plays the
// control's sound ("soundId", "none" for silence). The child element
// "effect" names the effect.
class EffectShowingControl : public MouseTransparentControl, public MessageReceiver {
public:
    EffectShowingControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    // Nothing: the effect observer advances the effect.
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;

    bool IsStarted() const { return _isStarted; }
    const EffectList& GetEffects() const { return _effects; }

private:
    void PlaySound();

    EffectList _effects;
    bool _isStarted;
    std::string _effectName;
    std::string _soundId;
};
