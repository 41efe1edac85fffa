/*
 * Draws once in the constructor, so GetValue holds a rolled value from the start.
 */
#include "Utilites/RandomizedValue.h"

#include "Utilites/Math.h"

RandomizedValue::RandomizedValue(float base, float range)
    : _base(base)
    , _range(range)
    , _value(base)
{
    Roll();
}

float RandomizedValue::Roll()
{
    _value = _base + Math::random(_range);
    return _value;
}
