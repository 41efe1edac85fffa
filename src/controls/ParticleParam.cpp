/*
 * Names the twelve particle parameters and draws each particle's starting values from a
 * parameter's ranges. A parameter holds a mean and half-range for its value and for its first and
 * second rates, all scaled by the multiplier. When the parameter is a curve of at least two keys,
 * DrawParticleValue also fills the given spline with one drawn value per key and starts the value
 * at the first key. FinishCurve turns a curve of fewer than two keys back into a plain parameter.
 */
#include "controls/ParticleParam.h"

#include "Utilites/Math.h"
#include "controls/CheckTexts.h"

namespace {

const char* const PARAM_NAMES[PARAM_COUNT] = {"x", "y", "size", "angle", "v", "spin", "red", "green", "blue",
    "alpha", "fps", "ySize"};

// A value drawn from a mean and a half-range; a half-range below 0.001 is
// no range at all.
float DrawFrom(float initial, float variation, float multiplier)
{
    // For example, initial 10, variation 2 and multiplier 1 draw between 8 and 12, while variation
    // 0.0005 gives exactly 10.
    if (Math::fabs(variation) < 0.001f) {
        return initial * multiplier;
    }
    return Math::random((initial - variation) * multiplier, (initial + variation) * multiplier);
}

} // namespace

const char* GetParticleParamName(int index)
{
    // An index out of range gives an empty name. FindParticleParam gives -1 for a name that
    // matches none exactly.
    return index >= 0 && index < PARAM_COUNT ? PARAM_NAMES[index] : "";
}

int FindParticleParam(const std::string& name)
{
    for (int i = 0; i < PARAM_COUNT; ++i) {
        if (name == PARAM_NAMES[i]) {
            return i;
        }
    }
    return -1;
}

bool ParticleParam::Key::operator==(const Key& other) const
{
    return time == other.time && initial == other.initial && variation == other.variation && offset == other.offset;
}

bool ParticleParam::operator==(const ParticleParam& other) const
{
    return initial == other.initial && variation == other.variation && multiplier == other.multiplier &&
           dInitial == other.dInitial && dVariation == other.dVariation && d2Initial == other.d2Initial &&
           d2Variation == other.d2Variation && isCurve == other.isCurve && keys == other.keys;
}

void ParticleParam::FinishCurve()
{
    if (!isCurve) {
        return;
    }
    if (!VerifyAs(keys.size() >= 2, "size >= 2")) {
        isCurve = false;
        keys.clear();
    }
}

void DrawParticleValue(const ParticleParam& param, ParticleValue& value, ParamSpline* curve)
{
    value.value = DrawFrom(param.initial, param.variation, param.multiplier);
    value.d = DrawFrom(param.dInitial, param.dVariation, param.multiplier);
    value.d2 = DrawFrom(param.d2Initial, param.d2Variation, param.multiplier);
    // The spline is filled only when the caller passes one and the parameter is a curve of two
    // keys or more. Otherwise the three values drawn above stand.
    if (curve == nullptr || !param.isCurve || param.keys.size() < 2) {
        return;
    }
    curve->Clear();
    float previous = 0.0f;
    for (const ParticleParam::Key& key : param.keys) {
        float drawn = Math::random((key.initial - key.variation) * param.multiplier,
            (key.initial + key.variation) * param.multiplier);
        // An offset key adds onto the value drawn for the key before it. With no variation, keys
        // 0, 5 (offset) and 3 (offset) give 0, 5 and 8.
        if (key.offset) {
            drawn += previous;
        }
        curve->AddKey(key.time, drawn);
        previous = drawn;
    }
    // The starting value is replaced by the first key's drawn value.
    value.value = curve->GetKeys()[0].value;
    curve->CalculateGradient(false);
}
