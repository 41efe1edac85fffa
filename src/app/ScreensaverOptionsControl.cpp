/*
 * Shows the player's tanks as a horizontally scrolling row of framed pictures, lets the player
 * pick the tank the screensaver uses, and stores that choice as a 1-based number under
 * "Screensaver Tank". The constructor builds the row once and pads it with empty slots up to
 * VISIBLE_SLOTS. Each Item fades its own highlight and draws its picture, frame and caption. The
 * first visible slot moves one item width at a time. It is driven by the min and max buttons
 * (through messages) and by a persistent slider value, and the two are kept in step. A scroll runs
 * over several Updates, interpolating the row offset from _startOffset to _endOffset, and presses
 * and hovering are hit-tested only while no scroll runs.
 */
#include "app/ScreensaverOptionsControl.h"

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/HostServices.h"
#include "Utilites/Int.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "render/ImageLoader.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlElement.h"

#include <algorithm>

namespace {

// Relative folder of the default tank pictures; appended to the data folder, it also holds each
// player's own pictures.
const char* const TANK_PICTURES = "textures/choose_tank/tanks/";
// Receives the hovered item's context name on every hover step, "none" when no item is hovered.
const char* const CONTEXT_RECEIVER = "ScreensaverOptionsContext";
const char* const CAPTION_FONT = "White_17";

// The frame is centred on the item's shadow and lifted by this much.
constexpr int FRAME_RAISE = 5;
// A hovered tank's picture and frame move up and left by this much.
constexpr int HOVER_LIFT = 3;
// Vertical gap between the bottom of the picture area and the caption point.
constexpr int CAPTION_GAP = 10;
// The picture sits inside the frame's border.
constexpr int PICTURE_INSET = 2;
// Alpha of the hover silhouette, of an inactive tank's locked border and shadow, and of inactive
// captions.
constexpr float DIMMED = 0.5f;

// An absent texture counts as an empty rectangle, so the layout arithmetic still runs without it.
Rect RectOf(const UsingPointer<Render::Texture>& texture) { return texture ? texture->GetRectangle() : Rect(); }

void DrawAt(const UsingPointer<Render::Texture>& texture, int x, int y)
{
    if (texture) {
        texture->Draw(x, y);
    }
}

} // namespace

// Empty slots take no picture file, while any other item loads and uploads its picture at once.
// The highlight starts at 0 even for the active item and fades in through Update.
ScreensaverOptionsControl::Item::Item(const std::string& name, bool isEmpty, const std::string& pictureFile)
    : _name(name)
    , _isEmpty(isEmpty)
    , _isActive(false)
    , _isHovered(false)
    , _frame(ResourceManager::GetTexture("screensaver_options_item_frame"))
    , _shadow(ResourceManager::GetTexture("screensaver_options_item_shadow"))
    , _activeBackground(ResourceManager::GetTexture("screensaver_options_item_active"))
    , _lockedBorder(ResourceManager::GetTexture("choose_tank_locked_border"))
    , _lockedShadow(ResourceManager::GetTexture("choose_tank_locked_shadow"))
    , _highlight(0.0f)
{
    if (!isEmpty) {
        _picture.Load(pictureFile);
        _picture.Upload();
    }
}

// Centres the frame inside the shadow, then raises it by FRAME_RAISE. Example: a shadow 120 wide
// and a frame 100 wide at x 0 give x 10.
Point ScreensaverOptionsControl::Item::GetFrameOffset() const
{
    Rect frame = RectOf(_frame);
    Rect shadow = RectOf(_shadow);
    return Point(frame.x + (shadow.width - frame.width) / 2,
                 frame.y + (shadow.height - frame.height) / 2 - FRAME_RAISE);
}

// Expects the point relative to the item's origin, as HitTestItem computes it, and tests it
// against the frame only, not the larger shadow.
bool ScreensaverOptionsControl::Item::Contains(const Point& point) const
{
    Rect frame = RectOf(_frame);
    Point at = GetFrameOffset();
    return Rect(at.x, at.y, frame.width, frame.height).Contains(point.x, point.y);
}

// Moves _highlight toward 1 while active and toward 0 otherwise, by HIGHLIGHT_SPEED per unit of
// dt, clamped. After a new choice the old item fades out while the new one fades in.
void ScreensaverOptionsControl::Item::Update(float dt)
{
    if (_isActive) {
        if (_highlight < 1.0f) {
            _highlight = std::min(1.0f, _highlight + HIGHLIGHT_SPEED * dt);
        }
    } else if (_highlight > 0.0f) {
        _highlight = std::max(0.0f, _highlight - HIGHLIGHT_SPEED * dt);
    }
}

void ScreensaverOptionsControl::Item::DrawPicture(int x, int y, const Point& frame)
{
    // An empty slot has no picture: only its locked border shows.
    if (_isEmpty || !_picture.IsUploaded()) {
        return;
    }
    // The picture fills the frame minus PICTURE_INSET on each side.
    Rect frameRect = RectOf(_frame);
    Rect area(x + frame.x + PICTURE_INSET, y + frame.y + PICTURE_INSET, frameRect.width - 2 * PICTURE_INSET,
              frameRect.height - 2 * PICTURE_INSET);
    // The texture can be larger than the image it holds, so the right and bottom texture
    // coordinates are the image's share of it. Example: an image 120 wide in a texture 128 wide is
    // drawn with u up to 0.9375.
    Rect image = _picture.GetImageRect();
    Rect texture = _picture.GetTextureRect();
    // Guards the two divisions below.
    if (texture.width <= 0 || texture.height <= 0) {
        return;
    }
    Render::device.BindTexture(_picture);
    _picture.Draw(area, 0.0f, static_cast<float>(image.width) / static_cast<float>(texture.width), 0.0f,
                  static_cast<float>(image.height) / static_cast<float>(texture.height));
}

void ScreensaverOptionsControl::Item::Draw(int x, int y)
{
    Render::RenderDevice& device = Render::device;
    const Point frameOffset = GetFrameOffset();
    const Point frame(x + frameOffset.x, y + frameOffset.y);
    const Rect frameRect = RectOf(_frame);
    Point lift(0, 0);
    // The active background fades in with the highlight, beneath everything else.
    if (_highlight > 0.0f) {
        device.PushAlpha(_highlight);
        DrawAt(_activeBackground, x, y);
        device.PopAlpha();
    }
    // A hovered tank leaves a dimmed black silhouette of its frame at its resting place, and its
    // picture and frame are drawn shifted by the lift.
    if (_isHovered && !_isEmpty && _frame) {
        device.PushColor(Color(0, 0, 0));
        device.PushAlpha(DIMMED);
        _frame->DrawSilhouette(frame.x, frame.y);
        device.PopAlpha();
        device.PopColor();
        lift = Point(-HOVER_LIFT, HOVER_LIFT);
    }
    DrawPicture(x + lift.x, y + lift.y, frameOffset);
    // An empty slot shows the locked border with its shadow offset by HOVER_LIFT. An inactive tank
    // shows the same pair dimmed under its frame, moved along with the lift.
    if (_isEmpty) {
        DrawAt(_lockedShadow, frame.x + HOVER_LIFT, frame.y + HOVER_LIFT);
        DrawAt(_lockedBorder, frame.x, frame.y);
    } else {
        if (!_isActive) {
            device.PushAlpha(DIMMED);
            DrawAt(_lockedShadow, frame.x + lift.x + HOVER_LIFT, frame.y + lift.y + HOVER_LIFT);
            DrawAt(_lockedBorder, frame.x + lift.x, frame.y + lift.y);
            device.PopAlpha();
        }
        DrawAt(_frame, frame.x + lift.x, frame.y + lift.y);
    }
    // The caption stays in place when the tank is lifted.
    const int pictureX = frameOffset.x + PICTURE_INSET;
    const int pictureY = frameOffset.y + PICTURE_INSET;
    const int pictureWidth = frameRect.width - 2 * PICTURE_INSET;
    const int pictureHeight = frameRect.height - 2 * PICTURE_INSET;
    // Only the active item's caption is drawn at full alpha; empty and inactive ones are dimmed.
    device.PushAlpha(_isActive ? 1.0f : DIMMED);
    device.SetCurrentFont(CAPTION_FONT);
    // The caption point is the horizontal middle of the picture area, CAPTION_GAP below its
    // bottom.
    device.PrintString(Point(x + pictureX + pictureWidth / 2, y + pictureY + pictureHeight + CAPTION_GAP), _name, 1.0f,
                       2, false);
    device.PopAlpha();
    // The item's shadow covers the whole item and fades out as the highlight grows, so a fully
    // active item shows none.
    if (_highlight < 1.0f) {
        device.PushAlpha(1.0f - _highlight);
        DrawAt(_shadow, x, y);
        device.PopAlpha();
    }
}

ScreensaverOptionsControl::ScreensaverOptionsControl(const WeakPointer<Control>& parent,
                                                     const WeakPointer<XmlElement>& xe)
    : SingleTextureControl(parent, xe)
    , MessageReceiver(xe)
    , _isMouseCaptured(false)
    , _itemWidth(0)
    , _scrollTime(0.0f)
    , _isLinearScroll(true)
    , _acceleration(0.0f)
    , _scrollFlags(0)
    , _firstVisible(0)
    , _target(0)
    , _selected(0)
    , _startOffset(0.0f)
    , _endOffset(0.0f)
    , _pictureFolder(Core::GetDataFolder() + TANK_PICTURES)
    , _panelShadow(ResourceManager::GetTexture("screensaver_options_panel_shadow"))
    , _isFirstUpdatePending(true)
{
    // The slider position is persisted under the name given by the sliderBarScroll attribute and
    // defaults to 0.
    const std::string sliderName = xe != NULL ? xe->GetAttributeValue("sliderBarScroll") : std::string();
    _sliderValue = HardPointer<Variable<float>>(new PermanentVariableOrDef<Local, float>(sliderName, 0.0f));
    ReadViewArea(xe);
    // The curve rises from 0 to 1 over the first half of the scroll time and has 1 again at its
    // end. GetScrollFactor uses it whenever linear mode is off.
    _scrollCurve.AddKey(0.0f, 0.0f);
    _scrollCurve.AddKey(0.5f, 1.0f);
    _scrollCurve.AddKey(1.0f, 1.0f);
    _scrollCurve.CalculateGradient(false);
    // A first run has no picture folder yet: the default pictures are copied
    // into it.
    utils::CreateDirectories(_pictureFolder);
    // BuildItems needs _pictureFolder and its directory, so it runs last.
    BuildItems();
}

// The view area is relative to the control, and itemWidth is the slot distance used for scrolling
// and hit-testing. Missing XML leaves the area empty and _itemWidth at 0, so HitTestItem then
// finds nothing.
void ScreensaverOptionsControl::ReadViewArea(const WeakPointer<XmlElement>& xe)
{
    if (!Verify(xe != NULL)) {
        return;
    }
    WeakPointer<XmlElement> viewAreaXml = xe->GetRequiredChildElement("viewArea");
    if (viewAreaXml == NULL) {
        return;
    }
    _viewArea = Rect(viewAreaXml->GetIntAttribute("x"), viewAreaXml->GetIntAttribute("y"),
                     viewAreaXml->GetIntAttribute("width"), viewAreaXml->GetIntAttribute("height"));
    _itemWidth = viewAreaXml->GetIntAttribute("itemWidth");
}

void ScreensaverOptionsControl::BuildItems()
{
    // A stored count below VISIBLE_SLOTS is raised in storage, but the local tankCount keeps the
    // smaller value, so the missing tanks become empty slots.
    const int tankCount = PermanentStorage::GetLocalIntOrDef("Tank Count", VISIBLE_SLOTS);
    if (tankCount < VISIBLE_SLOTS) {
        PermanentStorage::SetLocalInt("Tank Count", VISIBLE_SLOTS);
    }
    // A stored number outside the tanks (or no number at all, reported by
    // the parse) counts as the nearest tank, so the row and the bar stay in
    // range.
    const int stored = Int::Parse(PermanentStorage::GetLocalStringOrDef("Screensaver Tank", "1")) - 1;
    // Example: 4 tanks and a stored "9" give stored 8 and selected 3. A tank count of 0 gives 0.
    const int selected = std::max(0, std::min(stored, tankCount - 1));
    _selected = selected;
    // The row always holds at least VISIBLE_SLOTS items.
    const int n = std::max(tankCount, VISIBLE_SLOTS);
    for (int tank = 1; tank <= n; ++tank) {
        std::unique_ptr<Item> item = tank > tankCount
                                         ? std::make_unique<Item>(ResourceManager::GetString("EmptySlotName"), true, "")
                                         : MakeTankItem(tank);
        item->_isActive = tank - 1 == selected;
        _items.push_back(std::move(item));
    }
    // The first visible slot is two before the selected one where possible: selected 6 gives 4,
    // selected 1 gives 0.
    const int p = std::max(0, std::min(selected - 2, tankCount - 1));
    _firstVisible = p;
    // The slider value is that slot as a fraction of the scrollable range, and 0 when every item
    // fits.
    _sliderValue->Set(n > VISIBLE_SLOTS ? static_cast<float>(p) / static_cast<float>(n - VISIBLE_SLOTS) : 0.0f);
    _target = p;
    // _firstVisible already equals p, so this only clears the scroll flags and offsets.
    SetPosition(p, 0.0f);
    SendButtonStates(p);
}

// Reads the tank's type and name from storage under keys numbered from 1. A tank without a stored
// name takes its type's default name from the resources. Each player has their own picture file,
// keyed by the active player's id.
std::unique_ptr<ScreensaverOptionsControl::Item> ScreensaverOptionsControl::MakeTankItem(int tank)
{
    const std::string number = Int::ToString(tank);
    const std::string type = PermanentStorage::GetLocalString(number + " Tank Type");
    const std::string defaultName = ResourceManager::GetString("Tank" + type + "DefaultName");
    const std::string name = PermanentStorage::GetLocalStringOrDef("Tank " + number + " name", defaultName);
    const std::string picture =
        _pictureFolder + Int::ToString(PermanentStorage::GetActivePlayerId()) + "_tank_" + number + ".jpg";
    // The tank's own picture is made from its type's default on first use;
    // one already there is kept (also one still being written).
    ImageLoader::WaitForWrite(picture);
    CopyFile(std::string(TANK_PICTURES) + "default" + type + ".jpg", picture, true);
    return std::make_unique<Item>(name, false, picture);
}

// Starts a scroll that makes p the first visible slot, beginning at row offset f. Forward,
// _firstVisible keeps the old slot while the row slides left by (p - c) widths, and StepForward
// commits p at the end: c 2, p 3 and width 100 give offsets f to -100. Backward, _firstVisible
// becomes p at once, and the row starts shifted left by the same distance so the picture doesn't
// jump, then slides to 0.
void ScreensaverOptionsControl::SetPosition(int p, float f)
{
    if (!Verify(p >= 0) || !Verify(p == 0 || p < (int)_items.size())) {
        return;
    }
    // Only one direction runs at a time; the held-button flags are kept.
    _scrollFlags &= ~(SCROLLING_BACK | SCROLLING_FORWARD);
    const int c = _firstVisible;
    if (p > c) {
        _startOffset = f;
        _endOffset = static_cast<float>((c - p) * _itemWidth);
        _scrollFlags |= SCROLLING_FORWARD;
        _target = p;
        // Tells the min button the row is no longer at its start.
        SendToMinButton("position not maximal");
    } else if (p < c) {
        _scrollFlags |= SCROLLING_BACK;
        _target = p;
        _firstVisible = p;
        _startOffset = static_cast<float>((p - c) * _itemWidth) + f;
        _endOffset = 0.0f;
        // Tells the max button the row is no longer at its end.
        SendToMaxButton("position not minimal");
    } else {
        // Same slot: any running scroll is cut off with the row at rest.
        _target = c;
        _startOffset = 0.0f;
        _endOffset = 0.0f;
    }
}

float ScreensaverOptionsControl::GetScrollFactor() const
{
    // Linear mode gives 1 at half the scroll time, as the curve does. StepForward and StepBack
    // leave linear mode once it gets there, unless they chain.
    return _isLinearScroll ? 2.0f * _scrollTime : _scrollCurve.GetValue(_scrollTime);
}

int ScreensaverOptionsControl::GetRowShift() const
{
    // Interpolates between the two offsets: -100 to 0 at factor 0.25 gives -75.
    return static_cast<int>(_startOffset + (_endOffset - _startOffset) * GetScrollFactor());
}

void ScreensaverOptionsControl::SendToMinButton(const std::string& message) const
{
    // Button controls are addressed by this control's receiver name plus " min button" or " max
    // button".
    MessageServer::SendMessage(GetReceiverName() + " min button", message);
}

void ScreensaverOptionsControl::SendToMaxButton(const std::string& message) const
{
    MessageServer::SendMessage(GetReceiverName() + " max button", message);
}

// p is the first visible slot. The min button is at its limit at 0, and the max button once the
// last item is visible.
void ScreensaverOptionsControl::SendButtonStates(int p)
{
    SendToMinButton(p == 0 ? "position maximal" : "position not maximal");
    SendToMaxButton(p + VISIBLE_SLOTS >= Count() ? "position minimal" : "position not minimal");
}

// Moves the persistent slider by one slot (direction -1 or 1) as a fraction of the scrollable
// range; with a range of 4 a step is 0.25. It does nothing when every item fits.
void ScreensaverOptionsControl::SliderStep(float direction)
{
    if (Count() > VISIBLE_SLOTS) {
        _sliderValue->Set(_sliderValue->Get() + direction / static_cast<float>(Count() - VISIBLE_SLOTS));
    }
}

void ScreensaverOptionsControl::SetUpSlider()
{
    // Configures the bar named after this receiver and sets the slider to the first visible slot.
    // A row that fits entirely gets a fixed setting and value 0.
    const std::string bar = GetReceiverName() + " bar";
    if (Count() <= VISIBLE_SLOTS) {
        MessageServer::SendMessage(bar, "set param 0,1");
        _sliderValue->Set(0.0f);
        return;
    }
    MessageServer::SendMessage(bar, "set param " + Int::ToString(Count() - 2) + ",3");
    _sliderValue->Set(static_cast<float>(_firstVisible) / static_cast<float>(Count() - VISIBLE_SLOTS));
}

void ScreensaverOptionsControl::AcceptMessage(const std::string& message)
{
    // A press scrolls one slot at once, but only when there is room and no scroll is running. It
    // also sets the held flag that lets StepForward or StepBack chain further slots. A release
    // only clears that flag, and every press restarts the acceleration.
    if (message == "min pressed") {
        _acceleration = 0.0f;
        if (_firstVisible >= 1 && !IsScrolling()) {
            _scrollFlags |= MIN_HELD;
            SliderStep(-1.0f);
            SetPosition(_firstVisible - 1, 0.0f);
        }
    } else if (message == "max pressed") {
        _acceleration = 0.0f;
        if (Count() - _firstVisible > VISIBLE_SLOTS && !IsScrolling()) {
            _scrollFlags |= MAX_HELD;
            SliderStep(1.0f);
            SetPosition(_firstVisible + 1, 0.0f);
        }
    } else if (message == "min not pressed") {
        _scrollFlags &= ~MIN_HELD;
    } else if (message == "max not pressed") {
        _scrollFlags &= ~MAX_HELD;
    } else {
        // Any other message goes to the base receiver.
        MessageReceiver::AcceptMessage(message);
    }
}

void ScreensaverOptionsControl::Update(float dt)
{
    // The button states and the slider setup are sent once, on the first Update.
    if (_isFirstUpdatePending) {
        SendButtonStates(_firstVisible);
        SetUpSlider();
        _isFirstUpdatePending = false;
    }
    float speed = BASE_SCROLL_SPEED;
    // Speed grows by ACCELERATION_RATE per unit of dt for as long as a scroll keeps running. A
    // press and the end of a scroll reset it.
    if (IsScrolling()) {
        _acceleration += ACCELERATION_RATE * dt;
        speed += _acceleration;
    }
    const float step = speed * dt;
    if (_scrollFlags & SCROLLING_FORWARD) {
        StepForward(step);
    }
    if (_scrollFlags & SCROLLING_BACK) {
        StepBack(step);
    }
    // Slider changes are applied after the step. A slider moved by a chained step already matches
    // the new target, so it starts no second scroll.
    FollowSlider();
    for (const std::unique_ptr<Item>& item : _items) {
        item->Update(dt);
    }
    FixedChildrenListControl::Update(dt);
}

void ScreensaverOptionsControl::FollowSlider()
{
    if (!_sliderValue->IsChanged()) {
        return;
    }
    const float v = _sliderValue->Get();
    // While a forward scroll runs, _firstVisible still holds the old slot, so the slot being
    // reached is one more.
    const int c = _firstVisible + ((_scrollFlags & SCROLLING_FORWARD) ? 1 : 0);
    // Maps the slider value to the nearest slot: with a range of 4, v 0.6 gives 2.4 + 0.5,
    // truncated to 2.
    const int t = static_cast<int>(static_cast<float>(Count() - VISIBLE_SLOTS) * v + 0.5f);
    // A different slot restarts the scroll from offset 0 toward it, possibly several slots away.
    if (t != c) {
        _scrollTime = 0.0f;
        SetPosition(t, 0.0f);
    }
}

// Advances a forward scroll by step. Once the factor reaches 1, a held max button with items left
// chains straight into the next slot in linear mode; otherwise the rest of the time runs on the
// curve. At time 1 the scroll ends, or chains if the button is still held.
void ScreensaverOptionsControl::StepForward(float step)
{
    _scrollTime += step;
    if (GetScrollFactor() >= 1.0f) {
        if ((_scrollFlags & MAX_HELD) && _target + 1 < Count() - 2) {
            _scrollTime = 0.0f;
            ChainStep(1);
            _isLinearScroll = true;
        } else {
            _isLinearScroll = false;
        }
    }
    if (_scrollTime < 1.0f) {
        return;
    }
    _scrollTime = 0.0f;
    if ((_scrollFlags & MAX_HELD) && _firstVisible + 2 < Count() - 2) {
        ChainStep(1);
        return;
    }
    // Ending commits the target as the first visible slot and puts the row at rest.
    _startOffset = 0.0f;
    _endOffset = 0.0f;
    _firstVisible = _target;
    _scrollFlags &= ~SCROLLING_FORWARD;
    _acceleration = 0.0f;
    // At the end of the row the max button is told it is at its limit.
    if (_firstVisible + VISIBLE_SLOTS >= Count()) {
        SendToMaxButton("position minimal");
    }
}

// A held button moves the row on by one more slot.
void ScreensaverOptionsControl::ChainStep(int direction)
{
    // Commits the slot just reached first, so SetPosition starts the next scroll from there with
    // no offset.
    _firstVisible = _target;
    SliderStep(static_cast<float>(direction));
    SetPosition(_target + direction, 0.0f);
}

// Mirrors StepForward. Here _firstVisible was moved when the scroll started, so _target is both
// the slot being reached and the first visible one.
void ScreensaverOptionsControl::StepBack(float step)
{
    _scrollTime += step;
    if (GetScrollFactor() >= 1.0f) {
        if ((_scrollFlags & MIN_HELD) && _target >= 1) {
            _scrollTime = 0.0f;
            ChainStep(-1);
            _isLinearScroll = true;
        } else {
            _isLinearScroll = false;
        }
    }
    if (_scrollTime < 1.0f) {
        return;
    }
    _scrollTime = 0.0f;
    if ((_scrollFlags & MIN_HELD) && _target >= 1) {
        ChainStep(-1);
        return;
    }
    _startOffset = 0.0f;
    _endOffset = 0.0f;
    _firstVisible = _target;
    _scrollFlags &= ~SCROLLING_BACK;
    _acceleration = 0.0f;
    // At the start of the row the min button is told it is at its limit.
    if (_firstVisible == 0) {
        SendToMinButton("position maximal");
    }
}

// Takes a point relative to the control and returns the index of the item whose frame contains it,
// or -1. The slot comes from dividing by _itemWidth, while the local x uses the drawing stride
// _itemWidth - 2: view x 20, width 100 and x 245 give slot 2 and local x 29. The row shift is not
// applied, and callers hit-test only when no scroll runs.
int ScreensaverOptionsControl::HitTestItem(const Point& point) const
{
    if (_itemWidth <= 0 || !_viewArea.Contains(point.x, point.y)) {
        return -1;
    }
    const int k = (point.x - _viewArea.x) / _itemWidth;
    const int i = _firstVisible + k;
    if (i >= Count()) {
        return -1;
    }
    Point local(point.x - _viewArea.x - (_itemWidth - 2) * k, point.y - _viewArea.y);
    return _items[static_cast<std::size_t>(i)]->Contains(local) ? i : -1;
}

void ScreensaverOptionsControl::Draw()
{
    // The panel texture and the child controls are drawn first, then the clipped row, then the
    // panel shadow over it.
    DrawTexture();
    FixedChildrenListControl::Draw();
    const Point at = GetScreenPos();
    const Rect view = _viewArea.Offset(at.x, at.y);
    Render::device.PushClipRect(view, Render::ClipEdges::All());
    const int shift = GetRowShift();
    // Items are laid out from _firstVisible every _itemWidth - 2 pixels, moved by the row shift.
    // Drawing stops after the first item that starts past the right edge, so items sliding in
    // during a forward scroll are drawn too.
    for (int k = 0; k < Count(); ++k) {
        const int i = _firstVisible + k;
        const int x = at.x + shift + (_itemWidth - 2) * k + _viewArea.x;
        if (i < Count()) {
            _items[static_cast<std::size_t>(i)]->Draw(x, at.y + _viewArea.y);
        }
        if (x >= view.x + view.width) {
            break;
        }
    }
    Render::device.PopClipRect();
    if (_panelShadow) {
        _panelShadow->DrawRect(view, 0.0f, 1.0f, 0.0f, 1.0f);
    }
}

void ScreensaverOptionsControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // Base handling comes first, and a press already captured elsewhere is left alone.
    FixedChildrenListControl::OnMouseDown(event);
    if (event->IsMouseCaptured()) {
        return;
    }
    Assert(!_isMouseCaptured);
    if (IsScrolling()) {
        return;
    }
    const Point at = GetScreenPos();
    // Uses the position remembered by OnMouseMove.
    const Point mouse = GetRememberedPos();
    const int i = HitTestItem(Point(mouse.x - at.x, mouse.y - at.y));
    if (i < 0 || i >= Count()) {
        return;
    }
    // The press stays captured until OnMouseUp, even when Choose refuses an empty slot.
    event->CaptureMouse();
    _isMouseCaptured = true;
    Choose(i);
}

void ScreensaverOptionsControl::Choose(int i)
{
    // Empty slots are refused with a sound. Otherwise exactly the chosen item becomes active, and
    // its 1-based number is stored in the form BuildItems reads back.
    if (_items[static_cast<std::size_t>(i)]->_isEmpty) {
        Sound::GetSoundSystem().PlaySample("not_allow");
        return;
    }
    _selected = i;
    for (int k = 0; k < Count(); ++k) {
        _items[static_cast<std::size_t>(k)]->_isActive = k == i;
    }
    PermanentStorage::SetLocalString("Screensaver Tank", Int::ToString(i + 1));
    Sound::GetSoundSystem().PlaySample("button_pressed");
}

void ScreensaverOptionsControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    FixedChildrenListControl::OnMouseUp(event);
    // Only a capture taken by OnMouseDown is released here.
    if (!event->IsMouseCaptured()) {
        Assert(!_isMouseCaptured);
        return;
    }
    if (_isMouseCaptured) {
        event->ReleaseMouse();
        _isMouseCaptured = false;
    }
}

void ScreensaverOptionsControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // The position is remembered first, for OnMouseDown. While another control holds the mouse,
    // this one only marks the move handled when it is under the pointer. While it holds the mouse
    // itself, it keeps the capture and the pressed cursor.
    RememberMousePos(event);
    FixedChildrenListControl::OnMouseMove(event);
    if (event->IsMouseCaptured()) {
        if (!_isMouseCaptured) {
            if (!event->IsMouseHandled() && HitTest()) {
                event->SetHandled();
            }
        } else {
            event->ConfirmCapture();
            event->SetPressedCursor();
        }
        return;
    }
    Assert(!_isMouseCaptured);
    if (event->IsMouseHandled()) {
        return;
    }
    // Hover changes wait until the row is at rest, since hit-testing ignores the row shift.
    if (!IsScrolling()) {
        HoverStep(event);
    }
    SendWheelAsScrollButtons(event.Get(), *this);
}

void ScreensaverOptionsControl::HoverStep(const WeakPointer<MouseMoveEvent>& event)
{
    const Point at = GetScreenPos();
    const Point mouse = event->GetMousePos();
    const int i = HitTestItem(Point(mouse.x - at.x, mouse.y - at.y));
    // Clears the hover of every other item. The hovered non-empty item plays its sound only when
    // the pointer first enters it.
    for (int k = 0; k < Count(); ++k) {
        if (k != i) {
            _items[static_cast<std::size_t>(k)]->_isHovered = false;
        }
    }
    std::string context = "none";
    if (i >= 0 && i < Count()) {
        Item& item = *_items[static_cast<std::size_t>(i)];
        event->SetHandled();
        event->SetActiveCursor();
        if (!item._isHovered && !item._isEmpty) {
            item._isHovered = true;
            Sound::GetSoundSystem().PlaySample("over_shop_icon");
        }
        context = item._isEmpty ? "EmptySlot" : item._isActive ? "ScreensaverOptionsActive"
                                                               : "ScreensaverOptionsInactive";
    }
    // The context is sent on every call, "none" when no item is under the pointer.
    MessageServer::SendMessage(CONTEXT_RECEIVER, context);
}

