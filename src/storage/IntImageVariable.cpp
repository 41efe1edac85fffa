#include "storage/IntImageVariable.h"

#include "Utilites/Int.h"

IntImageVariable::IntImageVariable(const HardPointer<Variable<int>>& source)
    : _source(source)
{
}

std::string IntImageVariable::Get() { return Int::ToString(_source->Get()); }

bool IntImageVariable::IsChanged() { return _source->IsChanged(); }

void IntImageVariable::Set(std::string text)
{
    int value = Int::Parse(text);
    // A malformed text reads as 0 after its report; storing that 0 would
    // overwrite the value with something nobody entered.
    if (Int::ToString(value) != text) {
        return;
    }
    _source->Set(value);
}
