#pragma once

#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/Variable.h"
#include "controls/TextRecords.h"
#include "shop/ShopControl.h"

#include <memory>
#include <string>

class XmlElement;

// The shop's advice block: after a purchase it may tell the player that the
// same item was bought three times in a row, or that one category of the
// tank runs far ahead of the others or lags behind them. Each advice has a
// countdown of chances, and after any tip the shop stays quiet for ten
// minutes ("temp:Time from last message", reset whenever a shop is built).
// The tip is a panel made from "SpecialMessageTemplate" in the run-time
// template list "ShopTipsScreen2".
//
// It binds the tank's indicators, cup, last item and run counter when it is
// built: a shop screen always shows one tank.
class ShopControl::Parts {
public:
    static constexpr int ADVICE_COUNT = 8;
    static const char* const ADVICE_IDS[ADVICE_COUNT];
    static constexpr int COUNTDOWN_RESET = 3;
    static constexpr float QUIET_TIME = 600.0f;

    // The tip settings are the shop's "SpecialMessage" element; without
    // one the shop shows no tips.
    explicit Parts(const WeakPointer<XmlElement>& specialMessage);

    // The quiet time runs down, also below 0.
    void Update(float dt);
    // After a fish purchase, a beauty placement and on "CheckForDialogs".
    void CheckForAdvice();
    // Shows one tip, unless the shop has no tip settings, one is on screen
    // or the player turned tips off; false when nothing was shown.
    bool ShowTip(const std::string& textId, int yOffset);

    // How full an indicator of that value is within the tank's cup level.
    float GetCupFill(float value) const;
    static float GetCupFill(float value, const std::string& cup);

    // The advice the tank's state asks for now, -1 for none (the quiet time
    // is not looked at).
    int ChooseAdvice() const;
    int GetCountdown(int advice) const { return _countdowns[advice]; }
    float GetQuietTime() const;

private:
    std::unique_ptr<SpecialMessageSettings> _settings;
    HardPointer<Variable<float>> _fishIndicator;
    HardPointer<Variable<float>> _beautyIndicator;
    HardPointer<Variable<float>> _comfortIndicator;
    HardPointer<Variable<std::string>> _cup;
    HardPointer<Variable<std::string>> _lastItem;
    HardPointer<Variable<int>> _runCounter;
    HardPointer<Variable<float>> _quietTime;
    int _countdowns[ADVICE_COUNT];
};
