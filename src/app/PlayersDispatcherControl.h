#pragma once

#include "controls/Control.h"
#include "controls/MessageReceiver.h"

#include <string>

// The invisible controller of the players dialog, where the player picks,
// creates, renames and deletes profiles. The list ("Players listbox"), the
// two sliding panels ("Players list mover", "EditBoxDialogMover"), the name
// dialog built into "Player name edit holder", the glass pane of "Screen"
// and the message boxes of "Players modal dialog" are controls of the same
// screen; this control answers their messages, calls the player operations
// of the storage and tells the requester when the dialog closes.
//
// A requester names itself and its message ("report finish to " + receiver,
// "set finish message " + text), then sends "Show dialog"; it gets its
// message when the player selects a profile or cancels. Opening the dialog
// while it is open is reported and refused. A new player's name goes to the
// script ("Start choose tank" to GameFunc), which creates the player.
// Escape while the dialog shows is its Cancel, and goes no further: the
// screen beneath would take it as its own (the main screen ends the game on
// it). From New or Rename until the name dialog has gone, Escape does nothing
// here: the name dialog answers it as its own Cancel.
class PlayersDispatcherControl : public MouseTransparentControl, public MessageReceiver {
public:
    PlayersDispatcherControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe);

    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override;
    void Draw() override {}
    void Update(float) override {}

    void AcceptMessage(const std::string& message) override;

    bool IsShowing() const { return _isShowing; }
    const std::string& GetNameToEdit() const { return _nameToEdit; }

    void FillPlayersListbox();

private:
    bool AcceptDialogMessage(const std::string& message);
    bool AcceptNameMessage(const std::string& message);
    void ShowDialog();
    void Finish();
    void Select();
    void AskToDelete();
    void DeleteSelected();
    void DeleteAllPlayers();
    void EditName(const std::string& nameToEdit);
    void BuildNameDialog();
    void CloseNameDialog();
    void RemoveNameDialog();
    void TakeName();
    void FadeMenuMusic(bool isFadingIn);
    std::string GetSelectedName() const;

    std::string _nameToEdit;
    std::string _reportFinishTo;
    std::string _finishMessage;
    bool _isShowing;
    // From New or Rename until the list is on its way back.
    bool _isNaming;
};
