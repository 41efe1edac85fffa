/*
 * Builds float points and their differences, each checked against INT_FLOAT_RANGE through Assert.
 */
#include "Utilites/FloatPoint.h"

FloatPoint::FloatPoint(float x, float y) : x(x), y(y)
{
    Assert(-INT_FLOAT_RANGE <= x && x <= INT_FLOAT_RANGE);
    Assert(-INT_FLOAT_RANGE <= y && y <= INT_FLOAT_RANGE);
}

FloatPoint FloatPoint::operator-(const FloatPoint& a) const
{
    Assert(-INT_FLOAT_RANGE <= x && x <= INT_FLOAT_RANGE);
    Assert(-INT_FLOAT_RANGE <= y && y <= INT_FLOAT_RANGE);
    Assert(-INT_FLOAT_RANGE <= a.x && a.x <= INT_FLOAT_RANGE);
    Assert(-INT_FLOAT_RANGE <= a.y && a.y <= INT_FLOAT_RANGE);
    Assert(-INT_FLOAT_RANGE <= x - a.x && x - a.x <= INT_FLOAT_RANGE);
    Assert(-INT_FLOAT_RANGE <= y - a.y && y - a.y <= INT_FLOAT_RANGE);
    // The default-constructed result takes its fields directly, so the constructor does not repeat
    // the range checks made above.
    FloatPoint difference;
    difference.x = x - a.x;
    difference.y = y - a.y;
    return difference;
}
