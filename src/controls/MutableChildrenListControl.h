#pragma once

#include "controls/Control.h"
#include "controls/MessageReceiver.h"

#include <cstddef>
#include <string>
#include <vector>

// A pile of children that scripts and other controls build and remove at run
// time by message: "template " + name picks a template, "defineText [p] v"
// fills its text parameters, and a "create ..." message builds the instance
// at the top, at the bottom or at a position of the pile (counted from the
// bottom). "push" saves the pile and "pop" brings it back, with the very
// controls it held. The top child is drawn last and gets input first.
//
// While the children are walked (drawing, updating, input) no child may be
// destroyed: erasing, replacing and clearing are reported and refused then,
// and a "pop" is carried out when the walk ends. Creating is allowed.
class MutableChildrenListControl : public Control, public MessageReceiver {
public:
    MutableChildrenListControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~MutableChildrenListControl() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    void AcceptMessage(const std::string& message) override;
    // "name of top": the template name that made the top child.
    std::string QueryMessage(const std::string& message) override;

    std::size_t GetChildCount() const { return _children.size(); }
    // Counted from the bottom.
    WeakPointer<Control> GetChildAt(std::size_t index) const;

private:
    struct Entry {
        std::string templateName;
        HardPointer<Control> child;
    };
    using ChildList = std::vector<Entry>;

    template <class Visit>
    void Walk(bool isTopFirst, Visit visit, bool mayNest = false);
    void CarryOutPendingPops();

    void ClearChildren();
    void PrepareTemplate(const std::string& templateName);
    void DefineText(const std::string& argument);
    void InsertInstance(const std::string& where);
    void CreateAt(std::size_t index);
    void EraseTop();
    void EraseBottom();
    void EraseAt(const std::string& where);
    void ReplaceAt(const std::string& where);
    void Push();
    void Pop();
    // The child built from the prepared template, which is used up.
    HardPointer<Control> CreateInstance();
    // Removes the entry first, so that the list is whole while its child dies.
    void RemoveEntry(std::size_t index);

    ChildList _children;
    std::vector<ChildList> _stackOfLists;
    HardPointer<XmlElement> _currentTemplate;
    std::string _currentTemplateName;
    bool _isControlFlowInside;
    int _pendingPops;
};
