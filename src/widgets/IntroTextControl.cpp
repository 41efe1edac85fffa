/*
 * Plays timed text blocks after a "start" message. Each TextElement builds its own text control
 * from a template copy, keeps an optional entry path relative to its place, and steps through
 * waiting, fading in, shown and fading out on its own clock. The owner only forwards Update once
 * started and draws every block inside one translation to its screen position, each block adding
 * its path offset and alpha.
 */
#include "widgets/IntroTextControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Float.h"
#include "Utilites/Math.h"
#include "Utilites/Spline.h"
#include "controls/ControlFactory.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

namespace {

const char* const ELEMENT_TEMPLATE = "IntroTextElementTemplate";
// Each name fills the template parameter written in brackets: "x" replaces "[x]" with the text's
// own x attribute.
const char* const TEXT_PARAMETERS[] = {"x", "y", "resourceName", "font", "align"};
// The fade-out always takes a second.
const float FADE_OUT_TIME = 1.0f;
const float EASE_IN = 0.7f;
const float EASE_OUT = 0.2f;

} // namespace

IntroTextControl::TextElement::TextElement(const WeakPointer<Control>& owner, const WeakPointer<XmlElement>& xe)
    : _phase(PHASE_WAITING), _phaseTime(0.0f), _viewTime(0.0f), _showTime(0.0f), _lifeTime(0.0f)
{
    WeakPointer<XmlElement> text = xe->GetRequiredChildElement("text");
    if (text != NULL) {
        _position = FPoint(utils::StringToFloat(text->GetAttributeValue("x")),
                           utils::StringToFloat(text->GetAttributeValue("y")));
        HardPointer<XmlElement> instance = TemplateLib::CopyTemplate(ELEMENT_TEMPLATE, true);
        if (instance != NULL) {
            for (const char* parameter : TEXT_PARAMETERS) {
                TemplateLib::SetTextParameter(instance, std::string("[") + parameter + "]",
                                              text->GetAttributeValue(parameter));
            }
            _control = ControlFactory::CreateControl(owner, instance);
        }
    }
    WeakPointer<XmlElement> path = xe->GetChildElement("splinePath");
    WeakPointer<XmlElement> point = path == NULL ? WeakPointer<XmlElement>() : path->GetFirstChildElement();
    if (point != NULL) {
        // The path ends in the block's own place.
        for (; point != NULL; point = point->GetNextElement()) {
            // Keys are stored relative to the block's place, so the path's value is an offset to
            // add while drawing: a point at (100, 50) for a block at (300, 50) becomes (-200, 0).
            _entryPath.addKey(FPoint(point->GetFloatAttribute("x"), point->GetFloatAttribute("y")) - _position);
        }
        _entryPath.addKey(FPoint(0.0f, 0.0f));
        _entryPath.CalculateGradient(false);
    }
    WeakPointer<XmlElement> attributes = xe->GetRequiredChildElement("attributes");
    if (attributes != NULL) {
        _viewTime = attributes->GetFloatAttribute("timeView");
        _lifeTime = attributes->GetFloatAttribute("timeLife");
        _showTime = attributes->GetFloatAttribute("showTime");
    }
}

// Leftover time is not carried over when a phase ends: the next phase starts at 0 in the same
// step. During the fade-in the phase time is a fraction: with showTime 0.4 and dt 0.1 each step
// adds 0.25, so the block is shown after the fifth step, since 1.0 is not past 1.
void IntroTextControl::TextElement::Update(float dt)
{
    if (_phase == PHASE_WAITING) {
        _phaseTime += dt;
        if (_phaseTime >= _viewTime) {
            _phase = PHASE_FADING_IN;
            _phaseTime = 0.0f;
        }
    }
    if (_phase == PHASE_FADING_IN) {
        // A fade-in of no time is over at once.
        _phaseTime = _showTime > 0.0f ? _phaseTime + dt / _showTime : 2.0f;
        if (_phaseTime > 1.0f) {
            _phase = PHASE_SHOWN;
            _phaseTime = 0.0f;
        }
    }
    if (_phase == PHASE_SHOWN) {
        _phaseTime += dt;
        if (_phaseTime > _lifeTime) {
            _phase = PHASE_FADING_OUT;
            _phaseTime = 0.0f;
        }
    }
    if (_phase == PHASE_FADING_OUT) {
        // The time stops at one second, leaving the block in its last fading-out state for good.
        _phaseTime = Math::min(_phaseTime + dt, FADE_OUT_TIME);
    }
}

FPoint IntroTextControl::TextElement::GetOffset() const
{
    // The path is followed only while fading in, by the same 0..1 fraction that drives the alpha;
    // without keys, or in any other phase, the block sits in its place.
    if (_phase != PHASE_FADING_IN || _entryPath.GetKeyCount() == 0) {
        return FPoint(0.0f, 0.0f);
    }
    return _entryPath.getGlobalFrame(_phaseTime);
}

float IntroTextControl::TextElement::GetAlpha() const
{
    switch (_phase) {
    case PHASE_WAITING:
        return 0.0f;
    case PHASE_FADING_IN:
        return ease(_phaseTime, EASE_IN, EASE_OUT);
    case PHASE_SHOWN:
        return 1.0f;
    case PHASE_FADING_OUT:
        // The fading-out time is in seconds, used directly as the ease's input because the
        // fade-out lasts one second.
        return 1.0f - ease(_phaseTime, EASE_IN, EASE_OUT);
    default:
        Assert(false);
        return 0.0f;
    }
}

void IntroTextControl::TextElement::Draw()
{
    if (_phase == PHASE_WAITING || _control == NULL) {
        return;
    }
    const float alpha = GetAlpha();
    const FPoint offset = GetOffset();
    Render::device.PushMatrix();
    Render::device.Translate(offset.x, offset.y);
    Render::device.PushAlpha(alpha);
    _control->Draw();
    Render::device.PopAlpha();
    Render::device.PopMatrix();
}

IntroTextControl::IntroTextControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, xe), MessageReceiver(xe), _isStarted(false)
{
    if (xe == NULL) {
        return;
    }
    for (WeakPointer<XmlElement> element = xe->FindChildElement("textElement"); element != NULL;
         element = element->FindNextElement("textElement")) {
        _elements.emplace_back(WeakPointer<Control>(this), element);
    }
}

IntroTextControl::~IntroTextControl() { _elements.clear(); }

void IntroTextControl::AcceptMessage(const std::string& message)
{
    if (message == "start") {
        _isStarted = true;
    }
}

void IntroTextControl::Update(float dt)
{
    // Before "start" every block stays waiting, which Draw skips, so nothing shows.
    if (!_isStarted) {
        return;
    }
    for (TextElement& element : _elements) {
        element.Update(dt);
    }
}

void IntroTextControl::Draw()
{
    const Point at = GetScreenPos();
    Render::device.PushMatrix();
    Render::device.Translate(static_cast<float>(at.x), static_cast<float>(at.y));
    for (TextElement& element : _elements) {
        element.Draw();
    }
    Render::device.PopMatrix();
}
