/*
 * Runs the rolling score display: Add raises the total and restarts the roll from the shown value,
 * Update moves the shown value toward the total each frame, and SetAll jumps everything at once.
 */
#include "gamefield/ScoreCounter.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"

void ScoreCounter::Add(std::int32_t amount)
{
    // Restarting from the shown value lets an Add during a roll continue smoothly.
    _startScore = _score;
    _lifeTime = 0.0f;
    _realScore += amount;
    _lastAdded = amount;
}

bool ScoreCounter::Update(float dt)
{
    // A finished roll returns false.
    if (!(_lifeTime < MAX_LIFE_TIME)) {
        return false;
    }
    _lifeTime = Math::min(_lifeTime + dt, MAX_LIFE_TIME);
    // Start 100, total 200, lifetime 0.25 gives 125.
    _score = _startScore + Math::TruncateToInt(static_cast<float>(_realScore - _startScore) * _lifeTime / MAX_LIFE_TIME);
    bool rolling = _lifeTime < MAX_LIFE_TIME && _startScore <= _score && _score <= _realScore;
    bool done = _lifeTime == MAX_LIFE_TIME && _score == _realScore;
    if (!rolling && !done) {
        AssertionFailed("Assertion failed",
            "_lifeTime < MAX_LIFE_TIME && _startScore <= _score && _score <= _realScore || "
            "_lifeTime == MAX_LIFE_TIME && _score == _realScore",
            __FILE__, __LINE__);
    }
    return true;
}

void ScoreCounter::Reset() { SetAll(0); }

void ScoreCounter::SetAll(std::int32_t score)
{
    _realScore = score;
    _score = score;
    _startScore = score;
    // Marks the roll as finished.
    _lifeTime = MAX_LIFE_TIME;
}
