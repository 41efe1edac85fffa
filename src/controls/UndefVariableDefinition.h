#pragma once

#include "controls/Definition.h"

#include <string>

// Drops a variable of the active player when the screen that declares it
// goes away: the "name" of its required "variable" element. Whoever is the
// active player at that moment loses it.
class UndefVariableDefinition : public Definition {
public:
    explicit UndefVariableDefinition(const WeakPointer<XmlElement>& xe);
    ~UndefVariableDefinition() override;

protected:
    // Empty when the element lacked it (reported); nothing is dropped then.
    std::string _variableName;
};

// A string variable of the active player that lives as long as its screen:
// set to the "value" of the "variable" element when the screen is built,
// dropped when it goes.
class DefUndefVariableDefinition : public UndefVariableDefinition {
public:
    explicit DefUndefVariableDefinition(const WeakPointer<XmlElement>& xe);
};
