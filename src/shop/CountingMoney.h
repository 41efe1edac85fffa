#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Point.h"
#include "Utilites/Variable.h"
#include "controls/FlarePosition.h"

#include <string>

class XmlElement;

// The counting part of a money display: it shows the player's money and,
// when the money changes, counts from the amount it showed to the new one
// with a short glow instead of jumping.
//
// The amount last shown is kept per player under a name of its own (the
// old value), so that a display built later counts up from what the player
// saw last: when the old value is below the money, counting starts at once
// on the timer of the "CountingFlare" element, with the sample "counter" at
// the start of its flare. Otherwise the display settles on the money and
// never counts down when it is built. A change of the money while shown
// counts up or down over half a second, silently. Whenever the display
// settles, and when it is destroyed, the old value becomes the money, so a
// change is counted once.
class CountingMoney {
public:
    // The money variable must exist. The counting element is read only when
    // counting starts now and marked read otherwise; a missing one is
    // reported and the half-second count stands in.
    CountingMoney(const HardPointer<ReadVariable<int>>& money, const std::string& oldValueName,
        const std::string& fontName, const WeakPointer<XmlElement>& countingFlare);
    ~CountingMoney();
    CountingMoney(const CountingMoney&) = delete;
    CountingMoney& operator=(const CountingMoney&) = delete;

    void Update(float dt);
    // The money text centred on the point, its baseline through it; while
    // counting, lit by a second print that glows up and fades.
    void Draw(const Point& at);

    // The amount drawn now.
    int GetShownAmount();
    bool IsCounting() const { return _timer != NULL; }

private:
    void StartCounting(const HardPointer<FlarePosition>& timer);
    // The count is over: the money is what is shown and kept.
    void Settle();

    HardPointer<ReadVariable<int>> _money;
    std::string _oldValueName;
    std::string _fontName;
    // The settled amount and the amount shown while counting.
    int _base;
    int _shown;
    HardPointer<FlarePosition> _timer;
};
