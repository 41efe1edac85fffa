/*
 * Keeps a per-player float, turns its integer part into a power of 0.9, and moves it by a step
 * chosen from the percentage of level time left.
 */
#include "gamefield/TimeMultiplier.h"

#include "Utilites/Math.h"
#include "gamefield/GameTimeCounter.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"

const float TimeMultiplier::LIMIT = 7.0f;

namespace {

const float STEP_BASE = 0.9f;
const int FIRST_LATE_LEVEL = 21;

// base ^ n for n >= 0 by repeated squaring, in single precision.
float PowerBySquaring(float base, int n)
{
    // 0.9 ^ 5: the bits of 5 pick 0.9 and 0.9 ^ 4 = 0.6561, giving 0.59049.
    float result = 1.0f;
    while (n > 0) {
        if (n & 1) {
            result *= base;
        }
        base *= base;
        n >>= 1;
    }
    return result;
}

// How the value changes for the percentage of time left.
float Change(int percentLeft, bool late)
{
    if (late && percentLeft >= 51) {
        return 0.3f;
    }
    if (late && percentLeft >= 31 && percentLeft <= 50) {
        return 0.1f;
    }
    if (late && percentLeft >= 11 && percentLeft <= 30) {
        return 0.0f;
    }
    if (percentLeft >= 6 && percentLeft <= 10) {
        return -0.1f;
    }
    if (percentLeft >= 1 && percentLeft <= 5) {
        return -0.3f;
    }
    // Before level 21, any share above 10 percent lands here, as does 0.
    return -1.0f;
}

} // namespace

TimeMultiplier::TimeMultiplier()
    : _value(new PermanentVariableOrDef<Local, float>("Time Multiplier", 0.0f))
{
    _value->Get();
}

float TimeMultiplier::GetValue() const { return _value->Get(); }

float TimeMultiplier::GetFactor() const
{
    int n = Math::TruncateToInt(GetValue());
    if (n < 0) {
        // −2 gives 1 / 0.81, about 1.23.
        return 1.0f / PowerBySquaring(STEP_BASE, -n);
    }
    return PowerBySquaring(STEP_BASE, n);
}

void TimeMultiplier::Adjust(float progress)
{
    int percentLeft = Math::round(progress * 100.0f);
    bool late = PermanentStorage::GetLocalIntOrDef("LevelNumber", 1) >= FIRST_LATE_LEVEL;
    float value = GetValue() + Change(percentLeft, late);
    // The sum is stored, then replaced by the limit when out of range: 6.9 + 0.3 stores 7.
    _value->Set(value);
    if (value > LIMIT) {
        _value->Set(LIMIT);
    } else if (value < -LIMIT) {
        _value->Set(-LIMIT);
    }
}

void TimeMultiplier::Adjust(const GameTimeCounter& counter) { Adjust(counter.GetProgress()); }
