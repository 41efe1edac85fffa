#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/Object.h"
#include "Utilites/SplinePath.h"

// Carries a point from a start to an end position (straight, eased, falling
// under gravity, falling at 45 degrees, hopping or standing still) while a
// second value (a piece's opacity, for example) runs from its start to its
// end value and an angle turns at a constant speed. The game field's pieces
// move with it; the aquarium's movers share it.
//
// The timed modes (linear, hop, still, eased) end when their duration has
// passed; the falling modes end when the point has reached the end height,
// whatever the duration. Nothing divides by a duration of 0: a timed mover
// of no duration is finished at its first update.
class Transporter : public Interface {
public:
    enum Mode {
        LINEAR = 0,
        FALL = 1,
        // Up to end y above the start and back: end y is the hop height.
        HOP = 2,
        DIAGONAL_FALL = 3,
        STILL = 4,
        EASED = 5,
    };

    Transporter(float startX, float startY, float endX, float endY, float valueStart, float valueEnd,
        float duration, int mode, float speedX, float speedY, float angularSpeed);

    void Update(float dt);
    bool IsFinished() const;

    FPoint GetPosition() const { return FPoint(_x, _y); }
    float GetX() const { return _x; }
    float GetY() const { return _y; }
    // The second value: value start .. value end over the duration, 1 from
    // then on.
    float GetValue() const { return _value; }
    float GetAngle() const { return _angle; }
    float GetSpeedX() const { return _speedX; }
    float GetSpeedY() const { return _speedY; }
    float GetElapsed() const { return _elapsed; }
    int GetMode() const { return _mode; }

    // The fall acceleration in units per second squared, one value for the
    // whole program (the game field's tuning sets it; 1200 until then).
    static void SetGravity(float gravity);
    static float GetGravity();

private:
    void MoveTimed(float share);
    void Fall(float dt);
    void FallDiagonally(float dt);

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
    float _elapsed = 0.0f;
    float _angle = 0.0f;
    float _angularSpeed;
    float _valueStart;
    float _valueEnd;
    float _value;
    SplinePath<float> _hopPath;
};
