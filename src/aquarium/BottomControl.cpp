/*
 * Keeps the position twice: as the integer _x/_y the control draws with, and as _floatPos, which
 * Update moves toward _targetPos while the item is not held. HandleCommand switches between held
 * and resting. OnMouseMove keeps the grabbed point under the mouse. GetScale and GetDepth turn the
 * item's y into its size and drawing depth over the sand band from y 20 to y 300.
 */
#include "aquarium/BottomControl.h"

#include "Utilites/Assert.h"
#include "Utilites/BottomPlace.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "controls/InputEvents.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

namespace {

const char* const NOT_SHOP_ITEM = "not shop's item";
// The sand band: its front edge (largest scale) and back edge.
const float SAND_FRONT = 20.0f;
const float SAND_BACK = 300.0f;
const float SAND_DEPTH = SAND_BACK - SAND_FRONT;
const int DEPTH_RANGE = 2048;

// The current tank's type, or 0 when the stored one is no number.
int ReadTankType()
{
    const std::string name = PermanentStorage::GetLocalString("Current Tank") + " Tank Type";
    const std::string type = PermanentStorage::GetLocalString(name);
    if (!Int::CanParse(type)) {
        ReportError("Tank type '" + type + "' of '" + name + "' is no number");
        return 0;
    }
    return Int::Parse(type);
}

} // namespace

BottomControl::BottomControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : ZOrderClientControl(parent, xe)
    , _targetPos(_x, _y)
    , _floatPos(_x, _y)
    , _groundLine(0)
    , _tankItemId(NOT_SHOP_ITEM)
    , _isDragged(false)
    , _tankType(ReadTankType())
    , _useDepth(xe->GetBoolAttributeOr("fog", true))
{
    EnableFog(_useDepth);
    if (WeakPointer<XmlElement> ground = xe->FindChildElement("ground")) {
        _groundLine = ground->GetIntAttribute("groundLine");
    }
    if (WeakPointer<XmlElement> shopItem = xe->FindChildElement("shopItem")) {
        _tankItemId = shopItem->GetAttributeValue("tankItemId");
    }
    if (WeakPointer<XmlElement> icon = xe->FindChildElement("icon")) {
        _iconTextureId = icon->GetAttributeValue("textureId");
        _iconTexture = ResourceManager::GetTexture(_iconTextureId);
    }
}

float BottomControl::GetScale() const
{
    if (!_useDepth) {
        return 1.0f;
    }
    const float minScale = MIN_SCALE;
    if (!(0.0f < minScale && minScale <= 1.0f)) {
        AssertionFailed("Assertion failed", "0.0 < MIN_SCALE && MIN_SCALE <= 1", __FILE__, __LINE__);
    }
    // At y 160, halfway through the band, the scale is 1.2 + 140 / 280 * (0.6 - 1.2) = 0.9.
    return MAX_SCALE + (static_cast<float>(_y) - SAND_FRONT) / SAND_DEPTH * (MIN_SCALE - MAX_SCALE);
}

float BottomControl::GetDepth()
{
    Assert(-DEPTH_RANGE <= _x && _x < DEPTH_RANGE);
    Assert(-DEPTH_RANGE <= _y && _y < DEPTH_RANGE);
    const float y = static_cast<float>(_y);
    if (y <= SAND_FRONT) {
        return 559.0f / 560.0f;
    }
    if (y >= SAND_BACK) {
        return 1.0f / 560.0f;
    }
    // At y 160: (300 - 160) / 280 * 279 = 139.5, which is cut to step 139, so the depth is 139 /
    // 280 + 1 / 560 = 279 / 560.
    const int step = static_cast<int>((SAND_BACK - y) / SAND_DEPTH * 279.0f);
    return static_cast<float>(step) / 280.0f + 1.0f / 560.0f;
}

bool BottomControl::IsValidPlace() const { return IsValidBottomPlace(_x, _y, _tankType); }

bool BottomControl::IsUnderMouse() { return false; }

bool BottomControl::HandleCommand(const std::string& command)
{
    if (command == "dragIn") {
        _isDragged = true;
        const float scale = GetScale();
        // A scale that is not above 0 (far behind the sand) would divide by
        // zero or turn the offset over: the item is then held at its foot.
        if (scale > 0.0f) {
            // The grab point is stored in unscaled item units: a mouse 30, 60 from the item's
            // screen position at scale 1.2 gives 25, 50, which FollowMouse scales again to the
            // size at the new height.
            const Point offset = GetRememberedPos() - GetScreenPos();
            _grabOffset = FPoint(offset.x, offset.y) / scale;
        } else {
            _grabOffset = FPoint();
        }
        _targetPos = GetPosition();
        return false;
    }
    if (command == "drop") {
        _isDragged = false;
        // On an invalid place the target stays where the drag began, so Update glides the item
        // back from where it was dropped.
        if (IsValidPlace()) {
            _targetPos = GetPosition();
        }
        _floatPos = FPoint(_x, _y);
        return false;
    }
    if (command == "backtrace") {
        _isDragged = false;
        _floatPos = FPoint(_x, _y);
        return false;
    }
    if (command == "valid place") {
        return IsValidPlace();
    }
    return false;
}

void BottomControl::Update(float dt)
{
    if (_isDragged) {
        return;
    }
    const FPoint target(_targetPos.x, _targetPos.y);
    if (_floatPos.x == target.x && _floatPos.y == target.y) {
        return;
    }
    const FPoint way = target - _floatPos;
    const float actualDistance = way.GetLength();
    Assert(actualDistance > 0);
    // At 1000 units per second and dt 0.016 the step is 16: an item 100 away moves 16 along the
    // way, and one 10 away lands on the target.
    const float step = GLIDE_SPEED * dt;
    if (actualDistance <= step || actualDistance <= 0.0f) {
        _floatPos = target;
    } else {
        _floatPos += way * (step / actualDistance);
    }
    _x = static_cast<int>(_floatPos.x);
    _y = static_cast<int>(_floatPos.y);
}

void BottomControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    RememberMousePos(event);
    // The mouse position is remembered even when nothing is dragged, so a later "dragIn" can
    // measure the grab offset.
    if (_isDragged && !event->IsMouseHandled()) {
        FollowMouse(event->GetMousePos());
    }
}

// The item keeps the point where the mouse holds it, at the size it will
// have where the mouse is.
void BottomControl::FollowMouse(const Point& mouse)
{
    const float scale = GetScaleAtMouse(static_cast<float>(mouse.y));
    SetScreenPos(Point(mouse.x - Math::round(_grabOffset.x * scale), mouse.y - Math::round(_grabOffset.y * scale)));
}

// The scale runs from 1.2 to 0.6 over the sand band as the held point sees
// it: the foot is the grab height (at that scale) below the mouse.
float BottomControl::GetScaleAtMouse(float mouseY) const
{
    if (!_useDepth) {
        return 1.0f;
    }
    const float tankY = _parent != NULL ? static_cast<float>(_parent->GetScreenPos().y) : 0.0f;
    const float grabY = _grabOffset.y;
    // The band edges are moved by the grab height at their scale. With the tank at y 0 and a grab
    // height of 50, the front is 80 and the back 330, so a mouse at 205 gives scale 0.9.
    const float front = tankY + SAND_FRONT + MAX_SCALE * grabY;
    const float back = tankY + SAND_BACK + MIN_SCALE * grabY;
    if (mouseY > back) {
        return MIN_SCALE;
    }
    if (mouseY < front || back <= front) {
        return MAX_SCALE;
    }
    return MAX_SCALE + (mouseY - front) / (back - front) * (MIN_SCALE - MAX_SCALE);
}

void BottomControl::PlaceAtScreen(const Point& point)
{
    // Both the target and the float position are reset, so Update sees no distance and the item
    // does not glide.
    SetScreenPos(point);
    _targetPos = GetPosition();
    _floatPos = FPoint(_x, _y);
}
