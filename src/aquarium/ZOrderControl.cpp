/*
 * Construction, settings and small services of the tank control. The constructor reads the bounds
 * from its element and the intervals from "ini.xml", then loads the content through
 * AfterPlayerChange. Removal requests queue in RemoveFish and take effect in RemovePendingFish,
 * after the client walk, so the client vector never changes under that walk. Every command to a
 * client passes through SendCommand, where one observer shared by all tanks can watch it.
 */
#include "aquarium/ZOrderControl.h"

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/Progress.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

namespace {

// Used for either interval when "ini.xml" or its attribute is missing.
const float DEFAULT_TUNING_INTERVAL = 5.0f;
// The safe bounds hold while the tank has at most this many fish.
const int SAFE_FISH_COUNT = 5;
const float FIRST_SCHOOL_TIME = 15.0f;

ZOrderControl::CommandObserver& TheCommandObserver()
{
    // A function-local static: one observer for every tank, created on first use, so it can be set
    // before any tank exists.
    static ZOrderControl::CommandObserver observer;
    return observer;
}

float RootFloatOr(const HardPointer<XmlDocumentRead>& document, const char* name, float defaultValue)
{
    WeakPointer<XmlElement> root = document->GetRoot();
    // A document without a root yields the default instead of a null dereference.
    return root != NULL ? root->GetFloatAttributeOr(name, defaultValue) : defaultValue;
}

} // namespace

ZOrderControl::ZOrderControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe)
    , MessageReceiver(xe)
    , ZOrderComforts(PermanentStorage::GetLocalString("Current Tank"))
    , SFileReader("all_fishes.s")
    , _medicTimer(0.0f)
    , _isActiveHiddenForSale(false)
    , _useStorage(true)
    , _minZ(0.0f)
    , _minX(0.0f)
    , _maxX(0.0f)
    , _maxY(0.0f)
    , _minY(0.0f)
    , _actionTimer(0.0f)
    , _actionInterval(0.0f)
    , _wishTimer(0.0f)
    , _wishInterval(0.0f)
    , _fishWishVisible(new PermanentVariableOrDef<Local, bool>("FishWishVisible", false))
    , _caustics(xe->GetRequiredChildElement("caustica"), 25.0f, 1.75f)
    , _inItemBuy(new PermanentVariableOrDef<Local, bool>("temp:inItemBuy", false))
    , _isDraggingPlant(false)
    , _shopMovedOut(false)
    , _fishCount(0)
    , _isActiveOverShop(false)
    , _hasSafeBounds(false)
    , _safeMinX(0.0f)
    , _safeMaxX(0.0f)
    , _schoolTimer(FIRST_SCHOOL_TIME)
    , _centreX(0.0f)
{
    _useStorage = xe->GetBoolAttributeOr("useStorage", true);
    // Without storage the "defaultLayout" child is required, and it must be read before
    // AfterPlayerChange loads the content.
    if (!_useStorage) {
        _defaultLayout = xe->GetRequiredChildElement("defaultLayout");
    }
    // For "Current Tank" "T1" and receiver "tank" the name is "T1 tank".
    _stateVariableName = PermanentStorage::GetLocalString("Current Tank") + " " + GetReceiverName();
    ReadSettings(xe);
    ReadTuning();
    // Content loads last, once the bounds, layout and variable name are set.
    AfterPlayerChange();
}

ZOrderControl::~ZOrderControl()
{
    // The last save of the content (an item being placed is not part of it).
    PrepareForDestruction();
    ForgetHeldItem();
}

void ZOrderControl::ReadSettings(const WeakPointer<XmlElement>& xe)
{
    _minZ = xe->GetFloatAttribute("minZ");
    _minY = static_cast<float>(xe->GetIntAttribute("minY"));
    const float MIN_Y = _minY;
    Assert(MIN_Y >= 20);
    _maxY = static_cast<float>(xe->GetIntAttribute("maxY"));
    _minX = static_cast<float>(xe->GetIntAttribute("minX"));
    _maxX = static_cast<float>(xe->GetIntAttribute("maxX"));
    WeakPointer<XmlElement> safe = xe->GetChildElement("safe");
    _hasSafeBounds = safe != NULL;
    // "safe" is optional, but when it is present both of its bounds are required.
    if (_hasSafeBounds) {
        _safeMinX = static_cast<float>(safe->GetIntAttribute("minX"));
        _safeMaxX = static_cast<float>(safe->GetIntAttribute("maxX"));
    }
    // Two entries: index 0 is the minimum, index 1 the maximum.
    _invisibleRange = {xe->GetIntAttribute("invisibleMinX"), xe->GetIntAttribute("invisibleMaxX")};
}

// "NEXT_ACTION_TIME" and "NEXT_WISH_TIME" of "ini.xml", when the game has
// that file.
void ZOrderControl::ReadTuning()
{
    float actionTime = DEFAULT_TUNING_INTERVAL;
    float wishTime = DEFAULT_TUNING_INTERVAL;
    if (utils::FileExists("ini.xml")) {
        HardPointer<XmlDocumentRead> ini = XmlDocumentRead::Open("ini.xml");
        actionTime = RootFloatOr(ini, "NEXT_ACTION_TIME", actionTime);
        wishTime = RootFloatOr(ini, "NEXT_WISH_TIME", wishTime);
        ini->GetRoot()->VisitAll();
    }
    // Each timer starts at its full interval.
    _actionTimer = _actionInterval = actionTime;
    _wishTimer = _wishInterval = wishTime;
}

bool ZOrderControl::IsTank() { return true; }

// With safe bounds, 5 fish give _safeMaxX and 6 give _maxX; without a "safe" child the fish count
// does not matter.
float ZOrderControl::GetMaxX() { return _hasSafeBounds && _fishCount <= SAFE_FISH_COUNT ? _safeMaxX : _maxX; }

float ZOrderControl::GetMinX() { return _hasSafeBounds && _fishCount <= SAFE_FISH_COUNT ? _safeMinX : _minX; }

float ZOrderControl::GetMinZ() { return _minZ; }

float ZOrderControl::GetSwimY(bool bottom) const { return bottom ? _minY : (_minY + _maxY) * 0.5f; }

void ZOrderControl::RemoveFish(const WeakPointer<ZOrderClientControl>& fish)
{
    // A linear scan keeps each client in the queue at most once.
    for (const WeakPointer<ZOrderClientControl>& queued : _fishToRemove) {
        if (queued == fish) {
            return;
        }
    }
    _fishToRemove.push_back(fish);
}

void ZOrderControl::RemovePendingFish()
{
    std::vector<WeakPointer<ZOrderClientControl>> leaving;
    // Swapping empties the queue before the walk, so a request made while clients are erased waits
    // for the next call instead of altering the vector being walked.
    leaving.swap(_fishToRemove);
    for (const WeakPointer<ZOrderClientControl>& fish : leaving) {
        for (std::vector<HardPointer<ZOrderClientControl>>::iterator client = _clients.begin();
             client != _clients.end(); ++client) {
            // A request whose client has already gone matches nothing, and only the first matching
            // entry is erased.
            if (fish != NULL && *client == fish) {
                _clients.erase(client);
                break;
            }
        }
    }
}

void ZOrderControl::SetCommandObserver(CommandObserver observer) { TheCommandObserver() = std::move(observer); }

// Every command of the tank to a client goes this way.
bool ZOrderControl::SendCommand(const WeakPointer<ZOrderClientControl>& client, const std::string& command)
{
    if (TheCommandObserver()) {
        // The observer sees the command before the client does; the client pointer must not be
        // empty, since both lines dereference it unchecked.
        TheCommandObserver()(*client, command);
    }
    return client->HandleCommand(command);
}

void ZOrderControl::RebuildPlantPoints()
{
    // Rebuilt from scratch each call, with y always 0.
    _plantPoints.clear();
    for (const HardPointer<ZOrderClientControl>& client : _clients) {
        if (IsWaterPlant(*client)) {
            _plantPoints.push_back(Vec3(client->GetX(), 0.0f, client->GetDepth()));
        }
    }
}

// Only an exact template name of "WaterPlant" counts.
bool ZOrderControl::IsWaterPlant(ZOrderClientControl& client) { return client.GetControlTemplateName() == "WaterPlant"; }
