#include "Utilites/Rect.h"

#include <cstdlib>

#include "Utilites/Assert.h"

Rect::Rect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
    : x(x), y(y), width(width), height(height)
{
    Assert(width >= 0);
    Assert(height >= 0);
}

Rect::Rect(const Point& position, std::int32_t width, std::int32_t height)
    : Rect(position.x, position.y, width, height)
{
}

bool Rect::Contains(std::int32_t px, std::int32_t py) const
{
    Assert(this->width >= 0);
    Assert(this->height >= 0);
    // In 64 bits: x + width may pass the int range.
    return x <= px && static_cast<std::int64_t>(px) < static_cast<std::int64_t>(x) + width && y <= py &&
           static_cast<std::int64_t>(py) < static_cast<std::int64_t>(y) + height;
}

Rect Rect::Offset(std::int32_t dx, std::int32_t dy) const
{
    return Rect(x + dx, y + dy, width, height);
}

bool Rect::IsEqualToHW(const Rect& other) const
{
    return width == other.width && height == other.height;
}

namespace {

// |2 (a - b) + sizeA - sizeB| < sizeA + sizeB: the centres are closer than
// the half sizes together. In 64 bits so that no term overflows.
bool Overlaps(std::int64_t a, std::int64_t sizeA, std::int64_t b, std::int64_t sizeB)
{
    return std::llabs(2 * (a - b) + sizeA - sizeB) < sizeA + sizeB;
}

} // namespace

bool Rect::Intersects(const Rect& other) const
{
    return Overlaps(x, width, other.x, other.width) && Overlaps(y, height, other.y, other.height);
}
