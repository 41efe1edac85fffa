/*
 * Implements containers that carry their children between named states on text messages and report
 * once when a motion ends. CommonMovingControl parses the report and move commands and passes
 * every other message to MessageReceiver. Each kind supplies IsMoving, StopMoving and MoveTo and
 * advances its motion in Update. MovingControl glides a float point toward a named target at a
 * fixed speed. The in/out panels advance a 0..1 progress over a duration, shape it with a spline
 * and let each subclass turn it into a point; the fade layer interpolates alpha instead. The
 * report's receiver and text live in the base and are cleared on every send, so they must be set
 * while nothing moves, before the "move to".
 */
#include "widgets/MovingControls.h"

#include "Utilites/Assert.h"
#include "Utilites/HostServices.h"
#include "Utilites/Math.h"
#include "Utilites/String.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Sound an in/out panel plays when its XML has no "sound" child.
const char* const DEFAULT_MOVING_SOUND = "panel_moving";
// Two alphas closer than this count as equal when the fade layer decides which side it starts on.
const float ALPHA_TOLERANCE = 0.00001f;

// Rounds each axis to the nearest integer, giving the pixel position that the in/out panels
// compare with and store in _x, _y.
Point RoundPoint(const FPoint& p) { return Point(Math::round(p.x), Math::round(p.y)); }

} // namespace

// The common protocol.

CommonMovingControl::CommonMovingControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, xe), MessageReceiver(xe)
{
}

CommonMovingControl::~CommonMovingControl()
{
    // At shutdown no report is sent. The assert holds only when both or neither part of the report
    // were set, since ReportArrival clears nothing when one part is missing.
    if (Core::IsApplicationRunning()) {
        ReportArrival();
        AssertNoThrow(_reportArrivalTo == "" && _arrivalMessage == "");
    }
}

void CommonMovingControl::ReportArrival()
{
    // A half-set report stays pending until its other part arrives.
    if (_reportArrivalTo.empty() || _arrivalMessage.empty()) {
        return;
    }
    // Cleared first: the receiver may ask for the next report at once.
    std::string receiver;
    std::string message;
    receiver.swap(_reportArrivalTo);
    message.swap(_arrivalMessage);
    // Because the receiver and text are locals here, a new report the receiver sets from inside
    // SendMessage is kept.
    MessageServer::SendMessage(receiver, message);
}

void CommonMovingControl::AcceptMessage(const std::string& message)
{
    // Any message interrupts a motion, even one that merely sets up the next report: the pending
    // report fires now, as if the control had arrived, and the control stays where it stopped. So
    // the receiver and text must be set before the "move to".
    if (IsMoving()) {
        ReportArrival();
        StopMoving();
    }
    // Copied because RemoveHead strips the prefix in place, and the untouched message is what
    // falls through to MessageReceiver.
    std::string argument = message;
    // "report arrival to menu" stores "menu". Setting a receiver again before the last report went
    // out trips the assert.
    if (String::RemoveHead(argument, "report arrival to ")) {
        Assert(!IsMoving());
        Assert(_reportArrivalTo == "");
        _reportArrivalTo = argument;
        Assert(_reportArrivalTo != "");
    } else if (String::RemoveHead(argument, "set arrival message ")) {
        Assert(!IsMoving());
        Assert(_arrivalMessage == "");
        _arrivalMessage = argument;
        Assert(_arrivalMessage != "");
    } else if (String::RemoveHead(argument, "move to ")) {
        Assert(!IsMoving());
        // An empty name after "move to " is refused.
        if (Verify(argument != "")) {
            MoveTo(argument);
        }
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

// The gliding container.

MovingControl::MovingControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : CommonMovingControl(parent, xe), _speed(1), _isMoving(false)
{
    // The base has read _x and _y from XML. The float copy collects sub-pixel steps, and a target
    // equal to it makes Update move nothing.
    _current = FPoint(static_cast<float>(_x), static_cast<float>(_y));
    _target = _current;
    // Without XML the speed stays 1 and there are no positions, so every MoveTo fails its Verify.
    if (xe == NULL) {
        return;
    }
    _speed = xe->GetIntAttribute("speed");
    Assert(_speed > 0);
    ReadPositions(xe);
}

void MovingControl::ReadPositions(const WeakPointer<XmlElement>& xe)
{
    // Without "namedPositions" the map stays empty.
    WeakPointer<XmlElement> named = xe->GetRequiredChildElement("namedPositions");
    if (named == NULL) {
        return;
    }
    WeakPointer<XmlElement> onePositionXml = named->GetFirstChildElement();
    Assert(onePositionXml != NULL);
    // Children other than "position" are skipped, a repeated name keeps its first point, and a
    // missing x or y reads as 0.
    for (; onePositionXml != NULL; onePositionXml = onePositionXml->GetNextElement()) {
        if (!Verify(onePositionXml->GetName() == "position")) {
            continue;
        }
        const std::string name = onePositionXml->GetAttributeValue("name");
        if (Verify(_positions.find(name) == _positions.end())) {
            _positions[name] = Point(onePositionXml->GetIntAttributeOr("x", 0), onePositionXml->GetIntAttributeOr("y", 0));
        }
    }
}

// The glide ends where the container is: an update after it moves nothing.
void MovingControl::StopMoving()
{
    Assert(IsMoving());
    _isMoving = false;
    _target = _current;
}

void MovingControl::MoveTo(const std::string& name)
{
    // An unknown name leaves any current glide and target as they are.
    auto i = _positions.find(name);
    if (!Verify(i != _positions.end())) {
        return;
    }
    // Only the target is set here; Update does the moving and the reporting.
    _target = FPoint(static_cast<float>(i->second.x), static_cast<float>(i->second.y));
    _isMoving = true;
}

void MovingControl::Update(float dt)
{
    // With speed 100 and dt 0.02 the step is 2. From (0, 0) to (3, 4), a distance of 5, the point
    // goes to (1.2, 1.6), then (2.4, 3.2). On the third update the step of 2 covers the remaining
    // 1, so the point lands on the target.
    if (_current.x != _target.x || _current.y != _target.y) {
        // A step of no time (or back in time) moves nothing.
        if (Verify(dt > 0)) {
            const float step = static_cast<float>(_speed) * dt;
            const FPoint way = _target - _current;
            const float actualDistance = way.GetLength();
            Assert(actualDistance > 0);
            // Landing exactly on the target avoids overshooting. It also makes the two points
            // equal, so later updates take neither branch.
            if (step >= actualDistance) {
                _current = _target;
                // A target that differs from the current point comes only from MoveTo, since
                // StopMoving sets the target to the current point.
                Assert(_isMoving);
                // Cleared first: the receiver may send the next "move to".
                _isMoving = false;
                ReportArrival();
            } else {
                _current = _current + way * (step / actualDistance);
            }
        }
    } else if (_isMoving) {
        // A move to where the container stands arrives at once.
        _isMoving = false;
        ReportArrival();
    }
    // Truncates toward zero rather than rounding: (2.4, 3.2) gives 2 and 3. The in/out panels
    // round instead.
    _x = Math::TruncateToInt(_current.x);
    _y = Math::TruncateToInt(_current.y);
    // The children are updated after the new position is stored.
    FixedChildrenListControl::Update(dt);
}

// The sliding panels.

InOutSlideControl::InOutSlideControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : CommonMovingControl(parent, xe)
    , _totalTime(1.0f)
    , _position(0.0f)
    , _direction(DIRECTION_NONE)
    , _soundId(DEFAULT_MOVING_SOUND)
{
    // The curve's ends are fixed at (0, 0) and (1, 1); template keys may only add points strictly
    // between them.
    _progressCurve.AddKey(0.0f, 0.0f);
    _progressCurve.AddKey(1.0f, 1.0f);
    if (xe == NULL) {
        // The gradient is computed before the curve is read. Without XML there are no positions
        // either.
        _progressCurve.CalculateGradient(false);
        return;
    }
    _totalTime = xe->GetFloatAttribute("time");
    if (!Verify(_totalTime > 0)) {
        // A motion needs a positive duration; a second stands in.
        _totalTime = 1.0f;
    }
    WeakPointer<XmlElement> sound = xe->FindChildElement("sound");
    if (sound != NULL) {
        // Replaces "panel_moving" with the sound the child names.
        _soundId = sound->GetAttributeValue("soundId");
    }
    ReadPositions(xe);
    ReadProgressCurve(xe);
    // The panel is built standing at one of its two points.
    if (RoundPoint(_inPos) == GetPosition()) {
        // If the panel stands at neither point, the assert fails and the progress stays 0.
        _position = 0.0f;
    } else if (RoundPoint(_outPos) == GetPosition()) {
        _position = 1.0f;
    } else {
        Assert(false);
    }
}

void InOutSlideControl::ReadPositions(const WeakPointer<XmlElement>& xe)
{
    WeakPointer<XmlElement> named = xe->GetRequiredChildElement("namedPositions");
    if (named == NULL) {
        return;
    }
    // A std::map keeps its keys sorted, so with exactly two entries named "in" and "out", "in"
    // comes first and "out" last, as the check below expects.
    std::map<std::string, FPoint> positions;
    for (WeakPointer<XmlElement> onePositionXml = named->FindFirstChildElement(); onePositionXml != NULL;
         onePositionXml = onePositionXml->FindNextElement()) {
        if (!Verify(onePositionXml->GetName() == "position")) {
            continue;
        }
        std::string name = onePositionXml->GetAttributeValue("name");
        Assert(positions.find(name) == positions.end());
        // A repeated name trips the assert, and the later point replaces the earlier one.
        positions[name] = FPoint(onePositionXml->GetIntAttributeOr("x", 0), onePositionXml->GetIntAttributeOr("y", 0));
    }
    // If the check fails, _inPos and _outPos keep their default values.
    bool isValid = Verify(positions.size() == 2);
    isValid = isValid && Verify(positions.begin()->first == "in") && Verify(positions.rbegin()->first == "out");
    if (!isValid) {
        return;
    }
    _inPos = positions["in"];
    _outPos = positions["out"];
    Assert(!(_inPos.x == _outPos.x && _inPos.y == _outPos.y));
}

void InOutSlideControl::ReadProgressCurve(const WeakPointer<XmlElement>& xe)
{
    // Template keys must have a time strictly inside (0, 1); keys outside it, or children not
    // named "key", are skipped.
    if (WeakPointer<XmlElement> path = xe->GetRequiredChildElement("path")) {
        WeakPointer<XmlElement> keys = TemplateLib::GetTemplate(path->GetAttributeValue("templateName"));
        if (keys != NULL) {
            keys->VisitAll();
            for (WeakPointer<XmlElement> keyXml = keys->FindFirstChildElement(); keyXml != NULL;
                 keyXml = keyXml->FindNextElement()) {
                if (!Verify(keyXml->GetName() == "key")) {
                    continue;
                }
                float time = keyXml->GetFloatAttribute("time");
                if (Verify(0.0f < time && time < 1.0f)) {
                    _progressCurve.AddKey(time, keyXml->GetFloatAttribute("value"));
                }
            }
        }
    }
    // Runs even without a template, leaving the two-key identity curve.
    _progressCurve.CalculateGradient(false);
}

bool InOutSlideControl::IsMoving()
{
    // Any direction value other than the three enum values trips the assert.
    if (_direction != DIRECTION_TO_IN && _direction != DIRECTION_TO_OUT) {
        Assert(_direction == DIRECTION_NONE);
    }
    return _direction != DIRECTION_NONE;
}

void InOutSlideControl::StopMoving()
{
    Assert(IsMoving());
    _direction = DIRECTION_NONE;
}

void InOutSlideControl::MoveTo(const std::string& name)
{
    // The sound plays even when the panel stands at the target already.
    Sound::GetSoundSystem().PlaySample(_soundId, Sound::SoundSystemImpl::DEFAULT_PAN, false);
    // An unknown name trips the assert and keeps the direction, although the sound has already
    // played.
    if (name == "in") {
        _direction = DIRECTION_TO_IN;
    } else if (name == "out") {
        _direction = DIRECTION_TO_OUT;
    } else {
        Assert(false);
    }
}

void InOutSlideControl::Update(float dt)
{
    if (_direction != DIRECTION_NONE) {
        Assert(dt > 0);
        // The panel must still stand where its progress puts it; anything else moving it trips
        // this.
        Assert(RoundPoint(ExactPosition(_position)) == GetPosition());
        // The direction is -1 or +1, so the progress runs toward 0 or 1. With a time of 0.5 and dt
        // 0.1, the progress changes by 0.2 each update and reaches 1 from 0 in five updates.
        _position += dt * static_cast<float>(_direction) / _totalTime;
        // Clamping makes arrival an exact match with 0 or 1.
        _position = std::min(std::max(_position, 0.0f), 1.0f);
        bool hasArrived = (_direction == DIRECTION_TO_IN && _position == 0.0f) ||
                          (_direction == DIRECTION_TO_OUT && _position == 1.0f);
        if (hasArrived) {
            // The direction is cleared before the report, so the receiver can start the next move.
            _direction = DIRECTION_NONE;
            ReportArrival();
        }
        // Also runs on the arriving update, so the panel ends exactly on "in" or "out".
        PlaceAt(ExactPosition(_position));
    }
    FixedChildrenListControl::Update(dt);
}

void InOutSlideControl::PlaceAt(const FPoint& exact)
{
    Point rounded = RoundPoint(exact);
    _x = rounded.x;
    _y = rounded.y;
}

InOutMovingControl::InOutMovingControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : InOutSlideControl(parent, xe)
{
}

FPoint InOutMovingControl::ExactPosition(float progress) const
{
    // A straight line: with in at (0, 0), out at (200, 100) and a path progress of 0.25, the point
    // is (50, 25).
    return GetInPos() + (GetOutPos() - GetInPos()) * GetPathProgress(progress);
}

void InOutMovingControl::PlaceAt(const FPoint& exact)
{
    InOutSlideControl::PlaceAt(exact);
    // What rounding dropped: an exact x of 50.3 gives _x 50 and an offset of 0.3.
    _subPixelOffset = exact - FPoint(_x, _y);
}

void InOutMovingControl::Draw()
{
    // The offset applies only to the children's drawing and is undone afterwards.
    Render::device.PushMatrix();
    Render::device.Translate(_subPixelOffset.x, _subPixelOffset.y);
    FixedChildrenListControl::Draw();
    Render::device.PopMatrix();
}

namespace {

// A "track" child is required; without XML the track is built from an empty pointer.
WeakPointer<XmlElement> TrackElement(const WeakPointer<XmlElement>& xe)
{
    if (xe == NULL) {
        return WeakPointer<XmlElement>();
    }
    WeakPointer<XmlElement> trackXml = xe->FindChildElement("track");
    Assert(trackXml != NULL);
    return trackXml;
}

} // namespace

// _trackScale can read the in and out points because the base constructor, which reads them, runs
// first.
InOutTrackMovingControl::InOutTrackMovingControl(const WeakPointer<Control>& parent,
                                                 const WeakPointer<XmlElement>& xe)
    : InOutSlideControl(parent, xe)
    , _track(TrackElement(xe))
    , _trackScale((GetOutPos() - GetInPos()) * 0.01f)
{
}

// With in at (0, 0) and out at (200, 300) the scale is (2, 3), so track point (50, 40) maps to
// (100, 120). The in point is not added.
FPoint InOutTrackMovingControl::ExactPosition(float progress) const
{
    FPoint point = _track.GetPoint(GetPathProgress(progress));
    return FPoint(point.x * _trackScale.x, point.y * _trackScale.y);
}

// The fading layer.

InOutAlphaChangeControl::InOutAlphaChangeControl(const WeakPointer<Control>& parent,
                                                 const WeakPointer<XmlElement>& xe)
    : CommonMovingControl(parent, xe)
    , _inAlpha(1.0f)
    , _outAlpha(0.0f)
    , _isIn(true)
    , _currentAlpha(1.0f)
    , _changeTime(1.0f)
    , _timeLeft(0.0f)
    , _arrived(false)
{
    if (xe == NULL) {
        return;
    }
    WeakPointer<XmlElement> alpha = xe->FindChildElement("alpha");
    if (alpha != NULL) {
        // With an "alpha" child, a missing "in" reads as 0 and a missing "out" as 1. Without the
        // child the alphas stay 1 and 0.
        _inAlpha = alpha->GetFloatAttributeOr("in", 0.0f);
        _outAlpha = alpha->GetFloatAttributeOr("out", 1.0f);
        Assert(_inAlpha >= 0.0f && _inAlpha <= 1.0f);
        Assert(_outAlpha >= 0.0f && _outAlpha <= 1.0f);
    }
    _changeTime = xe->GetFloatAttribute("time");
    if (!Verify(_changeTime > 0)) {
        _changeTime = 1.0f;
    }
    // The starting alpha must match one side; only a match with "in" counts as in, and anything
    // else counts as out.
    _currentAlpha = xe->GetFloatAttributeOr("alpha", 1.0f);
    Assert(fabs(_currentAlpha-_inAlpha) < 0.00001f || fabs(_currentAlpha-_outAlpha) < 0.00001f);
    _isIn = std::fabs(_currentAlpha - _inAlpha) < ALPHA_TOLERANCE;
}

// A "move to" the side the layer is already on sets no time. It is no motion, so no arrival is
// reported for it.
bool InOutAlphaChangeControl::IsMoving() { return _timeLeft > 0.0f; }

// Freezes the alpha where it is; _isIn keeps the side the fade was heading to.
void InOutAlphaChangeControl::StopMoving() { _timeLeft = 0.0f; }

void InOutAlphaChangeControl::MoveTo(const std::string& name)
{
    if (name == "in") {
        // Every fade runs the full time and starts from the far side's alpha. So a layer stopped
        // halfway and sent back first shows the other side's value, then fades from it.
        if (!_isIn) {
            _isIn = true;
            _timeLeft = _changeTime;
        }
    } else if (name == "out") {
        if (_isIn) {
            _isIn = false;
            _timeLeft = _changeTime;
        }
    } else {
        Assert(false);
    }
}

std::string InOutAlphaChangeControl::QueryMessage(const std::string& message)
{
    if (message != "get state") {
        return CommonMovingControl::QueryMessage(message);
    }
    // Exact comparisons: a layer stopped midway answers "to in" or "to out" by the side it was
    // heading to.
    if (_currentAlpha == _inAlpha) {
        return "in";
    }
    if (_currentAlpha == _outAlpha) {
        return "out";
    }
    return _isIn ? "to in" : "to out";
}

void InOutAlphaChangeControl::Update(float dt)
{
    // The report is sent one update after the fade ends.
    if (_arrived) {
        _arrived = false;
        ReportArrival();
    }
    if (_timeLeft > 0.0f) {
        // With a time of 2, in 1, out 0, fading out: after dt 0.5, 1.5 is left, the share is 0.75
        // and the alpha is 0 + 0.75 × (1 − 0) = 0.75.
        _timeLeft -= dt;
        if (_timeLeft <= 0.0f) {
            _timeLeft = 0.0f;
            _arrived = true;
        }
        float share = _timeLeft / _changeTime;
        _currentAlpha = _isIn ? _inAlpha + share * (_outAlpha - _inAlpha) : _outAlpha + share * (_inAlpha - _outAlpha);
    }
    FixedChildrenListControl::Update(dt);
}

void InOutAlphaChangeControl::Draw()
{
    // The alpha wraps the children's drawing only.
    Render::device.PushAlpha(_currentAlpha);
    FixedChildrenListControl::Draw();
    Render::device.PopAlpha();
}

void InOutAlphaChangeControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // At alpha 0 the children get no presses.
    if (_currentAlpha > 0.0f) {
        FixedChildrenListControl::OnMouseDown(event);
    }
}

void InOutAlphaChangeControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (_currentAlpha > 0.0f) {
        FixedChildrenListControl::OnMouseUp(event);
    }
}

void InOutAlphaChangeControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    if (_currentAlpha > 0.0f) {
        FixedChildrenListControl::OnMouseMove(event);
    }
}
