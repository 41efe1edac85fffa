/*
 * Holds FPoint's out-of-line geometry: division, truncation, rotation, length and angles, using
 * Math's trigonometry.
 */
#include "Utilites/FPoint.h"

#include <cmath>

#include "Utilites/Math.h"

FPoint FPoint::operator/(float scale) const
{
    Assert(scale != 0);
    if (scale == 0) {
        return *this;
    }
    // Multiplying by the reciprocal keeps the result inside the checked constructor.
    return *this * (1 / scale);
}

Point FPoint::ToIPoint() const { return Point(Math::TruncateToInt(x), Math::TruncateToInt(y)); }

FPoint FPoint::Rotate(float angle) const
{
    const float c = Math::cos(angle);
    const float s = Math::sin(angle);
    // This is the standard rotation matrix: (1, 0) turned by pi/2 gives about (0, 1).
    return FPoint(x * c - y * s, x * s + y * c);
}

float FPoint::GetLength() const
{
    return std::sqrt(x * x + y * y);
}

float FPoint::GetAngle() const
{
    Assert(x != 0.0f || y != 0.0f);
    return Math::atan2(y, x);
}

float FPoint::GetAngleBetween(const FPoint& other) const
{
    // The difference lies in (-2 pi, 2 pi), and the loops bring it into [0, 2 pi): at 3pi/4 with
    // the other vector at -3pi/4, -3pi/2 becomes pi/2.
    float ans = other.GetAngle() - GetAngle();
    while (ans < 0) {
        ans += Math::TWO_PI;
    }
    while (ans >= Math::TWO_PI) {
        ans -= Math::TWO_PI;
    }
    Assert(0 <= ans && ans < Math::PI * 2);
    return ans;
}
