#pragma once

#include "Utilites/FPoint.h"

// An offset that circles its rest position at a randomly varying angular
// speed, for things that sway gently (letters, leaves, bubbles).
class CircularSway {
public:
    // Draws the start angle, then the radius in [minRadius, max of both
    // radii); speeds are in radians per second.
    void Init(float minRadius, float maxRadius, float minSpeed, float maxSpeed);

    // Turns by a random speed times dt; a step above 0.1 s counts as none
    // (the speed is drawn all the same), so a long frame does not jump.
    void Update(float dt);

    FPoint GetOffset() const { return FPoint(_offsetX, _offsetY); }
    float GetAngle() const { return _angle; }
    float GetRadius() const { return _radius; }

private:
    void UpdateOffset();

    float _radius = 0.0f;
    float _angle = 0.0f;
    float _minSpeed = 0.0f;
    float _maxSpeed = 0.0f;
    float _offsetX = 0.0f;
    float _offsetY = 0.0f;
};
