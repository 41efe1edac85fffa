#pragma once

#include <vector>

// A Hermite spline over time: each key carries its own time. Add the keys in
// any order, then CalculateGradient sorts them and sets the gradients.
class ParamSpline {
public:
    struct Key {
        float value;
        float value2; // a copy of the value taken when the key is added
        float time;
        float inGradient;
        float outGradient;
    };

    void AddKey(float time, float value);
    void Clear();

    // Sorts the keys by time (keys of equal time keep their order), for a
    // closed curve appends a copy of key 0, and sets the gradients. Answers
    // the segment count.
    int CalculateGradient(bool closed);

    // The value at time t: within the first segment i with time i < t <=
    // time i+1; any t outside the keys continues segment 0.
    float GetValue(float t) const;

    // The derivative at time t with respect to the segment's own parameter
    // (not divided by the segment's duration).
    float GetDerivative(float t) const;

    // The Hermite value at u of segment i.
    float GetSegmentValue(int i, float u) const;

    int GetKeyCount() const { return static_cast<int>(_keys.size()); }
    const std::vector<Key>& GetKeys() const { return _keys; }

private:
    bool HasSegment(int i) const;
    // The segment for time t and the parameter within it; false when the
    // curve has no segment.
    bool FindSegment(float t, int& i, float& u) const;
    float GetSegmentDerivative(int i, float u) const;

    std::vector<Key> _keys;
};
