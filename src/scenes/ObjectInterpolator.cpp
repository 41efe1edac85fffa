/*
 * Turns one scene object's XML into keyed tracks and time-stamped triggers over a normalised scene
 * time from 0 to 1. The owner moves time with SetTime, which fires the triggers passed since the
 * stored time. The getters then read each track at that stored time, clamping zoom, opacity and
 * colour to drawable ranges. Animations add a frames-per-second track and effects an emitter
 * position.
 */
#include "scenes/ObjectInterpolator.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "scenes/MoviePlayerObject.h"
#include "xml/XmlElement.h"

#include <algorithm>

Trigger::Trigger(const WeakPointer<MoviePlayerObject>& parent, const std::string& command)
    : _applied(false), _parent(parent), _command(command)
{
}

void Trigger::Apply()
{
    Assert(!_applied);
    _applied = true;
    MoviePlayerObject* parent = _parent.Get();
    if (parent == nullptr) {
        return;
    }
    Assert(_parent->ApplyTrigger(this));
}

// _time starts at -1 so the first SetTime fires triggers at time 0 too: with triggers at 0 and
// 0.5, SetTime(0) fires the first and SetTime(0.6) the second.
ObjectInterpolator::ObjectInterpolator(const WeakPointer<XmlElement>& object,
    const WeakPointer<MoviePlayerObject>& owner, int frameCount)
    : _time(-1.0f), _frameCount(frameCount), _owner(owner)
{
    // Triggers are read before the tracks; a missing "triggers" element is reported and leaves
    // none, while the tracks are still read.
    ReadTriggers(object->GetChildElement("triggers"));
    ReadTrack(_x, object, "x");
    ReadTrack(_y, object, "y");
    ReadTrack(_centerX, object, "centerX");
    ReadTrack(_centerY, object, "centerY");
    ReadTrack(_xZoom, object, "xZoom");
    ReadTrack(_yZoom, object, "yZoom");
    ReadTrack(_alpha, object, "alpha");
    ReadTrack(_red, object, "red");
    ReadTrack(_green, object, "green");
    ReadTrack(_blue, object, "blue");
    ReadTrack(_angle, object, "angle");
}

void ObjectInterpolator::ReadTrack(KeyTrack& track, const WeakPointer<XmlElement>& object, const char* name)
{
    track.Read(object->GetChildElement(name), _frameCount);
}

void ObjectInterpolator::ReadTriggers(const WeakPointer<XmlElement>& triggers)
{
    if (!Verify(triggers != NULL)) {
        return;
    }
    // Frame numbers become times by dividing by the last frame's number: with 101 frames, t=50
    // gives 0.5; a count of 0 or 1 divides by 1.
    const float lastFrame = _frameCount > 1 ? static_cast<float>(_frameCount - 1) : 1.0f;
    for (WeakPointer<XmlElement> trigger = triggers->GetChildElement("trigger"); trigger != NULL;
         trigger = trigger->GetNextElement("trigger")) {
        const float time = static_cast<float>(trigger->GetIntAttribute("t")) / lastFrame;
        // A multimap keeps equal times in the order of insertion: file order.
        _triggers.emplace(time, HardPointer<Trigger>(new Trigger(_owner, trigger->GetAttributeValue("command"))));
    }
    if (!_triggers.empty()) {
        // Times outside 0..1, from a frame past the last, are reported and kept as they are.
        Assert(_triggers.begin()->first >= 0.0f);
        Assert(_triggers.rbegin()->first <= 1.0f);
    }
}

void ObjectInterpolator::SetTime(float newTime)
{
    Assert(0.0f <= newTime && newTime <= 1.0f);
    // A time below the stored one makes the range (newTime, newTime], which is empty. Moving from
    // 0.6 to 0.1 fires nothing, not even a trigger at 0.1, and going on to 0.3 fires those in
    // (0.1, 0.3].
    if (newTime < _time) {
        _time = newTime;
    }
    ApplyTriggers(_time, newTime);
    _time = newTime;
}

// upper_bound leaves out triggers at exactly from, which fired when the time reached it.
void ObjectInterpolator::ApplyTriggers(float from, float to)
{
    // Applying a trigger may reach the scene's script and objects, never
    // this map: the range is walked as it stands.
    for (auto entry = _triggers.upper_bound(from); entry != _triggers.end() && entry->first <= to; ++entry) {
        entry->second->Apply();
    }
}

FPoint ObjectInterpolator::GetPosition() const { return FPoint(_x.GetValue(_time), _y.GetValue(_time)); }

FPoint ObjectInterpolator::GetCenter() const { return FPoint(_centerX.GetValue(_time), _centerY.GetValue(_time)); }

float ObjectInterpolator::GetAngle() const { return _angle.GetValue(_time); }

float ObjectInterpolator::GetXZoom() const { return std::max(0.001f, _xZoom.GetValue(_time)); }

float ObjectInterpolator::GetYZoom() const { return std::max(0.001f, _yZoom.GetValue(_time)); }

float ObjectInterpolator::GetAlpha() const { return Clamp(_alpha.GetValue(_time), 0.0f, 1.0f); }

Color ObjectInterpolator::GetColor() const
{
    auto byte = [this](const KeyTrack& track) {
        // Channels run from 0 to 1: 0.2 gives 51, and anything above 1 gives 255. The colour's own
        // alpha stays 255, since opacity is GetAlpha's.
        return static_cast<std::uint8_t>(Math::round(Clamp(track.GetValue(_time) * 255.0f, 0.0f, 255.0f)));
    };
    return Color(byte(_red), byte(_green), byte(_blue), 255);
}

float ObjectInterpolator::Clamp(float value, float min, float max)
{
    Assert(min <= max);
    return std::min(max, std::max(min, value));
}

AnimationInterpolator::AnimationInterpolator(const WeakPointer<XmlElement>& object,
    const WeakPointer<MoviePlayerObject>& owner, int frameCount)
    : ObjectInterpolator(object, owner, frameCount)
{
    ReadTrack(_fps, object, "fps");
}

float AnimationInterpolator::GetStartFps() const
{
    const auto& keys = _fps.GetKeys();
    // The key first in the track's map, or 0 for a track with no keys.
    return keys.empty() ? 0.0f : keys.begin()->second.value;
}

EffectInterpolator::EffectInterpolator(const WeakPointer<XmlElement>& object,
    const WeakPointer<MoviePlayerObject>& owner, int frameCount)
    : ObjectInterpolator(object, owner, frameCount)
{
    ReadTrack(_emitterPosX, object, "emitterPosX");
    ReadTrack(_emitterPosY, object, "emitterPosY");
}

FPoint EffectInterpolator::GetEmitterPosition() const
{
    return FPoint(_emitterPosX.GetValue(_time), _emitterPosY.GetValue(_time));
}
