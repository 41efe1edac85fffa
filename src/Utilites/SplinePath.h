#pragma once

#include "Utilites/Assert.h"
#include "Utilites/Spline.h"

#include <vector>

// A Hermite spline through keys spread evenly over the parameter range 0..1
// (n keys, n - 1 segments). Build it with addKey, then CalculateGradient once.
// T is float (the scripts' "Spline") or FPoint.
template <class T>
class SplinePath {
public:
    struct Key {
        T value;
        T gradient;
    };

    // The gradient is a placeholder until CalculateGradient.
    void addKey(const T& v) { _keys.push_back(Key{v, v}); }

    void Clear() { _keys.clear(); }

    int getSectors() const { return GetKeyCount() - 1; }

    int GetKeyCount() const { return static_cast<int>(_keys.size()); }

    const std::vector<Key>& GetKeys() const { return _keys; }

    // Key i, for curves whose gradients are set by hand (after
    // CalculateGradient, or instead of it).
    Key& GetKey(int i)
    {
        Assert(0 <= i && i < GetKeyCount());
        return _keys[i];
    }

    // Sets every gradient; a closed path first gains a copy of key 0 as its
    // last key, so call it once per built path. Answers the segment count.
    int CalculateGradient(bool closed)
    {
        if (_keys.empty()) {
            return -1;
        }
        int n = GetKeyCount();
        if (closed) {
            _keys.push_back(_keys[0]);
            ++n;
            T d1 = _keys[0].value - _keys[n - 2].value;
            T d2 = _keys[1].value - _keys[0].value;
            _keys[0].gradient = d1 + (d2 - d1) * 0.5f;
            _keys[n - 1].gradient = _keys[0].gradient;
        } else if (n > 1) {
            _keys[0].gradient = _keys[1].value - _keys[0].value;
            _keys[n - 1].gradient = _keys[n - 1].value - _keys[n - 2].value;
        }
        for (int i = 1; i <= n - 2; ++i) {
            T d1 = _keys[i].value - _keys[i - 1].value;
            T d2 = _keys[i + 1].value - _keys[i].value;
            _keys[i].gradient = d1 + (d2 - d1) * 0.5f;
        }
        return n - 1;
    }

    // The value at t in [0, 1] within segment i.
    T getFrame(int i, float t) const
    {
        if (!IsSegment(i)) {
            return T();
        }
        const Key& k0 = _keys[i];
        const Key& k1 = _keys[i + 1];
        return HermiteInterpolate(k0.value, k1.value, k0.gradient, k1.gradient, t);
    }

    // The slope at t within segment i, with respect to the segment's own
    // parameter.
    T getGradient(int i, float t) const
    {
        if (!IsSegment(i)) {
            return T();
        }
        const Key& k0 = _keys[i];
        const Key& k1 = _keys[i + 1];
        return HermiteDerivative(k0.value, k1.value, k0.gradient, k1.gradient, t);
    }

    // The value at the global parameter t: the last key's value from 1 on,
    // segment 0 continued below 0.
    T getGlobalFrame(float t) const
    {
        int i = 0;
        float local = 0.0f;
        if (!FindSegment(t, i, local)) {
            return _keys.empty() ? T() : _keys.back().value;
        }
        return getFrame(i, local);
    }

    // The value at the global parameter t, by the rules of getGlobalFrame.
    T GetValueAtParameter(float t) const { return getGlobalFrame(t); }

    // The slope at the global parameter t (per segment parameter); from 1 on
    // the last key's gradient, where the last segment ends.
    T GetGradientAtParameter(float t) const
    {
        int i = 0;
        float local = 0.0f;
        if (!FindSegment(t, i, local)) {
            return _keys.empty() ? T() : _keys.back().gradient;
        }
        return getGradient(i, local);
    }

private:
    bool IsSegment(int i) const
    {
        int n = GetKeyCount();
        Assert(0 <= i && i + 1 < n);
        return 0 <= i && i + 1 < n;
    }

    // The segment and local parameter for a global t; false when t lies at or
    // beyond the end (or there is no segment), where the last key answers.
    bool FindSegment(float t, int& i, float& local) const
    {
        int n = GetKeyCount();
        Assert(n > 0);
        if (n < 2) {
            return false;
        }
        float step = 1.0f / static_cast<float>(n - 1);
        float q = t / step;
        if (!(q < static_cast<float>(n - 1))) {
            return false;
        }
        // Truncation toward zero; anything before segment 0 extrapolates it.
        i = q > 0.0f ? static_cast<int>(q) : 0;
        if (i >= n - 1) {
            return false;
        }
        local = (t - step * static_cast<float>(i)) / step;
        return true;
    }

    std::vector<Key> _keys;
};
