/*
 * Wraps a base texture so it sits at the offset (_x, _y) inside a transparent frame of _wholeWidth
 * x _wholeHeight. Both constructors store the base in _ownedBase, point _base at it and check the
 * sizes. Natural-size draws move the base by the offset. Hit tests move the point back by the
 * offset before asking the texture in _using, and they treat frame points outside the inner
 * rectangle as transparent and not opaque.
 */
#include "render/TransparentExtensionTexture.h"

#include "Utilites/Assert.h"
#include "render/TextureFactory.h"
#include "xml/XmlElement.h"

namespace Render {

// Only the size of wholeRect is kept. Its origin is asserted to be (0, 0) after the fields are
// set.
TransparentExtensionTexture::TransparentExtensionTexture(HardPointer<Texture> base, const Rect& innerRect,
    const Rect& wholeRect)
    : _x(innerRect.x)
    , _y(innerRect.y)
    , _wholeWidth(wholeRect.width)
    , _wholeHeight(wholeRect.height)
    , _innerWidth(innerRect.width)
    , _innerHeight(innerRect.height)
{
    _ownedBase = base;
    // _ownedBase is assigned first so that _base refers to the owned copy.
    _base = _ownedBase;
    CheckSizes();
    Assert(wholeRect.x == 0);
    Assert(wholeRect.y == 0);
    Assert(_base != NULL);
}

TransparentExtensionTexture::TransparentExtensionTexture(WeakPointer<XmlElement> element)
{
    // A null element is reported and the constructor returns at once, leaving every size 0 and no
    // base.
    if (!Verify(element != NULL)) {
        return;
    }
    _x = element->GetIntAttribute("x");
    _y = element->GetIntAttribute("y");
    _wholeWidth = element->GetIntAttribute("wholeWidth");
    _wholeHeight = element->GetIntAttribute("wholeHeight");
    _innerWidth = element->GetIntAttribute("innerWidth");
    _innerHeight = element->GetIntAttribute("innerHeight");
    CheckSizes();
    // The inner rectangle must fit in the frame. For example, x 10 with innerWidth 30 needs a
    // wholeWidth of at least 40.
    Assert(_x + _innerWidth <= _wholeWidth);
    Assert(_y + _innerHeight <= _wholeHeight);
    // The base is built from the "texture" child. If that fails, the Assert below reports it and
    // the texture has no base.
    _ownedBase = CreateTextureFromXml(element->GetChildElement("texture"));
    _base = _ownedBase;
    Assert(_base != NULL);
}

// Offsets may be 0 but sizes must be positive. A bad value is only reported; construction still
// goes on.
void TransparentExtensionTexture::CheckSizes()
{
    Assert(_x >= 0);
    Assert(_y >= 0);
    Assert(_innerWidth > 0);
    Assert(_innerHeight > 0);
    Assert(_wholeWidth > 0);
    Assert(_wholeHeight > 0);
}

Rect TransparentExtensionTexture::GetRectangle() const { return Rect(0, 0, _wholeWidth, _wholeHeight); }

Rect TransparentExtensionTexture::GetInnerRect() const { return Rect(_x, _y, _innerWidth, _innerHeight); }

// The base is drawn at the frame's position plus the offset: a frame at (100, 50) with offset (8,
// 4) draws the base at (108, 54). Nothing is drawn when Base() gives null.
void TransparentExtensionTexture::Draw(float x, float y)
{
    if (Texture* base = Base()) {
        base->Draw(x + static_cast<float>(_x), y + static_cast<float>(_y));
    }
}

void TransparentExtensionTexture::Draw(int x, int y)
{
    if (Texture* base = Base()) {
        base->Draw(x + _x, y + _y);
    }
}

// The silhouette is shifted the same way as the plain draw.
void TransparentExtensionTexture::DrawSilhouette(int x, int y)
{
    if (Texture* base = Base()) {
        base->DrawSilhouette(x + _x, y + _y);
    }
}

// A stretched or free-form draw of the frame has no meaning for the base
// alone: reported, nothing drawn.
void TransparentExtensionTexture::DrawTriangle(float, float, float, float, float, float, float, float, float, float,
    float, float)
{
    Assert(false);
}

void TransparentExtensionTexture::DrawColoredQuad(float, float, const Color&, float, float, const Color&, float, float,
    const Color&, float, float, const Color&, float, float, float, float)
{
    Assert(false);
}

void TransparentExtensionTexture::DrawQuad(float, float, float, float, float, float, float, float, float, float,
    float, float)
{
    Assert(false);
}

void TransparentExtensionTexture::DrawRect(float, float, float, float, float, float, float, float) { Assert(false); }

void TransparentExtensionTexture::DrawRect(const Rect&, float, float, float, float) { Assert(false); }

void TransparentExtensionTexture::DrawSilhouette(const Rect&, float, float, float, float) { Assert(false); }

// Hit tests ask the base the texture holds in use; without one (never loaded)
// the answers are false after the report.
bool TransparentExtensionTexture::IsPointOpaque(const Point& p) const
{
    // Outside the inner rectangle nothing is opaque. Inside it, the point is moved into the base's
    // coordinates: with offset (8, 4), the point (10, 5) asks the base about (2, 1).
    if (!Verify(_using != NULL) || !GetRectangle().Contains(p.x, p.y) || !GetInnerRect().Contains(p.x, p.y)) {
        return false;
    }
    return _using->IsPointOpaque(Point(p.x - _x, p.y - _y));
}

bool TransparentExtensionTexture::IsTransparentAt(const Point& p) const
{
    // A point outside the frame gives false, since it is not part of this texture. Frame points
    // around the base give true, and only inner points are passed on to the base.
    if (!Verify(_using != NULL) || !GetRectangle().Contains(p.x, p.y)) {
        return false;
    }
    if (!GetInnerRect().Contains(p.x, p.y)) {
        return true;
    }
    return _using->IsTransparentAt(Point(p.x - _x, p.y - _y));
}

} // namespace Render
