/*
 * Shows one tool tip at a time for the client controls below it. On each mouse move the pending
 * request is cleared and the children get the move, so clients renew their request through
 * RequestTooltip or report a capture. Suppression is then applied, and if the id or the client
 * changed, the tip is replaced and the old one fades out. Update advances the still time, the time
 * since a tip was hidden, and the tip's own time, which starts only once the client's times allow
 * it. Draw fades the current tip in and the hidden one out over 1/6 s. The persistent
 * NO_CONTEXT_HELP setting makes the server ignore requests.
 */
#include "scenes/ContextHelpServerControl.h"

#include "Utilites/Assert.h"
#include "Utilites/String.h"
#include "app/ScriptMap.h"
#include "controls/ControlFactory.h"
#include "controls/InputEvents.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "scenes/ContextHelpClientControl.h"
#include "storage/PermanentVariable.h"
#include "widgets/ToolTipControl.h"
#include "xml/XmlElement.h"

namespace {

const char* const TOOLTIP_TEMPLATE = "TooltipTemplate";
const char* const ID_PARAMETER = "[id]";
const char* const TEMPLATE_PREFIX = "Template:";
const char* const SCRIPT_PREFIX = "lua:";
// Fades per second: a fade takes 1/6 s.
const float FADE_SPEED = 6.0f;
// Long ago: the first tip waits for the full rest.
const float LONG_AGO = 1000.0f;

} // namespace

ContextHelpServerControl::ContextHelpServerControl(const WeakPointer<Control>& parent,
    const WeakPointer<XmlElement>& xe)
    : FixedChildrenListControl(parent, xe)
    , _time(0.0f)
    , _speed(FADE_SPEED)
    , _timeSinceHidden(LONG_AGO)
    , _stillTime(0.0f)
    , _noContextHelp(new PermanentVariableOrDef<Local, bool>(NO_CONTEXT_HELP, false))
{
}

void ContextHelpServerControl::RequestTooltip(const WeakPointer<HelpTimes>& times, const WeakPointer<Control>& client,
    const std::string& templateId)
{
    // While the setting is on, the request stays empty, so the next move hides any current tip.
    if (_noContextHelp->Get()) {
        return;
    }
    Assert(templateId != "");
    // Several requests in one move overwrite each other; the last one wins.
    _newTemplateId = templateId;
    _requester = client;
    _times = times;
}

void ContextHelpServerControl::SetCapturingClient(const WeakPointer<Control>& client) { _capturingClient = client; }

void ContextHelpServerControl::SuppressClient(const WeakPointer<Control>& client) { _suppressedClient = client; }

void ContextHelpServerControl::ForgetGoneClients()
{
    if (_requester != NULL && !_requester.IsAlive()) {
        // Its tip goes at once (it may need its client to be drawn); a tip
        // that was shown counts as hidden now.
        if (_currentTip != NULL && _time > 0.0f) {
            _timeSinceHidden = 0.0f;
        }
        _requester = WeakPointer<Control>();
        _times = WeakPointer<HelpTimes>();
        _newTemplateId.clear();
        _currentTip = nullptr;
        _time = 0.0f;
    }
    // The fading tip was created under its client. Once that client is gone, the tip is dropped.
    if (_fadingTip != NULL && !_fadingTip->GetParent().IsAlive()) {
        _fadingTip = nullptr;
    }
    if (_suppressedClient != NULL && !_suppressedClient.IsAlive()) {
        _suppressedClient = WeakPointer<Control>();
    }
}

void ContextHelpServerControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& mouseEvent)
{
    ForgetGoneClients();
    // The request is saved and then cleared, so a client must renew it on every move. A move that
    // no client takes leaves the id empty, and the change test below then hides the tip.
    const std::string lastId = _newTemplateId;
    const WeakPointer<Control> lastRequester = _requester;
    _newTemplateId.clear();
    _capturingClient = WeakPointer<Control>();
    FixedChildrenListControl::OnMouseMove(mouseEvent);
    // A captured move never carries a request.
    Assert(!(mouseEvent->IsMouseCaptured() && _newTemplateId != ""));
    ApplySuppression();
    // Both the id and the client are compared, so the same id asked for by another client rebuilds
    // the tip under that client.
    if (_newTemplateId != lastId || _requester != lastRequester) {
        ChangeTooltip(lastId);
    }
    const Point mouse = mouseEvent->GetMousePos();
    // Any movement restarts the rest needed before the first tip shows.
    if (mouse.x != _lastMousePos.x || mouse.y != _lastMousePos.y) {
        _stillTime = 0.0f;
        _lastMousePos = mouse;
    }
    if (_currentTip != NULL && _time > 0.0f) {
        // A tip at the mouse follows it from here.
        _currentTip->OnMouseMove(mouseEvent);
    }
}

// For example, with client A suppressed, a request from B forgets A. If a button is held on A, A
// captures, no one requests, and A stays suppressed. The last step drops A's own request.
void ContextHelpServerControl::ApplySuppression()
{
    // A suppressed client stays silent while the mouse is on it, also while
    // a button is held on it, and is forgotten once the mouse is elsewhere.
    if (_requester != NULL && _requester != _suppressedClient) {
        _suppressedClient = WeakPointer<Control>();
    }
    if (_suppressedClient != _requester && _suppressedClient != _capturingClient) {
        _suppressedClient = WeakPointer<Control>();
    }
    if (_suppressedClient != NULL && _suppressedClient == _requester) {
        _requester = WeakPointer<Control>();
        _newTemplateId.clear();
    }
}

void ContextHelpServerControl::ChangeTooltip(const std::string& lastId)
{
    // A tip that had begun to show counts as hidden from now on, so the reshow time may let the
    // next tip appear without the full rest.
    if (!lastId.empty() && _time > 0.0f) {
        _timeSinceHidden = 0.0f;
    }
    std::string id = _newTemplateId;
    // With the "lua:" prefix, the rest of the id names a script function, and its string result
    // becomes the id. An empty result hides the tip.
    if (String::RemoveHead(id, SCRIPT_PREFIX)) {
        id = ScriptMap::CallLuaFunctionString(id);
    }
    if (id.empty()) {
        HideTooltip();
    } else {
        CreateTooltip(id);
    }
    // A new tip waits again for its times before Update starts its clock.
    _time = 0.0f;
}

void ContextHelpServerControl::HideTooltip()
{
    // A tip still fading out is dropped when it is replaced here.
    _fadingTip = _currentTip;
    _currentTip = nullptr;
}

void ContextHelpServerControl::CreateTooltip(const std::string& templateId)
{
    std::string name = templateId;
    HardPointer<XmlElement> filled;
    WeakPointer<XmlElement> element;
    // A "Template:" id names its own template. Any other id fills [id] in the shared
    // TooltipTemplate.
    if (String::RemoveHead(name, TEMPLATE_PREFIX)) {
        element = TemplateLib::GetTemplate(name);
    } else if (TemplateLib::HasTemplate(TOOLTIP_TEMPLATE)) {
        filled = TemplateLib::CopyTemplate(TOOLTIP_TEMPLATE, true);
        TemplateLib::SetTextParameter(filled, ID_PARAMETER, templateId);
        element = filled;
    } else {
        // Reported as missing; no tip is built.
        TemplateLib::CopyTemplate(TOOLTIP_TEMPLATE, true);
    }
    // The old tip is hidden before the element is checked, so it fades out even when no new tip
    // can be built.
    HideTooltip();
    if (element == NULL) {
        return;
    }
    TemplateLib::CheckFullyInstantiated(element);
    element->VisitAll();
    ToolTipControl::Source source(templateId);
    // The tip becomes a child of the requesting client while the Source built from the id is in
    // scope.
    _currentTip = ControlFactory::CreateControl(_requester, element);
}

void ContextHelpServerControl::Update(float dt)
{
    Assert(dt > 0.0f);
    _timeSinceHidden += dt;
    _stillTime += dt;
    // For example, with initial 0.8 and reshow 0.5, the tip starts after 0.8 s without movement,
    // or at once within 0.5 s of the last hide. Once started it keeps counting even if the mouse
    // moves.
    if (_currentTip != NULL && _times.IsAlive() &&
        (_times->GetInitialTime() <= _stillTime || _times->GetReshowTime() >= _timeSinceHidden || _time > 0.0f)) {
        _time += dt;
        Assert(_time > 0.0f);
    }
    FixedChildrenListControl::Update(dt);
}

void ContextHelpServerControl::DrawTip(Control& tip, float alpha)
{
    // At full alpha the tip is drawn without pushing an alpha.
    if (alpha >= 1.0f) {
        tip.Draw();
        return;
    }
    Render::device.PushAlpha(alpha);
    tip.Draw();
    Render::device.PopAlpha();
}

void ContextHelpServerControl::Draw()
{
    FixedChildrenListControl::Draw();
    if (_fadingTip != NULL) {
        // With speed 6, alpha falls from 1 to 0 over 1/6 s and the tip is then dropped. A tip
        // hidden before it ever showed keeps an old time since hidden, so its alpha is already
        // negative and it is dropped at once.
        const float alpha = 1.0f - _timeSinceHidden * _speed;
        if (alpha < 0.0f) {
            _fadingTip = nullptr;
        } else {
            DrawTip(*_fadingTip, alpha);
        }
    }
    if (_currentTip != NULL && _time > 0.0f) {
        Assert(_speed > 0);
        // Alpha rises as 6 × _time: 0.05 s gives 0.3, and from 1/6 s on the tip is drawn plainly.
        DrawTip(*_currentTip, _speed * _time);
    }
}
