#pragma once

#include "controls/Control.h"
#include "controls/MousePosRememberer.h"
#include "widgets/SmoothTextureChanger.h"

#include <string>

// The four-state button of the UI files: a picture per state (normal,
// active, pressed, disabled), cross-faded on every change. It lights up
// under a free mouse, takes the capture when pressed, shows itself pressed
// only while the held mouse is over it, and hits only on the opaque pixels
// of the picture of its state. A picture that failed to load shows nothing
// but keeps the button's shape, and so does one whose id names no texture:
// another of its pictures stands in for it in hit tests and layout. It sends nothing itself: the kinds that send
// messages derive from it.
//
// XML: "textures" ("normalId", "activeId", "pressedId", optional
// "disabledId"), optional "flashing" ("period", "maxAlpha": the active
// picture pulses over the resting normal one), optional "sounds"
// ("activeId", "pressedId"; default "button_active" and "button_pressed").
class ButtonControl : public Control, public MousePosRememberer {
public:
    using TexturePointer = SmoothTextureChanger::TexturePointer;

    enum State { NORMAL_STATE = 0, ACTIVE_STATE = 1, PRESSED_STATE = 2, DISABLED_STATE = 3 };

    ButtonControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override;
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;
    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override;
    void Update(float dt) override;

    // Whether the remembered mouse lies on an opaque pixel of the state's
    // picture (of its shape, ShapeOf).
    virtual bool IsMouseInNormalButton();
    virtual bool IsMouseInActiveButton();
    virtual bool IsMouseInPressedButton();
    virtual bool IsMouseInDisabledButton();

    virtual void SetNormalState();
    // Plays the active sound.
    virtual void SetActiveState();
    // Plays the pressed sound.
    virtual void SetPressedState();
    // Only a button with a disabled picture can be disabled.
    virtual void SetDisabledState();

    State GetState() const { return _state; }
    // The picture of the current state (empty when the UI file gave none).
    const TexturePointer& GetStateTexture() const;
    bool IsMouseCapturedByThis() const { return _isMouseCapturedByThis; }
    const SmoothTextureChanger& GetTextureChanger() const { return *_textureChanger; }

protected:
    // The release handling of the button; true when the release ended a
    // click: the button was pressed (the mouse still over it) and held the
    // capture, which it has let go now.
    bool ReleaseEndsClick(const WeakPointer<MouseUpEvent>& event);
    bool IsMouseIn(const TexturePointer& texture);
    // The picture whose size and outline the given one of the button's
    // pictures has for hit tests and layout: itself, or, when it failed to
    // load or is missing (its id named no texture), the first of the
    // button's pictures that loaded (the pictures of one button share their
    // size and outline), so that the button stays where a player expects
    // it.
    const TexturePointer& ShapeOf(const TexturePointer& texture) const;
    void ChangeState(State state, const TexturePointer& texture);

    TexturePointer _normalTexture;
    TexturePointer _activeTexture;
    TexturePointer _pressedTexture;
    TexturePointer _disabledTexture;
    State _state;
    bool _isMouseCapturedByThis;
    HardPointer<SmoothTextureChanger> _textureChanger;
    std::string _activeSound;
    std::string _pressedSound;
};
