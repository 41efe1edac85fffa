/*
 * Gates a control's children on stored player data. ConditionalChildrenControl passes drawing,
 * updating and the three mouse events to its children only while the subclass's IsActive holds.
 * IfControl binds a boolean variable once and reads it on every check, while IfControlWithValue
 * copies a string once and compares it each time. Both parse the "variable" attribute through
 * TakeScope, which strips the scope prefix in place.
 */
#include "controls/IfControl.h"

#include "Utilites/String.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlElement.h"

namespace {

enum class Scope { None, Global, Local };

// "global:" or "local:" and the name; anything else is reported.
Scope TakeScope(std::string& name)
{
    // The prefix is removed only when it matches, so "global:Sound" leaves "Sound" in name and
    // returns Global.
    if (String::RemoveHead(name, "global:")) {
        return Scope::Global;
    }
    if (String::RemoveHead(name, "local:")) {
        return Scope::Local;
    }
    Assert(false);
    return Scope::None;
}

// Null for Scope::None, which IfControl treats as never active.
HardPointer<Variable<bool>> BindBool(Scope scope, const std::string& name, bool defaultValue)
{
    switch (scope) {
    case Scope::Global:
        return HardPointer<Variable<bool>>(new PermanentVariableOrDef<Global, bool>(name, defaultValue));
    case Scope::Local:
        return HardPointer<Variable<bool>>(new PermanentVariableOrDef<Local, bool>(name, defaultValue));
    case Scope::None:
        break;
    }
    return HardPointer<Variable<bool>>();
}

std::string ReadString(Scope scope, const std::string& name, const std::string& defaultValue)
{
    // Callers return before reaching here with Scope::None, so anything not Global is Local.
    if (scope == Scope::Global) {
        return PermanentStorage::IsGlobalNameDefined(name) ? PermanentStorage::GetGlobalString(name) : defaultValue;
    }
    return PermanentStorage::IsLocalNameDefined(name) ? PermanentStorage::GetLocalString(name) : defaultValue;
}

} // namespace

void ConditionalChildrenControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    // While inactive, children never see the press, so they can neither handle it nor capture the
    // mouse.
    if (IsActive()) {
        FixedChildrenListControl::OnMouseDown(event);
    }
}

void ConditionalChildrenControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (IsActive()) {
        FixedChildrenListControl::OnMouseUp(event);
    }
}

void ConditionalChildrenControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    if (IsActive()) {
        FixedChildrenListControl::OnMouseMove(event);
    }
}

void ConditionalChildrenControl::Draw()
{
    if (IsActive()) {
        FixedChildrenListControl::Draw();
    }
}

void ConditionalChildrenControl::Update(float dt)
{
    if (IsActive()) {
        FixedChildrenListControl::Update(dt);
    }
}

IfControl::IfControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : ConditionalChildrenControl(parent, xe), _isNegated(false)
{
    if (xe == NULL) {
        return;
    }
    std::string name = xe->GetAttributeValue("variable");
    bool defaultValue = xe->GetBoolAttributeOr("default", false);
    // "not " is taken before the scope: "not global:Sound" gives negated, Global and the name
    // "Sound".
    _isNegated = String::RemoveHead(name, "not ");
    _variable = BindBool(TakeScope(name), name, defaultValue);
    if (_variable != NULL) {
        // A variable that does not exist yet is made now, with the default.
        _variable->Get();
    }
}

bool IfControl::IsActive() const
{
    // Comparing with _isNegated acts as exclusive or: false negated is active, true negated is
    // not, and without negation the value passes through.
    return _variable != NULL && (_variable->Get() != _isNegated);
}

IfControlWithValue::IfControlWithValue(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : ConditionalChildrenControl(parent, xe), _hasVariable(false)
{
    if (xe == NULL) {
        return;
    }
    std::string name = xe->GetAttributeValue("variable");
    _value = xe->GetAttributeValue("value");
    std::string defaultValue = xe->GetStringAttributeOr("default", std::string());
    // No "not " is stripped here, so such a prefix makes TakeScope report the name and leaves the
    // control inactive.
    Scope scope = TakeScope(name);
    if (scope == Scope::None) {
        return;
    }
    _hasVariable = true;
    _variableValue = ReadString(scope, name, defaultValue);
}

