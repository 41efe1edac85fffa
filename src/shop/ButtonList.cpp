// The strip: construction, commands, scrolling, and the per-frame work of
// hover, hints and the description popup.

#include "shop/ButtonList.h"

#include "Utilites/Assert.h"
#include "Utilites/Float.h"
#include "Utilites/Math.h"
#include "controls/FlarePosition.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "render/ResourceManager.h"
#include "render/Texture.h"
#include "shop/MoneyText.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"
#include "widgets/Button.h"
#include "widgets/ButtonSet.h"
#include "widgets/SlideBar.h"
#include "xml/XmlElement.h"

#include <cmath>

namespace {

// Indexed by tab in SendHint, so the order has to follow FISH_TAB, BEAUTY_TAB and COMFORT_TAB. The
// index is not checked there.
const char* const INDICATOR_BARS[ButtonList::TAB_COUNT] = {"FishIndicator", "BeautyIndicator", "ComfortIndicator"};
// These times are in the same units as the dt passed to Update. STEP_TIME is the life of a
// one-cell step animation and SNAP_TIME the life of a snap animation.
const float STEP_TIME = 0.2f;
const float SNAP_TIME = 0.15f;
// How long hints stay after the mouse leaves a cell. When it runs out with no cell hovered,
// UpdateGraceTimer clears them.
const float GRACE_TIME = 0.5f;
// Copied into _delayAfterScrolling. When an animation ends, the popup waits this long, because
// ShowDescription refuses while scrolling.
const float DESCRIPTION_DELAY_AFTER_SCROLLING = 0.13f;
// The fish cell's minus corner.
const float CORNER_RADIUS = 32.0f;
// How far ahead of a moving mouse another cell keeps the hint.
const int LOOK_AHEAD = 10;
// Snap animates only when the snapped position differs by more than this. Float error alone would
// otherwise restart the animation every frame.
const float SNAP_EPSILON = 0.0001f;

// On a missing child this reports and answers an empty pointer. The constructor then skips that
// button.
HardPointer<Button> ReadButton(const WeakPointer<XmlElement>& xe, const char* name)
{
    WeakPointer<XmlElement> element = xe->FindChildElement(name);
    if (element == NULL) {
        ReportError(std::string("The shop's item list has no \"") + name + "\"");
        return HardPointer<Button>();
    }
    return HardPointer<Button>(new Button(element));
}

} // namespace

ButtonList::ButtonList(const WeakPointer<XmlElement>& xe, const WeakPointer<ButtonSet>& tabs,
    const WeakPointer<SlideBar>& slideBar)
    : _width(0)
    , _height(0)
    , _tabs(tabs)
    , _slideBar(slideBar)
    , _pos(0.0f)
    , _animationOffset(0)
    , _savedPositions{0.0f, 0.0f, 0.0f}
    , _lastTab(0)
    , _hovered(-1)
    , _downOver(-1)
    , _itemInHand(-1)
    , _lastHovered(-1)
    , _isOverMinusButton(false)
    , _hintZone(0)
    , _graceTimer(0.0f)
    , _descriptionDelay(0.0f)
    , _delayAfterScrolling(DESCRIPTION_DELAY_AFTER_SCROLLING)
    , _isCornerPress(false)
    , _tutorialPrice(-1)
{
    // With no element, the geometry stays 0 and both buttons stay empty, so FindCellAt never finds
    // a cell.
    if (Verify(xe != NULL)) {
        _position = Point(xe->GetIntAttributeOr("x", 0), xe->GetIntAttributeOr("y", 0));
        _width = xe->GetIntAttribute("width");
        _height = xe->GetIntAttribute("height");
        _fileMask = xe->GetAttributeValue("file");
        _minusButton = ReadButton(xe, "MinusButton");
        _plusButton = ReadButton(xe, "PlusButton");
        if (WeakPointer<XmlElement> textures = xe->FindChildElement("textures")) {
            textures->VisitAll();
        }
    }
    // Only the buttons that exist join the base manager. They get mouse moves only on the fish
    // tab, in cell space.
    for (const HardPointer<Button>& button : {_minusButton, _plusButton}) {
        if (button) {
            AddButton(button);
        }
    }
    _cellTexture = ResourceManager::GetTexture("icon_background");
    _fishCellTexture = ResourceManager::GetTexture("fish_icon_background");
    _money = HardPointer<Variable<int>>(new PermanentVariable<Local, int>("Money"));
    _inTutorial = HardPointer<Variable<bool>>(new PermanentVariableOrDef<Local, bool>("temp:inTutorial", false));
    PermanentStorage::GetLocalIntOrDef("Current tutorial messages", 0);
    BindTankVariables();
    // Taking the current tab here keeps the first SwitchTab from saving _pos into another tab's
    // slot.
    _lastTab = GetTab();
}

ButtonList::~ButtonList() = default;

// Only "stop" answers true; "left", "right" and "reload data" act but still answer false.
bool ButtonList::AcceptCommand(const std::string& command)
{
    if (command == "stop") {
        return true;
    }
    if (command == "left" || command == "right") {
        Step(command == "left");
    } else if (command == "reload data") {
        ReloadData();
    }
    return false;
}

// ---------------------------------------------------------------- tab and slide bar

int ButtonList::GetTab() const
{
    // A missing tab set, or a value outside 0..2, falls back to the fish tab. This keeps every
    // index into _content and _savedPositions in range.
    const int tab = _tabs ? _tabs->GetValue() : FISH_TAB;
    return 0 <= tab && tab < TAB_COUNT ? tab : FISH_TAB;
}

// Without a slide bar, _pos is its own slide value.
float ButtonList::GetSlideValue() const { return _slideBar ? _slideBar->GetValue() : _pos; }

void ButtonList::SetSlideValue(float value)
{
    if (_slideBar) {
        _slideBar->SetValue(value);
    }
}

float ButtonList::GetSavedPosition(int tab) const { return 0 <= tab && tab < TAB_COUNT ? _savedPositions[tab] : 0.0f; }

void ButtonList::SetSavedPosition(int tab, float pos)
{
    if (Verify(0 <= tab && tab < TAB_COUNT)) {
        _savedPositions[tab] = pos;
    }
}

// ---------------------------------------------------------------- scrolling

int ButtonList::GetItemCount() const { return static_cast<int>(_content[GetTab()].size()); }

// The cell texture's width plus the gap, for example 100 + 3 = 103. It is just 3 without a
// texture.
int ButtonList::GetPitch() const { return (_cellTexture ? _cellTexture->GetRectangle().width : 0) + CELL_GAP; }

int ButtonList::GetScroll() const
{
    // The pixels scrolled past the first cell. With 8 items, pitch 103 and _pos 0.5, this rounds 3
    // × 103 × 0.5 = 154.5.
    return Math::round(static_cast<float>((GetItemCount() - VISIBLE_CELLS) * GetPitch()) * _pos);
}

bool ButtonList::IsScrolling() const { return _animation != nullptr; }

// The part of _animationOffset that has not yet eased out. With an offset of -103 and a flare
// value of 0.25, it gives round(0.75 × -103), which is -77.
int ButtonList::GetEasedOffset() const
{
    if (!_animation || !_animation->IsFlaring()) {
        return 0;
    }
    return Math::round((1.0f - _animation->GetFlareValue()) * static_cast<float>(_animationOffset));
}

// This replaces any running animation. Step and Snap therefore read GetEasedOffset before calling
// it, to carry the remaining offset over.
void ButtonList::StartAnimation(float life) { _animation.reset(new FlarePosition(life, true, 0.0f, 0.0f, 0.0f)); }

// One cell to either side; only a tab of more than five items scrolls.
void ButtonList::Step(bool toLeft)
{
    // k counts the positions past the first. With 5 or fewer items there is nothing to scroll.
    const int k = GetItemCount() - VISIBLE_CELLS;
    if (k <= 0) {
        return;
    }
    // The offset still pending is carried, so a step taken mid-animation starts from where the
    // cells are drawn now.
    const int carried = GetEasedOffset();
    // Stepping left lowers the scroll by one pitch, moving the cells right. The -pitch offset puts
    // them back where they were drawn, then eases to 0.
    _animationOffset = toLeft ? carried - GetPitch() : carried + GetPitch();
    // One cell in slide units; with 8 items, k = 3 and the step is 1/3.
    const float step = 1.0f / static_cast<float>(k);
    _pos = toLeft ? Math::max(0.0f, _pos - step) : Math::min(1.0f, _pos + step);
    // The bar is kept in line with _pos so the next frame's Snap does not pull back.
    SetSlideValue(_pos);
    StartAnimation(STEP_TIME);
}

// The slide bar's value to the nearest whole cell (a tie to the left one).
void ButtonList::Snap()
{
    const int k = GetItemCount() - VISIBLE_CELLS;
    if (k <= 0) {
        return;
    }
    // Worked example: k = 3 and a value of 0.5 give t = 1.5, a = 1 and b = 2. Both are 0.5 away,
    // so the strict less-than keeps a, and s = 1/3.
    const float t = GetSlideValue() * static_cast<float>(k);
    const int a = static_cast<int>(t);
    // Capped at k, so a value of 1 gives a = b = k.
    const int b = Math::min(k, a + 1);
    const int chosen = std::fabs(static_cast<float>(b) - t) < std::fabs(static_cast<float>(a) - t) ? b : a;
    const float s = static_cast<float>(chosen) / static_cast<float>(k);
    if (std::fabs(s - _pos) > SNAP_EPSILON) {
        // The jump in pixels is added to the pending offset so drawing starts from the old place.
        // For example, _pos 0 to 1/3 with k 3 and pitch 103 adds 103.
        _animationOffset = GetEasedOffset() + Math::round((s - _pos) * static_cast<float>(k * GetPitch()));
        StartAnimation(SNAP_TIME);
        // Only _pos moves; the slide bar keeps the value it was given.
        _pos = s;
    }
}

void ButtonList::UpdateAnimation(float dt)
{
    if (!_animation) {
        return;
    }
    _animation->Update(dt);
    // When the animation ends, the offset is cleared and the popup delay is armed. Update then
    // shows the description once the delay runs out.
    if (_animation->IsDone()) {
        _animation.reset();
        _animationOffset = 0;
        _descriptionDelay = _delayAfterScrolling;
    }
}

// This saves the leaving tab's position and brings back the new tab's, through the slide bar.
void ButtonList::SwitchTab()
{
    const int tab = GetTab();
    if (tab == _lastTab) {
        return;
    }
    if (0 <= _lastTab && _lastTab < TAB_COUNT) {
        _savedPositions[_lastTab] = _pos;
    }
    _lastTab = tab;
    SetSlideValue(_savedPositions[tab]);
    // The hover is dropped, since its index referred to the old tab's items.
    _hovered = -1;
    // _pos is read back from the bar; with no bar this is _pos itself.
    _pos = GetSlideValue();
}

// ---------------------------------------------------------------- per frame

void ButtonList::Update(float dt)
{
    // The order matters. The tab switch comes before Snap so Snap uses the new tab's item count,
    // and the animation update comes after Snap so a new snap starts easing this frame.
    UpdateGraceTimer(dt);
    _delayedMessages.Update(dt);
    if (_descriptionDelay > 0.0f) {
        _descriptionDelay -= dt;
        if (_descriptionDelay <= 0.0f) {
            ShowDescription();
        }
    }
    SwitchTab();
    Snap();
    UpdateAnimation(dt);
    // Hover work runs only when the hovered index changes. Otherwise, on the fish tab, the corner
    // zone is tracked each frame.
    if (_hovered != _lastHovered) {
        UpdateHover();
    } else if (GetTab() == FISH_TAB) {
        UpdateFishCorner();
    }
    // An item in hand exists only on the beauty tab.
    if (GetTab() != BEAUTY_TAB) {
        _itemInHand = -1;
    }
    BaseButtonManager::Update(dt);
}

void ButtonList::UpdateGraceTimer(float dt)
{
    if (_graceTimer > 0.0f) {
        _graceTimer -= dt;
        // The timer counts on below zero and stays there until set again. UpdateHover relies on
        // this.
        if (_graceTimer <= 0.0f && _hovered == -1) {
            ClearHints();
        }
    }
}

void ButtonList::SendHint(int tab, const std::string& value) const
{
    MessageServer::SendMessage(INDICATOR_BARS[tab], "hint value add " + value);
}

// The beauty hint stays while an item is in hand.
void ButtonList::ClearHints() const
{
    SendHint(FISH_TAB, "0.0");
    SendHint(COMFORT_TAB, "0.0");
    if (_itemInHand < 0) {
        SendHint(BEAUTY_TAB, "0.0");
    }
}

void ButtonList::SendUtilityHint(int tab, int index) { SendHint(tab, Float::ToImage(GetUtility(tab, index))); }

// A new cell under the mouse (or none): the sample, the popup and the hint;
// crossing the gap toward a neighbour keeps the hint a moment.
void ButtonList::UpdateHover()
{
    if (_hovered != -1) {
        // The sample plays only on entering a cell, not on leaving one.
        Sound::GetSoundSystem().PlaySample("over_shop_icon", Sound::SoundSystemImpl::DEFAULT_PAN, false);
    }
    // Zone 0 makes the next UpdateFishCorner send its hint afresh.
    _hintZone = 0;
    HideDescription();
    _lastHovered = _hovered;
    const int tab = GetTab();
    // Being over the minus button counts as no cell: there is no popup and no hint, and the
    // look-ahead below decides instead.
    if (_hovered >= 0 && !_isOverMinusButton) {
        if (MessageServer::IsReceiverRegistered(DESCRIPTION_RECEIVER)) {
            ShowDescription();
            // "fast" is sent and the grace rearmed only while the timer is not below zero. That is
            // within a grace, or before any grace ran out, since it starts at 0.
            if (_graceTimer >= 0.0f) {
                MessageServer::SendMessage(DESCRIPTION_RECEIVER, "fast");
                _graceTimer = GRACE_TIME;
            }
        } else {
            _graceTimer = GRACE_TIME;
            ShowDescription();
        }
        SendUtilityHint(tab, _hovered);
        return;
    }
    // The direction comes from the last two mouse positions. If another cell lies 10 px ahead, the
    // hints survive a grace; otherwise they are cleared now.
    const bool movesRight = _previousMouse.x < _mouse.x;
    const bool movesLeft = _previousMouse.x > _mouse.x;
    if ((movesRight && HitTest(_mouse.x + LOOK_AHEAD, _mouse.y)) ||
        (movesLeft && HitTest(_mouse.x - LOOK_AHEAD, _mouse.y))) {
        _graceTimer = GRACE_TIME;
    } else {
        ClearHints();
    }
}

// On a fish cell the minus corner clears the fish hint; farther away the
// hint comes back.
void ButtonList::UpdateFishCorner()
{
    if (_hovered < 0) {
        return;
    }
    // Hints are sent only when the zone changes: 1 is near the corner, 2 is away from it.
    if (IsNearFishCorner()) {
        if (_hintZone != 1) {
            SendHint(FISH_TAB, "0.0");
            _hintZone = 1;
        }
    } else if (_hintZone != 2) {
        _hintZone = 2;
        SendUtilityHint(FISH_TAB, _hovered);
    }
}

bool ButtonList::IsNearFishCorner() const
{
    if (_hovered < 0) {
        return false;
    }
    // The distance is measured from the cell's top-left at rest. For example, dx 20 and dy 20 give
    // about 28.3, which is under 32, so the mouse counts as near.
    const float dx = static_cast<float>(_mouse.x - _position.x - GetCellLeft(_hovered));
    const float dy = static_cast<float>(_mouse.y - _position.y);
    return std::sqrt(dx * dx + dy * dy) < CORNER_RADIUS;
}

// ---------------------------------------------------------------- hit tests and hover

int ButtonList::GetCellLeft(int index) const { return CELL_GAP + 1 + index * GetPitch() - GetScroll() + GetEasedOffset(); }

// A press on one cell followed by hovering another raises neither cell.
bool ButtonList::IsRaised(int index) const { return index == _hovered && (_downOver < 0 || _downOver == index); }

// The first visible cell whose background is opaque at the point (the
// shop's coordinates), -1 for none.
int ButtonList::FindCellAt(int x, int y) const
{
    if (!_cellTexture || !Rect(_position, _width, _height).Contains(x, y)) {
        return -1;
    }
    const int pitch = GetPitch();
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        const int left = GetCellLeft(i);
        // Cells run left to right, so the first one past the right edge ends the walk.
        if (left >= _width) {
            break;
        }
        // Cells wholly off the left are skipped. The opaque test uses the plain cell texture on
        // every tab, in that cell's own coordinates.
        if (left > -pitch && _cellTexture->IsPointOpaque(Point(x - _position.x - left, y - _position.y))) {
            return i;
        }
    }
    return -1;
}

bool ButtonList::HitTest(int x, int y) { return FindCellAt(x, y) >= 0; }

void ButtonList::OnMouseLeave()
{
    // The next Update sees the change and hides the popup through UpdateHover.
    _hovered = -1;
    BaseButtonManager::OnMouseLeave();
}

Point ButtonList::ToCellButtonSpace(int x, int y) const
{
    const Point local(x - _position.x, y - _position.y);
    // While a press that began on another cell is held, the point stays relative to the list.
    if (_downOver >= 0 && _downOver != _hovered) {
        return local;
    }
    return Point(local.x - GetCellLeft(_hovered), local.y);
}

void ButtonList::OnMouseMove(int x, int y)
{
    // The anchor is reset on every move, so it is (0, 0) whenever the mouse is not over a cell.
    _effectAnchor = Point(0, 0);
    _previousMouse = _mouse;
    _mouse = Point(x, y);
    // The rectangle is one pixel narrower on each side. While an item is in hand, the hover is
    // frozen.
    if (!Rect(_position.x + 1, _position.y, _width - 2, _height).Contains(x, y) || _itemInHand >= 0) {
        return;
    }
    _hovered = FindCellAt(x, y);
    if (_hovered >= 0) {
        const int pitch = GetPitch();
        const int relative = x - _position.x;
        // The slot is found from the unscrolled x. With pitch 103 and x 250, it is 2 × 103 + 50 =
        // 256 from the left, at a third of the height.
        _effectAnchor = Point(_position.x + (pitch > 0 ? relative / pitch : 0) * pitch + (pitch - CELL_GAP) / 2,
            _position.y + _height / 3);
    }
    if (GetTab() == FISH_TAB && _hovered >= 0) {
        const Point inCell = ToCellButtonSpace(x, y);
        BaseButtonManager::OnMouseMove(inCell.x, inCell.y);
        _isOverMinusButton = _minusButton && _minusButton->HitTest(inCell.x, inCell.y);
    } else {
        _isOverMinusButton = false;
    }
}

// ---------------------------------------------------------------- shared purchase messages

void ButtonList::ShowNotEnoughMoney()
{
    // The panel is cleared, given its template, then instanced, in that order.
    MessageServer::SendMessage("NotEnouthMoney", "clear children list");
    MessageServer::SendMessage("NotEnouthMoney", "template NotEnouthMoneyTemplate");
    MessageServer::SendMessage("NotEnouthMoney", "create top instance");
    Sound::GetSoundSystem().PlaySample("not_allow", Sound::SoundSystemImpl::DEFAULT_PAN, false);
}

void ButtonList::SendMoneyEffect(char sign, int amount, const Point& at)
{
    // The text is the sign, a space, the money text, then ",x,y". For example, '-' at (256, 40)
    // ends in ",256,40".
    MessageServer::SendMessage("Money effect", std::string(1, sign) + " " + MoneyText(amount) + "," +
                                                   std::to_string(at.x) + "," + std::to_string(at.y));
}
