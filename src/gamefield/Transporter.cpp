/*
 * Moves a point, a second value and an angle step by step in one of several modes. The falling
 * modes integrate speed under a gravity shared by all instances. The other modes place the point
 * from the elapsed share of the duration.
 */
#include "gamefield/Transporter.h"

#include "Utilites/Math.h"

namespace {

const float DEFAULT_GRAVITY = 1200.0f;
const float SQRT2 = 1.41421356f;

float& Gravity()
{
    static float gravity = DEFAULT_GRAVITY;
    return gravity;
}

} // namespace

Transporter::Transporter(float startX, float startY, float endX, float endY, float valueStart, float valueEnd,
    float duration, int mode, float speedX, float speedY, float angularSpeed)
    : _startX(startX)
    , _endX(endX)
    , _startY(startY)
    , _endY(endY)
    , _x(startX)
    , _y(startY)
    , _speedX(speedX)
    , _speedY(speedY)
    , _mode(mode)
    , _duration(duration)
    , _angularSpeed(angularSpeed)
    , _valueStart(valueStart)
    , _valueEnd(valueEnd)
    , _value(valueStart)
{
    if (_mode == DIAGONAL_FALL) {
        // Here _speedX holds only the horizontal sign, which FallDiagonally multiplies by the
        // speed so x moves as fast as y.
        _speedX = endX < startX ? -1.0f : 1.0f;
    }
    if (_mode == HOP) {
        _hopPath.addKey(0.0f);
        _hopPath.addKey(endY);
        _hopPath.CalculateGradient(true);
    }
}

void Transporter::SetGravity(float gravity) { Gravity() = gravity; }

float Transporter::GetGravity() { return Gravity(); }

bool Transporter::IsFinished() const
{
    if (_mode == FALL || _mode == DIAGONAL_FALL) {
        // Both falls clamp y to the end height, so this exact comparison is met on arrival.
        return _y == _endY;
    }
    return _elapsed >= _duration;
}

void Transporter::Update(float dt)
{
    _elapsed += dt;
    if (IsFinished()) {
        return;
    }
    switch (_mode) {
    case LINEAR:
        MoveTimed(_elapsed / _duration);
        break;
    case EASED:
        // Cosine easing: share 0 at t = 0, 0.5 at t = 0.5 and 1 at t = 1, slow at both ends.
        MoveTimed((Math::cos((_elapsed / _duration + 1.0f) * Math::PI) + 1.0f) / 2.0f);
        break;
    case FALL:
        Fall(dt);
        break;
    case DIAGONAL_FALL:
        FallDiagonally(dt);
        break;
    case HOP:
        _y = _startY + _hopPath.getGlobalFrame(_elapsed / _duration);
        break;
    default:
        break;
    }
    // Timed modes return above once finished, so only falling modes reach the 1.
    _value = _elapsed < _duration ? _valueStart + (_valueEnd - _valueStart) * _elapsed / _duration : 1.0f;
    _angle += _angularSpeed * dt;
}

void Transporter::MoveTimed(float share)
{
    _x = _startX + (_endX - _startX) * share;
    _y = _startY + (_endY - _startY) * share;
}

void Transporter::Fall(float dt)
{
    // From rest with gravity 1200 and dt 0.1: speed 120, y drops 12.
    _speedY += Gravity() * dt;
    _x += _speedX * dt;
    _y -= _speedY * dt;
    if (_y < _endY) {
        _y = _endY;
    }
}

void Transporter::FallDiagonally(float dt)
{
    // Speed along the 45-degree line: gravity's share along it is g/√2, and each axis moves
    // speed/√2.
    _speedY += Gravity() * dt / SQRT2;
    _x += _speedX * _speedY * dt / SQRT2;
    _y -= _speedY * dt / SQRT2;
    if (_y < _endY) {
        _y = _endY;
    }
}
