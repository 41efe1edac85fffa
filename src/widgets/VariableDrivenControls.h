#pragma once

#include "Utilites/Variable.h"
#include "controls/Control.h"
#include "controls/SingleChildControl.h"

#include <map>
#include <string>

// Parts of a screen that follow a persistent variable without code of their
// own. The variable's scope and value type come from the element's
// "variable" ("scope" "local" or "global", "type" "bool", "int" or
// "string"); each family is one class template, made by its creator for
// the pair the element names. An element naming another pair is reported
// and makes no control (the list being built leaves it out).
//
// XML of both: "variable" ("type", "scope", "name", "defaultValue": the value
// when the variable does not exist yet), "states" with "state" children:
// each "variableValue" and what to show for it, or "default" "true" and what
// to show for any value without a state of its own.

// Shows one child built from the UI template ("templateName") that the
// variable's value selects, and builds it anew at the first update after
// every change of the value, even when the new value selects the same
// template. No template for the value: no child. One variable marker in the
// name ("#global-int:Slot/0#") is replaced once, when the control is made.
template <class Scope, class T>
class VariableDrivenSwitchControl : public SingleChildControl {
public:
    VariableDrivenSwitchControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~VariableDrivenSwitchControl() override;

    void Update(float dt) override;

    // Builds the child for a changed value.
    void RefreshChild();

    const std::string& GetVariableName() const { return _variableName; }

private:
    std::map<T, std::string> _templateNames;
    std::string _defaultTemplateName;
    std::string _variableName;
    HardPointer<Variable<T>> _variable;
};

// Shows a text block, the template "BuyTankDescriptionTemplate" with its
// "[resourceName]" set to the text resource ("resourceName") the variable's
// value selects. A new value fades the old text out and the new one in, at
// 7 alpha units a second; a value without a text fades the old one out. The
// text block gets no updates and no input.
template <class Scope, class T>
class VariableTextChangeControl : public MouseTransparentControl {
public:
    static constexpr float FADE_SPEED = 7.0f;

    VariableTextChangeControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~VariableTextChangeControl() override;

    void Draw() override;
    void Update(float dt) override;

    // Takes the variable's value: its text is the next to show.
    void SelectResource();

    float GetAlpha() const { return _alpha; }
    const std::string& GetShownResourceName() const { return _shownResourceName; }
    WeakPointer<Control> GetTextControl() const { return _staticTextControl; }

private:
    void BuildPendingText();

    std::map<T, std::string> _resourceNames;
    std::string _defaultResourceName;
    std::string _shownResourceName;
    std::string _pendingResourceName;
    HardPointer<Variable<T>> _variable;
    HardPointer<Control> _staticTextControl;
    float _alpha;
};

// The registry's creators.
HardPointer<Control> CreateVariableDrivenSwitchControl(const WeakPointer<Control>& parent,
                                                       const WeakPointer<XmlElement>& xe);
HardPointer<Control> CreateVariableTextChangeControl(const WeakPointer<Control>& parent,
                                                     const WeakPointer<XmlElement>& xe);
