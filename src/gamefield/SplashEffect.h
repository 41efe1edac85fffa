#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/UsingPointer.h"
#include "controls/SoundSystem.h"
#include "gamefield/ChipEffects.h"
#include "render/Texture.h"

#include <vector>

// The lightning's run: a bright trail that visits its targets in the order
// of their angles around their common centre (clockwise or counter-
// clockwise at random) and tells its maker when it reaches each of them.
// Its looped sound lasts as long as the effect object.
class SplashEffect : public EffectBase {
public:
    // factor: seconds per 1000 units of path. The targets are reordered into
    // the visiting order; times receives, for each of them in that order, the
    // moment the trail reaches it, and then the duration.
    SplashEffect(float factor, std::vector<FPoint>& targets, std::vector<float>& times);
    ~SplashEffect() override;

    void Draw() override;
    void Update(float dt) override;
    bool IsFinished() override { return _timeLeft <= 0.0f; }

    float GetDuration() const { return _duration; }
    float GetPathLength() const { return _pathLength; }
    float GetHead() const { return _head; }

    // How far behind its head the trail reaches.
    static constexpr float TRAIL_LENGTH = 1000.0f;

private:
    void DrawSegment(int k, float w, float e, float tail, float front);

    const float _dotInterval = 0.04f;
    float _dotCountdown;
    UsingPointer<Render::Texture> _trail;
    UsingPointer<Render::Texture> _dot;
    std::vector<FPoint> _path;
    float _phase;
    float _duration;
    float _timeLeft;
    float _head = 0.0f;
    float _pathLength = 0.0f;
    // The run's own loop: another lightning running meanwhile keeps its own.
    Sound::SoundSystemImpl::SamplePlay _runSound;
};
