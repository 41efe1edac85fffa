#pragma once

#include "Utilites/Color.h"
#include "Utilites/FPoint.h"
#include "Utilites/ObjectSmartPointer.h"
#include "scenes/KeyTrack.h"

#include <map>
#include <string>

class MoviePlayerObject;
class XmlElement;

// A command of a scene object that fires once when the scene's time passes
// its own ("show", "hide", "start", "stop").
class Trigger : public Interface {
public:
    Trigger(const WeakPointer<MoviePlayerObject>& parent, const std::string& command);

    // Hands the command to the object. A trigger reached again (a repeating
    // scene, or one played again after a stop) is reported and applied again.
    void Apply();
    const std::string& GetCommand() const { return _command; }

private:
    bool _applied;
    WeakPointer<MoviePlayerObject> _parent;
    std::string _command;
};

// The tracks and triggers of one scene object over the scene's normalised
// time: where it stands, its pivot, zoom, opacity, colour and angle. The
// getters answer at the stored time, which SetTime moves, firing the triggers
// passed on the way.
class ObjectInterpolator : public Interface {
public:
    ObjectInterpolator(const WeakPointer<XmlElement>& object, const WeakPointer<MoviePlayerObject>& owner,
        int frameCount);

    // newTime in 0 .. 1; a time below the stored one is a restart and fires
    // nothing for the jump.
    void SetTime(float newTime);
    // Fires every trigger with from < t <= to, in time order and, at equal
    // times, in file order.
    void ApplyTriggers(float from, float to);
    float GetTime() const { return _time; }
    // Back to the scene's start without firing anything: the player's rewind.
    void ResetTime() { _time = 0.0f; }

    FPoint GetPosition() const;
    FPoint GetCenter() const;
    float GetAngle() const;
    float GetXZoom() const;
    float GetYZoom() const;
    float GetAlpha() const;
    Color GetColor() const;

    // The tracks' values at any time, for the objects' own placement.
    float GetAngleAt(float time) const { return _angle.GetValue(time); }

    static float Clamp(float value, float min, float max);

protected:
    // A required track of the object element, read with the frame count;
    // a missing one is reported and yields 0.
    void ReadTrack(KeyTrack& track, const WeakPointer<XmlElement>& object, const char* name);

    float _time;
    int _frameCount;

private:
    void ReadTriggers(const WeakPointer<XmlElement>& triggers);

    WeakPointer<MoviePlayerObject> _owner;
    std::multimap<float, HardPointer<Trigger>> _triggers;
    AngleKeyTrack _angle;
    KeyTrack _x;
    KeyTrack _y;
    KeyTrack _xZoom;
    KeyTrack _yZoom;
    KeyTrack _centerX;
    KeyTrack _centerY;
    KeyTrack _alpha;
    KeyTrack _red;
    KeyTrack _green;
    KeyTrack _blue;
};

// Pictures and texts: the common tracks only.
class PictureInterpolator : public ObjectInterpolator {
public:
    using ObjectInterpolator::ObjectInterpolator;
};

// Frame animations: their speed in frames a second.
class AnimationInterpolator : public ObjectInterpolator {
public:
    AnimationInterpolator(const WeakPointer<XmlElement>& object, const WeakPointer<MoviePlayerObject>& owner,
        int frameCount);

    float GetFps() const { return _fps.GetValue(_time); }
    // Before the scene starts: the first key's value.
    float GetStartFps() const;

private:
    KeyTrack _fps;
};

// Particle effects: where their emitter stands in scene space.
class EffectInterpolator : public ObjectInterpolator {
public:
    EffectInterpolator(const WeakPointer<XmlElement>& object, const WeakPointer<MoviePlayerObject>& owner,
        int frameCount);

    FPoint GetEmitterPosition() const;

private:
    KeyTrack _emitterPosX;
    KeyTrack _emitterPosY;
};
