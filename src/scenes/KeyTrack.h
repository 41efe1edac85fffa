#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <map>

class XmlElement;

// One key of a scene track: its value, the gradients into and out of it, and
// how the segments on its sides are shaped.
struct TrackKey {
    float value = 0.0f;
    float incoming = 0.0f;
    float outgoing = 0.0f;
    bool isConst = false;
    bool isLinear = false;
};

// A float curve over a scene's normalised time 0 .. 1, read from a track
// element of a scene file ("key" children with "t", "value", "linear" and
// "const"; t is a frame, time = t / (frameCount - 1)). Between keys it is a
// cubic Hermite blend, or a straight line where both ends are linear; before
// the first key and after the last it holds their values. Gradients are
// computed once, when the track is read, in units per segment.
class KeyTrack {
public:
    virtual ~KeyTrack() = default;

    // Replaces the keys; a key at a time already read is ignored (the first
    // in the file wins). A track without keys is reported and yields 0.
    void Read(const WeakPointer<XmlElement>& track, int frameCount);
    float GetValue(float time) const;

    // For tests and tools: a key set by hand, then CalculateGradients.
    void AddKey(float time, const TrackKey& key) { _keys.emplace(time, key); }
    void CalculateGradients();
    const std::map<float, TrackKey>& GetKeys() const { return _keys; }

protected:
    // The second value as seen from the first: angle tracks take the short
    // way round.
    virtual float Toward(float from, float to) const { return (void)from, to; }
    virtual float Normalise(float value) const { return value; }
    // A value as read: checked, and made usable when it is not.
    virtual float CheckValue(float value) const { return value; }

private:
    using Keys = std::map<float, TrackKey>;

    void SetFirstGradient(Keys::iterator first);
    void SetMiddleGradients(Keys::iterator previous, Keys::iterator current, Keys::iterator next);
    void SetLastGradient(Keys::iterator previous, Keys::iterator last);

    bool _calculated = false;
    Keys _keys;
};

// A track of angles in degrees, every value in [0, 360): differences go the
// short way round, and values are brought back into [0, 360).
class AngleKeyTrack : public KeyTrack {
public:
    // b moved by a whole turn where that brings it nearer to a.
    static float NearestAngle(float a, float b);

protected:
    float Toward(float from, float to) const override { return NearestAngle(from, to); }
    float Normalise(float value) const override;
    float CheckValue(float angle) const override;
};
