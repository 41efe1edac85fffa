#pragma once

#include "Utilites/Rect.h"
#include "Utilites/Variable.h"
#include "controls/MessageReceiver.h"
#include "widgets/SafeControl.h"
#include "widgets/SmoothTextureChanger.h"

#include <string>

// The scroll bar of a list in view: its knot shows which part of the list is
// visible. The owner tells it by "set param " + N + "," + M how many stops
// the list has (N) and how many are visible (M), and both share the active
// player's float named by "variable", the position 0 .. 1: the owner writes
// it to move the knot, the bar writes it, snapped to the stops, when the
// player drags the knot or clicks the bar. Only the knot is drawn: the
// pieces "tr_line_side" (both ends) and "tr_line_center" (its body) and a
// grip ("normal", lit "active") centred on it; nothing lies under it.
//
// XML (attributes of its element): "normal", "active", "length" (L),
// "height" (of the hit area), "variable"; "position" is the bar's left end
// at its vertical centre; "messageReceiver" its name.
class SlideBarControl : public MessageReceiver, public SafeControl {
public:
    SlideBarControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;

    using SafeControl::OnMouseDown;
    using SafeControl::OnMouseMove;
    using SafeControl::OnMouseUp;
    bool IsMouseInside() override;
    bool OnMouseDown() override;
    void OnMouseUp() override;
    bool OnMouseMove() override;
    void OnMouseLeave() override;

    // The stop nearest to v (a tie goes up); v itself with fewer than two stops.
    float Snap(float v) const;

    int GetStops() const { return _stops; }
    int GetVisible() const { return _visible; }
    int GetKnotLength() const { return _knotLength; }
    float GetPosition() const { return _position; }
    bool IsDragging() const { return _isDragging; }
    const SmoothTextureChanger& GetTextureChanger() const { return *_textureChanger; }

private:
    using TexturePointer = SmoothTextureChanger::TexturePointer;

    // The knot's offset from the bar's left end.
    int GetKnotOffset() const;
    bool IsOnGrip(const Point& mouse) const;
    Rect GetKnotRect() const;
    // The knot's pieces around its centre x on the line y.
    void DrawKnot(float centre, int y);
    // The knot's travel; 0 when it fills the bar (a press or drag then
    // leaves the position as it is).
    int GetTravel() const { return _length - _knotLength; }
    void StorePosition(float position);

    TexturePointer _normalTexture;
    TexturePointer _activeTexture;
    TexturePointer _lineSideTexture;
    TexturePointer _lineCenterTexture;
    HardPointer<SmoothTextureChanger> _textureChanger;
    int _length;
    int _height;
    HardPointer<Variable<float>> _variable;
    int _stops;
    int _visible;
    int _knotLength;
    float _position;
    bool _isDragging;
    int _dragStartX;
    float _dragStartPosition;
};
