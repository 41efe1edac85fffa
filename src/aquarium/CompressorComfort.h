#pragma once

#include "aquarium/BaseComfort.h"
#include "aquarium/LitEquipment.h"

// An air compressor of a tank: drawn behind the tank's objects once bought,
// its pictures following the tank's light (see LitEquipment for its
// settings).
class CompressorComfort : public BaseComfort, public BackLightWatcher {
public:
    CompressorComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId);

    // The compressor's show, and the working sample of the base.
    void Start() override;
    void Update(float dt) override;
    void OnLightOn() override;
    void Draw();

    const LitEquipment& GetLook() const { return _look; }

private:
    LitEquipment _look;
};
