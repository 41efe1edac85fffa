#pragma once

#include "controls/Control.h"

#include <vector>

// A control with a list of children fixed at construction, built from its
// "children" element in document order. The first child is on top: it gets
// input first and is drawn last. Every child sees every event; a child that
// consumes one marks it, and the children after it read the mark.
class FixedChildrenListControl : public Control {
public:
    // A bare "FixedChildrenListControl" element, without "position" and
    // "children", lists its children directly.
    FixedChildrenListControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    // Releases the children in list order.
    ~FixedChildrenListControl() override;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    // Last child first, so that the first ends up on top.
    void Draw() override;
    void Update(float dt) override;

    const std::vector<HardPointer<Control>>& GetChildren() const { return _children; }

protected:
    // For controls that build their children anew from their element: the
    // old children are released first, in list order.
    void RebuildChildren(const WeakPointer<XmlElement>& xe);

private:
    void BuildChildren(const WeakPointer<XmlElement>& xe);
    void ReleaseChildren();

    std::vector<HardPointer<Control>> _children;
};
