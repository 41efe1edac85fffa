// The shop's item data: the item file of the tank's type, the star rule,
// the utility of a purchase and the bookkeeping of the category indicators.

#include "shop/ButtonList.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "controls/ZOrderClientControl.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"
#include "shop/TankVariables.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <algorithm>

namespace {

// Reads the current tank's shop items and turns purchases into category indicators. ReloadData
// drives the loading: it rebinds the tank's stored variables, builds the item file name from the
// mask and tank type, fills _content and _utility for each tab from that file, then has the tank
// recount its fish. Row i of TABS, _content, _utility, _indicators and _costSums all belong to tab
// i. GetUtility, AccountPurchase and BookPurchase read these vectors and bound variables, so they
// rely on a finished ReloadData. BookPurchase keeps each tab's cost sum in step with its item
// counts and maps the sum to an indicator through IndicatorFromSum. RECOUNT_VARIABLE is the
// storage name that carries RecountFish's request out and its answer back.
const char* const RECOUNT_VARIABLE = "FishesTemporary";
// Tanks after the third read the second file of their type.
const int LAST_TANK_OF_FIRST_FILES = 3;
// No item of a sound file costs more; a dearer one is a broken file, whose
// cost would also run the tank's cost sums to their limit.
const int MAX_ITEM_COST = 1000000;

// Per tab: the tab's element in the item file, the element name of its items, and the stored names
// of its indicator and its cost sum. Rows are looked up by tab number, so their order must match
// the tab constants.
struct TabFormat {
    const char* element;
    const char* item;
    const char* indicator;
    const char* costSum;
};

const TabFormat TABS[ButtonList::TAB_COUNT] = {
    {"Fish", "fish", "FishIndicator", "FishCost"},
    {"Beauty", "item", "BeautyIndicator", "BeautyCost"},
    {"Comfort", "comfort", "ComfortIndicator", "ComfortCost"},
};

// Each call makes a new variable object bound to the given storage name, with the given default,
// owned by the returned HardPointer.
template <class T>
HardPointer<Variable<T>> Bind(const std::string& name, const T& defaultValue)
{
    return HardPointer<Variable<T>>(new PermanentVariableOrDef<Local, T>(name, defaultValue));
}

// "_1" to "_5": a missing first is 0, a missing other repeats the one before.
void ReadStarThresholds(const WeakPointer<XmlElement>& prices, int thresholds[ButtonList::STAR_LEVELS])
{
    // Thresholds come out non-decreasing only if the file's are. Example: "_1"=10, "_2" missing
    // and "_3"=50 give 0, 10, 10, 50, then 50 for every later missing one.
    thresholds[0] = 0;
    for (int i = 1; i < ButtonList::STAR_LEVELS; ++i) {
        const std::string name = "_" + Int::ToString(i);
        thresholds[i] = prices->GetIntAttributeOr(name, i == 1 ? 0 : thresholds[i - 1]);
    }
}

} // namespace

// An item with no bound count counts as none owned.
int ButtonList::Item::GetCount() const { return count ? count->Get() : 0; }

const std::vector<ButtonList::Item>& ButtonList::GetItems(int tab) const
{
    static const std::vector<Item> NONE;
    // An out-of-range tab gets a shared empty list instead of an index past the array.
    return 0 <= tab && tab < TAB_COUNT ? _content[tab] : NONE;
}

const std::vector<int>& ButtonList::GetUtilityThresholds(int tab) const
{
    static const std::vector<int> NONE;
    return 0 <= tab && tab < TAB_COUNT ? _utility[tab] : NONE;
}

bool ButtonList::IsItemIndex(int tab, int index) const
{
    return 0 <= tab && tab < TAB_COUNT && 0 <= index && index < static_cast<int>(_content[tab].size());
}

// Scans from the top level down, so with equal thresholds the higher level wins. Example:
// thresholds 0, 10, 10, 50 and value 30 give level 2, and value 10 also gives 2. -1 comes only
// below thresholds[0]. ReadStarThresholds sets that to 0 and ReadItem keeps only costs above 0, so
// items read from the file always get a level.
int ButtonList::GetStars(int value, const int thresholds[STAR_LEVELS])
{
    for (int i = STAR_LEVELS - 1; i >= 0; --i) {
        if (value >= thresholds[i]) {
            return i;
        }
    }
    return -1;
}

std::string ButtonList::GetItemFileName() const
{
    // Example: mask "shop_*.xml", stored type "2" and tank id "5" (above 3) give "shop_2_2.xml".
    // An unstored type reads as "1". A mask without '*' is reported and returned unchanged.
    std::string name = _fileMask;
    const std::size_t star = name.find('*');
    if (star == std::string::npos) {
        ReportError("The shop's item file name '" + _fileMask + "' has no '*' for the tank type");
        return name;
    }
    std::string type = PermanentStorage::GetLocalStringOrDef(TankVariables::Name(_tankId, "Tank Type"), "1");
    if (utils::StringToInt(_tankId) > LAST_TANK_OF_FIRST_FILES) {
        type += "_2";
    }
    return name.replace(star, 1, type);
}

void ButtonList::BindTankVariables()
{
    // Runs first in each reload because GetItemFileName and the comfort count prefix use _tankId.
    // It also ties indicators, sums, cup and last item to the tank now shown.
    _tankId = TankVariables::CurrentTankId();
    for (int tab = 0; tab < TAB_COUNT; ++tab) {
        _indicators[tab] = Bind<float>(TankVariables::Name(_tankId, TABS[tab].indicator), 0.0f);
        _costSums[tab] = Bind<int>(TankVariables::Name(_tankId, TABS[tab].costSum), 0);
    }
    _cup = Bind<std::string>(TankVariables::Name(_tankId, "Cup"), "None");
    _lastItem = Bind<std::string>(TankVariables::Name(_tankId, "LastItemBougth"), "None");
    _sameItemsCounter = Bind<int>(TankVariables::Name(_tankId, "SameItemsBougthCounter"), 0);
}

void ButtonList::ReloadData()
{
    BindTankVariables();
    const std::string fileName = GetItemFileName();
    for (int tab = 0; tab < TAB_COUNT; ++tab) {
        // Clearing comes before the read, so a file that fails leaves empty tabs rather than the
        // previous tank's items. The hover, press and in-hand indexes are reset because they
        // pointed into the old lists. _itemFileName is set before reading because ReadItem's
        // reports use it.
        _content[tab].clear();
        _utility[tab].clear();
    }
    _hovered = -1;
    _lastHovered = -1;
    _downOver = -1;
    _itemInHand = -1;
    _itemFileName = fileName;
    HardPointer<XmlDocumentRead> document;
    try {
        // The reader ends a broken file with its report; the shop stays empty.
        document = XmlDocumentRead::Open(fileName);
    } catch (const AssertionFailedException&) {
    }
    WeakPointer<XmlElement> root = document ? document->GetRoot() : WeakPointer<XmlElement>();
    if (root == NULL) {
        ReportError("Shop item file '" + fileName + "' could not be read");
        return;
    }
    for (int tab = 0; tab < TAB_COUNT; ++tab) {
        WeakPointer<XmlElement> element = root->FindChildElement(TABS[tab].element);
        if (element == NULL) {
            ReportError("Shop item file '" + fileName + "' has no \"" + TABS[tab].element + "\"");
            continue;
        }
        // Only comfort counts carry the tank id prefix, so each tank owns its comforts separately.
        // Fish and beauty counts are named by item id alone.
        ReadTab(element, tab, TABS[tab].item, tab == COMFORT_TAB ? _tankId + " " : std::string());
    }
    root->VisitAll();
    // The stored first fish name is emptied when there are no fish, so no earlier tank's name
    // stays behind.
    if (_content[FISH_TAB].empty()) {
        ReportError("Shop item file '" + fileName + "' sells no fish");
        PermanentStorage::SetLocalString("temp:FirstFishName", "");
    } else {
        PermanentStorage::SetLocalString("temp:FirstFishName",
            ResourceManager::GetString(_content[FISH_TAB].front().id + "Name"));
    }
    // Comes last because it needs the fish list and each fish's bound count.
    RecountFish();
}

bool ButtonList::ReadTab(const WeakPointer<XmlElement>& tab, int index, const std::string& itemName,
    const std::string& countPrefix)
{
    // All checks come before any push, so _utility[index] ends up holding either all three
    // divisors or none. A tab that fails them keeps no items. The divisors must be above 0 because
    // GetUtility and IndicatorFromSum divide by them.
    WeakPointer<XmlElement> prices = tab->FindChildElement("starsPrice");
    WeakPointer<XmlElement> utility = tab->FindChildElement("utility");
    if (prices == NULL || utility == NULL) {
        ReportError(std::string("The shop's \"") + TABS[index].element + "\" has no \"" +
                    (prices == NULL ? "starsPrice" : "utility") + "\": its items are not sold");
        return false;
    }
    for (const char* name : {"first", "second", "third"}) {
        if (!utility->HasAttribute(name) || utility->GetIntAttribute(name) <= 0) {
            ReportError(std::string("The shop's \"") + TABS[index].element + "\" utility needs a \"" + name +
                        "\" above 0: its items are not sold");
            return false;
        }
    }
    int thresholds[STAR_LEVELS];
    ReadStarThresholds(prices, thresholds);
    for (const char* name : {"first", "second", "third"}) {
        _utility[index].push_back(utility->GetIntAttribute(name));
    }
    // Stars are set here rather than in ReadItem, which leaves them at -1, because only this tab's
    // thresholds are in scope.
    for (WeakPointer<XmlElement> xe = tab->FindChildElement(itemName); xe != NULL; xe = xe->FindNextElement()) {
        Item item;
        if (ReadItem(xe, index, countPrefix, item)) {
            item.stars = GetStars(item.cost, thresholds);
            _content[index].push_back(item);
        }
    }
    return true;
}

// An item lacking its id, cost or icon, one whose cost is not above 0 or
// above the cap, and one whose id an item before it has are reported with
// the file and left out; the rest of the tab is still sold.
bool ButtonList::ReadItem(const WeakPointer<XmlElement>& xe, int tab, const std::string& countPrefix, Item& item)
{
    // The checks run in this order and the first failure ends the item. The duplicate check comes
    // before the icon lookup, so a repeated id is refused without searching templates. The count
    // is bound only after every check has passed.
    if (!xe->HasAttribute("id")) {
        ReportError("Shop item file '" + _itemFileName + "': an item of \"" + TABS[tab].element +
                    "\" is not sold: it has no \"id\"");
        return false;
    }
    item.id = xe->GetAttributeValue("id");
    if (!xe->HasAttribute("cost")) {
        return RefuseItem(item.id, "it has no \"cost\"");
    }
    const std::string cost = xe->GetAttributeValue("cost");
    if (!Int::CanParse(cost)) {
        return RefuseItem(item.id, "its cost \"" + cost + "\" is no whole number");
    }
    item.cost = Int::Parse(cost);
    if (item.cost <= 0) {
        return RefuseItem(item.id, "its cost " + cost + " is not above 0");
    }
    if (item.cost > MAX_ITEM_COST) {
        return RefuseItem(item.id, "its cost " + cost + " is above the " + Int::ToString(MAX_ITEM_COST) +
                                       " an item may cost");
    }
    if (IsIdTaken(item.id)) {
        return RefuseItem(item.id, "an item before it has its id");
    }
    if (tab == COMFORT_TAB) {
        item.iconTextureId = xe->GetStringAttributeOr("icon", "");
    } else {
        item.iconTextureId = FindTemplateIcon(item.id);
    }
    if (item.iconTextureId.empty()) {
        return RefuseItem(item.id, "it has no icon");
    }
    item.icon = ResourceManager::GetTexture(item.iconTextureId);
    // Example: fish "Guppy" binds "GuppyAmount", and comfort "Lamp" on tank "4" binds "4 Lamp".
    const std::string countName = countPrefix + item.id + (tab == COMFORT_TAB ? "" : "Amount");
    item.count = Bind<int>(countName, 0);
    item.stars = -1;
    return true;
}

bool ButtonList::RefuseItem(const std::string& id, const std::string& reason) const
{
    ReportError("Shop item file '" + _itemFileName + "': item '" + id + "' is not sold: " + reason);
    return false;
}

// An id names its count, its template and its sale: two items of one id
// would share them, and the cheaper could be sold through the dearer.
bool ButtonList::IsIdTaken(const std::string& id) const
{
    // Searches every tab read so far, so an id cannot repeat within a tab or across tabs. The
    // search is linear, so a reload's total work grows with the square of the item count.
    for (const std::vector<Item>& items : _content) {
        for (const Item& item : items) {
            if (item.id == id) {
                return true;
            }
        }
    }
    return false;
}

// The "textureId" of the "icon" of the kind's control template.
std::string ButtonList::FindTemplateIcon(const std::string& id) const
{
    // A missing template and a template without an icon "textureId" both return an empty string,
    // which ReadItem then refuses as "no icon".
    const std::string name = id + ZOrderClientControl::TEMPLATE_SUFFIX;
    if (!TemplateLib::HasTemplate(name)) {
        ReportError("Shop item '" + id + "' has no template " + name);
        return std::string();
    }
    WeakPointer<XmlElement> description = TemplateLib::GetTemplate(name);
    WeakPointer<XmlElement> icon = description ? description->FindChildElement("icon") : WeakPointer<XmlElement>();
    if (icon == NULL || !icon->HasAttribute("textureId")) {
        ReportError("The template " + name + " has no \"icon\" with a \"textureId\"");
        return std::string();
    }
    return icon->GetAttributeValue("textureId");
}

// The tank counts its fish of each kind into a request element, whose
// answers become the fish counts. Without a tank the stored counts stand.
void ButtonList::RecountFish()
{
    // With no fish or no registered tank receiver, the stored counts stand. Otherwise the request
    // lists one element per fish in tab order, goes into storage, and the answer is read back from
    // the same name right after the message is sent.
    if (_content[FISH_TAB].empty() || !MessageServer::IsReceiverRegistered(TankVariables::TANK_RECEIVER)) {
        return;
    }
    HardPointer<XmlElement> request(new XmlElement("Fishes"));
    for (const Item& fish : _content[FISH_TAB]) {
        request->AppendChild(HardPointer<XmlNode>(new XmlElement(fish.id)));
    }
    PermanentStorage::SetLocalXml(RECOUNT_VARIABLE, request);
    MessageServer::SendMessage(TankVariables::TANK_RECEIVER, std::string("recount ") + RECOUNT_VARIABLE);
    WeakPointer<XmlElement> answer = PermanentStorage::GetLocalXml(RECOUNT_VARIABLE);
    WeakPointer<XmlElement> child = answer ? answer->FindFirstChildElement() : WeakPointer<XmlElement>();
    // Answers are matched to fish by position. A missing answer stops the loop, so that fish and
    // all later ones keep their stored counts. The temporary variable is then removed.
    for (Item& fish : _content[FISH_TAB]) {
        if (child == NULL) {
            ReportError("The tank's fish count has no answer for '" + fish.id + "'");
            break;
        }
        Assert(child->GetName() == fish.id);
        if (child->HasAttribute("amount")) {
            fish.count->Set(child->GetIntAttribute("amount"));
        } else {
            ReportError("The tank's fish count of '" + fish.id + "' has no \"amount\"");
        }
        child = child->FindNextElement();
    }
    PermanentStorage::UndefLocalName(RECOUNT_VARIABLE);
}

// Needs all three divisors. An already-owned comfort is worth 0. The cup picks the divisor: "None"
// the first, "Bronze" the second, any other value the third. Example: cost 300 with the Bronze
// divisor 50 gives 6.0, and 3.0 once two or more are owned.
float ButtonList::GetUtility(int tab, int index)
{
    if (!IsItemIndex(tab, index) || _utility[tab].size() < 3) {
        ReportError("No shop item " + Int::ToString(index) + " on tab " + Int::ToString(tab));
        return 0.0f;
    }
    const Item& item = _content[tab][index];
    const int count = item.GetCount();
    if (tab == COMFORT_TAB && count > 0) {
        return 0.0f;
    }
    const std::string cup = _cup->Get();
    const int divisor = _utility[tab][cup == "None" ? 0 : (cup == "Bronze" ? 1 : 2)];
    const float utility = static_cast<float>(item.cost) / static_cast<float>(divisor);
    return count >= 2 ? utility / 2.0f : utility;
}

// The thresholds are the widths of three successive bands, not cumulative marks. Example with 100,
// 200 and 400: sum 50 gives 0.5, sum 200 gives 1.5, sum 400 gives 2.25, and any sum from 700 up
// gives 3. With fewer than three widths the result is 0.
float ButtonList::IndicatorFromSum(int sum, const std::vector<int>& thresholds)
{
    if (thresholds.size() < 3) {
        return 0.0f;
    }
    const float s = static_cast<float>(sum);
    const float t0 = static_cast<float>(thresholds[0]);
    const float t1 = static_cast<float>(thresholds[1]);
    const float t2 = static_cast<float>(thresholds[2]);
    if (s < t0) {
        return s / t0;
    }
    if (s < t0 + t1) {
        return 1.0f + Math::min(1.0f, (s - t0) / t1);
    }
    if (s < t0 + t1 + t2) {
        return 2.0f + Math::min(1.0f, (s - t0 - t1) / t2);
    }
    return 3.0f;
}

// The first and second copy of a fish or beauty item count in full, every
// further one at half its cost; a sale takes back what its copy added.
float ButtonList::AccountPurchase(int tab, int index, bool buy)
{
    // Only returns the indicator. Storing it, as BuyComfort does, is the caller's job. On a
    // refused booking the tab's stored indicator, or 0, comes back.
    float indicator = 0.0f;
    BookPurchase(tab, index, buy, indicator);
    return indicator;
}

// The sums and counts stop at the int limits instead of wrapping round.
bool ButtonList::BookPurchase(int tab, int index, bool buy, float& indicator)
{
    if (!IsItemIndex(tab, index)) {
        ReportError("No shop item " + Int::ToString(index) + " on tab " + Int::ToString(tab) + " to book");
        // A bad index on a valid tab still returns that tab's stored indicator, so callers see no
        // change.
        indicator = 0 <= tab && tab < TAB_COUNT && _indicators[tab] ? _indicators[tab]->Get() : 0.0f;
        return false;
    }
    Item& item = _content[tab][index];
    Variable<int>& sum = *_costSums[tab];
    int count = item.GetCount();
    indicator = _indicators[tab]->Get();
    // Comforts cannot be sold back. The assertion fires and nothing is booked.
    if (tab == COMFORT_TAB && !buy) {
        Assert(false);
        return false;
    }
    if (buy) {
        // The weight is chosen from the count before it is raised. The first and second copies
        // (counts 0 and 1) add full cost, and later ones add half, rounded down. Example: cost 101
        // makes the third copy add 50. Comforts always add full cost.
        sum.Set(Math::AddSaturated(sum.Get(), tab == COMFORT_TAB || count < 2 ? item.cost : item.cost / 2));
        item.count->Set(Math::AddSaturated(count, 1));
    } else {
        if (count <= 0) {
            ReportError("Shop item '" + item.id + "' is sold with none owned: the sale is not booked");
            return false;
        }
        // The count drops first so the weight matches the copy removed. Example: 3 owned drops to
        // 2, which takes back half. 2 owned drops to 1, which takes back full cost. Both mirror
        // what buying added.
        --count;
        item.count->Set(count);
        sum.Set(Math::AddSaturated(sum.Get(), -(count < 2 ? item.cost : item.cost / 2)));
    }
    indicator = IndicatorFromSum(sum.Get(), _utility[tab]);
    return true;
}

// The price is 80 % of cost, divided by 5, put through Math::round and multiplied by 5, giving a
// multiple of 5. Example: cost 100 gives 80.
int ButtonList::GetSellPrice(int cost) { return Math::round(static_cast<float>(cost) * 0.8f / 5.0f) * 5; }
