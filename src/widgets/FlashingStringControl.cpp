/*
 * Shows a line of text from a string resource that glows briefly on a "flash" message. Draw prints
 * the line normally. During a flash it prints the line again in the flash colour, with an alpha
 * that rises and falls over one period. Update advances the phase and ends the flash when the
 * phase reaches 1.
 */
#include "widgets/FlashingStringControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "controls/CheckTexts.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include <cmath>

namespace {

// Maps the align names to the codes passed to PrintString. Anything other than left or right fails
// the check unless it is "center", and is treated as center.
int ReadAlign(const std::string& align)
{
    if (align == "left") {
        return 0;
    }
    if (align == "right") {
        return 1;
    }
    VerifyAs(align == "center", "align == \"center\"");
    return 2;
}

} // namespace

FlashingStringControl::FlashingStringControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , MessageReceiver(xe)
    , _align(2)
    , _phase(0.0f)
    , _isFlashing(false)
    , _period(1.0f)
    , _maxAlpha(1.0f)
{
    if (xe == NULL) {
        return;
    }
    WeakPointer<XmlElement> line = xe->GetRequiredChildElement("line");
    if (line != NULL) {
        _fontName = line->GetAttributeValue("fontName");
        _align = ReadAlign(line->GetAttributeValue("align"));
        _text = ResourceManager::GetString(line->GetAttributeValue("resourceName"));
    }
    WeakPointer<XmlElement> flash = xe->GetRequiredChildElement("flash");
    if (flash != NULL) {
        _flashColor = flash->GetColorAttribute("color");
        _period = flash->GetFloatAttribute("period");
        _maxAlpha = flash->GetFloatAttribute("maxAlpha");
    }
    Assert(_period > 0.0f);
    Assert(_maxAlpha > 0.0f);
    // An alpha above 1 cannot be drawn: the flash peaks at full strength.
    if (!VerifyAs(_maxAlpha <= 1.0f, "_maxAlpha <= 1.0f")) {
        _maxAlpha = 1.0f;
    }
}

void FlashingStringControl::AcceptMessage(const std::string& message)
{
    if (message != "flash") {
        MessageReceiver::AcceptMessage(message);
        return;
    }
    // A flash that is already running is not restarted by another "flash".
    if (!_isFlashing) {
        _isFlashing = true;
        _phase = 0.0f;
    }
}

void FlashingStringControl::Update(float dt)
{
    if (!_isFlashing) {
        return;
    }
    // A flash of no length is over at once.
    _phase = _period > 0.0f ? _phase + dt / _period : 1.0f;
    if (_phase >= 1.0f) {
        _isFlashing = false;
        _phase = 0.0f;
    }
}

float FlashingStringControl::GetFlashAlpha() const
{
    if (!_isFlashing) {
        return 0.0f;
    }
    // Zero at the start and end of the flash and maxAlpha at mid-period; at phase 0.25, cos is 0,
    // giving half of maxAlpha.
    return (1.0f - std::cos(Math::TWO_PI * _phase)) / 2.0f * _maxAlpha;
}

void FlashingStringControl::Draw()
{
    const Point at = GetScreenPos();
    Render::device.SetCurrentFont(_fontName);
    Render::device.PrintString(at, _text, 1.0f, _align, false);
    if (!_isFlashing) {
        return;
    }
    const float value = GetFlashAlpha();
    Assert(0.0f <= value && value <= 1.0f);
    Render::device.PushAlpha(value);
    Render::device.PushColor(_flashColor);
    // The overlay is the same string at the same place, so only its colour shows through the
    // alpha.
    Render::device.PrintString(at, _text, 1.0f, _align, false);
    Render::device.PopColor();
    Render::device.PopAlpha();
}
