/*
 * Draws a tank's comfort, beauty and fish indicators as three right-aligned percentage lines, and
 * gives their corners to a framing tool tip. The constructor binds stored variables for the chosen
 * tank's three indicators and cup, then reads the fonts and the line spacing. Draw and
 * CollectTextPoints read the live values on each call and turn them into a percentage through
 * Shown and a font through FontFor. Both place line n at _vstart + n * _vspace below the position.
 */
#include "shop/TankIndicatorPercentControl.h"

#include "Utilites/Int.h"
#include "render/RenderDevice.h"
#include "shop/TankVariables.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <array>

TankIndicatorPercentControl::TankIndicatorPercentControl(const WeakPointer<Control>& parent,
                                                         const WeakPointer<XmlElement>& xe)
    : InscribableControl(parent, xe)
    , _vstart(0)
    , _vspace(0)
{
    // The tank is fixed at construction: without an element or a "tankId", it is whichever tank is
    // current now.
    _tankId = xe != NULL && xe->HasAttribute("tankId") ? xe->GetAttributeValue("tankId")
                                                       : TankVariables::CurrentTankId();
    using Float = PermanentVariable<Local, float>;
    _fish.reset(new Float(TankVariables::Name(_tankId, "FishIndicator")));
    _beauty.reset(new Float(TankVariables::Name(_tankId, "BeautyIndicator")));
    _comfort.reset(new Float(TankVariables::Name(_tankId, "ComfortIndicator")));
    _cup.reset(new PermanentVariable<Local, std::string>(TankVariables::Name(_tankId, "Cup")));
    // The variables are bound before this return, so a control built without XML still reads them,
    // with empty fonts and a spacing of 0.
    if (xe == NULL) {
        return;
    }
    WeakPointer<XmlElement> fonts = xe->GetChildElement("fonts");
    // Without "fonts", Verify reports it and all three font names stay empty.
    if (Verify(fonts != NULL)) {
        _red = fonts->GetAttributeValue("red");
        _white = fonts->GetAttributeValue("white");
        _green = fonts->GetAttributeValue("green");
    }
    _vstart = xe->GetIntAttribute("vstart");
    _vspace = xe->GetIntAttribute("vspace");
}

void TankIndicatorPercentControl::OnMouseDown(const WeakPointer<MouseDownEvent>& /*event*/) {}
void TankIndicatorPercentControl::OnMouseUp(const WeakPointer<MouseUpEvent>& /*event*/) {}
void TankIndicatorPercentControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& /*event*/) {}
void TankIndicatorPercentControl::Update(float /*dt*/) {}

// For example, 150 with Bronze shows 50; 180 with Silver is clamped to 0; 130 with None is capped
// at 100; Gold always shows 100. A cup that is none of these returns the value unclamped.
int TankIndicatorPercentControl::Shown(int value, const std::string& cup)
{
    if (cup == "None") {
        return std::min(value, 100);
    }
    if (cup == "Bronze") {
        return std::max(std::min(value - 100, 100), 0);
    }
    if (cup == "Silver") {
        return std::max(std::min(value - 200, 100), 0);
    }
    if (cup == "Gold") {
        return 100;
    }
    return value;
}

std::string TankIndicatorPercentControl::FontFor(int shown) const
{
    // Values of 0 or below use the red font, values of 100 or above the green one, and everything
    // in between the white one.
    return shown <= 0 ? _red : shown >= 100 ? _green : _white;
}

std::array<float, 3> TankIndicatorPercentControl::Indicators()
{
    return {{_comfort->Get(), _beauty->Get(), _fish->Get()}};
}

void TankIndicatorPercentControl::Draw()
{
    const Point at = GetScreenPos();
    const std::array<float, 3> indicators = Indicators();
    for (int line = 0; line < 3; ++line) {
        DrawPercent(at.x, at.y + _vstart + line * _vspace, indicators[static_cast<std::size_t>(line)]);
    }
}

void TankIndicatorPercentControl::DrawPercent(int x, int y, float indicator)
{
    // The fraction is scaled and truncated, so 0.857 is shown as 85.
    const int shown = Shown(static_cast<int>(indicator * 100.0f), _cup->Get());
    Render::device.SetCurrentFont(FontFor(shown));
    Render::device.PrintString(static_cast<float>(x), static_cast<float>(y), Int::ToString(shown) + "%", 1.0f,
                               Render::TEXT_ALIGN_RIGHT, false);
}

void TankIndicatorPercentControl::CollectTextPoints(std::vector<FPoint>& points)
{
    // The corners of each printed line (right-aligned at the position), so
    // that a tool tip holding the control frames the three lines.
    const Point at = GetScreenPos();
    const std::array<float, 3> indicators = Indicators();
    for (int line = 0; line < 3; ++line) {
        const int shown = Shown(static_cast<int>(indicators[static_cast<std::size_t>(line)] * 100.0f), _cup->Get());
        const std::string font = FontFor(shown);
        const int width = Render::device.GetStringWidth(Int::ToString(shown) + "%", font);
        const int y = at.y + _vstart + line * _vspace;
        // The line is right-aligned at at.x, so its left edge lies one string width to the left.
        points.push_back(FPoint(static_cast<float>(at.x - width), static_cast<float>(y)));
        points.push_back(FPoint(static_cast<float>(at.x), static_cast<float>(y + Render::device.GetFontHeight(font))));
    }
}
