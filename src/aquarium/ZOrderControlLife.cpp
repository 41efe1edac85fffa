// The tank's own life in its update: the start of a plant drag, schools,
// wishes and the action script "all_fishes.s".

#include "aquarium/ZOrderControl.h"

#include "Utilites/Math.h"
#include "controls/MessageServer.h"
#include "storage/PermanentStorage.h"

#include <algorithm>

namespace {

const float SCHOOL_INTERVAL = 30.0f;
// A fish this high (or higher) is near the surface: never chosen.
const float NEAREST_MAX_Y = 450.0f;
const float NO_DISTANCE = 1e8f;
// How much a fish's depth counts against its place in the nearest-fish rule:
// the front glass is nearest.
const float DEPTH_WEIGHT = 300.0f;
// Between two medicines, unless developing.
const float MEDIC_MIN_PAUSE = 600.0f;
const float MEDIC_MAX_PAUSE = 1200.0f;
const float DEV_MEDIC_PAUSE = 1.0f;

} // namespace

// Once the dragged plant has moved from where it was pressed: the fish stop
// studying (every frame of the drag), and the shop makes way for the sell
// place (once a drag).
void ZOrderControl::StartPlantDrag()
{
    if (!_isDraggingPlant || GetRememberedPos() == _pressPosition) {
        return;
    }
    for (std::size_t i = 0; i < _clients.size(); ++i) {
        SendCommand(HardPointer<ZOrderClientControl>(_clients[i]), "stop if study");
    }
    if (!_shopMovedOut) {
        MoveShopAway();
    }
}

void ZOrderControl::MoveShopAway()
{
    if (!PermanentStorage::GetLocalBoolOrDef("temp:Move mode", false) &&
        MessageServer::IsReceiverRegistered("Shop mover")) {
        MessageServer::SendMessage("lua:ShopFunc", "Shop mover to out");
        _shopMovedOut = true;
    }
    if (!MessageServer::IsReceiverRegistered("Sell mover")) {
        return;
    }
    MessageServer::SendMessage("Sell target", "mode sell");
    MessageServer::SendMessage("Sell mover", "move to in");
    const char* const hint = "Show podskazka pro mouse 2";
    if (PermanentStorage::GetLocalBoolOrDef(hint, true)) {
        _helpMessages.Clear();
        MessageServer::SendMessage("Mouse help mover", "move to in");
        MessageServer::SendMessage("Sell target", "show help sell");
        PermanentStorage::SetLocalBool(hint, false);
    }
    _shopMovedOut = true;
}

// From 15 s after construction, every 30 s.
void ZOrderControl::UpdateSchools(float dt)
{
    if (_schoolTimer <= 0.0f) {
        return;
    }
    _schoolTimer -= dt;
    if (_schoolTimer <= 0.0f) {
        TryCreateSchools();
        _schoolTimer = SCHOOL_INTERVAL;
    }
}

// One school wanted per four kinds (and one more), a few random kinds tried.
void ZOrderControl::TryCreateSchools()
{
    const int kinds = static_cast<int>(_fishMap.size());
    int wanted = kinds / 4 + 1;
    int tries = 1;
    while (wanted > 0 && tries <= kinds / 2 + 1) {
        std::map<std::string, std::vector<HardPointer<ZOrderClientControl>>>::const_iterator kind = _fishMap.begin();
        for (int steps = Math::random(kinds); steps > 0 && kind != _fishMap.end(); --steps) {
            ++kind;
        }
        if (kind != _fishMap.end() && kind->second.size() >= 2 &&
            SendCommand(HardPointer<ZOrderClientControl>(kind->second.front()), "try create group")) {
            --wanted;
        } else {
            ++tries;
        }
    }
}

void ZOrderControl::UpdateWish(float dt)
{
    _wishTimer -= dt;
    if (_wishTimer > 0.0f) {
        return;
    }
    _wishTimer = _wishInterval;
    HardPointer<ZOrderClientControl> fish = NearestFish(true);
    if (fish != NULL) {
        SendCommand(fish, "show wish");
    }
}

// The next line of the script; a medicine given lately makes way for the
// line after it.
void ZOrderControl::UpdateAction(float dt)
{
    _actionTimer -= dt;
    if (_actionTimer > 0.0f) {
        return;
    }
    _actionTimer = _actionInterval;
    std::string action = GetNextLine();
    if (action == "medic" && _medicTimer > 0.0f) {
        action = GetNextLine();
    }
    RunAction(action);
}

// Any other line does nothing.
void ZOrderControl::RunAction(const std::string& action)
{
    if (action == "eat") {
        FeedNearestFish();
    } else if (action == "medic") {
        CureNearestFish();
    } else if (action == "effect") {
        StartFearEffect();
    } else if (action == "hidingGame") {
        PlayFollowGame("hide 3..4", false);
    } else if (action == "goGame") {
        PlayFollowGame("swim 20", true);
    }
}

void ZOrderControl::FeedNearestFish()
{
    if (!IsFeederBought()) {
        return;
    }
    HardPointer<ZOrderClientControl> fish = NearestFish(false);
    if (fish != NULL) {
        SendCommand(fish, "eat 3..4");
        SendCommand(fish, "show wish wish_eat");
    }
}

// The pause to the next medicine starts whether the medic is bought or not.
void ZOrderControl::CureNearestFish()
{
    _medicTimer = PermanentStorage::GetGlobalBoolOrDef("temp:dev", false)
                      ? DEV_MEDIC_PAUSE
                      : Math::random(MEDIC_MIN_PAUSE, MEDIC_MAX_PAUSE);
    if (!IsMedicBought()) {
        return;
    }
    HardPointer<ZOrderClientControl> fish = NearestFish(false);
    if (fish != NULL && SendCommand(fish, "medic 3..4")) {
        SendCommand(fish, "show wish wish_medic");
    }
}

// A random one of the plants that can play their effect frightens the fish.
void ZOrderControl::StartFearEffect()
{
    std::vector<HardPointer<ZOrderClientControl>> plants;
    for (std::size_t i = 0; i < _clients.size(); ++i) {
        HardPointer<ZOrderClientControl> client = _clients[i];
        if (IsWaterPlant(*client) && SendCommand(client, "is effect?")) {
            plants.push_back(client);
        }
    }
    if (plants.empty()) {
        return;
    }
    _commandedFish = WeakPointer<ZOrderClientControl>();
    _fearPlant = plants[Math::random(static_cast<int>(plants.size()))];
    if (!SendCommand(_fearPlant, "start fear effect")) {
        _fearPlant = WeakPointer<ZOrderClientControl>();
    }
}

// The targets are cleared; then, from the end of the fish (in client order,
// or reversed), the first that takes the command is followed by the fish
// before it.
void ZOrderControl::PlayFollowGame(const std::string& command, bool reverse)
{
    std::vector<HardPointer<ZOrderClientControl>> fish;
    for (std::size_t i = 0; i < _clients.size(); ++i) {
        HardPointer<ZOrderClientControl> client = _clients[i];
        client->SetTargetObject(WeakPointer<ZOrderClientControl>());
        if (!IsWaterPlant(*client)) {
            fish.push_back(client);
        }
    }
    if (reverse) {
        std::reverse(fish.begin(), fish.end());
    }
    for (std::size_t i = fish.size(); i-- > 1;) {
        if (SendCommand(fish[i], command)) {
            fish[i - 1]->SetTargetObject(fish[i]);
            break;
        }
    }
}

// The fish nearest to the bottom of the middle of the front glass, below
// the surface; of equal ones the earlier in client order. Water plants
// never; with mustBeGroupReady only fish free to join a group.
HardPointer<ZOrderClientControl> ZOrderControl::NearestFish(bool mustBeGroupReady)
{
    HardPointer<ZOrderClientControl> nearest;
    float best = NO_DISTANCE;
    for (std::size_t i = 0; i < _clients.size(); ++i) {
        HardPointer<ZOrderClientControl> client = _clients[i];
        if (IsWaterPlant(*client) || client->GetY() >= NEAREST_MAX_Y) {
            continue;
        }
        const float dx = client->GetX() - _centreX;
        const float dy = client->GetY() - _minY;
        const float dz = client->GetDepth() * DEPTH_WEIGHT - DEPTH_WEIGHT;
        const float distance = Math::sqrt(dx * dx + dy * dy + dz * dz);
        if (distance < best && (!mustBeGroupReady || SendCommand(client, "group ready"))) {
            nearest = client;
            best = distance;
        }
    }
    return nearest;
}
