/*
 * Builds a control's children once from XML through ControlFactory, holds them by owning pointers
 * and passes every event, update and draw on to them; the list order decides both input order and
 * drawing order. RebuildChildren lets a subclass replace the list, releasing the old children
 * before the new ones are created.
 */
#include "controls/FixedChildrenListControl.h"

#include "Utilites/Assert.h"
#include "controls/ControlFactory.h"
#include "xml/XmlElement.h"

namespace {

// Example: <FixedChildrenListControl><Button/></FixedChildrenListControl> has no "children" and no
// "position", so the element itself is the list and Button is built; with a "position" child and
// no "children" no list is found and the control stays empty.
WeakPointer<XmlElement> FindChildrenElement(const WeakPointer<XmlElement>& xe)
{
    WeakPointer<XmlElement> children = xe->GetChildElement("children");
    if (children == NULL && xe->RefName() == "FixedChildrenListControl" && xe->FindChildElement("position") == NULL) {
        return xe;
    }
    return children;
}

} // namespace

FixedChildrenListControl::FixedChildrenListControl(const WeakPointer<Control>& parent,
                                                   const WeakPointer<XmlElement>& xe)
    : Control(parent, xe)
{
    BuildChildren(xe);
}

FixedChildrenListControl::~FixedChildrenListControl() { ReleaseChildren(); }

void FixedChildrenListControl::RebuildChildren(const WeakPointer<XmlElement>& xe)
{
    ReleaseChildren();
    _children.clear();
    BuildChildren(xe);
}

void FixedChildrenListControl::BuildChildren(const WeakPointer<XmlElement>& xe)
{
    if (xe == NULL) {
        return;
    }
    WeakPointer<XmlElement> children = FindChildrenElement(xe);
    if (children == NULL) {
        return;
    }
    // Each child gets this control as its parent.
    WeakPointer<Control> self(this);
    for (WeakPointer<XmlElement> child = children->GetFirstChildElement(); child != NULL;
         child = child->GetNextElement()) {
        HardPointer<Control> control = ControlFactory::CreateControl(self, child);
        if (control == NULL) {
            // The rest of the screen is built all the same.
            ReportError("Element '" + child->RefName() + "' made no control: it is left out");
            continue;
        }
        _children.push_back(control);
    }
}

void FixedChildrenListControl::ReleaseChildren()
{
    // Nulling each entry in turn releases the children in list order; the vector keeps its emptied
    // slots until RebuildChildren clears it or the control is destroyed.
    for (HardPointer<Control>& child : _children) {
        child = nullptr;
    }
}

void FixedChildrenListControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    for (const HardPointer<Control>& child : _children) {
        child->OnMouseDown(event);
    }
}

void FixedChildrenListControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    for (const HardPointer<Control>& child : _children) {
        child->OnMouseUp(event);
    }
}

void FixedChildrenListControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    for (const HardPointer<Control>& child : _children) {
        child->OnMouseMove(event);
    }
}

void FixedChildrenListControl::Draw()
{
    for (auto child = _children.rbegin(); child != _children.rend(); ++child) {
        (*child)->Draw();
    }
}

void FixedChildrenListControl::Update(float dt)
{
    for (const HardPointer<Control>& child : _children) {
        child->Update(dt);
    }
}
