#pragma once

#include "controls/FixedChildrenListControl.h"

#include <vector>

// A row or column laid out without positions: every SequentialChildControl
// built anywhere inside a SequentialParentControl is placed by the parent,
// in the order the children finish their construction (an inner one before
// its outer one), the first at ("x1", "y1") of the parent's "sequence"
// element and each next one a step ("dx", "dy") further. A sequential child
// carries no position of its own.
class SequentialParentControl : public FixedChildrenListControl {
public:
    SequentialParentControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

private:
    // Opens the list the children register with; answers the element, so
    // that it runs before the children are built.
    static const WeakPointer<XmlElement>& BeginCollecting(const WeakPointer<XmlElement>& xe);
    void LayOut(const WeakPointer<XmlElement>& xe);
};

class SequentialChildControl : public FixedChildrenListControl {
public:
    SequentialChildControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

private:
    friend class SequentialParentControl;

    // The children built since the parent began, after an empty mark; empty
    // while no parent is being built.
    static std::vector<WeakPointer<SequentialChildControl>>& Collected();
    void Register();
};
