/*
 * Advances a fish each frame and reacts to the pointer. Update runs the timers first; when a love
 * partner exists it hands the rest of the frame to UpdateLove. Otherwise it ages the wish, checks
 * stay targets, moves followers, starts any offered group path, steps the action timer and script,
 * then moves the fish with a depth-scaled time step. UpdateLove and Kiss bring two fish together
 * and end by telling the partner to run away. The mouse handlers only store the pointer and switch
 * actions; UpdateMouse reads the stored position on the next frame.
 */
#include "aquarium/FishControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "aquarium/BubblesPuf.h"
#include "aquarium/FishSlave.h"
#include "aquarium/FishWishes.h"
#include "aquarium/ZOrderControl.h"
#include "controls/FlarePosition.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "xml/XmlElement.h"

namespace {

const char* const TANK_RECEIVER = "Aquarium bottom";
// Path progress past which a stay counts as nearly done in UpdateTargets; KISS_PROGRESS is the
// later mark both partners must pass.
const float LOVE_PROGRESS = 0.95f;
const float KISS_PROGRESS = 0.975f;
const float PILL_HOLD_TIME = 3.0f;
// Seconds the pointer must rest before a LOOK fish comes over; it then studies from LOOK_DISTANCE
// away.
const float LOOK_TIME = 4.0f;
const float LOOK_DISTANCE = 20.0f;
// Distance UpdateLove keeps from a partner that has stopped.
const float MEETING_DISTANCE = 50.0f;

// Fish in the back half of the tank move slower: 0.75 of the time at the
// back wall, all of it from the middle on.
float DepthFactor(float depth) { return depth < 0.5f ? 0.5f * depth + 0.75f : 1.0f; }

// A fish restored from the tank's content has no action running yet: it
// swims until it is given one.
bool HasEnded(const HardPointer<FlarePosition>& timer) { return timer != NULL && timer->IsDone(); }

} // namespace

void FishControl::Update(float dt)
{
    _lifeTime += dt;
    UpdateTimers(dt);
    // A partner that has died is forgotten before the love check, so the frame proceeds normally.
    if (_lovePartner != NULL && !_lovePartner.IsAlive()) {
        _lovePartner = WeakPointer<FishControl>();
    }
    // While in love the fish skips wishes, targets, followers, script and mouse; UpdateLove moves
    // it instead.
    if (_lovePartner != NULL) {
        UpdateLove(dt);
        return;
    }
    if (_wish != NULL) {
        _wish->Update(dt);
        if (_wish->IsEmpty()) {
            _wish = HardPointer<FishWishes>();
        }
    }
    UpdateTargets();
    for (const HardPointer<FishSlave>& follower : _followers) {
        follower->Update(dt);
    }
    // Runs before the state is read below, because it switches the fish to PATH.
    StartGroupPath();
    const int state = GetStateId();
    // In these states the action timer runs alongside movement; stay states advance it only once
    // the way has ended, further down.
    if (state == SWIM || state == CURSOR_LOOK || state == CURSOR_LOVE || state == PATH || state == SOLD ||
        state == BUY) {
        if (_actionTimer != NULL) {
            _actionTimer->Update(dt);
        }
    }
    // A finished action timer starts the next scripted action, except on a group path or during a
    // sale.
    if (state != PATH && state != SOLD && HasEnded(_actionTimer)) {
        NextScriptAction();
    }
    UpdateBreath(dt);
    // Only what follows slows at depth; timers and breathing above use the real dt.
    dt *= DepthFactor(_position.GetDepthFraction());
    FollowMouthWithBubbles();
    // When the sale timer ends the fish is removed from the tank, unless its parent is another
    // FishControl.
    if (GetStateId() == SOLD && HasEnded(_actionTimer) && GetParent() != NULL &&
        !GetParent().IsKindOf<FishControl>()) {
        GetTank()->RemoveFish(WeakPointer<ZOrderClientControl>(this));
    }
    UpdateSwimBurst(dt);
    UpdateMouse(dt);
    // FishWay::Update returns false when the way is finished; the fish then advances its stay
    // timer once more and OnWayEnded picks what comes next.
    if (!FishWay::Update(dt)) {
        const int ended = GetStateId();
        const bool atPlace = ended == STUDY || ended == HIDE || ended == STUDY_BY_CLICK || ended == TO_COMFORT;
        if (atPlace && _actionTimer != NULL) {
            _actionTimer->Update(dt);
        }
        OnWayEnded();
    } else if (GetStateId() == TO_COMFORT && _stopAtEnd) {
        SetSink(true);
    }
}

// Jump, wish delay, pill, love timeout, transient effects, arrival.
void FishControl::UpdateTimers(float dt)
{
    // Jump acceleration fades quadratically: e runs from 1 to 0 over JUMP_TIME, so halfway the
    // gain is 4 × 0.25 = 1 acceleration unit per second; after the jump the fish slows to its
    // minimum.
    if (_jump && !IsTurning()) {
        if (_jumpClock < JUMP_TIME) {
            const float e = (JUMP_TIME - _jumpClock) / JUMP_TIME;
            _speed = Math::min(_speed + 4.0f * e * e * _acceleration * dt, _maxSpeed);
        } else {
            _speed = Math::max(_speed - _acceleration * dt, _minSpeed);
        }
    }
    _jumpClock += dt;
    _wishDelay -= dt;
    if (_wishDelay > 0.0f) {
        _wishDelay -= dt;
        if (_wishDelay <= 0.0f) {
            HandleCommand("show wish");
        }
    }
    if (_pillTimer != NULL) {
        _pillTimer->Update(dt);
        if (_pillTimer->IsDone()) {
            _pillTimer = HardPointer<FlarePosition>();
            // Phase 1 becomes 2 when its timer ends and phase 3 becomes 0; GetPillTint fades in on
            // 1, holds on 2 and fades out on 3.
            _pillPhase = _pillPhase == 1 ? 2 : _pillPhase == 3 ? 0 : _pillPhase;
        }
    }
    if (_loveTimeout > 0.0f) {
        _loveTimeout -= dt;
        if (_loveTimeout <= 0.0f) {
            _lovePartner = WeakPointer<FishControl>();
        }
    }
    _effects.Update(dt);
    if (_arrivalTimer != NULL) {
        _arrivalTimer->Update(dt);
        if (_arrivalTimer->IsDone()) {
            _arrivalTimer = HardPointer<FlarePosition>();
        }
    }
}

// Near the end of a stay at a plant or at the medic's point.
void FishControl::UpdateTargets()
{
    const int state = GetStateId();
    // Only one fish at a time holds the commanded slot; it shows love near the end of a stay, and
    // InterruptAction frees the slot.
    if (state == STUDY && _stopAtEnd && !GetTank()->HasCommandedFish() && GetPathProgress() > LOVE_PROGRESS) {
        GetTank()->SetCommandedFish(WeakPointer<ZOrderClientControl>(this));
        HandleCommand("show love");
    }
    // Switching to STUDY makes this fire once; the plant effect and, during a pill fetch, the pill
    // message go out at that moment.
    if (state == STUDY_BY_CLICK && _stopAtEnd && GetPathProgress() > LOVE_PROGRESS) {
        MessageServer::SendMessage(GetTank()->GetReceiverName(), "start effect on waterplant");
        SetStateId(STUDY);
        if (_getPill) {
            _getPill = false;
            MessageServer::SendMessage(TANK_RECEIVER, "get pill");
        }
    }
    // At the comfort point the pill is taken: the flag clears so commands work again, and phase 3
    // starts the tint timer.
    if (_getPill && GetStateId() == TO_COMFORT && _stopAtEnd && GetPathProgress() > LOVE_PROGRESS) {
        _getPill = false;
        MessageServer::SendMessage(TANK_RECEIVER, "get pill");
        _pillTimer = HardPointer<FlarePosition>(new FlarePosition(PILL_FADE_TIME, true, 0.0f, 0.0f, PILL_HOLD_TIME));
        _pillPhase = 3;
    }
}

// The steps of a group path offered since the last update.
void FishControl::StartGroupPath()
{
    if (_pathMoves.empty()) {
        return;
    }
    const FishWayStep first = _pathMoves.front();
    // The first step starts at once and the rest queue behind it in _steps; clearing _pathMoves
    // makes this run once per offer.
    GoTo(first.point, first.time, first.endAngle, false);
    _steps.insert(_steps.end(), _pathMoves.begin() + 1, _pathMoves.end());
    _pathMoves.clear();
    SetStateId(PATH);
}

// Now and then a few bubbles rise from the mouth.
void FishControl::UpdateBreath(float dt)
{
    _breathTimer -= dt;
    // Every 10 to 15 seconds the bubbles toggle: a running puff is stopped, otherwise a new one
    // starts at the mouth's x.
    if (_breathTimer >= 0.0f) {
        return;
    }
    if (!_bubbleEffects.IsEmpty()) {
        StopEffects(_bubbleEffects);
    } else {
        ParticleEffect* bubbles = _bubbleEffects.AddEffect("BreafBubbles");
        bubbles->_x = _position.x + static_cast<float>(_mouthX);
        bubbles->_y = GetScreenY();
        bubbles->Restart();
    }
    _breathTimer = Math::random(10.0f, 15.0f);
}

void FishControl::FollowMouthWithBubbles()
{
    if (_bubbleEffects.IsEmpty()) {
        return;
    }
    // Each frame every breath effect is moved to the mouth, so bubbles follow the fish as it
    // moves.
    const TankPoint mouth = GetMouthOnScreen();
    for (ParticleEffect* effect : _bubbleEffects.GetEffects()) {
        effect->_x = mouth.x;
        effect->_y = mouth.y;
    }
}

// Bursts of speed while the fish has swum slowly on average.
void FishControl::UpdateSwimBurst(float dt)
{
    _swimBurstTimer->Update(dt);
    const FishGroupPath& group = GetGroupPath();
    // On a group path only the member with mode 1 regulates its speed here; the others keep the
    // pace set for them.
    if (GetStateId() == PATH && group.mode != 1) {
        return;
    }
    // Example: 200 units in 10 s is 20 per second; with _distPerAnimation 50 that is below 25, so
    // a flaring burst speeds the fish up. Otherwise it slows at a quarter of its acceleration, a
    // mode-1 member never below twice its minimum.
    const float averageSpeed = _lifeTime > 0.0f ? GetSwimDistance() / _lifeTime : 0.0f;
    if (_swimBurstTimer->IsFlaring() && averageSpeed < _distPerAnimation * 0.5f) {
        _speed = Math::min(_speed + _acceleration * dt, _maxSpeed);
    } else {
        const float lowest = group.mode == 1 ? 2.0f * _minSpeed : _minSpeed;
        _speed = Math::max(_speed - _acceleration * 0.25f * dt, lowest);
    }
}

// A "look" fish comes to look at a pointer that rests; moving it sends the
// fish away again. A fish swimming to the pointer follows it.
void FishControl::UpdateMouse(float dt)
{
    const Point mouse = GetRememberedPos();
    // Any pointer move resets a positive look timer, keeps a negative cooldown and sends a looking
    // fish away.
    if (mouse != _lastMouse) {
        _lastMouse = mouse;
        if (GetStateId() == CURSOR_LOVE) {
            TankPoint target = PointerAtDepth(mouse);
            // A CURSOR_LOVE fish retargets only to points whose y exceeds the tank's minimum y.
            if (GetTank()->GetMinY() < target.y) {
                SetTargetPoint(target);
            }
        }
        if (_lookTimer > 0.0f) {
            _lookTimer = 0.0f;
        }
        if (_mouseAction == LOOK && GetStateId() == CURSOR_LOOK) {
            ExecuteAction("swim 1..5");
        }
        return;
    }
    const int state = GetStateId();
    // Only a LOOK fish that is not busy and not fetching a pill counts rest time.
    if (_mouseAction != LOOK || state == CURSOR_LOOK || state == STUDY_BY_CLICK || state == TO_COMFORT ||
        state == SOLD || _getPill) {
        return;
    }
    _lookTimer += dt;
    if (_lookTimer <= LOOK_TIME) {
        return;
    }
    TankPoint target = PointerAtDepth(mouse);
    target.y = Math::max(target.y, 10.0f);
    if (GetTank()->GetMinY() < target.y) {
        ExecuteAction("cursor_look");
        // The fish approaches from the side, at 90 or 270 degrees, jittered by up to _maxAngle.
        const float side = Math::random(2) == 0 ? 90.0f : 270.0f;
        StudyAt(target, LOOK_DISTANCE, side + Math::random(-_maxAngle, _maxAngle), FishWayStep::FREE_SPEED);
        // The negative restart is a cooldown: from -40..-30 the timer needs 34 to 44 seconds of
        // resting pointer to pass LOOK_TIME again.
        _lookTimer = Math::random(-40.0f, -30.0f);
    }
}

// The pointer as a tank point a little in front of where the fish heads.
TankPoint FishControl::PointerAtDepth(const Point& mouse) const
{
    TankPoint point;
    // One depth step in front of the fish's destination, capped at MAX_DEPTH - 1; y is then
    // converted at that depth.
    point.depth = Math::min(_pointB.depth + MAX_DEPTH_STEP, TankPoint::MAX_DEPTH - 1);
    point.x = static_cast<float>(mouse.x);
    point.y = ScreenToTankY(static_cast<float>(mouse.y), point.GetDepthFraction(), GetTank()->GetMaxY());
    return point;
}

// Swimming to the love partner, matching its pace, and the kiss when both
// have arrived.
void FishControl::UpdateLove(float dt)
{
    // Holding a strong pointer keeps the partner alive for this frame.
    HardPointer<FishControl> partner(_lovePartner);
    const TankPoint& partnerEnd = partner->GetPointB();
    // A new course is set only when both the meeting point and the own destination are at least 1
    // unit off the partner's destination, so an unchanged target is not reissued each frame.
    if (Math::fabs(_meetingX - partnerEnd.x) >= 1.0f && Math::fabs(_pointB.x - partnerEnd.x) >= 1.0f && !_getPill) {
        if (partner->IsStopAtEnd()) {
            _meetingX = partnerEnd.x;
            _meetingY = partnerEnd.y;
            _meetingZ = partnerEnd.depth;
            // A stopped partner is approached from 50 units at angle 290 when the meeting x
            // exceeds 400, else 70; a moving one is chased to its destination with its pitch.
            StudyAt(partnerEnd, MEETING_DISTANCE, _meetingX > 400.0f ? 290.0f : 70.0f, FishWayStep::FREE_SPEED);
        } else {
            GoTo(partnerEnd, FishWayStep::FREE_SPEED, partner->GetPitchAngle(1.0f), false);
        }
    }
    dt *= DepthFactor(_position.GetDepthFraction());
    if (partner->IsStopAtEnd()) {
        _speed = _maxSpeed;
    } else {
        const float own = GetRemainingDistance(false);
        const float theirs = partner->GetRemainingDistance(false);
        // Pace matching: own 100 and theirs 120 gives 79.8 < 100, so speed up at twice
        // acceleration; own 50 and theirs 120 fails that and slows at four times, down to 0.4 of
        // the minimum.
        if (theirs - 40.2f < own) {
            _speed = Math::min(_speed + 2.0f * _acceleration * dt, _maxSpeed);
        } else if (theirs > own) {
            _speed = Math::max(_speed - 4.0f * _acceleration * dt, 0.4f * _minSpeed);
        }
    }
    // The way's end is not handled while in love; the kiss check below ends the pursuit.
    FishWay::Update(dt);
    if ((GetStateId() == SOLD || GetStateId() == BUY) && _actionTimer != NULL) {
        _actionTimer->Update(dt);
    }
    if (GetPathProgress() > KISS_PROGRESS && _stopAtEnd && partner->GetPathProgress() > KISS_PROGRESS) {
        Kiss(partner);
    }
}

void FishControl::Kiss(const HardPointer<FishControl>& partner)
{
    // _meetingY is converted to a screen y in place before the bubbles and the partner use it.
    _meetingY = TankToScreenY(_meetingY, _pointB.GetDepthFraction(), GetTank()->GetMaxY());
    // Bubbles rise only when the meeting x lies strictly between -1000 and 1000.
    if (-1000.0f < _meetingX && _meetingX < 1000.0f) {
        TankPoint meeting(_meetingX, _meetingY, _pointB.GetDepthFraction());
        _effects.AddEffect(
            1, HardPointer<EffectBase>(new BubblesPuf(GetMouthOnScreen(), meeting, PUF_BUBBLES, PUF_SPEED)));
    }
    // The partner flees from the truncated meeting point, e.g. x 412.7 is sent as 412.
    partner->HandleCommand("run away " + Int::ToString(Math::TruncateToInt(_meetingX)) + "," +
                           Int::ToString(Math::TruncateToInt(_meetingY)));
    _lovePartner = WeakPointer<FishControl>();
    ExecuteAction("swim 1..2");
}

void FishControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // A click another fish has already captured, a sold fish or a pill fetch is ignored.
    if (event->IsMouseCaptured() || GetStateId() == SOLD || _getPill) {
        return;
    }
    if (IsUnderMouse()) {
        // About 30 clicks in 100 on the fish show hearts.
        if (Math::random(0, 100) < 30) {
            HandleCommand("show harts");
        }
        InterruptAction();
        // A RUN_AWAY_ON_CLICK fish whose swim action starts gains one acceleration unit, capped at
        // twice its maximum, and captures the mouse so later fish skip this click.
        if (_mouseAction == RUN_AWAY_ON_CLICK && ExecuteAction("swim 8..10")) {
            _speed = Math::min(_speed + _acceleration, 2.0f * _maxSpeed);
            event->CaptureMouse();
        }
    } else if (_mouseAction == LOVE && GetStateId() != STUDY_BY_CLICK && GetStateId() != TO_COMFORT) {
        // A LOVE fish clicked elsewhere follows the pointer, unless it is on a click study or
        // going to comfort.
        ExecuteAction("cursor_love");
    }
}

void FishControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    if (GetStateId() == SOLD || _getPill) {
        return;
    }
    // Stored for UpdateMouse, which compares it with _lastMouse on the next frame.
    RememberMousePos(event);
    // A RUN_AWAY fish under the pointer speeds up only while one more acceleration unit stays
    // below twice its maximum, then drops its current action.
    if (_mouseAction == RUN_AWAY && 2.0f * _maxSpeed > _speed + _acceleration && IsUnderMouse()) {
        _speed = Math::min(_speed + _acceleration, 2.0f * _maxSpeed);
        InterruptAction();
    }
}
