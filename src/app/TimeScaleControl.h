#pragma once

#include "Utilites/Variable.h"
#include "controls/Control.h"

#include <string>
#include <vector>

// The developer's game speed (only while the global "temp:dev" is true):
// Pause steps to the next of the listed speeds that is not above normal,
// Scroll Lock to the next that is not below it, cyclically; the frame loop
// scales its time step by the chosen speed ("temp:Time scale"). A speed
// other than normal is shown as "time scale " + the speed, right-aligned at
// the control's position.
//
// XML: "font" ("name"), "scales" (every attribute one speed, in order; the
// first must be 1, all above 0).
class TimeScaleControl : public Control {
public:
    TimeScaleControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float) override {}

    int GetCurrentIndex() const { return _currentIndex; }

private:
    void ReadScales(const WeakPointer<XmlElement>& xe);
    // Moves on to the next speed that the test accepts and makes it the
    // game's speed; nothing when none does.
    template <class Accept>
    void StepTo(Accept accept);

    HardPointer<Variable<float>> _timeScale;
    std::vector<std::string> _scales;
    int _currentIndex;
    std::string _fontName;
};
