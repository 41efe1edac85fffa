#pragma once

#include "Utilites/SplinePath.h"
#include "controls/EffectBase.h"

#include <string>

// A text that rises from its anchor over its life, growing in at the start
// and shrinking away at the end while it fades in and out (money won, bonus
// points).
class FloatingTextEffect : public EffectBase {
public:
    // The anchor (x, y) is in screen coordinates; the alpha curve peaks at
    // 0.75 x alphaPeak (drawn at most opaque).
    FloatingTextEffect(float x, float y, const std::string& text, float riseHeight, float lifeTime, float scale,
        const std::string& fontName, float alphaPeak);

    void Draw() override;
    void Update(float dt) override;
    bool IsFinished() override { return _elapsed >= _lifeTime; }

    float GetRiseOffset() const { return _riseOffset; }

private:
    float _x;
    float _y;
    float _riseHeight;
    float _riseOffset;
    float _scale;
    std::string _fontName;
    std::string _text;
    float _lifeTime;
    float _elapsed;
    SplinePath<float> _scaleCurve;
    SplinePath<float> _alphaCurve;
};
