#pragma once

#include "render/StaticTextDiv.h"
#include "widgets/MessageButtonControl.h"

// A button whose face is text: a rich-text block per state ("div" elements
// with "textForState" "normal" (required), "active" or "pressed"; a later
// block of a state replaces the earlier), drawn centred on the picture of the
// button's state (on its shape, when it failed to load). The pictures
// ("textures", as for ButtonControl) are not drawn: they give the button its
// size and the places it is hit. A state
// without a text of its own shows the normal text; the disabled state shows
// it too.
class ButtonTextControl : public ButtonControl {
public:
    ButtonTextControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void Draw() override;
    void SetNormalState() override;
    void SetActiveState() override;
    void SetPressedState() override;
    void SetDisabledState() override;

    // The text shown now.
    WeakPointer<Render::StaticTextDiv> GetCurrentText() const { return _currentText; }

private:
    // The state's text, or the normal one when the state has none.
    const HardPointer<Render::StaticTextDiv>& TextOrNormal(const HardPointer<Render::StaticTextDiv>& text) const;

    HardPointer<Render::StaticTextDiv> _normalText;
    HardPointer<Render::StaticTextDiv> _activeText;
    HardPointer<Render::StaticTextDiv> _pressedText;
    HardPointer<Render::StaticTextDiv> _currentText;
};

// A text button that sends the "value" of its "message" element to its
// "receiver" when clicked (pressed and released over it).
class MessageButtonTextControl : public ButtonTextControl {
public:
    MessageButtonTextControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override;

private:
    ButtonMessage _message;
};
