#pragma once

#include "Utilites/Object.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"
#include "Utilites/UsingPointer.h"
#include "gamefield/ChipEffects.h"
#include "render/Texture.h"

#include <vector>

// One fragment of a broken lock: it flies off with a start speed slowed by
// drag, falls under gravity down to its floor, spins for a while in the
// direction of its sign, sways and fades.
class WaterTransporter : public Interface {
public:
    WaterTransporter(float startX, float startY, float endX, float endY, float alphaFrom, float alphaTo,
        float duration, int mode, float speedX, float speedY, float swayAmplitude);

    void Update(float dt);
    // Down at its floor, or faded out.
    bool IsFinished() const;

    float GetX() const { return _x; }
    float GetY() const { return _y; }
    float GetAlpha() const { return _alpha; }
    float GetSpeedX() const { return _speedX; }
    float GetSpeedY() const { return _speedY; }
    // In degrees: the turn, the sway and the spin together.
    float GetTotalAngle() const { return _angle + _swayAngle + _spinAngle; }
    float GetSpinAngle() const { return _spinAngle; }

private:
    const float _drag = 0.05f;
    const float _spinTime = 0.6f;
    float _swayAmplitude;
    float _startX;
    float _endX;
    float _startY;
    float _endY;
    float _x;
    float _y;
    float _speedX;
    float _speedY;
    int _mode;
    float _duration;
    float _time = 0.0f;
    float _angle = 0.0f;
    float _swayAngle = 0.0f;
    float _alphaFrom;
    float _alphaTo;
    float _alpha;
    float _swayDirection;
    float _spinTimer = 0.0f;
    float _spinProgress = 0.0f;
    float _spinAngle = 0.0f;
};

// A broken lock: its picture cut into square fragments, one per point,
// that burst outwards and upwards from the lock's centre; a double lock's
// fragments are mirrored left to right.
class BreakingUpEffect : public EffectBase {
public:
    BreakingUpEffect(float x, float y, float horizontalFactor, float verticalFactor,
        const UsingPointer<Render::Texture>& texture, int fragmentSize, const std::vector<Point>& points,
        float swayAmplitude, bool mirrored);

    void Draw() override;
    void Update(float dt) override;
    bool IsFinished() override;

    const std::vector<HardPointer<WaterTransporter>>& GetFragments() const { return _fragments; }

private:
    UsingPointer<Render::Texture> _texture;
    int _fragmentSize;
    std::vector<HardPointer<WaterTransporter>> _fragments;
    bool _mirrored;
    float _x;
    float _y;
};
