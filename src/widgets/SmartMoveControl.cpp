/*
 * Moves a panel in linear steps over _time seconds between its laid-out place (_home) and an "in"
 * place read from the element after "position". A string setting drives it: "in" and "out" start a
 * slide, and "in " + delay starts one after a pause. Update compares the setting with _lastState
 * every frame, so only changes act. While the panel is in, each counted mouse move restarts the
 * hideOut timer and brings the panel back if it had left. When that timer expires, the panel
 * slides out without the setting changing.
 */
#include "widgets/SmartMoveControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Float.h"
#include "Utilites/Math.h"
#include "Utilites/String.h"
#include "controls/CheckTexts.h"
#include "controls/InputEvents.h"
#include "controls/TemplateLib.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlElement.h"

namespace {

const char* const STATE_IN = "in";
const char* const STATE_OUT = "out";
// The trailing space belongs to the prefix that is stripped before the delay is read.
const char* const DELAYED_IN = "in ";

} // namespace

SmartMoveControl::SmartMoveControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, xe)
    , _lastState(STATE_OUT)
    , _time(1.0f)
    , _timeLeft(0.0f)
    , _delay(0.0f)
    , _home(GetPosition())
    , _in(GetPosition())
    , _hideOut(0.0f)
    , _hideOutTimer(0.0f)
    , _lastMouse(-1, -1)
    , _action(ACTION_OUT)
{
    if (xe == NULL) {
        return;
    }
    _time = xe->GetFloatAttribute("time");
    if (!Verify(_time > 0.0f)) {
        // A slide needs a positive duration; a second stands in.
        _time = 1.0f;
    }
    _hideOut = xe->GetFloatAttribute("hideOut");
    ReadPathTemplate(xe->GetAttributeValue("pathTemplate"));
    WeakPointer<XmlElement> position = xe->GetRequiredChildElement("position");
    WeakPointer<XmlElement> inXml = position == NULL ? WeakPointer<XmlElement>() : position->GetNextElement();
    // The in place is the element right after "position"; if it cannot be read, _in stays equal to
    // _home.
    if (position != NULL && VerifyAs(inXml != NULL, "inXml != NULL")) {
        _in = Point(inXml->GetIntAttributeOr("x", 0), inXml->GetIntAttributeOr("y", 0));
    }
    WeakPointer<XmlElement> variable = xe->GetRequiredChildElement("stateVariable");
    if (variable != NULL) {
        _state = HardPointer<Variable<std::string>>(
            new PermanentVariable<Local, std::string>(variable->GetAttributeValue("name")));
        // The setting is reset to "out" at start, matching _lastState, so a stored "in" does not
        // carry over.
        _state->Set(STATE_OUT);
    }
}

SmartMoveControl::~SmartMoveControl() { _state = nullptr; }

void SmartMoveControl::ReadPathTemplate(const std::string& name)
{
    if (!TemplateLib::HasTemplate(name)) {
        ReportError("Template " + name + " not found");
        return;
    }
    WeakPointer<XmlElement> keys = TemplateLib::GetTemplate(name);
    for (WeakPointer<XmlElement> key = keys->GetChildElement("key"); key != NULL; key = key->GetNextElement()) {
        _path.AddKey(key->GetFloatAttribute("time"), key->GetFloatAttribute("value"));
    }
    _path.AddKey(1.0f, 1.0f);
    _path.CalculateGradient(false);
}

void SmartMoveControl::MoveIn()
{
    Assert(_action != ACTION_MOVING_IN);
    // Reversing mid-slide starts from the time already spent, so the panel turns where it is. With
    // _time 1 and 0.3 s left on the way out (30% toward in), moving in gets 0.7 s left, which is
    // also 30% toward in.
    _timeLeft = _action == ACTION_MOVING_OUT ? _time - _timeLeft : _time;
    _action = ACTION_MOVING_IN;
}

void SmartMoveControl::MoveOut()
{
    Assert(_action != ACTION_MOVING_OUT);
    _timeLeft = _action == ACTION_MOVING_IN ? _time - _timeLeft : _time;
    _action = ACTION_MOVING_OUT;
}

void SmartMoveControl::PlaceBetween(const Point& from, const Point& to, float share)
{
    // Offsets are truncated, so a part-pixel step stays toward from.
    _x = from.x + Math::TruncateToInt(static_cast<float>(to.x - from.x) * share);
    _y = from.y + Math::TruncateToInt(static_cast<float>(to.y - from.y) * share);
}

void SmartMoveControl::Slide(float dt)
{
    _timeLeft -= dt;
    if (_action == ACTION_MOVING_IN) {
        if (_timeLeft > 0.0f) {
            // The share falls from 1 to 0, so the panel starts at _home and ends at _in. With
            // _home x 0, _in x 100, _time 0.5 and 0.2 s left: 100 + trunc(−100 × 0.4) = 60.
            PlaceBetween(_in, _home, _timeLeft / _time);
        } else {
            PlaceBetween(_in, _in, 0.0f);
            _action = ACTION_IN;
        }
    } else if (_action == ACTION_MOVING_OUT) {
        if (_timeLeft > 0.0f) {
            PlaceBetween(_home, _in, _timeLeft / _time);
        } else {
            PlaceBetween(_home, _home, 0.0f);
            _action = ACTION_OUT;
        }
    } else if (_hideOutTimer > 0.0f) {
        _hideOutTimer -= dt;
        // Slides out without touching the setting, so _lastState stays "in" and the next counted
        // mouse move brings the panel back.
        if (_hideOutTimer <= 0.0f && _lastState == STATE_IN && _action == ACTION_IN) {
            MoveOut();
        }
    }
}

// "in " + delay, with maybe a comma and the next request after it.
void SmartMoveControl::TakeDelayedIn(const std::string& request)
{
    _lastState = request;
    // The request waits: _lastState now holds the tail while the setting still holds the whole
    // string, so FollowState sees a change every frame and retries until the panel is out.
    if (_action == ACTION_IN || _action == ACTION_MOVING_IN) {
        // The request waits until the panel is out.
        return;
    }
    const std::size_t comma = request.find(',');
    // A delay that is no number, or below 0, is none.
    _delay = Math::max(0.0f, utils::StringToFloat(request.substr(0, comma)));
    // The part after the comma becomes the next delayed request: "in 2,3" pauses 2 s before
    // sliding in and leaves "in 3" in the setting.
    _state->Set(comma == std::string::npos ? STATE_IN : DELAYED_IN + request.substr(comma + 1));
    _lastState = STATE_IN;
    MoveIn();
}

void SmartMoveControl::FollowState()
{
    if (_state == NULL) {
        return;
    }
    std::string value = _state->Get();
    if (value == _lastState) {
        return;
    }
    _lastState = value;
    if (value == STATE_IN) {
        if (_action == ACTION_OUT || _action == ACTION_MOVING_OUT) {
            MoveIn();
        }
    } else if (value == STATE_OUT) {
        if (_action == ACTION_IN || _action == ACTION_MOVING_IN) {
            MoveOut();
        }
    } else if (String::RemoveHead(value, DELAYED_IN)) {
        TakeDelayedIn(value);
    }
}

void SmartMoveControl::Update(float dt)
{
    FixedChildrenListControl::Update(dt);
    // A delay pauses both the slide that MoveIn already started and the reading of the setting.
    if (_delay > 0.0f) {
        _delay -= dt;
        return;
    }
    Slide(dt);
    FollowState();
}

void SmartMoveControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    const bool wasHandled = event->IsMouseHandled();
    FixedChildrenListControl::OnMouseMove(event);
    if (_lastState != STATE_IN) {
        return;
    }
    // A still mouse counts only if the move became handled during the base handling; repeats of an
    // unchanged position otherwise do not keep the panel in.
    if (event->GetMousePos() == _lastMouse && (wasHandled || !event->IsMouseHandled())) {
        return;
    }
    _lastMouse = event->GetMousePos();
    // Each counted move restarts the hide countdown.
    _hideOutTimer = _hideOut;
    if (_action == ACTION_OUT || _action == ACTION_MOVING_OUT) {
        MoveIn();
    }
}
