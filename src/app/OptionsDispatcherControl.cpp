/*
 * Keeps the options dialog's open state, a snapshot of the settings taken when it opens, and the
 * requester to tell when it closes, all driven by messages to AcceptMessage. ShowDialog copies
 * each setting and slides the panel in through the mover. "Options ok", "Options cancel" or Escape
 * closes it, and cancel first writes the copies back. Update runs every frame whether or not the
 * dialog shows, making the window mode and the sound volumes follow the stored settings.
 */
#include "app/OptionsDispatcherControl.h"

#include "Utilites/Assert.h"
#include "Utilites/Math.h"
#include "Utilites/String.h"
#include "app/Application.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "platform/VirtualKeys.h"
#include "storage/PermanentVariable.h"

namespace {

const char* const MOVER = "Options mover";

// Wraps a newly allocated variable in a HardPointer; the template lets one call serve both the
// bool and the float settings.
template <class T>
HardPointer<Variable<T>> Setting(Variable<T>* variable)
{
    return HardPointer<Variable<T>>(variable);
}

} // namespace

// The settings a first run has no stored value for start as the shell
// starts them: a window, the system's cursor, full volume.
OptionsDispatcherControl::OptionsDispatcherControl(const WeakPointer<Control>& parent,
                                                   const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , MessageReceiver(xe)
    , _isShowing(false)
    , _savedSoundVolume(0.0f)
    , _savedMusicVolume(0.0f)
    , _savedFullScreen(false)
    , _savedCustomCursor(false)
    , _savedGameFieldHints(false)
    , _savedShopTips(false)
    , _savedRelaxedMode(false)
    , _screensaverMode(Setting(new PermanentVariableOrDef<Global, bool>("temp:ScreensaverMode", false)))
    , _fullScreen(Setting(new PermanentGlobalLocalVariable<bool>("isFullScreen", false)))
    , _customCursor(Setting(new PermanentGlobalLocalVariable<bool>("isCursorCustom", false)))
    , _gameFieldHints(Setting(new PermanentVariableOrDef<Local, bool>("Show game field hints", true)))
    , _shopTips(Setting(new PermanentVariableOrDef<Local, bool>("Show shop tips", true)))
    , _relaxedMode(Setting(new PermanentVariableOrDef<Local, bool>("Relaxed game mode", false)))
    , _soundVolume(Setting(new PermanentGlobalLocalVariable<float>("Sound Volume", 1.0f)))
    , _musicVolume(Setting(new PermanentGlobalLocalVariable<float>("Music Volume", 1.0f)))
{
}

void OptionsDispatcherControl::AcceptMessage(const std::string& message)
{
    std::string argument = message;
    // The two setup messages carry their argument after a fixed head. They are taken only while
    // the dialog is closed and only once per opening, since CloseDialog empties both.
    if (String::RemoveHead(argument, "report finish to ")) {
        Assert(!_isShowing);
        Assert(_reportFinishTo == "");
        _reportFinishTo = argument;
        Assert(_reportFinishTo != "");
    } else if (String::RemoveHead(argument, "set finish message ")) {
        Assert(!_isShowing);
        Assert(_finishMessage == "");
        _finishMessage = argument;
        Assert(_finishMessage != "");
    } else if (message == "Show dialog") {
        ShowDialog();
    } else if (message == "Options ok") {
        if (Verify(_isShowing)) {
            CloseDialog();
        }
    } else if (message == "Options cancel") {
        if (Verify(_isShowing)) {
            RestoreSettings();
            CloseDialog();
        }
    } else {
        MessageReceiver::AcceptMessage(message);
    }
}

void OptionsDispatcherControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // _isShowing is tested first, so TakePress is not even called while the dialog is closed and
    // Escape is left for others.
    if (_isShowing && KeyDownEvent::TakePress(event, platform::vk::Escape)) {
        AcceptMessage("Options cancel");
    }
}

void OptionsDispatcherControl::ShowDialog()
{
    // A second opening would keep the settings changed in the first one as
    // those a cancel puts back.
    if (!Verify(!_isShowing)) {
        return;
    }
    Assert(_reportFinishTo != "");
    Assert(_finishMessage != "");
    _savedSoundVolume = _soundVolume->Get();
    _savedMusicVolume = _musicVolume->Get();
    _savedFullScreen = _fullScreen->Get();
    _savedCustomCursor = _customCursor->Get();
    _savedGameFieldHints = _gameFieldHints->Get();
    _savedShopTips = _shopTips->Get();
    _savedRelaxedMode = _relaxedMode->Get();
    SendToMover("in");
    _isShowing = true;
}

void OptionsDispatcherControl::RestoreSettings()
{
    _soundVolume->Set(_savedSoundVolume);
    _musicVolume->Set(_savedMusicVolume);
    _fullScreen->Set(_savedFullScreen);
    _customCursor->Set(_savedCustomCursor);
    _gameFieldHints->Set(_savedGameFieldHints);
    _shopTips->Set(_savedShopTips);
    _relaxedMode->Set(_savedRelaxedMode);
}

// The requester is told last, with everything cleared: it may open the
// dialog again at once.
void OptionsDispatcherControl::CloseDialog()
{
    SendToMover("out");
    std::string receiver;
    std::string finishMessage;
    receiver.swap(_reportFinishTo);
    finishMessage.swap(_finishMessage);
    _isShowing = false;
    MessageServer::SendMessage(receiver, finishMessage);
}

void OptionsDispatcherControl::SendToMover(const std::string& where)
{
    // Both arrival settings are set to "null" before each move, so whatever receiver and message
    // another user of the same mover left on it do not fire here.
    MessageServer::SendMessage(MOVER, "report arrival to null");
    MessageServer::SendMessage(MOVER, "set arrival message null");
    MessageServer::SendMessage(MOVER, "move to " + where);
}

void OptionsDispatcherControl::Update(float)
{
    // In screensaver mode the window is left as it is; the volumes are still applied.
    if (!_screensaverMode->Get()) {
        ApplyWindowMode();
    }
    ApplyVolumes();
}

void OptionsDispatcherControl::ApplyWindowMode()
{
    // With no application or no window yet nothing changes, and the next frame tries again.
    Window* window = Core::appInstance ? Core::appInstance->GetWindow() : nullptr;
    if (window == nullptr) {
        return;
    }
    const bool wantsFullScreen = _fullScreen->Get();
    // Only a mismatch between the setting and the window leads to a switch, so a frame where they
    // agree costs two reads.
    if (wantsFullScreen && !window->IsFullscreen()) {
        window->SetFullscreen();
        Assert(Core::appInstance->GetWindow()->IsFullscreen());
    } else if (!wantsFullScreen && window->IsFullscreen()) {
        window->SetWindowed();
        Assert(!Core::appInstance->GetWindow()->IsFullscreen());
    }
}

void OptionsDispatcherControl::ApplyVolumes()
{
    if (_soundVolume->IsChanged()) {
        // IsChanged limits the calls to frames where the volume variable changed. The 0..1 setting
        // becomes a percent, so 0.5 gives 50.
        Sound::GetSoundSystem().SetSoundVolume(Math::round(_soundVolume->Get() * 100.0f));
    }
    if (_musicVolume->IsChanged()) {
        Sound::GetSoundSystem().SetMusicVolume(Math::round(_musicVolume->Get() * 100.0f));
    }
}
