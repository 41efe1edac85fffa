#pragma once

#include "Utilites/ObjectSmartPointer.h"

#include <string>

class XmlElement;

// The timer of short recurring effects: it waits (the delay before the first
// flare, later a random pause), runs one flare of a fixed length, and then
// either stops for good (flare once) or waits again. A glint, a crab's play,
// a fade, the phases of an animated text: each asks whether a flare is
// running and how far it has come. Owners hold it through an owning pointer;
// an empty pointer means that the timer is not running.
class FlarePosition : public Interface {
public:
    // Required attributes "flareLife", "flareOnce", "minFlarePause",
    // "maxFlarePause" and "beforeFirstFlare".
    explicit FlarePosition(const WeakPointer<XmlElement>& xe);
    // Negative times are reported (and kept as given).
    FlarePosition(float flareLife, bool flareOnce, float minFlarePause, float maxFlarePause, float beforeFirstFlare);

    // The sample played once whenever a flare starts; empty for none.
    void SetSoundName(const std::string& name) { _soundName = name; }

    // Counts down by dt. The overshoot below 0 at the end of a flare is kept
    // in the next cycle, so the rhythm does not drift with the frame rate.
    void Update(float dt);

    // 0 <= countdown <= flare life.
    bool IsFlaring() const;
    // While a flare runs and has begun: 0 at its start rising to 1 at its
    // end; 1 at every other moment (also before the flare's first advance).
    float GetFlareProgress() const;
    // The same while flaring, also right at the start (then 0); the flare
    // life must be above 0.
    float GetFlareValue() const;
    // Whether the countdown has gone below the flare life: the flare has
    // advanced (or is over). False while it waits or has not moved yet.
    bool HasFlareStarted() const { return _countdown < _flareLife; }
    // Set when a flare has ended; stays set.
    bool IsDone() const { return _done; }
    // How far below 0 the countdown went in the update that ended a flare;
    // 0 after every other update.
    float GetOvershoot() const { return _overshoot; }
    float GetFlareLife() const { return _flareLife; }
    float GetCountdown() const { return _countdown; }

private:
    void Start();

    float _minFlarePause;
    float _maxFlarePause;
    float _flareLife;
    float _countdown;
    bool _flareOnce;
    bool _done;
    std::string _soundName;
    float _beforeFirstFlare;
    float _overshoot;
};
