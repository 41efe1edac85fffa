#pragma once

#include "Utilites/ParamSpline.h"
#include "Utilites/Point.h"
#include "Utilites/Variable.h"
#include "controls/FixedChildrenListControl.h"

#include <string>

// A panel that slides between its home ("position", where it is hidden)
// and its in place (the element right after "position") over "time"
// seconds, driven by the per-player text "stateVariable": "in" shows it,
// "out" hides it, "in " + seconds shows it after a delay ("in 1,2": after 1
// s, leaving "in 2" for the next time it is out). A slide turns back from
// where it is. While it is meant to be in, it hides after the mouse has
// rested "hideOut" seconds (0: never) and comes back when the mouse moves.
// It writes "out" into its variable when built. "pathTemplate" names a
// template of "key" elements ("time", "value") that every such panel has.
class SmartMoveControl : public FixedChildrenListControl {
public:
    enum Action { ACTION_IN = 0, ACTION_OUT = 1, ACTION_MOVING_IN = 2, ACTION_MOVING_OUT = 3 };

    SmartMoveControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~SmartMoveControl() override;

    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Update(float dt) override;

    int GetAction() const { return _action; }
    float GetTimeLeft() const { return _timeLeft; }
    float GetDelay() const { return _delay; }
    const std::string& GetLastState() const { return _lastState; }

private:
    void ReadPathTemplate(const std::string& name);
    void MoveIn();
    void MoveOut();
    void Slide(float dt);
    void FollowState();
    void TakeDelayedIn(const std::string& request);
    void PlaceBetween(const Point& from, const Point& to, float share);

    HardPointer<Variable<std::string>> _state;
    std::string _lastState;
    float _time;
    float _timeLeft;
    float _delay;
    Point _home;
    Point _in;
    float _hideOut;
    float _hideOutTimer;
    Point _lastMouse;
    int _action;
    ParamSpline _path;
};
