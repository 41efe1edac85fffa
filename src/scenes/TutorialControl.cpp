/*
 * Runs the tutorial's message panel. Messages read once from TutorialMessages.xml are kept by id,
 * and "show <id>" fades one in with its text, buttons and arrow. The panel, the sand arrow (which
 * follows the stored "tutorial buy beauty" flag) and the skip button each fade on their own state
 * and Progress timer; Update advances the timers and Draw turns them into alpha and zoom. A
 * button, "hide", skip or "hide for menu" starts the fade out. Only when it ends does
 * EndDisappearance reset the stored tutorial variables and send the button's event.
 */
#include "scenes/TutorialControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Float.h"
#include "Utilites/Math.h"
#include "Utilites/String.h"
#include "controls/ControlFactory.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "controls/XmlFiles.h"
#include "platform/VirtualKeys.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/TextureMesh.h"
#include "scenes/ContextHelpServerControl.h"
#include "storage/PermanentStorage.h"
#include "storage/PermanentVariable.h"
#include "widgets/StaticTextControl.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <algorithm>

namespace {

const char* const TEXT_TEMPLATE = "TutorialTextTemplate";
const char* const CONFIRM_SKIP = "confirm skip";
// The same name ShowTipsControl checks before it offers a shop tip; true while a message is up.
const char* const IN_TUTORIAL = "temp:inTutorial";
const char* const CURRENT_TUTORIAL = "current tutorial";
const char* const LAST_TUTORIAL = "last tutorial";
const char* const BUY_BEAUTY = "tutorial buy beauty";

// The text starts this far above the panel's bottom, at least the second
// value when the panel has buttons, and keeps clear of its top by the first.
const int TEXT_MARGIN = 20;
const int TEXT_ABOVE_BUTTONS = 45;

// The buttons a message may offer, in the order they are laid out.
const char* const PANEL_BUTTONS[] = {"yes", "no", "next", "finish"};

// The button named by a "... pressed" message; "" for any other text.
std::string PressedButton(const std::string& message)
{
    // Includes ok and cancel, which no panel button lays out; they still reach OnButtonMessage,
    // and SendEvent reports them when the message has no such event.
    static const char* const NAMES[] = {"yes", "no", "ok", "cancel", "next", "finish"};
    for (const char* name : NAMES) {
        if (message == std::string(name) + " pressed") {
            return name;
        }
    }
    return std::string();
}

} // namespace

const char* const TutorialControl::MESSAGES_FILE = "TutorialMessages.xml";

// ------------------------------------------------------------------ message

TutorialMessage::TutorialMessage(const WeakPointer<XmlElement>& xe)
{
    _id = xe->GetAttributeValue("messageId");
    _textResource = xe->GetAttributeValue("textResource");
    // The buttons a message offers are its event names: each child of events maps its element name
    // to a receiver and a message, and a later child of the same name replaces an earlier one.
    if (WeakPointer<XmlElement> events = xe->GetChildElement("events")) {
        for (WeakPointer<XmlElement> event = events->GetFirstChildElement(); event != NULL;
             event = event->GetNextElement()) {
            _events[event->RefName()] =
                std::make_pair(event->GetAttributeValue("receiver"), event->GetAttributeValue("message"));
        }
    }
    if (WeakPointer<XmlElement> arrow = xe->GetChildElement("arrow")) {
        _arrow = HardPointer<DirectArrow>(new DirectArrow(arrow));
    }
    // Every sibling named transparent adds a rect where the mouse passes through the glass.
    for (WeakPointer<XmlElement> rect = xe->GetChildElement("transparent"); rect != NULL;
         rect = rect->GetNextElement("transparent")) {
        _transparent.push_back(rect->GetRect());
    }
    WeakPointer<XmlElement> skip = xe->GetChildElement("skip");
    if (Verify(skip != NULL)) {
        // Both default to true: the skip button shows with the message and goes when it closes.
        _skipShow = skip->GetBoolAttributeOr("show", true);
        _skipHide = skip->GetBoolAttributeOr("hide", true);
    }
}

WeakPointer<Control> TutorialMessage::GetText()
{
    BuildText();
    return _text;
}

int TutorialMessage::GetTextHeight()
{
    BuildText();
    return _textHeight;
}

void TutorialMessage::BuildText()
{
    // Built at most once, on first use; a failed template copy also counts as built and leaves the
    // text null.
    if (_isTextBuilt) {
        return;
    }
    _isTextBuilt = true;
    HardPointer<XmlElement> element = TemplateLib::CopyTemplate(TEXT_TEMPLATE, true);
    if (element == NULL) {
        return;
    }
    TemplateLib::SetTextParameter(element, "[resourceName]", _textResource);
    _text = ControlFactory::CreateControl(WeakPointer<Control>(), element);
    element->VisitAll();
    // The height is taken only from a StaticTextControl; any other control leaves it unchanged
    // here.
    if (_text.IsKindOf<StaticTextControl>()) {
        _textHeight = _text.DynamicCast<StaticTextControl>()->GetTotalHeight();
    }
}

bool TutorialMessage::HasButton(const std::string& buttonName) const
{
    return _events.find(buttonName) != _events.end();
}

void TutorialMessage::SendEvent(const std::string& buttonName) const
{
    // An event name the message lacks is reported and nothing is sent.
    if (!Verify(HasButton(buttonName))) {
        return;
    }
    const std::pair<std::string, std::string>& event = _events.find(buttonName)->second;
    MessageServer::SendMessage(event.first, event.second);
}

bool TutorialMessage::IsInTransparentRect(const Point& point) const
{
    return std::any_of(_transparent.begin(), _transparent.end(),
        [&point](const Rect& rect) { return rect.Contains(point.x, point.y); });
}

// ------------------------------------------------------------------ building

TutorialControl::TutorialControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
    : ZGlassControl(parent, xe)
    , MessageReceiver(xe)
    , _buyBeauty(new PermanentVariableOrDef<Local, bool>(BUY_BEAUTY, false))
{
    // Seeded with the current value, so only a later change from false to true starts the sand
    // arrow, not a flag already set.
    _lastBuyBeauty = _buyBeauty->Get();
    // The zoom keys run 0.5, 1.1, 1.0 and the fade keys 0 to 1; GetPanelZoom and FadeAlpha read
    // them by timer progress.
    for (float key : {0.5f, 1.1f, 1.0f}) {
        _zoomCurve.addKey(key);
    }
    _zoomCurve.CalculateGradient(false);
    _fadeCurve.addKey(0.0f);
    _fadeCurve.addKey(1.0f);
    _fadeCurve.CalculateGradient(false);
    // Loaded before the XML check, so the panel textures exist even when xe is null.
    _noButtonsPanel = ResourceManager::GetTexture("tutorial_no_buttons_panel");
    _oneButtonPanel = ResourceManager::GetTexture("tutorial_one_button_panel");
    _twoButtonsPanel = ResourceManager::GetTexture("tutorial_two_buttons_panel");
    if (!Verify(xe != NULL)) {
        return;
    }
    _soundId = xe->GetAttributeValue("soundId");
    ReadButtons(xe->GetChildElement("buttons"));
    _sandArrow = HardPointer<DirectArrow>(new DirectArrow(xe->GetChildElement("sandArrow")));
    WeakPointer<XmlElement> menu = xe->GetChildElement("menu");
    if (Verify(menu != NULL)) {
        _menu = menu->GetRect();
    }
    LoadMessages();
}

// A layer that goes while a message is up (the player left the screen)
// takes the tutorial mode with it, as "hide for menu" would: otherwise the
// shop and the tank would stay in their tutorial ways for the session and
// the step would stay current.
TutorialControl::~TutorialControl()
{
    // With panel and skip both hidden nothing is in tutorial mode. A skip button still up restores
    // context help only; a panel still up also clears the current step and keeps a non-empty one
    // as the last tutorial.
    if (_state == STATE_HIDDEN && _skipState == STATE_HIDDEN) {
        return;
    }
    PermanentStorage::SetLocalBool(ContextHelpServerControl::NO_CONTEXT_HELP, false);
    if (_state == STATE_HIDDEN) {
        return;
    }
    const std::string id = PermanentStorage::GetLocalStringOrDef(CURRENT_TUTORIAL, "");
    PermanentStorage::SetLocalString(CURRENT_TUTORIAL, "");
    PermanentStorage::SetLocalBool(IN_TUTORIAL, false);
    if (!id.empty()) {
        PermanentStorage::SetLocalString(LAST_TUTORIAL, id);
    }
}

void TutorialControl::ReadButtons(const WeakPointer<XmlElement>& buttons)
{
    if (!Verify(buttons != NULL)) {
        return;
    }
    _yesButton = ReadButton(buttons, "yes");
    _noButton = ReadButton(buttons, "no");
    _nextButton = ReadButton(buttons, "next");
    _skipButton = ReadButton(buttons, "skip");
    _finishButton = ReadButton(buttons, "finish");
}

HardPointer<MessageButtonControl> TutorialControl::ReadButton(const WeakPointer<XmlElement>& buttons,
    const std::string& name)
{
    WeakPointer<XmlElement> button = buttons->GetChildElement(name);
    if (button == NULL) {
        ReportError("TutorialControl: no button \"" + name + "\"");
        return HardPointer<MessageButtonControl>();
    }
    // A missing button is reported and stays null; every use checks for null, and only non-null
    // buttons enter the active list.
    return HardPointer<MessageButtonControl>(new MessageButtonControl(WeakPointer<Control>(this), button));
}

// Every "message" under the root; a repeated id is reported and the first
// message of that id kept. Without "confirm skip" the skip button would
// lead nowhere: reported.
void TutorialControl::LoadMessages()
{
    HardPointer<XmlDocumentRead> document = ReadXmlFile(MESSAGES_FILE);
    if (document == NULL) {
        return;
    }
    WeakPointer<XmlElement> root = document->GetRoot();
    for (WeakPointer<XmlElement> xe = root->GetChildElement("message"); xe != NULL;
         xe = xe->GetNextElement("message")) {
        HardPointer<TutorialMessage> message(new TutorialMessage(xe));
        // insert leaves an existing entry in place, so the first message of an id wins.
        const bool inserted = _messages.insert(std::make_pair(message->GetId(), message)).second;
        if (!inserted) {
            ReportError(std::string(MESSAGES_FILE) + ": a second message \"" + message->GetId() +
                        "\"; the first one is kept");
        }
    }
    root->VisitAll();
    // Checked here because a skip posts "show confirm skip" to this control when its fade ends.
    if (_messages.find(CONFIRM_SKIP) == _messages.end()) {
        ReportError(std::string(MESSAGES_FILE) + " has no message \"" + CONFIRM_SKIP + "\"");
    }
}

// ------------------------------------------------------------------ messages

void TutorialControl::AcceptMessage(const std::string& message)
{
    std::string argument = message;
    // RemoveHead strips a matching prefix into argument. Example: "show intro" calls Show("intro")
    // and "set show delay 1.5" sets 1.5 seconds. The exact messages follow, and a button name with
    // " pressed" is tried last.
    if (String::RemoveHead(argument, "show ")) {
        Show(argument);
    } else if (String::RemoveHead(argument, "set show delay ")) {
        SetShowDelay(argument);
    } else if (message == "hide") {
        Hide();
    } else if (message == "skip pressed") {
        SkipPressed();
    } else if (message == "hide sand arrow") {
        HideSandArrow();
    } else if (message == "hide for menu") {
        HideForMenu();
    } else if (!PressedButton(message).empty()) {
        OnButtonMessage(PressedButton(message));
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

// An arrow that is not there does not flash up to fade out.
void TutorialControl::HideSandArrow()
{
    // A shown or appearing arrow starts the fade out; the timer starts from zero in either case.
    if (_sandState == STATE_HIDDEN) {
        return;
    }
    _sandState = STATE_DISAPPEAR;
    _sandTimer = HardPointer<Progress>(new Progress(FADE_TIME, 0.0f));
}

// An id no message has is reported and changes nothing.
void TutorialControl::Show(const std::string& id)
{
    const auto found = _messages.find(id);
    if (found == _messages.end()) {
        ReportError(std::string(MESSAGES_FILE) + " has no message \"" + id + "\" to show");
        return;
    }
    // Context help is off while a message is up, and comes back on through LeaveTutorialMode or
    // the destructor.
    PermanentStorage::SetLocalBool(ContextHelpServerControl::NO_CONTEXT_HELP, true);
    _curMessage = found->second;
    _state = STATE_APPEAR;
    // A delay set beforehand applies to this show only and is then cleared.
    _panelTimer = HardPointer<Progress>(new Progress(FADE_TIME, _showDelay));
    _showDelay = 0.0f;
    // ChooseButtons must come first: LayOutText reads the panel texture and the text start that it
    // sets.
    ChooseButtons();
    LayOutText();
    _pressedName.clear();
    PermanentStorage::SetLocalString(CURRENT_TUTORIAL, id);
    PermanentStorage::SetLocalBool(IN_TUTORIAL, true);
    // A skip button already shown stays without a new fade; a hidden or disappearing one fades in
    // again.
    if (!_curMessage->IsSkipShown()) {
        _skipState = STATE_HIDDEN;
    } else if (_skipState != STATE_SHOW) {
        _skipState = STATE_APPEAR;
        _skipTimer = HardPointer<Progress>(new Progress(FADE_TIME, 0.0f));
    }
}

// The buttons the message offers and the panel for them: two buttons take
// the wide panel, "next" the one-button panel; "finish" alone needs none.
void TutorialControl::ChooseButtons()
{
    const Point screen = GetScreenPos();
    const int panelWidth = _noButtonsPanel != NULL ? _noButtonsPanel->GetRectangle().width : 0;
    // Coordinates grow upward, and screen.y is the panel's bottom. Example: bottom at y 0 and
    // width 400 at x 100 put the text at x 300, starting at y 20, or at 45 once any button is
    // offered.
    _textPosition = Point(screen.x + panelWidth / 2, screen.y + TEXT_MARGIN);
    _panelTexture = _noButtonsPanel;
    _activeButtons.clear();
    const HardPointer<MessageButtonControl> buttons[] = {_yesButton, _noButton, _nextButton, _finishButton};
    for (int i = 0; i < 4; ++i) {
        if (!_curMessage->HasButton(PANEL_BUTTONS[i]) || buttons[i] == NULL) {
            continue;
        }
        _activeButtons.push_back(buttons[i]);
        _textPosition.y = std::max(_textPosition.y, screen.y + TEXT_ABOVE_BUTTONS);
        // Later buttons override: yes or no take the two-button panel, but next, checked after
        // them, turns it into the one-button panel; finish keeps whatever was chosen.
        if (i < 2) {
            _panelTexture = _twoButtonsPanel;
        } else if (i == 2) {
            _panelTexture = _oneButtonPanel;
        }
    }
}

// The text stands on the buttons; a text taller than the panel's free space
// lifts the panel's top band by the excess, a shorter one is centred in it.
void TutorialControl::LayOutText()
{
    _panelMesh = nullptr;
    if (_panelTexture == NULL) {
        return;
    }
    // With one column and three rows of cells, vertex rows 2 and 3 bound the top band; raising
    // both lifts it and stretches the middle band.
    _panelMesh = HardPointer<Render::TextureMesh>(new Render::TextureMesh(_panelTexture.Get(), 1, 3, 1.0f, 1.0f));
    // After this the text's y is its top. Example: bottom 0, panel height 200 and start 45 give
    // top 180. A text of 160 reaches 205, so the top band rises by 25; a text of 100 reaches 145
    // and is raised by (180 - 145) / 2 = 17.
    _textPosition.y += _curMessage->GetTextHeight();
    const int top = GetScreenPos().y + _panelTexture->GetRectangle().height - TEXT_MARGIN;
    if (_textPosition.y > top) {
        const float excess = static_cast<float>(_textPosition.y - top);
        for (int row = 2; row <= 3; ++row) {
            for (int column = 0; column <= 1; ++column) {
                _panelMesh->GetVertex(column, row).y += excess;
            }
        }
    } else {
        _textPosition.y += (top - _textPosition.y) / 2;
    }
    if (WeakPointer<Control> text = _curMessage->GetText()) {
        text->SetScreenPos(_textPosition);
    }
}

void TutorialControl::OnButtonMessage(const std::string& buttonName)
{
    // The button's event goes out only when the fade ends, in EndDisappearance.
    _pressedName = buttonName;
    Assert(_state == STATE_SHOW);
    StartDisappearing(1.0f);
    AfterMessageClosed();
}

// A message still appearing fades out from where its fade in had come.
void TutorialControl::Hide()
{
    if (_state == STATE_SHOW) {
        _pressedName = "hide";
        StartDisappearing(1.0f);
        AfterMessageClosed();
    } else if (_state == STATE_APPEAR) {
        _pressedName = "hide";
        // Example: a panel appearing at progress 0.4 starts its fade out at visibility 0.4,
        // already 60 percent through.
        StartDisappearing(_panelTimer != NULL ? _panelTimer->GetProgress() : 0.0f);
        AfterMessageClosed();
    }
}

void TutorialControl::SkipPressed()
{
    // A skip sends no button event: EndDisappearance records the step as the last one and asks
    // this control to show confirm skip.
    PermanentStorage::SetLocalBool(WANT_TUTORIAL, false);
    _pressedName = "skip";
    StartDisappearing(1.0f);
    LeaveTutorialMode();
}

void TutorialControl::HideForMenu()
{
    // An empty name makes the end of the fade only record the step as the last one.
    _pressedName.clear();
    if (_state == STATE_SHOW) {
        StartDisappearing(1.0f);
    }
    LeaveTutorialMode();
}

// The number is read the same in every locale; a text that is no number is
// reported and leaves the delay as it was.
void TutorialControl::SetShowDelay(const std::string& number)
{
    float delay = 0.0f;
    // A negative value is rejected like a text that is no number.
    if (!utils::TryStringToFloat(number, delay) || delay < 0.0f) {
        ReportError("TutorialControl: \"set show delay " + number + "\" gives no delay");
        return;
    }
    _showDelay = delay;
}

// A fade out at full visibility, or from the given visibility on.
void TutorialControl::StartDisappearing(float visibility)
{
    _state = STATE_DISAPPEAR;
    _panelTimer = HardPointer<Progress>(new Progress(FADE_TIME, 0.0f));
    // The part of the fade already behind it. Example: visibility 0.25 gives 0.75 of FADE_TIME, so
    // the fade goes on from there.
    const float done = (1.0f - visibility) * FADE_TIME;
    if (done > 0.0f) {
        _panelTimer->Update(done);
    }
}

void TutorialControl::AfterMessageClosed()
{
    // A message whose skip hides with it also ends the tutorial mode and fades the skip button
    // out.
    if (_curMessage != NULL && _curMessage->IsSkipHidden()) {
        LeaveTutorialMode();
    }
}

void TutorialControl::LeaveTutorialMode()
{
    PermanentStorage::SetLocalBool(ContextHelpServerControl::NO_CONTEXT_HELP, false);
    if (_skipState == STATE_SHOW) {
        _skipState = STATE_DISAPPEAR;
        _skipTimer = HardPointer<Progress>(new Progress(FADE_TIME, 0.0f));
    }
}

// The variables go back, then the closing button's event goes out; the
// tutorial may be gone after it (the event may rebuild the screen).
void TutorialControl::EndDisappearance()
{
    // The stored step is read before it is cleared, so skip and menu can keep it as the last
    // tutorial.
    const std::string id = PermanentStorage::GetLocalStringOrDef(CURRENT_TUTORIAL, "");
    PermanentStorage::SetLocalString(CURRENT_TUTORIAL, "");
    PermanentStorage::SetLocalBool(IN_TUTORIAL, false);
    _state = STATE_HIDDEN;
    _panelTimer = nullptr;
    if (_pressedName == "skip") {
        PermanentStorage::SetLocalString(LAST_TUTORIAL, id);
        MessageServer::SendMessage("post:" + GetReceiverName(), std::string("show ") + CONFIRM_SKIP);
    } else if (_pressedName.empty()) {
        PermanentStorage::SetLocalString(LAST_TUTORIAL, id);
    } else if (_curMessage != NULL) {
        // Any other name, "hide" included, sends the message's event of that name, which may
        // rebuild the screen and delete this control.
        _curMessage->SendEvent(_pressedName);
    }
}

// ------------------------------------------------------------------ update

void TutorialControl::Update(float dt)
{
    // UpdatePanel can end a fade and send an event that destroys this control; the weak pointer
    // shows this, and then no member is touched.
    WeakPointer<TutorialControl> self(this);
    UpdatePanel(dt);
    if (self == NULL) {
        return;
    }
    UpdateSandArrow(dt);
    UpdateSkipButton(dt);
}

void TutorialControl::UpdatePanel(float dt)
{
    switch (_state) {
    case STATE_HIDDEN:
        break;
    case STATE_SHOW:
        UpdateMessageParts(dt);
        break;
    case STATE_APPEAR: {
        bool delayPassed = false;
        // The sound plays when the delay notice comes in a frame that does not also end the fade.
        // Only the arrow moves while appearing; the buttons wait for STATE_SHOW.
        if (_panelTimer->UpdateWithDelayNotice(dt, delayPassed)) {
            _state = STATE_SHOW;
            _panelTimer = nullptr;
        } else if (delayPassed && !_soundId.empty()) {
            Sound::GetSoundSystem().PlaySample(_soundId, Sound::SoundSystemImpl::DEFAULT_PAN, false);
        }
        if (_curMessage != NULL && _curMessage->GetArrow() != NULL) {
            _curMessage->GetArrow()->Update(dt);
        }
        break;
    }
    case STATE_DISAPPEAR: {
        // The timer runs before the parts, and EndDisappearance comes last because it may destroy
        // this control.
        const bool finished = _panelTimer->Update(dt);
        UpdateMessageParts(dt);
        if (finished) {
            EndDisappearance();
        }
        break;
    }
    default:
        Assert(false);
    }
}

void TutorialControl::UpdateMessageParts(float dt)
{
    for (const WeakPointer<MessageButtonControl>& button : _activeButtons) {
        button->Update(dt);
    }
    if (_curMessage != NULL && _curMessage->GetArrow() != NULL) {
        _curMessage->GetArrow()->Update(dt);
    }
}

void TutorialControl::UpdateSandArrow(float dt)
{
    const bool buyBeauty = _buyBeauty->Get();
    // Only a change from false to true starts the arrow; clearing the flag does not hide it,
    // HideSandArrow does.
    if (buyBeauty && !_lastBuyBeauty) {
        Assert(_sandState == STATE_HIDDEN);
        _sandState = STATE_APPEAR;
        _sandTimer = HardPointer<Progress>(new Progress(FADE_TIME, 0.0f));
    }
    _lastBuyBeauty = buyBeauty;
    if (_sandState == STATE_HIDDEN) {
        return;
    }
    _sandArrow->Update(dt);
    if (_sandState == STATE_SHOW) {
        return;
    }
    Assert(_sandState == STATE_APPEAR || _sandState == STATE_DISAPPEAR);
    // At the end an appearing arrow stays shown and a disappearing one is hidden.
    if (_sandTimer->Update(dt)) {
        _sandState = _sandState == STATE_APPEAR ? STATE_SHOW : STATE_HIDDEN;
    }
}

void TutorialControl::UpdateSkipButton(float dt)
{
    if (_skipState != STATE_HIDDEN && _skipButton != NULL) {
        _skipButton->Update(dt);
    }
    if (_skipState == STATE_APPEAR || _skipState == STATE_DISAPPEAR) {
        if (_skipTimer->Update(dt)) {
            _skipState = _skipState == STATE_APPEAR ? STATE_SHOW : STATE_HIDDEN;
        }
    } else {
        Assert(_skipState == STATE_SHOW || _skipState == STATE_HIDDEN);
    }
}

// ------------------------------------------------------------------ drawing

float TutorialControl::FadeAlpha(State state, const HardPointer<Progress>& timer) const
{
    // Without a timer the fade counts as complete. Disappearing reads the curve backwards, from
    // its end to its start.
    const float progress = timer != NULL ? timer->GetProgress() : 1.0f;
    switch (state) {
    case STATE_APPEAR:
        return Math::clamp01(_fadeCurve.getGlobalFrame(progress));
    case STATE_DISAPPEAR:
        return Math::clamp01(_fadeCurve.getGlobalFrame(1.0f - progress));
    case STATE_SHOW:
        return 1.0f;
    default:
        return 0.0f;
    }
}

float TutorialControl::GetPanelAlpha() const { return FadeAlpha(_state, _panelTimer); }

float TutorialControl::GetPanelZoom() const
{
    const float progress = _panelTimer != NULL ? _panelTimer->GetProgress() : 1.0f;
    if (_state == STATE_APPEAR) {
        return _zoomCurve.getGlobalFrame(progress);
    }
    if (_state == STATE_DISAPPEAR) {
        return _zoomCurve.getGlobalFrame(1.0f - progress);
    }
    return 1.0f;
}

void TutorialControl::Draw()
{
    // The sand arrow and the skip button are drawn after the panel, over it.
    if (_state != STATE_HIDDEN) {
        DrawPanel(GetPanelAlpha(), GetPanelZoom());
    }
    if (_sandState != STATE_HIDDEN) {
        Render::device.PushAlpha(FadeAlpha(_sandState, _sandTimer));
        _sandArrow->Draw();
        Render::device.PopAlpha();
    }
    if (_skipState != STATE_HIDDEN && _skipButton != NULL) {
        Render::device.PushAlpha(FadeAlpha(_skipState, _skipTimer));
        _skipButton->Draw();
        Render::device.PopAlpha();
    }
}

// A skip pressed before any show fades out nothing to see.
void TutorialControl::DrawPanel(float alpha, float zoom)
{
    if (_curMessage == NULL) {
        return;
    }
    Render::device.PushAlpha(alpha);
    const Point screen = GetScreenPos();
    const Rect panel = _panelTexture != NULL ? _panelTexture->GetRectangle() : Rect();
    const float centreX = static_cast<float>(screen.x + panel.width / 2);
    const float centreY = static_cast<float>(screen.y + panel.height / 2);
    // Scales about the panel's centre: move the centre to the origin, scale, move back. The arrow
    // is drawn after PopMatrix, so it fades but does not zoom.
    Render::device.PushMatrix();
    Render::device.Translate(centreX, centreY);
    Render::device.Scale3(zoom, zoom, 1.0f);
    Render::device.Translate(-centreX, -centreY);
    if (_panelMesh != NULL) {
        _panelMesh->DrawAt(static_cast<float>(screen.x), static_cast<float>(screen.y));
    }
    if (_curMessage->GetText() != NULL) {
        _curMessage->GetText()->Draw();
    }
    for (const WeakPointer<MessageButtonControl>& button : _activeButtons) {
        button->Draw();
    }
    Render::device.PopMatrix();
    if (_curMessage->GetArrow() != NULL) {
        _curMessage->GetArrow()->Draw();
    }
    Render::device.PopAlpha();
}

// ------------------------------------------------------------------ mouse

bool TutorialControl::IsPassingThrough() const
{
    // Uses the position from the last move, kept by RememberMousePos.
    const Point mouse = GetRememberedPos();
    return (_curMessage != NULL && _curMessage->IsInTransparentRect(mouse)) || _menu.Contains(mouse.x, mouse.y);
}

// Escape answers a message that asks a question (it offers No) as its No
// button would, as on the game's other questions.
bool TutorialControl::AnswersEscape(const WeakPointer<MouseMoveEvent>& event)
{
    // The key press is taken only after every other test passes, so Escape stays for other
    // controls when no question is up.
    if (_state != STATE_SHOW || _curMessage == NULL || !_curMessage->HasButton("no") ||
        !KeyDownEvent::TakePress(event, platform::vk::Escape)) {
        return false;
    }
    OnButtonMessage("no");
    return true;
}

void TutorialControl::OnMouseDown(const WeakPointer<MouseDownEvent>& event)
{
    if (_state == STATE_SHOW) {
        for (const WeakPointer<MessageButtonControl>& button : _activeButtons) {
            button->OnMouseDown(event);
        }
    }
    if (_skipState == STATE_SHOW && _skipButton != NULL) {
        _skipButton->OnMouseDown(event);
    }
    // The glass takes the click only while a panel is up, outside its holes and the menu, and when
    // it does not already hold the capture.
    if (_state != STATE_HIDDEN && !IsPassingThrough() && !IsMouseCapturedByThis()) {
        ZGlassControl::OnMouseDown(event);
    }
}

// A capture the glass took is given back also when the message has gone
// meanwhile or the release falls into a hole.
void TutorialControl::OnMouseUp(const WeakPointer<MouseUpEvent>& event)
{
    if (_state == STATE_SHOW) {
        for (const WeakPointer<MessageButtonControl>& button : _activeButtons) {
            button->OnMouseUp(event);
        }
    }
    if (_skipState == STATE_SHOW && _skipButton != NULL) {
        _skipButton->OnMouseUp(event);
    }
    if (IsMouseCapturedByThis() || (_state != STATE_HIDDEN && !IsPassingThrough())) {
        ZGlassControl::OnMouseUp(event);
    }
}

void TutorialControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // Remembered first, so IsPassingThrough below sees this position.
    RememberMousePos(event);
    if (AnswersEscape(event)) {
        return;
    }
    if (_state == STATE_SHOW) {
        for (const WeakPointer<MessageButtonControl>& button : _activeButtons) {
            button->OnMouseMove(event);
        }
    }
    if (_skipState == STATE_SHOW && _skipButton != NULL) {
        _skipButton->OnMouseMove(event);
    }
    if (IsMouseCapturedByThis() || (_state != STATE_HIDDEN && !IsPassingThrough())) {
        ZGlassControl::OnMouseMove(event);
    }
}
