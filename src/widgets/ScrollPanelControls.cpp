/*
 * A panel that scrolls its children along one axis between checkpoints, driven by its end buttons,
 * the mouse wheel and "scroll pos" requests. Update runs the motion in order: it looks up the
 * speed for the holding time, turns a pending request into checkpoints to go, moves by whole steps
 * of accumulated time, counts the checkpoints passed, lets a released motion coast to a
 * checkpoint, reports the ends and sets the position. Under "local" storage the motion and
 * position live in permanent variables, saved and reloaded around player changes.
 * ScrollDispatcherControl swaps a child template and passes end notices on to the buttons.
 */
#include "widgets/ScrollPanelControls.h"

#include "Utilites/Assert.h"
#include "Utilites/Float.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "Utilites/String.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// A scroll request this near a whole knot aims at that knot.
const float KNOT_TOLERANCE = 0.01f;
// The virtual holding time of a far scroll request, and of a near one per
// knot.
const float FAR_REQUEST_PRESS_TIME = 1000.0f;
const float PRESS_TIME_PER_KNOT = 0.4f;
const int FAR_REQUEST_KNOTS = 5;
// "scroll speed " sets the speed from this holding time on.
const float SCROLL_SPEED_TIME = 900.0f;

// Under local storage a permanent variable stored under the name with default T(), otherwise a
// plain variable starting at T().
template <class T, class Scope>
HardPointer<Variable<T>> StateVariable(bool isLocal, const std::string& name)
{
    if (isLocal) {
        return HardPointer<Variable<T>>(new PermanentVariableOrDef<Scope, T>(name, T()));
    }
    return HardPointer<Variable<T>>(new SimpleVariable<T>(T()));
}

int Sign(int n) { return n > 0 ? 1 : (n < 0 ? -1 : 0); }

} // namespace

CommonScrollPanelControl::CommonScrollPanelControl(const WeakPointer<Control>& parent,
                                                   const WeakPointer<XmlElement>& xe, Axis axis)
    : FixedChildrenListControl(parent, xe)
    , MessageReceiver(xe)
    , _speed(1)
    , _minButtonName(GetReceiverName() + " min button")
    , _maxButtonName(GetReceiverName() + " max button")
    , _direction(0)
    , _prevDirection(0)
    , _time(0.0f)
    , _nCheckpointsToGo(0)
    , _pressTime(0.0f)
    , _isLocalStorage(false)
{
    std::string storageMode = "object";
    if (xe != NULL) {
        if (xe->GetBoolAttributeOr("isButtonDispatcher", false)) {
            _dispatcherName = GetReceiverName() + " button dispatcher";
        }
        // _speed counts position steps per second of accumulated time.
        _speed = xe->GetIntAttribute("speed");
        // The speed is divided by: below 1 it counts as 1.
        if (!Verify(_speed > 0)) {
            _speed = 1;
        }
        if (xe->HasAttribute("speedsTemplate")) {
            ReadSpeeds(xe->GetAttributeValue("speedsTemplate"));
        }
        storageMode = xe->GetAttributeValue("storageMode");
        ReadCheckpoints(xe);
    }
    // A panel given no checkpoints gets one at 0, so nearest-checkpoint lookups always find one.
    if (_checkpoints.empty()) {
        _checkpoints.insert(0);
    }
    CreateStateVariables(storageMode);
    // The current coordinate on the panel's axis is the default position. All variables must exist
    // before AfterPlayerChange reads them.
    CreatePositionVariable(axis == Axis::X ? _x : _y);
    AfterPlayerChange();
}

CommonScrollPanelControl::~CommonScrollPanelControl()
{
    PrepareForDestruction();
}

void CommonScrollPanelControl::ReadSpeeds(const std::string& templateName)
{
    // The configured speed holds from holding time 0, so LookUpSpeed finds an entry for any time
    // that is not negative.
    _speeds[0.0f] = _speed;
    WeakPointer<XmlElement> speeds = TemplateLib::GetTemplate(templateName);
    if (speeds == NULL) {
        return;
    }
    speeds->VisitAll();
    WeakPointer<XmlElement> pair = speeds->FindFirstChildElement();
    Assert(pair != NULL);
    float prevTime = 0.0f;
    int prevSpeed = _speed;
    for (; pair != NULL; pair = pair->FindNextElement()) {
        Assert(pair->GetName() == "pair");
        const float time = pair->GetFloatAttribute("time");
        const int speed = pair->GetIntAttribute("speed");
        Assert(time > prevTime);
        Assert(speed > prevSpeed);
        // Example: pairs (1, 3) and (2, 6) give the base speed for times in [0, 1), 3 for [1, 2)
        // and 6 from 2 on.
        _speeds[time] = std::max(speed, 1);
        prevTime = time;
        prevSpeed = speed;
    }
}

// An amount beyond MAX_CHECKPOINTS is cut to it, and checkpoints beyond the
// range of int are left out, both after a report.
void CommonScrollPanelControl::ReadCheckpoints(const WeakPointer<XmlElement>& xe)
{
    WeakPointer<XmlElement> checkpoints = xe->GetRequiredChildElement("checkpoints");
    if (checkpoints == NULL) {
        return;
    }
    const long long base = checkpoints->GetIntAttribute("base");
    const long long difference = checkpoints->GetIntAttribute("difference");
    int amount = checkpoints->GetIntAttribute("amount");
    Assert(difference != 0);
    Assert(amount > 0);
    if (amount > MAX_CHECKPOINTS) {
        ReportError("Scroll panel " + GetReceiverName() + ": " + Int::ToString(amount) + " checkpoints, cut to " +
                    Int::ToString(MAX_CHECKPOINTS));
        amount = MAX_CHECKPOINTS;
    }
    for (int i = 0; i < amount; ++i) {
        // long long keeps base + i * difference from overflowing before the range check. Example:
        // base 0, difference 10 and amount 3 give 0, 10 and 20.
        const long long checkpoint = base + i * difference;
        // The values form a progression, so once one leaves the int range every later one does
        // too.
        if (!Verify(INT_MIN <= checkpoint && checkpoint <= INT_MAX)) {
            break;
        }
        _checkpoints.insert(static_cast<int>(checkpoint));
    }
}

void CommonScrollPanelControl::CreateStateVariables(const std::string& storageMode)
{
    // "local" chooses permanent storage; an unknown mode is reported and treated as "object".
    _isLocalStorage = storageMode == "local";
    if (!_isLocalStorage && storageMode != "object") {
        Assert(false);
    }
    const std::string& name = GetReceiverName();
    _directionVariable = StateVariable<int, Local>(_isLocalStorage, name + " current direction");
    _prevDirectionVariable = StateVariable<int, Local>(_isLocalStorage, name + " previous direction");
    _timeVariable = StateVariable<float, Local>(_isLocalStorage, name + " time");
    _checkpointsToGoVariable = StateVariable<int, Local>(_isLocalStorage, name + " checkpoints to go");
}

void CommonScrollPanelControl::CreatePositionVariable(int defaultPos)
{
    Assert(_posVariable == NULL);
    if (!Verify(First() <= defaultPos && defaultPos <= Last())) {
        defaultPos = ClampToRange(defaultPos);
    }
    if (_isLocalStorage) {
        _posVariable = HardPointer<Variable<int>>(
            new PermanentVariableOrDef<Local, int>(GetReceiverName() + " pos", defaultPos));
    } else {
        _posVariable = HardPointer<Variable<int>>(new SimpleVariable<int>(defaultPos));
    }
}

// ------------------------------------------------------------------ state

void CommonScrollPanelControl::BeforePlayerChange()
{
    // Copies the live motion into the variables; AfterPlayerChange reads it back.
    _directionVariable->Set(_direction);
    _prevDirectionVariable->Set(_prevDirection);
    _timeVariable->Set(_time);
    _checkpointsToGoVariable->Set(_nCheckpointsToGo);
}

// A stored motion that no panel could have left (a direction outside -1..1,
// a time that is no finite share of a step, more checkpoints to go than
// there are, a position below the first checkpoint) would make the panel
// run for ever or overflow: it is reported and the panel rests.
void CommonScrollPanelControl::AfterPlayerChange()
{
    _direction = _directionVariable->Get();
    _prevDirection = _prevDirectionVariable->Get();
    _time = _timeVariable->Get();
    _nCheckpointsToGo = _checkpointsToGoVariable->Get();
    // Verify comes before && isSound, so every failed check is reported, not only the first.
    bool isSound = Verify(-1 <= _direction && _direction <= 1);
    isSound = Verify(-1 <= _prevDirection && _prevDirection <= 1) && isSound;
    isSound = Verify(std::isfinite(_time) && 0.0f <= _time && _time < _speed) && isSound;
    isSound = Verify(std::llabs(_nCheckpointsToGo) <= static_cast<long long>(Count())) && isSound;
    isSound = Verify(First() <= _posVariable->Get()) && isSound;
    if (!isSound) {
        RestAtNearestCheckpoint();
    }
}

void CommonScrollPanelControl::RestAtNearestCheckpoint()
{
    _direction = 0;
    _prevDirection = 0;
    _time = 0.0f;
    _nCheckpointsToGo = 0;
    const int pos = ClampToRange(_posVariable->Get());
    // The nearest checkpoint, ties going to the one above. Example with 0, 10 and 20: pos 14 gives
    // 10 (4 < 6), and pos 15 gives 20 (5 < 5 is false).
    auto above = _checkpoints.lower_bound(pos);
    int nearest = above == _checkpoints.end() ? Last() : *above;
    if (above != _checkpoints.begin()) {
        const int below = *std::prev(above);
        if (above == _checkpoints.end() || pos - below < nearest - pos) {
            nearest = below;
        }
    }
    // The coordinate follows at the next update.
    _posVariable->Set(nearest);
}

// ------------------------------------------------------------------ position

int CommonScrollPanelControl::ClampToRange(int pos) const
{
    return std::max(First(), std::min(pos, Last()));
}

int CommonScrollPanelControl::GetPosition()
{
    // A position above Last() is cut quietly; one below First() is reported and set to First().
    int pos = _posVariable->Get();
    if (pos > Last()) {
        pos = Last();
    }
    if (!Verify(First() <= pos && pos <= Last())) {
        pos = First();
    }
    return pos;
}

void CommonScrollPanelControl::SetPosition(int pos)
{
    if (!Verify(First() <= pos && pos <= Last())) {
        pos = ClampToRange(pos);
    }
    const int n = Count();
    // The scroll widget is told only of moves that did not come from it. That needs a changed
    // position, a named widget, no coast or request pending, and more than one knot.
    if (pos != GetPosition() && !_scrollName.empty() && _nCheckpointsToGo == 0 && _scrollRequests.empty() &&
        n > 1) {
        // The knot is mirrored: First() maps to n - 1 and Last() to 0. Example: n 5, First 0, Last
        // 400 and pos 100 give 4 - 100 * 4 / 400 = 3.
        const float mirrored = static_cast<float>(n - 1) -
                               static_cast<float>(pos - First()) * static_cast<float>(n - 1) /
                                   static_cast<float>(Last() - First());
        MessageServer::SendMessage(_scrollName, "set pos " + Float::ToString(mirrored, 1));
    }
    SetScrollCoordinate(pos);
    _posVariable->Set(pos);
}

int CommonScrollPanelControl::KnotOf(int pos) const
{
    // Example: First 0, Last 400, Count() 4 and pos 100 give round(100 * 4 / 400) = 1.
    return Math::round(static_cast<float>(pos - First()) * static_cast<float>(Count()) /
                       static_cast<float>(Last() - First()));
}

void CommonScrollPanelControl::NotifyPosition(bool atMin, bool atMax)
{
    // Each notice goes out only when it differs from the last one sent to the same place.
    if (_dispatcherName.empty()) {
        const std::string minimal = atMin ? "position minimal" : "position not minimal";
        if (minimal != _lastMinimalNotice) {
            _lastMinimalNotice = minimal;
            MessageServer::SendMessage(_maxButtonName, minimal);
        }
        const std::string maximal = atMax ? "position maximal" : "position not maximal";
        if (maximal != _lastMaximalNotice) {
            _lastMaximalNotice = maximal;
            MessageServer::SendMessage(_minButtonName, maximal);
        }
        return;
    }
    // With a dispatcher one combined notice goes out, e.g. "pos min, not max".
    const std::string notice =
        std::string("pos ") + (atMin ? "min" : "not min") + ", " + (atMax ? "max" : "not max");
    if (notice != _lastDispatcherNotice) {
        _lastDispatcherNotice = notice;
        MessageServer::SendMessage(_dispatcherName, notice);
    }
}

// ------------------------------------------------------------------ motion

void CommonScrollPanelControl::LookUpSpeed(float pressTime)
{
    // upper_bound then one step back finds the latest entry not above pressTime. Example: entries
    // at 0 and 1 with pressTime 0.7 give the one at 0.
    auto i = _speeds.upper_bound(pressTime);
    if (!Verify(i != _speeds.begin())) {
        return;
    }
    --i;
    Assert(i->first <= pressTime);
    _speed = std::max(i->second, 1);
}

// With one checkpoint there is no knot to go to.
void CommonScrollPanelControl::ProcessScrollRequest(int pos)
{
    if (_scrollRequests.empty()) {
        return;
    }
    // Only the newest request counts; the older ones are dropped.
    const float request = _scrollRequests.back();
    _scrollRequests.clear();
    if (Count() < 2 || !std::isfinite(request)) {
        return;
    }
    // Near a knot the request rounds to it; otherwise half a knot is taken off first. Example:
    // 2.005 gives 2, 2.6 gives round(2.1) = 2, and 2.4 gives round(1.9) = 2.
    int target = Math::round(request);
    if (std::fabs(request - static_cast<float>(target)) > KNOT_TOLERANCE) {
        target = Math::round(request - 0.5f);
    }
    target = std::min(target, Count());
    const int n = target - KnotOf(pos);
    if (n == 0) {
        return;
    }
    // The request is carried out as a coast: no button direction, with _prevDirection and the
    // count telling Coast where to stop.
    _nCheckpointsToGo = n;
    _prevDirection = Sign(n);
    _direction = 0;
    // Example: n = 3 gives a press time of 1.2, while n = -7 gives 1000, so the speeds table
    // answers with its entry for 1000.
    _pressTime = std::abs(n) >= FAR_REQUEST_KNOTS ? FAR_REQUEST_PRESS_TIME : std::abs(n) * PRESS_TIME_PER_KNOT;
    if (!_speeds.empty()) {
        LookUpSpeed(_pressTime);
    }
}

void CommonScrollPanelControl::CountPassedCheckpoints(int pos, int newPos)
{
    if (newPos > pos) {
        Assert(_direction == 1);
        Assert(_nCheckpointsToGo >= 0);
        // Moving up, each checkpoint in [pos, newPos) takes one off the count, which never goes
        // below 0.
        for (auto c = _checkpoints.lower_bound(pos); c != _checkpoints.end() && *c < newPos; ++c) {
            _nCheckpointsToGo = std::max(_nCheckpointsToGo - 1, 0);
        }
    } else if (newPos < pos) {
        Assert(_direction == -1);
        Assert(_nCheckpointsToGo <= 0);
        // Moving down, each checkpoint in (newPos, pos] adds one to the count, which never goes
        // above 0.
        for (auto c = _checkpoints.upper_bound(newPos); c != _checkpoints.end() && *c <= pos; ++c) {
            _nCheckpointsToGo = std::min(_nCheckpointsToGo + 1, 0);
        }
    }
}

// The walks stop at the first and the last checkpoint: the count is then
// dropped.
int CommonScrollPanelControl::Coast(int pos, int newPos, int steps)
{
    // A coast runs only once no button is held.
    if (_direction != 0) {
        return newPos;
    }
    if (_prevDirection == 1 && _nCheckpointsToGo > 0) {
        newPos += steps;
        // Walks the checkpoints in (pos, newPos] and stops on the one that brings the count to
        // zero. Example with 0, 10 and 20: pos 5, count 2 and 20 steps give newPos 25, then 10
        // makes the count 1 and 20 makes it 0, so the panel stops at 20.
        for (auto c = _checkpoints.upper_bound(pos); c != _checkpoints.end() && *c <= newPos; ++c) {
            if (--_nCheckpointsToGo == 0) {
                newPos = *c;
                break;
            }
        }
        if (newPos > Last()) {
            newPos = Last();
            _nCheckpointsToGo = 0;
        }
    } else if (_prevDirection == -1 && _nCheckpointsToGo < 0) {
        newPos -= steps;
        // Walks down over the checkpoints below pos, stopping at the first one under newPos or on
        // the one that brings the count to zero.
        for (auto c = _checkpoints.lower_bound(pos); c != _checkpoints.begin();) {
            --c;
            if (*c < newPos) {
                break;
            }
            if (++_nCheckpointsToGo == 0) {
                newPos = *c;
                break;
            }
        }
        if (newPos < First()) {
            newPos = First();
            _nCheckpointsToGo = 0;
        }
    } else if (_prevDirection != 0) {
        // A coast that has finished rests on a checkpoint.
        Assert(_nCheckpointsToGo == 0);
        Assert(_checkpoints.find(pos) != _checkpoints.end());
    }
    return newPos;
}

void CommonScrollPanelControl::Update(float dt)
{
    if (_direction != 0) {
        // The holding time grows only while a button is held.
        _pressTime += dt;
    }
    if (!_speeds.empty()) {
        Assert(_pressTime >= 0.0f);
        LookUpSpeed(_pressTime);
    }
    const int pos = GetPosition();
    ProcessScrollRequest(pos);
    // Time builds up until it makes whole steps. Example: speed 100 and t 0.025 give 2 steps, and
    // 0.005 s is kept for the next update.
    const float t = _time + dt;
    // A step never goes beyond the whole range, whatever the time.
    const double span = static_cast<double>(Last()) - First() + 1.0;
    const int steps = static_cast<int>(std::min(std::trunc(static_cast<double>(_speed) * t), span));
    _time = t - static_cast<float>(steps) / static_cast<float>(_speed);
    // With no button held newPos equals pos; any movement then comes from Coast.
    const int newPos = ClampToRange(pos + _direction * steps);
    CountPassedCheckpoints(pos, newPos);
    const int finalPos = Coast(pos, newPos, steps);
    // The ends are reported before SetPosition moves the coordinate.
    NotifyPosition(finalPos == First(), finalPos == Last());
    SetPosition(finalPos);
    FixedChildrenListControl::Update(dt);
}

// ------------------------------------------------------------------ input

void CommonScrollPanelControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    const bool wasHandled = event->IsMouseHandled();
    FixedChildrenListControl::OnMouseMove(event);
    // The wheel scrolls only without a capture, when something inside this panel took the move:
    // unhandled before the children, handled after them.
    if (event->IsMouseCaptured() || wasHandled || !event->IsMouseHandled() || !event.IsKindOf<MouseWheelEvent>()) {
        return;
    }
    WeakPointer<MouseWheelEvent> wheel = event.DynamicCast<MouseWheelEvent>();
    if (wheel->IsWheelHandled()) {
        return;
    }
    const std::string end = wheel->IsForward() ? "max" : "min";
    // A notch plays as a press and a release of one end, sent to this panel. Forward gives "max
    // pressed" (direction -1) and then "max not pressed", which leaves one more checkpoint to
    // coast downward.
    MessageServer::SendMessage(GetReceiverName(), end + " pressed");
    MessageServer::SendMessage(GetReceiverName(), end + " not pressed");
    wheel->SetHandled();
}

void CommonScrollPanelControl::HandleButton(const std::string& message)
{
    // "min pressed" moves toward higher positions (direction 1), "max pressed" toward lower ones.
    if (message == "min pressed") {
        if (_direction != 1) {
            _direction = 1;
            _time = 0.0f;
            // A pending coast in the same direction is kept; one in the opposite direction is
            // dropped.
            _nCheckpointsToGo = std::max(_nCheckpointsToGo, 0);
        }
    } else if (message == "min not pressed") {
        if (_direction == 1) {
            _direction = 0;
            _prevDirection = 1;
            // A release adds a checkpoint to coast, so the panel stops on the next one reached.
            // Example: a count of 0 becomes 1.
            _nCheckpointsToGo = _nCheckpointsToGo > 0 ? _nCheckpointsToGo + 1 : 1;
        }
    } else if (message == "max pressed") {
        if (_direction != -1) {
            _direction = -1;
            _time = 0.0f;
            _nCheckpointsToGo = std::min(_nCheckpointsToGo, 0);
        }
    } else if (_direction == -1) { // "max not pressed"
        _direction = 0;
        _prevDirection = -1;
        _nCheckpointsToGo = _nCheckpointsToGo < 0 ? _nCheckpointsToGo - 1 : -1;
    }
    // Every button message restarts the holding time, so the speeds table starts again from its
    // first entry.
    _pressTime = 0.0f;
}

void CommonScrollPanelControl::AcceptMessage(const std::string& message)
{
    // The position read here is applied again at the end. It equals GetPosition, so no "set pos"
    // goes out and only the coordinate is set again.
    const int pos = GetPosition();
    std::string argument = message;
    if (message == "min pressed" || message == "min not pressed" || message == "max pressed" ||
        message == "max not pressed") {
        HandleButton(message);
    } else if (String::RemoveHead(argument, "scroll pos ")) {
        const float request = utils::StringToFloat(argument);
        // The same value repeated in a row is stored once.
        if (_scrollRequests.empty() || _scrollRequests.back() != request) {
            _scrollRequests.push_back(request);
        }
    } else if (String::RemoveHead(argument, "scroll speed ")) {
        // This sets the entry for 900 seconds of holding, which a far request's press time of 1000
        // reaches.
        _speeds[SCROLL_SPEED_TIME] = std::max(Int::Parse(argument), 1);
    } else if (String::RemoveHead(argument, "scroll name ")) {
        _scrollName = argument;
    } else {
        MessageReceiver::AcceptMessage(message);
    }
    SetPosition(pos);
}

std::string CommonScrollPanelControl::QueryMessage(const std::string& message)
{
    const int n = Count();
    if (message == "get knot") {
        // Example: Count() 4 gives "set knot 5"; one checkpoint or fewer gives "set knot 0".
        return "set knot " + Int::ToString(n > 1 ? n + 1 : 0);
    }
    if (message == "get pos") {
        return "set pos " + Int::ToString(n > 1 ? KnotOf(GetPosition()) : 0);
    }
    if (message == "get count") {
        return "set count " + Int::ToString(n);
    }
    return MessageReceiver::QueryMessage(message);
}

// ------------------------------------------------------------------ the two axes

HScrollPanelControl::HScrollPanelControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : CommonScrollPanelControl(parent, xe, Axis::X)
{
}

VScrollPanelControl::VScrollPanelControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : CommonScrollPanelControl(parent, xe, Axis::Y)
{
}

void VScrollPanelControl::AcceptMessage(const std::string& message)
{
    std::string argument = message;
    // Sets the coordinate directly, without going through the position variable or the
    // checkpoints.
    if (String::RemoveHead(argument, "set Y ")) {
        SetScrollCoordinate(Int::Parse(argument));
        return;
    }
    CommonScrollPanelControl::AcceptMessage(message);
}

std::string VScrollPanelControl::QueryMessage(const std::string& message)
{
    if (message == "get Y") {
        // Answers with the bare number, without the "set" prefix that the base's answers carry.
        return Int::ToString(_y);
    }
    return CommonScrollPanelControl::QueryMessage(message);
}

// ------------------------------------------------------------------ dispatcher

ScrollDispatcherControl::ScrollDispatcherControl(const WeakPointer<Control>& parent,
                                                 const WeakPointer<XmlElement>& xe)
    : SingleChildControl(parent, xe), MessageReceiver(xe), _isShown(false)
{
    if (xe != NULL) {
        if (WeakPointer<XmlElement> templates = xe->GetRequiredChildElement("templates")) {
            _normalTemplate = templates->GetAttributeValue("normal");
            _hiddenTemplate = templates->GetAttributeValue("hidden");
        }
    }
    const std::string& messageReceiverName = GetReceiverName();
    // 18 characters.
    const std::size_t ending = std::string(" button dispatcher").length();
    Assert(messageReceiverName.length() > 18);
    // Example: "list button dispatcher" gives "list", so the buttons are "list min button" and
    // "list max button".
    const std::string scrollName = messageReceiverName.length() > ending
                                       ? messageReceiverName.substr(0, messageReceiverName.length() - ending)
                                       : std::string();
    Assert(messageReceiverName == scrollName + " button dispatcher");
    _minButtonName = scrollName + " min button";
    _maxButtonName = scrollName + " max button";
    // The child starts hidden, which matches _isShown being false.
    CreateChildFromTemplate(_hiddenTemplate);
}

void ScrollDispatcherControl::Show(bool isShown)
{
    // The child is rebuilt only when visibility changes.
    if (_isShown == isShown) {
        return;
    }
    _isShown = isShown;
    CreateChildFromTemplate(isShown ? _normalTemplate : _hiddenTemplate);
}

// The child is made before the notices go out, so that new buttons get them.
void ScrollDispatcherControl::AcceptMessage(const std::string& message)
{
    // Both ends at once leave nothing to scroll: the hidden template is used and the buttons get
    // no notices.
    if (message == "pos min, max") {
        Show(false);
        return;
    }
    const bool atMin = message == "pos min, not max";
    const bool atMax = message == "pos not min, max";
    if (!atMin && !atMax && message != "pos not min, not max") {
        MessageReceiver::AcceptMessage(message);
        return;
    }
    Show(true);
    // The notices cross over: "minimal" goes to the max button and "maximal" to the min button, as
    // the panel sends them when it has no dispatcher.
    MessageServer::SendMessage(_maxButtonName, atMin ? "position minimal" : "position not minimal");
    MessageServer::SendMessage(_minButtonName, atMax ? "position maximal" : "position not maximal");
}
