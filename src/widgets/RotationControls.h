#pragma once

#include "controls/FixedChildrenListControl.h"

// A container that draws its children turned by an angle about a centre
// point and hands them the mouse turned back, so that they hit where they
// are seen. Presses and releases pass unchanged. A positive angle turns
// counter-clockwise on the screen (y grows upward).
//
// XML: "center" ("x", "y": the centre from the control's position, 0 when
// absent), "angle" ("value", and "units": "radians" or "degrees").
class RotationControl : public FixedChildrenListControl {
public:
    RotationControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;

    // Radians.
    float GetAngle() const { return _angle; }

protected:
    Point _center;
    float _angle;
};

// Turns at a constant angular speed. XML besides the rotation's: "rotate"
// ("speed"; "direct": "to_clock" turns clockwise, "no_to_clock"
// counter-clockwise, whatever the speed's sign; "units" as the angle's).
class RotationExtControl : public RotationControl {
public:
    RotationExtControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Update(float dt) override;

    // Radians per second.
    float GetCurentSpeed() const { return _speed; }

protected:
    float _speed;
};

// Turns in random bursts: rests, speeds up in a random direction, brakes to
// a stop, rests again. The rests last "stop" "time_min" to "time_max"
// seconds; a burst accelerates for "acceleration" "acc_time_min" to
// "acc_time_max" seconds at "acc_min" to "acc_max" (in the "units" of
// "acceleration", per second squared) and brakes at half a new such
// magnitude. The "rotate" element is read as for the constant kind, but the
// speed starts at 0.
class RotationSpontanControl : public RotationExtControl {
public:
    enum State { RESTING = 0, ACCELERATING = 1, BRAKING = 2 };

    RotationSpontanControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Update(float dt) override;

    State GetState() const { return _state; }
    float GetAcceleration() const { return _acceleration; }

private:
    void Rest(float dt);
    void Accelerate(float dt);
    void Brake(float dt);
    // min + r (max - min) / 100 for a fresh random r in [0, 100).
    static float RandomBetween(float min, float max);

    State _state;
    float _stopTimeMin;
    float _stopTimeMax;
    float _stopTimer;
    float _stopDuration;
    float _accMin;
    float _accMax;
    float _accTimeMin;
    float _accTimeMax;
    float _acceleration;
    float _accelerationTime;
};
