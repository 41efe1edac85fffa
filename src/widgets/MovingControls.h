#pragma once

#include "Utilites/FPoint.h"
#include "Utilites/ParamSpline.h"
#include "controls/Changers.h"
#include "controls/FixedChildrenListControl.h"
#include "controls/MessageReceiver.h"

#include <map>
#include <string>

// Containers that carry their children between two named states, "in" and
// "out", on command ("move to " + name), and report the end of a motion once
// to whoever asked ("report arrival to " + receiver, "set arrival message "
// + text). Any message during a motion first stops it where it is and
// releases its pending report.
class CommonMovingControl : public FixedChildrenListControl, public MessageReceiver {
public:
    CommonMovingControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    // While the application runs, a pending report is sent.
    ~CommonMovingControl() override;

    void AcceptMessage(const std::string& message) override;

    virtual bool IsMoving() = 0;
    virtual void StopMoving() = 0;
    virtual void MoveTo(const std::string& name) = 0;

protected:
    // Sends the report when both its receiver and text are set, then clears
    // them: a report is one-shot.
    void ReportArrival();

private:
    std::string _reportArrivalTo;
    std::string _arrivalMessage;
};

// A container that glides at "speed" units a second, in a straight line, to
// one of its "namedPositions" ("position" children: "name", "x", "y", in
// the parent) on "move to " + name, and reports its arrival. A message
// during a glide ends it where the container is; a new "move to" starts
// from there.
class MovingControl : public CommonMovingControl {
public:
    MovingControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Update(float dt) override;

    bool IsMoving() override { return _isMoving; }
    void StopMoving() override;
    void MoveTo(const std::string& name) override;

    const FPoint& GetCurrent() const { return _current; }
    const FPoint& GetTarget() const { return _target; }

private:
    void ReadPositions(const WeakPointer<XmlElement>& xe);

    std::map<std::string, Point> _positions;
    int _speed;
    FPoint _current;
    FPoint _target;
    bool _isMoving;
};

// The common half of the sliding panels: a panel that moves between the
// points "in" and "out" of its "namedPositions" in "time" seconds, its
// progress shaped by the keys of the "path" template, playing its sound
// ("panel_moving" unless a "sound" child names another) on every move. It
// stands at one of the two points when built. Where it stands on the way is
// the kind's own business.
class InOutSlideControl : public CommonMovingControl {
public:
    enum { DIRECTION_TO_IN = -1, DIRECTION_NONE = 0, DIRECTION_TO_OUT = 1 };

    void Update(float dt) override;

    bool IsMoving() override;
    void StopMoving() override;
    void MoveTo(const std::string& name) override;

    // 0 at "in", 1 at "out".
    float GetProgress() const { return _position; }

protected:
    InOutSlideControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    // The exact point of the control at the progress (0..1 of the time).
    virtual FPoint ExactPosition(float progress) const = 0;
    // Puts the control at the exact point, rounded per axis.
    virtual void PlaceAt(const FPoint& exact);

    float GetPathProgress(float progress) const { return _progressCurve.GetValue(progress); }
    const FPoint& GetInPos() const { return _inPos; }
    const FPoint& GetOutPos() const { return _outPos; }

private:
    void ReadPositions(const WeakPointer<XmlElement>& xe);
    void ReadProgressCurve(const WeakPointer<XmlElement>& xe);

    FPoint _inPos;
    FPoint _outPos;
    float _totalTime;
    float _position;
    int _direction;
    ParamSpline _progressCurve;
    std::string _soundId;
};

// A panel that slides in a straight line from "in" to "out"; the fraction
// of a pixel it stands off its integer position is added when drawing, so a
// slow slide does not jerk.
class InOutMovingControl : public InOutSlideControl {
public:
    InOutMovingControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;

protected:
    FPoint ExactPosition(float progress) const override;
    void PlaceAt(const FPoint& exact) override;

private:
    FPoint _subPixelOffset;
};

// A panel that follows its "track" (children's "x", "y" points) on the way:
// each track point is scaled per axis by a hundredth of the distance from
// "in" to "out", with no offset, so the scaled track must begin at "in" and
// end at "out" (with in (0, 0) and out (200, 300), a track from (0, 0) to
// (100, 100), bent as it likes between).
class InOutTrackMovingControl : public InOutSlideControl {
public:
    InOutTrackMovingControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

protected:
    FPoint ExactPosition(float progress) const override;

private:
    PathMover _track;
    FPoint _trackScale;
};

// A layer whose children fade linearly between the "in" and "out" alphas of
// its "alpha" child (1 and 0 without it) in "time" seconds; it starts at its
// "alpha" attribute. At alpha 0 its children get no mouse events. Its
// arrival is reported one update after the fade ends. Query "get state":
// "in", "out", "to in" or "to out".
class InOutAlphaChangeControl : public CommonMovingControl {
public:
    InOutAlphaChangeControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    std::string QueryMessage(const std::string& message) override;

    bool IsMoving() override;
    void StopMoving() override;
    void MoveTo(const std::string& name) override;

    float GetAlpha() const { return _currentAlpha; }

private:
    float _inAlpha;
    float _outAlpha;
    bool _isIn;
    float _currentAlpha;
    float _changeTime;
    float _timeLeft;
    bool _arrived;
};
