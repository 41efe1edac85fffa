#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Variable.h"

#include <string>

// The decimal text of an integer variable that it owns.
class IntImageVariable : public Variable<std::string> {
public:
    explicit IntImageVariable(const HardPointer<Variable<int>>& source);

    std::string Get() override;
    bool IsChanged() override;
    // Text that is no integer is reported and changes nothing.
    void Set(std::string text) override;

private:
    HardPointer<Variable<int>> _source;
};
