/*
 * Places a fish in its tank, picks its random destinations, and keeps one shared table of
 * depth-slot flags for the whole program. A fish takes a slot when it is built and frees it in its
 * destructor. MoveTo moves the slot along with the position, and ChooseDepth steers a new depth
 * away from taken slots. The tank supplies its bounds, plant points, swim line and minimum depth.
 */
#include "aquarium/FishTrajectory.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "aquarium/ZOrderControl.h"
#include "xml/XmlElement.h"

#include <array>
#include <cmath>

namespace {

// 1 where a fish stands.
std::array<unsigned char, FishTrajectory::DEPTH_SLOTS>& DepthSlots()
{
    // Function-local static, zero-filled at first use and shared by every fish. It lasts until
    // ResetDepthSlots clears it.
    static std::array<unsigned char, FishTrajectory::DEPTH_SLOTS> slots{};
    return slots;
}

int ClampDepth(int depth)
{
    // The result 0 .. MAX_DEPTH always indexes the DEPTH_SLOTS (MAX_DEPTH + 1) flags.
    return Math::max(0, Math::min(depth, TankPoint::MAX_DEPTH));
}

} // namespace

FishTrajectory::FishTrajectory(const WeakPointer<ZOrderControl>& tank, const WeakPointer<XmlElement>& description)
    : _maxDepthStep(MAX_DEPTH_STEP)
    , _minTravel(MIN_TRAVEL)
    , _maxAngle(0.0f)
    , _topBound(0.0f)
    , _parent(tank)
    , _inTutorial(new PermanentVariableOrDef<Local, bool>("temp:inTutorial", false))
    , _slot(-1)
{
    _position.x = Math::random(200.0f, 600.0f);
    if (description->HasAttribute("maxY")) {
        // "maxY" counts from the tank's minY: minY 50 and "maxY" 100 give a top bound of 150.
        _topBound = _parent->GetMinY() + static_cast<float>(description->GetIntAttribute("maxY"));
    } else {
        _topBound = _parent->GetMaxY();
    }
    // A tutorial fish takes no depth slot, so _slot stays -1 and the destructor frees nothing.
    if (IsInTutorial()) {
        _position.x = Math::random(100.0f, 700.0f);
        _position.y = Math::random(100.0f, 150.0f);
        _position.depth = TankPoint::MAX_DEPTH;
        return;
    }
    _position.y = 130.0f;
    _slot = TakeFreeDepthSlot(TankPoint::MAX_DEPTH);
    _position.depth = _slot;
}

FishTrajectory::~FishTrajectory() { FreeDepthSlot(); }

bool FishTrajectory::IsInTutorial() const { return _inTutorial->Get(); }

bool FishTrajectory::IsDepthSlotTaken(int depth)
{
    return depth >= 0 && depth < DEPTH_SLOTS && DepthSlots()[depth] != 0;
}

void FishTrajectory::ResetDepthSlots() { DepthSlots().fill(0); }

int FishTrajectory::TakeFreeDepthSlot(int depth)
{
    int z = ClampDepth(depth);
    // Walks from the depth towards 0: with 280 and 279 taken, a request for 280 takes 278. Slot 0
    // is taken even when it is already set.
    while (IsDepthSlotTaken(z) && z > 0) {
        --z;
    }
    DepthSlots()[z] = 1;
    return z;
}

void FishTrajectory::FreeDepthSlot()
{
    // The _slot >= 0 guard makes a second call, or a call for a tutorial fish, do nothing.
    if (_slot >= 0) {
        DepthSlots()[_slot] = 0;
        _slot = -1;
    }
}

void FishTrajectory::MoveTo(const TankPoint& point)
{
    // The old slot is freed first, so a move to the same depth takes it again. The new slot is set
    // even when another fish already holds it.
    FreeDepthSlot();
    _position = point;
    _position.depth = ClampDepth(point.depth);
    _slot = _position.depth;
    DepthSlots()[_slot] = 1;
}

bool FishTrajectory::CheckRestoredPoint(TankPoint& point, const std::string& name) const
{
    bool sound = true;
    // NaN depth is impossible for an int, so only a range check is needed: -5 becomes 0.
    if (point.depth != ClampDepth(point.depth)) {
        ReportError("Fish: " + name + " depth " + std::to_string(point.depth) + " lies outside 0 .. 280; clamped");
        point.depth = ClampDepth(point.depth);
        sound = false;
    }
    float minX = _parent->GetMinX();
    float maxX = _parent->GetMaxX();
    float minY = _parent->GetMinY();
    float maxY = _parent->GetMaxY();
    auto isFar = [](float v, float lo, float hi) {
        // Non-numbers count as far too. Example: a tank 0 .. 800 with overshoot 800 keeps x -500
        // as it is, but moves x -900 to 0.
        return !std::isfinite(v) || v < lo - MAX_RESTORED_OVERSHOOT || v > hi + MAX_RESTORED_OVERSHOOT;
    };
    if (isFar(point.x, minX, maxX) || isFar(point.y, minY, maxY)) {
        ReportError("Fish: " + name + " lies far outside the tank; moved into it");
        // A non-number coordinate goes to the middle of the tank, since clamping it would give no
        // position.
        point.x = std::isfinite(point.x) ? Math::max(minX, Math::min(point.x, maxX)) : (minX + maxX) / 2.0f;
        point.y = std::isfinite(point.y) ? Math::max(minY, Math::min(point.y, maxY)) : (minY + maxY) / 2.0f;
        sound = false;
    }
    return sound;
}

TankPoint FishTrajectory::ChooseDestination(const TankPoint& from, bool useStudyPoints, bool& found)
{
    const std::vector<Vec3>& studyPoints = _parent->GetPlantPoints();
    if (useStudyPoints && !studyPoints.empty()) {
        const Vec3& p = studyPoints[Math::random(static_cast<int>(studyPoints.size()))];
        found = true;
        // The destination lies 30 .. 50 beyond the plant point in y, at the point's own depth.
        return TankPoint(p.x, p.y + Math::random(30.0f, 50.0f), p.z);
    }
    TankPoint v;
    if (IsInTutorial()) {
        v.x = Math::random(100.0f, 700.0f);
        v.y = Math::random(100.0f, 150.0f);
        v.depth = TankPoint::MAX_DEPTH;
        return v;
    }
    float minX = _parent->GetMinX();
    float maxX = _parent->GetMaxX();
    v.x = Math::random(minX, maxX);
    if (std::fabs(v.x - from.x) < _minTravel) {
        // A destination too close sideways is pushed to exactly _minTravel away on its own side:
        // from.x 400 and a random 450 become 600.
        v.x = v.x >= from.x ? from.x + _minTravel : from.x - _minTravel;
    }
    if (v.x > maxX) {
        // A push beyond an edge wraps around by the overshoot: with a tank 0 .. 800 and a push to
        // 900, the result is 100.
        v.x = minX + (v.x - maxX);
    } else if (v.x < minX) {
        v.x = maxX - (minX - v.x);
    }
    // The y range grows with the sideways distance. 200 across at a 30-degree limit gives about
    // ±115.5 around from.y, then clamped to the top bound and the tank's swim line.
    float h = std::fabs(v.x - from.x) * Math::tan(Math::Radians(_maxAngle));
    v.y = from.y + Math::random(-h, h);
    if (v.y > _topBound) {
        v.y = _topBound;
    }
    float swimY = _parent->GetSwimY(false);
    if (v.y < swimY) {
        v.y = swimY;
    }
    v.depth = ChooseDepth(from.depth);
    found = false;
    Assert(_parent->GetMinX() <= v.x && v.x <= _parent->GetMaxX());
    return v;
}

int FishTrajectory::ChooseDepth(int from) const
{
    // Picks a random change of up to ±_maxDepthStep. Values below the tank's minimum depth (minZ
    // as a fraction of MAX_DEPTH) are raised; values above MAX_DEPTH - 1 become MAX_DEPTH.
    int z = from + Math::random(-_maxDepthStep, _maxDepthStep);
    int minZ = Math::round(_parent->GetMinZ() * TankPoint::MAX_DEPTH);
    if (z < minZ) {
        z = minZ;
    } else if (z > TankPoint::MAX_DEPTH - 1) {
        z = TankPoint::MAX_DEPTH;
    }
    // Halves the way back towards the start depth while the slot is taken: from 100, a taken 140
    // goes to 120, 110, 105, then 102, where the loop stops (2 away). If that is taken too, the
    // depth stays at from.
    while (IsDepthSlotTaken(z) && std::abs(z - from) > 2) {
        z = (z + from) / 2;
    }
    if (IsDepthSlotTaken(z)) {
        z = from;
    }
    return z;
}
