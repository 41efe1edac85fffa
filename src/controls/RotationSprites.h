#pragma once

#include "controls/Sprites.h"

// A picture turned about a pivot inside it (the centre, in texture pixels)
// by an angle in degrees, standing at the sprite's position.
class Rotation : public BaseSprite {
public:
    Rotation(const UsingPointer<Render::Texture>& texture, int centerX, int centerY, float angle);

    void Draw() override;
    float GetAngle() const { return _angle; }

protected:
    UsingPointer<Render::Texture> _texture;
    int _centerX;
    int _centerY;
    float _angle;
};

// Turning at a constant speed (degrees per second); without keepSign the
// speed is made negative (clockwise).
class RotationExt : public Rotation {
public:
    RotationExt(const UsingPointer<Render::Texture>& texture, int centerX, int centerY, float angle, float speed,
        bool keepSign);

    void Update(float dt) override;
    float GetCurentSpeed() const { return _speed; }

protected:
    float _speed;
};

// Turning now and then: it stands for a random time, speeds up in a random
// direction for a random time, brakes at half that rate until it stands
// still, and stands again. It never reverses without stopping.
class RotationSpontan : public RotationExt {
public:
    enum State { STOPPED = 0, ACCELERATING = 1, BRAKING = 2 };

    RotationSpontan(const UsingPointer<Render::Texture>& texture, int centerX, int centerY, float angle,
        float speed, float stopTimeMin, float stopTimeMax, float accelerationMin, float accelerationMax,
        float accelerationTimeMin, float accelerationTimeMax);

    void Update(float dt) override;
    int GetState() const { return _state; }
    float GetAcceleration() const { return _acceleration; }

private:
    // A random acceleration between the two limits, positive or negative.
    float DrawAcceleration(bool positive) const;
    void UpdateStopped(float dt);
    void UpdateAccelerating(float dt);
    void UpdateBraking(float dt);

    float _stopTimeMin;
    float _stopTimeMax;
    float _timer;
    float _stopLength;
    float _accelerationMin;
    float _accelerationMax;
    float _accelerationTimeMin;
    float _accelerationTimeMax;
    float _acceleration;
    float _accelerationTimeLeft;
    int _state;
};
