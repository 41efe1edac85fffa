/*
 * Turns a depth fraction into whole depth steps and judges a move steep by sideways travel, climb
 * against the angle's tangent and depth change.
 */
#include "aquarium/TankPoint.h"

#include "Utilites/Math.h"

#include <cmath>
#include <cstdlib>

TankPoint::TankPoint(float x, float y, float z) : x(x), y(y), depth(Math::round(z * MAX_DEPTH)) {}

bool SteepMoveLimits::IsSteepMove(const TankPoint& a, const TankPoint& b) const
{
    float dx = std::fabs(a.x - b.x);
    float dy = std::fabs(a.y - b.y);
    return dx >= minTravel && dy > dx * std::tan(Math::Radians(maxAngle)) &&
           std::abs(a.depth - b.depth) <= maxDepthStep;
}
