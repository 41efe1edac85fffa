/*
 * Measures and reads the text records declared beside it: special-message settings come from
 * attributes of one XML element, and a panel's text and its money string are measured in pixels in
 * the panel's font.
 */
#include "controls/TextRecords.h"

#include "Utilites/Int.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

SpecialMessageSettings::SpecialMessageSettings(const WeakPointer<XmlElement>& xe)
    : textWidth(xe->GetIntAttribute("textWidth")), position(xe->ReadPoint()), visibleTime(xe->GetFloatAttribute("visibleTime"))
{
}

StretchPanelText::StretchPanelText(const std::string& font, const std::string& text,
    const HardPointer<ReadVariable<int>>& money)
    : _font(font), _text(text), _money(money)
{
}

int StretchPanelText::GetTextWidth() const { return Render::device.GetStringWidth(_text, _font); }

int StretchPanelText::GetMoneyTextWidth() const
{
    // The money string wraps the variable's current value in the prefix and suffix resources and
    // is rebuilt on every call, so it follows changes to the amount.
    std::string text = ResourceManager::GetString("MoneyPrefix") + Int::ToString(_money->Get()) +
                       ResourceManager::GetString("MoneySuffix");
    return Render::device.GetStringWidth(text, _font);
}
