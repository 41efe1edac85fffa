/*
 * Shows a sequence of slides read from XML. Each slide is a list of child controls with its own
 * countdown. Update counts the current slide down and moves on when its time runs out; it sets
 * _justAdvanced, which SkipFrame and OnMouseDown read to tell whether a slide change happened.
 * Draw cross-fades the current slide over the next one during its last replaceTime seconds, using
 * the same pause values as Update.
 */
#include "widgets/FrameChangerControl.h"

#include "Utilites/Math.h"
#include "controls/InputEvents.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

namespace {

// The step by which a click runs a slide on.
const float SKIP_STEP = 0.05f;

} // namespace

FrameChangerControl::FrameChangerControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe), _current(0), _replaceTime(0.0f), _stayLastFrame(false), _justAdvanced(false)
{
    if (xe == NULL) {
        return;
    }
    // With the default 0 there is no cross-fade: a slide shows at full alpha until its pause ends.
    _replaceTime = xe->GetFloatAttributeOr("replaceTime", 0.0f);
    _stayLastFrame = xe->GetBoolAttributeOr("stayLastFrame", false);
    // The loop walks the first "frame" child and every element after it. Each one becomes a slide,
    // whatever its name.
    for (WeakPointer<XmlElement> frameXml = xe->GetChildElement("frame"); frameXml != NULL;
         frameXml = frameXml->GetNextElement()) {
        Frame frame;
        frame.pause = frameXml->GetFloatAttribute("pause");
        frame.skipped = frameXml->GetBoolAttributeOr("skiped", false);
        // The slide's controls take this control as parent, so they are positioned inside it.
        frame.control = HardPointer<FixedChildrenListControl>(
            new FixedChildrenListControl(WeakPointer<Control>(this), frameXml));
        _frames.push_back(frame);
    }
}

FrameChangerControl::~FrameChangerControl() { _frames.clear(); }

void FrameChangerControl::Update(float dt)
{
    // The flag is cleared on each call and only stays true if this call moved on; SkipFrame stops
    // on it.
    _justAdvanced = false;
    const int count = GetFrameCount();
    // The last slide with stayLastFrame keeps updating, and _current never moves past it.
    if (_stayLastFrame && _current == count - 1) {
        _frames[_current].control->Update(dt);
        _frames[_current].pause -= dt;
        return;
    }
    if (_current >= count) {
        return;
    }
    Frame& frame = _frames[_current];
    // The next slide's time runs already while it shows through.
    if (_replaceTime >= frame.pause && _current + 1 < count) {
        _frames[_current + 1].control->Update(dt);
        _frames[_current + 1].pause -= dt;
    }
    frame.control->Update(dt);
    frame.pause -= dt;
    // Only a negative pause advances. A pause of exactly 0 lasts one more update.
    if (frame.pause < 0.0f) {
        ++_current;
        _justAdvanced = true;
    }
}

void FrameChangerControl::Draw()
{
    const int count = GetFrameCount();
    if (_current >= count) {
        return;
    }
    const Frame& frame = _frames[_current];
    if (_replaceTime < frame.pause || (_stayLastFrame && _current == count - 1)) {
        frame.control->Draw();
        return;
    }
    if (_current + 1 < count) {
        _frames[_current + 1].control->Draw();
    }
    // Without a cross-fade a slide at its end shows no more.
    const float alpha = _replaceTime > 0.0f ? Math::max(0.0f, frame.pause) / _replaceTime : 0.0f;
    Render::device.PushAlpha(alpha);
    frame.control->Draw();
    Render::device.PopAlpha();
}

void FrameChangerControl::SkipFrame()
{
    _justAdvanced = false;
    int steps = 0;
    // The loop never runs the last slide on. It stops as soon as one Update advances, so at most
    // one slide is skipped per click. At 0.05 per step, the cap of 2000 steps covers 100 seconds
    // of pause.
    while (_current < GetFrameCount() - 1 && !_justAdvanced) {
        if (steps == MAX_SKIP_STEPS) {
            // A very long pause: the rest of it goes in one step.
            Update(Math::max(_frames[_current].pause, 0.0f) + SKIP_STEP);
            break;
        }
        Update(SKIP_STEP);
        ++steps;
    }
}

void FrameChangerControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    if (_current >= GetFrameCount()) {
        return;
    }
    if (_frames[_current].skipped) {
        SkipFrame();
    }
    // The bound is checked again because SkipFrame may have changed _current.
    const bool hasTimeLeft = _current < GetFrameCount() && _frames[_current].pause > 0.0f;
    // The press is taken when it skipped a slide or when the slide still has time. Otherwise
    // controls behind this one get it.
    if ((_justAdvanced || hasTimeLeft) && !event->IsMouseCaptured()) {
        event->CaptureMouse();
    }
    _justAdvanced = false;
}

void FrameChangerControl::OnMouseUp(const WeakPointer<MouseUpEvent>&) {}

void FrameChangerControl::OnMouseMove(const WeakPointer<MouseMoveEvent>&) {}
