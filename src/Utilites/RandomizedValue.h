#pragma once

// A value drawn anew from [base, base + range) on every roll; the last roll
// is kept until the next.
class RandomizedValue {
public:
    RandomizedValue(float base, float range);

    float Roll();
    float GetValue() const { return _value; }
    float GetBase() const { return _base; }
    float GetRange() const { return _range; }

private:
    float _base;
    float _range;
    float _value;
};
