#pragma once

#include "controls/Control.h"
#include "widgets/MessageButtonControl.h"

// The screen's fades from the control's position, 800 x 600 units: once
// from their creation over CHANGE_TIME, then they stay as they ended. They
// ignore the mouse.
class ScreenFade : public MouseTransparentControl {
public:
    static constexpr float CHANGE_TIME = 0.5f;

    using MouseTransparentControl::MouseTransparentControl;

    // Advances the fade; a step that is not positive is reported and
    // skipped.
    void Update(float dt) override;
    void Draw() override;

    float GetTime() const { return _time; }

protected:
    // The black's opacity at the fade's time.
    virtual float GetOpacity() const = 0;
    // Once, when the fade ends.
    virtual void OnFadeEnd() {}

    float _time = 0.0f;
};

// Darkens the screen to black, then sends its "message" ("value" to
// "receiver") once.
class DarkeningControl : public ScreenFade {
public:
    DarkeningControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

protected:
    float GetOpacity() const override { return _time / CHANGE_TIME; }
    void OnFadeEnd() override { _message.Send(); }

private:
    ButtonMessage _message;
};

// Brightens the screen from black.
class BrighteningControl : public ScreenFade {
public:
    using ScreenFade::ScreenFade;

protected:
    float GetOpacity() const override { return 1.0f - _time / CHANGE_TIME; }
};
