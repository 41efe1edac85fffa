#pragma once

#include "Utilites/Math.h"

#include <cstdint>

// An integer position.
struct Point {
    std::int32_t x;
    std::int32_t y;

    Point() : x(0), y(0) {}
    Point(std::int32_t x_, std::int32_t y_) : x(x_), y(y_) {}

    bool operator==(const Point& a) const { return x == a.x && y == a.y; }
    bool operator!=(const Point& a) const { return !(*this == a); }
    Point operator-(const Point& a) const { return Point(x - a.x, y - a.y); }
    Point& operator-=(const Point& a)
    {
        x -= a.x;
        y -= a.y;
        return *this;
    }
    Point operator*(std::int32_t k) const { return Point(x * k, y * k); }

    // The point the fraction t of the way from a to b, each step truncated
    // toward zero.
    static Point Lerp(const Point& a, const Point& b, float t)
    {
        return Point(math::lerp(a.x, b.x, t), math::lerp(a.y, b.y, t));
    }
};

// The integer point under the name the game's later code uses for it.
using IPoint = Point;

inline Point operator*(std::int32_t k, const Point& p)
{
    return p * k;
}
