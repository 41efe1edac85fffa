/*
 * A developer-only speed switch. The speeds are the attribute values of the XML child "scales",
 * and Pause or ScrollLock moves to the next speed at or below, or at or above, normal speed,
 * writing it to the global "temp:Time scale". Keys arrive through OnMouseMove, which checks the
 * event's dynamic type. Draw labels the speed only away from index 0, which is the normal speed.
 */
#include "app/TimeScaleControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Float.h"
#include "controls/CheckTexts.h"
#include "controls/InputEvents.h"
#include "platform/VirtualKeys.h"
#include "render/RenderDevice.h"
#include "storage/PermanentVariable.h"
#include "xml/XmlAttribute.h"
#include "xml/XmlElement.h"

namespace {

const float NORMAL_SPEED = 1.0f;

} // namespace

TimeScaleControl::TimeScaleControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe)
    , _timeScale(new PermanentVariableOrDef<Global, float>("temp:Time scale", NORMAL_SPEED))
    , _currentIndex(0)
{
    // Without XML the list stays empty, so the keys do nothing and Draw shows nothing.
    if (xe == NULL) {
        return;
    }
    if (WeakPointer<XmlElement> font = xe->GetRequiredChildElement("font")) {
        _fontName = font->GetAttributeValue("name");
    }
    ReadScales(xe);
}

// A speed of 0 or below would stop or reverse the game's time: it is
// reported and left out. Without the normal speed first the keys could
// search for ever: they then do nothing.
void TimeScaleControl::ReadScales(const WeakPointer<XmlElement>& xe)
{
    WeakPointer<XmlElement> scales = xe->GetRequiredChildElement("scales");
    if (scales == NULL) {
        return;
    }
    for (WeakPointer<XmlAttribute> attribute = scales->GetFirstAttribute(); attribute != NULL;
         attribute = attribute->GetNextAttribute()) {
        const float scale = utils::StringToFloat(attribute->GetValue());
        if (Verify(scale > 0.0f)) {
            // The text is kept rather than the number, so Draw prints the speed as the XML wrote
            // it.
            _scales.push_back(attribute->GetValue());
        }
    }
    if (!Verify(_scales.size() > 0) ||
        !VerifyAs(utils::StringToFloat(_scales[0]) == NORMAL_SPEED, "Float::Parse(_scales[0]) == 1.0f")) {
        _scales.clear();
    }
}

void TimeScaleControl::OnMouseDown(const WeakPointer<MouseDownEvent>&) {}

void TimeScaleControl::OnMouseUp(const WeakPointer<MouseUpEvent>&) {}

void TimeScaleControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // Only a KeyDownEvent passes; any other event returns here.
    if (!event.IsKindOf<KeyDownEvent>()) {
        return;
    }
    WeakPointer<KeyDownEvent> key = event.DynamicCast<KeyDownEvent>();
    // A key already handled, an empty list or a non-dev run leaves the key to other controls.
    if (key->IsKeyHandled() || _scales.empty() || !PermanentStorage::GetGlobalBoolOrDef("temp:dev", false)) {
        return;
    }
    if (key->GetKeyCode() == platform::vk::Pause) {
        StepTo([](float scale) { return scale <= NORMAL_SPEED; });
        key->SetHandled();
    } else if (key->GetKeyCode() == platform::vk::ScrollLock) {
        StepTo([](float scale) { return scale >= NORMAL_SPEED; });
        key->SetHandled();
    }
}

template <class Accept>
void TimeScaleControl::StepTo(Accept accept)
{
    const int count = static_cast<int>(_scales.size());
    // The search starts one past the current entry and wraps, checking the current one last. With
    // 1, 0.5, 2 at index 0, Pause takes 0.5, while ScrollLock skips 0.5 and takes 2.
    for (int step = 1; step <= count; ++step) {
        const int index = (_currentIndex + step) % count;
        const float scale = utils::StringToFloat(_scales[index]);
        if (accept(scale)) {
            _currentIndex = index;
            _timeScale->Set(scale);
            return;
        }
    }
}

void TimeScaleControl::Draw()
{
    if (_currentIndex == 0) {
        return;
    }
    Render::device.SetCurrentFont(_fontName);
    Render::device.PrintString(GetScreenPos(), "time scale " + _scales[_currentIndex], 1.0f, Render::TEXT_ALIGN_RIGHT,
                               false);
}
