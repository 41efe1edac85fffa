/*
 * Turns action commands into fish behaviour. ExecuteAction refuses commands for sold or
 * pill-taking fish and clears effects and tank command ownership. It then passes a command with a
 * "swim ", "study ", "around ", "hide ", "eat " or "medic " prefix, minus the prefix, to its
 * starter; other commands it handles itself. The starters read durations with ReadDuration, set
 * the action timer and the state id, and lay out the way with GoTo, AddStep or StudyAt. When the
 * way ends, OnWayEnded picks the follow-up from the state id: the next script line, a new free
 * destination, another lap or leaving the group.
 */
#include "aquarium/FishControl.h"

#include "Utilites/Assert.h"
#include "Utilites/FPoint.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "Utilites/String.h"
#include "aquarium/BubblesPuf.h"
#include "aquarium/ZOrderControl.h"
#include "controls/FlarePosition.h"
#include "controls/MessageServer.h"

namespace {

const float STUDY_DISTANCE = 70.0f;
const float AROUND_RETRY_TIME = 2.0f;
const float CURSOR_LOVE_TIME = 2.0f;
const float SCHOOL_TIME = 1.0f;
const float SELL_TIME = 4.0f;
const float SCHOOL_SELL_TIME = 5.0f;
const float BUY_TIME = 2.0f;
// Beyond a study place: how far the fish swims past it to come back facing
// it.
const float STUDY_OVERSHOOT = 200.0f;

// The duration of an action from its range argument: "a..b" a random time
// in [a, b), a single number exactly that long. False (reported) when the
// numbers do not read.
bool ReadDuration(const std::string& command, const std::string& range, float& duration)
{
    std::string low = range;
    std::string high = range;
    std::size_t dots = range.find("..");
    if (dots != std::string::npos) {
        // Low is the text before the first '.', high the text after "..". For example, "3..5"
        // reads 3 and 5.
        low = range.substr(0, range.find('.'));
        high = range.substr(dots + 2);
    }
    if (!Int::CanParse(low) || !Int::CanParse(high)) {
        ReportError("Fish action '" + command + "': the range '" + range + "' is no number or a..b; refused");
        return false;
    }
    const int a = Int::Parse(low);
    const int b = Int::Parse(high);
    // "20" gives exactly 20, and "3..5" a random time between 3 and 5.
    duration = dots == std::string::npos ? static_cast<float>(a)
                                         : Math::random(static_cast<float>(a), static_cast<float>(b));
    return true;
}

} // namespace

void FishControl::SetActionTimer(float seconds, bool repeating)
{
    // A repeating timer is passed to FlarePosition with its flag inverted.
    _actionTimer = HardPointer<FlarePosition>(new FlarePosition(seconds, !repeating, 0.0f, 0.0f, 0.0f));
}

void FishControl::NextScriptAction()
{
    // An empty script leaves the fish without a next action.
    if (!_list.empty()) {
        ExecuteAction(GetNextLine());
    }
}

bool FishControl::ExecuteAction(const std::string& command)
{
    // A sold fish takes no command. While a pill is taken, only "start_sell" gets through.
    if (GetStateId() == SOLD) {
        return false;
    }
    if (_getPill && command != "start_sell") {
        return false;
    }
    // Every command that passes these checks, even an unknown one, frees the fish from the tank's
    // command and stops love and bubble emitters.
    GetTank()->ForgetCommandedFish(this);
    StopEffects(_loveEffects);
    StopEffects(_bubbleEffects);

    // The argument is the command minus its prefix. For example, "swim 1..2" becomes "1..2".
    std::string argument = command;
    if (String::RemoveHead(argument, "swim ")) {
        return StartSwim(argument);
    }
    if (String::RemoveHead(argument, "study ")) {
        return StartStudy(argument);
    }
    if (command == "start_test_bubbles_puf") {
        StartTestBubbles();
        return false;
    }
    if (String::RemoveHead(argument, "around ")) {
        return StartAround(argument);
    }
    if (String::RemoveHead(argument, "hide ")) {
        return StartHide(argument);
    }
    if (String::RemoveHead(argument, "eat ")) {
        // The result of eat is dropped, and the command reports false.
        StartEat(argument, "FeederComfort");
        return false;
    }
    if (String::RemoveHead(argument, "medic ")) {
        return StartMedic(argument);
    }
    if (command == "school") {
        SetActionTimer(SCHOOL_TIME);
        TryCreateGroup();
    } else if (command == "cursor_love") {
        SetStateId(CURSOR_LOVE);
        SetActionTimer(Math::random(15.0f, 20.0f));
        StartCursorLove();
    } else if (command == "cursor_look") {
        SetStateId(CURSOR_LOOK);
        SetActionTimer(Math::random(12.0f, 15.0f));
    } else if (command == "study_by_click") {
        // The state becomes STUDY_BY_CLICK even when the study fell back to "swim 2".
        ExecuteAction("study 3..5");
        SetStateId(STUDY_BY_CLICK);
    } else if (command == "start_sell") {
        StartSell();
    } else if (command == "buy") {
        SetStateId(BUY);
        // The buy timer repeats.
        SetActionTimer(BUY_TIME, true);
    }
    return false;
}

void FishControl::StopEffects(EffectList& effects)
{
    for (ParticleEffect* effect : effects.GetEffects()) {
        effect->StopEmitting();
    }
}

bool FishControl::StartSwim(const std::string& range)
{
    float duration = 0.0f;
    if (!ReadDuration("swim", range, duration)) {
        return false;
    }
    SetActionTimer(duration);
    SetStateId(SWIM);
    return true;
}

bool FishControl::StartStudy(const std::string& range)
{
    float duration = 0.0f;
    if (!ReadDuration("study", range, duration)) {
        return false;
    }
    bool found = false;
    // Without a study destination the fish swims for two seconds instead.
    TankPoint point = ChooseDestination(_position, true, found);
    if (!found) {
        ExecuteAction("swim 2");
        return false;
    }
    SetActionTimer(duration);
    // The fish faces the place from the left or from the right, tilted by _maxAngle. With
    // _maxAngle 20, that is 70 or 290. The command reports false even when the study started.
    const float angle = Math::random(2) == 0 ? 90.0f - _maxAngle : _maxAngle + 270.0f;
    StudyAt(point, STUDY_DISTANCE, angle, FishWayStep::FREE_SPEED);
    SetStateId(STUDY);
    return false;
}

bool FishControl::StartAround(const std::string& range)
{
    float duration = 0.0f;
    if (!ReadDuration("around", range, duration)) {
        return false;
    }
    bool found = false;
    TankPoint point = ChooseDestination(_position, true, found);
    if (found) {
        SetActionTimer(duration);
        SetStateId(AROUND);
        SetTargetPoint(point);
    } else {
        // No destination leaves the state as it is and retries in two seconds.
        SetActionTimer(AROUND_RETRY_TIME);
    }
    return false;
}

// Behind the nearest water plant in front of the fish, when it is close
// enough in depth.
bool FishControl::StartHide(const std::string& range)
{
    float duration = 0.0f;
    if (!ReadDuration("hide", range, duration)) {
        return false;
    }
    const float depth = GetDepth();
    WeakPointer<ZOrderClientControl> plant;
    // Starting at 1.0 means only plants nearer than depth 1 and deeper than the fish are
    // considered. Among them the least deep is kept.
    float plantDepth = 1.0f;
    for (const HardPointer<ZOrderClientControl>& client : GetTank()->GetClients()) {
        if (!ZOrderControl::IsWaterPlant(*client)) {
            continue;
        }
        const float d = client->GetDepth();
        if (d > depth && d < plantDepth) {
            plant = client;
            plantDepth = d;
        }
    }
    // A plant further off in depth than twice the depth step, taken as a fraction, is too far. The
    // fish swims for 20 seconds instead.
    if (plant == NULL || plantDepth - depth >= 2.0f * MAX_DEPTH_STEP / TankPoint::MAX_DEPTH) {
        ExecuteAction("swim 20");
        return false;
    }
    TankPoint place;
    place.x = plant->GetX();
    // The fish goes to the plant's vertical centre in tank y, never above the tank's top, at its
    // own depth slot.
    place.y = Math::max(GetTank()->GetMinY(), ToTankY(plant->GetY() + plant->GetHeight() * 0.5f));
    place.depth = Math::round(depth * TankPoint::MAX_DEPTH);
    GoTo(place, FishWayStep::FREE_SPEED, 0.0f, true);
    SetActionTimer(duration);
    SetTargetPoint(place);
    SetStateId(HIDE);
    return true;
}

// To the feeder's or the medic's fish point; the order is the fish's own
// command, so a fish that cannot take it stays swimming.
bool FishControl::StartEat(const std::string& range, const std::string& receiver)
{
    float duration = 0.0f;
    // The receiver only selects the command name used in error reports.
    if (!ReadDuration(receiver == "FeederComfort" ? "eat" : "medic", range, duration)) {
        return false;
    }
    SetActionTimer(duration);
    SetStateId(SWIM);
    const std::string point = MessageServer::SendMessageReply(receiver, "get fish point");
    // The receiver's reply is the point text, extended with point B's depth slot. Only when the
    // fish accepts this order does it go into TO_COMFORT.
    if (HandleCommand("order to " + point + "," + Int::ToString(_pointB.depth) + ",5,160")) {
        SetStateId(TO_COMFORT);
        return true;
    }
    return false;
}

// Only a fish whose mouth lies in the lower half of its frame and that
// does not roll takes a pill.
bool FishControl::StartMedic(const std::string& range)
{
    // A positive _mouthY, or more than one side animation, refuses the medicine.
    if (_mouthY > 0 || GetSideAnimationCount() > 1) {
        return false;
    }
    if (!StartEat(range, "MedicComfort")) {
        return false;
    }
    // The pill state is set only after the fish accepted the order. From now on, ExecuteAction
    // refuses everything but "start_sell", and any love partner is dropped.
    _getPill = true;
    _pillTimer = HardPointer<FlarePosition>(new FlarePosition(PILL_FADE_TIME, true, 0.0f, 0.0f, 0.0f));
    _loveTimeout = 0.0f;
    _pillPhase = 1;
    _lovePartner = WeakPointer<FishControl>();
    return true;
}

// To the pointer, a little in front of where the fish heads.
void FishControl::StartCursorLove()
{
    const TankPoint point = PointerAtDepth(GetRememberedPos());
    // The pointer point is used only when it lies below the tank's top.
    if (GetTank()->GetMinY() < point.y) {
        GoTo(point, CURSOR_LOVE_TIME, static_cast<float>(Math::random(-10, 10)), false);
        SetTargetPoint(point);
    }
}

void FishControl::StartSell()
{
    Sell();
    SetStateId(SOLD);
    // A leader with a school gets five seconds to be caught, a lone fish four. The timer repeats.
    SetActionTimer(_followers.empty() ? SELL_TIME : SCHOOL_SELL_TIME, true);
}

// A puff of bubbles from the mouth towards the last mouse position seen.
void FishControl::StartTestBubbles()
{
    const Point mouse = GetRememberedPos();
    _lovePartner = WeakPointer<FishControl>();
    // The mouse becomes the meeting point for the puff, with no love partner.
    _meetingX = static_cast<float>(mouse.x);
    _meetingY = static_cast<float>(mouse.y);
    TankPoint to(static_cast<float>(mouse.x), static_cast<float>(mouse.y), GetDepth());
    _effects.AddEffect(1, HardPointer<EffectBase>(new BubblesPuf(GetMouthOnScreen(), to, PUF_BUBBLES, PUF_SPEED)));
}

TankPoint FishControl::GetMouthOnScreen() const
{
    const float depth = _position.GetDepthFraction();
    // Mouth offsets shrink with depth, from 60% at depth 0 to full size at depth 1. Size 1 at
    // depth 0.5 scales by 0.8.
    const FPoint mouth = GetDrawOffset(GetMouthPoint()) * (GetFishSize() * (0.6f + 0.4f * depth));
    TankPoint point;
    point.x = _position.x + mouth.x;
    point.y = TankToScreenY(_position.y + mouth.y, depth, GetTank()->GetMaxY());
    point.depth = _position.depth;
    return point;
}

// Goes where its mouth reaches the point from distance, the fish facing it
// at angle (degrees: 90 from the left, 270 from the right); it comes from
// the far side unless it already climbs there steeply.
void FishControl::StudyAt(const TankPoint& point, float distance, float angle, float time)
{
    Assert(!_getPill);
    // While rolling, the fish goes straight to the point at the given angle, without the mouth
    // offset or any approach step.
    if (_rotateFaza >= 1) {
        _steps.push_back(FishWayStep(point, time, angle, true));
        return;
    }
    angle = NormalizeAngleDegrees(angle);
    // The distance shrinks with depth the same way: 70 at depth 0.5 becomes 56.
    distance *= 0.6f + 0.4f * _position.GetDepthFraction();
    // The offset is built facing up, with the mouth mirrored for angles past 180, and is then
    // rotated by the angle so the mouth ends at the point.
    FPoint offset(static_cast<float>(angle > 180.0f ? -_mouthY : _mouthY), distance - static_cast<float>(_mouthX));
    offset = offset.Rotate(Math::Radians(-angle));
    TankPoint place = point;
    place.x += offset.x;
    place.y += offset.y;
    // Near the top the angle is pulled towards level. The factor is 1 at y 30 or less and falls to
    // 0 at y 60. At y 45 the factor is 0.5, and 150 becomes 120.
    if (place.y < 60.0f) {
        const float factor = 1.0f - Math::max(place.y - 30.0f, 0.0f) / 30.0f;
        if (angle > 90.0f && angle <= 180.0f) {
            angle = 90.0f + (angle - 90.0f) * factor;
        } else if (angle >= 180.0f && angle < 270.0f) {
            angle = 270.0f + (angle - 270.0f) * factor;
        }
    }
    const bool fromLeft = place.x < point.x;
    const float endAngle = fromLeft ? 90.0f - angle : -(90.0f - angle);
    // Whether the fish lies between the start of its current leg and the place.
    const bool between = (_pointA.x < _position.x && _position.x < place.x) ||
                         (place.x < _position.x && _position.x < _pointA.x);
    // Unless it is already climbing steeply towards the place from between, the fish first swims
    // beyond it: 200 past on the approach side, or past the invisible range when its depth must
    // change by more than one step.
    if (!(SteepMoveLimits(_maxAngle).IsSteepMove(_position, place) && between)) {
        const std::vector<int>& invisible = GetTank()->GetInvisibleRange();
        const bool farDepth = std::abs(place.depth - _pointB.depth) > MAX_DEPTH_STEP;
        TankPoint beyond = place;
        if (fromLeft) {
            beyond.x = farDepth ? static_cast<float>(invisible[0] - 1) : place.x - STUDY_OVERSHOOT;
        } else {
            beyond.x = farDepth ? static_cast<float>(invisible[1] + 1) : place.x + STUDY_OVERSHOOT;
        }
        AddStep(beyond, 0.0f);
    }
    GoTo(place, time, endAngle, true);
    SetTargetPoint(point);
}

// One lap round the target: to its far side, a little deeper and higher.
void FishControl::GoAround()
{
    const TankPoint& target = GetTargetPoint();
    TankPoint next;
    // The lap ends two animation distances past the target on its far side, one depth slot deeper
    // but not past the last slot, and 0..20 lower.
    next.x = _position.x > target.x ? target.x - 2.0f * _distPerAnimation : target.x + 2.0f * _distPerAnimation;
    next.depth = Math::min(target.depth + 1, TankPoint::MAX_DEPTH - 1);
    next.y = target.y + static_cast<float>(Math::random(0, 20));
    GoTo(next, FishWayStep::FREE_SPEED, 0.0f, false);
    if (GetStateId() == AROUND && _actionTimer != NULL) {
        _actionTimer->Update(1.0f);
    }
}

// What follows when the way has ended.
void FishControl::OnWayEnded()
{
    switch (GetStateId()) {
    case STUDY:
    case CURSOR_LOOK:
    case HIDE:
    case STUDY_BY_CLICK:
    case TO_COMFORT:
        NextScriptAction();
        break;
    case PATH:
        LeaveGroup();
        // A finished group path breaks up the group, and the fish swims free for one to two
        // seconds.
        ExecuteAction("swim 1..2");
        break;
    case AROUND:
    case CURSOR_LOVE:
        GoAround();
        break;
    case SWIM:
    case SOLD:
    case BUY: {
        bool found = false;
        TankPoint destination = ChooseDestination(_position, false, found);
        if (GetStateId() == SOLD) {
            // Choosing the sale's next destination clears the pill flag.
            _getPill = false;
        }
        const float minY = GetTank()->GetMinY();
        // Destinations within 30 of the tank's top flatten the end angle. At minY + 15, u is 0.5
        // and the angle stays within ±15.
        const float u = destination.y >= minY + 30.0f ? 1.0f : Math::max(destination.y - minY, 0.0f) / 30.0f;
        GoTo(destination, FishWayStep::FREE_SPEED, Math::random(-30.0f, 30.0f) * u, false);
        break;
    }
    default:
        // Any other state must never reach the end of a way.
        Assert(false);
    }
}
