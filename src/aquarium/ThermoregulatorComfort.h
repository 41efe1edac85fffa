#pragma once

#include "aquarium/BaseComfort.h"

// The heater of a tank, drawn in front of the tank's objects once bought.
class ThermoregulatorComfort : public BaseComfort {
public:
    ThermoregulatorComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId);

    void Start() override;
    void Update(float dt) override;
    void Draw();
};
