#pragma once

#include "Utilites/Variable.h"
#include "controls/Control.h"
#include "controls/MessageReceiver.h"

#include <string>

// The invisible controller of the options dialog. The dialog's check boxes
// and sliders change the player's settings directly; this control slides the
// dialog in and out (through the moving panel "Options mover"), keeps the
// settings as they were when it opened so that "cancel" can put them back,
// and tells the requester when the dialog has closed. Every frame, open or
// not, it makes the window follow "isFullScreen" (so Alt+Enter takes effect
// here) and the sound system follow "Sound Volume" and "Music Volume".
//
// A requester names itself and its message ("report finish to " + receiver,
// "set finish message " + text), then sends "Show dialog"; it gets its
// message when the player closes the dialog with "Options ok" or "Options
// cancel". Opening twice, or closing what is not open, is reported and
// refused: the kept settings stay those of the real opening. Escape while
// the dialog shows is its Cancel, and goes no further: the screen beneath
// would take it as its own (the main screen ends the game on it).
class OptionsDispatcherControl : public MouseTransparentControl, public MessageReceiver {
public:
    OptionsDispatcherControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override {}
    void Update(float dt) override;

    void AcceptMessage(const std::string& message) override;

    bool IsShowing() const { return _isShowing; }

private:
    void ShowDialog();
    void RestoreSettings();
    void CloseDialog();
    void SendToMover(const std::string& where);
    void ApplyWindowMode();
    void ApplyVolumes();

    bool _isShowing;
    float _savedSoundVolume;
    float _savedMusicVolume;
    bool _savedFullScreen;
    bool _savedCustomCursor;
    bool _savedGameFieldHints;
    bool _savedShopTips;
    bool _savedRelaxedMode;
    std::string _reportFinishTo;
    std::string _finishMessage;
    HardPointer<Variable<bool>> _screensaverMode;
    HardPointer<Variable<bool>> _fullScreen;
    HardPointer<Variable<bool>> _customCursor;
    HardPointer<Variable<bool>> _gameFieldHints;
    HardPointer<Variable<bool>> _shopTips;
    HardPointer<Variable<bool>> _relaxedMode;
    HardPointer<Variable<float>> _soundVolume;
    HardPointer<Variable<float>> _musicVolume;
};
