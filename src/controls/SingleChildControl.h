#pragma once

#include "controls/Control.h"

#include <string>

// A control that owns one child control and passes every call on to it. The
// child may be replaced at any time except while a call is being passed on:
// then the running child is kept (and the attempt reported), since replacing
// it would destroy the control whose code is running.
class SingleChildControl : public Control {
public:
    SingleChildControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    // Builds the child from the element (marked read as a whole) with this
    // control as its parent, releasing the old child first.
    void CreateChild(const WeakPointer<XmlElement>& xe);
    void SetChild(const HardPointer<Control>& control);
    // Builds the child from the registered template itself (no copy), after
    // checking that it has no placeholder left. Without such a template the
    // old child is dropped all the same.
    void CreateChildFromTemplate(const std::string& templateName);
    WeakPointer<Control> GetChild() const { return _rootControl; }

protected:
    HardPointer<Control> _rootControl;
    bool _isControlFlowInside;

private:
    // Passes a call on to the child, marking the flow inside meanwhile.
    template <class Call>
    void Forward(Call call);
};
