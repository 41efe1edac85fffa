/*
 * Shows the player's tanks as a scrolling row of thumbnails, where a tank can be chosen, added,
 * deleted or renamed and its won cups are revealed. The constructor first shoots the last
 * presented frame, then reads layout and textures from XML, then builds one Item per existing
 * tank. Each Item owns its picture, its indicator panel and the tooltip templates it registered.
 * Messages from the script and the scroll buttons start scrolls, additions and deletions; Update
 * advances the scroll ease, the add/delete progress _p and the cup reveal timing, and Draw picks
 * one of three row drawings from _deleting and _adding. Mouse handlers run HitTest to fill a
 * HitInfo, which drives hover state, the context id sent to ChooseTankContext and, on release, the
 * messages to the script, while per-tank state lives in PermanentStorage under TankVariables names
 * keyed by tank number.
 */
#include "shop/ChooseTankControl.h"

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "Utilites/String.h"
#include "controls/ControlFactory.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/Screenshot.h"
#include "shop/TankVariables.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"
#include "widgets/InscribableControl.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <cmath>

namespace {

// Receiver of every notification this control sends to the script: presses, effect starts and
// button releases.
const char* const SCRIPT = "lua:ChooseTankFunc";
const char* const CHOOSE_TANK_CONTEXT = "ChooseTankContext";
const char* const TANK_NAME_FONT = "White_17";
// CUP_NAMES goes into texture ids and CUP_VALUES is the stored cup text; both are indexed by cup 0
// (bronze) to 2 (gold), as are the texture tables and CUP_OFFSETS.
const char* const CUP_NAMES[] = {"bronze", "silver", "gold"};
const char* const CUP_VALUES[] = {"Bronze", "Silver", "Gold"};
// The cups stand this far right of the bronze cup's point.
const int CUP_OFFSETS[] = {0, 50, 96};
const float PI = 3.14159265f;
// The snapshot of the active tank: the tank scene without the screen's frame.
const Rect SNAPSHOT(36, 4, 728, 546);

// Press kinds, by precedence.
constexpr int PRESS_NAME = 1;
constexpr int PRESS_DELETE = 2;
// PressKind returns 0 for "no kind"; Release only acts when the kind found on release equals the
// one stored on mouse down.
constexpr int PRESS_PICTURE = 3;

// Counts indicator panels made by every instance and is never reset, so each "[id]" substitution
// gets a new number: the fifth panel made gets "5".
int g_itemCounter = 0;

// An absent texture yields an empty Rect, so sizes taken from it are zero instead of touching a
// null pointer.
Rect RectOf(const UsingPointer<Render::Texture>& texture) { return texture ? texture->GetRectangle() : Rect(); }

// Absent textures are skipped silently, so a missing resource id only leaves a gap in the row.
void DrawAt(const UsingPointer<Render::Texture>& texture, int x, int y)
{
    if (texture) {
        texture->Draw(x, y);
    }
}

// How many cups the value names: "Bronze" 1, "Silver" 2, "Gold" 3, else 0.
int CupCount(const std::string& cup)
{
    for (int c = 0; c < ChooseTankControl::CUPS; ++c) {
        if (cup == CUP_VALUES[c]) {
            // Index plus one, because DrawCups treats every cup below the count as won: "Silver"
            // at index 1 gives 2, meaning bronze and silver.
            return c + 1;
        }
    }
    return 0;
}

// Half-open on the right and bottom: a rect at x 10 with width 5 holds x 10 to 14.
bool Inside(const Rect& r, int x, int y) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; }

// All four edges are excluded, so a point on the thumbnail's border is not a hit.
bool StrictlyInside(int x, int y, int left, int bottom, int width, int height)
{
    return x > left && x < left + width && y > bottom && y < bottom + height;
}

// Whether an attribute at or below the element mentions the text (without
// marking anything read).
bool Mentions(XmlElement& element, const std::string& text)
{
    for (XmlAttribute* a = element.PeekFirstAttribute(); a != nullptr; a = a->PeekNextAttribute()) {
        if (a->PeekValue().find(text) != std::string::npos) {
            return true;
        }
    }
    // Recurses depth first into child elements only; text and other non-element nodes are skipped.
    for (XmlNode* child = element.PeekFirstChild(); child != nullptr; child = child->PeekNextNode()) {
        XmlElement* e = child->ToElement();
        if (e != nullptr && Mentions(*e, text)) {
            return true;
        }
    }
    return false;
}

// A decimal number after a message's prefix; a bad number is reported.
bool ParseArgument(const std::string& message, const std::string& text, int& value)
{
    // On a bad number the output is left untouched and the caller must return at once.
    if (!Int::CanParse(text)) {
        ReportError("\"" + message + "\": \"" + text + "\" is not a number");
        return false;
    }
    value = Int::Parse(text);
    return true;
}

} // namespace

// Unregisters only the templates listed in _templateNames, which RenumberAfter can hand between
// items, and unloads the item's own picture texture.
ChooseTankControl::Item::~Item()
{
    for (const std::string& name : _templateNames) {
        if (TemplateLib::HasTemplate(name)) {
            TemplateLib::UnregisterTemplate(name);
        }
    }
    if (_picture) {
        _picture->Unload();
    }
}

// _glow feeds sin() in DrawSlot for the trash glow. While the trash is hovered it rises at 3 per
// second and wraps back by PI past PI, so the pulse repeats; once hover ends it keeps rising only
// while in (0, PI], finishing the current half wave. Example: 3.0 plus 0.1 seconds gives 3.3,
// which wraps to about 0.158; at 0 and unhovered it stays 0.
void ChooseTankControl::Item::Update(float dt)
{
    if (_isDeleteHovered || (_glow > 0.0f && _glow <= PI)) {
        _glow += 3.0f * dt;
    }
    if (_isDeleteHovered && _glow > PI) {
        _glow -= PI;
    }
    // Once the cups are turned off the fade reaches 1 in 0.2 seconds; DrawSlot draws the cups at
    // alpha 1 minus this.
    if (_cupsOff) {
        _cupsFade = std::min(1.0f, _cupsFade + 5.0f * dt);
    }
}

// A leaving item answers with the cup captured before deletion, because the store entry under its
// number now belongs to the next tank or to none. "None" gives CupCount 0.
std::string ChooseTankControl::Item::GetCup() const
{
    if (_isLeaving) {
        return _leftCup;
    }
    return PermanentStorage::GetLocalStringOrDef(TankVariables::Name(_number, "Cup"), "None");
}

std::string ChooseTankControl::Item::GetLastShownCup() const
{
    if (_isLeaving) {
        return _leftShownCup;
    }
    return PermanentStorage::GetLocalStringOrDef(TankVariables::Name(_number, "Last choose tank cup"), "None");
}

// While leaving, the value is kept in the item only, so the store entry of the tank that now holds
// this number is not overwritten.
void ChooseTankControl::Item::SetLastShownCup(const std::string& cup)
{
    if (_isLeaving) {
        _leftShownCup = cup;
        return;
    }
    PermanentStorage::SetLocalString(TankVariables::Name(_number, "Last choose tank cup"), cup);
}

// The snapshot is taken before BuildItems so that MakeItem can hand it to the current tank's item.
// Without XML only the snapshot and default names are made: no items, no settings and no slider.
ChooseTankControl::ChooseTankControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : SingleTextureControl(parent, xe)
    , MessageReceiver(xe)
    , _pictureFolder(TankVariables::PictureFolder())
{
    TakeSnapshot();
    for (int type = 1; type <= TankVariables::TANK_TYPES; ++type) {
        _defaultNames.push_back(TankVariables::DefaultTitle(Int::ToString(type)));
    }
    if (xe == NULL) {
        return;
    }
    _tankContentName = xe->GetAttributeValue("TankContentName");
    // The tank scene keeps its content itself when its screen goes first.
    if (MessageServer::IsReceiverRegistered(_tankContentName)) {
        MessageServer::SendMessage(_tankContentName, "Save Content");
    }
    WeakPointer<XmlElement> buyXml = xe->GetChildElement("BuyNewTankText");
    // The text control's definition is the first child element of BuyNewTankText.
    WeakPointer<XmlElement> textXml = buyXml != NULL ? buyXml->GetFirstChildElement() : WeakPointer<XmlElement>();
    if (Verify(textXml != NULL)) {
        _buyText = ControlFactory::CreateControl(WeakPointer<Control>(), textXml);
        if (WeakPointer<Control>(_buyText).IsKindOf<InscribableControl>()) {
            WeakPointer<InscribableControl> text = WeakPointer<Control>(_buyText).DynamicCast<InscribableControl>();
            std::vector<FPoint> points;
            text->CollectTextPoints(points);
            float minX = 0, maxX = 0, minY = 0, maxY = 0;
            // Bounds start from the first point and widen with each later one; with no points the
            // bounds stay at zero.
            for (std::size_t k = 0; k < points.size(); ++k) {
                minX = k == 0 ? points[k].x : std::min(minX, points[k].x);
                maxX = k == 0 ? points[k].x : std::max(maxX, points[k].x);
                minY = k == 0 ? points[k].y : std::min(minY, points[k].y);
                maxY = k == 0 ? points[k].y : std::max(maxY, points[k].y);
            }
            // Kept relative to the text's position, so that the box lies
            // where each empty slot draws the text.
            const Point anchor = _buyText->GetScreenPos();
            // Example: points spanning x 100 to 160 and y 200 to 220 with the text at (90, 195)
            // give the box (10, 5, 60, 20), which HitTest offsets by each empty slot's
            // BuyTextAnchor.
            _buyTextBox = Rect(static_cast<int>(minX) - anchor.x, static_cast<int>(minY) - anchor.y,
                               static_cast<int>(maxX - minX), static_cast<int>(maxY - minY));
        }
    }
    // Settings come before the slider and items, because BuildItems uses _step, _scrollItems and
    // _slider.
    ReadSettings(xe);
    // The scroll position is persisted locally under the name from sliderBarScroll and starts at 0
    // when nothing is stored.
    _slider = HardPointer<Variable<float>>(
        new PermanentVariableOrDef<Local, float>(xe->GetAttributeValue("sliderBarScroll"), 0.0f));
    BuildItems();
}

ChooseTankControl::~ChooseTankControl()
{
    // Items go first, so their destructors unregister templates and unload pictures before the
    // leftover snapshot is unloaded.
    _items.clear();
    if (_snapshot) {
        _snapshot->Unload();
    }
}

void ChooseTankControl::TakeSnapshot()
{
    // The id names both the file and the item that will receive the texture in MakeItem.
    const std::string id = PermanentStorage::GetLocalStringOrDef("Current Tank", "1");
    const bool signature = PermanentStorage::GetGlobalBoolOrDef("temp:screenshotSignature", false);
    PermanentStorage::SetGlobalBool("temp:screenshotSignature", false);
    // The last presented frame is the tank the player is leaving.
    Render::ScreenshotResult shot = Render::ShootPresentedFrame(
        TankVariables::PictureFolderName() + Int::ToString(PermanentStorage::GetActivePlayerId()) + "_tank_" + id +
            ".jpg",
        true, SNAPSHOT);
    // Kept until MakeItem gives it to the item whose number equals _snapshotTank.
    _snapshot = std::move(shot.texture);
    _snapshotTank = id;
    PermanentStorage::SetGlobalBool("temp:screenshotSignature", signature);
}

void ChooseTankControl::ReadSettings(const WeakPointer<XmlElement>& xe)
{
    // A non-positive speed or an acceleration below 1 falls back to 1, so scroll steps always
    // advance.
    _speed = xe->GetFloatAttribute("speed");
    if (!Verify(_speed > 0)) {
        _speed = 1.0f;
    }
    _acceleration = xe->GetFloatAttribute("acceleration");
    if (!Verify(_acceleration >= 1.0)) {
        _acceleration = 1.0f;
    }
    WeakPointer<XmlElement> cup = xe->GetChildElement("cupEffect");
    if (cup != NULL) {
        _cupEffectOffset = Point(cup->GetIntAttributeOr("x", 0), cup->GetIntAttributeOr("y", 0));
        _cupEffectName = cup->GetAttributeValue("name");
        _cupDelay = cup->GetFloatAttribute("delay");
    }
    WeakPointer<XmlElement> add = xe->GetChildElement("addEffect");
    if (add != NULL) {
        _addEffectPos = Point(add->GetIntAttributeOr("x", 0), add->GetIntAttributeOr("y", 0));
        _addEffectName = add->GetAttributeValue("name");
    }
    // Without a sheetSize element the width is 3 and _sheetHeight, _top and _scrollItems keep
    // their earlier values.
    int sheetWidth = 3;
    if (WeakPointer<XmlElement> sheet = xe->FindChildElement("sheetSize")) {
        sheet->VisitAll();
        sheetWidth = sheet->GetIntAttributeOr("width", 3);
        _sheetHeight = sheet->GetIntAttributeOr("height", 1);
        _top = sheet->GetIntAttributeOr("top", 120);
        _scrollItems = sheet->GetIntAttributeOr("scrollItems", 1);
    }
    if (!Verify(sheetWidth > 0 && _sheetHeight > 0)) {
        sheetWidth = 3;
        _sheetHeight = 1;
    }
    // Zero means a whole sheet per scroll: width 3 and height 1 give 3 items.
    if (_scrollItems == 0) {
        _scrollItems = sheetWidth * _sheetHeight;
    }
    // A page must hold whole columns: with height 2, scrollItems 3 fails the check and becomes 1;
    // a negative count also becomes 1.
    if (!Verify((_scrollItems % _sheetHeight) == 0) || _scrollItems <= 0) {
        _scrollItems = 1;
    }
    if (WeakPointer<XmlElement> frames = xe->GetChildElement("frameTextures")) {
        _frameNormal = ResourceManager::GetTexture(frames->GetAttributeValue("normalId"));
        _frameActive = ResourceManager::GetTexture(frames->GetAttributeValue("activeId"));
        _frameEmpty = ResourceManager::GetTexture(frames->GetAttributeValue("emptyId"));
    }
    // trashPos, location and viewItemArea are only visited here; none of their values is read.
    if (WeakPointer<XmlElement> trash = xe->FindChildElement("trashPos")) {
        trash->VisitAll();
    }
    if (WeakPointer<XmlElement> thumb = xe->GetChildElement("thumbSize")) {
        _thumbWidth = thumb->GetIntAttribute("width");
        _thumbHeight = thumb->GetIntAttribute("height");
    }
    if (WeakPointer<XmlElement> location = xe->FindChildElement("location")) {
        location->VisitAll();
    }
    WeakPointer<XmlElement> viewAreaXml = xe->FindChildElement("viewArea");
    if (Verify(viewAreaXml != NULL)) {
        _viewArea = viewAreaXml->GetRect();
    }
    WeakPointer<XmlElement> viewItemAreaXml = xe->FindChildElement("viewItemArea");
    if (Verify(viewItemAreaXml != NULL)) {
        viewItemAreaXml->VisitAll();
    }
    _backNormal = ResourceManager::GetTexture("choose_tank_item_back_normal");
    _backActive = ResourceManager::GetTexture("choose_tank_item_back_active");
    _backEmpty = ResourceManager::GetTexture("choose_tank_item_back_empty");
    _inactive = ResourceManager::GetTexture("choose_tank_item_inactive");
    _trashNormal = ResourceManager::GetTexture("pa_trash_normal");
    _trashActive = ResourceManager::GetTexture("pa_trash_active");
    _lockedBorder = ResourceManager::GetTexture("choose_tank_locked_border");
    _lockedShadow = ResourceManager::GetTexture("choose_tank_locked_shadow");
    // Textures are indexed [type minus 1][cup], matching the 1-based types that ItemType clamps.
    for (int type = 1; type <= TankVariables::TANK_TYPES; ++type) {
        for (int c = 0; c < CUPS; ++c) {
            const std::string prefix = "tank" + Int::ToString(type) + "_cup_" + CUP_NAMES[c];
            _cupActive[type - 1][c] = ResourceManager::GetTexture(prefix + "_active_small");
            _cupInactive[type - 1][c] = ResourceManager::GetTexture(prefix + "_inactive_small");
        }
    }
    // One pixel less than the slot back's width, so neighbouring slots share a column: a 241-pixel
    // back gives a step of 240.
    _step = RectOf(_backNormal).width - 1;
    const Rect texture = GetTextureRect();
    _left = _viewArea.x + texture.x;
    // Screen y of the thumbnails' top: a control at y 0 with texture height 600, top 120 and
    // thumbnail height 150 gives 330.
    _rowBase = GetScreenPos().y + texture.height - _top - _thumbHeight;
}

void ChooseTankControl::BuildItems()
{
    // Only tanks that exist get an item, however large the stored count.
    const int count = TankVariables::ExistingTanks(
        PermanentStorage::GetActivePlayerVariables(),
        PermanentStorage::GetLocalIntOrDef("Tank Count", TankVariables::BUILT_IN_TANKS));
    // The local current tank wins over the global one, which falls back to "1"; a non-numeric
    // value becomes 0 and is then out of range.
    const std::string current = PermanentStorage::GetLocalStringOrDef(
        "Current Tank", PermanentStorage::GetGlobalStringOrDef("Current Tank", "1"));
    _currentTank = Int::CanParse(current) ? Int::Parse(current) : 0;
    for (int n = 1; n <= count; ++n) {
        const std::string defaultName =
            n <= TankVariables::BUILT_IN_TANKS ? _defaultNames[static_cast<std::size_t>(n - 1)] : "None";
        _items.push_back(MakeItem(n, defaultName));
    }
    // The index is 0-based while tank numbers start at 1, so tank 4 is index 3.
    _selectedIndex = _currentTank >= 1 && _currentTank <= GetItemCount() ? _currentTank - 1 : -1;
    // A current tank the row does not hold counts as the first tank.
    if (!Verify(_selectedIndex >= 0)) {
        _selectedIndex = 0;
        _currentTank = 1;
    }
    // A snapshot no item took (a current tank the row does not hold).
    if (_snapshot) {
        _snapshot->Unload();
        _snapshot.reset();
    }
    // The selected tank shows in the second slot, clamped to the row: selected index 4 of 10 gives
    // _first 3, index 0 gives 0.
    _first = std::max(0, std::min(_selectedIndex - 1, GetItemCount() - 1));
    // Example: _first 3 of 10 items sets 0.3; the first Update calls UpdateSlideBar, which sets
    // the value again from _first and n minus 1.
    _slider->Set(GetItemCount() > 0 ? static_cast<float>(_first) / static_cast<float>(GetItemCount()) : 0.0f);
    _target = _first;
    // With p equal to _first this only zeroes _start and _end, so the row starts still.
    ScrollTo(_first, 0.0f);
    NotifyScrollButtons(_first);
}

std::unique_ptr<ChooseTankControl::Item> ChooseTankControl::MakeItem(int number, const std::string& defaultName)
{
    std::unique_ptr<Item> item(new Item());
    item->_number = number;
    item->_picturePath = TankVariables::EnsurePicture(number);
    item->_name = PermanentStorage::GetLocalStringOrDef(TankVariables::TitleName(number), defaultName);
    PermanentStorage::GetLocalStringOrDef(TankVariables::Name(number, "Cup"), "None");
    PermanentStorage::GetLocalStringOrDef(TankVariables::Name(number, "Last choose tank cup"), "None");
    CreateIndicators(*item);
    // Moving the snapshot empties _snapshot, so BuildItems' cleanup only unloads a snapshot no
    // item took.
    if (_snapshot && Int::ToString(number) == _snapshotTank) {
        item->_picture = std::move(_snapshot);
    } else {
        item->_picture.reset(new Render::RectangleTexture());
        // Only a successful load is uploaded, and DrawPicture draws only uploaded pictures.
        if (item->_picture->Load(item->_picturePath)) {
            item->_picture->Upload();
        }
    }
    // The active frame is fixed when the item is made, for the tank current at that moment.
    item->_frame = number == _currentTank ? _frameActive : _frameNormal;
    return item;
}

// A tooltip template is registered once per tank number across all items. When it already exists
// it is not listed in this item's _templateNames, so this item never unregisters it. A new panel
// is copied and made each call, with this control as parent.
void ChooseTankControl::CreateIndicators(Item& item)
{
    const std::string number = Int::ToString(item._number);
    const std::string tooltip = "ChooseTankIndicatorsTooltipTemplate" + number;
    if (!TemplateLib::HasTemplate(tooltip)) {
        HardPointer<XmlElement> body = TemplateLib::CopyTemplate("ChooseTankIndicatorsTooltipTemplate", true);
        TemplateLib::SetTextParameter(body, "[tankId]", number);
        TemplateLib::RegisterTemplate(tooltip, body);
        item._templateNames.push_back(tooltip);
    }
    HardPointer<XmlElement> panel = TemplateLib::CopyTemplate("IndicatorsChild", true);
    TemplateLib::SetTextParameter(panel, "[tankId]", number);
    // A panel that needs no name of its own leaves the item's number out.
    ++g_itemCounter;
    if (panel != NULL && Mentions(*panel, "[id]")) {
        TemplateLib::SetTextParameter(panel, "[id]", Int::ToString(g_itemCounter));
    }
    item._indicators = ControlFactory::CreateControl(WeakPointer<Control>(this), panel);
}

// Used as a 1-based index into the cup texture tables. A leaving item reports its captured type;
// otherwise a non-numeric stored type gives 1 and the rest is clamped, so "7" with three types
// gives 3.
int ChooseTankControl::ItemType(int i) const
{
    if (GetItem(i)._isLeaving) {
        return GetItem(i)._leftType;
    }
    const std::string type =
        PermanentStorage::GetLocalStringOrDef(TankVariables::Name(GetItem(i)._number, "Tank Type"), "1");
    const int t = Int::CanParse(type) ? Int::Parse(type) : 1;
    return std::max(1, std::min(t, TankVariables::TANK_TYPES));
}

// --- Messages ----------------------------------------------------------------

void ChooseTankControl::AcceptMessage(const std::string& message)
{
    // Tank messages are tried first, then screen messages, and only an unknown message reaches the
    // base receiver.
    if (!AcceptTankMessage(message) && !AcceptScreenMessage(message)) {
        MessageReceiver::AcceptMessage(message);
    }
}

std::string ChooseTankControl::QueryMessage(const std::string& message)
{
    if (message == "get state") {
        return "thumbs";
    }
    return MessageReceiver::QueryMessage(message);
}

bool ChooseTankControl::AcceptTankMessage(const std::string& message)
{
    std::string argument = message;
    if (message == "Activate tank") {
        Sound::GetSoundSystem().PlaySample("aquarium_enter");
        // Sends the selected position, 1-based, as the pressed tank.
        MessageServer::SendMessage(SCRIPT, "Choose tank tank pressed " + Int::ToString(_selectedIndex + 1));
    } else if (String::RemoveHead(argument, "Add tank delayed ")) {
        Sound::GetSoundSystem().PlaySample("buy_aquarium");
        // This message returns through TimedSMS after AddTank; it lets UpdateAnimations start the
        // add animation.
        _addDelayed = true;
    } else if (String::RemoveHead(argument, "Add tank ")) {
        AddTank(argument);
    } else if (String::RemoveHead(argument, "Delete tank ")) {
        DeleteTank(argument);
    } else {
        return false;
    }
    return true;
}

bool ChooseTankControl::AcceptScreenMessage(const std::string& message)
{
    std::string argument = message;
    if (message == "Reset titles") {
        ResetTitles();
    } else if (message == "min pressed") {
        // A press always resets the scroll speed-up, and a page is only started with at least
        // _scrollItems items before _first and no scroll running. Example: _scrollItems 3 and
        // _first 2 ignore "min pressed".
        _v = 0.0f;
        if (_first >= _scrollItems && !IsScrolling()) {
            // The held flags let AdvanceScrollForward and AdvanceScrollBack chain further pages
            // until the matching "not pressed" message.
            _minHeld = true;
            StepSlider(-1.0f);
            ScrollTo(_first - _scrollItems, 0.0f);
        }
    } else if (message == "max pressed") {
        _v = 0.0f;
        if (GetItemCount() - _first > _scrollItems && !IsScrolling()) {
            _maxHeld = true;
            StepSlider(1.0f);
            ScrollTo(std::max(_first + _scrollItems, 0), 0.0f);
        }
    } else if (message == "min not pressed") {
        _minHeld = false;
    } else if (message == "max not pressed") {
        _maxHeld = false;
    } else if (String::RemoveHead(argument, "Turn off cups tank ")) {
        // The argument is an index into _items, not a tank number.
        TurnOffCups(argument);
    } else {
        return false;
    }
    return true;
}

void ChooseTankControl::AddTank(const std::string& argument)
{
    int type = 0;
    // A type the tanks do not have is refused before anything is made.
    if (!ParseArgument("Add tank", argument, type) || TankVariables::AddTank(type) == 0) {
        return;
    }
    // The new number is one above the largest shown, and at least one above the built-ins: items 1
    // to 5 give 6.
    int largest = TankVariables::BUILT_IN_TANKS;
    for (const std::unique_ptr<Item>& item : _items) {
        largest = std::max(largest, item->_number);
    }
    const int number = largest + 1;
    _items.push_back(MakeItem(number, "None"));
    _adding = true;
    _addDelayed = false;
    _p = 0.0f;
    _v = 0.0f;
    _newItem = GetItemCount() - 1;
    // Places the row near its end for DrawAdding: 6 items give 3, and FinishAddition adds one
    // afterwards.
    _first = std::max(GetItemCount() - 3, -1);
    // Asks TimedSMS to send "Add tank delayed" back to this receiver, with 1.0 as the last field.
    MessageServer::SendMessage("TimedSMS", GetReceiverName() + ", Add tank delayed " + argument + ", 1.0");
    MessageServer::SendMessage(SCRIPT, "Effect started");
}

void ChooseTankControl::DeleteTank(const std::string& argument)
{
    int number = 0;
    if (!ParseArgument("Delete tank", argument, number)) {
        return;
    }
    const int index = number;
    // If several items had the number, the last one found is taken.
    int deleted = -1;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (GetItem(i)._number == number) {
            deleted = i;
        }
    }
    // A built-in tank, a number the row does not show, or an animation still
    // running would shift the wrong tank's state.
    if (!Verify(index > 3) || !Verify(deleted > 0) || !Verify(!_deleting && !_adding)) {
        return;
    }
    Sound::GetSoundSystem().PlaySample("del_aquarium");
    Item& leaving = *_items[static_cast<std::size_t>(deleted)];
    // Type and cups are captured while the store still holds them under this number;
    // TankVariables::DeleteTank shifts them away.
    leaving._leftType = ItemType(deleted);
    leaving._leftCup = leaving.GetCup();
    leaving._leftShownCup = leaving.GetLastShownCup();
    // If the store refuses the deletion, the row is left unchanged apart from the sound already
    // played.
    if (!TankVariables::DeleteTank(number)) {
        return;
    }
    leaving._isLeaving = true;
    // Its indicator panel reads the tank's bars from the store, where its
    // number now names the next tank or, for the last, nothing: the panel
    // goes with the state it showed.
    leaving._indicators = nullptr;
    RenumberAfter(deleted);
    // The store names the active tank by the number it keeps from now on
    // (the one before, for the tank given away), so that nothing leaving the
    // screen while the row still moves reads a tank that is gone.
    if (_selectedIndex >= deleted) {
        // RenumberAfter has already lowered later numbers, so GetItem(kept) reads the new one.
        // Example: deleting index 4 with index 6 selected stores index 6's number; with index 4
        // selected, index 3's. _selectedIndex itself changes only in FinishDeletion.
        const int kept = _selectedIndex > deleted ? _selectedIndex : deleted - 1;
        PermanentStorage::SetLocalString("Current Tank", Int::ToString(GetItem(kept)._number));
    }
    // The item stays in _items until FinishDeletion erases it half a second later.
    _deleted = deleted;
    _deleting = true;
    _p = 0.0f;
    _v = 0.0f;
}

// Trace for items numbered 4, 5, 6 when 4 is deleted: carried holds T4; the old 5 becomes 4 and
// takes T4, leaving T5; the old 6 becomes 5 and takes T5, leaving T6; the leaving item gets T6 and
// unregisters it when destroyed. CreateIndicators finds each new number's template already
// registered, so it only makes the panel.
void ChooseTankControl::RenumberAfter(int deleted)
{
    // The later tanks' state now stands one number lower: they read it
    // there at once, so that nothing is read (and made again) under the last
    // number. Each takes over the tool tip registered for its new number;
    // the leaving tank takes the last number's along when it goes.
    std::vector<std::string> carried;
    carried.swap(_items[static_cast<std::size_t>(deleted)]->_templateNames);
    for (int i = deleted + 1; i < GetItemCount(); ++i) {
        Item& item = *_items[static_cast<std::size_t>(i)];
        item._number -= 1;
        carried.swap(item._templateNames);
        CreateIndicators(item);
    }
    carried.swap(_items[static_cast<std::size_t>(deleted)]->_templateNames);
}

void ChooseTankControl::ResetTitles()
{
    for (const std::unique_ptr<Item>& item : _items) {
        // The default is empty, so tanks without a stored title show no name and built-in default
        // titles are not applied again.
        item->_name = PermanentStorage::GetLocalStringOrDef(TankVariables::TitleName(item->_number), "");
    }
}

void ChooseTankControl::TurnOffCups(const std::string& argument)
{
    int tankId = -1;
    if (!ParseArgument("Turn off cups tank", argument, tankId)) {
        return;
    }
    // Only indices of the current row pass; the fade itself runs in Item::Update.
    if (!Verify(tankId >= 0 && tankId < (int)_items.size())) {
        return;
    }
    _items[static_cast<std::size_t>(tankId)]->_cupsOff = true;
}

// --- Scrolling ---------------------------------------------------------------

void ChooseTankControl::ScrollTo(int p, float offset)
{
    if (!Verify(p >= 0) || !Verify(p == 0 || (int)_items.size() >= p)) {
        return;
    }
    _scrollingBack = false;
    _scrollingForward = false;
    if (p > _first) {
        _scrollingForward = true;
        _start = offset;
        _target = p;
        // Integer division turns items into columns: _first 0 to p 3 with height 1 and step 240
        // ends at -720; with height 2, four items move two columns.
        _end = static_cast<float>(((_first - p) / _sheetHeight) * _step);
        MessageServer::SendMessage(GetReceiverName() + " min button", "position not maximal");
    } else if (p < _first) {
        _scrollingBack = true;
        // Example: from _first 3 back to 0 with step 240 starts at -720, so the old first slot is
        // drawn where it stood.
        _start = static_cast<float>(((p - _first) / _sheetHeight) * _step) + offset;
        _first = p;
        _target = p;
        _end = 0.0f;
        MessageServer::SendMessage(GetReceiverName() + " max button", "position not minimal");
    } else {
        _target = _first;
        _start = 0.0f;
        _end = 0.0f;
    }
}

float ChooseTankControl::GetScrollEase() const
{
    // Normally this eases out, cos((1 - t) times PI/2), reaching 1 at t 1; while chaining it is
    // linear and twice as fast, 2t, reaching 1 at t 0.5. At t 0.5 the first gives about 0.707 and
    // the second 1.
    return _chaining ? 2.0f * _t : std::cos((1.0f - _t) * Math::HALF_PI);
}

float ChooseTankControl::GetOffset() const
{
    return _start + (_end - _start) * GetScrollEase();
}

// d is progress in pages, where 1 is a whole scroll. When the ease reaches 1 with max held and
// another page left, the next page starts from offset 0 and chains linearly; otherwise the scroll
// finishes once t reaches 1 and commits _target to _first.
void ChooseTankControl::AdvanceScrollForward(float d)
{
    const int n = GetItemCount();
    _t += d;
    if (GetScrollEase() >= 1.0f) {
        if (_maxHeld && _target + _scrollItems < n) {
            _t = 0.0f;
            _first = _target;
            StepSlider(1.0f);
            ScrollTo(_first + _scrollItems, 0.0f);
            _chaining = true;
        } else {
            _chaining = false;
        }
    }
    if (_t < 1.0f) {
        return;
    }
    _t = 0.0f;
    if (_maxHeld && _target + _scrollItems < n) {
        _first = _target;
        StepSlider(1.0f);
        ScrollTo(_first + _scrollItems, 0.0f);
        return;
    }
    _first = _target;
    _start = 0.0f;
    _end = 0.0f;
    _scrollingForward = false;
    _v = 0.0f;
    // Example: 10 items, 3 per page and _first 7 reach the end, so the max button is told
    // "position minimal".
    if (_first + _scrollItems >= n) {
        MessageServer::SendMessage(GetReceiverName() + " max button", "position minimal");
    }
}

void ChooseTankControl::AdvanceScrollBack(float d)
{
    _t += d;
    if (GetScrollEase() >= 1.0f) {
        if (_minHeld && _target >= _scrollItems) {
            _t = 0.0f;
            _first = _target;
            StepSlider(-1.0f);
            ScrollTo(_first - _scrollItems, 0.0f);
            _chaining = true;
        } else {
            _chaining = false;
        }
    }
    if (_t < 1.0f) {
        return;
    }
    _t = 0.0f;
    if (_minHeld && _target >= _scrollItems) {
        _first = _target;
        StepSlider(-1.0f);
        ScrollTo(_first - _scrollItems, 0.0f);
        return;
    }
    _first = _target;
    _start = 0.0f;
    _end = 0.0f;
    _scrollingBack = false;
    _v = 0.0f;
    // Only a return to the very first item tells the min button "position maximal".
    if (_first == 0) {
        MessageServer::SendMessage(GetReceiverName() + " min button", "position maximal");
    }
}

// Example: _first 0, 3 per page and 2 items tell the min button "position maximal" and the max
// button "position minimal".
void ChooseTankControl::NotifyScrollButtons(int first)
{
    MessageServer::SendMessage(GetReceiverName() + " min button",
                               first == 0 ? "position maximal" : "position not maximal");
    MessageServer::SendMessage(GetReceiverName() + " max button",
                               first + _scrollItems >= GetItemCount() ? "position minimal" : "position not minimal");
}

void ChooseTankControl::UpdateSlideBar()
{
    const int n = GetItemCount();
    const std::string bar = GetReceiverName() + " bar";
    // With fewer than two items the bar gets "0,1" and the slider 0, so the division by n minus 1
    // below is never reached with zero.
    if (n + 2 <= 3) {
        MessageServer::SendMessage(bar, "set param 0,1");
        _slider->Set(0.0f);
        return;
    }
    MessageServer::SendMessage(bar, "set param " + Int::ToString(n) + ",3");
    // Example: 5 items with _first 2 set 0.5.
    _slider->Set(static_cast<float>(_first) / static_cast<float>(n - 1));
}

void ChooseTankControl::StepSlider(float direction)
{
    const int n = GetItemCount();
    if (Verify(_items.size() > 0) && n > 1) {
        // Each call moves by one item's share, 1/(n-1), whatever _scrollItems is: 5 items give
        // 0.25.
        _slider->Set(_slider->Get() + direction / static_cast<float>(n - 1));
    }
}

void ChooseTankControl::FollowSlideBar()
{
    // Only an outside change to the slider is followed, and only when the row is idle and no
    // addition is running.
    if (!_slider->IsChanged() || IsScrolling() || _adding) {
        return;
    }
    const int n = GetItemCount();
    // Rounds to the nearest item: 0.6 with 5 items gives 0.6*4+0.5 = 2.9, which is item 2.
    const int q = static_cast<int>(_slider->Get() * static_cast<float>(n - 1) + 0.5f);
    if (q != _first && q >= 0 && q <= n) {
        _t = 0.0f;
        ScrollTo(q, 0.0f);
    }
}

void ChooseTankControl::UpdateAnimations(float dt)
{
    if (_deleting) {
        // _p runs from 0 to 1 at 2 per second, so each animation lasts half a second.
        _p += 2.0f * dt;
        if (_p >= 1.0f) {
            FinishDeletion();
        }
    }
    // The addition also waits for the delayed message and for any scroll to end.
    if (_adding && _addDelayed && !IsScrolling()) {
        _p += 2.0f * dt;
        if (_p >= 1.0f) {
            FinishAddition();
        }
    }
}

void ChooseTankControl::FinishDeletion()
{
    _p = 1.0f;
    _deleting = false;
    if (!Verify(_deleted > 0) || _deleted >= GetItemCount()) {
        return;
    }
    // The erase happens only now, so the drawings index the leaving item until its animation ends.
    _items.erase(_items.begin() + _deleted);
    // A selection at or after the deleted index moves back one, and the store's current tank
    // follows it.
    if (_selectedIndex >= _deleted) {
        _selectedIndex -= 1;
        _currentTank = GetItem(_selectedIndex)._number;
        PermanentStorage::SetLocalString("Current Tank", Int::ToString(_currentTank));
    }
    // One less from _first keeps the view in step with DrawDeleting, whose shifted slots end one
    // step over.
    if (_first > 0) {
        _first -= 1;
    }
    UpdateSlideBar();
    NotifyScrollButtons(_first);
}

void ChooseTankControl::FinishAddition()
{
    _adding = false;
    _p = 1.0f;
    // Pairs with the _first set in AddTank, leaving the new tank in view once the animation ends.
    _first += 1;
    _addDelayed = false;
    UpdateSlideBar();
    NotifyScrollButtons(_first);
}

void ChooseTankControl::Update(float dt)
{
    // The button and bar notifications are sent once, from the first Update, and not from the
    // constructor.
    if (_isFirstFrame) {
        _isFirstFrame = false;
        NotifyScrollButtons(_first);
        UpdateSlideBar();
    }
    UpdateCupTiming(dt);
    for (const std::unique_ptr<Item>& item : _items) {
        item->Update(dt);
    }
    // While scrolling the speed grows by _acceleration per second: speed 2 and acceleration 3
    // give, after 0.5 seconds, v 1.5 and d (2 + 1.5) times dt.
    float d = _speed * dt;
    if (IsScrolling()) {
        _v += _acceleration * dt;
        d = (_speed + _v) * dt;
    }
    if (_scrollingForward) {
        AdvanceScrollForward(d);
    }
    if (_scrollingBack) {
        AdvanceScrollBack(d);
    }
    UpdateAnimations(dt);
    // Runs after the scroll steps, so a scroll started or still running this frame blocks
    // following the slider.
    FollowSlideBar();
    FixedChildrenListControl::Update(dt);
    // Each item's indicator panel is updated here, after the children.
    for (const std::unique_ptr<Item>& item : _items) {
        if (item->_indicators != NULL) {
            item->_indicators->Update(dt);
        }
    }
}

// The cupEffect delay counts down once; after it, cups are armed and the won-cup alpha rises by
// 0.5 per second up to 1, taking two seconds from 0.
void ChooseTankControl::UpdateCupTiming(float dt)
{
    if (!_armed) {
        _cupDelay -= dt;
        if (_cupDelay <= 0.0f) {
            _cupDelay = 0.0f;
            _armed = true;
        }
    } else {
        _wonCupAlpha = std::min(1.0f, _wonCupAlpha + 0.5f * dt);
    }
}

// --- Drawing -----------------------------------------------------------------

Point ChooseTankControl::BuyTextAnchor(int slotX) const
{
    // Horizontally at the middle of the slot and 110 pixels below the view area's top.
    return Point(slotX + _step / 2, GetScreenPos().y + _viewArea.y + 110);
}

int ChooseTankControl::SlotX(int j) const
{
    // Example: control at x 100, _left 40, offset -120, step 240 and j 1 give 260.
    return GetScreenPos().x + static_cast<int>(static_cast<float>(_left) + GetOffset() + static_cast<float>(_step * j));
}

void ChooseTankControl::Draw()
{
    DrawTexture();
    FixedChildrenListControl::Draw();
    // Exactly one row drawing runs, deletion first; add effects are drawn over all of them.
    if (_deleting) {
        DrawDeleting();
    } else if (_adding) {
        DrawAdding();
    } else {
        DrawRow();
    }
    _addEffects.Draw();
}

void ChooseTankControl::DrawRow()
{
    const Point at = GetScreenPos();
    const Rect view = _viewArea.Offset(at.x, at.y);
    // Clipped to the view area; the loop stops at the first slot past its right edge, and indices
    // past the last item draw as empty buy slots.
    Render::device.PushClipRect(view, Render::ClipEdges::All());
    const int slots = GetItemCount() + 2;
    for (int j = 0; j < slots; ++j) {
        const int x = SlotX(j);
        if (x >= view.x + view.width) {
            break;
        }
        DrawSlot(_first + j, x, SlotLook());
    }
    Render::device.PopClipRect();
}

void ChooseTankControl::DrawDeleting()
{
    const Point at = GetScreenPos();
    const Rect view = _viewArea.Offset(at.x, at.y);
    // The deleted slot fades during the first half (a is 1 at _p 0 and 0 at 0.5) and the others
    // slide during the second: c is 0 up to 0.5 and 1 at _p 1. At _p 0.75, c is about 0.707, so a
    // 240 step shifts by 170.
    const float a = std::max(1.0f - 2.0f * _p, 0.0f);
    const float c = std::cos(Math::HALF_PI * std::min(1.0f, 2.0f - 2.0f * _p));
    const int shift = static_cast<int>(std::lround(static_cast<float>(_step) * c));
    Render::device.PushClipRect(view, Render::ClipEdges::All());
    for (int j = 0; j < GetItemCount() + 3; ++j) {
        const int i = _first - 1 + j;
        // Slots start one step left of _left, at index _first minus 1, so a tank sliding in from
        // the left is drawn.
        int x = at.x - _step + _left + _step * j;
        if (i < 0) {
            continue;
        }
        SlotLook look;
        look.animated = true;
        // With the row scrolled, the tanks before the gap move right into it; at the start of the
        // row, the ones after move left.
        if (i < _deleted && _first > 0) {
            x += shift;
        } else if (i > _deleted && _first == 0) {
            x -= shift;
        } else if (i == _deleted) {
            if (a <= 0.0f) {
                continue;
            }
            look.alpha = a;
        }
        // The deleted tank's place is taken by the ones after it.
        DrawSlot(i, x, look);
    }
    Render::device.PopClipRect();
}

void ChooseTankControl::DrawAdding()
{
    const Point at = GetScreenPos();
    const Rect view = _viewArea.Offset(at.x, at.y);
    // The slide runs over the first half of _p and the fade over the second: at _p 0.25 slide is
    // 0.5 and fade 0; at 0.75 slide is 1 and fade 0.5.
    const float slide = std::min(2.0f * _p, 1.0f);
    const float fade = std::max(2.0f * _p - 1.0f, 0.0f);
    // The add effect starts once, when the fade begins, and only if none is still running.
    if (fade > 0.0f && _addEffects.IsEmpty() && !_addEffectName.empty()) {
        ParticleEffect* effect = _addEffects.AddEffect(_addEffectName);
        effect->_x = static_cast<float>(_addEffectPos.x - _step);
        effect->_y = static_cast<float>(_addEffectPos.y);
        effect->Restart();
    }
    // Full step at _p 0, falling to 0 at 0.5: items from the new one on start a step to the left
    // and slide into place.
    const int shift = static_cast<int>(std::lround(static_cast<float>(_step) * std::cos(Math::HALF_PI * slide)));
    Render::device.PushClipRect(view, Render::ClipEdges::All());
    for (int j = 0; j < GetItemCount() + 3; ++j) {
        const int i = _first + j;
        if (i < 0) {
            continue;
        }
        int x = at.x - _step + _left + _step * j;
        SlotLook look;
        look.animated = true;
        if (i >= _newItem) {
            x -= shift;
        }
        if (i == _newItem) {
            if (fade <= 0.0f) {
                continue;
            }
            look.alpha = fade;
        }
        DrawSlot(i, x, look);
    }
    Render::device.PopClipRect();
}

void ChooseTankControl::DrawSlot(int i, int x, const SlotLook& look)
{
    Render::RenderDevice& device = Render::device;
    const Point at = GetScreenPos();
    const int top = at.y + _viewArea.y;
    // The slot's alpha covers everything below and is popped on both return paths.
    device.PushAlpha(look.alpha);
    if (i >= GetItemCount()) {
        DrawAt(_backEmpty, x, top);
        DrawAt(_inactive, PictureX(x), _rowBase);
        // A hovered empty slot gets an extra pass at 0.2 alpha with blend mode 2, but not during
        // animations.
        if (i == _hovered && !look.animated) {
            device.SetBlendMode(2);
            device.PushAlpha(0.2f);
            DrawAt(_inactive, PictureX(x), _rowBase);
            device.PopAlpha();
            device.SetBlendMode(0);
        }
        if (_buyText != NULL) {
            // A single buy-text control is moved to each empty slot's anchor in turn and drawn
            // there.
            _buyText->SetScreenPos(BuyTextAnchor(x));
            _buyText->Draw();
        }
        device.PopAlpha();
        return;
    }
    Item& item = *_items[static_cast<std::size_t>(i)];
    DrawAt(i == _selectedIndex ? _backActive : _backNormal, x, top);
    // The trash sits 190 pixels right of the slot and 5 below the thumbnails; HitTest uses the
    // same rectangle.
    const int trashX = x + 190;
    const int trashY = _rowBase + _thumbHeight + 5;
    // Animated slots never glow; otherwise only the positive half of the sine shows.
    const float glow = look.animated ? 0.0f : std::max(std::sin(item._glow), 0.0f);
    if (glow > 0.0f) {
        device.PushAlpha(glow);
        DrawAt(_trashActive, trashX, trashY);
        device.PopAlpha();
    }
    DrawAt(_trashNormal, trashX, trashY);
    DrawPicture(item, PictureX(x), _rowBase);
    if (!item._name.empty()) {
        // The selected tank's name is drawn at full alpha and the others at half.
        device.PushAlpha(i == _selectedIndex ? 1.0f : 0.5f);
        device.SetCurrentFont(TANK_NAME_FONT);
        device.PrintString(static_cast<float>(PictureX(x) + _thumbWidth / 2), static_cast<float>(trashY), item._name,
                           1.0f, Render::TEXT_ALIGN_CENTER, false);
        device.PopAlpha();
    }
    const bool fading = item._cupsOff && !look.animated;
    if (fading) {
        device.PushAlpha(1.0f - item._cupsFade);
    }
    // Cups are drawn 23 pixels right and 83 below the slot top; HitTest tests the same point.
    DrawCups(i, x + 23, top + 83, look.animated);
    if (!look.animated) {
        _cupEffects.Draw();
    }
    if (fading) {
        device.PopAlpha();
    }
    DrawIndicators(item, x);
    device.PopAlpha();
}

void ChooseTankControl::DrawPicture(Item& item, int x, int y)
{
    Render::RenderDevice& device = Render::device;
    const Rect shadow = RectOf(_lockedShadow);
    int px = x;
    int py = y;
    if (item._isHovered) {
        device.PushColor(Color(0, 0, 0));
        device.PushAlpha(0.5f);
        if (_lockedShadow) {
            _lockedShadow->DrawSilhouette(x + 5, y + 3);
        }
        if (_lockedBorder) {
            _lockedBorder->DrawSilhouette(x + 2, y);
        }
        device.PopAlpha();
        device.PopColor();
        px -= 3;
        py += 3;
    }
    if (item._picture && item._picture->IsUploaded()) {
        device.BindTexture(*item._picture);
        const Rect image = item._picture->GetImageRect();
        const Rect texture = item._picture->GetTextureRect();
        if (texture.width > 0 && texture.height > 0) {
            item._picture->Draw(Rect(px + 3, py + 3, shadow.width, shadow.height), 0.0f,
                               static_cast<float>(image.width) / static_cast<float>(texture.width), 0.0f,
                               static_cast<float>(image.height) / static_cast<float>(texture.height));
        }
    }
    // The frame is drawn 11 pixels up and left of the picture, so it surrounds it.
    DrawAt(item._frame, px - 11, py - 11);
}

// Only the highest won cup can be new, when the stored cup differs from the last shown one.
// Example: "Silver" with "Bronze" shown gives won 2, draws bronze as usual, reveals silver and
// draws gold inactive at half alpha.
void ChooseTankControl::DrawCups(int i, int x, int y, bool animated)
{
    Render::RenderDevice& device = Render::device;
    Item& item = *_items[static_cast<std::size_t>(i)];
    const int type = ItemType(i);
    const std::string cup = item.GetCup();
    const std::string shown = item.GetLastShownCup();
    const int won = CupCount(cup);
    for (int c = 0; c < CUPS; ++c) {
        const int cx = x + CUP_OFFSETS[c];
        const UsingPointer<Render::Texture>& active = _cupActive[type - 1][c];
        if (c >= won) {
            device.PushAlpha(0.5f);
            DrawAt(_cupInactive[type - 1][c], cx, y);
            device.PopAlpha();
            continue;
        }
        const bool isNew = cup != shown && cup == CUP_VALUES[c];
        // Until the delay has passed, a new cup stays hidden and the others draw as usual.
        if (!_armed) {
            if (!isNew) {
                DrawAt(active, cx, y);
            }
            continue;
        }
        if (isNew && !animated) {
            // Storing the cup as shown makes isNew false from the next frame, so the reveal starts
            // once; _revealed keeps the cup drawn at the rising _wonCupAlpha afterwards.
            item.SetLastShownCup(cup);
            // Effect, notice, tutorial flag and sound start only while no cup effect runs, so two
            // reveals in one frame do not start two effects.
            if (_cupEffects.IsEmpty()) {
                if (!_cupEffectName.empty()) {
                    ParticleEffect* effect = _cupEffects.AddEffect(_cupEffectName);
                    effect->_x = static_cast<float>(cx + RectOf(active).width / 2 + _cupEffectOffset.x);
                    effect->_y = static_cast<float>(y + _cupEffectOffset.y);
                    effect->Restart();
                }
                MessageServer::SendMessage(SCRIPT, "Effect started");
                if (c == BRONZE) {
                    PermanentStorage::SetLocalBool("SetUpTutorialPause", true);
                }
                Sound::GetSoundSystem().PlaySample("cup_showing_\xD1\x81hoose");
            }
            item._revealed[static_cast<std::size_t>(c)] = true;
        }
        const bool revealing = item._revealed[static_cast<std::size_t>(c)];
        if (revealing) {
            device.PushAlpha(_wonCupAlpha);
        }
        DrawAt(active, cx, y);
        if (revealing) {
            device.PopAlpha();
        }
    }
}

void ChooseTankControl::DrawIndicators(Item& item, int x)
{
    if (item._indicators == NULL) {
        return;
    }
    const Point at = GetScreenPos();
    // Placed every frame, 7 pixels into the slot and 15 below the view top; leaving items have no
    // panel.
    item._indicators->SetScreenPos(Point(x + 7, at.y + _viewArea.y + 15));
    item._indicators->Draw();
}

// --- Input -------------------------------------------------------------------

bool ChooseTankControl::IsOverCup(int cupIndex, int type, int x, int y) const
{
    const UsingPointer<Render::Texture>& texture = _cupActive[type - 1][cupIndex];
    return texture && texture->IsPointOpaque(Point(x - CUP_OFFSETS[cupIndex], y));
}

// x and y are relative to the control. Returns the index whose thumbnail holds the point strictly,
// including indices past the last item for empty slots, or -1. As a side effect it sets each
// item's delete and name hover flags and ORs every hit into info.
int ChooseTankControl::HitTest(int x, int y, HitInfo& info)
{
    info = HitInfo();
    if (!Inside(_viewArea, x, y)) {
        return -1;
    }
    const Point at = GetScreenPos();
    const int mx = x + at.x;
    const int my = y + at.y;
    const Rect view = _viewArea.Offset(at.x, at.y);
    const int slots = GetItemCount() + 2;
    for (int j = 0; j < slots; ++j) {
        // Slot x comes from _left, _start and the step, in screen space.
        const int slotX = at.x + static_cast<int>(static_cast<float>(_left) + _start + static_cast<float>(_step * j));
        if (slotX >= view.x + view.width) {
            break;
        }
        const int i = _first + j;
        const int pictureX = PictureX(slotX);
        if (i >= 0 && i < GetItemCount()) {
            Item& item = *_items[static_cast<std::size_t>(i)];
            const Rect trash = RectOf(_trashNormal);
            item._isDeleteHovered =
                Inside(Rect(slotX + 190, _rowBase + _thumbHeight + 5, trash.width, trash.height), mx, my);
            info._delete = info._delete || item._isDeleteHovered;
            const int nameWidth = Render::device.GetStringWidth(item._name, TANK_NAME_FONT);
            const int nameHeight = Render::device.GetFontHeight(TANK_NAME_FONT);
            item._isNameHovered = !item._name.empty() &&
                                  Inside(Rect(slotX + (_step - nameWidth) / 2, _rowBase + _thumbHeight + 5, nameWidth,
                                              nameHeight),
                                         mx, my);
            info._name = info._name || item._isNameHovered;
            const int cx = at.x + _viewArea.x + _step * j + 23;
            const int cy = at.y + _viewArea.y + 83;
            for (int c = 0; c < CUPS; ++c) {
                info._cups[static_cast<std::size_t>(c)] =
                    info._cups[static_cast<std::size_t>(c)] || IsOverCup(c, ItemType(i), mx - cx, my - cy);
            }
            const Rect back = RectOf(_backNormal);
            if (Inside(Rect(at.x + _viewArea.x + _step * j, at.y + _viewArea.y, back.width, back.height), mx, my)) {
                info._slot = i;
            }
        } else if (i >= GetItemCount()) {
            const Point text = BuyTextAnchor(slotX);
            info._buyText = info._buyText || Inside(_buyTextBox.Offset(text.x, text.y), mx, my);
        }
        // The first thumbnail holding the point ends the search.
        if (StrictlyInside(mx, my, pictureX, _rowBase, _thumbWidth, _thumbHeight)) {
            return i;
        }
    }
    return -1;
}

std::string ChooseTankControl::ContextId(int result, const HitInfo& info) const
{
    // Precedence: empty or buy slot, then trash, then name, then cups by how many are won, then
    // the thumbnail. Example: silver hovered with one cup won gives "FullUpIndicatorToSilver".
    if (result >= GetItemCount() || info._buyText) {
        return "MoreTanks";
    }
    if (info._delete) {
        return "DeleteTank";
    }
    if (info._name) {
        return "RenameTank";
    }
    if (info._slot >= 0 && info._slot < GetItemCount()) {
        const int won = CupCount(GetItem(info._slot).GetCup());
        if (info._cups[BRONZE]) {
            return won == 0 ? "FullUpIndicatorToBronze" : "BronzeCup";
        }
        if (info._cups[SILVER]) {
            return won == 0 ? "FirstGetBronze" : won == 1 ? "FullUpIndicatorToSilver" : "SilverCup";
        }
        if (info._cups[GOLD]) {
            return won <= 1 ? "FirstGetSilver" : won == 2 ? "FullUpIndicatorToGold" : "GoldCup";
        }
    }
    if (result >= 0) {
        return result == _selectedIndex ? "ChooseTankActive" : "ChooseTankInactive";
    }
    return "none";
}

// A thumbnail beats the trash, which beats the name; empty slots yield 0 and are handled as the
// buy press.
int ChooseTankControl::PressKind(int result, const HitInfo& info) const
{
    if (result >= 0 && result < GetItemCount()) {
        return PRESS_PICTURE;
    }
    if (info._delete) {
        return PRESS_DELETE;
    }
    if (info._name) {
        return PRESS_NAME;
    }
    return 0;
}

void ChooseTankControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    FixedChildrenListControl::OnMouseDown(event);
    // The buy text gets the press only if no child took the mouse first.
    if (_buyText != NULL && !event->IsMouseCaptured()) {
        _buyText->OnMouseDown(event);
    }
    if (event->IsMouseCaptured()) {
        return;
    }
    Assert(!_isMouseCaptured);
    if (IsScrolling()) {
        return;
    }
    // Each press first clears the context; nothing is pressed while the row scrolls.
    MessageServer::SendMessage(CHOOSE_TANK_CONTEXT, "none");
    const Point at = GetScreenPos();
    const Point mouse = GetRememberedPos();
    HitInfo info;
    const int result = HitTest(mouse.x - at.x, mouse.y - at.y, info);
    const int kind = PressKind(result, info);
    if (kind != 0) {
        event->CaptureMouse();
        _isMouseCaptured = true;
        _pressKind = kind;
        // Kind and slot are kept so Release can check that the mouse came up over the same thing.
        _pressSlot = info._slot;
    } else if (result >= GetItemCount() || info._buyText) {
        event->CaptureMouse();
        _isMouseCaptured = true;
    }
}

void ChooseTankControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    FixedChildrenListControl::OnMouseUp(event);
    if (_buyText != NULL) {
        _buyText->OnMouseUp(event);
    }
    // Only a capture this control made leads to a release; the hit test is redone at the
    // remembered position.
    if (!event->IsMouseCaptured()) {
        Assert(!_isMouseCaptured);
        return;
    }
    if (!_isMouseCaptured) {
        return;
    }
    event->ReleaseMouse();
    _isMouseCaptured = false;
    const Point at = GetScreenPos();
    const Point mouse = GetRememberedPos();
    HitInfo info;
    const int result = HitTest(mouse.x - at.x, mouse.y - at.y, info);
    Release(result, info);
}

void ChooseTankControl::Release(int result, const HitInfo& info)
{
    const int kind = PressKind(result, info);
    if (kind != 0) {
        // Releasing over another kind or another slot cancels the press.
        if (kind != _pressKind || info._slot != _pressSlot) {
            return;
        }
        if (kind == PRESS_PICTURE) {
            MessageServer::SendMessage(SCRIPT, "Choose tank tank pressed " + Int::ToString(GetItem(result)._number) +
                                                   "," + Int::ToString(result - _first));
            return;
        }
        const bool isDelete = kind == PRESS_DELETE;
        int number = -1;
        // The first item still flagged by HitTest names the tank; the rename message needs a
        // number found.
        for (const std::unique_ptr<Item>& item : _items) {
            if (isDelete ? item->_isDeleteHovered : item->_isNameHovered) {
                number = item->_number;
                break;
            }
        }
        if (isDelete) {
            PermanentStorage::SetLocalInt("ChooseTank preview", number);
            MessageServer::SendMessage(SCRIPT, "ChooseTank delete tank button pressed");
        } else if (number >= 0) {
            PermanentStorage::SetLocalInt("ChooseTank preview", number);
            MessageServer::SendMessage(SCRIPT, "ChooseTank rename tank button pressed");
        }
        return;
    }
    if (result >= GetItemCount() || info._buyText) {
        MessageServer::SendMessage(SCRIPT, "ChooseTank buy button pressed");
    }
}

void ChooseTankControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // The position is kept for OnMouseDown and OnMouseUp, which use GetRememberedPos.
    RememberMousePos(event);
    FixedChildrenListControl::OnMouseMove(event);
    if (_buyText != NULL) {
        _buyText->OnMouseMove(event);
    }
    if (event->IsMouseCaptured()) {
        // While this control holds the capture it confirms it and shows the pressed cursor; under
        // another capture it only marks the event handled when over its own texture.
        if (_isMouseCaptured) {
            event->ConfirmCapture();
            event->SetPressedCursor();
        } else if (!event->IsMouseHandled() && SingleTextureControl::HitTest()) {
            event->SetHandled();
        }
        return;
    }
    Assert(!_isMouseCaptured);
    if (event->IsMouseHandled()) {
        return;
    }
    const Point at = GetScreenPos();
    const Point mouse = event->GetMousePos();
    HitInfo info;
    const int result = HitTest(mouse.x - at.x, mouse.y - at.y, info);
    // Indicator panels get the move before hover states change.
    for (const std::unique_ptr<Item>& item : _items) {
        if (item->_indicators != NULL) {
            item->_indicators->OnMouseMove(event);
        }
    }
    _hovered = result;
    if (result != -1 || info._delete || info._name || info._buyText) {
        event->SetHandled();
        event->SetActiveCursor();
    } else if (info._cups[BRONZE] || info._cups[SILVER] || info._cups[GOLD]) {
        event->SetHandled();
    }
    for (int i = 0; i < GetItemCount(); ++i) {
        Item& item = *_items[static_cast<std::size_t>(i)];
        // The hover sound plays only when an item becomes hovered, not on every move over it.
        if (i != result) {
            item._isHovered = false;
        } else if (!item._isHovered) {
            item._isHovered = true;
            Sound::GetSoundSystem().PlaySample("over_shop_icon");
        }
    }
    // The context id goes out on every uncaptured, unhandled move, then the wheel drives the
    // scroll buttons.
    MessageServer::SendMessage(CHOOSE_TANK_CONTEXT, ContextId(result, info));
    SendWheelAsScrollButtons(event.Get(), *this);
}

