/*
 * Keeps one shared list of sequential children: a parent opens it with an empty mark before its
 * base builds the children, each child appends itself when built, and the parent then places each
 * listed child by its slot and empties the list.
 */
#include "widgets/SequentialControls.h"

#include "Utilites/Assert.h"
#include "controls/CheckTexts.h"
#include "xml/XmlElement.h"

std::vector<WeakPointer<SequentialChildControl>>& SequentialChildControl::Collected()
{
    static std::vector<WeakPointer<SequentialChildControl>> children;
    return children;
}

SequentialChildControl::SequentialChildControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, xe)
{
    VerifyAs(GetPosition() == Point(0, 0), "GetInParentPos() == Point(0, 0)");
    Register();
}

void SequentialChildControl::Register()
{
    std::vector<WeakPointer<SequentialChildControl>>& children = Collected();
    // Without the mark no parent is being built, so the child is reported and left unplaced.
    if (Verify(children.size() > 0)) {
        children.push_back(WeakPointer<SequentialChildControl>(this));
    }
}

const WeakPointer<XmlElement>& SequentialParentControl::BeginCollecting(const WeakPointer<XmlElement>& xe)
{
    std::vector<WeakPointer<SequentialChildControl>>& children = SequentialChildControl::Collected();
    // A list left over (a parent inside a parent, or a build that failed
    // half way) is dropped: its children are not this parent's.
    if (!Verify(children.size() == 0)) {
        children.clear();
    }
    // The empty entry at index 0 is the mark that Register looks for.
    children.push_back(WeakPointer<SequentialChildControl>());
    return xe;
}

SequentialParentControl::SequentialParentControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, BeginCollecting(xe))
{
    LayOut(xe);
    // Clearing ends the collection, so controls built later outside a parent are not placed by
    // this one.
    SequentialChildControl::Collected().clear();
}

void SequentialParentControl::LayOut(const WeakPointer<XmlElement>& xe)
{
    std::vector<WeakPointer<SequentialChildControl>>& children = SequentialChildControl::Collected();
    WeakPointer<XmlElement> sequence = xe == NULL ? WeakPointer<XmlElement>() : xe->GetRequiredChildElement("sequence");
    if (sequence == NULL || !Verify(children.size() > 0)) {
        return;
    }
    const int x1 = sequence->GetIntAttribute("x1");
    const int y1 = sequence->GetIntAttribute("y1");
    const int dx = sequence->GetIntAttribute("dx");
    const int dy = sequence->GetIntAttribute("dy");
    int k = 0;
    // Index 0 is the mark; k counts each later slot, a null one included, so with x1 10 and dx 20
    // the third child gets x 50.
    for (std::size_t i = 1; i < children.size(); ++i, ++k) {
        WeakPointer<SequentialChildControl> child = children[i];
        if (child == NULL) {
            continue;
        }
        VerifyAs(child->GetPosition() == Point(0, 0), "(*i)->GetInParentPos() == Point(0, 0)");
        child->_x = x1 + k * dx;
        child->_y = y1 + k * dy;
    }
}
