// The tank under the mouse: placing an item bought in the shop, dragging a
// plant of the tank, dropping it on the shop panel to sell it (or a bought
// one to give it back), mirroring with the right button, the hover cursor
// and the developer keys. The clients see every event first.

#include "aquarium/ZOrderControl.h"

#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "storage/PermanentStorage.h"

namespace {

// Developer keys (virtual-key codes): F4 takes the equipment away, F7 makes
// the next update play an action and show a wish, F8 bubbles every fish.
const int KEY_F4 = 0x73;
const int KEY_F7 = 0x76;
const int KEY_F8 = 0x77;
// The current tank's equipment levels (after the tank's id) that F4 zeroes.
const char* const EQUIPMENT[] = {
    " Sunlight", " Compressor1", " Compressor2", " AquaFilter", " Feed", " Thermoregulator", " Medic", " Dno"};

// When the help movers leave after a placing press and after a drop.
const float PLACE_HELP_OUT_DELAY = 1.75f;
const float PLACE_HINT_OUT_DELAY = 2.0f;
const float DROP_HELP_OUT_DELAY = 2.75f;
const float DROP_HINT_OUT_DELAY = 3.0f;
// When the shop panel comes back, after a placing and after a cancelled
// purchase; when the sell place leaves after a cancelled purchase.
const float SHOP_BACK_DELAY = 0.5f;
const float CANCEL_SHOP_BACK_DELAY = 0.85f;
const float CANCEL_SELL_OUT_DELAY = 0.75f;

bool IsSellMoverThere() { return MessageServer::IsReceiverRegistered("Sell mover"); }

bool IsRightPress(const WeakPointer<MouseMoveEvent>& event) { return event.IsKindOf<RightButtonDownEvent>(); }

} // namespace

void ZOrderControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    if (event->IsMouseCaptured() || _isActiveOverShop) {
        return;
    }
    for (std::size_t i = 0; i < _clients.size(); ++i) {
        HardPointer<ZOrderClientControl> client = _clients[i];
        client->OnMouseDown(event);
    }
    _isDraggingPlant = false;
    _shopMovedOut = false;
    if (_activeControl != NULL) {
        PlaceActive();
    }
    // The same press may pick up a plant, also the one it has just placed.
    const bool isHit = PickUpPlant();
    _plantPoints.clear();
    if (!isHit) {
        StartWrongBubbles();
    }
}

void ZOrderControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    for (std::size_t i = 0; i < _clients.size(); ++i) {
        HardPointer<ZOrderClientControl> client = _clients[i];
        client->OnMouseUp(event);
    }
    RebuildPlantPoints();
    if (_isDraggingPlant && GetRememberedPos() == _pressPosition && _activeControl != NULL &&
        IsWaterPlant(*_activeControl)) {
        // A click on a plant without moving it.
        SendCommand(HardPointer<ZOrderClientControl>(_activeControl), "startEffect");
    }
    if (_activeControl != NULL) {
        DropActive();
    }
    _isDraggingPlant = false;
    _shopMovedOut = false;
}

// Moves, keys, characters, the wheel and the right button.
void ZOrderControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    RememberMousePos(event);
    for (std::size_t i = 0; i < _clients.size(); ++i) {
        HardPointer<ZOrderClientControl> client = _clients[i];
        client->OnMouseMove(event);
    }
    if (event->IsMouseCaptured()) {
        // Another control holds the mouse; only the tutorial mirrors the
        // held item meanwhile.
        if (IsRightPress(event) && _activeControl != NULL &&
            PermanentStorage::GetLocalBoolOrDef("temp:inTutorial", false)) {
            SendCommand(HardPointer<ZOrderClientControl>(_activeControl), "mirror");
        }
        return;
    }
    if (!event->IsMouseHandled() && HoverOrMirror(event)) {
        return;
    }
    if (_activeControl != NULL && !event->IsMouseHandled()) {
        event->SetHandled();
        event->SetActiveCursor();
    }
    if (event.IsKindOf<KeyDownEvent>() && PermanentStorage::GetGlobalBoolOrDef("temp:dev", false)) {
        AcceptDeveloperKey(event.DynamicCast<KeyDownEvent>()->GetKeyCode());
    }
}

// A plant under the mouse takes the event and shows the active cursor; the
// right button mirrors the held item, else that plant. Answers true when
// the held item was mirrored: the event ends there.
bool ZOrderControl::HoverOrMirror(const WeakPointer<MouseMoveEvent>& event)
{
    HardPointer<ZOrderClientControl> hovered = ClientUnderMouse();
    if (hovered != NULL && !IsWaterPlant(*hovered)) {
        hovered = nullptr;
    }
    if (hovered != NULL) {
        event->SetHandled();
        event->SetActiveCursor();
    }
    if (!IsRightPress(event)) {
        return false;
    }
    if (_activeControl != NULL) {
        SendCommand(HardPointer<ZOrderClientControl>(_activeControl), "mirror");
        return true;
    }
    if (hovered != NULL) {
        SendCommand(hovered, "mirror");
    }
    return false;
}

// The first client under the mouse, front to back.
HardPointer<ZOrderClientControl> ZOrderControl::ClientUnderMouse()
{
    for (std::size_t i = 0; i < _clients.size(); ++i) {
        HardPointer<ZOrderClientControl> client = _clients[i];
        if (client->IsUnderMouse()) {
            return client;
        }
    }
    return HardPointer<ZOrderClientControl>();
}

// A press on a plant picks it up. Answers whether the press hit a client.
bool ZOrderControl::PickUpPlant()
{
    HardPointer<ZOrderClientControl> hit = ClientUnderMouse();
    if (hit == NULL) {
        return false;
    }
    if (IsWaterPlant(*hit)) {
        _activeControl = hit;
        SendCommand(hit, "dragIn");
        _pressPosition = GetRememberedPos();
        _isDraggingPlant = true;
    }
    return true;
}

// A press into the water: bubbles where it was.
void ZOrderControl::StartWrongBubbles()
{
    const Point at = GetRememberedPos();
    ParticleEffect* bubbles = _effects._effects.AddEffect("WrongBubbles");
    bubbles->_x = static_cast<float>(at.x);
    bubbles->_y = static_cast<float>(at.y);
    bubbles->Restart();
}

// A press puts down the item that follows the mouse: where it may stand it
// stays, elsewhere it goes.
void ZOrderControl::PlaceActive()
{
    if (_inItemBuy->Get() && IsSellMoverThere()) {
        QueueHelpOut(PLACE_HELP_OUT_DELAY, PLACE_HINT_OUT_DELAY);
    }
    MessageServer::SendMessage("Sell mover", "move to out");
    PutDownActive();
    _inItemBuy->Set(false);
    RemindShopMover(SHOP_BACK_DELAY);
}

// The held item stays where it is when it may stand there (the shop is told
// it was placed); otherwise it leaves the tank. The tutorial hears which.
bool ZOrderControl::PutDownActive()
{
    HardPointer<ZOrderClientControl> item = _activeControl;
    if (SendCommand(item, "valid place")) {
        MessageServer::SendMessage("New Shop", "placed");
        SendCommand(item, "drop");
        SendCommand(item, "startEffect");
        _activeControl = WeakPointer<ZOrderClientControl>();
        MessageServer::SendMessage("lua:TutorialFunc", "on put beauty");
        return true;
    }
    RemoveChosen(std::string());
    MessageServer::SendMessage("BeautyIndicator", "hint value add 0.0");
    MessageServer::SendMessage("lua:TutorialFunc", "on invalid put beauty");
    return false;
}

// The release of the held item: over the shop panel a bought item is given
// back and a plant of the tank offered for sale; elsewhere a bought item is
// placed (or goes) and a dragged plant is put down.
void ZOrderControl::DropActive()
{
    const bool isBuying = _inItemBuy->Get();
    if ((_isDraggingPlant || isBuying) && GetRememberedPos() != _pressPosition && IsSellMoverThere()) {
        QueueHelpOut(DROP_HELP_OUT_DELAY, DROP_HINT_OUT_DELAY);
    }
    if (_isActiveOverShop) {
        if (isBuying) {
            CancelPurchase();
        } else {
            OfferForSale();
        }
        return;
    }
    if (!_isDraggingPlant && !isBuying) {
        return;
    }
    if (isBuying) {
        PlaceBought();
    } else {
        SendCommand(HardPointer<ZOrderClientControl>(_activeControl), "drop");
        _activeControl = WeakPointer<ZOrderClientControl>();
    }
    if (IsSellMoverThere()) {
        MessageServer::SendMessage("Sell mover", "move to out");
        if (_shopMovedOut) {
            RemindShopMover(SHOP_BACK_DELAY);
        }
    }
}

void ZOrderControl::PlaceBought()
{
    if (PutDownActive()) {
        RemindShopMover(SHOP_BACK_DELAY);
    } else if (IsSellMoverThere()) {
        MessageServer::SendMessage("Sell mover", "move to out");
        RemindShopMover(SHOP_BACK_DELAY);
    }
    _inItemBuy->Set(false);
}

// A bought item dropped back on the shop: the purchase is undone.
void ZOrderControl::CancelPurchase()
{
    RemoveChosen(std::string());
    MessageServer::SendMessage("BeautyIndicator", "hint value add 0.0");
    MessageServer::SendMessage("Sell target", "freeze");
    MessageServer::SendMessage("Sell target", "play animation then");
    _shopReminders.Add("Sell mover", "move to out", CANCEL_SELL_OUT_DELAY, true);
    RemindShopMover(CANCEL_SHOP_BACK_DELAY);
    _inItemBuy->Set(false);
    Sound::GetSoundSystem().PlaySample("beauty_cancel", Sound::SoundSystemImpl::DEFAULT_PAN, false);
}

// A plant of the tank dropped on the shop: hidden until the shop answers
// with "remove the chosen one" (sold) or "restore the chosen one".
void ZOrderControl::OfferForSale()
{
    HardPointer<ZOrderClientControl> plant = _activeControl;
    _isActiveHiddenForSale = true;
    MessageServer::SendMessage("Sell target", "freeze");
    MessageServer::SendMessage("New Shop", "rem icon " + plant->GetIconTextureId());
    MessageServer::SendMessage("New Shop", "item sell " + plant->GetTankItemId());
}

// The shop panel comes back after the delay, unless the shop moves itself.
void ZOrderControl::RemindShopMover(float delay)
{
    if (!PermanentStorage::GetLocalBoolOrDef("temp:Move mode", false)) {
        _shopReminders.Add("lua:ShopFunc", "Shop mover to in", delay, false);
    }
}

// The mouse help and the sell hint leave after the delays, if they are there
// then.
void ZOrderControl::QueueHelpOut(float moverDelay, float targetDelay)
{
    _helpMessages.Add("Mouse help mover", "move to out", moverDelay, true);
    _helpMessages.Add("Sell target", "hide help", targetDelay, true);
}

void ZOrderControl::AcceptDeveloperKey(int keyCode)
{
    if (keyCode == KEY_F4) {
        ZeroEquipment();
    } else if (keyCode == KEY_F7) {
        _actionTimer = -1.0f;
        _wishTimer = -1.0f;
    } else if (keyCode == KEY_F8) {
        for (std::size_t i = 0; i < _clients.size(); ++i) {
            HardPointer<ZOrderClientControl> client = _clients[i];
            if (!IsWaterPlant(*client)) {
                SendCommand(client, "start_test_bubbles_puf");
            }
        }
    }
}

// The light goes out at once; the comforts see their levels at 0.
void ZOrderControl::ZeroEquipment()
{
    SetLightOn(false);
    const std::string tank = PermanentStorage::GetLocalString("Current Tank");
    for (const char* equipment : EQUIPMENT) {
        PermanentStorage::SetLocalInt(tank + equipment, 0);
    }
}
