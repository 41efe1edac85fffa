#pragma once

#include "controls/Control.h"
#include "shop/CountingMoney.h"

#include <memory>

// The player's money on a screen: the money text centred on the control's
// position, counting from the amount the player saw last (CountingMoney).
// It ignores the mouse.
//
// XML: "options" (required) with "variableName" (the per-player int shown,
// which must exist), "oldValueStoreTo" (the per-player int that keeps the
// amount last shown), "font" and optionally "prefixResourceName" (only
// "MoneyPrefix" exists); "CountingFlare", the timer of a count at
// construction (a FlarePosition element).
class MoneyControl : public MouseTransparentControl {
public:
    MoneyControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
    ~MoneyControl() override;

    void Draw() override;
    void Update(float dt) override;

    // The amount drawn now; 0 without a money variable.
    int GetShownAmount();
    bool IsCounting() const { return _money && _money->IsCounting(); }

private:
    // Empty when the options are missing or name no existing variable.
    std::unique_ptr<CountingMoney> _money;
};
