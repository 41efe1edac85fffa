#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Variable.h"

class GameTimeCounter;

// The speed of the level timer as it adapts to the player: the per-player
// float "Time Multiplier" (0 for a new player, kept within -7 .. 7) becomes
// the factor 0.9 ^ trunc(value) by which the field divides the time that
// passes, and it is adjusted at the end of every level from the share of
// the level time that was left. Up to level 20 the value only falls (the
// timer runs slower); from level 21 on a quick player makes it run faster
// and a slow one slower.
class TimeMultiplier {
public:
    // Binds the active player's variable; a value stored earlier is used.
    TimeMultiplier();

    float GetFactor() const;
    float GetValue() const;

    // progress: the share of the level time left, 0 .. 1.
    void Adjust(float progress);
    // The same with the level timer's progress.
    void Adjust(const GameTimeCounter& counter);

    static const float LIMIT;

private:
    HardPointer<Variable<float>> _value;
};
