#pragma once

#include "controls/Control.h"
#include "controls/MessageReceiver.h"

#include <string>

// An invisible mark of a place on a screen: it answers "get screen pos"
// with its screen position, "x,y" in decimal.
class PositionControl : public MouseTransparentControl, public MessageReceiver {
public:
    PositionControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override {}
    void Update(float) override {}
    std::string QueryMessage(const std::string& message) override;
};
