/*
 * Moves a fish along legs. Each leg runs from _pointA to _pointB, with x linear in the parameter
 * _t and y read from a two-key curve whose end gradients give the start and end pitch. GoTo either
 * starts a leg or queues it behind the current leg or turn. SetDestination splits a leg that is
 * too short or too steep into a detour plus a queued step, and starts a turn when the direction
 * flips. Each Update advances sways and shakes, spends the time budget, then turns, moves along
 * the leg, stays at its end, or takes the next queued step. The drawing helpers map tank y and
 * depth to screen, mirror and tilt the body, and undo that mapping for hit tests.
 */
#include "aquarium/FishWay.h"

#include "Utilites/Assert.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Math.h"
#include "Utilites/Spline.h"
#include "aquarium/ZOrderControl.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

#include <cmath>

namespace {

// Past this many halvings the arc length takes the chords it has: a curve
// that never settles to 0.01 (a position far out of float precision) still
// ends.
const int MAX_ARC_DEPTH = 16;

} // namespace

// The FishTrajectory base is built first, so _position already holds the start place that both leg
// ends copy.
FishWay::FishWay(const WeakPointer<ZOrderControl>& tank, const WeakPointer<XmlElement>& description)
    : FishTrajectory(tank, description)
    , FishAnimation(description)
    , _pointA(_position)
    , _pointB(_position)
    , _length(0.0f)
    , _travelled(0.0f)
    , _t(0.0f)
    , _speed(0.0f)
    , _minSpeed(0.0f)
    , _maxSpeed(DEFAULT_MAX_SPEED)
    , _acceleration(0.0f)
    , _turnTime(0.0f)
    , _distPerAnimation(DEFAULT_DIST_PER_ANIMATION)
    , _timeBudget(0.0f)
    , _timed(-1.0f)
    , _stopAtEnd(false)
    , _turnTimer(0.0f)
    , _turnStartSpeed(0.0f)
    , _turnDrift(0.0f)
    , _turnAngle(0.0f)
    , _startPhase(0.0f)
    , _phase(0.0f)
    , _swimDistance(0.0f)
    , _rotateFaza(-1)
    , _cycles(0)
    , _longShake(7.5f)
    , _shortShake(5.0f)
    , _fishSize(1.0f)
    , _getPill(false)
    , _sink(false)
    , _sinkDepth(SINK_DEPTH)
    , _sinkStart(SINK_START)
    , _endY(_position.y)
    , _drawnPitch(0.0f)
    , _rollStart(false)
    , _drawnCycle(0)
{
    // Runs after the member defaults, so values from "fishInfo" replace them.
    ReadInfo(description);
    // _largeSway's x offset feeds a follower's pace comparison, and _smallSway's x offset feeds
    // the group path measure.
    _largeSway.Init(50.0f, 50.0f, Math::PI / 6.0f, Math::PI / 2.0f);
    _smallSway.Init(1.0f, 1.0f, Math::PI / 6.0f, Math::PI / 2.0f);
}

FishWay::~FishWay() = default;

void FishWay::ReadInfo(const WeakPointer<XmlElement>& description)
{
    if (description->FindChildElement("fishInfo") == NULL) {
        ReportError("Fish: the kind has no \"fishInfo\"");
        // Without "fishInfo" the defaults stay and _turnTime stays 0, so StartTurn sets no turn
        // timer and a turn ends at once.
        _maxAngle = 30.0f;
        return;
    }
    WeakPointer<XmlElement> info = description->GetChildElement("fishInfo");
    _maxSpeed = info->GetFloatAttributeOr("maxSpeed", DEFAULT_MAX_SPEED);
    _maxAngle = info->GetFloatAttribute("maxAngle");
    _turnTime = info->GetFloatAttribute("turnTime");
    _distPerAnimation = info->GetFloatAttributeOr("distPerAnimation", DEFAULT_DIST_PER_ANIMATION);
    // NaN and infinities fail this test as well as zero and negative values.
    if (!(_distPerAnimation > 0.0f && std::isfinite(_distPerAnimation))) {
        ReportError("Fish: \"distPerAnimation\" must be above 0; 30 taken");
        _distPerAnimation = DEFAULT_DIST_PER_ANIMATION;
    }
    // A flat or vertical climb limit would split every leg at infinity.
    if (!(_maxAngle > 0.0f && _maxAngle < 90.0f)) {
        ReportError("Fish: \"maxAngle\" must lie between 0 and 90 degrees; 30 taken");
        _maxAngle = 30.0f;
    }
}

// The base allows any depth change during a turn; subclasses may check for obstacles instead.
bool FishWay::IsDepthChangeFree() { return true; }

// --- Perspective -------------------------------------------------------------

float FishWay::GetFloorLine(float depth) { return (1.0f - depth) * 280.0f + 20.0f; }

float FishWay::TankToScreenY(float y, float depth, float maxY)
{
    float base = GetFloorLine(depth);
    return base + y / (maxY - 20.0f) * (maxY - base);
}

// Exact inverse of TankToScreenY for the same depth and maxY.
float FishWay::ScreenToTankY(float screenY, float depth, float maxY)
{
    float base = GetFloorLine(depth);
    return (screenY - base) / (maxY - base) * (maxY - 20.0f);
}

// Uses the current depth fraction, so the screen y shifts while a turn changes the depth.
float FishWay::GetScreenY() const
{
    return TankToScreenY(_position.y, _position.GetDepthFraction(), _parent->GetMaxY());
}

// --- The leg's curve -----------------------------------------------------------

float FishWay::DistanceBetween(float t0, float t1) const
{
    // The chord between two parameters. x is linear in t, so its share of the leg's width is
    // exact, and only y comes from the curve.
    float dx = (_pointB.x - _pointA.x) * (t1 - t0);
    float dy = _curve.GetValueAtParameter(t1) - _curve.GetValueAtParameter(t0);
    return std::sqrt(dx * dx + dy * dy);
}

// An estimate of 0 forces at least one split, unless the leg has (almost) no length.
float FishWay::ArcLength(float t0, float t1, float estimate) const { return ArcLengthTo(t0, t1, estimate, 0); }

float FishWay::ArcLengthTo(float t0, float t1, float estimate, int depth) const
{
    float m = (t0 + t1) / 2.0f;
    float left = DistanceBetween(t0, m);
    float right = DistanceBetween(m, t1);
    // Splits while the two half chords differ from the whole chord by more than 0.01, down to 2^16
    // pieces at most.
    if (depth < MAX_ARC_DEPTH && std::fabs(estimate - (left + right)) > 0.01f) {
        return ArcLengthTo(t0, m, left, depth + 1) + ArcLengthTo(m, t1, right, depth + 1);
    }
    return left + right;
}

void FishWay::SetPath(float endAngle, float startAngle)
{
    // Gradients are per unit of t, which spans dx in x, so the slope is tan(angle) * dx: 45
    // degrees over 200 gives a gradient of 200.
    float dx = std::fabs(_pointB.x - _pointA.x);
    _curve.Clear();
    _curve.addKey(_pointA.y);
    _curve.addKey(_pointB.y);
    _curve.GetKey(0).gradient = Math::tan(Math::Radians(startAngle)) * dx;
    _curve.GetKey(1).gradient = Math::tan(Math::Radians(endAngle)) * dx;
    _endY = _pointB.y;
    // A restored or drop-in leg keeps one depth. The length is measured only up to t 0.99,
    // matching the cap of PlaceAt.
    _pointB.depth = _pointA.depth;
    _length = ArcLength(0.0f, 0.99f, 0.0f);
}

// The fish keeps its place; only the leg restarts at t 0 from a.
void FishWay::RestoreLeg(const TankPoint& a, const TankPoint& b, float endAngle, float startAngle)
{
    _pointA = a;
    _pointB = b;
    _travelled = 0.0f;
    _t = 0.0f;
    SetPath(endAngle, startAngle);
}

float FishWay::GetPitchAngle(float t) const
{
    float dx = std::fabs(_pointB.x - _pointA.x);
    // A leg with no width or no curve is treated as level.
    if (dx < 0.0001f || _curve.GetKeyCount() == 0) {
        return 0.0f;
    }
    // Any t outside 0 .. 1 (callers pass -1) means the current _t.
    if (t < 0.0f || t > 1.0f) {
        t = _t;
    }
    float angle = Math::Degrees(Math::atan(_curve.GetGradientAtParameter(Math::min(t, 0.99f)) / dx));
    // The sign is mirrored for legs that run to the left, so a positive result means the same tilt
    // of the body either way.
    return IsGoingRight() ? angle : -angle;
}

// A leg with no length counts as finished.
float FishWay::GetPathProgress() const { return _length > 0.0f ? _travelled / _length : 1.0f; }

float FishWay::GetTurnProgress() const { return _turnTime > 0.0f ? 1.0f - _turnTimer / _turnTime : 1.0f; }

float FishWay::GetRemainingDistance(bool pathOnly) const
{
    // Only x distances are summed. With pathOnly false, the queued steps are added in order:
    // position 100, end 300 and steps at 500 and 200 give 200 + 200 + 300 = 700.
    float distance = std::fabs(_pointB.x - _position.x);
    if (!pathOnly) {
        float x = _pointB.x;
        for (const FishWayStep& step : _steps) {
            distance += std::fabs(step.point.x - x);
            x = step.point.x;
        }
    }
    return distance;
}

float FishWay::GetStepProgress(int& cycle, int& cycles) const
{
    cycle = 0;
    cycles = 0;
    if (std::fabs(_pointB.x - _pointA.x) < 1.0f) {
        return 0.0f;
    }
    float perCycle = _distPerAnimation;
    // Swim cycles span the leg plus the phase carried over from the last leg. Example: 30 per
    // cycle, start phase 0.5 and length 100 give total 115 and 3 whole cycles. At distance 50 this
    // is cycle 1 at progress 0.667. At 100 the last short cycle (25 long) is at progress 0.4.
    float total = _startPhase * perCycle + _length;
    float d = ArcLength(0.0f, _t, 0.0f) + _startPhase * perCycle;
    cycle = static_cast<int>(d / perCycle);
    cycles = static_cast<int>(total / perCycle);
    float progress = 1.0f;
    if (cycle < cycles) {
        progress = (d - cycle * perCycle) / perCycle;
    } else if (total - cycles * perCycle > 0.0f) {
        progress = (d - cycles * perCycle) / (total - cycles * perCycle);
    }
    return Math::min(progress, 1.0f);
}

// --- Starting legs ---------------------------------------------------------

void FishWay::AddStep(const TankPoint& point, float endAngle)
{
    // Keeps a single step, replacing any earlier one. The next GoTo runs it before its own point.
    _pendingStep = FishWayStep(point, FishWayStep::FREE_SPEED, endAngle, false);
}

void FishWay::ClearSteps()
{
    _steps.clear();
    _pendingStep.reset();
}

void FishWay::GoTo(const TankPoint& point, float time, float endAngle, bool stopAtEnd)
{
    Assert(!_getPill);
    TankPoint where = point;
    where.y = Math::max(where.y, 0.0f);
    _timeBudget = time;
    _stopAtEnd = false;
    // Any queued steps are dropped. Only the pending step (if any) and this point remain.
    _steps.clear();
    FishWayStep step(where, time, endAngle, stopAtEnd);
    // The point is ahead when it lies in the same direction as the current leg. Example: for a leg
    // 100 → 300 at x 200, a point at 400 gives 200 * 200 ≥ 0, so it starts now. A point at 50 is
    // queued unless the fish already stands at the leg's end.
    bool ahead = (_pointB.x - _pointA.x) * (where.x - _position.x) >= 0.0f;
    if (_turnTimer <= 0.0f && _rotateFaza <= 0 && (ahead || std::fabs(_position.x - _pointB.x) < 1.0f)) {
        if (_pendingStep) {
            FishWayStep pending = *_pendingStep;
            _pendingStep.reset();
            SetDestination(pending.point, pending.time, pending.endAngle, pending.stopAtEnd, false);
            _steps.push_back(step);
        } else {
            SetDestination(where, time, endAngle, stopAtEnd, false);
        }
        return;
    }
    // Turning, rolling, or the point lies behind: after the current leg.
    if (_pendingStep) {
        // The pending step goes before the new point, as in the immediate case.
        _steps.push_back(*_pendingStep);
        _pendingStep.reset();
    }
    _steps.push_back(step);
}

// A destination too close sideways for a swim cycle: a detour beyond it.
bool FishWay::SplitShortMove(TankPoint& where, float time, float endAngle, bool stopAtEnd)
{
    float x = _position.x;
    // Example with _distPerAnimation 30: position 100 and destination 110 give a detour to 140
    // (right) or 70 (left), at the middle height.
    if (std::fabs(where.x - x) >= _distPerAnimation) {
        return false;
    }
    TankPoint mid = where;
    bool right = Math::random(2) == 1;
    mid.x = right ? Math::max(x, where.x) + _distPerAnimation : Math::min(x, where.x) - _distPerAnimation;
    mid.y = (_position.y + where.y) / 2.0f;
    QueueAfterDetour(where, mid, time, endAngle, stopAtEnd);
    return true;
}

// A destination above the steepest climb: first to the crossing of the
// steepest lines from both ends, then back to it.
bool FishWay::SplitSteepMove(TankPoint& where, float time, float endAngle, bool stopAtEnd)
{
    float x = _position.x;
    float y = _position.y;
    float maxAngle = Math::Radians(_maxAngle);
    // Only a climb or fall more than 0.001 radians steeper than _maxAngle is split.
    if (Math::atan2(std::fabs(where.y - y), std::fabs(where.x - x)) - maxAngle <= 0.001f) {
        return false;
    }
    float k = Math::tan(maxAngle);
    // Meets the line climbing at the steepest angle from the fish with the line at the opposite
    // slope through the destination. Example: from (0, 0) to (100, 200) at 45 degrees gives a
    // detour point at (150, 150).
    float crossX = ((where.y + k * where.x) - (y - k * x)) / (2.0f * k);
    float crossY = y + k * (crossX - x);
    if (std::fabs(x - crossX) < MIN_STEEP_LEG || std::fabs(crossX - where.x) < MIN_STEEP_LEG) {
        // When either part would be shorter than MIN_STEEP_LEG, x moves that far beyond the
        // outermost of the three x values, on the side nearer the tank's middle. crossY is kept.
        float high = Math::max(Math::max(x, where.x), crossX) + MIN_STEEP_LEG;
        float low = Math::min(Math::min(x, where.x), crossX) - MIN_STEEP_LEG;
        float middle = (_parent->GetMinX() + _parent->GetMaxX()) / 2.0f;
        crossX = std::fabs(high - middle) < std::fabs(low - middle) ? high : low;
    }
    TankPoint mid = where;
    mid.x = crossX;
    mid.y = crossY;
    QueueAfterDetour(where, mid, time, endAngle, stopAtEnd);
    return true;
}

// The destination goes first in the queue, with the share of the time that
// its leg takes of both; the first leg heads for the detour point.
void FishWay::QueueAfterDetour(TankPoint& where, const TankPoint& mid, float time, float endAngle, bool stopAtEnd)
{
    // The destination's share is its part of the sideways distance: 150 then 50 gives the queued
    // step 0.25 of the time. push_front puts it before any steps already queued.
    float first = std::fabs(_position.x - mid.x);
    float share = first / (first + std::fabs(where.x - mid.x));
    _steps.push_front(FishWayStep(where, (1.0f - share) * time, endAngle, stopAtEnd));
    where = mid;
}

void FishWay::SetDestination(const TankPoint& point, float time, float endAngle, bool stopAtEnd, bool force)
{
    if (!force) {
        // Queued steps pass force, so they may run even while _getPill is set.
        Assert(!_getPill);
    }
    TankPoint where = point;
    where.y = Math::max(where.y, 0.0f);
    bool wentRight = IsGoingRight();
    if (SplitShortMove(where, time, endAngle, stopAtEnd) || SplitSteepMove(where, time, endAngle, stopAtEnd)) {
        // After a split, the first leg ends at the straight slope to the detour point (45 degrees
        // in SplitSteepMove's example) and never stops there.
        endAngle = Math::Degrees(Math::atan((where.y - _position.y) / std::fabs(where.x - _position.x)));
        stopAtEnd = false;
    }
    // A turn is needed when the new x lies on the other side from the direction of the last leg.
    bool needTurn = (where.x < _position.x && wentRight) || (where.x > _position.x && !wentRight);
    _stopAtEnd = stopAtEnd;
    // A new leg ends any stay at the old leg's end.
    _stayTimer = HardPointer<FlarePosition>();
    // Mirrored back, so startAngle is the curve's own slope at the current _t.
    float startAngle = GetPitchAngle(-1.0f);
    if (!wentRight) {
        startAngle = -startAngle;
    }
    if (std::fabs(where.x - _position.x) + 1.0f < _distPerAnimation) {
        WriteToLog("abs(where.x - _position.x) + 1 < _distPerAnimation");
    }
    // The swim cycle keeps its phase across legs; GetStepProgress starts counting from it.
    _startPhase = _phase;
    _travelled = 0.0f;
    _t = 0.0f;
    _pointA = _position;
    _pointB = where;
    _sink = false;
    // Runs while _pointA and _pointB are the new ends.
    LimitDepthChange();
    _curve.Clear();
    _curve.addKey(_pointA.y);
    _curve.addKey(_pointB.y);
    _endY = _pointB.y;
    // A time of 0 or less leaves the leg untimed (-1), so Update never adjusts its speed.
    _timed = time > 0.0f ? time : -1.0f;
    float dx = std::fabs(_pointB.x - _pointA.x);
    if (needTurn) {
        // StartTurn sets the start gradient itself. Without a turn, the leg keeps its start pitch
        // and its depth.
        StartTurn(where, wentRight ? startAngle : -startAngle);
    } else {
        _curve.GetKey(0).gradient = Math::tan(Math::Radians(startAngle)) * dx;
        _pointB.depth = _pointA.depth;
    }
    _curve.GetKey(1).gradient = Math::tan(Math::Radians(endAngle)) * dx;
    _length = ArcLength(0.0f, 0.99f, 0.0f);
    _cycles = static_cast<int>(_length / _distPerAnimation);
    // The roll is kept only on legs of more than 2 swim cycles, while free swimming, off phase 0
    // and on 2 random draws out of 3; otherwise it is switched off.
    if (!(_cycles > 2 && IsFreeSwimming() && std::fabs(_phase) >= 0.01f && Math::random(3) != 1)) {
        _rotateFaza = -1;
    }
    Assert(_length < 5000 && _length > _distPerAnimation / 2);
}

// Inside the tank's invisible range a leg changes depth by at most a step.
void FishWay::LimitDepthChange()
{
    const std::vector<int>& range = _parent->GetInvisibleRange();
    // Outside the tank's invisible x range, or when the range has fewer than 2 values, the depth
    // change is unlimited.
    if (range.size() < 2 || _position.x < range[0] || _position.x > range[1]) {
        return;
    }
    // Example with a step of 40: depth 100 heading for 200 is held at 140.
    _pointB.depth = Math::max(_pointA.depth - _maxDepthStep, Math::min(_pointB.depth, _pointA.depth + _maxDepthStep));
}

void FishWay::StartTurn(const TankPoint& where, float turnAngle)
{
    _turnAngle = turnAngle;
    // Start gradient taken from the straight line to the destination.
    _curve.GetKey(0).gradient = (where.y - _position.y) / std::fabs(where.x - _position.x);
    _turnTimer = _turnTime;
    _turnDrift = 0.0f;
    _turnStartSpeed = _speed;
    // "back_turn" when the destination depth is smaller than the current one, "front_turn"
    // otherwise. Turn moves the depth between the two over the turn.
    SetAnimation(_pointB.depth < _pointA.depth ? "back_turn" : "front_turn");
    if (!IsDepthChangeFree()) {
        _pointB.depth = _pointA.depth;
    }
}

// --- Moving ------------------------------------------------------------------

float FishWay::GetGroupPathMeasure() const
{
    // Counts down over the legs of a group path: at t 0.25 with 2 steps left, the measure is 2.75
    // plus the small sway's x divided by 20.
    return (1.0f - _t) + _groupPath.remainingSteps + _smallSway.GetOffset().x / 20.0f;
}

bool FishWay::Update(float dt)
{
    _largeSway.Update(dt);
    _smallSway.Update(dt);
    _longShake.Add(dt);
    _shortShake.Add(dt);
    float depth = _position.GetDepthFraction();
    // Undoes the slowed dt that FishSlave passes near the front: depth 0 gives dt / 0.75. The
    // budget and countdown therefore run on real time.
    float budgetDt = depth < 0.5f ? dt / (0.5f * depth + 0.75f) : dt;
    _timeBudget -= budgetDt;
    if (_groupPath.countdown > 0.0f) {
        _groupPath.countdown -= budgetDt;
    }
    if (_groupPath.mode == 1 && _groupPath.progress) {
        _groupPath.progress->Set(GetGroupPathMeasure());
    }
    // Timed legs adjust their pace, except stopping legs and fish in group path mode 1, which only
    // publish their measure.
    if (_timed > 0.0f && !_stopAtEnd && _groupPath.mode != 1) {
        AdjustTimedSpeed(dt);
    }
    if (_turnTimer > 0.0f) {
        // A turn takes the whole frame; the fish does not advance along the leg.
        return Turn(dt);
    }
    TankPoint before = _position;
    float effectiveSpeed = _speed;
    if (_stopAtEnd) {
        // A stopping leg slows as it nears the end: at t 0.5 it swims at 0.875 of the speed.
        effectiveSpeed = (1.0f - _t * _t * _t) * _speed;
        if (_t > 0.8f && !_stayTimer) {
            _stayTimer = HardPointer<FlarePosition>(new FlarePosition(STAY_TIME, true, 0.0f, 0.0f, 0.0f));
        }
        // Late in a stopping leg, a target behind the fish cancels the stop and the stay.
        if (_t > 0.9f && IsTargetBehind()) {
            _stopAtEnd = false;
            _stayTimer = HardPointer<FlarePosition>();
        }
    }
    // The test uses the full speed rather than the slowed one, so the fish reaches the end of the
    // leg once less than a frame's full step remains.
    if (_speed * dt < _length - _travelled && !_stayTimer) {
        Move(dt, effectiveSpeed);
        return true;
    }
    if (_stayTimer) {
        if (Stay(dt)) {
            return true;
        }
    } else {
        // Without a stay, the fish snaps to the leg's end, no lower than MIN_Y.
        _position.x = _pointB.x;
        _position.y = Math::max(_pointB.y, MIN_Y);
        _position.depth = _pointB.depth;
    }
    // False here means the leg is over and nothing is queued.
    return TakeNextStep(before);
}

// The target lies on the far side of the leg's end: staying there would
// show the fish's back to it.
bool FishWay::IsTargetBehind() const
{
    // A target at the leg's end x (within 0.1) never counts as behind.
    if (std::fabs(_targetPoint.x - _pointB.x) <= 0.1f) {
        return false;
    }
    float x = _position.x;
    return (x < _targetPoint.x && x < _pointA.x) || (x > _pointA.x && _targetPoint.x < x);
}

void FishWay::AdjustTimedSpeed(float dt)
{
    bool late = false;
    bool early = false;
    if (_groupPath.progress) {
        float reference = _groupPath.progress->Get();
        float measure = GetGroupPathMeasure();
        // Against a group's published progress, only differences above 0.00001 count. An early
        // fish slows twice as hard as a late one speeds up.
        late = measure - reference > 0.00001f;
        early = reference - measure > 0.00001f;
        if (early) {
            _speed = Math::max(_speed - 4.0f * _acceleration * dt, _minSpeed);
            return;
        }
    } else {
        // Late when the remaining budget at this speed cannot cover the remaining length: speed 50
        // and budget 2 cover 100, less than 0.5 * 300, so the fish speeds up to at most 1.5 times
        // _maxSpeed.
        late = _speed * _timeBudget <= (1.0f - _t) * _length;
        early = !late;
    }
    if (late) {
        _speed = Math::min(_speed + 2.0f * _acceleration * dt, 1.5f * _maxSpeed);
    } else if (early) {
        _speed = Math::max(_speed - 2.0f * _acceleration * dt, _minSpeed);
    }
}

bool FishWay::Turn(float dt)
{
    float ratio = _turnStartSpeed > 0.0f ? _speed / _turnStartSpeed : 1.0f;
    // The turn runs faster or slower with the speed compared to its start speed, but never below
    // 0.75 of the frame's time.
    float turnDt = dt * Math::max(0.75f, ratio);
    _turnTimer = Math::max(_turnTimer - turnDt, 0.0f);
    float left = _turnTime > 0.0f ? _turnTimer / _turnTime : 0.0f;
    // The drift grows in the first half of the turn (left above 0.5) and shrinks in the second, so
    // the body swings out and back.
    _turnDrift += (2.0f * left - 1.0f) * _turnStartSpeed * turnDt;
    // The depth slides from _pointA's to _pointB's as the time left falls from 1 to 0.
    _position.depth = _pointB.depth + static_cast<int>((_pointA.depth - _pointB.depth) * left);
    if (_turnTimer <= 0.0f) {
        SetAnimation("side_swim");
        // _rotateFaza 0 lets GoTo start new legs again.
        _rotateFaza = 0;
        _turnAngle = 0.0f;
    }
    return true;
}

void FishWay::PlaceAt(float t)
{
    // t is capped at 0.999, so the curve and gradient are never read at exactly 1, while x snaps
    // to the end.
    if (t > 0.999f) {
        _t = 0.999f;
        _position.x = _pointB.x;
    } else if (t < 0.0f) {
        _t = 0.0f;
        _position.x = _pointA.x;
    } else {
        _t = t;
        _position.x = _pointA.x + t * (_pointB.x - _pointA.x);
    }
}

void FishWay::Move(float dt, float effectiveSpeed)
{
    // _travelled counts arc length, and t = _travelled / _length, so a step of one third of the
    // length gives t 0.333.
    _travelled += effectiveSpeed * dt;
    float t = _travelled / _length;
    if (_stopAtEnd) {
        t = ease(Math::min(t, 1.0f), 0.0f, 0.1f);
    }
    PlaceAt(t);
    _position.y = Math::max(_curve.GetValueAtParameter(_t), MIN_Y);
    // Outside a turn the fish sits at the destination's depth straight away.
    _position.depth = _pointB.depth;
}

// A stay at the end of the leg: the fish drifts on slowly and, late in the
// stay, may sink a little. True while the stay lasts.
bool FishWay::Stay(float dt)
{
    _stayTimer->Update(dt);
    // During the stay, the fish drifts on at 0.488 of its speed.
    _travelled += 0.488f * _speed * dt;
    PlaceAt(ease(Math::min(_travelled / _length, 1.0f), 0.0f, 0.1f));
    float p = _stayTimer->GetFlareProgress();
    if (_sink && p > _sinkStart) {
        // Cosine sink from 0 at _sinkStart to _sinkDepth at the end: with start 0.5 and p 0.75 it
        // has sunk _sinkDepth / 2.
        float sink = (1.0f - Math::cos(Math::PI * (p - _sinkStart) / (1.0f - _sinkStart))) * (_sinkDepth / 2.0f);
        _curve.GetKey(1).value = _endY - sink;
    } else {
        // Without a sink, _endY keeps the end height, so a later sink starts from where the curve
        // ends.
        _endY = _curve.GetKey(1).value;
    }
    _position.y = Math::max(_curve.GetValueAtParameter(_t), MIN_Y);
    // _pointB.y follows the fish, so the next leg starts from where the stay left it.
    _pointB.y = _position.y;
    _position.depth = _pointB.depth;
    if (!_stayTimer->IsDone()) {
        return true;
    }
    _stopAtEnd = false;
    _stayTimer = HardPointer<FlarePosition>();
    return false;
}

bool FishWay::TakeNextStep(const TankPoint& before)
{
    float dx = _position.x - before.x;
    float dy = _position.y - before.y;
    // Counts straight movement between frames, including a snap to the leg's end.
    _swimDistance += std::sqrt(dx * dx + dy * dy);
    if (_steps.empty()) {
        return false;
    }
    FishWayStep step = _steps.front();
    _steps.pop_front();
    // The queued step's time becomes the new budget. force lets it run past the pill check.
    _timeBudget = step.time;
    SetDestination(step.point, step.time, step.endAngle, step.stopAtEnd, true);
    _groupPath.remainingSteps = static_cast<float>(_steps.size());
    return true;
}

// --- Drawing helpers -------------------------------------------------------

FPoint FishWay::GetShake() const
{
    // Two independent shakes: 3 across and 5 up and down.
    return FPoint(3.0f * Math::sin(Math::TWO_PI * _shortShake.GetPhase()),
        5.0f * Math::sin(Math::TWO_PI * _longShake.GetPhase()));
}

float FishWay::GetBodyAngle() const
{
    if (!IsTurning() || _turnTime <= 0.0f) {
        return _drawnPitch;
    }
    // During a turn the angle eases from _turnAngle at the turn's start to _drawnPitch at its end.
    return _drawnPitch + (_turnTimer / _turnTime) * (_turnAngle - _drawnPitch);
}

// Mirrored when going right or when turning, but not both.
bool FishWay::IsBodyMirrored() const { return IsGoingRight() != IsTurning(); }

FPoint FishWay::GetDrawOffset(const FPoint& point) const
{
    FPoint p = point;
    float angle = Math::Radians(_drawnPitch);
    if (IsTurning()) {
        // During a turn, the point is flipped, shifted by the drift and turned half a circle on
        // top of the body angle.
        p = -p;
        p.x -= _turnDrift;
        angle = Math::PI + Math::Radians(GetBodyAngle());
    }
    if (IsGoingRight()) {
        p.x = -p.x;
    }
    return p.Rotate(angle) + GetShake();
}

float FishWay::GetFrameWidth() const { return _frame ? static_cast<float>(_frame->GetRectangle().width) : 0.0f; }

float FishWay::GetFrameHeight() const { return _frame ? static_cast<float>(_frame->GetRectangle().height) : 0.0f; }

// 0.6 at depth fraction 0, 1.0 at 1.
float FishWay::GetDrawScale() const { return 0.6f + 0.4f * _position.GetDepthFraction(); }

bool FishWay::IsPointOnBody(const Point& mouse)
{
    if (!_frame) {
        return false;
    }
    // The body's drawing undone: the fish's place and depth scale, the
    // shake, the pitch, the mirror, the turn's drift and the size.
    float scale = GetDrawScale();
    // Undoes each drawing step in reverse order, then tests the frame's texel. floor keeps points
    // left of or above the middle on the right texel.
    FPoint v((static_cast<float>(mouse.x) - _position.x) / scale, (static_cast<float>(mouse.y) - GetScreenY()) / scale);
    v = (v - GetShake()).Rotate(-Math::Radians(GetBodyAngle()));
    if (IsBodyMirrored()) {
        v.x = -v.x;
    }
    if (IsTurning()) {
        v.x += _turnDrift;
    }
    v = v / _fishSize;
    Point texel(static_cast<int>(std::floor(GetFrameWidth() / 2.0f + v.x)),
        static_cast<int>(std::floor(GetFrameHeight() / 2.0f + v.y)));
    return _frame->IsPointOpaque(texel);
}

float FishWay::GetShadowAlpha(float y)
{
    // Full shadow at y 20 or below, half at 85, none from 150 on.
    return 1.0f - Math::min(Math::max(y - 20.0f, 0.0f) / 130.0f, 1.0f);
}

void FishWay::DrawShadow(const UsingPointer<Render::Texture>& shadow)
{
    if (!shadow) {
        return;
    }
    float s = GetDrawScale();
    float halfWidth = GetFrameWidth() / 2.0f * s;
    float halfHeight = static_cast<float>(shadow->GetRectangle().height) / 2.0f * s;
    // The shadow sits on the floor line of the current depth and moves against the turn's drift in
    // the direction of the leg.
    float x = _position.x - static_cast<float>(Math::sign(_pointB.x - _pointA.x)) * _turnDrift;
    float floor = GetFloorLine(_position.GetDepthFraction());
    Render::device.PushAlpha(GetShadowAlpha(_position.y));
    shadow->DrawRect(x - halfWidth, x + halfWidth, floor - halfHeight, floor + halfHeight, 0.0f, 1.0f, 0.0f, 1.0f);
    Render::device.PopAlpha();
}

bool FishWay::IsPassageFree(ZOrderClientControl& self)
{
    // A turn that keeps its depth passes nothing.
    if (_pointA.depth == _pointB.depth) {
        return true;
    }
    const std::vector<int>& range = _parent->GetInvisibleRange();
    // On or outside the edges of the invisible range, nothing is checked. A range of fewer than 2
    // values gives no such exception.
    if (range.size() >= 2 && (_position.x <= range[0] || _position.x >= range[1])) {
        return true;
    }
    // Only clients whose depth lies between the fish's current depth and self.GetDepth() (for a
    // follower, the destination's) can block it.
    float from = Math::min(_position.GetDepthFraction(), self.GetDepth());
    float to = Math::max(_position.GetDepthFraction(), self.GetDepth());
    std::vector<HardPointer<VolumeObject>> volumes;
    for (const HardPointer<ZOrderClientControl>& client : _parent->GetClients()) {
        float depth = client->GetDepth();
        if (client.Get() != &self && from <= depth && depth <= to) {
            client->AddVolumeObjects(volumes);
        }
    }
    float width = self.GetWidth();
    VolumeObject own(self.GetX() - width / 2.0f, self.GetY(), 0.0f, width, self.GetHeight());
    for (const HardPointer<VolumeObject>& volume : volumes) {
        if (BoxesOverlap(own.GetRect(), volume->GetRect())) {
            return false;
        }
    }
    return true;
}

namespace {

// Corners 0 .. 3 go around the rectangle starting at (x, y).
Point Corner(const Rect& r, int corner)
{
    switch (corner) {
    case 0:
        return Point(r.x, r.y);
    case 1:
        return Point(r.x + r.width, r.y);
    case 2:
        return Point(r.x + r.width, r.y + r.height);
    case 3:
        return Point(r.x, r.y + r.height);
    default:
        Assert(false);
        return Point(r.x, r.y);
    }
}

bool HasCornerIn(const Rect& a, const Rect& b)
{
    for (int corner = 0; corner < 4; ++corner) {
        Point p = Corner(a, corner);
        if (b.Contains(p.x, p.y)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Counts as overlap only when a corner of one rectangle lies in the other, as Rect::Contains
// decides.
bool FishWay::BoxesOverlap(const Rect& a, const Rect& b) { return HasCornerIn(a, b) || HasCornerIn(b, a); }
