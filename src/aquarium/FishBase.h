#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Rect.h"
#include "Utilites/UsingPointer.h"
#include "aquarium/FishAnimation.h"
#include "aquarium/TankPoint.h"
#include "render/Texture.h"

#include <deque>

class XmlElement;

// A simple swimmer: a fish that moves along a chain of random points inside
// a rectangle, playing its side animation on each leg and its front
// animation while it turns back where the horizontal direction reverses.
// Consecutive points lie at least "minDistX" apart horizontally and no leg
// climbs steeper than "maxAngleDegrees". Settings: "rect" ("x", "y",
// "width", "height"), "minDistX", "maxAngleDegrees", "speed"/"value" (units
// a second) and "animations" ("side", "front", "back").
class FishBase {
public:
    explicit FishBase(const WeakPointer<XmlElement>& xe);
    virtual ~FishBase();
    FishBase(const FishBase&) = delete;
    FishBase& operator=(const FishBase&) = delete;

    // Takes the first three points; once only.
    void Init();
    void Update(float dt);
    void Draw();

    FPoint GetPosition() const;
    // Radians.
    float GetAngle() const { return _angle; }
    bool IsTurning() const { return _turning; }
    // p0 the previous point, p1 and p2 the current leg, p3 the next point.
    const FPoint& GetPoint(int k) const { return _points[k]; }
    float GetMinDistX() const { return _minDistX; }
    // Points taken before random ones.
    void AddForcedPoint(const FPoint& point) { _forcedPoints.push_back(point); }
    // A random point after p by the rules above.
    FPoint NextPointAfter(const FPoint& p) const;

    // Only x counts; points with the same x are right of each other in
    // neither order. A leg runs to the left when its start lies right of its
    // end.
    static bool IsRightOf(const TankPoint& a, const TankPoint& b) { return a.x > b.x; }
    static bool IsRightOf(const FPoint& a, const FPoint& b) { return a.x > b.x; }

protected:
    virtual void OnNextLeg() {}
    virtual float AdjustAngle(float angle) { return angle; }
    virtual void OnTurnStart() {}

private:
    // One step of a leg or a turn; true when it ended in a leg change, after
    // which the next leg takes a step of 0.
    bool Swim(float dt);
    bool Turn(float dt);
    void ChangeLeg();
    FPoint TakePoint(const FPoint& after);
    void UpdateReversal();
    float LegAngle() const;
    float NextLegAngle() const;
    void ShowFrame(int count, int index);

    float _framesPerSecond;
    float _speed;
    float _timeScale;
    FishAnimation _animation;
    Rect _swimRect;
    float _minDistX;
    float _maxAngleDegrees;
    bool _turning;
    float _turnProgress;
    float _legProgress;
    FPoint _points[4];
    bool _reversalNext;
    FPoint _position;
    UsingPointer<Render::Texture> _frame;
    float _angle;
    bool _wasInited;
    std::deque<FPoint> _forcedPoints;
};
