#pragma once

#include "Utilites/Object.h"

// A one-shot timer for timed transitions: it waits for the delay, then runs
// for the length, reports its end exactly once and gives the progress 0..1
// of the running phase meanwhile. It never restarts; make a new one instead.
class Progress : public Interface {
public:
    Progress(float length, float delay);

    // Advances by dt; true exactly once, on the step that passes the end
    // (the elapsed time is then clamped to the end).
    bool Update(float dt);

    // Like Update; delayJustPassed is set on the one step that reaches the
    // end of the delay without finishing.
    bool UpdateWithDelayNotice(float dt, bool& delayJustPassed);

    // 0 while waiting, then the share of the length run; exactly 1 after the end.
    float GetProgress() const;

    bool IsFinished() const { return _isFinished; }

private:
    float _length;
    float _delay;
    float _elapsed;
    bool _isFinished;
    bool _isDelayPassed;
};
