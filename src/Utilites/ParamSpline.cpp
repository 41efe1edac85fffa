/*
 * Keys collect through AddKey in any order, and CalculateGradient must run before any lookup,
 * because it sorts them and fills the gradients that the segments read. GetValue and GetDerivative
 * turn a time into a segment and a local parameter through FindSegment. They then evaluate that
 * segment with the Hermite helpers of Spline.h.
 */
#include "Utilites/ParamSpline.h"

#include "Utilites/Assert.h"
#include "Utilites/Spline.h"

#include <algorithm>

void ParamSpline::AddKey(float time, float value) { _keys.push_back(Key{value, value, time, 0.0f, 0.0f}); }

void ParamSpline::Clear() { _keys.clear(); }

int ParamSpline::CalculateGradient(bool closed)
{
    auto earlier = [](const Key& a, const Key& b) { return a.time < b.time; };
    // Curves redrawn every frame (particles) are built in order already; the
    // stable sort would take a buffer from the heap each time.
    if (!std::is_sorted(_keys.begin(), _keys.end(), earlier)) {
        std::stable_sort(_keys.begin(), _keys.end(), earlier);
    }
    // The closing copy is appended after sorting, so it stays last even though its time equals key
    // 0's time.
    if (closed && !_keys.empty()) {
        _keys.push_back(_keys[0]);
    }
    int n = GetKeyCount();
    Assert(n >= 2);
    if (n < 2) {
        // With no keys this answers -1 and with one key 0, matching the segment count.
        return n - 1;
    }
    // Each end key has only one neighbour, so its outer gradient comes from that single step
    // alone.
    _keys[0].outGradient = (_keys[1].value - _keys[0].value) * 0.5f * (_keys[1].time - _keys[0].time);
    int h = n - 1;
    _keys[h].inGradient = (_keys[h].value - _keys[h - 1].value) * 0.5f * (_keys[h].time - _keys[h - 1].time);
    for (int i = 1; i < h; ++i) {
        Key& k = _keys[i];
        const Key& prev = _keys[i - 1];
        const Key& next = _keys[i + 1];
        // Average of the incoming and outgoing value steps; values 0, 2, 6 give g = 1 + 2 = 3.
        float g = (next.value - k.value) * 0.5f + (k.value - prev.value) * 0.5f;
        float span = next.time - prev.time;
        if (span != 0.0f) {
            // Splits 2g by the share of each adjacent time gap: times 0, 1, 3 with g = 3 give in =
            // 6 * 1/3 = 2 and out = 6 * 2/3 = 4.
            k.inGradient = g * 2 * (k.time - prev.time) / span;
            k.outGradient = g * 2 * (next.time - k.time) / span;
        } else {
            // Three keys at one time: no duration to share out.
            k.inGradient = g;
            k.outGradient = g;
        }
    }
    return n - 1;
}

bool ParamSpline::HasSegment(int i) const
{
    int n = GetKeyCount();
    Assert(0 <= i && i + 1 < n);
    return 0 <= i && i + 1 < n;
}

float ParamSpline::GetSegmentValue(int i, float u) const
{
    if (!HasSegment(i)) {
        return _keys.empty() ? 0.0f : _keys[0].value;
    }
    const Key& k0 = _keys[i];
    const Key& k1 = _keys[i + 1];
    return HermiteInterpolate(k0.value, k1.value, k0.outGradient, k1.inGradient, u);
}

float ParamSpline::GetSegmentDerivative(int i, float u) const
{
    if (!HasSegment(i)) {
        return 0.0f;
    }
    const Key& k0 = _keys[i];
    const Key& k1 = _keys[i + 1];
    return HermiteDerivative(k0.value, k1.value, k0.outGradient, k1.inGradient, u);
}

bool ParamSpline::FindSegment(float t, int& i, float& u) const
{
    int n = GetKeyCount();
    Assert(n >= 2);
    if (n < 2) {
        return false;
    }
    i = 0;
    // Linear scan for the first k with time k < t <= time k+1; when none matches, i stays 0.
    for (int k = 0; k + 1 < n; ++k) {
        if (_keys[k].time < t && t <= _keys[k + 1].time) {
            i = k;
            break;
        }
    }
    // In the fallback, u falls outside 0..1 and the Hermite cubic extrapolates segment 0.
    float duration = _keys[i + 1].time - _keys[i].time;
    if (duration != 0.0f) {
        u = (t - _keys[i].time) / duration;
    } else {
        // Only segment 0 can have no duration here (as the fallback): take
        // the key on t's side instead of dividing by zero.
        u = t > _keys[i].time ? 1.0f : 0.0f;
    }
    return true;
}

float ParamSpline::GetValue(float t) const
{
    int i = 0;
    float u = 0.0f;
    if (!FindSegment(t, i, u)) {
        return _keys.empty() ? 0.0f : _keys[0].value;
    }
    return GetSegmentValue(i, u);
}

float ParamSpline::GetDerivative(float t) const
{
    int i = 0;
    float u = 0.0f;
    if (!FindSegment(t, i, u)) {
        return 0.0f;
    }
    return GetSegmentDerivative(i, u);
}
