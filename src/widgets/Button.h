#pragma once

#include "widgets/BaseButton.h"
#include "widgets/SmoothTextureChanger.h"

#include <string>

class XmlElement;

// The push button of the owner-drawn family, read from an element its owner
// picks: "x", "y" (0 when absent), the pictures "normal", "active",
// "pressed" and optional "disabled", the "receiver" of "onDownMsg" (sent on
// the press) and "onPressedMsg" (sent on a completed click), an optional
// "contextHelp" child whose "templateName" becomes the button's name and an
// optional "sounds" child ("onOver", "onDown", "onPressed"; "null" when
// absent). It hits on the opaque pixels of its normal picture while it is
// enabled.
class Button : public BaseButton {
public:
    explicit Button(const WeakPointer<XmlElement>& xe);

    void Draw() override;
    // The normal picture at its place offset by (x, y), whatever the state:
    // owners that show one button in many places draw the idle copies so.
    void DrawNormalAt(int x, int y) const;
    void Update(float dt) override;
    bool HitTest(int x, int y) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseDown() override;
    void OnMouseUp() override;
    // "down?", "enable?", "enable=" + "true" or anything else, "start
    // flashing" (the active picture pulses over the normal one: 1 s, 0.7).
    bool AcceptCommand(const std::string& command) override;

    bool IsEnabled() const { return _isEnabled; }
    bool IsOver() const { return _isOver; }
    bool IsDown() const { return _isDown; }
    Point GetPosition() const { return _position; }
    const SmoothTextureChanger& GetTextureChanger() const { return *_textureChanger; }

private:
    using TexturePointer = SmoothTextureChanger::TexturePointer;

    // Picture changes and sounds are for enabled buttons only.
    void ChangeTexture(const TexturePointer& texture);
    void Send(const std::string& message) const;

    TexturePointer _normalTexture;
    TexturePointer _activeTexture;
    TexturePointer _pressedTexture;
    TexturePointer _disabledTexture;
    Point _position;
    bool _isEnabled;
    bool _isOver;
    bool _isDown;
    HardPointer<SmoothTextureChanger> _textureChanger;
    std::string _receiver;
    std::string _downMessage;
    std::string _pressedMessage;
    std::string _overSound;
    std::string _downSound;
    std::string _pressedSound;
};
