#pragma once

#include "controls/Control.h"
#include "controls/ParticleEffect.h"

#include <string>
#include <vector>

// Fireworks for celebration screens: after random pauses ("minPause" ..
// "maxPause" seconds; the first at the first update) a firework drawn at
// random goes off at a random point of the "width" x "heigth" rectangle
// that begins at the control's position, with the "sound" "soundId". The
// four common fireworks are joined by the two of the current tank's type.
class FireWorkControl : public MouseTransparentControl {
public:
    FireWorkControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    const std::vector<std::string>& GetNames() const { return _names; }
    const EffectList& GetEffects() const { return _effects; }

    // The fireworks of a tank of the type ("1", "2" or "3").
    static std::vector<std::string> FireworkNames(const std::string& tankType);

private:
    EffectList _effects;
    std::vector<std::string> _names;
    int _width;
    int _heigth;
    float _minPause;
    float _maxPause;
    float _pauseLeft;
    std::string _soundId;
};

// One particle effect ("effect") at the control's position, started when
// the control is built and, with a "pause" element ("min", "max"), again
// after every random pause.
class ShowEffectControl : public MouseTransparentControl {
public:
    ShowEffectControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    // A new copy of the effect, at the control's origin.
    void StartEffect();

    const EffectList& GetEffects() const { return _effects; }
    bool IsRepeating() const { return _isRepeating; }

private:
    EffectList _effects;
    std::string _effectName;
    bool _isRepeating;
    float _minPause;
    float _maxPause;
    float _pauseLeft;
};
