#pragma once

#include "aquarium/BaseComfort.h"

// The water filter of a tank: drawn behind the tank's objects once bought,
// its pictures following the tank's light.
class AquaFilterNew : public BaseComfort, public BackLightWatcher {
public:
    AquaFilterNew(const WeakPointer<XmlElement>& xe, const std::string& tankId);

    void Start() override;
    void Update(float dt) override;
    void OnLightOn() override;
    void Draw();
};
