#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/ParamSpline.h"
#include "Utilites/SplinePath.h"
#include "Utilites/UsingPointer.h"
#include "controls/EffectBase.h"
#include "controls/FlarePosition.h"
#include "controls/ParticleEffect.h"
#include "render/Texture.h"

#include <string>

class AnimationService;

// A piece that waits, then flies along an arc to its new place while it
// turns from its old look into its new one (a reshuffle). The change starts
// after a random share a of the duration (at least the least delay) and
// lasts a random share b; the effect then shows the new look until the
// duration is over.
class ReplacePieceEffect : public EffectBase {
public:
    // The looks are copied; either may be absent (null).
    ReplacePieceEffect(float fromX, float fromY, float toX, float toY, const AnimationService* oldLook,
        const AnimationService* newLook, float duration, float leastDelay);
    ~ReplacePieceEffect() override;

    void Draw() override;
    void Update(float dt) override;
    bool IsFinished() override { return _timeLeft <= 0.0f; }

    // Where the change stands: before it, during it (with its progress) or
    // after it.
    bool IsChanging() const;
    bool IsChangeDone() const;
    float GetChangeProgress() const;
    // The wait before the change and its length, in seconds.
    float GetChangeStart() const { return _changeStart; }
    float GetChangeLength() const { return _changeTimer->GetFlareLife(); }

    // The curves over the change progress, for drawing and checks.
    FPoint GetPosition(float progress) const;
    float GetScale(float progress) const { return _scale.GetValue(progress); }
    float GetAngle(float progress) const { return _angle.GetValue(progress); }

private:
    void DrawLook(const HardPointer<AnimationService>& look, float alpha);

    float _timeLeft;
    HardPointer<AnimationService> _oldLook;
    HardPointer<AnimationService> _newLook;
    ParamSpline _x;
    ParamSpline _y;
    ParamSpline _scale;
    ParamSpline _angle;
    // The change runs once, after _changeStart seconds.
    HardPointer<FlarePosition> _changeTimer;
    float _changeStart;
};

// The paint of a cleared painted cell fading while its glow flares up and
// the square swells and shrinks back.
class ClearPieceEffect : public EffectBase {
public:
    ClearPieceEffect(int x, int y, const UsingPointer<Render::Texture>& paint, const UsingPointer<Render::Texture>& glow,
        float duration);

    void Draw() override;
    void Update(float dt) override;
    bool IsFinished() override { return _timeLeft <= 0.0f; }

    // 0 at both ends, 0.25 half-way.
    float GetSwell() const;

private:
    UsingPointer<Render::Texture> _paint;
    UsingPointer<Render::Texture> _glow;
    float _duration;
    float _timeLeft;
    int _x;
    int _y;
};

// A cleared piece: it swells a little and flashes white during the first
// 66 % of its time, then fades out while it shrinks.
class HidePieceEffect : public EffectBase {
public:
    HidePieceEffect(const FPoint& position, const AnimationService* look, float duration);
    ~HidePieceEffect() override;

    void Draw() override;
    void Update(float dt) override;
    bool IsFinished() override { return _timeLeft <= 0.0f; }

    // p: the share of the time left, 1 at the start.
    float GetScale(float p) const { return _scaleCurve.getGlobalFrame(p); }
    // The white flash's alpha at p; 0 once the piece fades.
    float GetFlash(float p) const;
    // The look's alpha at p.
    static float GetFadeAlpha(float p);
    static constexpr float FADE_SHARE = 0.34f;

protected:
    float _duration;
    float _timeLeft;
    HardPointer<AnimationService> _look;
    float _x;
    float _y;

private:
    SplinePath<float> _scaleCurve;
    SplinePath<float> _flashCurve;
};

// A piece that the lightning will reach: it stays where it was, unchanged,
// until then (the piece itself is held invisible meanwhile).
class SplashRemoverEffect : public HidePieceEffect {
public:
    SplashRemoverEffect(const FPoint& position, const AnimationService* look, float time);

    void Draw() override;
};

// The sparks of a new bonus piece: the particle effect "CreateBonusEffect"
// at the piece's centre. The particle observer runs it and takes it out of
// the list when it ends, which ends this effect.
class CreateBombEffect : public EffectBase {
public:
    CreateBombEffect(int x, int y, float unused);

    void Draw() override;
    void Update(float) override {}
    bool IsFinished() override { return _particles.IsEmpty(); }

    const EffectList& GetParticles() const { return _particles; }

private:
    EffectList _particles;
};

// The counter of a chain of explosions: the text with the player's
// "BombCounter" and, below it, "+" with "MultipleBomb". Each further
// explosion of the chain sends it back to the middle of its life, a little
// larger.
class BoomTextEffect : public EffectBase {
public:
    BoomTextEffect(float x, float y, const std::string& text, float riseHeight, float life, float scale);

    void Draw() override;
    void Update(float dt) override;
    bool IsFinished() override { return _time >= _life; }

    const std::string& GetFirstLine() const { return _firstLine; }
    const std::string& GetSecondLine() const { return _secondLine; }
    float GetTime() const { return _time; }
    float GetTextScale() const { return _textScale; }

private:
    void ReadCounters();

    float _x;
    float _y;
    float _riseHeight;
    float _riseOffset = 0.0f;
    float _scale;
    std::string _text;
    std::string _firstLine;
    std::string _secondLine;
    int _multipleBomb = 0;
    float _life;
    float _time = 0.0f;
    ParamSpline _sizeCurve;
    SplinePath<float> _alphaCurve;
    int _bombCounter = 0;
    float _textScale = 0.8f;
};
