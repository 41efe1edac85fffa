#pragma once

#include "Utilites/Assert.h"
#include "Utilites/Point.h"

// The range in which a float holds every integer exactly.
const int INT_FLOAT_RANGE = 16777216;

// A float position, offset or size on the screen or in the world. Every point
// is built through the checked constructor, so every result of the arithmetic
// is range-checked too.
class FPoint {
public:
    float x;
    float y;

    FPoint() : x(0.0f), y(0.0f) {}
    FPoint(float x, float y) : x(x), y(y) { CheckRange(x, y); }
    FPoint(int x, int y) : x(static_cast<float>(x)), y(static_cast<float>(y)) { CheckRange(this->x, this->y); }

    FPoint operator+(const FPoint& a) const { return FPoint(x + a.x, y + a.y); }
    FPoint operator-(const FPoint& a) const { return FPoint(x - a.x, y - a.y); }
    FPoint operator-() const { return FPoint(-x, -y); }
    FPoint& operator+=(const FPoint& a) { return *this = *this + a; }
    FPoint& operator-=(const FPoint& a) { return *this = *this - a; }

    // The point the fraction t of the way from a to b: a + (b - a) x t.
    static FPoint Lerp(const FPoint& a, const FPoint& b, float t) { return a + (b - a) * t; }
    // Both coordinates truncated toward zero.
    Point ToIPoint() const;

    FPoint Scale(float sx, float sy) const { return FPoint(x * sx, y * sy); }
    FPoint operator*(float scale) const { return FPoint(x * scale, y * scale); }
    // A zero divisor is a failed check and leaves the point as it is.
    FPoint operator/(float scale) const;

    // Turned counter-clockwise by the angle in radians.
    FPoint Rotate(float angle) const;
    float GetLength() const;

    // atan2(y, x) in (-pi, pi]; the zero vector is a failed check.
    float GetAngle() const;
    // The angle from this vector to the other, in [0, 2 pi).
    float GetAngleBetween(const FPoint& other) const;

private:
    static void CheckRange(float x, float y)
    {
        Assert(-INT_FLOAT_RANGE <= x && x <= INT_FLOAT_RANGE);
        Assert(-INT_FLOAT_RANGE <= y && y <= INT_FLOAT_RANGE);
    }
};

inline FPoint operator*(float scale, const FPoint& p)
{
    return p * scale;
}
