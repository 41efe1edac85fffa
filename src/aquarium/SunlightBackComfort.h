#pragma once

#include "aquarium/BaseComfort.h"
#include "aquarium/LightRay.h"
#include "controls/FlarePosition.h"

#include <memory>

// The sunlight of a tank: light rays from above once it is bought. Its
// level also switches the tank between its dark and its lit look.
//
// The child "rays" gives where the rays stand ("minAngle", "maxAngle",
// "minX", "maxX", "minY") and, in its children "usual" and "upgraded", the
// limits ("maxCount", "maxY"). For 2 s after a start the new mirrored rays
// sparkle.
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
    const LightRayField& GetRays() const { return *_rays; }
    bool IsSparkling() const { return _sparkleTimer && _sparkleTimer->IsFlaring(); }

private:
    void StartSparkles();

    std::unique_ptr<LightRayField> _rays;
    std::unique_ptr<FlarePosition> _sparkleTimer;
    bool _isStarted;
};
