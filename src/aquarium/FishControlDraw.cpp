#include "aquarium/FishControl.h"

#include "Utilites/Color.h"
#include "Utilites/Math.h"
#include "aquarium/FishBodyDraw.h"
#include "aquarium/FishSlave.h"
#include "aquarium/FishWishes.h"
#include "aquarium/ZOrderControl.h"
#include "controls/FlarePosition.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

namespace {

// How fast the net rises with its catch, screen units per whole sale.
const float NET_RISE = 1400.0f;
const Color PILL_TINT(162, 255, 0, 255);
const Color NO_TINT(255, 255, 255, 255);

// 1 for a leg to the right, -1 to the left, 0 straight up or down.
float LegDirection(const FishWay& way) { return static_cast<float>(Math::sign(way.GetPointB().x - way.GetPointA().x)); }

} // namespace

// Fogged by depth (the device fog follows the z the fish is drawn at) and
// warmer the higher it swims; its shadow, the landing net while sold, the
// body, the emotion effects and the wish cloud; then, unfogged, its
// bubbles, followers and the net's front.
void FishControl::Draw()
{
    const Point at = GetScreenPos();
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(at.x), static_cast<float>(at.y), GetFogDepth(*this, GetDepth()));
    DrawFogged();
    _bubbleEffects.Draw();
    _effects.Draw(1);
    for (const HardPointer<FishSlave>& follower : _followers) {
        follower->Draw();
    }
    if (GetStateId() == SOLD) {
        _landingNet.DrawFront();
    }
    Render::device.PopMatrix();
}

// Everything drawn in the fish's own fog: the shadow, the back of the net,
// the body and what shows at its emotion point.
void FishControl::DrawFogged()
{
    FishFogScope fog(MixFogColour(Render::device.GetFogColor(), _position.y, GetTank()->GetMaxY()));
    float screenY = GetScreenY();
    const bool sold = GetStateId() == SOLD;
    const float saleProgress = sold && _actionTimer != NULL ? _actionTimer->GetFlareProgress() : 0.0f;
    if (sold && saleProgress > 0.5f && _followers.empty()) {
        screenY += (saleProgress - 0.5f) * NET_RISE;
    } else if (_arrivalTimer != NULL) {
        const float rest = 1.0f - _arrivalTimer->GetFlareProgress();
        screenY += rest * rest * _dropHeight;
    }
    Render::device.PushMatrix();
    DrawShadow(_shadow);
    if (sold) {
        DrawSale(saleProgress, screenY);
    }
    const float scale = 0.4f * _position.GetDepthFraction() + 0.6f;
    Render::device.Translate(_position.x, screenY, 0.0f);
    Render::device.Scale3(scale, scale, 0.0f);
    Render::device.PushMatrix();
    Render::device.PushColor(GetPillTint());
    FishBodyDraw::Draw(*this);
    Render::device.PopColor();
    Render::device.PopMatrix();
    DrawEmotions();
    Render::device.PopMatrix();
}

// The love effects and the wish cloud at the emotion point; during a turn
// the point glides from where it was to where it turns to.
void FishControl::DrawEmotions()
{
    const FPoint emotion = GetDrawOffset(GetEmotionPoint());
    FPoint drawn = emotion;
    if (IsTurning()) {
        drawn = _lastEmotionPoint + (emotion - _lastEmotionPoint) * GetTurnProgress();
    } else {
        _lastEmotionPoint = emotion;
    }
    Render::device.Translate(drawn.x, drawn.y, 0.0f);
    _loveEffects.Draw();
    if (_wish != NULL) {
        float fromLeft = IsGoingRight() ? 1.0f : 0.0f;
        if (IsTurning()) {
            fromLeft = IsGoingRight() ? GetTurnProgress() : 1.0f - GetTurnProgress();
        }
        _wish->SetPosition(FPoint(0.0f, 0.0f));
        _wish->Draw(1.0f, Math::clamp01(fromLeft));
    }
}

// The medicine's tint: fading in, held while the fish swims to the pill and
// three seconds after, fading out.
Color FishControl::GetPillTint() const
{
    const bool flaring = _pillTimer != NULL && _pillTimer->IsFlaring();
    if (_pillPhase == 1 && flaring) {
        return Color::Lerp(NO_TINT, PILL_TINT, _pillTimer->GetFlareProgress());
    }
    if (_pillPhase == 3 && flaring) {
        return Color::Lerp(NO_TINT, PILL_TINT, 1.0f - _pillTimer->GetFlareProgress());
    }
    return _pillPhase == 2 || _pillPhase == 3 ? PILL_TINT : NO_TINT;
}

// The net comes down the sale path to the fish; a school leader's net
// takes the followers one after another, then the whole catch rises.
void FishControl::DrawSale(float progress, float& screenY)
{
    const FPoint leader(_position.x, screenY - LegDirection(*this) * GetTurnDrift());
    FPoint net(_position.x, screenY);
    if (_followers.empty()) {
        if (progress < 0.5f) {
            net = leader + _salePath.getGlobalFrame(2.0f * progress);
        }
    } else {
        net = CatchSchool(progress, screenY, leader);
    }
    _landingNet.SetPathOffset(net);
    _landingNet.DrawBack();
}

FPoint FishControl::CatchSchool(float progress, float& screenY, const FPoint& leader)
{
    const int count = static_cast<int>(_followers.size());
    const float stage = 0.75f / static_cast<float>(count + 1);
    std::vector<FPoint> points;
    for (const HardPointer<FishSlave>& follower : _followers) {
        const FPoint own = follower->GetScreenPoint();
        points.push_back(FPoint(own.x - LegDirection(*follower) * follower->GetTurnDrift(), own.y));
    }
    if (progress >= stage * static_cast<float>(count + 1)) {
        screenY += (progress - 0.75f) * NET_RISE;
        const FPoint net(_position.x, screenY);
        for (const HardPointer<FishSlave>& follower : _followers) {
            follower->SetNextDrawPoint(net, 1.0f);
        }
        return net;
    }
    const int taken = Math::min(static_cast<int>(progress / stage), count);
    const float t = (progress - stage * static_cast<float>(taken)) / stage;
    FPoint net;
    if (taken == 0) {
        const FishSlave& first = *_followers[0];
        const FPoint start = FPoint(_position.x, screenY) + FPoint(-LegDirection(first) * first.GetTurnDrift(), 0.0f) +
                             _salePath.getGlobalFrame(t);
        net = start + (points[0] - start) * t;
    } else {
        const FPoint& from = points[taken - 1];
        const FPoint& to = taken < count ? points[taken] : leader;
        net = from + (to - from) * t;
    }
    for (int i = 0; i < count; ++i) {
        if (i < taken) {
            _followers[i]->SetNextDrawPoint(net, 1.0f);
        } else if (i == taken) {
            _followers[i]->SetNextDrawPoint(points[i], t);
        }
    }
    return net;
}
