#pragma once

#include "aquarium/BaseComfort.h"

// The sunlight of a tank: light rays from above once it is bought. Its
// level also switches the tank between its dark and its lit look.
class SunlightBackComfort : public BaseComfort {
public:
    SunlightBackComfort(const WeakPointer<XmlElement>& xe, const std::string& tankId);

    void Start() override;
    void Update(float dt) override;
    // Raises the limits of the rays in force.
    virtual void Upgrade();
    // The rays; nothing unless bought.
    virtual void Draw();

    bool IsStarted() const { return _isStarted; }

private:
    bool _isStarted;
};
