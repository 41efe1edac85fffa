/*
 * Implements the flare timer as a single countdown: the flare occupies its last flareLife seconds,
 * the time above that is the wait, and the end of a flare either freezes the timer or adds a new
 * flare and a random pause.
 */
#include "controls/FlarePosition.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "controls/SoundSystem.h"
#include "xml/XmlElement.h"

FlarePosition::FlarePosition(const WeakPointer<XmlElement>& xe)
    : _minFlarePause(xe->GetFloatAttribute("minFlarePause"))
    , _maxFlarePause(xe->GetFloatAttribute("maxFlarePause"))
    , _flareLife(xe->GetFloatAttribute("flareLife"))
    , _countdown(0.0f)
    , _flareOnce(xe->GetBoolAttribute("flareOnce"))
    , _done(false)
    , _beforeFirstFlare(xe->GetFloatAttribute("beforeFirstFlare"))
    , _overshoot(0.0f)
{
    Assert(_flareLife >= 0 && _minFlarePause >=0 && _maxFlarePause >=0);
    Start();
}

FlarePosition::FlarePosition(float flareLife, bool flareOnce, float minFlarePause, float maxFlarePause,
    float beforeFirstFlare)
    : _minFlarePause(minFlarePause)
    , _maxFlarePause(maxFlarePause)
    , _flareLife(flareLife)
    , _countdown(0.0f)
    , _flareOnce(flareOnce)
    , _done(false)
    , _beforeFirstFlare(beforeFirstFlare)
    , _overshoot(0.0f)
{
    Assert(flareLife >= 0 && minFlarePause >=0 && maxFlarePause >=0);
    Start();
}

void FlarePosition::Start()
{
    // Keeps the pause range ordered for Math::random when the maximum given is below the minimum.
    _maxFlarePause = Math::max(_minFlarePause, _maxFlarePause);
    _countdown = _beforeFirstFlare + _flareLife;
}

void FlarePosition::Update(float dt)
{
    if (_flareOnce && _done && _countdown <= 0) {
        return;
    }
    Assert(_flareLife >= 0);
    // Example: flareLife 1 and beforeFirstFlare 2 give countdown 3; an update of 2.5 leaves 0.5,
    // crossing below 1, so the sound plays and the progress is 0.5; an update of 0.7 then gives
    // -0.2, which ends the flare and is kept as overshoot.
    bool wasWaiting = _countdown >= _flareLife;
    _countdown -= dt;
    if (wasWaiting && _countdown < _flareLife && !_soundName.empty()) {
        Sound::GetSoundSystem().PlaySample(_soundName, Sound::SoundSystemImpl::DEFAULT_PAN, false);
    }
    if (_countdown <= 0) {
        _done = true;
        _overshoot = _countdown;
        if (!_flareOnce) {
            _countdown += _flareLife + Math::random(_minFlarePause, _maxFlarePause);
        }
    } else {
        _overshoot = 0.0f;
    }
}

bool FlarePosition::IsFlaring() const { return 0 <= _countdown && _countdown <= _flareLife; }

float FlarePosition::GetFlareProgress() const
{
    if (IsFlaring() && _flareLife > _countdown) {
        return 1.0f - _countdown / _flareLife;
    }
    return 1.0f;
}

float FlarePosition::GetFlareValue() const
{
    // Guards the division below.
    if (!Verify(_flareLife > 0)) {
        return 1.0f;
    }
    return IsFlaring() ? 1.0f - _countdown / _flareLife : 1.0f;
}
