/*
 * Two controls that play particle effects at their place on screen and let mouse input pass
 * through them. Each keeps its own effect list. Update counts a random pause down by frame time
 * and adds a new effect when it runs out. Draw moves the drawing origin to the control's screen
 * position and draws the whole list there. The firework control picks each name at random from a
 * list set by the current tank's stored type and plays a sound with it. The single-effect control
 * starts its effect at construction and restarts it only when a pause is configured.
 */
#include "widgets/EffectDisplayControls.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "controls/EffectLibrary.h"
#include "controls/SoundSystem.h"
#include "render/RenderDevice.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

namespace {

// The push and pop pair keeps the translation from leaking into whatever is drawn after the
// effects.
void DrawEffectsAt(const Point& at, EffectList& effects)
{
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(at.x), static_cast<float>(at.y));
    effects.Draw();
    Render::device.PopMatrix();
}

} // namespace

// Fireworks.

std::vector<std::string> FireWorkControl::FireworkNames(const std::string& tankType)
{
    std::vector<std::string> names = {"CupFireWork", "HeartFirework", "FlowerFirework", "FishFirework"};
    // Any type other than these three fails the check and leaves only the four common fireworks.
    if (tankType == "1") {
        names.insert(names.end(), {"Hell1", "Hell2"});
    } else if (tankType == "2") {
        names.insert(names.end(), {"thank1", "thank2"});
    } else if (tankType == "3") {
        names.insert(names.end(), {"Chris1", "chris2"});
    } else {
        Assert(false);
    }
    return names;
}

FireWorkControl::FireWorkControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _width(0), _heigth(0), _minPause(0.0f), _maxPause(0.0f), _pauseLeft(0.0f)
{
    if (xe == NULL) {
        return;
    }
    _width = xe->GetIntAttribute("width");
    _heigth = xe->GetIntAttribute("heigth");
    _minPause = xe->GetFloatAttribute("minPause");
    _maxPause = xe->GetFloatAttribute("maxPause");
    WeakPointer<XmlElement> sound = xe->GetRequiredChildElement("sound");
    if (sound != NULL) {
        _soundId = sound->GetAttributeValue("soundId");
    }
    // The type is found in two steps: first the current tank's name, then the stored string under
    // that name followed by " Tank Type".
    const std::string tank = PermanentStorage::GetLocalString("Current Tank");
    _names = FireworkNames(PermanentStorage::GetLocalString(tank + " Tank Type"));
}

void FireWorkControl::Update(float dt)
{
    _pauseLeft -= dt;
    // _pauseLeft starts at 0, so the first update with a positive dt already drops below zero and
    // fires.
    if (_pauseLeft >= 0.0f || _names.empty()) {
        return;
    }
    const std::string& name = _names[Math::random(static_cast<int>(_names.size()))];
    ParticleEffect* firework = _effects.AddEffect(name);
    firework->_x = static_cast<float>(_x + Math::random(_width));
    firework->_y = static_cast<float>(_y + Math::random(_heigth));
    firework->Restart();
    // The next pause is drawn only after a launch, so the countdown restarts from that moment.
    _pauseLeft = Math::random(_minPause, _maxPause);
    Sound::GetSoundSystem().PlaySample(_soundId, Sound::SoundSystemImpl::DEFAULT_PAN, false);
}

void FireWorkControl::Draw() { DrawEffectsAt(GetScreenPos(), _effects); }

// One effect.

ShowEffectControl::ShowEffectControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), _isRepeating(false), _minPause(0.0f), _maxPause(0.0f), _pauseLeft(0.0f)
{
    if (xe == NULL) {
        return;
    }
    _effectName = xe->GetAttributeValue("effect");
    const ParticleEffect& effect = EffectLibrary::FindEffect(_effectName);
    WeakPointer<XmlElement> pause = xe->GetChildElement("pause");
    if (pause != NULL) {
        _isRepeating = true;
        if (effect.IsEndless()) {
            ReportError("эффект \"" + _effectName + "\" бесконечный и перезапускается. Непорядок :)");
        }
        _minPause = pause->GetFloatAttribute("min");
        _maxPause = pause->GetFloatAttribute("max");
        // The first repeat waits a full random pause, because the constructor starts one copy
        // straight after this block.
        _pauseLeft = Math::random(_minPause, _maxPause);
    }
    StartEffect();
}

void ShowEffectControl::StartEffect()
{
    // Each start adds another effect to the list rather than replacing the one before.
    ParticleEffect* effect = _effects.AddEffect(_effectName);
    effect->_x = 0.0f;
    effect->_y = 0.0f;
    effect->Restart();
}

void ShowEffectControl::Update(float dt)
{
    if (!_isRepeating) {
        return;
    }
    _pauseLeft -= dt;
    if (_pauseLeft < 0.0f) {
        StartEffect();
        _pauseLeft = Math::random(_minPause, _maxPause);
    }
}

void ShowEffectControl::Draw() { DrawEffectsAt(GetScreenPos(), _effects); }
