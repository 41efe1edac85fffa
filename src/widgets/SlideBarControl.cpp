/*
 * Implements the list scroll bar. The owner's "set param" message sets the stop count and the
 * visible count, and from them the knot length and its travel (length minus knot) follow. The
 * position 0..1 is kept both in _position and in the shared float variable: Update copies the
 * variable into _position whenever no drag is under way, so the owner can move the knot, and the
 * mouse handlers write the snapped value back through StorePosition. A press either grabs the knot
 * or makes it jump under the mouse, moves shift it relative to the press, and release snaps
 * _position itself to the nearest stop.
 */
#include "widgets/SlideBarControl.h"

#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "Utilites/String.h"
#include "render/ResourceManager.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlElement.h"

#include <algorithm>

SlideBarControl::SlideBarControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MessageReceiver(xe)
    , SafeControl(parent, xe)
    , _length(0)
    , _height(0)
    , _stops(0)
    , _visible(0)
    , _knotLength(0)
    , _position(0.0f)
    , _isDragging(false)
    , _dragStartX(0)
    , _dragStartPosition(0.0f)
{
    std::string variableName;
    if (xe != NULL) {
        _normalTexture = ResourceManager::GetTexture(xe->GetAttributeValue("normal"));
        _activeTexture = ResourceManager::GetTexture(xe->GetAttributeValue("active"));
        _length = xe->GetIntAttribute("length");
        _height = xe->GetIntAttribute("height");
        variableName = xe->GetAttributeValue("variable");
    }
    _lineSideTexture = ResourceManager::GetTexture("tr_line_side");
    _lineCenterTexture = ResourceManager::GetTexture("tr_line_center");
    // The changer starts on the normal grip; OnMouseMove swaps it to the lit picture and
    // OnMouseLeave swaps it back.
    _textureChanger = HardPointer<SmoothTextureChanger>(new SmoothTextureChanger(_normalTexture, BUTTON_CHANGE_TIME));
    _variable = HardPointer<Variable<float>>(new PermanentVariableOrDef<Local, float>(variableName, 0.0f));
    // The knot starts at the stored position, before any message has set the stop count.
    _position = _variable->Get();
}

void SlideBarControl::AcceptMessage(const std::string& message)
{
    std::string param = message;
    if (!String::RemoveHead(param, "set param ")) {
        MessageReceiver::AcceptMessage(message);
        return;
    }
    // Malformed numbers are reported by the parser and read as 0.
    const std::string::size_type comma = param.find(',');
    const int stops = Int::Parse(param.substr(0, comma));
    const int visible = Int::Parse(comma == std::string::npos ? std::string() : param.substr(comma + 1));
    // A negative visible count has no knot length (it could divide by zero).
    if (!Verify(visible >= 0)) {
        return;
    }
    _stops = stops;
    _visible = visible;
    // With fewer than two stops the knot fills the bar, so its travel is 0. Otherwise the knot
    // takes M / (M + N) of L: L = 200, N = 15 and M = 5 give round(200 × 5 / 20) = 50, which
    // leaves a travel of 150. The divisor is at least 2 here, because M ≥ 0 and N ≥ 2.
    if (_stops < 2) {
        _knotLength = _length;
    } else {
        _knotLength = Math::round(static_cast<float>(_length) * static_cast<float>(_visible) /
                                  (static_cast<float>(_visible) + static_cast<float>(_stops)));
    }
}

float SlideBarControl::Snap(float v) const
{
    if (_stops < 2) {
        return v;
    }
    // The stops sit at k / (N − 1), and d is the stop at or below v. With N = 5 and v = 0.3: d =
    // 1, lo = 0.25 and hi = 0.5, and 0.3 is nearer lo, so the result is 0.25. At v = 1, d = 4 and
    // lo = 1, so the top end stays in range.
    const float b = static_cast<float>(_stops - 1);
    const float d = static_cast<float>(Math::TruncateToInt(b * v));
    const float lo = d / b;
    const float hi = (d + 1.0f) / b;
    return hi - v > v - lo ? lo : hi;
}

void SlideBarControl::StorePosition(float position) { _variable->Set(position); }

// Rounded to whole pixels; it is 0 when the knot fills the bar.
int SlideBarControl::GetKnotOffset() const { return Math::round(static_cast<float>(GetTravel()) * _position); }

bool SlideBarControl::IsOnGrip(const Point& mouse) const
{
    if (!_normalTexture) {
        return false;
    }
    const Rect grip = _normalTexture->GetRectangle();
    const Point at = GetScreenPos();
    // Maps the mouse into the grip picture's own pixels. The grip is centred horizontally on the
    // knot's centre (left end + offset + knot / 2) and vertically on the bar's line.
    return _normalTexture->IsPointOpaque(Point(mouse.x + grip.width / 2 - GetKnotOffset() - _knotLength / 2 - at.x,
                                               mouse.y + grip.height / 2 - at.y));
}

Rect SlideBarControl::GetKnotRect() const
{
    const Point at = GetScreenPos();
    // The knot's box is centred on the bar's line; negative sizes shrink to 0.
    return Rect(at.x + GetKnotOffset(), at.y - _height / 2, std::max(0, _knotLength), std::max(0, _height));
}

bool SlideBarControl::IsMouseInside()
{
    if (_stops <= 1) {
        return false;
    }
    const Point at = GetScreenPos();
    const Point mouse = GetRememberedPos();
    // The grip can stick out past the bar's band, so its opaque pixels count as inside too.
    const Rect bar(at.x, at.y - _height / 2, std::max(0, _length), std::max(0, _height));
    return bar.Contains(mouse.x, mouse.y) || IsOnGrip(mouse);
}

bool SlideBarControl::OnMouseDown()
{
    _isDragging = true;
    const Point mouse = GetRememberedPos();
    if (!IsOnGrip(mouse) && !GetKnotRect().Contains(mouse.x, mouse.y) && GetTravel() > 0) {
        // The knot jumps so that its centre is under the mouse.
        _position = Math::clamp01(static_cast<float>(mouse.x - _knotLength / 2 - GetScreenPos().x) /
                            static_cast<float>(GetTravel()));
        // Worked example: at.x = 100, knot 50, travel 150 and mouse at 200 give (200 − 25 − 100) /
        // 150 = 0.5. The variable gets the snapped value, while _position stays exact until
        // release.
        StorePosition(Snap(_position));
    }
    // Moves are measured from this press, so a drag that follows a jump continues from the jumped
    // place.
    _dragStartX = mouse.x;
    _dragStartPosition = _position;
    return false;
}

bool SlideBarControl::OnMouseMove()
{
    if (_isDragging && GetTravel() > 0) {
        const int dx = GetRememberedPos().x - _dragStartX;
        // Measured relative to the press: with a travel of 150, moving 30 pixels right of the
        // press adds 0.2.
        _position = Math::clamp01(_dragStartPosition + static_cast<float>(dx) / static_cast<float>(GetTravel()));
        StorePosition(Snap(_position));
    }
    // Every move lights the grip, whether or not a drag is under way.
    if (_activeTexture) {
        _textureChanger->SetTexture(_activeTexture);
    }
    return true;
}

void SlideBarControl::OnMouseUp()
{
    if (!_isDragging) {
        return;
    }
    // Only release snaps _position itself, so the knot settles on the stop the variable already
    // holds.
    _position = Snap(_position);
    StorePosition(_position);
    _isDragging = false;
}

void SlideBarControl::OnMouseLeave()
{
    if (_normalTexture) {
        _textureChanger->SetTexture(_normalTexture);
    }
}

void SlideBarControl::Update(float dt)
{
    // Below two stops, neither does the fade run nor does the knot follow the variable.
    if (_stops < 2) {
        return;
    }
    _textureChanger->Update(dt);
    // During a drag the variable holds the snapped value, so reading it back would pin the knot to
    // the stops while it is being dragged.
    if (!_isDragging) {
        // The knot follows the owner.
        _position = _variable->Get();
    }
}

void SlideBarControl::DrawKnot(float centre, int y)
{
    // Only the knot is drawn: its length shows which share of the list is in
    // view, and the empty rest of the bar what lies beyond.
    const float halfKnot = static_cast<float>(_knotLength / 2);
    if (_lineCenterTexture) {
        const int half = _lineCenterTexture->GetRectangle().height / 2;
        // The body spans from centre − half to centre + half − 1, and each end piece is drawn from
        // centre − half − 1 and centre + half − 1. Every piece is centred vertically on y.
        _lineCenterTexture->DrawRect(centre - halfKnot, centre + halfKnot - 1.0f, static_cast<float>(y - half),
                                     static_cast<float>(y + half), 0.0f, 1.0f, 0.0f, 1.0f);
    }
    if (_lineSideTexture) {
        const float bottom = static_cast<float>(y - _lineSideTexture->GetRectangle().height / 2);
        _lineSideTexture->Draw(centre - halfKnot - 1.0f, bottom);
        _lineSideTexture->Draw(centre + halfKnot - 1.0f, bottom);
    }
}

void SlideBarControl::Draw()
{
    // With exactly one stop the knot is still drawn, filling the whole bar.
    if (_stops < 1) {
        return;
    }
    const Point at = GetScreenPos();
    // Uses the exact travel × position rather than the rounded offset: left end + half knot +
    // travel × position.
    const float centre = static_cast<float>(at.x + _knotLength / 2) + static_cast<float>(GetTravel()) * _position;
    DrawKnot(centre, at.y);
    if (_normalTexture) {
        // The grip is centred on the knot's centre and on the line y.
        const Rect grip = _normalTexture->GetRectangle();
        _textureChanger->Draw(Math::TruncateToInt(centre - static_cast<float>(grip.width / 2)),
                              at.y - grip.height / 2);
    }
}
