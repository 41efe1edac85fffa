#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "controls/SoundSystem.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"

#include <string>

class XmlElement;

// One piece of a tank's equipment (a comfort). It always exists, bought or
// not: whether it is bought is its level, a per-player int of its tank that
// the shop raises. While the tank is shown it watches the level; the step
// from 0 to exactly 1 is the purchase: the kind's own start show begins, the
// purchase sample plays once and the working sample starts looping.
//
// The element gives "variable" (the level's name, holding ".tankId.", which
// becomes the tank's id) and "sounds" with "buy" and the optional "work".
class BaseComfort : public virtual Interface {
public:
    BaseComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId);
    ~BaseComfort() override;

    // The kind's purchase show; the base starts the working sample (once: a
    // comfort whose own loop sounds already starts no second one).
    virtual void Start();
    // The level watch; kinds call it first and then do their own work.
    virtual void Update(float dt);

    // Level above 0, read now.
    bool IsBought();
    int GetLevel();
    const std::string& GetVariableName() const { return _variableName; }
    const std::string& GetBuySound() const { return _buySound; }
    const std::string& GetWorkSound() const { return _workSound; }

private:
    void PlayWorkSound();

    HardPointer<PermanentVariableOrDef<Local, int>> _variable;
    std::string _variableName;
    std::string _buySound;
    std::string _workSound;
    int _lastLevel;
    // This comfort's working loop; the other comfort of the tank that
    // works with the same sample keeps its own.
    Sound::SoundSystemImpl::SamplePlay _workPlay;
};

// A second watch of the comforts that change their look with the tank's
// light (the compressors and the filter): the child "lightVariable" names
// ("name", holding ".tankId.") a per-player int of the tank; its step from 0
// to exactly 1 calls OnLightOn.
class BackLightWatcher {
public:
    BackLightWatcher(const WeakPointer<XmlElement>& xe, const std::string& tankId);
    virtual ~BackLightWatcher() = default;
    BackLightWatcher(const BackLightWatcher&) = delete;
    BackLightWatcher& operator=(const BackLightWatcher&) = delete;

    virtual void OnLightOn() = 0;
    virtual void Update(float dt);

    bool IsLightOn();

private:
    HardPointer<PermanentVariableOrDef<Local, int>> _lightVariable;
    int _lastLight;
};

// The level variable's name for the tank: the first ".tankId." replaced by
// the tank id. A name without the marker is reported by the caller and kept.
std::string ReplaceTankId(const std::string& name, const std::string& tankId);
