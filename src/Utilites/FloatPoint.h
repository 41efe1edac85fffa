#pragma once

#include "Utilites/FPoint.h"

// The float point of the older code, with the same range checks as FPoint.
class FloatPoint {
public:
    float x;
    float y;

    FloatPoint() : x(0.0f), y(0.0f) {}
    FloatPoint(float x, float y);

    // Checks both operands and the difference.
    FloatPoint operator-(const FloatPoint& a) const;
};
