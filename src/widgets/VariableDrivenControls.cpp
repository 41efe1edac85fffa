/*
 * Controls whose look follows a stored variable of local or global scope holding a bool, an int or
 * a string. The switch control maps values to template names and rebuilds its single child when
 * the variable changes. The text control maps values to resource names, fades its text out, builds
 * a new one from TEXT_TEMPLATE, then fades it in. Both read their states through ReadStates, and
 * the two creators pick the template instance from the variable's "scope" and "type" attributes.
 */
#include "widgets/VariableDrivenControls.h"

#include "Utilites/Assert.h"
#include "controls/ControlFactory.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlElement.h"

#include <algorithm>

namespace {

// A state's value as the element writes it for the variable's type.
template <class T>
T ReadValue(const XmlElement& xe, const std::string& name);

// Each specialization uses the element's getter for that type; no other T is defined.
template <>
bool ReadValue<bool>(const XmlElement& xe, const std::string& name)
{
    return xe.GetBoolAttribute(name);
}

template <>
int ReadValue<int>(const XmlElement& xe, const std::string& name)
{
    return xe.GetIntAttribute(name);
}

template <>
std::string ReadValue<std::string>(const XmlElement& xe, const std::string& name)
{
    return xe.GetAttributeValue(name);
}

template <class Scope, class T>
HardPointer<Variable<T>> MakeVariable(const XmlElement& variable, const std::string& name)
{
    // The variable is given the element's "defaultValue" attribute read as T.
    return HardPointer<Variable<T>>(
        new PermanentVariableOrDef<Scope, T>(name, ReadValue<T>(variable, "defaultValue")));
}

// The "state" children of "states", each passed to read; there must be one.
template <class ReadState>
void ReadStates(const XmlElement& xe, ReadState readState)
{
    WeakPointer<XmlElement> states = xe.GetRequiredChildElement("states");
    if (states == NULL) {
        // Without "states" no state is read, leaving no mapping and no default.
        return;
    }
    WeakPointer<XmlElement> oneStateXml = states->GetFirstChildElement();
    // A "states" element without children is asserted against; the loop below then does nothing.
    Assert(oneStateXml != NULL);
    for (; oneStateXml != NULL; oneStateXml = oneStateXml->GetNextElement()) {
        Assert(oneStateXml->GetName() == "state");
        // "default" is optional and counts as false when absent.
        readState(*oneStateXml, oneStateXml->GetBoolAttributeOr("default", false));
    }
}

// The creator's choice: the instance of the element's scope and type, or
// nothing (reported) for a pair the family does not have.
template <template <class, class> class Family>
HardPointer<Control> CreateForVariable(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
{
    WeakPointer<XmlElement> variable = xe != NULL ? xe->GetRequiredChildElement("variable") : WeakPointer<XmlElement>();
    if (variable == NULL) {
        // A null element or a missing "variable" gives a null control.
        return HardPointer<Control>();
    }
    const std::string type = variable->GetAttributeValue("type");
    const std::string scope = variable->GetAttributeValue("scope");
    if (scope == "local") {
        if (type == "string") {
            return HardPointer<Control>(new Family<Local, std::string>(parent, xe));
        }
        if (type == "int") {
            return HardPointer<Control>(new Family<Local, int>(parent, xe));
        }
        if (type == "bool") {
            return HardPointer<Control>(new Family<Local, bool>(parent, xe));
        }
    } else if (scope == "global") {
        if (type == "string") {
            return HardPointer<Control>(new Family<Global, std::string>(parent, xe));
        }
        if (type == "int") {
            return HardPointer<Control>(new Family<Global, int>(parent, xe));
        }
        if (type == "bool") {
            return HardPointer<Control>(new Family<Global, bool>(parent, xe));
        }
    }
    // Reached for any scope other than "local" or "global", or any type other than the three
    // above.
    Assert(false);
    return HardPointer<Control>();
}

// The template copied for each new text; its "[resourceName]" parameter takes the chosen name.
const char* const TEXT_TEMPLATE = "BuyTankDescriptionTemplate";

} // namespace

// ------------------------------------------------------------------ switch

template <class Scope, class T>
VariableDrivenSwitchControl<Scope, T>::VariableDrivenSwitchControl(const WeakPointer<Control>& parent,
                                                                   const WeakPointer<XmlElement>& xe)
    : SingleChildControl(parent, xe)
{
    WeakPointer<XmlElement> variable = xe->GetRequiredChildElement("variable");
    if (variable == NULL) {
        return;
    }
    _variableName = variable->GetAttributeValue("name");
    // Expanded in place before the variable is made, so the variable carries the expanded name.
    PermanentStorage::ExpandVariables(_variableName);
    _variable = MakeVariable<Scope, T>(*variable, _variableName);
    ReadStates(*xe, [this](const XmlElement& oneStateXml, bool isDefault) {
        if (isDefault) {
            // At most one default state is allowed, and its template name must be given.
            Assert(_defaultTemplateName == "");
            _defaultTemplateName = oneStateXml.GetAttributeValue("templateName");
            Assert(_defaultTemplateName != "");
            return;
        }
        const T variableValue = ReadValue<T>(oneStateXml, "variableValue");
        const std::string templateName = oneStateXml.GetAttributeValue("templateName");
        Assert(_templateNames.find(variableValue) == _templateNames.end());
        // Past the assert, a duplicate value replaces the earlier template name.
        _templateNames[variableValue] = templateName;
    });
    // Tried now rather than at the first Update; RefreshChild acts only when the variable answers
    // IsChanged.
    RefreshChild();
}

template <class Scope, class T>
VariableDrivenSwitchControl<Scope, T>::~VariableDrivenSwitchControl()
{
    // Drops the variable in the body, before the base class is destroyed.
    _variable = nullptr;
}

template <class Scope, class T>
void VariableDrivenSwitchControl<Scope, T>::RefreshChild()
{
    if (_variable == NULL || !_variable->IsChanged()) {
        return;
    }
    const typename std::map<T, std::string>::const_iterator entry = _templateNames.find(_variable->Get());
    // Example: states 1 to "A" and 2 to "B" with default "C": value 3 picks "C"; without a default
    // it picks an empty name and the child is removed.
    const std::string& templateName = entry != _templateNames.end() ? entry->second : _defaultTemplateName;
    if (templateName.empty()) {
        SetChild(HardPointer<Control>());
        return;
    }
    CreateChildFromTemplate(templateName);
}

template <class Scope, class T>
void VariableDrivenSwitchControl<Scope, T>::Update(float dt)
{
    RefreshChild();
    // Refreshing first lets a newly built child be updated in the same frame.
    SingleChildControl::Update(dt);
}

// ------------------------------------------------------------------ text

template <class Scope, class T>
VariableTextChangeControl<Scope, T>::VariableTextChangeControl(const WeakPointer<Control>& parent,
                                                               const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _alpha(1.0f)
{
    WeakPointer<XmlElement> variable = xe->GetRequiredChildElement("variable");
    if (variable == NULL) {
        return;
    }
    _variable = MakeVariable<Scope, T>(*variable, variable->GetAttributeValue("name"));
    ReadStates(*xe, [this](const XmlElement& oneStateXml, bool isDefault) {
        if (isDefault) {
            _defaultResourceName = oneStateXml.GetAttributeValue("resourceName");
            return;
        }
        const T variableValue = ReadValue<T>(oneStateXml, "variableValue");
        const std::string resourceName = oneStateXml.GetAttributeValue("resourceName");
        Assert(_resourceNames.find(variableValue) == _resourceNames.end());
        _resourceNames[variableValue] = resourceName;
    });
    SelectResource();
}

template <class Scope, class T>
VariableTextChangeControl<Scope, T>::~VariableTextChangeControl()
{
    _staticTextControl = nullptr;
    _variable = nullptr;
}

template <class Scope, class T>
void VariableTextChangeControl<Scope, T>::SelectResource()
{
    if (_variable == NULL) {
        return;
    }
    const typename std::map<T, std::string>::const_iterator entry = _resourceNames.find(_variable->Get());
    // A value without a state and no default leaves the pending name empty, so the text fades to
    // zero and stays hidden.
    _pendingResourceName = entry != _resourceNames.end() ? entry->second : _defaultResourceName;
    // Clearing the shown name forces the fade-out branch even when the new name equals the old
    // one.
    _shownResourceName.clear();
}

template <class Scope, class T>
void VariableTextChangeControl<Scope, T>::Update(float dt)
{
    if (_variable != NULL && _variable->IsChanged()) {
        SelectResource();
    }
    // Example: after a change alpha falls by FADE_SPEED * dt each frame and clamps at zero; the
    // pending text is then built, and from the next frame the else branch raises alpha back to
    // one.
    if (!_pendingResourceName.empty() || _shownResourceName.empty()) {
        _alpha -= FADE_SPEED * dt;
        if (_alpha < 0.0f) {
            _alpha = 0.0f;
            if (!_pendingResourceName.empty()) {
                BuildPendingText();
            }
        }
    } else if (_staticTextControl != NULL && _alpha < 1.0f) {
        // Fading in needs an existing text, and alpha never goes above one.
        _alpha = std::min(1.0f, _alpha + FADE_SPEED * dt);
    }
}

template <class Scope, class T>
void VariableTextChangeControl<Scope, T>::BuildPendingText()
{
    HardPointer<XmlElement> instance = TemplateLib::CopyTemplate(TEXT_TEMPLATE, true);
    if (instance != NULL) {
        // The pending name goes into the copy before the control is built from it.
        TemplateLib::SetTextParameter(instance, "[resourceName]", _pendingResourceName);
        instance->VisitAll();
        _staticTextControl = ControlFactory::CreateControl(WeakPointer<Control>(this), instance);
    }
    // If the copy fails the old text stays, yet the pending name is still recorded as shown.
    Assert(_staticTextControl != NULL);
    _shownResourceName = _pendingResourceName;
    _pendingResourceName.clear();
}

template <class Scope, class T>
void VariableTextChangeControl<Scope, T>::Draw()
{
    if (_staticTextControl == NULL || _alpha <= 0.0f) {
        return;
    }
    // Full opacity draws without touching the alpha stack; partial alpha pushes and pops a pair
    // around the draw.
    if (_alpha >= 1.0f) {
        _staticTextControl->Draw();
        return;
    }
    Render::device.PushAlpha(_alpha);
    _staticTextControl->Draw();
    Render::device.PopAlpha();
}

// ------------------------------------------------------------------ creators

template class VariableDrivenSwitchControl<Local, bool>;
template class VariableDrivenSwitchControl<Local, int>;
template class VariableDrivenSwitchControl<Local, std::string>;
template class VariableDrivenSwitchControl<Global, bool>;
template class VariableDrivenSwitchControl<Global, int>;
template class VariableDrivenSwitchControl<Global, std::string>;
template class VariableTextChangeControl<Local, bool>;
template class VariableTextChangeControl<Local, int>;
template class VariableTextChangeControl<Local, std::string>;
template class VariableTextChangeControl<Global, bool>;
template class VariableTextChangeControl<Global, int>;
template class VariableTextChangeControl<Global, std::string>;

HardPointer<Control> CreateVariableDrivenSwitchControl(const WeakPointer<Control>& parent,
                                                       const WeakPointer<XmlElement>& xe)
{
    // The explicit instantiations above cover exactly the six pairs CreateForVariable can build.
    return CreateForVariable<VariableDrivenSwitchControl>(parent, xe);
}

HardPointer<Control> CreateVariableTextChangeControl(const WeakPointer<Control>& parent,
                                                     const WeakPointer<XmlElement>& xe)
{
    return CreateForVariable<VariableTextChangeControl>(parent, xe);
}
