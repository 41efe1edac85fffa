/*
 * Runs the shop screen. A tab button set, two arrows, a done button, a slide bar and a ButtonList
 * of items all sit in one button manager, which receives the mouse events. Each Update runs the
 * timed message queues, matches the arrows to the slide position and the tab, answers tutorial
 * steps and repeats arrow steps while an arrow is held. Messages drive the buying and selling of
 * fish and beauty items: an offer opens the modal dialog through messages, and a confirmation pays
 * and updates money and the tank indicators. The tab and the slide positions round-trip through a
 * stored XML that the tank receiver fills and reads around player changes.
 */
#include "shop/ShopControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Float.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "Utilites/String.h"
#include "controls/CheckTexts.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "controls/ZOrderClientControl.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "shop/ButtonList.h"
#include "shop/MoneyText.h"
#include "shop/ShopControlParts.h"
#include "shop/TankVariables.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"
#include "widgets/BaseButton.h"
#include "widgets/Button.h"
#include "widgets/ButtonSet.h"
#include "widgets/SlideBar.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// This is the receiver name of the modal dialog. Every sell dialog is built through text messages
// sent to it.
const char* const DIALOG = "Shop modal dialog";
const char* const STATE_VARIABLE = "ShopState";
const char* const SHOP_CONTEXT = "ShopContext";
const char* const CUP_DISPLAY = "CupRenderElement";
const char* const SELL_PANEL = "Sell mover";
// A held arrow steps again after 0.3 s and then every 0.1 s after that.
const float ARROW_FIRST_REPEAT = 0.3f;
const float ARROW_REPEAT = 0.1f;
const float SALE_MOVE_DELAY = 0.75f;
const float CANCEL_SHOP_DELAY = 0.2f;
const float HINT_DELAY = 1.0f;
// These are indexed by tab number in the order fish, beauty, comfort. ChooseWish builds its array
// of indicators in the same order.
const char* const SLIDE_ATTRIBUTES[] = {"slide0", "slide1", "slide2"};
const char* const TAB_WORDS[] = {"fish ", "beauty ", "comfort "};
// Where the copies of a crab stand in the sell dialog of a schooling fish.
const Point SCHOOL_POSITIONS[] = {Point(160, 109), Point(160, 69), Point(130, 89), Point(190, 89)};

// A flag that was never stored reads as false.
bool LocalBool(const std::string& name) { return PermanentStorage::GetLocalBoolOrDef(name, false); }

void PlaySound(const std::string& name) { Sound::GetSoundSystem().PlaySample(name, Sound::SoundSystemImpl::DEFAULT_PAN, false); }

void Send(const std::string& receiver, const std::string& message) { MessageServer::SendMessage(receiver, message); }

// The texts of the first "line" of a text template and of the element after it.
void ReadDialogLines(const std::string& templateName, std::string& first, std::string& second)
{
    // A missing template, or one without a "line", is reported and leaves both outputs as they
    // were. A line with no element after it gives an empty second text.
    WeakPointer<XmlElement> text = TemplateLib::GetTemplate(templateName);
    WeakPointer<XmlElement> line = text != NULL ? text->FindChildElement("line") : nullptr;
    if (line == NULL) {
        ReportError("The text '" + templateName + "' has no line");
        return;
    }
    first = line->GetText();
    WeakPointer<XmlElement> next = line->FindNextElement();
    second = next != NULL ? next->GetText() : std::string();
}

} // namespace

// _parts is built from the required SpecialMessage child. Without XML it gets an empty element,
// and none of the textures are read.
ShopControl::ShopControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : SafeControl(parent, xe)
    , MessageReceiver(xe)
    , _parts(new Parts(xe != NULL ? xe->GetRequiredChildElement("SpecialMessage") : WeakPointer<XmlElement>()))
    , _buttons(new BaseButtonManager())
    , _tankReceiver(TankVariables::TANK_RECEIVER)
    , _arrowState(0)
    , _arrowTimer(0.0f)
    , _lastTab(-1)
    , _previousSlide(-1.0f)
    , _wasTabShown(false)
    , _needsCupCheck(true)
    , _minWishUtility(MIN_WISH_UTILITY)
    , _lastHovered(-1)
    , _beauty(-1)
    , _sellPrice(0)
    , _money(new PermanentVariable<Local, int>("Money"))
    , _inItemBuy(new PermanentVariableOrDef<Local, bool>("temp:inItemBuy", false))
    , _currentTutorial(new PermanentVariableOrDef<Local, std::string>("current tutorial", ""))
{
    Assert(GetReceiverName() == "New Shop");
    if (xe != NULL) {
        _background = ResourceManager::GetTexture(xe->GetAttributeValue("background"));
        WeakPointer<XmlElement> shadow = xe->GetChildElement("shadow");
        if (shadow != NULL) {
            _shadow = ResourceManager::GetTexture(shadow->GetAttributeValue("id"));
            // A shadow without x or y attributes is drawn at 0 on that axis.
            _shadowPosition = Point(shadow->GetIntAttributeOr("x", 0), shadow->GetIntAttributeOr("y", 0));
        }
    }
    // The buttons must exist before the arrow commands and AfterPlayerChange below, because both
    // use _leftArrow, _rightArrow, _buttonSet, _slideBar and _content.
    ReadButtons(xe);
    _leftArrow->AcceptCommand("start flashing");
    _rightArrow->AcceptCommand("start flashing");
    AfterPlayerChange();
}

ShopControl::~ShopControl()
{
    PrepareForDestruction();
}

// A missing child hands an empty pointer to that widget's constructor. The content list gets the
// tab set and the slide bar so that it can read the current tab and position.
void ShopControl::ReadButtons(const WeakPointer<XmlElement>& xe)
{
    auto child = [&xe](const char* name) {
        return xe != NULL ? xe->GetChildElement(name) : WeakPointer<XmlElement>();
    };
    _buttonSet = HardPointer<ButtonSet>(new ButtonSet(child("ButtonSet")));
    _leftArrow = HardPointer<Button>(new Button(child("LeftArrow")));
    _rightArrow = HardPointer<Button>(new Button(child("RightArrow")));
    _done = HardPointer<Button>(new Button(child("Done")));
    _slideBar = HardPointer<SlideBar>(new SlideBar(child("SlideBar")));
    _content = HardPointer<ButtonList>(
        new ButtonList(child("Content"), WeakPointer<ButtonSet>(_buttonSet), WeakPointer<SlideBar>(_slideBar)));
    _buttons->AddButton(_buttonSet);
    _buttons->AddButton(_leftArrow);
    _buttons->AddButton(_rightArrow);
    _buttons->AddButton(_done);
    _buttons->AddButton(_slideBar);
    _buttons->AddButton(_content);
}

// State per tank --------------------------------------------------------------

void ShopControl::BindTankVariables()
{
    // Each variable is named after the current tank, so the bindings must be renewed whenever the
    // tank or the player changes. A missing cup or last item reads "None", and a missing run
    // counter reads 0.
    _fishIndicator = TankVariables::CurrentFloat("FishIndicator");
    _beautyIndicator = TankVariables::CurrentFloat("BeautyIndicator");
    _comfortIndicator = TankVariables::CurrentFloat("ComfortIndicator");
    _cup = TankVariables::CurrentString("Cup", "None");
    _lastItem = TankVariables::CurrentString("LastItemBougth", "None");
    _runCounter = HardPointer<Variable<int>>(
        new PermanentVariableOrDef<Local, int>(TankVariables::CurrentName("SameItemsBougthCounter"), 0));
}

// Stores a fresh, empty shopState element and asks the tank receiver to fill it, then reads the
// tab and the three slide positions back right after the send. Anything left unfilled falls back
// to the beauty tab and slides of 0. Slides are clamped to [0, 1], and the stored name is removed
// once read.
void ShopControl::AfterPlayerChange()
{
    _tutorialMessages = HardPointer<Variable<int>>(new PermanentVariableOrDef<Local, int>("Current tutorial messages", 0));
    PermanentStorage::SetLocalXml(STATE_VARIABLE, HardPointer<XmlElement>(new XmlElement("shopState")));
    Send(_tankReceiver, std::string("shop set in ") + STATE_VARIABLE);
    WeakPointer<XmlElement> state = PermanentStorage::GetLocalXml(STATE_VARIABLE);
    const int tab = state != NULL ? state->GetIntAttributeOr("tab", ButtonList::BEAUTY_TAB) : ButtonList::BEAUTY_TAB;
    const bool isTab = tab >= 0 && tab < ButtonList::TAB_COUNT;
    if (!isTab) {
        // An out-of-range tab is reported, and the beauty tab is shown in its place.
        ReportError("The shop's stored tab " + Int::ToString(tab) + " is none of the three; the beauty tab shows");
    }
    const int shownTab = isTab ? tab : ButtonList::BEAUTY_TAB;
    _content->SetLastTab(shownTab);
    _buttonSet->SetValue(shownTab);
    for (int i = 0; i < ButtonList::TAB_COUNT; ++i) {
        const float slide = state != NULL ? state->GetFloatAttributeOr(SLIDE_ATTRIBUTES[i], 0.0f) : 0.0f;
        _content->SetSavedPosition(i, Math::clamp01(slide));
    }
    _slideBar->SetValue(_content->GetSavedPosition(shownTab));
    PermanentStorage::UndefLocalName(STATE_VARIABLE);
    BindTankVariables();
    // The cup at entry is the baseline that Update compares against to notice a newly won cup.
    _cupOnEntry = _cup->Get();
    _content->AcceptCommand("reload data");
}

// Works in reverse to AfterPlayerChange. The shown tab's current slide position is saved first, so
// its latest scroll is kept along with the other two. The tab and all three slides are then
// written, the tank receiver is asked to take them, and the name is removed.
void ShopControl::BeforePlayerChange()
{
    WeakPointer<XmlElement> state =
        PermanentStorage::GetLocalXmlOrDef(STATE_VARIABLE, HardPointer<XmlElement>(new XmlElement("shopState")));
    const int tab = GetTab();
    _content->SetSavedPosition(tab, _slideBar->GetValue());
    state->SetIntAttribute("tab", tab);
    for (int i = 0; i < ButtonList::TAB_COUNT; ++i) {
        state->SetFloatAttribute(SLIDE_ATTRIBUTES[i], _content->GetSavedPosition(i));
    }
    Send(_tankReceiver, std::string("shop get from ") + STATE_VARIABLE);
    PermanentStorage::UndefLocalName(STATE_VARIABLE);
}

int ShopControl::GetTab() const { return _buttonSet->GetValue(); }

int ShopControl::GetItemCount() const { return static_cast<int>(_content->GetItems(GetTab()).size()); }

// Drawing and update ------------------------------------------------------------

void ShopControl::Draw()
{
    // Drawing happens in local coordinates after a translation to the screen position. The shadow
    // falls over the content list. The beauty item held in the hand is drawn last, centred on the
    // mouse, and only when its index is valid and it has an icon.
    const Point at = GetScreenPos();
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(at.x), static_cast<float>(at.y));
    if (_background) {
        _background->Draw(0, 0);
    }
    _buttonSet->Draw();
    _leftArrow->Draw();
    _rightArrow->Draw();
    _content->Draw();
    if (_shadow) {
        _shadow->Draw(_shadowPosition.x, _shadowPosition.y);
    }
    _done->Draw();
    _slideBar->Draw();
    const int inHand = _content->GetItemInHand();
    const std::vector<ButtonList::Item>& beauty = _content->GetItems(ButtonList::BEAUTY_TAB);
    if (inHand >= 0 && inHand < static_cast<int>(beauty.size()) && beauty[inHand].icon) {
        const Render::Texture& icon = *beauty[inHand].icon;
        const Rect rect = icon.GetRectangle();
        const Point mouse = GetRememberedPos() - at;
        beauty[inHand].icon->Draw(mouse.x - rect.width / 2, mouse.y - rect.height / 2);
    }
    Render::device.PopMatrix();
}

void ShopControl::Update(float dt)
{
    // The cup check runs once, on the first Update after construction.
    if (_needsCupCheck) {
        _needsCupCheck = false;
        CheckForNewCup();
    }
    _parts->Update(dt);
    _saleMessages.Update(dt);
    _hintMessages.Update(dt);
    _buttons->Update(dt);
    UpdateSlideBar();
    UpdateTab(dt);
    AnswerTutorialTab();
    UpdateArrowRepeat(dt);
    // A change of the hovered cell clears any queued hint, so a delayed hint for the previous cell
    // is never shown.
    if (_content->GetHovered() != _lastHovered) {
        _hintMessages.Clear();
        _lastHovered = _content->GetHovered();
    }
    const std::string cup = _cup->Get();
    // Any change of the tank's cup clears the reminder once and becomes the new baseline.
    if (cup != _cupOnEntry) {
        Send(_tankReceiver, "clear reminder");
        _cupOnEntry = cup;
    }
}

// Runs only when the slide value changed. Reaching either end disables that end's arrow. Leaving
// an end re-enables its arrow, but only if the tab holds more items than can be seen at once. For
// example, moving from 0 to 0.3 with more items than visible cells enables the left arrow.
void ShopControl::UpdateSlideBar()
{
    const float v = _slideBar->GetValue();
    if (v == _previousSlide) {
        return;
    }
    const float p = _previousSlide;
    const bool scrolls = GetItemCount() > ButtonList::VISIBLE_CELLS;
    if (v < 0.001f) {
        _leftArrow->AcceptCommand("enable=false");
    }
    if (v > 0.999f) {
        _rightArrow->AcceptCommand("enable=false");
    }
    if (p < 0.001f && scrolls) {
        _leftArrow->AcceptCommand("enable=true");
    }
    if (p > 0.999f && scrolls) {
        _rightArrow->AcceptCommand("enable=true");
    }
    _previousSlide = v;
}

void ShopControl::SetArrows(bool left, bool right)
{
    _leftArrow->AcceptCommand(left ? "enable=true" : "enable=false");
    _rightArrow->AcceptCommand(right ? "enable=true" : "enable=false");
}

// Runs once for each change of tab. The first tab shown plays no sound.
void ShopControl::UpdateTab(float)
{
    const int tab = GetTab();
    if (tab == _lastTab) {
        return;
    }
    if (_wasTabShown) {
        PlaySound("tab_change");
    }
    _wasTabShown = true;
    _lastTab = tab;
    const int items = GetItemCount();
    // A tab of five or fewer items has nothing to scroll: no knot.
    _slideBar->AcceptCommand("set knot " + Int::ToString(std::max(0, items - ButtonList::VISIBLE_CELLS)));
    const float v = _slideBar->GetValue();
    // A tab with nothing to scroll shows no arrows. Otherwise the arrows follow the slide
    // position, using the same 0.001 and 0.999 end tolerances as UpdateSlideBar.
    if (items <= ButtonList::VISIBLE_CELLS) {
        SetArrows(false, false);
    } else if (v < 0.001f) {
        SetArrows(false, true);
    } else if (v > 0.999f) {
        SetArrows(true, false);
    } else {
        SetArrows(true, true);
    }
    // The arrows show their new state at once.
    _leftArrow->Update(1.0f);
    _rightArrow->Update(1.0f);
}

// A tutorial step that asks for a tab goes on once the tab is shown: chosen
// now, or shown already when the step came (the shop keeps its tab from an
// earlier visit, a tutorial brought back by a restart starts over). Each
// showing of the step is told once.
void ShopControl::AnswerTutorialTab()
{
    const std::string tutorial = _currentTutorial->Get();
    // A new tutorial step clears the record of the last answered step, so its tab can be answered
    // again.
    if (tutorial != _answeredTutorialStep) {
        _answeredTutorialStep.clear();
    }
    const int tab = GetTab();
    const bool isAskedTab = (tab == ButtonList::FISH_TAB && tutorial == "choose fishes tab") ||
                            (tab == ButtonList::BEAUTY_TAB && tutorial == "choose beauty tab");
    // "hide" is sent only once per step, while the record is empty.
    if (isAskedTab && _answeredTutorialStep.empty()) {
        _answeredTutorialStep = tutorial;
        Send("TutorialControl", "hide");
    }
}

// _arrowState is 0 when no arrow is held, 1 for left and 2 for right. When the timer runs out and
// the arrow is still down, the content takes one more step and the timer restarts at the shorter
// repeat. When the arrow is not down, the timer stays expired and the check runs again each frame
// until "stop" arrives.
void ShopControl::UpdateArrowRepeat(float dt)
{
    if (_arrowState == 0) {
        return;
    }
    _arrowTimer -= dt;
    if (_arrowTimer >= 0.0f) {
        return;
    }
    if (_arrowState == 2 && _rightArrow->AcceptCommand("down?")) {
        _content->AcceptCommand("right");
        _arrowTimer = ARROW_REPEAT;
    } else if (_arrowState == 1 && _leftArrow->AcceptCommand("down?")) {
        _content->AcceptCommand("left");
        _arrowTimer = ARROW_REPEAT;
    }
}

// Mouse ---------------------------------------------------------------------------

bool ShopControl::IsMouseInside()
{
    // The mouse is inside when it is over any button, or over an opaque pixel of the background.
    const Point local = GetRememberedPos() - GetScreenPos();
    return _buttons->HitTest(local.x, local.y) || (_background && _background->IsPointOpaque(local));
}

bool ShopControl::OnMouseDown()
{
    // With an item in the hand, a click drops it, except during the beauty-buying tutorial. The
    // click is not consumed either way.
    if (_content->GetItemInHand() >= 0) {
        if (!LocalBool("tutorial buy beauty")) {
            _content->EmptyHand();
        }
        return false;
    }
    _buttons->OnMouseDown();
    // Otherwise the click is consumed only when it pressed one of the buttons.
    return _buttons->GetPressedButton() != NULL;
}

void ShopControl::OnRightButtonDown()
{
    if (!LocalBool("tutorial buy beauty")) {
        _content->EmptyHand();
    }
}

void ShopControl::OnMouseUp() { _buttons->OnMouseUp(); }

void ShopControl::OnMouseWheel(int direction)
{
    // The button under the mouse gets the wheel first. During a tutorial the wheel does not
    // scroll. Scrolling also needs the arrow for that direction to be enabled: a negative
    // direction steps left and a positive one steps right.
    _buttons->OnHitButtonCommand(direction);
    if (LocalBool("temp:inTutorial")) {
        return;
    }
    if (direction < 0 && _leftArrow->AcceptCommand("enable?")) {
        _content->AcceptCommand("left");
    } else if (direction > 0 && _rightArrow->AcceptCommand("enable?")) {
        _content->AcceptCommand("right");
    }
}

// The shop context is told the name of the button under the mouse only when that button changes,
// and "none" when there is none. The move counts as handled only over a button, with no other
// button pressed and no press held on a different cell.
bool ShopControl::OnMouseMove()
{
    const Point local = GetRememberedPos() - GetScreenPos();
    _buttons->OnMouseMove(local.x, local.y);
    WeakPointer<BaseButton> over = _buttons->GetOverButton();
    if (over != _lastOverButton) {
        _lastOverButton = over;
        Send(SHOP_CONTEXT, over != NULL ? over->GetName() : std::string("none"));
    }
    const WeakPointer<BaseButton> pressed = _buttons->GetPressedButton();
    const int pressedCell = _content->GetPressed();
    return over != NULL && (pressed == NULL || pressed == over) &&
           (pressedCell < 0 || pressedCell == _content->GetHovered());
}

void ShopControl::OnMouseLeave()
{
    OnManagerMouseLeave();
    _lastOverButton = WeakPointer<BaseButton>();
    Send(SHOP_CONTEXT, "none");
}

void ShopControl::OnManagerMouseLeave()
{
    // When the mouse leaves with an item in the hand, the item is passed to the tank before the
    // buttons are told.
    if (_content->GetItemInHand() >= 0) {
        HandOverItemInHand();
    }
    _buttons->OnMouseLeave();
}

void ShopControl::HandOverItemInHand()
{
    // The hand's index is read before the hand is emptied. PlaceBeauty uses it to charge for the
    // item when the tank later reports "placed".
    _beauty = _content->GetItemInHand();
    _content->EmptyHand();
    Send(_tankReceiver, "add " + _content->GetItems(ButtonList::BEAUTY_TAB)[_beauty].id);
    _inItemBuy->Set(true);
    Send("lua:ShopFunc", "Shop mover to out");
    // As for the tank, the basket is there only with its panel.
    const bool hasBasket = MessageServer::IsReceiverRegistered(SELL_PANEL);
    if (hasBasket) {
        Send("Sell target", "mode cancel");
    }
    if (LocalBool("tutorial buy beauty")) {
        Send("TutorialControl", "hide sand arrow");
    } else if (hasBasket) {
        Send(SELL_PANEL, "move to in");
    }
}

// Messages --------------------------------------------------------------------

void ShopControl::Step(const std::string& direction)
{
    _content->AcceptCommand(direction);
    // Any direction other than "left" counts as right for the repeat. The first repeat waits the
    // longer delay.
    _arrowState = direction == "left" ? 1 : 2;
    _arrowTimer = ARROW_FIRST_REPEAT;
}

void ShopControl::AcceptMessage(const std::string& message)
{
    // argument starts as a copy of the whole message. Each prefix match strips its prefix and
    // leaves the rest in argument for that branch.
    std::string argument = message;
    if (message == "left" || message == "right") {
        Step(message);
    } else if (message == "stop") {
        _content->AcceptCommand("stop");
        _arrowState = 0;
    } else if (message == "plus") {
        BuyFish();
    } else if (message == "minus") {
        OfferFish();
    } else if (String::RemoveHead(argument, "minus confirmed ")) {
        SellFish(argument);
    } else if (String::RemoveHead(argument, "rem icon ")) {
        _rememberedIcon = argument;
    } else if (String::RemoveHead(argument, "item sell ")) {
        OfferBeauty(argument);
    } else if (String::RemoveHead(argument, "confirmed item sell ") || message == "confirmed item sell") {
        SellBeauty();
    } else if (message == "cancel item sell") {
        CancelBeautySale();
    } else if (message == "placed") {
        PlaceBeauty();
    } else if (String::RemoveHead(argument, "set tab ")) {
        const int tab = Int::Parse(argument);
        // A tab outside the three is refused, and the shown tab stays.
        if (Verify(tab >= 0 && tab < ButtonList::TAB_COUNT)) {
            _buttonSet->SetValue(tab);
        }
    } else if (message == "CheckForDialogs") {
        _parts->CheckForAdvice();
    } else if (String::RemoveHead(argument, "write to ") || String::RemoveHead(argument, "read from ")) {
        // Kept for the scripts that still send them.
    } else {
        ReportError("The shop does not know the message '" + message + "'");
    }
}

std::string ShopControl::QueryMessage(const std::string& message)
{
    // This is the only query answered. Any other message gets an empty string.
    if (message == "get hint icon") {
        return ChooseWish();
    }
    return std::string();
}

std::string ShopControl::ChooseWish()
{
    const std::vector<ButtonList::Item>& beauty = _content->GetItems(ButtonList::BEAUTY_TAB);
    // During a tutorial the wish is always the first beauty item.
    if (LocalBool("temp:inTutorial")) {
        if (beauty.empty()) {
            ReportError("The shop has no beauty item for the tutorial's wish");
            return std::string();
        }
        return TAB_WORDS[ButtonList::BEAUTY_TAB] + beauty[0].iconTextureId;
    }
    struct Candidate {
        float utility;
        int tab;
        std::string icon;
    };
    const float indicators[ButtonList::TAB_COUNT] = {_fishIndicator->Get(), _beautyIndicator->Get(),
                                                     _comfortIndicator->Get()};
    const int money = _money->Get();
    std::vector<Candidate> candidates;
    float best = 0.0f;
    for (int tab = 0; tab < ButtonList::TAB_COUNT; ++tab) {
        // A tab whose cup is already full is left out. An item is a candidate only when it costs
        // strictly less than the money held and none of it is owned.
        if (_parts->GetCupFill(indicators[tab]) >= 1.0f) {
            continue;
        }
        const std::vector<ButtonList::Item>& items = _content->GetItems(tab);
        for (int i = 0; i < static_cast<int>(items.size()); ++i) {
            if (items[i].cost >= money || items[i].GetCount() != 0) {
                continue;
            }
            const float utility = _content->GetUtility(tab, i);
            // A free item or a negative gain is a data fault; it is never wished for.
            if (!Verify(items[i].cost > 0) || !Verify(utility >= 0.0f)) {
                continue;
            }
            candidates.push_back({utility, tab, items[i].iconTextureId});
            best = std::max(best, utility);
        }
    }
    std::vector<const Candidate*> chosen;
    for (const Candidate& candidate : candidates) {
        // Only candidates above 80 % of the best utility are kept. With utilities 10, 9 and 7 the
        // threshold is 8, so 10 and 9 remain. If every utility is 0, none passes.
        if (candidate.utility > 0.8f * best) {
            chosen.push_back(&candidate);
        }
    }
    if (chosen.empty()) {
        return std::string();
    }
    const Candidate& pick = *chosen[Math::random(static_cast<unsigned>(chosen.size()))];
    // A best utility under the minimum gives no wish until FirstFishWish is set. The random pick
    // is still drawn before this check.
    if (best < _minWishUtility && !LocalBool("FirstFishWish")) {
        return std::string();
    }
    // The answer is the tab word followed by the icon id, for example "fish " followed by that
    // item's icon id.
    return TAB_WORDS[pick.tab] + pick.icon;
}

// Purchases and sales ---------------------------------------------------------

// Only a cup display awards cups; a screen without one has none to check.
void ShopControl::CheckForNewCup()
{
    if (MessageServer::IsReceiverRegistered(CUP_DISPLAY)) {
        Send(CUP_DISPLAY, "CheckForNewCup");
    }
}

Point ShopControl::GetEffectPoint() const
{
    const Point at = GetScreenPos();
    // The content list's effect anchor, moved into screen coordinates.
    const Point anchor = _content->GetEffectAnchor();
    return Point(at.x + anchor.x, at.y + anchor.y);
}

// Counts how many times in a row the same item was bought. Buying A, A, then B leaves the counter
// at 1, 2, then 1.
void ShopControl::BookLastItem(const std::string& item)
{
    if (_lastItem->Get() != item) {
        _lastItem->Set(item);
        _runCounter->Set(1);
    } else {
        _runCounter->Set(_runCounter->Get() + 1);
    }
}

void ShopControl::BuyFish()
{
    // Acts on the hovered fish cell, and only while the fish tab is shown.
    const int i = _content->GetHovered();
    const std::vector<ButtonList::Item>& fish = _content->GetItems(ButtonList::FISH_TAB);
    if (!VerifyAs(GetTab() == ButtonList::FISH_TAB, "_buttonSet->_value == 0") ||
        !VerifyAs(i >= 0 && i < static_cast<int>(fish.size()), "a fish cell is hovered")) {
        return;
    }
    const ButtonList::Item& item = fish[i];
    // Without enough money, the shortage message is shown and nothing else changes.
    if (_money->Get() < item.cost) {
        ButtonList::ShowNotEnoughMoney();
        return;
    }
    Send(_tankReceiver, "comfort 400,597");
    _money->Set(_money->Get() - item.cost);
    ButtonList::SendMoneyEffect('-', item.cost, GetEffectPoint());
    Send(_tankReceiver, "add " + item.id);
    // The fish indicator takes the value that the content list's purchase accounting returns. The
    // hint showing this fish's utility appears after a one-second delay.
    _fishIndicator->Set(_content->AccountPurchase(ButtonList::FISH_TAB, i, true));
    _hintMessages.Clear();
    _hintMessages.Add("FishIndicator",
                      "hint value add " + Float::ToImage(_content->GetUtility(ButtonList::FISH_TAB, i)), HINT_DELAY);
    CheckForNewCup();
    if (LocalBool("temp:inTutorial")) {
        _content->SetHovered(-1);
    }
    BookLastItem(TAB_WORDS[ButtonList::FISH_TAB] + item.id);
    _parts->CheckForAdvice();
    PlaySound("fish_buy");
}

// A fish counts as a school when its "school" attribute is within 0.01 of 1. Without a template,
// isSchool stays false and the side is empty.
std::string ShopControl::FindFishTemplateSide(const std::string& fishId, bool& isSchool) const
{
    isSchool = false;
    WeakPointer<XmlElement> description = TemplateLib::GetTemplate(fishId + ZOrderClientControl::TEMPLATE_SUFFIX);
    if (description == NULL) {
        return std::string();
    }
    WeakPointer<XmlElement> info = description->FindChildElement("fishInfo");
    isSchool = info != NULL && std::fabs(info->GetFloatAttributeOr("school", 0.0f) - 1.0f) <= 0.01f;
    WeakPointer<XmlElement> animations = description->FindChildElement("animations");
    return animations != NULL ? animations->GetAttributeValue("side") : std::string();
}

void ShopControl::OfferFish()
{
    const int i = _content->GetHovered();
    const std::vector<ButtonList::Item>& fish = _content->GetItems(ButtonList::FISH_TAB);
    if (!VerifyAs(GetTab() == ButtonList::FISH_TAB, "_buttonSet->_value == 0") ||
        !VerifyAs(i >= 0 && i < static_cast<int>(fish.size()), "a fish cell is hovered")) {
        return;
    }
    const ButtonList::Item& item = fish[i];
    // Nothing is offered for a fish the player does not own.
    if (item.GetCount() == 0) {
        return;
    }
    bool isSchool = false;
    const std::string side = FindFishTemplateSide(item.id, isSchool);
    HardPointer<XmlElement> dialog = TemplateLib::CopyTemplate("FishSellDialogTemplate", true);
    WeakPointer<XmlElement> children = dialog->FindChildElement("children");
    // For a school, the copied dialog's children are rebuilt. Every CrabControl is cloned four
    // times, one clone at each of SCHOOL_POSITIONS, with an animationPos created where a clone has
    // none. Every other child is copied once.
    if (isSchool && children != NULL) {
        // A school sells as a school: each crab of the picture stands four times.
        HardPointer<XmlElement> rebuilt(new XmlElement("children"));
        for (WeakPointer<XmlElement> child = children->FindFirstChildElement(); child != NULL;
             child = child->FindNextElement()) {
            const bool isCrab = child->RefName() == "CrabControl";
            for (int copy = 0; copy < (isCrab ? 4 : 1); ++copy) {
                HardPointer<XmlElement> clone(new XmlElement(child));
                if (isCrab) {
                    WeakPointer<XmlElement> pos = clone->FindChildElement("animationPos");
                    if (pos == NULL) {
                        HardPointer<XmlElement> added(new XmlElement("animationPos"));
                        clone->AppendChild(added);
                        pos = added;
                    }
                    pos->ReplaceAttribute("x", Int::ToString(SCHOOL_POSITIONS[copy].x));
                    pos->ReplaceAttribute("y", Int::ToString(SCHOOL_POSITIONS[copy].y));
                }
                rebuilt->AppendChild(clone);
            }
        }
        children->ReplaceWith(rebuilt);
    }
    std::string line1;
    std::string line2;
    ReadDialogLines("SellFishDialog", line1, line2);
    // The price and the offered id are kept here so that SellFish pays this exact amount, and only
    // for this fish.
    _sellPrice = ButtonList::GetSellPrice(item.cost);
    _offeredFish = item.id;
    // The copy is registered under a temporary name only while the dialog is built. It is
    // unregistered right after "create instance", which comes after every defineText.
    TemplateLib::RegisterTemplate("FishSellDialog", dialog);
    Send(DIALOG, "template FishSellDialog");
    Send(DIALOG, "defineText [animationId] " + side);
    Send(DIALOG, "defineText [SellFishDialogLine1] " + line1);
    Send(DIALOG, "defineText [SellFishDialogLine2] " + line2);
    Send(DIALOG, "defineText [playerSellCost] " + Int::ToString(_sellPrice));
    Send(DIALOG, "defineText [fish] " + item.id);
    Send(DIALOG, "create instance");
    TemplateLib::UnregisterTemplate("FishSellDialog");
}

void ShopControl::SellFish(const std::string& fishId)
{
    // One dialog pays once: a second confirm while it fades, or an id it
    // did not offer, would pay for a fish the tank does not give up.
    if (_offeredFish.empty() || fishId != _offeredFish) {
        ReportError("The shop has no open sale of the fish '" + fishId + "'; nothing is paid");
        return;
    }
    const std::vector<ButtonList::Item>& fish = _content->GetItems(ButtonList::FISH_TAB);
    int index = -1;
    // The first fish with a matching id is used.
    for (int i = 0; i < static_cast<int>(fish.size()) && index < 0; ++i) {
        if (fish[i].id == fishId) {
            index = i;
        }
    }
    if (index < 0 || fish[index].GetCount() == 0) {
        ReportError("The shop's fish tab holds no owned fish '" + fishId + "'; nothing is paid");
        _offeredFish.clear();
        return;
    }
    // The offer is cleared before paying, so a second confirmation is refused.
    _offeredFish.clear();
    PlaySound("fish_sell");
    _money->Set(_money->Get() + _sellPrice);
    ButtonList::SendMoneyEffect('+', _sellPrice, GetEffectPoint());
    Send(DIALOG, "hide");
    Send(_tankReceiver, "sub " + fishId);
    // Selling is booked as the reverse of a purchase. The new indicator must not fall below a tiny
    // negative tolerance.
    _fishIndicator->Set(_content->AccountPurchase(ButtonList::FISH_TAB, index, false));
    VerifyAs(_fishIndicator->Get() >= -1e-6f, "_fishIndicator->GetValue() >= -1e-6");
}

void ShopControl::PlaceBeauty()
{
    const std::vector<ButtonList::Item>& beauty = _content->GetItems(ButtonList::BEAUTY_TAB);
    // _beauty must still hold the index taken when the item was handed over.
    if (!VerifyAs(_beauty >= 0 && _beauty < static_cast<int>(beauty.size()), "_beauty >= 0")) {
        return;
    }
    const ButtonList::Item& item = beauty[_beauty];
    const int tutorialPrice = _content->TakeTutorialPrice();
    // A tutorial price of 0 or more replaces the item's cost.
    _money->Set(_money->Get() - (tutorialPrice >= 0 ? tutorialPrice : item.cost));
    ButtonList::SendMoneyEffect('-', item.cost, GetRememberedPos());
    _inItemBuy->Set(false);
    _beautyIndicator->Set(_content->AccountPurchase(ButtonList::BEAUTY_TAB, _beauty, true));
    CheckForNewCup();
    BookLastItem(TAB_WORDS[ButtonList::BEAUTY_TAB] + item.id);
    _parts->CheckForAdvice();
    PlaySound("beauty_buy");
    // Resetting the index makes a second "placed" fail the check above.
    _beauty = -1;
}

void ShopControl::OfferBeauty(const std::string& itemId)
{
    const std::vector<ButtonList::Item>& beauty = _content->GetItems(ButtonList::BEAUTY_TAB);
    int index = -1;
    for (int i = 0; i < static_cast<int>(beauty.size()) && index < 0; ++i) {
        if (beauty[i].id == itemId) {
            index = i;
        }
    }
    // An id missing from the beauty tab sends the item back to its place and unfreezes the sell
    // target.
    if (!VerifyAs(index >= 0, "i < _content->_content[1].size()")) {
        // The tank keeps the item; it goes back where it was.
        Send(_tankReceiver, "restore the chosen one");
        Send("Sell target", "unfreeze");
        return;
    }
    std::string line1;
    std::string line2;
    ReadDialogLines("SellItemDialog", line1, line2);
    _sellPrice = ButtonList::GetSellPrice(beauty[index].cost);
    // SellBeauty reads both _sellPrice and this index. The dialog's icon is the one from the last
    // "rem icon" message.
    _beauty = index;
    Send(DIALOG, "template ItemSellDialogTemplate");
    Send(DIALOG, "defineText [iconTextureId] " + _rememberedIcon);
    Send(DIALOG, "defineText [itemId] " + itemId);
    Send(DIALOG, "defineText [sellItemDialogLine1] " + line1);
    Send(DIALOG, "defineText [sellItemDialogLine2] " + line2);
    Send(DIALOG, "defineText [playerSellCost] " + Int::ToString(_sellPrice));
    Send(DIALOG, "create instance");
}

void ShopControl::SellBeauty()
{
    const std::vector<ButtonList::Item>& beauty = _content->GetItems(ButtonList::BEAUTY_TAB);
    if (!VerifyAs(_beauty >= 0 && _beauty < static_cast<int>(beauty.size()), "_beauty >= 0")) {
        return;
    }
    // Booked before it is paid: a sale the books refuse (reported) pays
    // nothing, and the item goes back to its place.
    float indicator = 0.0f;
    if (!_content->BookPurchase(ButtonList::BEAUTY_TAB, _beauty, false, indicator)) {
        CancelBeautySale();
        return;
    }
    _beautyIndicator->Set(indicator);
    _money->Set(_money->Get() + _sellPrice);
    // The money effect is sent to a fixed screen point.
    Send("Money effect", "+ " + MoneyText(_sellPrice) + ",725,100");
    Send(DIALOG, "hide");
    Send(_tankReceiver, "remove the chosen one");
    Send("Sell target", "play animation then");
    // The sell panel moves out 0.75 s after a sale. The shop mover comes back with the same delay,
    // except in move mode.
    _saleMessages.Add(SELL_PANEL, "move to out", SALE_MOVE_DELAY);
    if (!LocalBool("temp:Move mode")) {
        _saleMessages.Add("lua:ShopFunc", "Shop mover to in", SALE_MOVE_DELAY);
    }
    PlaySound("beauty_sell");
    _beauty = -1;
}

void ShopControl::CancelBeautySale()
{
    Send(DIALOG, "hide");
    Send(_tankReceiver, "restore the chosen one");
    Send("Sell target", "unfreeze");
    // On a cancel the shop mover comes back after only 0.2 s, while the panel still waits 0.75 s.
    _saleMessages.Add(SELL_PANEL, "move to out", SALE_MOVE_DELAY);
    if (!LocalBool("temp:Move mode")) {
        _saleMessages.Add("lua:ShopFunc", "Shop mover to in", CANCEL_SHOP_DELAY);
    }
}
