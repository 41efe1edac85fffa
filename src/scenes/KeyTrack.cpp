/*
 * Reads animation keys (a frame number, a value, and linear and const flags) into a map ordered by
 * time, scaled to 0..1 over the frame count. It then computes each key's incoming and outgoing
 * gradient and interpolates between neighbouring keys, either linearly or with cubic Hermite
 * blending. Read must come before GetValue, which asserts that the gradients were calculated.
 * Values pass through Toward, Normalise and CheckValue. For AngleKeyTrack these keep angles in [0,
 * 360) and let NearestAngle choose the short way round.
 */
#include "scenes/KeyTrack.h"

#include "Utilites/Assert.h"
#include "xml/XmlElement.h"

void KeyTrack::Read(const WeakPointer<XmlElement>& track, int frameCount)
{
    // Reset first, so that reading again never mixes in old keys.
    _keys.clear();
    _calculated = false;
    Assert(frameCount > 1);
    if (!Verify(track != NULL)) {
        // Reported once: the track then yields 0 without further reports.
        _calculated = true;
        return;
    }
    // Example: a frameCount of 11 makes lastFrame 10, so a key at t = 5 sits at time 0.5.
    const float lastFrame = frameCount > 1 ? static_cast<float>(frameCount - 1) : 1.0f;
    for (WeakPointer<XmlElement> key = track->GetChildElement("key"); key != NULL;
         key = key->GetNextElement("key")) {
        TrackKey record;
        const float time = static_cast<float>(key->GetIntAttribute("t")) / lastFrame;
        record.value = key->GetFloatAttribute("value");
        record.isLinear = key->GetBoolAttribute("linear");
        record.isConst = key->GetBoolAttribute("const");
        record.value = CheckValue(record.value);
        // When two keys share a time, the map keeps the first one.
        _keys.emplace(time, record);
    }
    CalculateGradients();
}

void KeyTrack::CalculateGradients()
{
    Assert(_keys.size() > 0);
    _calculated = true;
    // A single key needs no gradient; GetValue returns its value everywhere.
    if (_keys.size() < 2) {
        return;
    }
    auto first = _keys.begin();
    SetFirstGradient(first);
    auto previous = first;
    auto current = std::next(first);
    // Each interior key gets both gradients from its two neighbours.
    for (auto next = std::next(current); next != _keys.end(); ++previous, ++current, ++next) {
        SetMiddleGradients(previous, current, next);
    }
    SetLastGradient(previous, current);
}

void KeyTrack::SetFirstGradient(Keys::iterator first)
{
    auto second = std::next(first);
    TrackKey& a = first->second;
    const TrackKey& b = second->second;
    const float bValue = Toward(a.value, b.value);
    if (a.isLinear && b.isLinear) {
        a.outgoing = (bValue - a.value) / (second->first - first->first);
    } else if (a.isConst) {
        a.outgoing = 0.0f;
    } else {
        // Without linear or const flags the gradient is half the difference. Example: values 0 and
        // 10 give 5.
        a.outgoing = (bValue - a.value) * 0.5f;
    }
}

void KeyTrack::SetMiddleGradients(Keys::iterator previous, Keys::iterator current, Keys::iterator next)
{
    const TrackKey& p = previous->second;
    TrackKey& c = current->second;
    const TrackKey& n = next->second;
    // The neighbours' values seen from c: for angles, unwrapped the short
    // way on each side.
    const float nFromC = Toward(c.value, n.value);
    const float cFromP = Toward(p.value, c.value);
    const float nFromP = nFromC + cFromP - c.value;
    // The slope spans both intervals around c.
    const float slope = (nFromP - p.value) / (next->first - previous->first);
    if (c.isLinear && n.isLinear) {
        c.outgoing = (nFromC - c.value) / (next->first - current->first);
    } else if (c.isConst) {
        c.outgoing = 0.0f;
    } else {
        // The slope is scaled by the interval's length, because the Hermite blend runs s over 0..1
        // per interval.
        c.outgoing = (next->first - current->first) * slope;
    }
    if (p.isLinear && c.isLinear) {
        c.incoming = (cFromP - p.value) / (current->first - previous->first);
    } else if (c.isConst) {
        c.incoming = 0.0f;
    } else {
        c.incoming = (current->first - previous->first) * slope;
    }
}

void KeyTrack::SetLastGradient(Keys::iterator previous, Keys::iterator last)
{
    const TrackKey& p = previous->second;
    TrackKey& l = last->second;
    const float lValue = Toward(p.value, l.value);
    if (p.isLinear && l.isLinear) {
        l.incoming = (lValue - p.value) / (last->first - previous->first);
    } else if (l.isConst) {
        l.incoming = 0.0f;
    } else {
        l.incoming = (lValue - p.value) * 0.5f;
    }
}

float KeyTrack::GetValue(float time) const
{
    Assert(_calculated);
    if (_keys.empty()) {
        return 0.0f;
    }
    // upper_bound finds the first key strictly later than the time, so a time before the first key
    // yields the first value.
    auto after = _keys.upper_bound(time);
    if (after == _keys.begin() || _keys.size() == 1) {
        return _keys.begin()->second.value;
    }
    auto before = std::prev(after);
    // Past the last key the last value holds, and an exact hit returns the key's own value.
    if (after == _keys.end() || before->first == time) {
        return before->second.value;
    }
    const TrackKey& k0 = before->second;
    const TrackKey& k1 = after->second;
    // Example: keys at 0.2 and 0.6 and a time of 0.3 give s = 0.25.
    const float s = (time - before->first) / (after->first - before->first);
    const float p0 = k0.value;
    const float p1 = Toward(p0, k1.value);
    if (k0.isLinear && k1.isLinear) {
        return Normalise(p0 + (p1 - p0) * s);
    }
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Hermite blend of the two values with k0's outgoing and k1's incoming gradients. At s = 0 it
    // yields p0, and at s = 1 it yields p1.
    return Normalise((2 * s3 - 3 * s2 + 1) * p0 + (s3 - 2 * s2 + s) * k0.outgoing + (-2 * s3 + 3 * s2) * p1 +
                     (s3 - s2) * k1.incoming);
}

float AngleKeyTrack::NearestAngle(float a, float b)
{
    Assert(0.0f <= a && a < 360.0f);
    Assert(0.0f <= b && b < 360.0f);
    // Unwraps b to within 180 of a. Example: a = 350, b = 10 gives 370, and a = 10, b = 350 gives
    // -10.
    if (a < 180.0f && b - a > 180.0f) {
        return b - 360.0f;
    }
    if (a >= 180.0f && a - b > 180.0f) {
        return b + 360.0f;
    }
    return b;
}

float AngleKeyTrack::Normalise(float value) const
{
    // A bad key could hold any value: a bounded number of turns.
    for (int turns = 0; value < 0.0f && turns < 64; ++turns) {
        value += 360.0f;
    }
    // Each loop stops after at most 64 turns.
    for (int turns = 0; value >= 360.0f && turns < 64; ++turns) {
        value -= 360.0f;
    }
    return value;
}

float AngleKeyTrack::CheckValue(float angle) const
{
    Assert(0.0f <= angle && angle < 360.0f);
    // After the report the angle is brought into range, so that the short
    // way round stays defined.
    return Normalise(angle);
}
