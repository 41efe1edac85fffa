/*
 * Builds the level watch of one tank comfort and a separate light watch. Each turns a per-player
 * variable name holding ".tankId." into the tank's own name with ReplaceTankId, opens it with
 * default 0, and remembers its current value so that Update reacts only to later changes.
 * BaseComfort also keeps the working loop's play handle. The loop starts at construction when the
 * comfort is already bought or later on purchase, and stops on destruction.
 */
#include "aquarium/BaseComfort.h"

#include "Utilites/Assert.h"
#include "controls/SoundSystem.h"
#include "xml/XmlElement.h"

namespace {

const char* const TANK_ID_MARKER = ".tankId.";

} // namespace

// Only the first marker is replaced, dots included: "Heater.tankId.Level" with tank id "3" becomes
// "Heater3Level". A name without the marker comes back unchanged.
std::string ReplaceTankId(const std::string& name, const std::string& tankId)
{
    std::string result = name;
    std::size_t at = result.find(TANK_ID_MARKER);
    if (at != std::string::npos) {
        result.replace(at, std::char_traits<char>::length(TANK_ID_MARKER), tankId);
    }
    return result;
}

BaseComfort::BaseComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId)
    : _variableName(xe->GetAttributeValue("variable")), _lastLevel(0)
{
    // A name without the marker is reported and kept; the comfort is built
    // all the same.
    AssertNoThrow(_variableName.find(".tankId.") != std::string::npos);
    _variable = HardPointer<PermanentVariableOrDef<Local, int>>(
        new PermanentVariableOrDef<Local, int>(ReplaceTankId(_variableName, tankId), 0));
    // Starting from the stored level means a comfort that is already bought when the tank opens
    // does not replay its purchase.
    _lastLevel = _variable->Get();
    // A missing child is named (and abandons the build under the comfort
    // set's guard).
    if (WeakPointer<XmlElement> sounds = xe->GetRequiredChildElement("sounds")) {
        _buySound = sounds->GetAttributeValue("buy");
        _workSound = sounds->GetStringAttributeOr("work", std::string());
    }
    if (IsBought()) {
        PlayWorkSound();
    }
}

BaseComfort::~BaseComfort() { Sound::GetSoundSystem().StopSamplePlay(_workPlay); }

void BaseComfort::Start() { PlayWorkSound(); }

void BaseComfort::Update(float)
{
    int level = _variable->Get();
    // Only the step from 0 to exactly 1 counts: a level jumping from 0 to 2, or rising from 1 to
    // 2, plays no purchase.
    if (_lastLevel == 0 && level == 1) {
        Start();
        Sound::GetSoundSystem().PlaySample(_buySound, Sound::SoundSystemImpl::DEFAULT_PAN, false);
        PlayWorkSound();
    }
    _lastLevel = level;
}

bool BaseComfort::IsBought() { return GetLevel() > 0; }

int BaseComfort::GetLevel() { return _variable->Get(); }

// The purchase asks for the loop twice (the kind's start, then the level
// watch): the second finds it sounding.
void BaseComfort::PlayWorkSound()
{
    Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
    if (!_workSound.empty() && !sound.IsSampleSounding(_workPlay)) {
        _workPlay = sound.StartSample(_workSound, Sound::SoundSystemImpl::DEFAULT_PAN, true);
    }
}

BackLightWatcher::BackLightWatcher(const WeakPointer<XmlElement>& xe, const std::string& tankId) : _lastLight(0)
{
    std::string variableName;
    if (WeakPointer<XmlElement> light = xe->GetRequiredChildElement("lightVariable")) {
        variableName = light->GetAttributeValue("name");
    }
    AssertNoThrow(variableName.find(".tankId.") != std::string::npos);
    _lightVariable = HardPointer<PermanentVariableOrDef<Local, int>>(
        new PermanentVariableOrDef<Local, int>(ReplaceTankId(variableName, tankId), 0));
    _lastLight = _lightVariable->Get();
}

void BackLightWatcher::Update(float)
{
    int light = _lightVariable->Get();
    // Same rule as the level watch: only a step from 0 to exactly 1 turns the light on.
    if (_lastLight == 0 && light == 1) {
        OnLightOn();
    }
    _lastLight = light;
}

bool BackLightWatcher::IsLightOn() { return _lightVariable->Get() > 0; }
