#pragma once

#include "controls/Control.h"
#include "storage/PermanentVariable.h"

#include <memory>
#include <string>

// The active tank's name, one line centred on the control's position, squeezed
// when it is wider than NAME_WIDTH; it follows changes of "Current Tank". A
// tank without a stored name gets its type's default name. It ignores the
// mouse.
//
// XML: "font" (required) with "name".
class TankNameControl : public MouseTransparentControl {
public:
    static constexpr int NAME_WIDTH = 140;

    TankNameControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void Update(float dt) override;

    const std::string& GetTankId() const { return _tankId; }

private:
    void BindName();

    std::string _font;
    std::string _tankId;
    std::unique_ptr<PermanentVariableOrDef<Local, std::string>> _currentTank;
    std::unique_ptr<PermanentVariableOrDef<Local, std::string>> _name;
};
