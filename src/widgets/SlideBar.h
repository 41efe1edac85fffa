#pragma once

#include "Utilites/Rect.h"
#include "widgets/BaseButton.h"
#include "widgets/SmoothTextureChanger.h"

#include <string>

class XmlElement;

// The owner-drawn horizontal scroll bar: a knot on a travel of length L whose
// length shows how much lies beyond the visible part ("set knot " + N items:
// 5 / (N + 5) of L), dragged or made to jump under the mouse; its value runs
// from 0 (left) to 1. Only the knot is drawn: the body "tr_line_center"
// stretched over its length, an end "tr_line_side" at each end and the knob
// picture, which lights up under the mouse, at its centre; nothing lies
// under it. The bar is shown only while N is above 0.
//
// XML (attributes of its element): "x", "y" (the travel's left end and
// vertical centre; 0 when absent), "normal", "active" (knob pictures),
// "length" (L) and "height" (of the press area).
class SlideBar : public BaseButton {
public:
    explicit SlideBar(const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;
    bool HitTest(int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseDown() override;
    void OnMouseUp() override;
    void OnMouseMove(int x, int y) override;
    // "set knot " + N.
    bool AcceptCommand(const std::string& command) override;

    // The owner reads and sets the knot's place directly.
    float GetValue() const { return _value; }
    void SetValue(float value) { _value = value; }
    int GetCount() const { return _count; }
    int GetKnotLength() const { return _knotLength; }
    bool IsDragging() const { return _isDragging; }
    const SmoothTextureChanger& GetTextureChanger() const { return *_textureChanger; }

private:
    using TexturePointer = SmoothTextureChanger::TexturePointer;

    int GetKnotCentre() const;
    void DrawKnot();
    Point GetKnobCorner() const;
    Rect GetKnotRect() const;
    Rect GetTravelRect() const;
    bool IsOnKnob(const Point& p) const;
    // The value for the mouse moved by dx from the press; the value stays
    // where the knot fills the travel (nothing to move along).
    float ValueAfterDrag(int dx) const;

    TexturePointer _normalTexture;
    TexturePointer _activeTexture;
    TexturePointer _lineSideTexture;
    TexturePointer _lineCenterTexture;
    Point _position;
    int _length;
    int _height;
    int _knotLength;
    int _count;
    bool _isDragging;
    float _value;
    Point _lastMousePos;
    Point _pressPos;
    float _pressValue;
    HardPointer<SmoothTextureChanger> _textureChanger;
};
