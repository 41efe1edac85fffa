#include "aquarium/ExtendedWaterPlantControl.h"

#include "Utilites/FPoint.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "aquarium/WaterPlantLayer.h"
#include "aquarium/ZOrderControl.h"
#include "controls/EffectLibrary.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"

namespace {

const char* const REFUSAL_SAMPLE = "not_allow";
// Frightened fish stop up to this far from the fear point.
const float FEAR_SPREAD = 50.0f;
// The depth scale of fish orders and the way a fish swims there (5: to a
// point, turning to the heading at the end).
const float FISH_DEPTHS = 280.0f;
const char* const ORDER_MODE = "5";

std::string OrderText(const std::string& order, int x, int y, int depth, int heading)
{
    return "fish command " + order + " " + Int::ToString(x) + "," + Int::ToString(y) + "," + Int::ToString(depth) +
           "," + ORDER_MODE + "," + Int::ToString(heading);
}

} // namespace

void ExtendedWaterPlantControl::OnMouseDown(const WeakPointer<MouseDownEvent>&) {}

// A quick click on a held plant (released within a tenth of a second)
// sends fish to it.
void ExtendedWaterPlantControl::OnMouseUp(const WeakPointer<MouseUpEvent>&)
{
    if (_isFixed || !IsClick()) {
        return;
    }
    if (_hasFear) {
        SendFearOrder();
    } else {
        SendPleaseOrder();
    }
}

bool ExtendedWaterPlantControl::IsClick()
{
    return IsDragged() && 0.0f <= _dragTime && _dragTime <= CLICK_TIME &&
           dynamic_cast<ZOrderControl*>(_parent.Get()) != nullptr;
}

void ExtendedWaterPlantControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    if (!_isFixed) {
        BottomControl::OnMouseMove(event);
    }
}

// The mouse over the plant's box hits where a layer is opaque, at the
// pixel under it or one of its four neighbours.
bool ExtendedWaterPlantControl::IsUnderMouse()
{
    const float scale = GetScale();
    if (_isFixed || scale <= 0.0f) {
        return false;
    }
    const float width = GetWidth();
    const float height = GetHeight();
    const float ground = static_cast<float>(GetGroundLine());
    const Point mouse = GetRememberedPos();
    const Point at = GetScreenPos();
    const float x = static_cast<float>(mouse.x - at.x) + width / 2.0f;
    const float y = static_cast<float>(mouse.y - at.y);
    if (x < 0.0f || x > width || y < -ground || y > height - ground) {
        return false;
    }
    const int px = Math::round(x / scale);
    const int py = Math::round(y / scale);
    return IsOpaqueAt(px, py) || IsOpaqueAt(px + 1, py) || IsOpaqueAt(px - 1, py) || IsOpaqueAt(px, py + 1) ||
           IsOpaqueAt(px, py - 1);
}

bool ExtendedWaterPlantControl::IsOpaqueAt(int x, int y)
{
    if (_isMirrored) {
        x = GetUnscaledWidth() - x;
    }
    for (const std::unique_ptr<WaterPlantLayer>& layer : GetLayersInUse()) {
        if (!layer->IsFishEffect() && layer->IsOpaqueAt(x, y, GetGroundLine())) {
            return true;
        }
    }
    return false;
}

bool ExtendedWaterPlantControl::HandleCommand(const std::string& command)
{
    if (command == "mirror") {
        return Mirror();
    }
    if (command == "start fear effect") {
        return StartFearEffect();
    }
    if (command == "startEffect") {
        return StartEffectCommand();
    }
    if (command == "is effect?") {
        return !_fishEffectName.empty();
    }
    if (command == "drop") {
        // Placed: the purchase is the player's now.
        _isBeingPlaced = false;
    }
    return BottomControl::HandleCommand(command);
}

bool ExtendedWaterPlantControl::Mirror()
{
    if (_canBeMirrored || !_mirroredLayers.empty()) {
        _isMirrored = !_isMirrored;
    } else {
        Sound::GetSoundSystem().PlaySample(REFUSAL_SAMPLE);
    }
    return false;
}

// With a fear zone fish are sent there (true: an order went out);
// without one the plant only plays its effect.
bool ExtendedWaterPlantControl::StartFearEffect()
{
    if (_cooldown > 0.0f) {
        return false;
    }
    if (!_hasFear) {
        StartEffectCommand();
        return false;
    }
    SendFearOrder();
    return true;
}

// True when the effect answers a fear order; after any other start, or a
// start that failed, the plant waits before it plays again.
bool ExtendedWaterPlantControl::StartEffectCommand()
{
    if (_cooldown > 0.0f) {
        return false;
    }
    if (!StartFishEffect()) {
        _cooldown = EFFECT_COOLDOWN;
        return false;
    }
    _actionCountdown = _actionTime;
    if (_fearSent) {
        _fearSent = false;
        return true;
    }
    _cooldown = EFFECT_COOLDOWN;
    return false;
}

// A looping effect plays from its start again; a one-shot effect is started
// when none is running.
bool ExtendedWaterPlantControl::StartFishEffect()
{
    for (const std::unique_ptr<WaterPlantLayer>& layer : GetLayersInUse()) {
        if (ParticleEffect* effect = layer->GetLoopingEffect()) {
            effect->Restart();
            effect->Update(0.0f);
            return true;
        }
    }
    if (!_fishEffects.IsEmpty() || _fishEffectName.empty() || !EffectLibrary::HasEffect(_fishEffectName)) {
        return false;
    }
    ParticleEffect* effect = _fishEffects.AddEffect(_fishEffectName);
    effect->_x = static_cast<float>(_fishEffectPos.x);
    effect->_y = static_cast<float>(_fishEffectPos.y);
    effect->Restart();
    return true;
}

// A fish is sent to a random point near the fear point, within the fear
// arc, and faces the plant when it arrives.
void ExtendedWaterPlantControl::SendFearOrder()
{
    if (!_hasFear) {
        return;
    }
    const float angle = _fearAngle + Math::random(-_fearArc / 2.0f, _fearArc / 2.0f);
    const float distance = Math::random(0.0f, FEAR_SPREAD);
    const float scale = GetScale();
    const Point at = GetScreenPos();
    const Point fear = FPoint(static_cast<float>(_fearPoint.x) * scale, static_cast<float>(_fearPoint.y) * scale)
                           .ToIPoint();
    const Point spread = FPoint(0.0f, distance).Rotate(-angle / Math::DEGREES_PER_RADIAN).ToIPoint();
    Point target(at.x + fear.x + spread.x, at.y + fear.y + spread.y);
    const Point away = at - target;
    int heading = Math::round(
        Math::atan2(static_cast<float>(away.y), static_cast<float>(away.x)) * Math::DEGREES_PER_RADIAN);
    if (_isMirrored) {
        target.x = 2 * at.x - target.x;
        heading = 360 - heading;
    }
    SendToTank(OrderText("order to", target.x, target.y, static_cast<int>(GetDepth() * FISH_DEPTHS), heading));
    _fearSent = true;
}

void ExtendedWaterPlantControl::SendPleaseOrder()
{
    const Point at = GetScreenPos();
    SendToTank(OrderText("please to", at.x, at.y, static_cast<int>(GetDepth() * FISH_DEPTHS), _isMirrored ? 360 : 0));
}

void ExtendedWaterPlantControl::SendToTank(const std::string& message)
{
    if (MessageReceiver* tank = dynamic_cast<MessageReceiver*>(_parent.Get())) {
        MessageServer::SendMessage(tank->GetReceiverName(), message);
    }
}
