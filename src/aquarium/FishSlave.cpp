/*
 * Builds and runs one follower fish of a leader's school, on the leader's tank and from the
 * leader's kind description. The constructor restores a saved leg, or places a newly bought fish
 * that drops in behind a bubble effect. It then runs one update at dt 0 so the follower already
 * holds the leader's destination. Each later Update copies the leader's destination when it
 * changes and sets the pace from how far each fish still has to swim, before FishWay::Update moves
 * it. Draw lifts the fish during the purchase drop, can pull it towards a point for one frame,
 * adds the spread offset and scales it by depth.
 */
#include "aquarium/FishSlave.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "aquarium/FishBodyDraw.h"
#include "aquarium/FishControl.h"
#include "aquarium/ZOrderControl.h"
#include "controls/FlarePosition.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

#include <cstdlib>

namespace {

// Length of the drop-in timer. While it runs, GetScreenPoint adds the part of _dropHeight still to
// fall, and when it ends Update stops the bubbles.
const float PURCHASE_TIME = 0.75f;
// Steepest climb of a follower's legs, in degrees. ApproachWithMouth also uses it to decide
// whether the fish faces its target closely enough to fall in love.
const float FOLLOWER_MAX_ANGLE = 75.0f;
// How far behind or ahead of its leader a follower may be before it
// changes its pace.
const float PACE_SLACK = 15.0f;
// How far from the leader's stop point the follower's mouth should end when the leader stops at
// the end of its leg.
const float APPROACH_DISTANCE = 5.0f;
// A saved follower's leg may change depth by less than this.
const int MAX_SAVED_DEPTH_CHANGE = 21;

// Called in the initializer list, so the FishWay base is built on the leader's tank before the
// follower's own members exist.
WeakPointer<ZOrderControl> LeaderTank(FishControl* leader) { return leader->GetTank(); }

// A point of a saved state, the child of that name: "x", "y" (floats) and
// "z" (int), repaired (and reported) when no fish could stand there; the
// fallback when the child is missing (named).
TankPoint ReadSavedPoint(FishWay& way, const WeakPointer<XmlElement>& state, const char* child,
    const TankPoint& fallback, const std::string& name)
{
    // A missing child gives back the fallback as it is, without the check below.
    WeakPointer<XmlElement> xe = state->GetRequiredChildElement(child);
    if (xe == NULL) {
        return fallback;
    }
    TankPoint point;
    point.x = xe->GetFloatAttribute("x");
    point.y = xe->GetFloatAttribute("y");
    point.depth = xe->GetIntAttribute("z");
    // Repairs the point in place: depth clamped, far or non-number coordinates moved into the
    // tank.
    way.CheckRestoredPoint(point, name + " " + xe->RefName());
    return point;
}

// A leg end with no saved child is taken as level (0 degrees).
float SavedAngle(const WeakPointer<XmlElement>& state, const char* child)
{
    WeakPointer<XmlElement> xe = state->GetChildElement(child);
    return xe != NULL ? xe->GetFloatAttribute("angle") : 0.0f;
}

// The middle of the fish's tank, halfway back.
TankPoint MiddleOfTank(FishWay& way)
{
    WeakPointer<ZOrderControl> tank = way.GetTank();
    TankPoint middle;
    middle.x = (tank->GetMinX() + tank->GetMaxX()) / 2.0f;
    middle.y = (tank->GetMinY() + tank->GetMaxY()) / 2.0f;
    middle.depth = TankPoint::MAX_DEPTH / 2;
    return middle;
}

} // namespace

// A saved leg without its position starts from the middle of the tank; one
// without an end ends where it starts, and the fish then chooses a new one.
void RestoreSavedLeg(FishWay& way, const WeakPointer<XmlElement>& state, const std::string& name)
{
    // The position is read and moved to first, so a missing end falls back to the repaired
    // position, and MoveTo gives the fish the depth slot of that position.
    const TankPoint position = ReadSavedPoint(way, state, "position", MiddleOfTank(way), name);
    way.MoveTo(position);
    const TankPoint destination = ReadSavedPoint(way, state, "currentDest", position, name);
    const TankPoint start = ReadSavedPoint(way, state, "oldDest", position, name);
    // The angle stored with "currentDest" is the end pitch and the one with "oldDest" the start
    // pitch. RestoreLeg starts the leg at t 0 without moving the fish.
    way.RestoreLeg(start, destination, SavedAngle(state, "currentDest"), SavedAngle(state, "oldDest"));
}

// _drawOffset y is 20 cos(index * pi/2): index 0 gives 20, index 1 about 0, index 2 gives -20, so
// the three followers sit in a column around the way.
FishSlave::FishSlave(const WeakPointer<Control>& parent, FishControl* leader,
    const WeakPointer<XmlElement>& description, int index)
    : ZOrderClientControl(parent, description)
    , FishWay(LeaderTank(leader), description)
    , SFileReader("fish.s")
    , _leader(leader)
    , _name(leader->GetName())
    , _mouthX(0)
    , _mouthY(0)
    , _inLove(new PermanentVariableOrDef<Local, bool>("inLove", false))
    , _drawOffset(Math::random(5.0f, 15.0f), 20.0f * Math::cos(static_cast<float>(index) * Math::HALF_PI))
    , _dropHeight(0.0f)
    , _hasNextDrawPoint(false)
    , _nextDrawFactor(0.0f)
{
    // A follower's own legs end with a stop unless Follow starts a free leg.
    SetStopAtEnd(true);
    WeakPointer<XmlElement> info = description->GetChildElement("fishInfo");
    SetAcceleration(info->GetFloatAttribute("acceleration"));
    // A follower may slow to half the kind's minimum speed, for example 20 when "minSpeed" is 40,
    // so that MatchSpeed can fall back behind a slower leader.
    SetMinSpeed(info->GetFloatAttribute("minSpeed") * 0.5f);
    _mouthX = info->GetIntAttribute("mouthX");
    _mouthY = info->GetIntAttribute("mouthY");
    SetMaxAngle(FOLLOWER_MAX_ANGLE);
    // _minSpeed has just been set, so the fish starts at that halved minimum.
    SetSpeed(_minSpeed);
    WeakPointer<XmlElement> state = description->FindChildElement("state");
    if (state != NULL) {
        Restore(state);
    } else {
        PlaceNewFish();
    }
    // FishSlave::Update is named directly. At dt 0 it only runs Follow and MatchSpeed, so the fish
    // takes over the leader's destination and pace before its first draw.
    SetFrame(GetTexture(0.0f));
    FishSlave::Update(0.0f);
    if (state == NULL) {
        // Only a newly bought fish gets bubbles. They are placed at its screen position, and
        // Update stops them emitting when the purchase timer ends.
        ParticleEffect* bubbles = _outerEffects.AddEffect("BubblesFishPath");
        bubbles->_x = _position.x;
        bubbles->_y = GetScreenY();
        bubbles->Restart();
    }
    // Records the speed after that first update as the reference that Turn compares the current
    // speed with.
    SetTurnStartSpeed(_speed);
}

FishSlave::~FishSlave() = default;

// At the leader's saved place and way.
void FishSlave::Restore(const WeakPointer<XmlElement>& state)
{
    // Only STUDY survives a restore. Any other saved state, such as PATH (6) or BUY (10), comes
    // back as SWIM.
    SetStateId(state->GetIntAttribute("stateId") == STUDY ? STUDY : SWIM);
    RestoreSavedLeg(*this, state, _name + " follower");
    Assert(std::abs(_pointB.depth - _pointA.depth) < MAX_SAVED_DEPTH_CHANGE);
}

// Drops in with its leader.
void FishSlave::PlaceNewFish()
{
    // The drop-in timer. GetScreenPoint uses its progress while it runs, and Update clears it when
    // done.
    _purchaseTimer = HardPointer<FlarePosition>(new FlarePosition(PURCHASE_TIME, true, 0.0f, 0.0f, 0.0f));
    const float minY = GetTank()->GetMinY();
    const float height = GetTank()->GetMaxY() - minY;
    _position.x = Math::random(300.0f, 500.0f);
    // y lies 50 .. 100 beyond the two-thirds mark of the tank's height. The drop height below is
    // 640 minus that y, for example 240 for y 400.
    _position.y = minY + height * 2.0f / 3.0f + Math::random(50.0f, 100.0f);
    _pointA = _position;
    _dropHeight = 640.0f - _position.y;
    _pointB = _position;
    const float side = Math::random(120.0f, 150.0f);
    // The first leg goes 120 .. 150 sideways to a random side and ends in the middle third of the
    // tank's height.
    _pointB.x = Math::random(2) == 0 ? _position.x + side : _position.x - side;
    _pointB.y = Math::random(minY + height / 3.0f, minY + height * 2.0f / 3.0f);
    // Starts at the steepest climb (-75 degrees) and ends level. The speed is raised 2.5 times for
    // the drop and set to BUY.
    SetPath(0.0f, -_maxAngle);
    _speed *= 2.5f;
    SetStateId(BUY);
}

std::string FishSlave::GetControlTemplateName() { return _name + TEMPLATE_SUFFIX; }

// _position.x is the middle of the fish, so the left edge is half a frame to the left of it.
float FishSlave::GetX() { return _position.x - GetFrameWidth() * 0.5f; }

float FishSlave::GetY() { return GetScreenY() - GetFrameHeight() * 0.5f; }

// Uses GetDepth, which is the destination's depth rather than the current one.
float FishSlave::ToTankY(float screenY)
{
    return ScreenToTankY(screenY, GetDepth(), GetTank()->GetMaxY());
}

// Replaces FishWay's answer (always free) with a check of the tank's other clients lying between
// the current and the destination depth.
bool FishSlave::IsDepthChangeFree() { return IsPassageFree(*this); }

// Follow sets PATH, so a follower that has taken over a leader's leg counts as free swimming.
// SetDestination relies on this when choosing whether to keep the roll.
bool FishSlave::IsFreeSwimming() { return GetStateId() == SWIM || GetStateId() == PATH; }

bool FishSlave::IsInLove() const { return _inLove->Get(); }

void FishSlave::Update(float dt)
{
    if (_purchaseTimer != NULL) {
        _purchaseTimer->Update(dt);
        // Existing bubbles stay until they fade; only new emission stops.
        if (_purchaseTimer->IsDone()) {
            _purchaseTimer = HardPointer<FlarePosition>();
            for (ParticleEffect* effect : _outerEffects.GetEffects()) {
                effect->StopEmitting();
            }
        }
    }
    Follow();
    const float depth = _position.GetDepthFraction();
    // Near the front (depth fraction below 0.5) time runs slower: depth 0 gives 0.75 dt and depth
    // 0.25 gives 0.875 dt. FishWay::Update divides its budget time by the same factor, so the time
    // budget still runs at the full rate.
    if (depth < 0.5f) {
        dt *= 0.75f + depth * 0.5f;
    }
    // The speed is left alone during a turn, so Turn's speed ratio keeps the speed that the turn
    // started with.
    if (!IsTurning()) {
        MatchSpeed();
    }
    FishWay::Update(dt);
}

// Takes over the leader's destination whenever the leader heads elsewhere.
void FishSlave::Follow()
{
    const TankPoint& target = _leader->GetPointB();
    // A difference of 1 or less in x counts as the same destination. Steps still queued from an
    // earlier following are finished first.
    if (Math::fabs(_pointB.x - target.x) <= 1.0f || HasQueuedSteps()) {
        return;
    }
    if (_leader->IsStopAtEnd()) {
        ApproachWithMouth(target, APPROACH_DISTANCE, 0.0f);
    } else {
        // The leader's pitch at the start of its leg, mirrored when that leg does not run to the
        // right, so that the follower ends its leg at the same slope.
        float angle = _leader->GetPitchAngle(0.0f);
        if (!(_leader->GetPointA().x < target.x)) {
            angle = -angle;
        }
        GoTo(target, FishWayStep::FREE_SPEED, angle, false);
    }
    SetStateId(PATH);
}

// Faster when behind the leader, slower when ahead, else the leader's pace.
void FishSlave::MatchSpeed()
{
    // While steps are queued, the follower swims 1.5 times the leader's speed to catch up.
    if (HasQueuedSteps()) {
        _speed = 1.5f * _leader->GetSpeed();
        return;
    }
    const float sway = GetLargeSway().GetOffset().x;
    // Behind: the follower's remaining leg is longer than the leader's plus 15 plus the sway. For
    // example, leader 100, sway 0 and own 120 gives 120 > 115, so it speeds up. Ahead uses the
    // whole queued distance: leader 100 and own 80 gives 85 > 80, so it slows. The acceleration is
    // added once per frame, not scaled by dt.
    if (_leader->GetRemainingDistance(true) + PACE_SLACK + sway < GetRemainingDistance(true)) {
        _speed = Math::min(_maxSpeed, _speed + _acceleration);
    } else if (_leader->GetRemainingDistance(false) - PACE_SLACK + sway > GetRemainingDistance(false)) {
        _speed = Math::max(_minSpeed, _speed - _acceleration);
    } else {
        _speed = _leader->GetSpeed();
    }
}

void FishSlave::ApproachWithMouth(const TankPoint& point, float distance, float angle)
{
    // The mouth's offset from the body's middle, turned by the facing angle. Example: distance 5
    // and mouthX 30 give x -25, so the body stops 25 to the left of the point.
    FPoint offset(distance - static_cast<float>(_mouthX), -static_cast<float>(_mouthY));
    offset = offset.Rotate(Math::Radians(-angle));
    TankPoint place = point;
    place.x += offset.x;
    place.y += offset.y;
    // With the point to the right of the stop place, the angle is mirrored to 180 - angle. Angle 0
    // then becomes 180, which exceeds _maxAngle, so only an approach from the right sets the love
    // flag.
    if (point.x > place.x) {
        angle = -(angle - 180.0f);
    }
    GoTo(place, FishWayStep::FREE_SPEED, angle, true);
    // IsTargetBehind compares against this point, to end the stop if the fish would show its back
    // to it.
    SetTargetPoint(point);
    // The flag is permanent and is only ever set here, never cleared.
    if (!_inLove->Get() && Math::fabs(angle) <= _maxAngle) {
        _inLove->Set(true);
    }
}

void FishSlave::SetNextDrawPoint(const FPoint& point, float factor)
{
    // Read and cleared by the next Draw, so each call affects one frame only.
    _hasNextDrawPoint = true;
    _nextDrawPoint = point;
    _nextDrawFactor = factor;
}

FPoint FishSlave::GetScreenPoint() const
{
    float screenY = GetScreenY();
    if (_purchaseTimer != NULL) {
        // The lift falls off with the square of the time left. At progress 0.5 the fish is still
        // 0.25 * _dropHeight lower on screen; at the end it is not lifted at all.
        const float rest = 1.0f - _purchaseTimer->GetFlareProgress();
        screenY += rest * rest * _dropHeight;
    }
    return FPoint(_position.x, screenY);
}

// Fogged with the colour its leader has put back; the purchase bubbles
// after the fog.
void FishSlave::Draw()
{
    Render::device.PushMatrix();
    {
        // Fog is scoped to this block, so the bubbles drawn after it are not fogged.
        FishFogScope fog;
        FPoint at = GetScreenPoint();
        if (_hasNextDrawPoint) {
            // Linear blend: a factor of 0.5 puts the fish halfway between its own place and the
            // given point.
            at = at + (_nextDrawPoint - at) * _nextDrawFactor;
            _hasNextDrawPoint = false;
        }
        Render::device.Translate(at.x + _drawOffset.x, at.y + _drawOffset.y);
        const float scale = GetDrawScale();
        // Depth scale, from 0.6 at the front to 1.0 at the back.
        Render::device.Scale3(scale, scale, 0.0f);
        Render::device.PushMatrix();
        FishBodyDraw::Draw(*this);
        Render::device.PopMatrix();
    }
    Render::device.PopMatrix();
    // Effects are drawn outside the pushed matrix, in screen coordinates, which is where the
    // constructor placed them.
    _outerEffects.Draw();
}
