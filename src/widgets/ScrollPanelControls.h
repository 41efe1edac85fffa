#pragma once

#include "Utilites/Variable.h"
#include "controls/FixedChildrenListControl.h"
#include "controls/MessageReceiver.h"
#include "controls/SingleChildControl.h"
#include "storage/PlayerChangeListener.h"

#include <list>
#include <map>
#include <set>
#include <string>

// A container of children that slides along one axis between evenly spaced
// stops, the checkpoints. Its two end buttons (its name N + " min button"
// and N + " max button") say while they are held ("min pressed", "min not
// pressed", "max pressed", "max not pressed"): a held button moves the panel
// at a speed that may grow with the holding time, and a release lets it
// coast on to the next checkpoint. A wheel notch over a child acts as a
// short press; "scroll pos " + knot sends it to a knot. It tells the buttons
// (or one dispatcher, N + " button dispatcher") when it reaches or leaves an
// end, mirrors its position to a named slider ("scroll name " + receiver),
// and keeps its position and motion in the object or in the player's
// profile ("storageMode" "object" or "local").
//
// "Min" moves towards larger positions (up). The position is an int between
// the first and the last checkpoint, and a checkpoint at rest.
class CommonScrollPanelControl : public FixedChildrenListControl,
                                 public MessageReceiver,
                                 public PlayerChangeListener {
public:
    enum class Axis { X, Y };
    // The largest number of checkpoints a panel takes.
    static constexpr int MAX_CHECKPOINTS = 100000;

    // The position starts at the panel's coordinate on its axis.
    CommonScrollPanelControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe, Axis axis);
    ~CommonScrollPanelControl() override;

    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Update(float dt) override;

    virtual void SetScrollCoordinate(int coordinate) = 0;

    void AcceptMessage(const std::string& message) override;
    std::string QueryMessage(const std::string& message) override;

    void BeforePlayerChange() override;
    void AfterPlayerChange() override;

    int GetPosition();
    void SetPosition(int pos);

    const std::set<int>& GetCheckpoints() const { return _checkpoints; }
    int GetSpeed() const { return _speed; }
    int GetDirection() const { return _direction; }
    int GetCheckpointsToGo() const { return _nCheckpointsToGo; }

protected:
    void CreatePositionVariable(int defaultPos);
    void NotifyPosition(bool atMin, bool atMax);
    void ProcessScrollRequest(int pos);

private:
    void ReadSpeeds(const std::string& templateName);
    void ReadCheckpoints(const WeakPointer<XmlElement>& xe);
    void CreateStateVariables(const std::string& storageMode);
    // The speed of the table's entry with the greatest time not above the
    // time; without one the speed stays.
    void LookUpSpeed(float pressTime);
    void HandleButton(const std::string& message);
    // Uses up the checkpoints that a held button passes.
    void CountPassedCheckpoints(int pos, int newPos);
    // Moves on while coasting; answers the new position.
    int Coast(int pos, int newPos, int steps);
    // The knot value of a position, rounded (0 to N).
    int KnotOf(int pos) const;
    int ClampToRange(int pos) const;
    // A damaged stored motion: the panel rests at the checkpoint nearest to
    // its position.
    void RestAtNearestCheckpoint();
    int First() const { return *_checkpoints.begin(); }
    int Last() const { return *_checkpoints.rbegin(); }
    int Count() const { return static_cast<int>(_checkpoints.size()); }

    int _speed;
    std::string _minButtonName;
    std::string _maxButtonName;
    std::string _scrollName;
    std::string _dispatcherName;
    std::set<int> _checkpoints;
    std::map<float, int> _speeds;
    HardPointer<Variable<int>> _posVariable;
    HardPointer<Variable<int>> _directionVariable;
    HardPointer<Variable<int>> _prevDirectionVariable;
    HardPointer<Variable<float>> _timeVariable;
    HardPointer<Variable<int>> _checkpointsToGoVariable;
    int _direction;
    int _prevDirection;
    float _time;
    int _nCheckpointsToGo;
    std::string _lastMinimalNotice;
    std::string _lastMaximalNotice;
    std::string _lastDispatcherNotice;
    float _pressTime;
    std::list<float> _scrollRequests;
    bool _isLocalStorage;
};

// A scroll panel along x.
class HScrollPanelControl : public CommonScrollPanelControl {
public:
    HScrollPanelControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void SetScrollCoordinate(int coordinate) override { _x = coordinate; }
};

// A scroll panel along y. "set Y " + y puts the panel at that y until its
// next update (its position stays); "get Y" answers its y.
class VScrollPanelControl : public CommonScrollPanelControl {
public:
    VScrollPanelControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void SetScrollCoordinate(int coordinate) override { _y = coordinate; }
    void AcceptMessage(const std::string& message) override;
    std::string QueryMessage(const std::string& message) override;
};

// Stands for the two end buttons of a panel with "isButtonDispatcher": it
// is the receiver panel + " button dispatcher", shows its "normal" template
// (with the buttons) while the panel can scroll and its "hidden" one while
// everything fits, and passes the panel's notices on to the buttons.
// XML: "templates" ("normal", "hidden").
class ScrollDispatcherControl : public SingleChildControl, public MessageReceiver {
public:
    ScrollDispatcherControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void AcceptMessage(const std::string& message) override;

    bool IsShown() const { return _isShown; }

private:
    void Show(bool isShown);

    bool _isShown;
    std::string _normalTemplate;
    std::string _hiddenTemplate;
    std::string _minButtonName;
    std::string _maxButtonName;
};
