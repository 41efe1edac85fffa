#include "aquarium/ThermoregulatorComfort.h"

ThermoregulatorComfort::ThermoregulatorComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId)
    : BaseComfort(xe, tankId)
{
}

void ThermoregulatorComfort::Start() {}

void ThermoregulatorComfort::Update(float dt) { BaseComfort::Update(dt); }

void ThermoregulatorComfort::Draw() {}
