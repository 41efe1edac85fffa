#pragma once

#include "Utilites/Variable.h"
#include "controls/SingleChildControl.h"

#include <string>

// Shows whether the player can afford something: its one child is built
// from the "enough" template while the per-player int "Money" is at least
// the cost, else from the "notEnough" one, and rebuilt when the money
// changes.
//
// XML: "cost" (int); "enough" and "notEnough", each with "templateName".
// "Money" must exist; without it the control shows nothing.
class IfMoneyControl : public SingleChildControl {
public:
    IfMoneyControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    // Rebuilds the child first when the money has changed.
    void Update(float dt) override;

private:
    void RebuildWhenMoneyChanged();

    HardPointer<ReadVariable<int>> _money;
    int _cost;
    std::string _enoughTemplate;
    std::string _notEnoughTemplate;
};
