#pragma once

#include <cstdint>

#include "Utilites/Point.h"

// An integer rectangle: the corner (x, y) and a non-negative size. The right
// and bottom edges are outside.
class Rect {
public:
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;

    Rect() : x(0), y(0), width(0), height(0) {}
    Rect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    Rect(const Point& position, std::int32_t width, std::int32_t height);

    bool Contains(std::int32_t px, std::int32_t py) const;
    Rect Offset(std::int32_t dx, std::int32_t dy) const;
    bool IsEqualToHW(const Rect& other) const;
    // Rectangles that only touch do not intersect.
    bool Intersects(const Rect& other) const;
};
