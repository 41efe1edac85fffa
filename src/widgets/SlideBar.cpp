/*
 * Draws and drives a horizontal slider: a value from 0 to 1 places a knot along a travel of the
 * bar's length less the knot's, with a knob texture centred on it. "set knot" sizes the knot and
 * shows the bar; presses grab the knot or make it jump, and drags turn the pointer's offset into a
 * value.
 */
#include "widgets/SlideBar.h"

#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "Utilites/String.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include <algorithm>

SlideBar::SlideBar(const WeakPointer<XmlElement>& xe)
    : _length(0)
    , _height(0)
    , _knotLength(0)
    , _count(0)
    , _isDragging(false)
    , _value(0.0f)
    , _pressValue(0.0f)
{
    if (Verify(xe != NULL)) {
        _position = xe->ReadPoint();
        _normalTexture = ResourceManager::GetTexture(xe->GetAttributeValue("normal"));
        _activeTexture = ResourceManager::GetTexture(xe->GetAttributeValue("active"));
        _length = xe->GetIntAttribute("length");
        _height = xe->GetIntAttribute("height");
    }
    _lineSideTexture = ResourceManager::GetTexture("tr_line_side");
    _lineCenterTexture = ResourceManager::GetTexture("tr_line_center");
    _textureChanger = HardPointer<SmoothTextureChanger>(new SmoothTextureChanger(_normalTexture, BUTTON_CHANGE_TIME));
}

int SlideBar::GetKnotCentre() const
{
    // With length 200, knot length 50 and value 0.5 the centre is x + 75 + 25 = x + 100, the
    // middle of the travel.
    return _position.x + Math::round(static_cast<float>(_length - _knotLength) * _value) + _knotLength / 2;
}

Point SlideBar::GetKnobCorner() const
{
    Rect knob = _normalTexture ? _normalTexture->GetRectangle() : Rect();
    return Point(GetKnotCentre() - knob.width / 2, _position.y - knob.height / 2);
}

Rect SlideBar::GetKnotRect() const
{
    return Rect(GetKnotCentre() - _knotLength / 2, _position.y - _height / 2, std::max(0, _knotLength),
                std::max(0, _height));
}

Rect SlideBar::GetTravelRect() const
{
    return Rect(_position.x, _position.y - _height / 2, std::max(0, _length), std::max(0, _height));
}

bool SlideBar::IsOnKnob(const Point& p) const
{
    return _normalTexture && _normalTexture->IsPointOpaque(p - GetKnobCorner());
}

float SlideBar::ValueAfterDrag(int dx) const
{
    // A knot that fills the whole length has no travel, so dragging leaves the value as it is.
    const int travel = _length - _knotLength;
    if (travel <= 0) {
        return _value;
    }
    // The offset becomes a share of the travel added to the value at the press: travel 150 and dx
    // 30 add 0.2.
    return Math::clamp01(static_cast<float>(dx) / static_cast<float>(travel) + _pressValue);
}

void SlideBar::Draw()
{
    // A count of zero, or no "set knot" yet, hides the bar.
    if (_count <= 0) {
        return;
    }
    DrawKnot();
    Point knob = GetKnobCorner();
    _textureChanger->Draw(knob.x, knob.y);
}

void SlideBar::DrawKnot()
{
    if (!_lineCenterTexture) {
        return;
    }
    // Only the knot is drawn: its length shows how much of the list is in
    // view, and the empty rest of the travel how much lies beyond.
    const int centre = GetKnotCentre();
    const int lineHeight = _lineCenterTexture->GetRectangle().height;
    const float half = static_cast<float>(lineHeight) * 0.5f;
    // The right end adds the larger half, so an odd length of 51 spans centre - 25 to centre + 26.
    _lineCenterTexture->DrawRect(static_cast<float>(centre - _knotLength / 2),
                                 static_cast<float>(centre + (_knotLength - _knotLength / 2)),
                                 static_cast<float>(_position.y) - half, static_cast<float>(_position.y) + half, 0.0f,
                                 1.0f, 0.0f, 1.0f);
    if (_lineSideTexture) {
        const int bottom = _position.y - lineHeight / 2;
        _lineSideTexture->Draw(centre - _knotLength / 2 - 1, bottom);
        _lineSideTexture->Draw(centre + _knotLength / 2, bottom);
    }
}

void SlideBar::Update(float dt)
{
    if (_count > 0) {
        _textureChanger->Update(dt);
    }
}

bool SlideBar::HitTest(int x, int y)
{
    return GetTravelRect().Contains(x, y) || IsOnKnob(Point(x, y));
}

void SlideBar::OnMouseEnter()
{
    if (_activeTexture) {
        _textureChanger->SetTexture(_activeTexture);
    }
}

void SlideBar::OnMouseLeave()
{
    // While dragging, the knob keeps its active look after the pointer leaves.
    if (!_isDragging && _normalTexture) {
        _textureChanger->SetTexture(_normalTexture);
    }
}

void SlideBar::OnMouseDown()
{
    _isDragging = true;
    const Point mouse = _lastMousePos;
    const int travel = _length - _knotLength;
    if (!IsOnKnob(mouse) && !GetKnotRect().Contains(mouse.x, mouse.y) && GetTravelRect().Contains(mouse.x, mouse.y) &&
        travel > 0) {
        // The knot jumps under the mouse.
        _value = Math::clamp01(static_cast<float>(mouse.x - _knotLength / 2 - _position.x) / static_cast<float>(travel));
    }
    // Later moves measure from this press and value, so a jump followed by a drag goes on from the
    // new place.
    _pressPos = mouse;
    _pressValue = _value;
}

void SlideBar::OnMouseMove(int x, int y)
{
    // Pointer positions beyond the bar's ends are held at them, both for the drag and for the
    // remembered position.
    const int clampedX = std::min(std::max(x, _position.x), _position.x + _length);
    if (_isDragging) {
        _value = ValueAfterDrag(clampedX - _pressPos.x);
    }
    _lastMousePos = Point(clampedX, y);
}

void SlideBar::OnMouseUp()
{
    _isDragging = false;
    if (!IsOnKnob(_lastMousePos) && _normalTexture) {
        _textureChanger->SetTexture(_normalTexture);
    }
}

bool SlideBar::AcceptCommand(const std::string& command)
{
    std::string count = command;
    if (!String::RemoveHead(count, "set knot ")) {
        // Only commands without the prefix are declined; a rejected count still counts as handled.
        return false;
    }
    const int n = Int::Parse(count);
    // A negative count has no knot length (-5 would divide by zero).
    if (!Verify(n >= 0)) {
        return true;
    }
    _count = n;
    // The knot is 5 / (n + 5) of the length: 15 entries give a quarter, 50 of 200, and 0 gives the
    // whole length, leaving no travel.
    _knotLength = Math::round(5.0f / (static_cast<float>(n) + 5.0f) * static_cast<float>(_length));
    return true;
}
