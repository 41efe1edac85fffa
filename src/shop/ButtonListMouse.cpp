// The purchases the strip starts: a fish click asks the shop for "plus", a
// press on a beauty item picks it up, a click on a comfort buys it.

#include "shop/ButtonList.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

namespace {

const char* const SHOP = "New Shop";
const char* const MOVE_PANELS = "lua:MoveShopPanels";
// Where the fish gather to show their joy at each comfort, by its place in
// the comfort tab.
const char* const COMFORT_SPOTS[] = {"400,597", "189,297", "529,293", "72,478", "366,317", "303,560", "755,407",
    "407,83"};
const int COMFORT_SPOT_COUNT = sizeof(COMFORT_SPOTS) / sizeof(COMFORT_SPOTS[0]);
// Tutorial: what stays of the money when a beauty item is placed without
// enough of it.
const int TUTORIAL_REST = 50;

} // namespace

void ButtonList::OnMouseDown()
{
    const int tab = GetTab();
    if (tab == FISH_TAB) {
        BaseButtonManager::OnMouseDown();
    }
    if (_downOver < 0 && GetPressedButton() == NULL) {
        _downOver = _hovered;
        PressCell();
    }
    HideDescription();
}

void ButtonList::PressCell()
{
    switch (GetTab()) {
    case FISH_TAB:
        _isCornerPress = _downOver >= 0 && IsNearFishCorner();
        break;
    case BEAUTY_TAB:
        if (Verify(_downOver >= 0)) {
            PickUpBeauty(_downOver);
        }
        break;
    default:
        break;
    }
}

void ButtonList::OnMouseUp()
{
    const int tab = GetTab();
    if (tab == FISH_TAB) {
        BaseButtonManager::OnMouseUp();
    }
    if (_isCornerPress) {
        _isCornerPress = false;
        _downOver = -1;
        return;
    }
    ReleaseCell();
    SetSlideValue(_pos);
    _downOver = -1;
}

// A click completes over the cell it began on.
void ButtonList::ReleaseCell()
{
    if (_downOver < 0 || _downOver != _hovered) {
        return;
    }
    switch (GetTab()) {
    case FISH_TAB:
        MessageServer::SendMessage(SHOP, "plus");
        break;
    case COMFORT_TAB:
        BuyComfort(_downOver);
        break;
    default:
        break;
    }
}

void ButtonList::PickUpBeauty(int index)
{
    if (!IsItemIndex(BEAUTY_TAB, index)) {
        return;
    }
    const int money = _money->Get();
    const bool isAffordable = money >= _content[BEAUTY_TAB][index].cost;
    if (!isAffordable && !_inTutorial->Get()) {
        ShowNotEnoughMoney();
        return;
    }
    Sound::GetSoundSystem().PlaySample("beauty_take", Sound::SoundSystemImpl::DEFAULT_PAN, false);
    _itemInHand = index;
    if (PermanentStorage::GetLocalStringOrDef("current tutorial", "") == "buy beauty") {
        PermanentStorage::SetLocalBool("tutorial buy beauty", true);
        MessageServer::SendMessage("TutorialControl", "hide");
    }
    // The tutorial's price is this pick-up's alone: one left from an earlier
    // pick-up that was never placed must not pay for this one.
    _tutorialPrice = -1;
    if (!isAffordable) {
        _tutorialPrice = money / 3 >= TUTORIAL_REST ? money - TUTORIAL_REST : money;
    }
}

int ButtonList::TakeTutorialPrice()
{
    const int price = _tutorialPrice;
    _tutorialPrice = -1;
    return price;
}

void ButtonList::BuyComfort(int index)
{
    if (!IsItemIndex(COMFORT_TAB, index)) {
        return;
    }
    const Item& item = _content[COMFORT_TAB][index];
    if (item.GetCount() >= 1) {
        return;
    }
    if (_money->Get() < item.cost) {
        ShowNotEnoughMoney();
        return;
    }
    if (index >= COMFORT_SPOT_COUNT) {
        Assert(false);
        return;
    }
    const float indicator = AccountPurchase(COMFORT_TAB, index, true);
    _indicators[COMFORT_TAB]->Set(indicator);
    _money->Set(_money->Get() - item.cost);
    SendMoneyEffect('-', item.cost, _effectAnchor);
    MessageServer::SendMessage(MOVE_PANELS, "out");
    const std::string cup = _cup->Get();
    if ((indicator >= 0.999f && cup == "None") || (indicator >= 1.999f && cup == "Silver")) {
        MessageServer::SendMessage("ComfortIndicator", "start effect at 4.0");
    }
    _delayedMessages.Add(MOVE_PANELS, "in", 3.5f);
    _delayedMessages.Add("CupRenderElement", "CheckForNewCup", 4.2f);
    _lastItem->Set("comfort " + item.id);
    MessageServer::SendMessage("Aquarium bottom", std::string("comfort ") + COMFORT_SPOTS[index]);
    _sameItemsCounter->Set(1);
    MessageServer::SendMessage(SHOP, "CheckForDialogs");
}
