#pragma once

#include "storage/PermanentVariable.h"
#include "widgets/InscribableControl.h"

#include <array>
#include <memory>
#include <string>

// A tank's comfort, beauty and fish indicators as percentages toward its next
// cup, one under another, right-aligned at the control's position: the share
// a won cup already covers no longer counts. Red at 0 %, white below 100 %,
// green at 100 %. A tool tip that holds it sizes itself around the three
// lines.
//
// XML: "tankId" (default: the active tank when built); "fonts" with "red",
// "white", "green"; "vstart" and "vspace", the offset of the first line and
// the distance between lines.
class TankIndicatorPercentControl : public InscribableControl {
public:
    TankIndicatorPercentControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;
    void CollectTextPoints(std::vector<FPoint>& points) override;

    // The percentage shown for an indicator in hundredths and the tank's cup.
    static int Shown(int value, const std::string& cup);
    // The font for a shown percentage.
    std::string FontFor(int shown) const;

private:
    // Comfort, beauty and fish, in the order of the lines.
    std::array<float, 3> Indicators();
    void DrawPercent(int x, int y, float indicator);

    std::string _tankId;
    std::unique_ptr<PermanentVariable<Local, float>> _fish;
    std::unique_ptr<PermanentVariable<Local, float>> _beauty;
    std::unique_ptr<PermanentVariable<Local, float>> _comfort;
    std::unique_ptr<PermanentVariable<Local, std::string>> _cup;
    std::string _red;
    std::string _white;
    std::string _green;
    int _vstart;
    int _vspace;
};
