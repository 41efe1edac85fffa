/*
 * Implements overlapping tabs. Each OneTabControl draws the texture of its state and uses the
 * remembered mouse position and that texture's opaque pixels to decide whether to take a move or
 * capture a press. TabSetControl owns the tabs and keeps their stacking order as a list of
 * indices, front first, stored per player. Around every input and draw pass it puts its front tab
 * into FRONT_STATE and sets it back to REAR_STATE afterwards. A press captured by a rear tab
 * during that pass makes BringToFront reorder the list, play the change sound and send the
 * one-shot message set through AcceptMessage.
 */
#include "widgets/TabControls.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "Utilites/String.h"
#include "controls/ControlFactory.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <set>

namespace {

const char* const TAB_CHANGE_SOUND = "tab_change";
const int TAB_CHANGE_PAN = -101;

} // namespace

// ------------------------------------------------------------------ one tab

OneTabControl::OneTabControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, xe), _state(REAR_STATE), _isMouseCapturedByThis(false)
{
    // A tab built with no element, such as the tab set's fallback, keeps empty textures: it never
    // hits, and Draw reports the missing picture.
    if (xe == NULL) {
        return;
    }
    if (WeakPointer<XmlElement> textures = xe->GetRequiredChildElement("textures")) {
        _frontTexture = ResourceManager::GetTexture(textures->GetAttributeValue("frontId"));
        _rearTexture = ResourceManager::GetTexture(textures->GetAttributeValue("rearId"));
        _activeTexture = ResourceManager::GetTexture(textures->GetAttributeValue("activeId"));
    }
}

bool OneTabControl::IsMouseIn(const UsingPointer<Render::Texture>& texture) const
{
    if (texture == NULL) {
        return false;
    }
    const Point at = GetScreenPos();
    const Point mouse = GetRememberedPos();
    // The mouse is turned into texture coordinates: a mouse at (130, 45) over a tab at (100, 40)
    // tests pixel (30, 5).
    return texture->IsPointOpaque(Point(mouse.x - at.x, mouse.y - at.y));
}

void OneTabControl::Capture(const WeakPointer<MouseDownEvent>& event)
{
    event->CaptureMouse();
    _isMouseCapturedByThis = true;
}

void OneTabControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // Children see the press first; if one of them captured it, the tab leaves it alone.
    FixedChildrenListControl::OnMouseDown(event);
    if (event->IsMouseCaptured()) {
        return;
    }
    Assert(!_isMouseCapturedByThis);
    switch (_state) {
    case FRONT_STATE:
        if (IsMouseIn(_frontTexture)) {
            Capture(event);
        }
        break;
    case REAR_STATE:
        // A rear tab under the mouse has turned active at the move before.
        Assert(!IsMouseIn(_rearTexture));
        break;
    // A tab stays active only while the mouse is over its active texture (see OnFreeMove), so the
    // press is captured without a further test.
    case ACTIVE_STATE:
        Assert(IsMouseIn(_activeTexture));
        Capture(event);
        break;
    default:
        Assert(false);
        break;
    }
}

void OneTabControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    FixedChildrenListControl::OnMouseUp(event);
    // Only the tab that captured releases the capture, so a release reaching any other tab leaves
    // the capture in place.
    if (event->IsMouseCaptured() && _isMouseCapturedByThis) {
        event->ReleaseMouse();
        _isMouseCapturedByThis = false;
    } else if (!event->IsMouseCaptured() && _isMouseCapturedByThis) {
        Assert(!_isMouseCapturedByThis);
        _isMouseCapturedByThis = false;
    }
}

void OneTabControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // The position is stored before anything else because IsMouseIn reads it.
    RememberMousePos(event);
    FixedChildrenListControl::OnMouseMove(event);
    if (!event->IsMouseCaptured()) {
        Assert(!_isMouseCapturedByThis);
        OnFreeMove(event);
        return;
    }
    // The holder of the capture confirms it on each move. When another control holds it, a tab
    // under the mouse still absorbs the move so tabs behind it do not react.
    if (_isMouseCapturedByThis) {
        event->ConfirmCapture();
    } else if (!event->IsMouseHandled()) {
        if ((_state == FRONT_STATE && IsMouseIn(_frontTexture)) || (_state == REAR_STATE && IsMouseIn(_rearTexture))) {
            event->SetHandled();
        } else if (_state == ACTIVE_STATE) {
            Assert(false);
        }
    }
}

void OneTabControl::OnFreeMove(const WeakPointer<MouseMoveEvent>& event)
{
    // A move already taken by a tab in front drops an active tab back to rear, so only one tab
    // lights up.
    if (event->IsMouseHandled()) {
        if (_state == ACTIVE_STATE) {
            _state = REAR_STATE;
        }
        return;
    }
    // A front tab swallows moves over it without a special cursor. A rear tab under the mouse
    // turns active and shows the active cursor, and an active tab falls back once the mouse leaves
    // it.
    if (_state == FRONT_STATE) {
        if (IsMouseIn(_frontTexture)) {
            event->SetHandled();
        }
    } else if (_state == REAR_STATE) {
        if (IsMouseIn(_rearTexture)) {
            event->SetHandled();
            event->SetActiveCursor();
            _state = ACTIVE_STATE;
        }
    } else if (_state == ACTIVE_STATE) {
        if (IsMouseIn(_activeTexture)) {
            event->SetHandled();
            event->SetActiveCursor();
        } else {
            _state = REAR_STATE;
        }
    }
}

void OneTabControl::Draw()
{
    const UsingPointer<Render::Texture>* texture = nullptr;
    // The state picks the texture; the children are drawn afterwards, on top of it.
    switch (_state) {
    case FRONT_STATE: texture = &_frontTexture; break;
    case REAR_STATE: texture = &_rearTexture; break;
    case ACTIVE_STATE: texture = &_activeTexture; break;
    default: Assert(false); break;
    }
    if (texture != nullptr && Verify(*texture != NULL)) {
        const Point at = GetScreenPos();
        (*texture)->Draw(at.x, at.y);
    }
    FixedChildrenListControl::Draw();
}

// ------------------------------------------------------------------ tab set

TabSetControl::TabSetControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe), MessageReceiver(xe), _tabCount(0), _orderVariableName(GetReceiverName() + " tab order")
{
    WeakPointer<XmlElement> tabs = xe != NULL ? xe->GetRequiredChildElement("tabs") : WeakPointer<XmlElement>();
    WeakPointer<XmlElement> oneTabXml = tabs != NULL ? tabs->FindFirstChildElement() : WeakPointer<XmlElement>();
    if (tabs != NULL) {
        Assert(oneTabXml != NULL);
    }
    WeakPointer<Control> self(this);
    for (; oneTabXml != NULL; oneTabXml = oneTabXml->FindNextElement()) {
        HardPointer<Control> control = ControlFactory::CreateControl(self, oneTabXml);
        // Anything but a tab is reported and left out.
        HardPointer<OneTabControl> tab = control != NULL && control.IsKindOf<OneTabControl>()
                                             ? control.Cast<OneTabControl>()
                                             : HardPointer<OneTabControl>();
        if (Verify(tab != NULL)) {
            _tabs.push_back(tab);
            ++_tabCount;
        }
    }
    // With no tab at all, one empty tab is added so _order is never empty and FrontTab always has
    // a tab to return.
    if (!Verify(_tabCount > 0)) {
        _tabs.push_back(HardPointer<OneTabControl>(new OneTabControl(self, WeakPointer<XmlElement>())));
        _tabCount = 1;
    }
    // Loads the current player's stored order, or the default one.
    AfterPlayerChange();
}

TabSetControl::~TabSetControl()
{
    PrepareForDestruction();
}

bool TabSetControl::IsOrderValid() const
{
    // An order is valid only as a permutation of 0 .. _tabCount - 1: the right length, no
    // duplicates (the set is as large as the list), smallest 0 and largest _tabCount - 1. With 3
    // tabs, "2 0 1" passes, "0 0 2" fails on the set size and "1 2 3" fails on the bounds.
    if (static_cast<int>(_order.size()) != _tabCount) {
        return false;
    }
    std::set<int> used;
    Assert(used.size() == 0);
    used.insert(_order.begin(), _order.end());
    if (static_cast<int>(used.size()) == _tabCount) {
        Assert(_tabCount > 0);
    }
    return static_cast<int>(used.size()) == _tabCount && *used.begin() == 0 && *used.rbegin() == _tabCount - 1;
}

void TabSetControl::SetDefaultOrder()
{
    _order.clear();
    for (int i = 0; i < _tabCount; ++i) {
        _order.push_back(i);
    }
    Assert(IsOrderValid());
}

bool TabSetControl::ReadOrder(const std::string& stored)
{
    _order.clear();
    // The appended blank ends every piece, so "2 0 1" splits into 2, 0 and 1. Two adjacent blanks,
    // or an empty stored text, give an empty piece that goes through CanParse like any other.
    const std::string text = stored + " ";
    std::size_t beginPos = 0;
    while (beginPos < text.length()) {
        const std::size_t endPos = text.find(' ', beginPos);
        Assert(endPos != std::string::npos);
        Assert(endPos < text.length());
        Assert(endPos >= beginPos);
        if (endPos == std::string::npos) {
            break;
        }
        const std::string piece = text.substr(beginPos, endPos - beginPos);
        if (!Int::CanParse(piece)) {
            Int::Parse(piece); // reports the piece
            return false;
        }
        _order.push_back(Int::Parse(piece));
        beginPos = endPos + 1;
    }
    return true;
}

void TabSetControl::AfterPlayerChange()
{
    // A player with no stored order, or with a text that does not parse or does not match the
    // current tab count and indices, gets 0, 1, 2, ...
    if (!PermanentStorage::IsLocalNameDefined(_orderVariableName)) {
        SetDefaultOrder();
        return;
    }
    if (!ReadOrder(PermanentStorage::GetLocalString(_orderVariableName)) || !IsOrderValid()) {
        SetDefaultOrder();
    }
}

void TabSetControl::BeforePlayerChange()
{
    Assert(IsOrderValid());
    std::string text;
    // Each index is written with a leading blank and the first blank is then dropped: 2, 0, 1
    // becomes "2 0 1", the form ReadOrder splits.
    for (int index : _order) {
        text += " " + Int::ToString(index);
    }
    Assert(text.length() > 0);
    PermanentStorage::SetLocalString(_orderVariableName, text.empty() ? text : text.substr(1));
}

void TabSetControl::AcceptMessage(const std::string& message)
{
    std::string argument = message;
    // RemoveHead strips the prefix from argument when it is there. The receiver and the text are
    // kept until the next bring-to-front uses them; other messages go to the base class.
    if (String::RemoveHead(argument, "report tab change to ")) {
        Assert(_reportTo == "");
        _reportTo = argument;
        Assert(_reportTo != "");
    } else if (String::RemoveHead(argument, "set change message ")) {
        Assert(_reportTo != "");
        Assert(_changeMessage == "");
        _changeMessage = argument;
        Assert(_changeMessage != "");
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

// ------------------------------------------------------------------ input and drawing

// The front tab shows as the front only while the tab set works with it.
void TabSetControl::BringToFront(std::list<int>::iterator tab)
{
    // The old front is set to rear before the list changes, because FrontTab follows
    // _order.front(). The new front is then marked so the rest of the caller's walk treats it as
    // the front.
    FrontTab().SetState(OneTabControl::REAR_STATE);
    const int index = *tab;
    _order.erase(tab);
    _order.push_front(index);
    FrontTab().SetState(OneTabControl::FRONT_STATE);
    Sound::GetSoundSystem().PlaySample(TAB_CHANGE_SOUND, TAB_CHANGE_PAN, false);
    if (!_changeMessage.empty()) {
        // Swapping empties _reportTo and _changeMessage before sending, so the notice goes out
        // once and a new pair must be set for the next change. A receiver set without a message is
        // kept.
        std::string receiver;
        std::string changeMessage;
        receiver.swap(_reportTo);
        changeMessage.swap(_changeMessage);
        MessageServer::SendMessage(receiver, changeMessage);
    }
}

void TabSetControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    FrontTab().SetState(OneTabControl::FRONT_STATE);
    // next is taken before the call because BringToFront erases this node and pushes its index at
    // the head. Iterators to the other nodes stay valid, so the walk goes on with the tabs that
    // were behind it.
    for (auto tab = _order.begin(); tab != _order.end();) {
        auto next = std::next(tab);
        const bool wasCaptured = event->IsMouseCaptured();
        _tabs[*tab]->OnMouseDown(event);
        // Only the tab that turned this press into a capture moves, and only if it is not already
        // the front.
        if (!wasCaptured && event->IsMouseCaptured() && tab != _order.begin()) {
            BringToFront(tab);
        }
        tab = next;
    }
    FrontTab().SetState(OneTabControl::REAR_STATE);
}

void TabSetControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    FrontTab().SetState(OneTabControl::FRONT_STATE);
    // The loop walks a copy of _order, so changes to the list during the calls do not disturb it.
    for (int index : std::list<int>(_order)) {
        _tabs[index]->OnMouseUp(event);
    }
    FrontTab().SetState(OneTabControl::REAR_STATE);
}

void TabSetControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    FrontTab().SetState(OneTabControl::FRONT_STATE);
    for (int index : std::list<int>(_order)) {
        _tabs[index]->OnMouseMove(event);
    }
    FrontTab().SetState(OneTabControl::REAR_STATE);
}

void TabSetControl::Draw()
{
    FrontTab().SetState(OneTabControl::FRONT_STATE);
    // Tabs are drawn from the last entry to the first, so the front tab lies on top.
    for (auto tab = _order.rbegin(); tab != _order.rend(); ++tab) {
        _tabs[*tab]->Draw();
    }
    FrontTab().SetState(OneTabControl::REAR_STATE);
}

void TabSetControl::Update(float dt)
{
    // Update runs in stacking order without the front-state switch.
    for (int index : _order) {
        _tabs[index]->Update(dt);
    }
}
