#pragma once

#include "aquarium/CausticLight.h"
#include "controls/Control.h"

// The caustic light as a decoration of any screen, at the control's
// position: the element itself holds "animation", "causticBottom" and
// "causticTop". Its floor glow repeats the texture once upwards and scrolls
// once in 15 s.
class CausticControl : public MouseTransparentControl {
public:
    CausticControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    const CausticLight& GetLight() const { return _light; }

private:
    CausticLight _light;
};
