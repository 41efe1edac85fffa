/*
 * Draws a sub-rectangle of a base texture by turning this texture's 0 .. 1 coordinates into the
 * base's coordinates and forwarding each draw call to the base. Every draw maps through MapRange
 * or MapU and MapV, which divide by the base's size, so GetBaseRect first rules out a base without
 * pixels. Draws go to the texture Base() returns, while hit tests go to _using, shifting the point
 * by the rectangle's corner. CheckSizes reports a bad rectangle or a missing base once, after
 * construction.
 */
#include "render/PartialTexture.h"

#include "Utilites/Assert.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

namespace Render {

PartialTexture::PartialTexture(WeakPointer<Texture> base, int x, int y, int width, int height)
    : _x(x), _y(y), _width(width), _height(height)
{
    _base = base;
    CheckSizes();
}

PartialTexture::PartialTexture(WeakPointer<XmlElement> element)
{
    // Without an element the fields keep their zero defaults and CheckSizes does not run, so there
    // is no base and nothing is drawn.
    if (!Verify(element != NULL)) {
        return;
    }
    _x = element->GetIntAttribute("x");
    _y = element->GetIntAttribute("y");
    _width = element->GetIntAttribute("width");
    _height = element->GetIntAttribute("height");
    // The base is looked up by id here, so its texture must be known to the resource manager
    // before this element is read.
    _base = ResourceManager::FindTexture(element->GetAttributeValue("base"));
    CheckSizes();
}

void PartialTexture::CheckSizes()
{
    Assert(_x >= 0);
    Assert(_y >= 0);
    Assert(_width > 0);
    Assert(_height > 0);
    Assert(_base != NULL);
}

Rect PartialTexture::GetRectangle() const { return Rect(0, 0, _width, _height); }

float PartialTexture::MapU(const Rect& baseRect, float u) const
{
    // With _x = 64, _width = 32 and a base 256 pixels wide, u = 0 maps to 0.25 and u = 1 to 0.375.
    return (u * static_cast<float>(_width) + static_cast<float>(_x)) / static_cast<float>(baseRect.width);
}

float PartialTexture::MapV(const Rect& baseRect, float v) const
{
    // The same on the vertical axis with _y and _height, y counted from the base's bottom edge.
    return (v * static_cast<float>(_height) + static_cast<float>(_y)) / static_cast<float>(baseRect.height);
}

bool PartialTexture::GetBaseRect(const Texture& base, Rect& baseRect)
{
    baseRect = base.GetRectangle();
    // Both sizes must be positive, which keeps MapU and MapV from dividing by zero.
    return baseRect.width > 0 && baseRect.height > 0;
}

bool PartialTexture::MapRange(const Texture& base, const Range& src, Range& mapped) const
{
    Assert(0.0f <= src.xStart && src.xStart <= src.xEnd && src.xEnd <= 1.0f);
    Assert(0.0f <= src.yStart && src.yStart <= src.yEnd && src.yEnd <= 1.0f);
    Rect b;
    if (!GetBaseRect(base, b)) {
        return false;
    }
    // Each end is mapped on its own axis, in Range's field order xStart, xEnd, yStart, yEnd.
    mapped = Range{MapU(b, src.xStart), MapU(b, src.xEnd), MapV(b, src.yStart), MapV(b, src.yEnd)};
    return true;
}

void PartialTexture::DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, float tx1, float ty1,
    float tx2, float ty2, float tx3, float ty3)
{
    Texture* base = Base();
    Rect b;
    if (!base || !GetBaseRect(*base, b)) {
        return;
    }
    // Each vertex's coordinates are mapped on their own, since a triangle carries no range to
    // check.
    base->DrawTriangle(x1, y1, x2, y2, x3, y3, MapU(b, tx1), MapV(b, ty1), MapU(b, tx2), MapV(b, ty2), MapU(b, tx3),
        MapV(b, ty3));
}

void PartialTexture::DrawColoredQuad(float x1, float y1, const Color& c1, float x2, float y2, const Color& c2,
    float x3, float y3, const Color& c3, float x4, float y4, const Color& c4, float xStart, float xEnd, float yStart,
    float yEnd)
{
    Texture* base = Base();
    Range r{};
    if (!base || !MapRange(*base, Range{xStart, xEnd, yStart, yEnd}, r)) {
        return;
    }
    base->DrawColoredQuad(x1, y1, c1, x2, y2, c2, x3, y3, c3, x4, y4, c4, r.xStart, r.xEnd, r.yStart, r.yEnd);
}

void PartialTexture::DrawQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
    float xStart, float xEnd, float yStart, float yEnd)
{
    Texture* base = Base();
    Range r{};
    if (!base || !MapRange(*base, Range{xStart, xEnd, yStart, yEnd}, r)) {
        return;
    }
    base->DrawQuad(x1, y1, x2, y2, x3, y3, x4, y4, r.xStart, r.xEnd, r.yStart, r.yEnd);
}

void PartialTexture::DrawRect(float x1, float x2, float y1, float y2, float xStart, float xEnd, float yStart,
    float yEnd)
{
    Texture* base = Base();
    Range r{};
    if (!base || !MapRange(*base, Range{xStart, xEnd, yStart, yEnd}, r)) {
        return;
    }
    base->DrawRect(x1, x2, y1, y2, r.xStart, r.xEnd, r.yStart, r.yEnd);
}

void PartialTexture::DrawRect(const Rect& rect, float xStart, float xEnd, float yStart, float yEnd)
{
    Texture* base = Base();
    Range r{};
    if (!base || !MapRange(*base, Range{xStart, xEnd, yStart, yEnd}, r)) {
        return;
    }
    base->DrawRect(rect, r.xStart, r.xEnd, r.yStart, r.yEnd);
}

void PartialTexture::DrawSilhouette(const Rect& rect, float xStart, float xEnd, float yStart, float yEnd)
{
    Texture* base = Base();
    Range r{};
    if (!base || !MapRange(*base, Range{xStart, xEnd, yStart, yEnd}, r)) {
        return;
    }
    base->DrawSilhouette(rect, r.xStart, r.xEnd, r.yStart, r.yEnd);
}

void PartialTexture::Draw(float x, float y)
{
    // The whole range 0 .. 1 stretched over a rectangle of the partial texture's own pixel size.
    DrawRect(x, x + static_cast<float>(_width), y, y + static_cast<float>(_height), 0.0f, 1.0f, 0.0f, 1.0f);
}

void PartialTexture::Draw(int x, int y) { DrawRect(Rect(x, y, _width, _height), 0.0f, 1.0f, 0.0f, 1.0f); }

void PartialTexture::DrawSilhouette(int x, int y)
{
    DrawSilhouette(Rect(x, y, _width, _height), 0.0f, 1.0f, 0.0f, 1.0f);
}

// Hit tests ask the base the partial texture holds in use; without one (never
// loaded) the answer is false after the report.
Texture* PartialTexture::HitTestBase(const Point& p, Point& inBase) const
{
    // The point is tested in this texture's own pixels before it is shifted; (3, 5) with _x = 64
    // and _y = 16 becomes (67, 21) in the base.
    if (!Verify(_using != NULL) || !GetRectangle().Contains(p.x, p.y)) {
        return nullptr;
    }
    inBase = Point(p.x + _x, p.y + _y);
    return &*_using;
}

bool PartialTexture::IsPointOpaque(const Point& p) const
{
    Point inBase;
    Texture* base = HitTestBase(p, inBase);
    // A point outside the rectangle, or no base in use, gives false here and in IsTransparentAt
    // alike, so such a point is neither opaque nor transparent.
    return base != nullptr && base->IsPointOpaque(inBase);
}

bool PartialTexture::IsTransparentAt(const Point& p) const
{
    Point inBase;
    Texture* base = HitTestBase(p, inBase);
    return base != nullptr && base->IsTransparentAt(inBase);
}

} // namespace Render
