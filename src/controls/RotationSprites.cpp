/*
 * Draws textures turned about a pivot. Rotation only draws, at the sprite's position; RotationExt
 * adds a constant turn per second in Update; RotationSpontan drives the same protected _speed
 * through a STOPPED, ACCELERATING, BRAKING cycle. Each RotationSpontan Update first runs the step
 * of the current state, which may change the speed or the state, and then advances _angle by the
 * resulting speed.
 */
#include "controls/RotationSprites.h"

#include "Utilites/Math.h"
#include "Utilites/Vec3.h"
#include "render/RenderDevice.h"

Rotation::Rotation(const UsingPointer<Render::Texture>& texture, int centerX, int centerY, float angle)
    : _texture(texture), _centerX(centerX), _centerY(centerY), _angle(angle)
{
}

void Rotation::Draw()
{
    if (!_texture) {
        return;
    }
    // The matrix is saved and restored so the translate and rotate touch only this texture;
    // drawing at minus the centre puts the pivot at the origin, so the picture turns about the
    // pivot and the pivot lands on the sprite's position.
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(_x), static_cast<float>(_y), 0.0f);
    Render::device.Rotate(Vec3(0.0f, 0.0f, 1.0f), _angle);
    _texture->Draw(-_centerX, -_centerY);
    Render::device.PopMatrix();
}

// Without keepSign, a speed of 30 and a speed of -30 both become -30, so the direction is fixed
// whatever sign the caller passed.
RotationExt::RotationExt(const UsingPointer<Render::Texture>& texture, int centerX, int centerY, float angle,
    float speed, bool keepSign)
    : Rotation(texture, centerX, centerY, angle), _speed(keepSign ? speed : -Math::fabs(speed))
{
}

void RotationExt::Update(float dt) { _angle += _speed * dt; }

RotationSpontan::RotationSpontan(const UsingPointer<Render::Texture>& texture, int centerX, int centerY,
    float angle, float speed, float stopTimeMin, float stopTimeMax, float accelerationMin, float accelerationMax,
    float accelerationTimeMin, float accelerationTimeMax)
    : RotationExt(texture, centerX, centerY, angle, speed, true)
    , _stopTimeMin(stopTimeMin)
    , _stopTimeMax(stopTimeMax)
    , _timer(0.0f)
    , _stopLength(0.0f)
    , _accelerationMin(accelerationMin)
    , _accelerationMax(accelerationMax)
    , _accelerationTimeMin(accelerationTimeMin)
    , _accelerationTimeMax(accelerationTimeMax)
    , _acceleration(0.0f)
    , _accelerationTimeLeft(0.0f)
    , _state(STOPPED)
{
    // The speed argument is discarded. With a zero stop length and timer, the first Update with a
    // positive dt already leaves STOPPED.
    _speed = 0.0f;
}

// The negative branch mirrors the positive one: with min 10, max 50 and a draw of 25, positive
// gives 10 + 25 × 40 / 100 = 20 and negative gives 25 × -40 / 100 - 10 = -20.
float RotationSpontan::DrawAcceleration(bool positive) const
{
    if (positive) {
        return _accelerationMin + Math::random(0.0f, 100.0f) * (_accelerationMax - _accelerationMin) / 100;
    }
    return Math::random(0.0f, 100.0f) * (_accelerationMin - _accelerationMax) / 100 - _accelerationMin;
}

void RotationSpontan::UpdateStopped(float dt)
{
    _timer += dt;
    if (_timer <= _stopLength) {
        return;
    }
    _accelerationTimeLeft =
        Math::random(0.0f, 100.0f) * (_accelerationTimeMax - _accelerationTimeMin) / 100 + _accelerationTimeMin;
    // The direction comes from an integer draw compared with 50; the stop length is cleared
    // because the next one is drawn only when braking ends.
    _acceleration = DrawAcceleration(Math::random(0, 100) > 50);
    _stopLength = 0.0f;
    _state = ACCELERATING;
}

void RotationSpontan::UpdateAccelerating(float dt)
{
    // The time left is checked before it is reduced, so the last step may run past it by up to one
    // dt.
    if (_accelerationTimeLeft > 0) {
        _accelerationTimeLeft -= dt;
        _speed += _acceleration * dt;
        Assert(GetCurentSpeed() == 0.0 || Math::sign(GetCurentSpeed()) == Math::sign(_acceleration));
        return;
    }
    // The braking rate is drawn against the sign of the acceleration just used and halved. For
    // example, +20 becomes a draw between -max and -min, divided by 2.
    _acceleration = DrawAcceleration(!(_acceleration > 0)) / 2;
    Assert(Math::sign(GetCurentSpeed()) != Math::sign(_acceleration));
    _state = BRAKING;
}

void RotationSpontan::UpdateBraking(float dt)
{
    Assert(Math::sign(GetCurentSpeed()) != Math::sign(_acceleration));
    float newSpeed = _speed + _acceleration * dt;
    // A new speed with the braking sign would have crossed zero. For example, speed 5, rate -10
    // and dt 0.6 give -1, so the speed is set to 0 instead and a new stop time starts.
    if (Math::sign(newSpeed) == Math::sign(_acceleration)) {
        _speed = 0.0f;
        _state = STOPPED;
        _stopLength = _stopTimeMin + Math::random(0.0f, 100.0f) * (_stopTimeMax - _stopTimeMin) / 100;
        _timer = 0.0f;
    } else {
        _speed = newSpeed;
    }
}

void RotationSpontan::Update(float dt)
{
    switch (_state) {
    case STOPPED:
        UpdateStopped(dt);
        break;
    case ACCELERATING:
        UpdateAccelerating(dt);
        break;
    // Any state other than STOPPED or ACCELERATING is treated as BRAKING.
    default:
        UpdateBraking(dt);
        break;
    }
    // The angle moves by the speed just computed, so a braking step that ends in a stop adds no
    // turn.
    _angle += _speed * dt;
}
