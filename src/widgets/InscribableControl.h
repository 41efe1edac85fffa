#pragma once

#include "Utilites/FPoint.h"
#include "controls/Control.h"

#include <vector>

// A control that shows text and can tell where: a tool tip that holds it
// frames the outline of its text.
class InscribableControl : public Control {
public:
    using Control::Control;

    // Appends the outline points of the control's text, in screen
    // coordinates.
    virtual void CollectTextPoints(std::vector<FPoint>& points) = 0;
};
