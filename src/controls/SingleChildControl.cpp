/*
 * Forwards mouse events, drawing and updating to the one child through Forward, which holds
 * _isControlFlowInside set while the child's code runs. CreateChild and SetChild refuse through
 * Verify while that flag is set, and CreateChildFromTemplate goes through one of them. This keeps
 * a child from being released while its own code is on the stack.
 */
#include "controls/SingleChildControl.h"

#include "controls/ControlFactory.h"
#include "controls/TemplateLib.h"
#include "xml/XmlElement.h"

SingleChildControl::SingleChildControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe), _isControlFlowInside(false)
{
}

template <class Call>
void SingleChildControl::Forward(Call call)
{
    // A draw nested in another call (a screenshot from a handler) leaves the
    // outer call marked when it returns.
    const bool outer = _isControlFlowInside;
    _isControlFlowInside = true;
    // With no child, nothing is called, but the flag is still set and restored.
    if (_rootControl != NULL) {
        call(*_rootControl);
    }
    _isControlFlowInside = outer;
}

void SingleChildControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    Forward([&event](Control& child) { child.OnMouseDown(event); });
}

void SingleChildControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    Forward([&event](Control& child) { child.OnMouseUp(event); });
}

void SingleChildControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    Forward([&event](Control& child) { child.OnMouseMove(event); });
}

void SingleChildControl::Draw()
{
    Forward([](Control& child) { child.Draw(); });
}

void SingleChildControl::Update(float dt)
{
    Forward([dt](Control& child) { child.Update(dt); });
}

void SingleChildControl::CreateChild(const WeakPointer<XmlElement>& xe)
{
    if (!Verify(!_isControlFlowInside)) {
        return;
    }
    // The old child is released before the factory runs, so while the new child is being built
    // GetChild returns null.
    _rootControl = nullptr;
    if (xe != NULL) {
        xe->VisitAll();
    }
    _rootControl = ControlFactory::CreateControl(WeakPointer<Control>(this), xe);
    Assert(_rootControl != NULL);
}

void SingleChildControl::SetChild(const HardPointer<Control>& control)
{
    if (!Verify(!_isControlFlowInside)) {
        return;
    }
    _rootControl = control;
}

void SingleChildControl::CreateChildFromTemplate(const std::string& templateName)
{
    WeakPointer<XmlElement> body = TemplateLib::GetTemplate(templateName);
    if (body == NULL) {
        // This path also goes through SetChild, so it is refused while a call is being passed on.
        SetChild(HardPointer<Control>());
        return;
    }
    TemplateLib::CheckFullyInstantiated(body);
    CreateChild(body);
}
