#pragma once

#include "Utilites/FPoint.h"

// Cubic Hermite segments, the building block of every spline, and the
// ease-in/ease-out curve that shapes the speed of transitions.

// The value at t in [0, 1] of the segment from p0 to p1 with the gradients
// m0 and m1 at its ends.
inline float HermiteInterpolate(float p0, float p1, float m0, float m1, float t)
{
    float t2 = t * t;
    float t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * m0 + (3 * t2 - 2 * t3) * p1 + (t3 - t2) * m1;
}

// The derivative of that segment with respect to its own parameter t.
inline float HermiteDerivative(float p0, float p1, float m0, float m1, float t)
{
    float t2 = t * t;
    return (6 * t2 - 6 * t) * p0 + (3 * t2 - 4 * t + 1) * m0 + (6 * t - 6 * t2) * p1 + (3 * t2 - 2 * t) * m1;
}

// The point forms work on x and y separately (y first).
inline FPoint HermiteInterpolate(const FPoint& p0, const FPoint& p1, const FPoint& m0, const FPoint& m1, float t)
{
    float y = HermiteInterpolate(p0.y, p1.y, m0.y, m1.y, t);
    float x = HermiteInterpolate(p0.x, p1.x, m0.x, m1.x, t);
    return FPoint(x, y);
}

inline FPoint HermiteDerivative(const FPoint& p0, const FPoint& p1, const FPoint& m0, const FPoint& m1, float t)
{
    float y = HermiteDerivative(p0.y, p1.y, m0.y, m1.y, t);
    float x = HermiteDerivative(p0.x, p1.x, m0.x, m1.x, t);
    return FPoint(x, y);
}

// The eased progress for the linear progress t: accelerating over the first
// fraction a, decelerating over the last fraction b, at constant speed in
// between; 0 at t = 0, 1 at t = 1, and t itself for a = b = 0. Arguments out
// of range are reported and then clamped.
float ease(float t, float a, float b);
