#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/ParamSpline.h"
#include "Utilites/SplinePath.h"
#include "controls/EffectBase.h"
#include "controls/ParticleEffect.h"

#include <string>

// The effects of the level result screen. Each takes a skip flag, set while
// the screen fast-forwards: a skipping effect plays no sound and starts no
// particle effect, but moves and draws as usual.

// A money text that pops up at its start point for the hold time, then flies
// along a curve into its place in the result table, spinning two turns, and
// stays there at full size until its owner drops it.
class FlyTextEffect : public EffectBase {
public:
    FlyTextEffect(const FPoint& from, const FPoint& to, const std::string& text, float baseScale,
        const std::string& font, float life, float holdTime, bool skip);

    void Draw() override;
    void Update(float dt) override;
    // Never: the text stays where it arrived.
    bool IsFinished() override;

    // 0 .. 1 over the life.
    float GetProgress() const;
    // 0 during the hold, then 0 .. 1 along the path.
    float GetPathProgress() const;
    FPoint GetPosition() const { return _path.GetValueAtParameter(GetPathProgress()); }
    float GetAngle() const { return _angleCurve.GetValue(GetProgress()); }
    float GetScale() const { return _scaleCurve.GetValue(GetProgress()); }
    bool HasTrail() const { return _trail != nullptr; }
    const EffectList& GetParticles() const { return _particles; }

private:
    void MoveTrail();

    std::string _text;
    std::string _font;
    float _life;
    float _remaining;
    ParamSpline _scaleCurve;
    ParamSpline _alphaCurve;
    ParamSpline _angleCurve;
    SplinePath<FPoint> _path;
    float _holdTime;
    EffectList _particles;
    ParticleEffect* _trail = nullptr;
    bool _isTrailStarted = false;
    bool _skip;
};

// A money value counting up from start to end while it moves straight from
// one point to another, wobbling; it vanishes when its life is over.
class TimerBonusEffect : public EffectBase {
public:
    TimerBonusEffect(const FPoint& from, const FPoint& to, int startValue, int endValue, const std::string& prefix,
        const std::string& suffix, const std::string& font, float life, float holdTime, bool skip);

    void Draw() override;
    void Update(float dt) override;
    bool IsFinished() override { return _remaining <= 0.0f; }

    // 0 during the hold, then 0 .. 1 over the rest of the life.
    float GetProgress() const;
    std::string GetText() const;
    FPoint GetPosition() const;

private:
    std::string _font;
    float _life;
    float _remaining;
    int _startValue;
    int _endValue;
    FPoint _from;
    FPoint _to;
    float _holdTime;
    std::string _prefix;
    std::string _suffix;
    bool _isCounterSoundPlayed = false;
    bool _skip;
};

// The total money spinning into place, shrinking from its start scale to
// full size and fading in; it stays on the screen.
class RotateInEffect : public EffectBase {
public:
    RotateInEffect(const FPoint& position, const std::string& text, float startScale, const std::string& font,
        float life, float fadeInTime);

    void Draw() override;
    void Update(float dt) override;
    // Never: the total stays.
    bool IsFinished() override;

    float GetProgress() const;
    float GetAngle() const;
    float GetScale() const;
    float GetAlpha() const;

private:
    std::string _font;
    float _life;
    float _elapsed = 0.0f;
    float _fadeInTime;
    float _startScale;
    std::string _text;
    FPoint _position;
};
