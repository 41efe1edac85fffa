#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "controls/Control.h"

#include <string>

class ZOrderControl;

// Where the plant the mouse carries is drawn: a player expects what the hand
// holds above everything on the screen, the shop's panels and help plates
// included, which stand above the tank. While this control stands on the
// screen, the tank named by "tank" (its receiver name) leaves its carried
// plant out of its own drawing, and this control draws it. The tank is
// looked up at the first update; a name that names no tank is reported then,
// and nothing is drawn.
class CarriedPlantControl : public MouseTransparentControl {
public:
    CarriedPlantControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

private:
    std::string _tankName;
    bool _isLookedUp;
    WeakPointer<ZOrderControl> _tank;
};
