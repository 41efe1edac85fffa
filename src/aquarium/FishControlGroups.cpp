#include "aquarium/FishControl.h"

#include "Utilites/Math.h"
#include "aquarium/ZOrderControl.h"
#include "storage/PermanentStorage.h"

namespace {

const char* const GROUP_PREFIX = "temp:";
const char* const MEMBER_COUNT_SUFFIX = "Amount";
// The time budget a member starts its group path with.
const float GROUP_PACE = 1.5f;

} // namespace

// Fish of this kind that are free (below the path state) swim one shared
// path of points; two or three must join, or the group dissolves at once.
bool FishControl::TryCreateGroup()
{
    const std::map<std::string, std::vector<HardPointer<ZOrderClientControl>>>& kinds = GetTank()->GetFishMap();
    std::map<std::string, std::vector<HardPointer<ZOrderClientControl>>>::const_iterator kind = kinds.find(_name);
    if (kind == kinds.end() || kind->second.size() < 2) {
        return false;
    }
    std::vector<HardPointer<ZOrderClientControl>> candidates;
    for (const HardPointer<ZOrderClientControl>& fish : kind->second) {
        if (fish->HandleCommand("group ready")) {
            candidates.push_back(fish);
        }
    }
    if (candidates.size() < 2) {
        return false;
    }
    const std::vector<FishWayStep> steps = MakeGroupPath();
    std::string name = GROUP_PREFIX + GetControlTemplateName();
    while (PermanentStorage::IsLocalNameDefined(name)) {
        name += "1";
    }
    PermanentStorage::SetLocalFloat(name, steps.back().time);
    std::vector<HardPointer<ZOrderClientControl>> members;
    for (const HardPointer<ZOrderClientControl>& fish : candidates) {
        if (fish->StartPathMove(steps, static_cast<int>(members.size()), name)) {
            members.push_back(fish);
        }
    }
    const float r = Math::random(0.0f, 1.0f);
    const std::size_t required = static_cast<std::size_t>(Math::round(2.5f - r * r));
    if (members.size() >= required) {
        return true;
    }
    for (const HardPointer<ZOrderClientControl>& fish : members) {
        fish->HandleCommand("ungroup");
    }
    if (PermanentStorage::IsLocalNameDefined(name)) {
        PermanentStorage::UndefLocalName(name);
    }
    return false;
}

// The shared path: from a random start in the left half of the tank's
// upper half, ten free destinations one after another, each step timed at
// the fish's middle speed.
std::vector<FishWayStep> FishControl::MakeGroupPath()
{
    WeakPointer<ZOrderControl> tank = GetTank();
    TankPoint previous;
    previous.x = Math::random(tank->GetMinX(), (tank->GetMinX() + tank->GetMaxX()) * 0.5f);
    previous.y = Math::random((tank->GetMinY() + tank->GetMaxY()) * 0.5f, tank->GetMaxY());
    previous.depth = Math::random(Math::round(tank->GetMinZ() * TankPoint::MAX_DEPTH), TankPoint::MAX_DEPTH);
    std::vector<FishWayStep> steps;
    float time = 0.0f;
    const float speed = (_minSpeed + _maxSpeed) * 0.5f;
    for (int i = 0; i < _groupPathPoints; ++i) {
        bool found = false;
        const TankPoint next = ChooseDestination(previous, false, found);
        const float dx = next.x - previous.x;
        const float dy = next.y - previous.y;
        time += Math::sqrt(dx * dx + dy * dy) / speed;
        steps.push_back(FishWayStep(previous, time, 0.0f, false));
        previous = next;
    }
    return steps;
}

// Joins as member number index: its own copy of the steps, displaced a
// little around the shared line by its index.
bool FishControl::StartPathMove(const std::vector<FishWayStep>& steps, int index, const std::string& groupName)
{
    if (GetStateId() >= PATH || steps.empty()) {
        return false;
    }
    PushState();
    SetStateId(PATH);
    _pathMoves.clear();
    FishGroupPath& group = GetGroupPath();
    SetTimeBudget(GROUP_PACE);
    const float t = GetPathProgress();
    group.pathTime = t < 1.0f ? GROUP_PACE / (1.0f - t) : GROUP_PACE;
    const float sideways = Math::sin(static_cast<float>(index) * Math::HALF_PI);
    const float upwards = Math::cos(static_cast<float>(index) * Math::HALF_PI);
    for (const FishWayStep& step : steps) {
        const float a = (step.point.GetDepthFraction() + 1.0f) * 35.0f * 0.5f;
        _pathMoves.push_back(step);
        _pathMoves.back().point.x += Math::random(a * 0.5f, a) * sideways;
        _pathMoves.back().point.y += Math::random(a, 2.0f * a) * upwards;
        // Lifted above the swimming area a member would leave the water.
        _pathMoves.back().point.y = Math::min(_pathMoves.back().point.y, GetTopBound());
    }
    group.countdown = _pathMoves.back().time + group.pathTime;
    group.name = groupName;
    group.progress = HardPointer<PermanentVariable<Local, float>>(new PermanentVariable<Local, float>(groupName));
    if (index == 1) {
        group.remainingSteps = (1.0f - t) + static_cast<float>(_pathMoves.size());
    }
    group.memberCount = HardPointer<PermanentVariableOrDef<Local, int>>(
        new PermanentVariableOrDef<Local, int>(groupName + MEMBER_COUNT_SUFFIX, 0));
    group.memberCount->Set(group.memberCount->Get() + 1);
    group.mode = group.memberCount->Get();
    return true;
}

void FishControl::EndPathMove()
{
    FishGroupPath& group = GetGroupPath();
    SetTimeBudget(0.0f);
    group.pathTime = 0.0f;
    group.mode = 0;
    group.countdown = 0.0f;
    _pathMoves.clear();
    group.progress = HardPointer<PermanentVariable<Local, float>>();
    if (group.memberCount != NULL) {
        const int members = group.memberCount->Get() - 1;
        group.memberCount->Set(members);
        group.memberCount = HardPointer<PermanentVariableOrDef<Local, int>>();
        if (members <= 0) {
            PermanentStorage::UndefLocalName(group.name + MEMBER_COUNT_SUFFIX);
        }
    }
    if (!PopState()) {
        ExecuteAction("swim 1..2");
    }
}
