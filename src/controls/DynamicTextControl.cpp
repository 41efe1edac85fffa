/*
 * Reads the text lines, the font and the animation curves from the element in the constructor, and
 * builds either one overall timer (the alpha form) or three phase timers run one after another.
 * Update spends the pause first and then advances either the overall timer or the first phase
 * timer that is still running. Draw and the progress queries look the running phase up again on
 * every call, so the phase that Update advanced is the one that Draw shows. Each Draw pushes a
 * matrix and pops it before returning.
 */
#include "controls/DynamicTextControl.h"

#include "Utilites/Math.h"
#include "Utilites/Vec3.h"
#include "controls/CheckTexts.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

namespace {

// Caps each frame's step: a dt of 0.25 advances the animation by 0.1.
const float TEXT_MAX_FRAME_TIME = 0.1f;

// Gives an empty element when xe is null, so the changers can still be built.
WeakPointer<XmlElement> Child(const WeakPointer<XmlElement>& xe, const char* name)
{
    return xe != NULL ? xe->GetChildElement(name) : WeakPointer<XmlElement>();
}

// A phase timer: one flare of the attribute's length, no pauses.
HardPointer<FlarePosition> MakePhase(const WeakPointer<XmlElement>& xe, const char* name)
{
    // A null element gives a phase of length 0.
    float life = xe != NULL ? xe->GetFloatAttribute(name) : 0.0f;
    return HardPointer<FlarePosition>(new FlarePosition(life, true, 0.0f, 0.0f, 0.0f));
}

// The progress as drawn: a timer that has not advanced yet shows its phase
// at the beginning (its own reading would be 1, the phase's end).
float PhaseProgress(const FlarePosition& timer) { return timer.HasFlareStarted() ? timer.GetFlareProgress() : 0.0f; }

// A phase runs until its timer is done. (A timer that stops exactly at 0
// still counts as flaring, and a flare-once timer never moves again: the
// next phase would never begin.)
bool IsRunning(const FlarePosition& timer) { return timer.IsFlaring() && !timer.IsDone(); }

} // namespace

DynamicTextControl::DynamicTextControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , _showScale(Child(xe, "showScaleSpline"))
    , _hideScale(Child(xe, "hideScaleSpline"))
    , _showAngle(Child(xe, "showAngleSpline"))
    , _hideAngle(Child(xe, "hideAngleSpline"))
    , _moveIn(Child(xe, "moveIn"))
    , _alpha(Child(xe, "alphaSpline"))
    , _pause(xe != NULL ? xe->GetFloatAttributeOr("pause", 0.0f) : 0.0f)
    , _fontHeight(0)
{
    // The lines are read first because ReadLines also sets _fontName, which the font height below
    // needs.
    ReadLines(xe);
    // The alpha form is chosen only when the alpha curve has keys; the three phase pointers then
    // stay null, so RunningPhase finds nothing and GetPhase gives -1.
    if (!_alpha.IsEmpty()) {
        _total = MakePhase(xe, "time");
    } else {
        _start = MakePhase(xe, "start");
        _idle = MakePhase(xe, "idle");
        _finish = MakePhase(xe, "finish");
    }
    _fontHeight = Render::device.GetFontHeight(_fontName);
}

void DynamicTextControl::ReadLines(const WeakPointer<XmlElement>& xe)
{
    WeakPointer<XmlElement> div = xe != NULL ? xe->GetRequiredChildElement("div") : WeakPointer<XmlElement>();
    // Without a div the control has no lines, and Draw returns at once.
    if (div == NULL) {
        return;
    }
    // The font name comes from the element's own div, before a template may replace it, so a
    // template's fontName is not used.
    _fontName = div->GetAttributeValue("fontName");
    if (div->HasAttribute("resourceName")) {
        div = TemplateLib::GetTemplate(div->GetAttributeValue("resourceName"));
        if (div == NULL) {
            return;
        }
    }
    WeakPointer<XmlElement> lineXml = div->FindChildElement("line");
    VerifyAs(lineXml != NULL, "lineXml != NULL");
    // The walk starts at the first "line" and then continues through the sibling elements that
    // follow it.
    for (; lineXml != NULL; lineXml = lineXml->GetNextElement()) {
        if (lineXml->HasAttribute("resourceName")) {
            _lines.push_back(ResourceManager::GetString(lineXml->GetAttributeValue("resourceName")));
        } else {
            // A line element without children still adds an empty line, so the following lines
            // keep their positions.
            _lines.push_back(lineXml->HasChildren() ? lineXml->GetText() : std::string());
        }
    }
}

void DynamicTextControl::Update(float dt)
{
    dt = Math::min(dt, TEXT_MAX_FRAME_TIME);
    // The frame in which the pause runs out does not advance any timer: with a pause of 0.05 and a
    // dt of 0.1 the pause becomes -0.05, and the next Update starts the animation.
    if (_pause > 0) {
        _pause -= dt;
        return;
    }
    if (_total != NULL) {
        _total->Update(dt);
        return;
    }
    // The time left over when a phase ends is dropped.
    if (FlarePosition* phase = RunningPhase()) {
        phase->Update(dt);
    }
}

FlarePosition* DynamicTextControl::RunningPhase() const
{
    // The order is start, idle, finish; a timer that is done is skipped, so the next one takes
    // over.
    for (const HardPointer<FlarePosition>* phase : {&_start, &_idle, &_finish}) {
        if (*phase != NULL && IsRunning(**phase)) {
            return phase->Get();
        }
    }
    return nullptr;
}

int DynamicTextControl::GetPhase() const
{
    FlarePosition* phase = RunningPhase();
    if (phase == nullptr) {
        return -1;
    }
    // Maps the pointer back to the phase's index by comparing it with each phase.
    return phase == _start.Get() ? 0 : (phase == _idle.Get() ? 1 : 2);
}

float DynamicTextControl::GetProgress() const
{
    if (_total != NULL) {
        return PhaseProgress(*_total);
    }
    FlarePosition* phase = RunningPhase();
    // When every phase is done there is no running phase, and the progress reads as finished (1).
    return phase != nullptr ? PhaseProgress(*phase) : 1.0f;
}

void DynamicTextControl::DrawLines() const
{
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        // Each line is drawn one font height further in negative y: with a height of 20, the third
        // line is at -40.
        float y = -static_cast<float>(_fontHeight) * static_cast<float>(i);
        Render::device.PrintString(0.0f, y, _lines[i], 1.0f, Render::TEXT_ALIGN_CENTER, true);
    }
}

void DynamicTextControl::TurnAndScale(float angle, float s) const
{
    // Draw calls this only when there is at least one line. c is half the scaled height of the
    // block: with 3 lines, a height of 20 and s 1, c is 20, so the turn pivots on the middle line
    // at y -20.
    float c = static_cast<float>(_lines.size() - 1) * static_cast<float>(_fontHeight) * 0.5f * s;
    Render::device.Translate(0.0f, -c, 0.0f);
    Render::device.Rotate(Vec3(0.0f, 0.0f, 1.0f), angle);
    Render::device.Translate(0.0f, c, 0.0f);
    Render::device.Scale(s);
}

void DynamicTextControl::Draw()
{
    if (_lines.empty()) {
        return;
    }
    Render::RenderDevice& device = Render::device;
    Point at = GetScreenPos();
    device.PushMatrix();
    // Raises the block by one and a half font heights, rounded: a height of 20 lifts it 30 units.
    device.Translate(static_cast<float>(at.x), static_cast<float>(at.y - Math::round(_fontHeight * 1.5f)), 0.0f);
    device.SetCurrentFont(_fontName);
    if (_total != NULL) {
        // The alpha form scales with the show scale curve and uses no turning or movement.
        float p = PhaseProgress(*_total);
        device.PushAlpha(_alpha.GetAlpha(p));
        device.Scale(_showScale.GetScale(p));
        DrawLines();
        device.PopAlpha();
    } else if (FlarePosition* phase = RunningPhase()) {
        // The hold phase draws at full alpha with no transform.
        if (phase == _idle.Get()) {
            DrawLines();
        } else {
            bool isShow = phase == _start.Get();
            float p = PhaseProgress(*phase);
            // The show phase fades in with p, and the hide phase fades out from 1 toward 0.
            device.PushAlpha(isShow ? p : 1.0f - p);
            if (isShow) {
                // Gives no offset when there is no movement path.
                FPoint offset = _moveIn.GetPointOrZero(p);
                device.Translate(offset.x, offset.y, 0.0f);
                TurnAndScale(_showAngle.GetAngle(p), _showScale.GetScale(p));
            } else {
                TurnAndScale(_hideAngle.GetAngle(p), _hideScale.GetScale(p));
            }
            DrawLines();
            device.PopAlpha();
        }
    }
    // Matches the push above on every path, including when nothing was drawn.
    device.PopMatrix();
}
