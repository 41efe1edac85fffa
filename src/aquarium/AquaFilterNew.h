#pragma once

#include "aquarium/BaseComfort.h"
#include "aquarium/LitEquipment.h"

// The water filter of a tank: drawn behind the tank's objects once bought,
// its pictures following the tank's light, its "rotate3D" pictures turning
// (see LitEquipment for its settings).
class AquaFilterNew : public BaseComfort, public BackLightWatcher {
public:
    AquaFilterNew(const WeakPointer<XmlElement>& xe, const std::string& tankId);

    // The filter's show, and the working sample of the base.
    void Start() override;
    void Update(float dt) override;
    void OnLightOn() override;
    void Draw();

    const LitEquipment& GetLook() const { return _look; }

private:
    LitEquipment _look;
};
