/*
 * Keeps the list box's sorted values and its one active value in step with a scroll panel child
 * and the rows inside it, all driven by messages. The panel is rebuilt with RebuildView when the
 * active value is set by a caller or a jump key. Only the rows are rebuilt with RebuildRows when a
 * click, an arrow key or a scroll moves the active value within the current window. Clicks arrive
 * in two steps: rows report their value through ClickOn during the release, and OnMouseUp then
 * applies it. Each update, FollowScroll reads the panel's position and moves the active value
 * along with it.
 */
#include "widgets/ListboxControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "Utilites/String.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "platform/VirtualKeys.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <iterator>

ListboxControl::ListboxControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : SingleChildControl(parent, xe)
    , MessageReceiver(xe)
    , _vScrollName(GetReceiverName() + " vScroll")
    , _mutableListName(GetReceiverName() + " mutable")
    , _itemDistance(-1)
    , _minActiveIndex(0)
    , _maxActiveIndex(0)
    , _isDoubleClick(false)
{
    if (xe != NULL) {
        if (WeakPointer<XmlElement> templates = xe->GetRequiredChildElement("templates")) {
            _activeItemTemplate = templates->GetAttributeValue("activeItemTemplate");
            _normalItemTemplate = templates->GetAttributeValue("normalItemTemplate");
            _scrollTemplate = templates->GetAttributeValue("scrollTemplate");
        }
        if (WeakPointer<XmlElement> dimensions = xe->GetRequiredChildElement("dimensions")) {
            _itemDistance = dimensions->GetIntAttribute("itemDistance");
            _minActiveIndex = dimensions->GetIntAttribute("minActiveIndex");
            _maxActiveIndex = dimensions->GetIntAttribute("maxActiveIndex");
        }
        if (WeakPointer<XmlElement> doubleClick = xe->GetRequiredChildElement("doubleClickMessage")) {
            _doubleClickMessage = doubleClick->GetAttributeValue("value");
            _doubleClickReceiver = doubleClick->GetAttributeValue("receiver");
        }
    }
    // The rows are counted with the distance: rows standing still or going
    // up would divide by nothing or run backwards.
    if (!Verify(_itemDistance < 0)) {
        _itemDistance = -1;
    }
    // An inverted window is narrowed to the single row _minActiveIndex, so the active value has
    // exactly one place.
    if (!Verify(_minActiveIndex <= _maxActiveIndex)) {
        _maxActiveIndex = _minActiveIndex;
    }
    // Until a value is active, the panel has one scroll position, starts at 0 and has no rows.
    BuildEmptyView();
}

// ------------------------------------------------------------------ views

void ListboxControl::BuildScrollPanel(int difference, int amount, int scrollY)
{
    // Without its templates (reported when they were read) the list box
    // shows nothing.
    if (_scrollTemplate.empty()) {
        return;
    }
    HardPointer<XmlElement> panel = TemplateLib::CopyTemplate(_scrollTemplate, true);
    TemplateLib::SetTextParameter(panel, "[vScrollName]", _vScrollName);
    TemplateLib::SetTextParameter(panel, "[mutableListName]", _mutableListName);
    TemplateLib::SetTextParameter(panel, "[difference]", Int::ToString(difference));
    TemplateLib::SetTextParameter(panel, "[amount]", Int::ToString(amount));
    TemplateLib::SetTextParameter(panel, "[scrollY]", Int::ToString(scrollY));
    // The check reports any placeholder left unfilled in the copy before it becomes the child.
    TemplateLib::CheckFullyInstantiated(panel);
    CreateChild(panel);
}

void ListboxControl::BuildEmptyView()
{
    BuildScrollPanel(_itemDistance, 1, 0);
}

// The active value stands in the middle of the rows it may take, unless the
// start or the end of the list keeps it nearer to its edge.
void ListboxControl::RebuildView()
{
    // With no valid active value, which ActiveIndex reports, the view is left as it is.
    const int k = ActiveIndex();
    if (k < 0) {
        return;
    }
    const int n = static_cast<int>(_values.size());
    const int last = n - 1;
    // Example with rows 0 to 4, ten values and item distance -20: for k 8 the middle row 2 would
    // leave only one value below, so mid becomes 4 - 9 + 8 = 3. Row 3 is then used, scrollY is (3
    // - 8) * -20 = 100, and RowOffset gives 8 * 20 - 100 = 60, which is row 3.
    int mid = (_minActiveIndex + _maxActiveIndex) / 2;
    if (_maxActiveIndex - mid > last - k) {
        mid = _maxActiveIndex - last + k;
    }
    // Near the start, the active value cannot stand lower than its own index allows: for k 1 with
    // mid 2 it goes on row 1 and scrollY stays 0.
    const int row = mid - _minActiveIndex > k ? _minActiveIndex + k : mid;
    const int scrollY = (row - k) * _itemDistance;
    // The panel gets one position for each way the window of _maxActiveIndex - _minActiveIndex + 1
    // rows can lie over the n values, and at least one: ten values and a five-row window give 6.
    BuildScrollPanel(-_itemDistance, std::max(_minActiveIndex - _maxActiveIndex + n, 1), scrollY);
    RebuildRows();
}

void ListboxControl::RebuildRows()
{
    // The old rows are cleared first, so each rebuild leaves one row per value, in the set's
    // sorted order.
    MessageServer::SendMessage(_mutableListName, "clear children list");
    bool wasFound = false;
    int k = 0;
    for (const std::string& value : _values) {
        const bool isActive = value == _activeValue;
        if (isActive) {
            Assert(!wasFound);
            wasFound = true;
        }
        MessageServer::SendMessage(_mutableListName,
                                   "template " + (isActive ? _activeItemTemplate : _normalItemTemplate));
        // Row k stands at _itemDistance * k, so with the negative distance each row lies one
        // distance further down than the one before.
        MessageServer::SendMessage(_mutableListName, "defineText [y] " + Int::ToString(_itemDistance * k));
        // The row shows and sends back the value as written, whatever
        // template or markup characters it holds.
        MessageServer::SendMessage(_mutableListName, "defineText [value] " + utils::EscapeWrittenText(value));
        MessageServer::SendMessage(_mutableListName, "defineText [listboxId] " + GetReceiverName());
        MessageServer::SendMessage(_mutableListName, "create top instance");
        ++k;
    }
    Assert(wasFound);
}

int ListboxControl::ActiveIndex() const
{
    // The set is sorted, so the index is the active value's rank, counted by walking from the
    // start.
    auto i = _values.find(_activeValue);
    if (!Verify(i != _values.end())) {
        return -1;
    }
    return static_cast<int>(std::distance(_values.begin(), i));
}

int ListboxControl::GetScrollY() const
{
    return Int::Parse(MessageServer::SendMessageReply(_vScrollName, "get Y"));
}

// The active value goes along with the panel so that it stays inside its
// rows, but never beyond the first or the last value.
void ListboxControl::FollowScroll()
{
    if (_activeValue.empty()) {
        return;
    }
    int k = ActiveIndex();
    if (k < 0) {
        return;
    }
    // Both loops test the active value's offset against the rows just outside the window,
    // _minActiveIndex - 1 and _maxActiveIndex + 1, measured in multiples of distance.
    const int distance = -_itemDistance;
    const int scrollY = GetScrollY();
    const int n = static_cast<int>(_values.size());
    const int before = k;
    // Example with distance 20, rows 1 to 3 and scrollY 40, starting at k 1: index 1 stands at -20
    // and index 2 at 0, both at or before row 0, so k steps on to 3. Its offset 20 is row 1, and
    // the second loop finds 20 below 80 and stops.
    while (RowOffset(k, scrollY) <= (_minActiveIndex - 1) * distance && k + 1 < n) {
        ++k;
    }
    while (RowOffset(k, scrollY) >= (_maxActiveIndex + 1) * distance && k > 0) {
        --k;
    }
    Assert(RowOffset(k, scrollY) > (_minActiveIndex - 1) * distance);
    Assert(RowOffset(k, scrollY) < (_maxActiveIndex + 1) * distance);
    if (k != before) {
        _activeValue = *std::next(_values.begin(), k);
        RebuildRows();
    }
}

// ------------------------------------------------------------------ messages

void ListboxControl::AcceptMessage(const std::string& message)
{
    // argument starts as the whole message; RemoveHead strips a matching prefix from it, and the
    // branches are tried in order.
    std::string argument = message;
    if (message == "clear") {
        _values.clear();
        _activeValue.clear();
        BuildEmptyView();
    } else if (String::RemoveHead(argument, "add normal ")) {
        AddValue(argument);
    } else if (message == "remove active") {
        RemoveActive();
    } else if (String::RemoveHead(argument, "set active ")) {
        SetActive(argument);
    } else if (String::RemoveHead(argument, "click on ")) {
        // A row sends its value in the escaped written form, so it is turned back before it is
        // compared with the values.
        ClickOn(utils::UnescapeWrittenText(argument));
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

void ListboxControl::AddValue(const std::string& newValue)
{
    // Values may be added only before any is active, and each value only once; an empty value is
    // reported and not added.
    Assert(_activeValue == "");
    Assert(_values.find(newValue) == _values.end());
    if (Verify(newValue != "")) {
        _values.insert(newValue);
    }
}

// The last value stays: a list box with an active value is never empty.
void ListboxControl::RemoveActive()
{
    // At least two values must be present, so that one is left to become active.
    if (!Verify(_activeValue != "") || !Verify(_values.size() > 1)) {
        return;
    }
    auto i = _values.find(_activeValue);
    if (!Verify(i != _values.end())) {
        return;
    }
    i = _values.erase(i);
    // The value after the removed one becomes active, or the new last value when the last was
    // removed: removing c from a, b, c makes b active.
    _activeValue = i != _values.end() ? *i : *_values.rbegin();
    RebuildView();
}

void ListboxControl::SetActive(const std::string& newActiveValue)
{
    // An empty or unknown value is reported and leaves the active value and the view as they are.
    if (!Verify(newActiveValue != "") || !Verify(_values.find(newActiveValue) != _values.end())) {
        return;
    }
    _activeValue = newActiveValue;
    RebuildView();
}

void ListboxControl::ClickOn(const std::string& value)
{
    Assert(_newActiveValue == "");
    // The row's value is only noted here; OnMouseUp makes it active after the release has gone
    // through all rows.
    _newActiveValue = value;
    // An empty or unknown value is reported and dropped, so OnMouseUp sees no row clicked.
    if (!Verify(_newActiveValue != "") || !Verify(_values.find(_newActiveValue) != _values.end())) {
        _newActiveValue.clear();
    }
}

std::string ListboxControl::QueryMessage(const std::string& message)
{
    if (message == "get active") {
        Assert(_activeValue != "");
        return _activeValue;
    }
    if (message == "is empty") {
        return _values.empty() ? "true" : "false";
    }
    return MessageReceiver::QueryMessage(message);
}

// ------------------------------------------------------------------ input

void ListboxControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    _isDoubleClick = event.IsKindOf<MouseDoubleClickEvent>();
    SingleChildControl::OnMouseDown(event);
}

// A row clicked during the release becomes active once the release is
// through; a double click is told after that, so its receiver reads the
// new active value. A double click that hit no row (elsewhere on the
// screen) chooses nothing and is not told.
void ListboxControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    Assert(_newActiveValue == "");
    _newActiveValue.clear();
    // Rows reached by this release send "click on", which lands in ClickOn and fills
    // _newActiveValue.
    SingleChildControl::OnMouseUp(event);
    const bool isRowClicked = !_newActiveValue.empty();
    if (isRowClicked) {
        if (Verify(_values.find(_newActiveValue) != _values.end())) {
            _activeValue = _newActiveValue;
        }
        _newActiveValue.clear();
        RebuildRows();
    }
    if (_isDoubleClick) {
        _isDoubleClick = false;
        if (isRowClicked) {
            MessageServer::SendMessage(_doubleClickReceiver, _doubleClickMessage);
        }
    }
}

void ListboxControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    SingleChildControl::OnMouseMove(event);
    // Key presses reach the list box as a kind of move event and are handled after the children
    // have seen them.
    if (event.IsKindOf<KeyDownEvent>()) {
        HandleKey(event.DynamicCast<KeyDownEvent>());
    }
}

void ListboxControl::MoveActive(int count)
{
    const int n = static_cast<int>(_values.size());
    const int k = std::max(0, std::min(ActiveIndex() + count, n - 1));
    _activeValue = *std::next(_values.begin(), k);
}

void ListboxControl::HandleKey(const WeakPointer<KeyDownEvent>& event)
{
    namespace vk = platform::vk;
    // A key that another control already took, or one that comes with no valid active value, is
    // left alone.
    if (event->IsKeyHandled() || _activeValue.empty() || ActiveIndex() < 0) {
        return;
    }
    const int distance = -_itemDistance;
    const int k = ActiveIndex();
    const int n = static_cast<int>(_values.size());
    // The window spans width + 1 rows, and half is its rounded-up half: rows 0 to 4 give width 4
    // and half 2.
    const int width = _maxActiveIndex - _minActiveIndex;
    const int half = (width + 1) / 2;
    switch (event->GetKeyCode()) {
    case vk::Down:
        if (k + 1 < n) {
            MoveActive(1);
            RebuildRows();
            const int scrollY = GetScrollY();
            // When the new active row passes below row _maxActiveIndex, the panel's "min" end is
            // pressed and released and its position set one higher.
            if (RowOffset(k + 1, scrollY) > _maxActiveIndex * distance) {
                MessageServer::SendMessage(_vScrollName, "min pressed");
                MessageServer::SendMessage(_vScrollName, "min not pressed");
                MessageServer::SendMessage(_vScrollName, "set Y " + Int::ToString(scrollY + 1));
            }
        }
        event->SetHandled();
        break;
    case vk::Up:
        if (k > 0) {
            MoveActive(-1);
            RebuildRows();
            const int scrollY = GetScrollY();
            // Mirror of Down: when the row passes above row _minActiveIndex, the panel's "max" end
            // is pressed and released and its position set one lower.
            if (RowOffset(k - 1, scrollY) < _minActiveIndex * distance) {
                MessageServer::SendMessage(_vScrollName, "max pressed");
                MessageServer::SendMessage(_vScrollName, "max not pressed");
                MessageServer::SendMessage(_vScrollName, "set Y " + Int::ToString(scrollY - 1));
            }
        }
        event->SetHandled();
        break;
    case vk::Home:
    case vk::End:
        _activeValue = event->GetKeyCode() == vk::Home ? *_values.begin() : *_values.rbegin();
        RebuildView();
        event->SetHandled();
        break;
    case vk::Next:
        // Page Down first moves by width - half and centres the view there, then moves on by half
        // without moving the view. With width 4, the view centres two values on and the active
        // value ends four on.
        MoveActive(width - half);
        RebuildView();
        MoveActive(half);
        RebuildRows();
        break;
    case vk::Prior:
        // Page Up mirrors it: back by half, centre the view, then back by width - half more.
        MoveActive(-half);
        RebuildView();
        MoveActive(-(width - half));
        RebuildRows();
        break;
    default:
        break;
    }
}

void ListboxControl::Update(float dt)
{
    SingleChildControl::Update(dt);
    // Each update checks the panel's position after the children may have moved it, so scrolling
    // takes the active value along.
    FollowScroll();
}
