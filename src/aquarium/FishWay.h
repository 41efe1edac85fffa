#pragma once

#include "Utilites/CircularSway.h"
#include "Utilites/CyclicFloat.h"
#include "Utilites/FPoint.h"
#include "Utilites/Rect.h"
#include "Utilites/SplinePath.h"
#include "aquarium/FishAnimation.h"
#include "aquarium/FishTrajectory.h"
#include "controls/FlarePosition.h"

#include <list>
#include <optional>
#include <string>

class ZOrderClientControl;
struct Point;

// The shared path of a fish group as one member's way sees it: the
// per-player clock that the first member drives, the member count, the
// group's name, this member's mode (1 drives the clock, above 1 follows
// it), the steps still queued when the last one was taken, and the time
// left on the shared path.
struct FishGroupPath {
    HardPointer<PermanentVariable<Local, float>> progress;
    HardPointer<PermanentVariableOrDef<Local, int>> memberCount;
    std::string name;
    int mode = 0;
    float remainingSteps = 0.0f;
    float countdown = 0.0f;
    float pathTime = 0.0f;
};

// How a fish swims: one leg at a time from a start point (_pointA) to a
// destination (_pointB) along a curve in y over x, at a speed between its
// limits, turning (and changing depth) when the leg reverses its direction,
// rolling now and then on a long free leg, queueing further legs, and
// resting a while at the end of a leg that stops there. Too short and too
// steep legs are split into two. Also the perspective of the tank, the
// pitch and sway of the drawn body, its shadow and the pixel test.
//
// The description's "fishInfo" gives "maxSpeed" (default 200), "maxAngle"
// (degrees), "turnTime" (seconds) and "distPerAnimation" (the distance of one
// swim cycle, default 30; a value of 0 or less is reported and the default
// taken).
class FishWay : public FishTrajectory, public FishAnimation {
public:
    static constexpr float DEFAULT_DIST_PER_ANIMATION = 30.0f;
    static constexpr float DEFAULT_MAX_SPEED = 200.0f;
    // No leg goes lower than this.
    static constexpr float MIN_Y = 30.0f;
    // The stay at the end of a leg that stops there.
    static constexpr float STAY_TIME = 11.0f;
    // How deep the end of a stay sinks (half of it), and from which part of
    // the stay on.
    static constexpr float SINK_DEPTH = 40.0f;
    static constexpr float SINK_START = 0.8f;
    // The shortest leg of a split steep move.
    static constexpr float MIN_STEEP_LEG = 100.0f;

    FishWay(const WeakPointer<ZOrderControl>& tank, const WeakPointer<XmlElement>& description);
    ~FishWay() override;

    // The tank height of a screen y at the fish's own depth.
    virtual float ToTankY(float screenY) = 0;
    // Whether the fish may change depth on its current leg; yes by default.
    virtual bool IsDepthChangeFree();
    // Whether the fish swims freely (it may roll then).
    virtual bool IsFreeSwimming() = 0;

    // The perspective of a tank whose swimming area reaches maxY: the floor
    // line at the depth fraction (20 at the front glass, 300 at the back),
    // and tank height and screen y into each other.
    static float GetFloorLine(float depth);
    static float TankToScreenY(float y, float depth, float maxY);
    static float ScreenToTankY(float screenY, float depth, float maxY);
    // The screen y of the fish's position at its own depth.
    float GetScreenY() const;

    // Behaviour's way of heading somewhere: at once when the point lies
    // ahead (or the current leg is done), else after the current leg; during
    // a turn or a roll the point is queued.
    void GoTo(const TankPoint& point, float time, float endAngle, bool stopAtEnd);
    // Starts a leg from the position to the point (time -1: at the fish's
    // own speed; the pitch at the end in degrees; whether it stays there).
    // force allows it while the fish is on its way to a pill.
    void SetDestination(const TankPoint& where, float time, float endAngle, bool stopAtEnd, bool force);
    // Rebuilds the current leg's curve between _pointA and _pointB with
    // these pitches (degrees) at its ends; the leg keeps _pointA's depth.
    void SetPath(float endAngle, float startAngle);
    // A leg from stored content: from a to b (at a's depth) with these end
    // pitches, not begun.
    void RestoreLeg(const TankPoint& a, const TankPoint& b, float endAngle, float startAngle);
    // Moves along the way; false when the leg is done and nothing is queued.
    bool Update(float dt);
    // Stores one step to take after the current leg (replacing an earlier
    // one), at the fish's own speed, without a stay.
    void AddStep(const TankPoint& point, float endAngle);
    void ClearSteps();

    // The pitch of the leg in degrees at t (outside 0 .. 1: the current t).
    float GetPitchAngle(float t) const;
    // The length of the curve between the parameters, refined while the
    // estimate differs from the sum of two halves by more than 0.01 (to a
    // fixed depth, so no input can make it run away).
    float ArcLength(float t0, float t1, float estimate) const;
    // The straight distance between the leg's points at the two parameters.
    float DistanceBetween(float t0, float t1) const;
    // The sideways distance left on the leg, and on the queued steps too
    // unless pathOnly.
    float GetRemainingDistance(bool pathOnly) const;
    // The progress within the current swim cycle, 0 .. 1; cycle gets the
    // cycle's number, cycles their count on the leg.
    float GetStepProgress(int& cycle, int& cycles) const;
    // A point of the drawn frame (pixels from its centre) as drawn: turned,
    // mirrored, pitched and swayed like the body.
    FPoint GetDrawOffset(const FPoint& point) const;

    // Whether the point falls on an opaque pixel of the frame as the body
    // drawing drew it; the point is relative to the origin the fish draws
    // from (the screen point less the fish control's screen position).
    bool IsPointOnBody(const Point& point);
    // The shadow on the floor line under the fish, fading as it rises.
    void DrawShadow(const UsingPointer<Render::Texture>& shadow);
    // The shadow's alpha at the fish's height: full on the floor, gone
    // 130 above 20.
    static float GetShadowAlpha(float y);
    // The obstacle test of a depth change: no other client of the tank whose
    // depth lies between the fish's depth and its destination's may overlap
    // the fish's box.
    bool IsPassageFree(ZOrderClientControl& self);

    // The leg and the motion.
    const TankPoint& GetPointA() const { return _pointA; }
    const TankPoint& GetPointB() const { return _pointB; }
    // The destination's depth fraction: fish are sorted by where they head.
    float GetDestinationDepth() const { return _pointB.GetDepthFraction(); }
    float GetLength() const { return _length; }
    float GetTravelled() const { return _travelled; }
    // travelled / length: how far along the leg the fish is.
    float GetPathProgress() const;
    float GetT() const { return _t; }
    bool IsTurning() const { return _turnTimer > 0.0f; }
    float GetTurnTimer() const { return _turnTimer; }
    float GetTurnTime() const { return _turnTime; }
    float GetTurnDrift() const { return _turnDrift; }
    // 0 at the start of a turn, 1 at its end.
    float GetTurnProgress() const;
    bool IsStopAtEnd() const { return _stopAtEnd; }
    bool IsStaying() const { return static_cast<bool>(_stayTimer); }
    bool HasQueuedSteps() const { return !_steps.empty(); }
    const std::list<FishWayStep>& GetSteps() const { return _steps; }
    void SetSteps(const std::list<FishWayStep>& steps) { _steps = steps; }
    bool HasPendingStep() const { return _pendingStep.has_value(); }
    // Whether the leg goes right (its destination right of its start).
    bool IsGoingRight() const { return _pointB.x > _pointA.x; }

    float GetSpeed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    float GetMinSpeed() const { return _minSpeed; }
    void SetMinSpeed(float speed) { _minSpeed = speed; }
    float GetMaxSpeed() const { return _maxSpeed; }
    float GetAcceleration() const { return _acceleration; }
    void SetAcceleration(float acceleration) { _acceleration = acceleration; }
    float GetMaxAngle() const { return _maxAngle; }
    void SetMaxAngle(float degrees) { _maxAngle = degrees; }
    float GetDistPerAnimation() const { return _distPerAnimation; }
    float GetTimeBudget() const { return _timeBudget; }
    void SetTimeBudget(float time) { _timeBudget = time; }
    void SetTurnStartSpeed(float speed) { _turnStartSpeed = speed; }
    void SetStopAtEnd(bool stop) { _stopAtEnd = stop; }
    float GetPhase() const { return _phase; }
    float GetSwimDistance() const { return _swimDistance; }
    int GetRotateFaza() const { return _rotateFaza; }
    float GetFishSize() const { return _fishSize; }
    void SetFishSize(float size) { _fishSize = size; }
    bool IsGettingPill() const { return _getPill; }
    void SetGettingPill(bool getPill) { _getPill = getPill; }
    void SetSink(bool sink) { _sink = sink; }
    const TankPoint& GetTargetPoint() const { return _targetPoint; }
    void SetTargetPoint(const TankPoint& point) { _targetPoint = point; }
    // The sway of the drawn body: the big and small circling offsets, and the
    // phases of the 7.5 s and 5.0 s shakes.
    const CircularSway& GetLargeSway() const { return _largeSway; }
    const CircularSway& GetSmallSway() const { return _smallSway; }
    float GetLongShakePhase() const { return _longShake.GetPhase(); }
    float GetShortShakePhase() const { return _shortShake.GetPhase(); }
    // The shake added to the drawn body.
    FPoint GetShake() const;
    // The body's angle as drawn: the drawn pitch, blended towards the turn
    // angle while a turn runs.
    float GetBodyAngle() const;
    // Whether the body is drawn mirrored (facing right).
    bool IsBodyMirrored() const;
    // The depth's drawing scale, 0.6 at the back to 1 at the front.
    float GetDrawScale() const;
    // Whether two boxes overlap: a corner of either lies inside the other.
    static bool BoxesOverlap(const Rect& a, const Rect& b);
    // The frame drawn last (its size is the fish's size).
    const UsingPointer<Render::Texture>& GetFrame() const { return _frame; }
    void SetFrame(const UsingPointer<Render::Texture>& frame) { _frame = frame; }
    float GetFrameWidth() const;
    float GetFrameHeight() const;
    float GetDrawnPitch() const { return _drawnPitch; }
    FishGroupPath& GetGroupPath() { return _groupPath; }

protected:
    // The remaining-path measure of a group member: what is left of this
    // leg, the steps still queued and a little sway.
    float GetGroupPathMeasure() const;

    TankPoint _pointA;
    TankPoint _pointB;
    SplinePath<float> _curve;
    float _length;
    float _travelled;
    float _t;
    float _speed;
    float _minSpeed;
    float _maxSpeed;
    float _acceleration;
    float _turnTime;
    float _distPerAnimation;
    float _timeBudget;
    float _timed;
    bool _stopAtEnd;
    HardPointer<FlarePosition> _stayTimer;
    float _turnTimer;
    float _turnStartSpeed;
    float _turnDrift;
    float _turnAngle;
    float _startPhase;
    float _phase;
    float _swimDistance;
    int _rotateFaza;
    int _cycles;
    std::list<FishWayStep> _steps;
    std::optional<FishWayStep> _pendingStep;
    TankPoint _targetPoint;
    CircularSway _largeSway;
    CircularSway _smallSway;
    CyclicFloat _longShake;
    CyclicFloat _shortShake;
    float _fishSize;
    bool _getPill;
    bool _sink;
    float _sinkDepth;
    float _sinkStart;
    float _endY;
    UsingPointer<Render::Texture> _frame;
    FishGroupPath _groupPath;

private:
    friend class FishBodyDraw;

    void ReadInfo(const WeakPointer<XmlElement>& description);
    bool SplitShortMove(TankPoint& where, float time, float endAngle, bool stopAtEnd);
    bool SplitSteepMove(TankPoint& where, float time, float endAngle, bool stopAtEnd);
    void QueueAfterDetour(TankPoint& where, const TankPoint& mid, float time, float endAngle, bool stopAtEnd);
    void StartTurn(const TankPoint& where, float turnAngle);
    void LimitDepthChange();
    bool IsTargetBehind() const;
    void PlaceAt(float t);
    void AdjustTimedSpeed(float dt);
    bool Turn(float dt);
    void Move(float dt, float effectiveSpeed);
    bool Stay(float dt);
    bool TakeNextStep(const TankPoint& before);
    float ArcLengthTo(float t0, float t1, float estimate, int depth) const;

    // Set by the body drawing: the pitch drawn, whether a roll may start,
    // the swim cycle drawn.
    float _drawnPitch;
    bool _rollStart;
    int _drawnCycle;
};
