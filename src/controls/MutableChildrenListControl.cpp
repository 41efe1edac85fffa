/*
 * Holds an ordered list of children built from templates, each stored with its template name, plus
 * a stack of saved lists for push and pop. Messages prepare a template copy, fill its texts, and
 * create, erase or replace children at the top, the bottom or an index. Every event, draw and
 * update goes through Walk, which visits a snapshot of the children while _isControlFlowInside is
 * set. Erasing, replacing and clearing refuse to run during a walk. A pop requested during a walk
 * is counted and carried out when the outermost walk ends.
 */
#include "controls/MutableChildrenListControl.h"

#include "Utilites/Int.h"
#include "Utilites/String.h"
#include "Utilites/Timer.h"
#include "controls/ControlFactory.h"
#include "controls/TemplateLib.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <utility>

namespace {

// Sets the walk flag for a walk and gives it back its old value on every way
// out, so that a draw nested in another walk leaves that walk marked.
class WalkScope {
public:
    explicit WalkScope(bool& flag) : _flag(flag), _old(flag) { _flag = true; }
    ~WalkScope() { _flag = _old; }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

private:
    bool& _flag;
    bool _old;
};

} // namespace

MutableChildrenListControl::MutableChildrenListControl(const WeakPointer<Control>& parent,
                                                       const WeakPointer<XmlElement>& xe)
    : Control(parent, xe), MessageReceiver(xe), _isControlFlowInside(false), _pendingPops(0)
{
}

MutableChildrenListControl::~MutableChildrenListControl()
{
    AssertNoThrow(_currentTemplate == NULL);
    // Children that send this list messages while they die find it walked:
    // nothing is removed under them.
    _isControlFlowInside = true;
    // The list and the saved stack are swapped into locals before the children are destroyed, so
    // both members are already empty while the children die.
    ChildList children;
    children.swap(_children);
    std::vector<ChildList> saved;
    saved.swap(_stackOfLists);
    children.clear();
    saved.clear();
}

WeakPointer<Control> MutableChildrenListControl::GetChildAt(std::size_t index) const
{
    if (!Verify(index < _children.size())) {
        return WeakPointer<Control>();
    }
    return _children[index].child;
}

// Walking.

template <class Visit>
void MutableChildrenListControl::Walk(bool isTopFirst, Visit visit, bool mayNest)
{
    // Read before the scope sets the flag, so only the outermost walk carries out the pending
    // pops.
    const bool nested = _isControlFlowInside;
    // Only Draw passes mayNest; any other nested walk is refused and reported.
    if (!mayNest && !Verify(!_isControlFlowInside)) {
        return;
    }
    {
        WalkScope scope(_isControlFlowInside);
        // Children created during the walk join the next one.
        std::vector<HardPointer<Control>> children;
        // The snapshot holds strong pointers, so each child stays alive through its visit whatever
        // the handlers do to _children.
        children.reserve(_children.size());
        for (const Entry& entry : _children) {
            // An instance whose element made no control holds its place empty.
            if (entry.child != NULL) {
                children.push_back(entry.child);
            }
        }
        // Input goes top first, starting from the end of the list. Drawing and updating go bottom
        // first, so the top child is drawn last, over the rest.
        if (isTopFirst) {
            for (auto child = children.rbegin(); child != children.rend(); ++child) {
                visit(**child);
            }
        } else {
            for (const HardPointer<Control>& child : children) {
                visit(*child);
            }
        }
    }
    // Pops requested by handlers run now that no walk is using the list.
    if (!nested) {
        CarryOutPendingPops();
    }
}

void MutableChildrenListControl::CarryOutPendingPops()
{
    while (_pendingPops > 0) {
        --_pendingPops;
        Pop();
    }
}

void MutableChildrenListControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    Walk(true, [&event](Control& child) { child.OnMouseDown(event); });
}

void MutableChildrenListControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    Walk(true, [&event](Control& child) { child.OnMouseUp(event); });
}

void MutableChildrenListControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    Walk(true, [&event](Control& child) { child.OnMouseMove(event); });
}

void MutableChildrenListControl::Draw()
{
    // Drawing changes no list, so it may run inside another walk (a
    // screenshot taken from a handler draws the whole screen).
    Walk(false, [](Control& child) { child.Draw(); }, true);
}

void MutableChildrenListControl::Update(float dt)
{
    Walk(false, [dt](Control& child) { child.Update(dt); });
}

// Messages.

void MutableChildrenListControl::AcceptMessage(const std::string& message)
{
    std::string argument = message;
    if (message == "clear children list") {
        ClearChildren();
    } else if (String::RemoveHead(argument, "template ")) {
        PrepareTemplate(argument);
    } else if (String::RemoveHead(argument, "defineText ")) {
        DefineText(argument);
    } else if (message == "create top instance") {
        if (Verify(_currentTemplate != NULL)) {
            // The top is the end of the list: that child is drawn last and gets input first.
            CreateAt(_children.size());
        }
    } else if (message == "create bottom instance") {
        if (Verify(_currentTemplate != NULL)) {
            CreateAt(0);
        }
    } else if (String::RemoveHead(argument, "create instance before ")) {
        InsertInstance(argument);
    } else if (message == "erase top child") {
        EraseTop();
    } else if (message == "erase bottom child") {
        EraseBottom();
    } else if (String::RemoveHead(argument, "erase child at ")) {
        EraseAt(argument);
    } else if (String::RemoveHead(argument, "create instance replacing ")) {
        ReplaceAt(argument);
    } else if (message == "push") {
        Push();
    } else if (message == "pop") {
        Pop();
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

std::string MutableChildrenListControl::QueryMessage(const std::string& message)
{
    if (message == "name of top") {
        if (!Verify(_children.size() > 0)) {
            return std::string();
        }
        // The name of the template that built the top child, as stored by CreateAt.
        return _children.back().templateName;
    }
    Assert(false);
    return std::string();
}

void MutableChildrenListControl::ClearChildren()
{
    Assert(_currentTemplate == NULL);
    if (!Verify(!_isControlFlowInside)) {
        return;
    }
    TimePauser pauser;
    ChildList children;
    // Swapped out first so _children is already empty while the old children die.
    children.swap(_children);
    children.clear();
}

void MutableChildrenListControl::PrepareTemplate(const std::string& templateName)
{
    Assert(_currentTemplate == NULL);
    Assert(templateName != "");
    // The name is kept beside the copy because CreateAt stores it with the new child.
    _currentTemplateName = templateName;
    _currentTemplate = TemplateLib::CopyTemplate(templateName, true);
    Assert(_currentTemplate != NULL);
}

void MutableChildrenListControl::DefineText(const std::string& argument)
{
    if (!Verify(_currentTemplate != NULL)) {
        return;
    }
    TemplateLib::DefineTextFromMessage(_currentTemplate, argument);
}

HardPointer<Control> MutableChildrenListControl::CreateInstance()
{
    // Taken first: the new child may itself prepare the next template here.
    HardPointer<XmlElement> instance = std::move(_currentTemplate);
    TemplateLib::CheckFullyInstantiated(instance);
    instance->VisitAll();
    return ControlFactory::CreateControl(WeakPointer<Control>(this), instance);
}

void MutableChildrenListControl::CreateAt(std::size_t index)
{
    // Read before CreateInstance, whose new child may prepare another template and change
    // _currentTemplateName.
    std::string templateName = _currentTemplateName;
    HardPointer<Control> child = CreateInstance();
    // Clamped so that an index past the end appends.
    if (index > _children.size()) {
        index = _children.size();
    }
    _children.insert(_children.begin() + static_cast<std::ptrdiff_t>(index), Entry{templateName, child});
}

void MutableChildrenListControl::InsertInstance(const std::string& where)
{
    int index = Int::Parse(where);
    // Unlike erasing, an index equal to the size is allowed. Example: with 3 children, "create
    // instance before 3" adds at the top, and "before 0" adds at the bottom.
    bool isValid = Verify(index >= 0) && Verify(index <= (int)_children.size());
    isValid = Verify(_currentTemplate != NULL) && isValid;
    if (isValid) {
        CreateAt(static_cast<std::size_t>(index));
    }
}

void MutableChildrenListControl::RemoveEntry(std::size_t index)
{
    // The child is moved out and its entry erased before the child is destroyed, so the list is
    // already consistent while it dies.
    HardPointer<Control> child = std::move(_children[index].child);
    _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(index));
    child = nullptr;
}

void MutableChildrenListControl::EraseTop()
{
    if (Verify(!_isControlFlowInside) && !_children.empty()) {
        RemoveEntry(_children.size() - 1);
    }
}

void MutableChildrenListControl::EraseBottom()
{
    if (Verify(!_isControlFlowInside) && !_children.empty()) {
        RemoveEntry(0);
    }
}

void MutableChildrenListControl::EraseAt(const std::string& where)
{
    if (!Verify(!_isControlFlowInside)) {
        return;
    }
    int index = Int::Parse(where);
    if (Verify(index >= 0) && Verify(index < (int)_children.size())) {
        RemoveEntry(static_cast<std::size_t>(index));
    }
}

void MutableChildrenListControl::ReplaceAt(const std::string& where)
{
    if (!Verify(!_isControlFlowInside)) {
        return;
    }
    int index = Int::Parse(where);
    if (!Verify(index >= 0) || !Verify(index < (int)_children.size())) {
        return;
    }
    std::size_t at = static_cast<std::size_t>(index);
    Assert(_children[at].child != NULL);
    if (!Verify(_currentTemplate != NULL)) {
        return;
    }
    // The old child is destroyed before the new one is built, which leaves an empty slot at its
    // index.
    HardPointer<Control> old = std::move(_children[at].child);
    old = nullptr;
    std::string templateName = _currentTemplateName;
    HardPointer<Control> child = CreateInstance();
    // The old child may have changed the list while it died.
    if (at < _children.size() && _children[at].child == NULL) {
        // If the slot is still empty, the new child fills it. Otherwise the list has changed, and
        // the child is inserted at the old index, clamped to the current size.
        _children[at] = Entry{templateName, child};
    } else {
        _children.insert(_children.begin() + static_cast<std::ptrdiff_t>(std::min(at, _children.size())),
                         Entry{templateName, child});
    }
}

// The saved copy shares the same children, so they stay alive as long as either list holds them.
void MutableChildrenListControl::Push() { _stackOfLists.push_back(_children); }

void MutableChildrenListControl::Pop()
{
    // During a walk the pop is only counted; CarryOutPendingPops performs it when the outermost
    // walk ends.
    if (_isControlFlowInside) {
        ++_pendingPops;
        return;
    }
    if (!Verify(_stackOfLists.size() > 0)) {
        return;
    }
    // The list is whole again before the children it no longer holds die.
    ChildList dropped;
    dropped.swap(_children);
    // Example: with children A and B, "push", "create top instance" (C) and then "pop" restore the
    // list to A, B. C dies when dropped is cleared, while A and B live on in the restored list.
    _children = std::move(_stackOfLists.back());
    _stackOfLists.pop_back();
    dropped.clear();
}
