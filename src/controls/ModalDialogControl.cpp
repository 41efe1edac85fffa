/*
 * Runs a modal dialog as a state machine: invisible, starting (fade-in), showing, hiding
 * (fade-out), then invisible again, with _time counting seconds within the current fade. Messages
 * build the dialog from a template, either directly or through a prepared copy filled with texts,
 * and "hide" starts the fade-out. Update advances the time and destroys the dialog when the
 * fade-out ends. Draw darkens a fixed 800 by 600 rectangle and draws the dialog, both scaled by
 * GetRate. The mouse handlers track in _mouseState whether the dialog itself or a child holds the
 * capture, so a press begun inside the dialog is still released if the dialog disappears
 * meanwhile.
 */
#include "controls/ModalDialogControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Color.h"
#include "Utilites/String.h"
#include "controls/ControlFactory.h"
#include "controls/InputEvents.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "xml/XmlElement.h"

#include <utility>

namespace {

const int SCREEN_WIDTH = 800;
const int SCREEN_HEIGHT = 600;

} // namespace

ModalDialogControl::ModalDialogControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : Control(parent, xe)
    , MessageReceiver(xe)
    , _mouseState(MOUSE_FREE)
    , _showingState(STATE_INVISIBLE)
    , _time(0.0f)
    , _startingTime(0.0f)
    , _hidingTime(0.0f)
    , _maxBlackAlpha(100)
{
    if (xe == NULL) {
        return;
    }
    // Defaults to 100 when the attribute is absent. Draw multiplies it by the fade rate and
    // divides by 255 to get the darkening alpha.
    _maxBlackAlpha = xe->GetIntAttributeOr("maxBlackAlpha", 100);
    Assert(0 <= _maxBlackAlpha && _maxBlackAlpha <= 255);
    WeakPointer<XmlElement> times = xe->GetRequiredChildElement("times");
    if (times != NULL) {
        _startingTime = times->GetFloatAttribute("starting");
        _hidingTime = times->GetFloatAttribute("hiding");
    }
    // Out-of-range values would make the fade run backwards or past full.
    if (!Verify(_startingTime >= 0)) {
        _startingTime = 0.0f;
    }
    if (!Verify(_hidingTime >= 0)) {
        _hidingTime = 0.0f;
    }
    // Clamped to 0..255 when the assertion above has failed: 300 becomes 255, and -5 becomes 0.
    if (_maxBlackAlpha < 0 || _maxBlackAlpha > 255) {
        _maxBlackAlpha = _maxBlackAlpha < 0 ? 0 : 255;
    }
}

ModalDialogControl::~ModalDialogControl()
{
    AssertNoThrow(_currentTemplate == NULL);
}

// Messages.

void ModalDialogControl::AcceptMessage(const std::string& message)
{
    // Each prefix is tried on the same copy. RemoveHead only shortens it on a match, so a failed
    // test leaves argument whole for the next one.
    std::string argument = message;
    if (String::RemoveHead(argument, "instantiate ")) {
        Instantiate(argument);
    } else if (String::RemoveHead(argument, "template ")) {
        PrepareTemplate(argument);
    } else if (String::RemoveHead(argument, "defineText ")) {
        if (Verify(_currentTemplate != NULL)) {
            TemplateLib::DefineTextFromMessage(_currentTemplate, argument);
        }
    } else if (message == "create instance") {
        CreateInstance();
    } else if (message == "hide") {
        Hide();
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

std::string ModalDialogControl::QueryMessage(const std::string& message)
{
    if (message != "get state") {
        return MessageReceiver::QueryMessage(message);
    }
    switch (_showingState) {
    case STATE_INVISIBLE:
        return "invisible";
    case STATE_STARTING:
        return "starting";
    case STATE_SHOWING:
        return "showing";
    case STATE_HIDING:
        return "hiding";
    }
    return "";
}

bool ModalDialogControl::MayCreate()
{
    // A dialog's own button may send this: replacing the dialog would
    // destroy the control whose code is running.
    bool isInvisible = Verify(_showingState == STATE_INVISIBLE);
    // Both checks run so that both problems are reported. The old dialog must be fully gone,
    // invisible and destroyed, before a new one is built.
    return Verify(_rootControl == NULL) && isInvisible;
}

void ModalDialogControl::Instantiate(const std::string& templateName)
{
    if (!MayCreate()) {
        return;
    }
    WeakPointer<XmlElement> body = TemplateLib::GetTemplate(templateName);
    if (body == NULL) {
        return;
    }
    TemplateLib::CheckFullyInstantiated(body);
    Show(body);
}

void ModalDialogControl::PrepareTemplate(const std::string& templateName)
{
    Assert(_currentTemplate == NULL);
    Assert(templateName != "");
    // The copy stays in _currentTemplate until "defineText" messages fill it and "create instance"
    // takes it.
    _currentTemplate = TemplateLib::CopyTemplate(templateName, true);
    Assert(_currentTemplate != NULL);
}

void ModalDialogControl::CreateInstance()
{
    // The prepared copy is used up even when the step is refused, so that
    // the next dialog starts from a fresh template.
    HardPointer<XmlElement> instance = std::move(_currentTemplate);
    if (!MayCreate() || !Verify(instance != NULL)) {
        return;
    }
    TemplateLib::CheckFullyInstantiated(instance);
    Show(instance);
}

void ModalDialogControl::Show(const WeakPointer<XmlElement>& body)
{
    body->VisitAll();
    _rootControl = ControlFactory::CreateControl(WeakPointer<Control>(this), body);
    Assert(_rootControl != NULL);
    _time = 0.0f;
    _showingState = STATE_STARTING;
}

void ModalDialogControl::Hide()
{
    if (!Verify(IsVisible() && _showingState != STATE_HIDING)) {
        return;
    }
    if (_showingState == STATE_STARTING) {
        if (_startingTime > 0.0f) {
            // The fade-out continues from the rate the fade-in reached.
            Assert(0.0f <= _time && _time < _startingTime);
            // Example: with starting 0.5 s and hiding 1 s, a hide at _time 0.2 s finds the rate at
            // 0.4. _time becomes (1 - 0.4) * 1 = 0.6, and GetRate then gives 1 - 0.6 = 0.4, so the
            // rate does not jump.
            _time = (1.0f - _time / _startingTime) * _hidingTime;
            Assert((0.0f < _time || _hidingTime == 0.0f) && _time <= _hidingTime);
        } else {
            // With no fade-in time, _time is set to the full hiding time, so the next Update ends
            // the hiding and removes the dialog.
            _time = _hidingTime;
        }
    } else {
        _time = 0.0f;
    }
    _showingState = STATE_HIDING;
}

// The frame.

float ModalDialogControl::GetRate() const
{
    float rate = 0.0f;
    switch (_showingState) {
    case STATE_INVISIBLE:
        return 0.0f;
    case STATE_STARTING:
        // A zero-length fade counts as already complete, which also avoids a division by zero.
        if (_startingTime == 0.0f) {
            return 1.0f;
        }
        Assert(0.0f <= _time && _time <= _startingTime);
        rate = _time / _startingTime;
        break;
    case STATE_SHOWING:
        return 1.0f;
    case STATE_HIDING:
        if (_hidingTime == 0.0f) {
            return 0.0f;
        }
        Assert(0.0f <= _time && _time <= _hidingTime);
        // Hiding counts up, so the rate falls: with a hiding time of 2 s and _time at 0.5 s, the
        // rate is 0.75.
        rate = 1.0f - _time / _hidingTime;
        break;
    }
    if (!Verify(0.0f <= rate && rate <= 1.0f)) {
        rate = rate < 0.0f ? 0.0f : 1.0f;
    }
    return rate;
}

void ModalDialogControl::Draw()
{
    if (!IsVisible()) {
        return;
    }
    float rate = GetRate();
    Render::RenderDevice& device = Render::device;
    Point corner = GetScreenPos();
    // Example: at rate 0.5 with _maxBlackAlpha 100, the alpha is 0.5 * 100 / 255, about 0.196.
    device.PushAlpha(rate * static_cast<float>(_maxBlackAlpha) / 255.0f);
    device.PushColor(Color(0, 0, 0));
    // The texture is unbound so the rectangle is drawn in flat black, and it is rebound before the
    // dialog draws.
    device.UnbindTexture();
    device.DrawRect(corner.x, corner.y, SCREEN_WIDTH, SCREEN_HEIGHT);
    device.RebindCurrentTexture();
    device.PopColor();
    device.PopAlpha();

    // The dialog is drawn with the rate as its alpha, so it fades together with the darkening.
    device.PushAlpha(rate);
    Pass([](Control& dialog) { dialog.Draw(); });
    device.PopAlpha();
}

void ModalDialogControl::Update(float dt)
{
    switch (_showingState) {
    case STATE_INVISIBLE:
        Assert(_rootControl == NULL);
        return;
    case STATE_STARTING:
        _time += dt;
        // On reaching the fade-in length the state becomes showing, and the time past the limit is
        // dropped.
        if (_time >= _startingTime) {
            _showingState = STATE_SHOWING;
            _time = 0.0f;
        }
        break;
    case STATE_SHOWING:
        break;
    case STATE_HIDING:
        _time += dt;
        if (_time >= _hidingTime) {
            _time = 0.0f;
            _showingState = STATE_INVISIBLE;
            // The pointer is moved out first, so _rootControl is already empty while the dialog is
            // destroyed. The early return keeps dt from reaching the dead dialog.
            HardPointer<Control> dialog = std::move(_rootControl);
            dialog = nullptr;
            return;
        }
        break;
    }
    Pass([dt](Control& dialog) { dialog.Update(dt); });
}

template <class Call>
void ModalDialogControl::Pass(Call call)
{
    HardPointer<Control> dialog = _rootControl;
    if (dialog != NULL) {
        call(*dialog);
    }
}

// The mouse.

void ModalDialogControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    if (!IsVisible()) {
        if (_mouseState == MOUSE_CAPTURED_BY_A_CHILD) {
            // The child that held the press is gone with its dialog: the
            // release is consumed here.
            Assert(_rootControl == NULL);
            Assert(event->IsMouseCaptured());
            _mouseState = MOUSE_CAPTURED_BY_THE_DIALOG;
        } else {
            Assert(_mouseState == MOUSE_FREE);
        }
        return;
    }
    if (_mouseState == MOUSE_CAPTURED_BY_THE_DIALOG) {
        Assert(false);
    } else if (_mouseState == MOUSE_CAPTURED_BY_A_CHILD) {
        Assert(event->IsMouseCaptured());
        Pass([&event](Control& dialog) { dialog.OnMouseDown(event); });
    } else if (_showingState == STATE_HIDING) {
        if (!event->IsMouseCaptured()) {
            event->CaptureMouse();
            _mouseState = MOUSE_CAPTURED_BY_THE_DIALOG;
        }
    } else {
        // The dialog is offered the press first. If no child captured it, this control captures it
        // so nothing beneath sees it. If a child captured a press that was free before, that child
        // holds it.
        bool wasCaptured = event->IsMouseCaptured();
        Pass([&event](Control& dialog) { dialog.OnMouseDown(event); });
        if (!event->IsMouseCaptured()) {
            event->CaptureMouse();
            _mouseState = MOUSE_CAPTURED_BY_THE_DIALOG;
        } else if (!wasCaptured) {
            _mouseState = MOUSE_CAPTURED_BY_A_CHILD;
        }
    }
    // Every path through a visible dialog ends with the mouse captured, so no press passes
    // beneath.
    Assert(event->IsMouseCaptured());
}

void ModalDialogControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (_mouseState == MOUSE_FREE) {
        return;
    }
    bool isPassed = _showingState == STATE_STARTING || _showingState == STATE_SHOWING;
    if (_mouseState == MOUSE_CAPTURED_BY_A_CHILD && isPassed) {
        Pass([&event](Control& dialog) { dialog.OnMouseUp(event); });
        // A child still holding the capture keeps the state. Otherwise the child has released the
        // mouse, and it is free.
        if (event->IsMouseCaptured()) {
            Assert(_mouseState == MOUSE_CAPTURED_BY_A_CHILD);
        } else {
            _mouseState = MOUSE_FREE;
        }
        return;
    }
    if (_mouseState == MOUSE_CAPTURED_BY_A_CHILD) {
        // While hiding the next move takes the capture over from the child;
        // a release before it is reported and still ends the capture, so
        // the mouse is never left held.
        Assert(_showingState == STATE_INVISIBLE);
        Assert(_rootControl == NULL);
    }
    Assert(event->IsMouseCaptured());
    // The dialog hears the release of a press this control captured. The capture itself stays here
    // and is released just below.
    if (_mouseState == MOUSE_CAPTURED_BY_THE_DIALOG && isPassed) {
        Pass([&event](Control& dialog) { dialog.OnMouseUp(event); });
        Assert(event->IsMouseCaptured());
    }
    if (event->IsMouseCaptured()) {
        event->ReleaseMouse();
    }
    _mouseState = MOUSE_FREE;
}

void ModalDialogControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    if (!IsVisible()) {
        _mouseState = MOUSE_FREE;
        return;
    }
    if (_showingState == STATE_HIDING) {
        // While hiding, the first move takes the capture from the child, so the release is handled
        // here and not by a dialog on its way out.
        if (_mouseState == MOUSE_CAPTURED_BY_A_CHILD) {
            _mouseState = MOUSE_CAPTURED_BY_THE_DIALOG;
        }
        if (_mouseState == MOUSE_CAPTURED_BY_THE_DIALOG) {
            event->ConfirmCapture();
        }
    } else {
        if (_mouseState == MOUSE_CAPTURED_BY_THE_DIALOG) {
            event->ConfirmCapture();
        }
        Pass([&event](Control& dialog) { dialog.OnMouseMove(event); });
    }
    // Every move that reaches a visible dialog is marked handled, so controls beneath do not react
    // to hovering.
    MarkConsumed(event);
}

void ModalDialogControl::MarkConsumed(const WeakPointer<MouseMoveEvent>& event)
{
    if (!event->IsMouseHandled()) {
        event->SetHandled();
    }
    // The wheel too: nothing beneath a modal dialog may scroll.
    if (event.IsKindOf<KeyDownEvent>()) {
        WeakPointer<KeyDownEvent> key = event.DynamicCast<KeyDownEvent>();
        if (!key->IsKeyHandled()) {
            key->SetHandled();
        }
    } else if (event.IsKindOf<CharEvent>()) {
        WeakPointer<CharEvent> character = event.DynamicCast<CharEvent>();
        if (!character->IsCharHandled()) {
            character->SetHandled();
        }
    } else if (event.IsKindOf<MouseWheelEvent>()) {
        WeakPointer<MouseWheelEvent> wheel = event.DynamicCast<MouseWheelEvent>();
        if (!wheel->IsWheelHandled()) {
            wheel->SetHandled();
        }
    }
}
