#pragma once

#include "controls/FixedChildrenListControl.h"
#include "controls/MessageReceiver.h"

// Containers that draw their children more transparent. The factor goes
// through the render device's alpha stack, so nested containers multiply.

// Children drawn fully transparent; they still get the mouse and updates.
class ZeroAlphaControl : public FixedChildrenListControl {
public:
    using FixedChildrenListControl::FixedChildrenListControl;

    void Draw() override;
};

// Children drawn at the factor "alphaMul" (0 to 1).
class FixedAlphaControl : public FixedChildrenListControl {
public:
    FixedAlphaControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;

private:
    float _alphaMul;
};

// Children faded to the alpha of "change alpha to " + a number, at "speed"
// "value" alpha units per second (0: at once); a new target during a fade
// only changes the target. The fade starts at "start" (0 or 1, default 0).
// While the alpha is 0 the children get no mouse events. A target that is
// no number is reported and the target stays.
class AlphaChangeControl : public FixedChildrenListControl, public MessageReceiver {
public:
    AlphaChangeControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;
    void AcceptMessage(const std::string& message) override;

    float GetCurrentAlpha() const { return _currentAlpha; }
    float GetDestinationAlpha() const { return _destinationAlpha; }

private:
    float _currentAlpha;
    float _destinationAlpha;
    float _speed;
};
