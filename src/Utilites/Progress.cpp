/*
 * Tracks elapsed time against a delay and then a length; Update latches the finished state, and
 * GetProgress reads the elapsed time relative to both.
 */
#include "Utilites/Progress.h"

Progress::Progress(float length, float delay)
    : _length(length)
    , _delay(delay)
    , _elapsed(0.0f)
    , _isFinished(false)
    , _isDelayPassed(false)
{
}

bool Progress::Update(float dt)
{
    if (_isFinished) {
        return false;
    }
    _elapsed += dt;
    // Strictly past the end: with length 1, delay 0.5 and steps of 0.6, it finishes on the third
    // step (1.8 > 1.5), clamped to 1.5.
    if (_elapsed > _delay + _length) {
        _isFinished = true;
        _elapsed = _delay + _length;
        return true;
    }
    return false;
}

bool Progress::UpdateWithDelayNotice(float dt, bool& delayJustPassed)
{
    if (Update(dt)) {
        delayJustPassed = false;
        return true;
    }
    delayJustPassed = !_isDelayPassed && _elapsed >= _delay;
    if (delayJustPassed) {
        _isDelayPassed = true;
    }
    return false;
}

float Progress::GetProgress() const
{
    if (_isFinished) {
        // Exactly 1, also for a length of 0 and whatever the float sums give.
        return 1.0f;
    }
    if (_elapsed <= _delay) {
        return 0.0f;
    }
    return (_elapsed - _delay) / _length;
}
