#pragma once

#include "Utilites/ParamSpline.h"

#include <array>
#include <string>
#include <vector>

// The twelve animated values of a particle, in file and record order.
enum ParticleParamIndex {
    PARAM_X,
    PARAM_Y,
    PARAM_SIZE,
    PARAM_ANGLE,
    PARAM_V,
    PARAM_SPIN,
    PARAM_RED,
    PARAM_GREEN,
    PARAM_BLUE,
    PARAM_ALPHA,
    PARAM_FPS,
    PARAM_YSIZE,
    PARAM_COUNT
};

// "x", "y", "size", "angle", "v", "spin", "red", "green", "blue", "alpha",
// "fps", "ySize".
const char* GetParticleParamName(int index);
// The index of a parameter name, or -1.
int FindParticleParam(const std::string& name);

// How a particle system's file describes one animated value: a mean and a
// half-range for the value and for its first and second rates of change, or
// a curve over the particle's life whose keys are drawn the same way. Every
// particle draws its own value (ParticleValue) from it at each birth, so the
// definition itself never changes while the system runs.
struct ParticleParam {
    struct Key {
        float time; // 0..1 over the particle's life
        float initial;
        float variation;
        bool offset; // drawn relative to the previous key's drawn value

        bool operator==(const Key& other) const;
    };

    float initial = 0.0f;
    float variation = 0.0f;
    // Applied to every drawn value: pi/180 for "angle" and "spin" (degrees in
    // the files, radians in memory), 1 otherwise.
    float multiplier = 1.0f;
    float dInitial = 0.0f;
    float dVariation = 0.0f;
    float d2Initial = 0.0f;
    float d2Variation = 0.0f;
    bool isCurve = false;
    std::vector<Key> keys;

    // A curve needs two keys at least: with fewer it is reported and the
    // parameter goes on as a value parameter.
    void FinishCurve();

    bool operator==(const ParticleParam& other) const;
    bool operator!=(const ParticleParam& other) const { return !(*this == other); }
};

// One particle's own copy of a parameter: the drawn value with its rates,
// and for a curve parameter the drawn curve (kept by the particle, see
// ParticleSystem).
struct ParticleValue {
    float value = 0.0f;
    float d = 0.0f;
    float d2 = 0.0f;
};

// The system's twelve parameters.
using ParticleParams = std::array<ParticleParam, PARAM_COUNT>;

// Draws the value (and the curve, when the parameter is one) for a birth.
// The curve's storage is reused, so a rebirth allocates nothing.
void DrawParticleValue(const ParticleParam& param, ParticleValue& value, ParamSpline* curve);

// Advances the value to the particle's age: along the curve at t (age /
// life), otherwise by its rates over dt.
inline void UpdateParticleValue(ParticleValue& value, const ParamSpline* curve, float dt, float t)
{
    if (curve != nullptr) {
        value.value = curve->GetValue(t);
    } else {
        value.value += value.d * dt;
        value.d += value.d2 * dt;
    }
}
