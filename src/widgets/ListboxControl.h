#pragma once

#include "controls/MessageReceiver.h"
#include "controls/SingleChildControl.h"

#include <set>
#include <string>

class KeyDownEvent;

// A sorted list of text values, one of them active, shown as rows made from
// templates inside a vertical scroll panel. Callers fill it by message
// ("clear", "add normal " + value while none is active, "set active " +
// value, "remove active"); the player changes the active value by clicking
// a row (a row template sends "click on " + its value to the list box), by
// the arrow, page, Home and End keys, or by scrolling the panel, which takes
// the active value along so that it stays between the rows "minActiveIndex"
// and "maxActiveIndex" of the window. A double click sends a message.
//
// The child is built from the scroll template ("[vScrollName]", the list
// box's name + " vScroll"; "[mutableListName]", + " mutable"; "[difference]",
// "[amount]" and "[scrollY]" for the panel's checkpoints and start), and the
// rows into the mutable list from the row templates ("[y]", "[value]",
// "[listboxId]"). "[value]" is the value in the form of
// utils::EscapeWrittenText: a row shows it with a "text:" resource name and
// sends it back as "click on " + that form. Questions: "get active", "is
// empty".
class ListboxControl : public SingleChildControl, public MessageReceiver {
public:
    ListboxControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Update(float dt) override;

    void AcceptMessage(const std::string& message) override;
    std::string QueryMessage(const std::string& message) override;

    const std::set<std::string>& GetValues() const { return _values; }
    const std::string& GetActiveValue() const { return _activeValue; }

private:
    void BuildEmptyView();
    void RebuildView();
    void RebuildRows();
    void FollowScroll();
    void HandleKey(const WeakPointer<KeyDownEvent>& event);
    // Moves the active value by up to count values (negative: back),
    // stopping at the first and the last.
    void MoveActive(int count);
    void BuildScrollPanel(int difference, int amount, int scrollY);
    void AddValue(const std::string& value);
    void RemoveActive();
    void SetActive(const std::string& value);
    void ClickOn(const std::string& value);
    // The active value's index; -1 (reported) when it is not a value.
    int ActiveIndex() const;
    int GetScrollY() const;
    // Where the value of index k stands in the window, in units of D.
    int RowOffset(int k, int scrollY) const { return k * -_itemDistance - scrollY; }

    std::string _activeItemTemplate;
    std::string _normalItemTemplate;
    std::string _scrollTemplate;
    std::string _vScrollName;
    std::string _mutableListName;
    int _itemDistance;
    int _minActiveIndex;
    int _maxActiveIndex;
    std::set<std::string> _values;
    std::string _activeValue;
    std::string _newActiveValue;
    bool _isDoubleClick;
    std::string _doubleClickMessage;
    std::string _doubleClickReceiver;
};
