/*
 * Builds text-faced buttons: the constructor collects one text block per state from the "div"
 * children. Each state change picks the block for the new state before the base class switches
 * picture and plays its sound. Draw prints the current block centred on the shape of the state's
 * picture instead of drawing the picture. The message variant sends its message only when
 * ReleaseEndsClick reports a finished click.
 */
#include "widgets/ButtonTextControl.h"

#include "Utilites/Assert.h"
#include "xml/XmlElement.h"

ButtonTextControl::ButtonTextControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : ButtonControl(parent, xe)
{
    if (!Verify(xe != NULL)) {
        return;
    }
    WeakPointer<XmlElement> divXml = xe->GetChildElement("div");
    Assert(divXml != NULL);
    for (; divXml != NULL; divXml = divXml->GetNextElement("div")) {
        const std::string state = divXml->GetAttributeValue("textForState");
        HardPointer<Render::StaticTextDiv> text(new Render::StaticTextDiv(divXml));
        if (state == "normal") {
            _normalText = text;
        } else if (state == "active") {
            _activeText = text;
        } else if (state == "pressed") {
            _pressedText = text;
        } else {
            // An unknown "textForState" fails the check; that block is built but kept by no state.
            Assert(false);
        }
    }
    _currentText = _normalText;
    Assert(_currentText != NULL);
}

const HardPointer<Render::StaticTextDiv>& ButtonTextControl::TextOrNormal(
    const HardPointer<Render::StaticTextDiv>& text) const
{
    return text != NULL ? text : _normalText;
}

void ButtonTextControl::SetNormalState()
{
    _currentText = _normalText;
    ButtonControl::SetNormalState();
}

void ButtonTextControl::SetActiveState()
{
    _currentText = TextOrNormal(_activeText);
    ButtonControl::SetActiveState();
}

void ButtonTextControl::SetPressedState()
{
    _currentText = TextOrNormal(_pressedText);
    ButtonControl::SetPressedState();
}

void ButtonTextControl::SetDisabledState()
{
    _currentText = _normalText;
    ButtonControl::SetDisabledState();
}

void ButtonTextControl::Draw()
{
    if (_currentText == NULL) {
        return;
    }
    Point anchor = GetScreenPos();
    const TexturePointer& texture = ShapeOf(GetStateTexture());
    if (texture) {
        // Half the shape's size is added: a 120 by 40 picture at (10, 20) centres the text on (70,
        // 40). With no shape the text sits at the button's position.
        const Rect rect = texture->GetRectangle();
        anchor.x += rect.width / 2;
        anchor.y += rect.height / 2;
    }
    _currentText->Draw(anchor);
}

MessageButtonTextControl::MessageButtonTextControl(const WeakPointer<Control>& parent,
    const WeakPointer<XmlElement>& xe)
    : ButtonTextControl(parent, xe), _message(xe)
{
}

void MessageButtonTextControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (ReleaseEndsClick(event)) {
        _message.Send();
    }
}
