/*
 * Turns text commands into fish behaviour and writes the fish's saved state. HandleCommand is the
 * single entry point. While a pill is being fetched it drops everything except selling and the
 * medic wish. It answers the queries "group ready" and "slow speed" through its return value and
 * routes prefixed commands to RunAway, ShowWish and OrderTo. Any other text goes to ExecuteAction.
 * SaveState and LeaveGroup both touch the group-path variables in permanent storage, so saving a
 * fish mid-path also takes it out of its group.
 */
#include "aquarium/FishControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "Utilites/String.h"
#include "aquarium/FishSlave.h"
#include "aquarium/FishWishes.h"
#include "aquarium/ZOrderControl.h"
#include "controls/FlarePosition.h"
#include "controls/MessageServer.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <vector>

namespace {

// Seconds a love partner is kept once SetTargetObject sets it; UpdateTimers counts this down and
// drops the partner at zero.
const float LOVE_TIMEOUT = 120.0f;
// Seconds a need cloud stays up; shop hints last SHOP_WISH_TIME, or TUTORIAL_SHOP_WISH_TIME while
// in the tutorial.
const float NEED_WISH_TIME = 4.0f;
const float SHOP_WISH_TIME = 4.0f;
const float TUTORIAL_SHOP_WISH_TIME = 10.0f;
// Speed and duration OrderTo uses for a commanded study.
const float ORDER_SPEED = 100.0f;
const float ORDER_TIME = 2.0f;
// RunAway moves the fish this far along x within FLIGHT_TIME seconds.
const float FLIGHT_DISTANCE = 100.0f;
const float FLIGHT_TIME = 0.5f;

// count comma-separated integers; false (reported) when the text is not
// exactly that.
bool ReadIntegers(const std::string& command, const std::string& text, std::size_t count, std::vector<int>& values)
{
    if (Int::TryParseList(text, ',', count, values)) {
        return true;
    }
    ReportError("Fish command '" + command + "': '" + text + "' is not " + Int::ToString(static_cast<int>(count)) +
                " numbers; refused");
    return false;
}

// Writes the point's x and y as float attributes and its depth as the integer attribute z;
// SaveState uses it for the position and both destinations.
HardPointer<XmlElement> PointElement(const char* name, const TankPoint& point)
{
    HardPointer<XmlElement> xe(new XmlElement(name));
    xe->SetFloatAttribute("x", point.x);
    xe->SetFloatAttribute("y", point.y);
    xe->SetIntAttribute("z", point.depth);
    return xe;
}

} // namespace

bool FishControl::HandleCommand(const std::string& command)
{
    // While fetching a pill the fish ignores every command but selling; the medic wish is still
    // shown, yet the caller gets false either way.
    if (_getPill && command != "start sell") {
        if (command == "show wish wish_medic") {
            ShowWish("wish_medic");
        }
        return false;
    }
    // A working copy; each String::RemoveHead test that matches strips its prefix, so the handler
    // receives only the parameters.
    std::string argument = command;
    // A query, not an action: TryCreateGroup sends it to every fish of a kind, and true means this
    // fish is in a state below PATH and may join.
    if (command == "group ready") {
        return GetStateId() < PATH;
    }
    // Starts the hearts half the frame height from the emotion point and reports true, whereas
    // "show love" below reports false.
    if (command == "show harts") {
        ParticleEffect* hearts = _loveEffects.AddEffect("FastHearts");
        hearts->_x = 0.0f;
        hearts->_y = GetFrameHeight() * 0.5f;
        hearts->Restart();
        return true;
    }
    if (command == "show love") {
        ParticleEffect* love = _loveEffects.AddEffect("LoveIsEffect");
        love->Restart();
        return false;
    }
    // Query: true when speed is within one unit of the minimum, e.g. minimum 30 and speed 30.8.
    if (command == "slow speed") {
        return _minSpeed + 1.0f >= _speed;
    }
    if (String::RemoveHead(argument, "run away ")) {
        return RunAway(argument);
    }
    if (command == "try create group") {
        return TryCreateGroup();
    }
    // The exact "show wish" must be tested before the "show wish " prefix; an empty kind asks the
    // shop for a hint instead of showing a need.
    if (command == "show wish") {
        return ShowWish(std::string());
    }
    if (String::RemoveHead(argument, "show wish ")) {
        return ShowWish(argument);
    }
    if (command == "ungroup") {
        EndPathMove();
        return false;
    }
    if (command == "stop if study") {
        InterruptAction();
        return false;
    }
    if (command == "start sell") {
        ExecuteAction("start_sell");
        return false;
    }
    if (String::RemoveHead(argument, "order to ")) {
        return OrderTo(argument);
    }
    // Text that matches nothing falls through to ExecuteAction, whose result is returned.
    return ExecuteAction(command);
}

// Flees from the point (x,y): a fish swimming towards it turns away with a
// burst of speed.
bool FishControl::RunAway(const std::string& argument)
{
    std::vector<int> point;
    if (!ReadIntegers("run away", argument, 2, point)) {
        return false;
    }
    // Cancels the current study first, which also picks a fresh free destination that the flight
    // below may replace.
    InterruptAction();
    if (GetStateId() == PATH) {
        // On a group path only the member whose mode is 1 speeds up; no member leaves the path.
        if (GetGroupPath().mode == 1) {
            RestartSwimBurst();
            _speed = _maxSpeed;
        }
        return false;
    }
    // A flight needs a single side animation and no turn in progress; a fish mid-turn only gets
    // the speed burst.
    if (GetSideAnimationCount() == 1 && !IsTurning()) {
        RestartSwimBurst();
        float angle = GetPitchAngle(-1.0f);
        TankPoint flight = _position;
        const float fleeX = static_cast<float>(point[0]);
        // Only a fish heading towards the point flees: at x 300 swimming left with the point at
        // 250, the flight target becomes x 400 and the pitch is mirrored. A fish already heading
        // away keeps its x and just speeds up.
        if (_position.x > fleeX && !IsGoingRight()) {
            flight.x = _position.x + FLIGHT_DISTANCE;
            angle = -angle;
        } else if (_position.x < fleeX && IsGoingRight()) {
            flight.x = _position.x - FLIGHT_DISTANCE;
        }
        Assert(!_getPill);
        Assert(_rotateFaza <= 0);
        // Resetting the jump clock restarts the acceleration curve in UpdateTimers; _pointB is set
        // to the current position before the new path and flight are laid out.
        _jumpClock = 0.0f;
        _pointB = _position;
        SetPath(angle, 0.0f);
        GoTo(flight, FLIGHT_TIME, 0.0f, false);
        _speed = _maxSpeed;
    } else if (IsTurning()) {
        RestartSwimBurst();
        _speed = _maxSpeed;
    }
    return false;
}

// A cloud of the shop's hint (kind empty) or of the fish's own need.
bool FishControl::ShowWish(const std::string& kind)
{
    // Fish being sold or bought show no cloud.
    if (GetStateId() == SOLD || GetStateId() == BUY) {
        return false;
    }
    if (!kind.empty()) {
        // Only "wish_eat" picks the hunger effect; any other kind, including "wish_medic", shows
        // the sickness effect.
        const char* effect = kind == "wish_eat" ? "fish_eat" : "fish_sick";
        _wish = HardPointer<FishWishes>(new FishWishes(effect, 0.0f, 0.0f, FishWishes::KIND_WISH, NEED_WISH_TIME));
        return true;
    }
    // The shop must be a registered message receiver; its reply is a category word, a space and a
    // texture name.
    if (!MessageServer::IsReceiverRegistered("New Shop")) {
        return false;
    }
    std::string icon = MessageServer::SendMessageReply("New Shop", "get hint icon");
    if (icon.empty()) {
        return false;
    }
    const char* wishKind = nullptr;
    // The category prefix picks the wish kind and is stripped, leaving the texture name for
    // ResourceManager; an unknown category asserts and shows nothing.
    if (String::RemoveHead(icon, "fish ")) {
        wishKind = FishWishes::KIND_FISH;
    } else if (String::RemoveHead(icon, "beauty ")) {
        wishKind = FishWishes::KIND_WATER_PLANT;
    } else if (String::RemoveHead(icon, "comfort ")) {
        wishKind = FishWishes::KIND_COMFORT;
    } else {
        Assert(false);
        return false;
    }
    const float duration = IsInTutorial() ? TUTORIAL_SHOP_WISH_TIME : SHOP_WISH_TIME;
    _wish = HardPointer<FishWishes>(new FishWishes(ResourceManager::GetTexture(icon), wishKind, duration));
    return true;
}

// "x,y,z,a,b": to face the point (x, screen y, depth z) from distance a at
// angle b, within 2 s.
bool FishControl::OrderTo(const std::string& argument)
{
    std::vector<int> values;
    if (!ReadIntegers("order to", argument, 5, values)) {
        return false;
    }
    // Fish in STUDY_BY_CLICK or any later state refuse orders.
    if (GetStateId() >= STUDY_BY_CLICK) {
        return false;
    }
    TankPoint point;
    point.x = static_cast<float>(values[0]);
    // Depth is clamped to 0..MAX_DEPTH and must be set before y, because the screen-to-tank
    // conversion uses its depth fraction; for example, z -5 becomes 0.
    point.depth = Math::max(0, Math::min(values[2], TankPoint::MAX_DEPTH));
    point.y = ScreenToTankY(static_cast<float>(values[1]), point.GetDepthFraction(), GetTank()->GetMaxY());
    _speed = ORDER_SPEED;
    // values[3] is the distance kept from the point and values[4] the approach angle, both given
    // as whole numbers.
    StudyAt(point, static_cast<float>(values[3]), static_cast<float>(values[4]), ORDER_TIME);
    return true;
}

void FishControl::SetTargetObject(const WeakPointer<ZOrderClientControl>& target)
{
    // A new partner is refused while fetching a pill or with more than one side animation; a null
    // target always clears the partner.
    if (target != NULL && (_getPill || GetSideAnimationCount() > 1)) {
        return;
    }
    // A target that does not cast to a fish leaves no partner, so the timeout is only armed for a
    // fish.
    WeakPointer<FishControl> fish = target != NULL ? target.DynamicCast<FishControl>() : WeakPointer<FishControl>();
    _lovePartner = fish;
    if (fish != NULL) {
        _loveTimeout = LOVE_TIMEOUT;
    }
    // Clearing the meeting point lets UpdateLove set it afresh from the partner's destination.
    _meetingX = NO_MEETING;
}

void FishControl::InterruptAction()
{
    // A fish fetching a pill keeps its course.
    if (_getPill) {
        return;
    }
    const int state = GetStateId();
    // STUDY, AROUND and STUDY_BY_CLICK drop back to SWIM; other states keep their id but still get
    // the new way below.
    if (state == STUDY || state == AROUND || state == STUDY_BY_CLICK) {
        SetStateId(SWIM);
    }
    StopEffects(_loveEffects);
    // Releasing the commanded slot lets another studying fish show love in UpdateTargets.
    GetTank()->ForgetCommandedFish(this);
    bool found = false;
    TankPoint destination = ChooseDestination(_position, false, found);
    // A destination at or below the tank's minimum y is moved one unit past it, e.g. minimum 40
    // and chosen 35 gives 41.
    if (GetTank()->GetMinY() >= destination.y) {
        destination.y = GetTank()->GetMinY() + 1.0f;
    }
    GoTo(destination, FishWayStep::FREE_SPEED, 0.0f, false);
}

// The net comes down from above the tank to the fish.
void FishControl::Sell()
{
    _name += "Sold";
    _salePath.Clear();
    // The path runs from a random x of 50 to 200 at height 700 down to the origin; DrawSale adds
    // it to the fish's screen point during the first half of the sale, so the net ends on the
    // fish.
    _salePath.addKey(FPoint(Math::random(50.0f, 200.0f), 700.0f));
    _salePath.addKey(FPoint(20.0f, -25.0f));
    _salePath.addKey(FPoint(0.0f, 0.0f));
    // The gradient is computed once all keys are in place, before DrawSale samples the path.
    _salePath.CalculateGradient(false);
}

// A sold fish is not kept; a fish on a group path leaves the group and is
// kept swimming.
HardPointer<XmlElement> FishControl::SaveState()
{
    // An empty pointer means nothing is written for a sold fish.
    if (GetStateId() == SOLD) {
        return HardPointer<XmlElement>();
    }
    if (GetStateId() == PATH) {
        SetStateId(SWIM);
        LeaveGroup();
    }
    HardPointer<XmlElement> xe(new XmlElement("FishControl"));
    xe->SetAttribute("name", _name);
    const Point own = Control::GetPosition();
    // The control position is written only when it differs from the default point.
    if (own != Point()) {
        HardPointer<XmlElement> position(new XmlElement("position"));
        position->SetIntAttribute("x", own.x);
        position->SetIntAttribute("y", own.y);
        xe->AppendChild(position);
    }
    HardPointer<XmlElement> state(new XmlElement("state"));
    state->SetFloatAttribute("fishSize", GetFishSize());
    state->SetBoolAttribute("isObject", _isObject);
    state->SetIntAttribute("stateId", GetStateId());
    // Only a studying fish writes its study speed, distance, target and angle.
    if (GetStateId() == STUDY) {
        state->SetFloatAttribute("studyStartSpeed", _studyStartSpeed);
        state->SetFloatAttribute("studyStartDist", _studyStartDist);
        state->SetFloatAttribute("studyX", GetTargetPoint().x);
        state->SetFloatAttribute("studyY", GetTargetPoint().y);
        state->SetFloatAttribute("studyAngle", _studyAngle);
    }
    // Three pitch angles are stored: GetPitchAngle with -1 on the state, with 1 on the current
    // destination and with 0 on the previous one.
    state->SetFloatAttribute("angle", GetPitchAngle(-1.0f));
    state->AppendChild(PointElement("position", _position));
    HardPointer<XmlElement> current = PointElement("currentDest", _pointB);
    current->SetFloatAttribute("angle", GetPitchAngle(1.0f));
    state->AppendChild(current);
    HardPointer<XmlElement> old = PointElement("oldDest", _pointA);
    old->SetFloatAttribute("angle", GetPitchAngle(0.0f));
    state->AppendChild(old);
    xe->AppendChild(state);
    return xe;
}

// Gives up the shared clock of a group path; the last member to go removes
// both group variables.
void FishControl::LeaveGroup()
{
    FishGroupPath& group = GetGroupPath();
    // A fish holding no group clock has nothing to give up, so a second call changes nothing.
    if (group.progress == NULL) {
        return;
    }
    group.progress = HardPointer<PermanentVariable<Local, float>>();
    int members = 0;
    if (group.memberCount != NULL) {
        // With three members the count goes 2, 1, 0 as they leave, and only the last one removes
        // the storage names; without a count handle members stays 0 and the names go at once.
        members = group.memberCount->Get() - 1;
        group.memberCount->Set(members);
        group.memberCount = HardPointer<PermanentVariableOrDef<Local, int>>();
    }
    if (members <= 0) {
        // Unlike EndPathMove, which removes only the count, this also removes the shared progress
        // variable.
        PermanentStorage::UndefLocalName(group.name + "Amount");
        PermanentStorage::UndefLocalName(group.name);
    }
    group.mode = 0;
}
