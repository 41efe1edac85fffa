/*
 * Keeps the name of the last help text received and the text looked up for it, and prints that
 * text centred at the control's screen position in the font read from XML. Messages change the
 * text; drawing only reads it.
 */
#include "widgets/HelpLineControl.h"

#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

namespace {

const char* const NO_HELP = "none";

} // namespace

HelpLineControl::HelpLineControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe), MessageReceiver(xe), _textId(NO_HELP)
{
    if (xe == NULL) {
        return;
    }
    if (WeakPointer<XmlElement> font = xe->GetRequiredChildElement("font")) {
        _fontName = font->GetAttributeValue("name");
    }
}

void HelpLineControl::AcceptMessage(const std::string& message)
{
    // The pointer's every move repeats the name: the table is read once per
    // change.
    if (message == _textId) {
        return;
    }
    _textId = message;
    _text = message == NO_HELP ? std::string() : ResourceManager::GetString(message);
}

void HelpLineControl::Draw()
{
    // An empty text (from "none" or an empty table entry) or a missing font element draws nothing.
    if (_text.empty() || _fontName.empty()) {
        return;
    }
    Render::device.SetCurrentFont(_fontName);
    Render::device.PrintString(GetScreenPos(), _text, 1.0f, Render::TEXT_ALIGN_CENTER, false);
}
