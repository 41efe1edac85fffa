#pragma once

#include "controls/MessageReceiver.h"
#include "widgets/ButtonControl.h"

#include <string>

// The two end buttons of a scrolling control named N: they are the receivers
// N + " min button" and N + " max button". The scrolling control tells a
// button when the position reaches its end ("position maximal" to the min
// button, "position minimal" to the max button), which disables it, and when
// it leaves it again ("position not maximal", "position not minimal"). The
// button tells N whether it is held ("min pressed" / "min not pressed",
// "max pressed" / "max not pressed"), at its first move and then once per
// change. A button needs a "disabledId" picture.
class ScrollEndButtonControl : public ButtonControl, public MessageReceiver {
public:
    // The texts of one end.
    struct End {
        const char* receiverSuffix; // 11 characters, a blank first
        const char* pressedReport;
        const char* notPressedReport;
        const char* atLimitNotice;
        const char* notAtLimitNotice;
    };

    ScrollEndButtonControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe, const End& end);

    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void AcceptMessage(const std::string& message) override;

    // The scrolling control's name; empty when the receiver name is too short
    // to hold one (reported at construction; such a button reports nothing).
    const std::string& GetPanelName() const { return _panelName; }
    bool IsAtLimit() const { return _isAtLimit; }

private:
    const End& _end;
    std::string _panelName;
    bool _isAtLimit;
    std::string _lastReport;
};

class MinScrollButtonControl : public ScrollEndButtonControl {
public:
    MinScrollButtonControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
};

class MaxScrollButtonControl : public ScrollEndButtonControl {
public:
    MaxScrollButtonControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);
};
