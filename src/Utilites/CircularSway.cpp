/*
 * Advances an angle on each update and turns it into an offset of fixed radius. Init must come
 * before Update, since the speeds start at 0.
 */
#include "Utilites/CircularSway.h"

#include "Utilites/Math.h"

void CircularSway::Init(float minRadius, float maxRadius, float minSpeed, float maxSpeed)
{
    _angle = Math::random(0.0f, Math::TWO_PI);
    _radius = Math::random(minRadius, Math::max(minRadius, maxRadius));
    _minSpeed = minSpeed;
    _maxSpeed = maxSpeed;
    UpdateOffset();
}

void CircularSway::Update(float dt)
{
    _angle += Math::random(_minSpeed, _maxSpeed) * (dt > 0.1f ? 0.0f : dt);
    UpdateOffset();
    // The wrap comes after the offset is computed, which gives the same result because sin and cos
    // repeat every 2 pi.
    if (_angle > Math::TWO_PI) {
        _angle -= Math::TWO_PI;
    }
}

void CircularSway::UpdateOffset()
{
    // At angle 0 the offset is (0, radius); a growing angle moves x toward negative values.
    _offsetX = -_radius * Math::sin(_angle);
    _offsetY = _radius * Math::cos(_angle);
}
