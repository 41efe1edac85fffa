#pragma once

#include "Utilites/Variable.h"
#include "controls/FixedChildrenListControl.h"

#include <string>

// Children that are drawn, updated and given input only while a condition
// holds; otherwise they are left alone entirely.
class ConditionalChildrenControl : public FixedChildrenListControl {
public:
    using FixedChildrenListControl::FixedChildrenListControl;

    virtual bool IsActive() const = 0;

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;
};

// Active while a stored boolean holds. The "variable" attribute reads
// "global:" or "local:" (the active player) and the name, optionally after
// "not ", which negates it; a variable that does not exist is created with
// "default" (false when absent). Without a scope there is nothing to read:
// the attribute is reported and the children stay inactive.
class IfControl : public ConditionalChildrenControl {
public:
    IfControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    // Read through the variable's cache each time, so a change shows at once.
    bool IsActive() const override;

private:
    HardPointer<Variable<bool>> _variable;
    bool _isNegated;
};

// Active when a stored string, read once when the screen is built, equals
// "value". The variable is named as for IfControl (without "not "); when it
// does not exist, "default" stands for it (the empty text when absent).
class IfControlWithValue : public ConditionalChildrenControl {
public:
    IfControlWithValue(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    bool IsActive() const override { return _hasVariable && _variableValue == _value; }

private:
    std::string _variableValue;
    std::string _value;
    // False when the attribute named no scope: nothing was read.
    bool _hasVariable;
};
