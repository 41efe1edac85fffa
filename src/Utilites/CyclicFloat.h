#pragma once

// A counter that runs round a cycle of _lifeTime: added time wraps, and the
// phase is the position within the cycle, 0 up to (not including) 1.
class CyclicFloat {
public:
    explicit CyclicFloat(float lifeTime = 1.0f, float lifeCounter = 0.0f);

    float GetPhase() const;
    float GetPhase(float scale) const;
    // The phase times count, truncated: 0 to count - 1 for count > 0.
    int GetPhase(int count) const;

    // Adds f and wraps; answers the new counter. A negative step or a cycle
    // that is not positive is reported; a step that is not a finite number is
    // reported and refused, since the counter could never be wrapped again.
    float Add(float f);

    float GetLifeTime() const { return _lifeTime; }
    float GetLifeCounter() const { return _lifeCounter; }

private:
    float _lifeTime;
    float _lifeCounter;
};
