#pragma once

#include "controls/Definition.h"

#include <string>

// Drops a variable of the active player when the screen that declares it
// goes away: the "name" of its required "variable" element.
class UndefVariableDefinition : public Definition {
public:
    explicit UndefVariableDefinition(const WeakPointer<XmlElement>& xe);
    ~UndefVariableDefinition() override;

private:
    std::string _variableName;
};
