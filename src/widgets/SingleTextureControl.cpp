/*
 * Shows part of a texture: the constructor stores the shown part as fractions of the whole
 * picture, and the getters turn those back into texels for the part's rectangle and for the pixel
 * under the mouse that the hit tests read. The drawn size and the position come from the XML or
 * from the shown part.
 */
#include "widgets/SingleTextureControl.h"

#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

namespace {

// Texel counts and sizes are rounded by adding a half and truncating.
int RoundUp(float value) { return static_cast<int>(value + 0.5f); }

} // namespace

SingleTextureControl::SingleTextureControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, xe), _width(0), _height(0), _tx(0.0f), _ty(0.0f), _tw(1.0f), _th(1.0f)
{
    if (xe == NULL) {
        return;
    }
    Rect whole;
    if (WeakPointer<XmlElement> texture = xe->GetRequiredChildElement("texture")) {
        _texture = ResourceManager::GetTexture(texture->GetAttributeValue("textureId"));
        if (_texture) {
            whole = _texture->GetRectangle();
        }
        // A picture without pixels (or none at all, reported by the manager)
        // has no parts to divide into: the whole of nothing is shown.
        if (whole.width > 0 && whole.height > 0) {
            const float w = static_cast<float>(whole.width);
            const float h = static_cast<float>(whole.height);
            // Fractions of the picture: in a 256 by 128 picture, tx 64 gives 0.25, and an absent
            // tw gives 256 / 256 = 1.
            _tx = static_cast<float>(texture->GetIntAttributeOr("tx", 0)) / w;
            _ty = static_cast<float>(texture->GetIntAttributeOr("ty", 0)) / h;
            _tw = static_cast<float>(texture->GetIntAttributeOr("tw", whole.width)) / w;
            _th = static_cast<float>(texture->GetIntAttributeOr("th", whole.height)) / h;
            Assert(_tx >= 0.0 && _tx <= 1.0f);
            Assert(_ty >= 0.0 && _ty <= 1.0f);
            Assert(_tw >= 0.0 && _tw <= 1.0f);
            Assert(_th >= 0.0 && _th <= 1.0f);
        }
    }
    WeakPointer<XmlElement> size = xe->GetChildElement("size");
    if (size != NULL) {
        _width = size->GetIntAttribute("width");
        _height = size->GetIntAttribute("height");
    } else {
        // Without "size" the drawn size is the shown part in texels: tw 100 of a 256-wide picture
        // gives 256 * 0.390625 = 100.
        _width = RoundUp(static_cast<float>(whole.width) * _tw);
        _height = RoundUp(static_cast<float>(whole.height) * _th);
    }
    WeakPointer<XmlElement> centre = xe->GetChildElement("centerPosition");
    if (centre != NULL) {
        Point at = centre->ReadPoint();
        // Integer halves: a centre of (100, 50) with width 101 and height 40 gives x 50 and y 30.
        _x = at.x - _width / 2;
        _y = at.y - _height / 2;
    }
}

Rect SingleTextureControl::GetTextureRect() const
{
    // The fractions are turned back with the texture's present size, so 0.25 of a 256-wide picture
    // is 64 again.
    Rect whole = _texture ? _texture->GetRectangle() : Rect();
    const float w = static_cast<float>(whole.width);
    const float h = static_cast<float>(whole.height);
    return Rect(RoundUp(_tx * w), RoundUp(_ty * h), RoundUp(_tw * w), RoundUp(_th * h));
}

void SingleTextureControl::DrawTexture()
{
    if (!_texture) {
        return;
    }
    Point at = GetScreenPos();
    const float x = static_cast<float>(at.x);
    const float y = static_cast<float>(at.y);
    // Screen x and y ranges first, then the horizontal and vertical texture ranges of the shown
    // part.
    _texture->DrawRect(x, x + static_cast<float>(_width), y, y + static_cast<float>(_height), _tx, _tx + _tw, _ty,
                       _ty + _th);
}

Point SingleTextureControl::GetPixelUnderMouse() const
{
    Rect part = GetTextureRect();
    Point mouse = GetRememberedPos();
    Point at = GetScreenPos();
    // The mouse's offset from the control's corner is added to the part's texel origin, without
    // scaling by the drawn size.
    return Point(part.x + mouse.x - at.x, part.y + mouse.y - at.y);
}

bool SingleTextureControl::HitTest() const { return _texture && _texture->IsPointOpaque(GetPixelUnderMouse()); }

bool SingleTextureControl::IsTransparentUnderMouse() const
{
    return _texture && _texture->IsTransparentAt(GetPixelUnderMouse());
}
