/*
 * Runs the players dialog: the list of stored players with select, delete, new and rename, plus
 * the name-entry dialog that new and rename open. AcceptMessage tries the list messages in
 * AcceptDialogMessage, then the name messages in AcceptNameMessage, then the base receiver. The
 * list and the name dialog slide on separate movers, and editing a name is a chain of arrivals.
 * The list slides out and reports "Players list out", the name dialog is built and slides in, and
 * on close it reports "Player name out" before the list returns. _isShowing and _isNaming track
 * these stages, while player data lives in PermanentStorage.
 */
#include "app/PlayersDispatcherControl.h"

#include "Utilites/Assert.h"
#include "Utilites/String.h"
#include "app/ScriptMap.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "platform/VirtualKeys.h"
#include "storage/PermanentStorage.h"

#include <vector>

namespace {

// Names of controls addressed by message; SELF is the name the dialogs use to send their answers
// back to this control.
const char* const SELF = "Players dispatcher";
const char* const LISTBOX = "Players listbox";
const char* const LIST_MOVER = "Players list mover";
const char* const EDIT_MOVER = "EditBoxDialogMover";
const char* const EDIT_HOLDER = "Player name edit holder";
const char* const NAME_EDIT = "Player name edit";
const char* const SCREEN = "Screen";
const char* const MODAL_DIALOG = "Players modal dialog";
// As wide as the name plate the dialog draws the field on: a name as long
// as the plate holds can be typed whole.
const char* const NAME_WIDTH = "200";
const float MUSIC_FADE_TIME = 1.0f;

// The name as typed, without the blanks before and after it.
std::string WithoutBlanks(const std::string& name)
{
    // Only spaces are trimmed, not tabs, and an all-space name becomes empty, which TakeName
    // ignores. Example: "  Ann  " has first 2 and last 4, giving substr(2, 3) = "Ann".
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) {
        return std::string();
    }
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

std::string LocalStringOr(const std::string& name, const std::string& defaultValue)
{
    // A name not defined for the active player yields the default without storing anything.
    return PermanentStorage::IsLocalNameDefined(name) ? PermanentStorage::GetLocalString(name) : defaultValue;
}

void ShowOkDialog(const std::string& size, const std::string& text, const std::string& okMessage)
{
    // Calls the Lua function "OkDialog" with the modal dialog control, the size, the text name,
    // this control and the message to send back on OK.
    ScriptMap::CallLuaFunctionTexts("OkDialog", MODAL_DIALOG, size, text, SELF, okMessage);
}

} // namespace

PlayersDispatcherControl::PlayersDispatcherControl(const WeakPointer<Control>& parent,
                                                   const WeakPointer<XmlElement>& xe)
    : MouseTransparentControl(parent, xe)
    , MessageReceiver(xe)
    , _isShowing(false)
    , _isNaming(false)
{
}

void PlayersDispatcherControl::OnMouseMove(const WeakPointer<MouseMoveEvent>& event)
{
    // TakePress runs whenever the list shows, so Escape is consumed even while naming, but only
    // closes the list when no name is being edited.
    if (_isShowing && KeyDownEvent::TakePress(event, platform::vk::Escape) && !_isNaming) {
        Finish();
    }
}

void PlayersDispatcherControl::AcceptMessage(const std::string& message)
{
    if (!AcceptDialogMessage(message) && !AcceptNameMessage(message)) {
        MessageReceiver::AcceptMessage(message);
    }
}

bool PlayersDispatcherControl::AcceptDialogMessage(const std::string& message)
{
    std::string argument = message;
    // Unlike the options dialog, these setup messages are not refused while open. Each is expected
    // once per opening, since Finish empties both.
    if (String::RemoveHead(argument, "report finish to ")) {
        Assert(_reportFinishTo == "");
        _reportFinishTo = argument;
        Assert(_reportFinishTo != "");
    } else if (String::RemoveHead(argument, "set finish message ")) {
        Assert(_finishMessage == "");
        _finishMessage = argument;
        Assert(_finishMessage != "");
    } else if (message == "Show dialog") {
        ShowDialog();
    } else if (message == "Players dialog select pressed" || message == "Players listbox double click") {
        Select();
    } else if (message == "Players dialog cancel pressed") {
        Finish();
    } else if (message == "Players dialog delete pressed") {
        AskToDelete();
    } else if (message == "Cannot delete active player ok" || message == "Delete player cancel") {
        MessageServer::SendMessage(MODAL_DIALOG, "hide");
    } else if (message == "Delete player ok") {
        DeleteSelected();
    } else if (message == "Delete all players") {
        DeleteAllPlayers();
    } else {
        return false;
    }
    return true;
}

bool PlayersDispatcherControl::AcceptNameMessage(const std::string& message)
{
    if (message == "Players dialog new pressed") {
        EditName("");
    } else if (message == "Players dialog rename pressed") {
        const std::string selected = GetSelectedName();
        // Without a selected name a rename would go on as a new player.
        if (Verify(selected != "")) {
            EditName(selected);
        }
    } else if (message == "Players list out") {
        BuildNameDialog();
    } else if (message == "Enter your name cancel pressed") {
        CloseNameDialog();
    } else if (message == "Player name out") {
        RemoveNameDialog();
    } else if (message == "Enter your name ok pressed") {
        TakeName();
    } else if (message == "Player already exists ok pressed") {
        MessageServer::SendMessage(MODAL_DIALOG, "hide");
        MessageServer::SendMessage(NAME_EDIT, "enable cursor");
    } else {
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ the list

void PlayersDispatcherControl::FillPlayersListbox()
{
    MessageServer::SendMessage(LISTBOX, "clear");
    const std::vector<std::string> allPlayerNames = PermanentStorage::GetAllPlayerNames();
    // The emptiness check still skips "set active" when the assertion does not stop the run.
    Assert(allPlayerNames.size() > 0);
    for (const std::string& name : allPlayerNames) {
        MessageServer::SendMessage(LISTBOX, "add normal " + name);
    }
    if (!allPlayerNames.empty()) {
        MessageServer::SendMessage(LISTBOX, "set active " + PermanentStorage::GetActivePlayerName());
    }
}

std::string PlayersDispatcherControl::GetSelectedName() const
{
    // The list box answers "get active" with its highlighted name. Select treats an empty reply
    // like choosing the active player.
    return MessageServer::SendMessageReply(LISTBOX, "get active");
}

// A second opening would take the requester of the first one for its own.
void PlayersDispatcherControl::ShowDialog()
{
    if (!Verify(!_isShowing)) {
        return;
    }
    Assert(_reportFinishTo != "");
    Assert(_finishMessage != "");
    _isShowing = true;
    FillPlayersListbox();
    MessageServer::SendMessage(LIST_MOVER, "move to in");
}

// The requester is told last, with everything cleared: it may open the
// dialog again at once.
void PlayersDispatcherControl::Finish()
{
    MessageServer::SendMessage(LIST_MOVER, "move to out");
    Assert(_reportFinishTo != "");
    Assert(_finishMessage != "");
    std::string receiver;
    std::string finishMessage;
    receiver.swap(_reportFinishTo);
    finishMessage.swap(_finishMessage);
    _isShowing = false;
    _isNaming = false;
    // When either setup message is missing, the list still slides out and the flags reset, but
    // nothing is sent.
    if (!receiver.empty() && !finishMessage.empty()) {
        MessageServer::SendMessage(receiver, finishMessage);
    }
}

// The tank and its type are read, with "1" for what the player has not got
// yet, and nothing stored: a variable object of "Current Tank" held here
// would clash with the one the tank screens hold.
void PlayersDispatcherControl::FadeMenuMusic(bool isFadingIn)
{
    // Example: with no "Current Tank" and no type stored the track is "1Menu"; with tank "3" whose
    // "3 Tank Type" is "2" it is "2Menu".
    const std::string tank = LocalStringOr("Current Tank", "1");
    const std::string type = LocalStringOr(tank + " Tank Type", "1");
    if (isFadingIn) {
        Sound::GetSoundSystem().FadeInTrack(type + "Menu", MUSIC_FADE_TIME, true);
    } else {
        Sound::GetSoundSystem().FadeOutTrack(type + "Menu", MUSIC_FADE_TIME);
    }
}

void PlayersDispatcherControl::Select()
{
    const std::string selected = GetSelectedName();
    if (selected.empty() || selected == PermanentStorage::GetActivePlayerName()) {
        Finish();
        return;
    }
    // The old player's menu track fades out and the new player's fades in, because SetActivePlayer
    // between the two calls changes what the local strings read.
    FadeMenuMusic(false);
    PermanentStorage::SetActivePlayer(selected);
    FadeMenuMusic(true);
    Finish();
}

void PlayersDispatcherControl::AskToDelete()
{
    const std::string selected = GetSelectedName();
    // The active player cannot be deleted, so it gets an OK notice instead of the yes/no question.
    if (selected == PermanentStorage::GetActivePlayerName()) {
        ShowOkDialog("98", "YouCannotDeleteActivePlayer", "Cannot delete active player ok");
        return;
    }
    ScriptMap::CallLuaFunctionTexts("YesNoDialog", MODAL_DIALOG, "DoYouReallyWantToDeleteThisPlayer", SELF,
                                    "Delete player ok", "Delete player cancel");
}

// The storage refuses the active and a missing player (after a report):
// the list loses the name only when the player is really gone.
void PlayersDispatcherControl::DeleteSelected()
{
    const std::string activeValue = GetSelectedName();
    Assert(activeValue != PermanentStorage::GetActivePlayerName());
    PermanentStorage::DeletePlayer(activeValue);
    if (!PermanentStorage::DoesPlayerExist(activeValue)) {
        MessageServer::SendMessage(LISTBOX, "remove active");
    }
    MessageServer::SendMessage(MODAL_DIALOG, "hide");
}

void PlayersDispatcherControl::DeleteAllPlayers()
{
    // Works only with the global "temp:dev" flag set; without it the message does nothing.
    if (!PermanentStorage::GetGlobalBoolOrDef("temp:dev", false)) {
        return;
    }
    PermanentStorage::DeleteInactivePlayers();
    FillPlayersListbox();
}

// ------------------------------------------------------------------ the name dialog

void PlayersDispatcherControl::EditName(const std::string& nameToEdit)
{
    // The list slides out first, and its arrival message "Players list out" leads to
    // BuildNameDialog. An empty name means a new player; any other name means a rename.
    MessageServer::SendMessage(LIST_MOVER, std::string("report arrival to ") + SELF);
    MessageServer::SendMessage(LIST_MOVER, "set arrival message Players list out");
    MessageServer::SendMessage(LIST_MOVER, "move to out");
    _nameToEdit = nameToEdit;
    // _isNaming is set at once, while the list is still leaving, so Escape already stops closing
    // the dialog during the slide.
    _isNaming = true;
}

void PlayersDispatcherControl::BuildNameDialog()
{
    // The holder fills the template's placeholders from the defineText messages, and "create top
    // instance" then builds it. The name edit exists only after that, so its value is set
    // afterwards.
    MessageServer::SendMessage(EDIT_HOLDER, "template TwoButtonsEditDialogTemplate");
    MessageServer::SendMessage(EDIT_HOLDER, std::string("defineText [editName] ") + NAME_EDIT);
    MessageServer::SendMessage(EDIT_HOLDER, "defineText [resourceName] EnterYourName");
    MessageServer::SendMessage(EDIT_HOLDER, std::string("defineText [editWidth] ") + NAME_WIDTH);
    MessageServer::SendMessage(EDIT_HOLDER, std::string("defineText [dialogMessageReceiver] ") + SELF);
    MessageServer::SendMessage(EDIT_HOLDER, "defineText [okMessage] Enter your name ok pressed");
    MessageServer::SendMessage(EDIT_HOLDER, "defineText [cancelMessage] Enter your name cancel pressed");
    MessageServer::SendMessage(EDIT_HOLDER, "create top instance");
    MessageServer::SendMessage(NAME_EDIT, "set value " + _nameToEdit);
    MessageServer::SendMessage(EDIT_MOVER, "move to in");
}

// A glass pane keeps the player's hands off while the dialog slides out;
// its arrival ("Player name out") removes both.
void PlayersDispatcherControl::CloseNameDialog()
{
    MessageServer::SendMessage(EDIT_MOVER, std::string("report arrival to ") + SELF);
    MessageServer::SendMessage(EDIT_MOVER, "set arrival message Player name out");
    MessageServer::SendMessage(EDIT_MOVER, "move to out");
    MessageServer::SendMessage(SCREEN, "template ZGlassTemplate");
    MessageServer::SendMessage(SCREEN, "create top instance");
}

// Posted: the dialog being removed may be the sender of the message in
// progress.
void PlayersDispatcherControl::RemoveNameDialog()
{
    MessageServer::SendMessage(std::string("post:") + EDIT_HOLDER, "clear children list");
    // The list slides back in as the name dialog goes, and clearing _isNaming lets Escape close
    // the list again.
    MessageServer::SendMessage(LIST_MOVER, "move to in");
    _isNaming = false;
    MessageServer::SendMessage(std::string("post:") + SCREEN, "erase top child");
}

void PlayersDispatcherControl::TakeName()
{
    // The edit's text is trimmed before any check, and an empty name leaves the dialog open with
    // nothing said.
    const std::string name = WithoutBlanks(MessageServer::SendMessageReply(NAME_EDIT, "get value"));
    if (name.empty()) {
        return;
    }
    // An unchanged name only closes the dialog. A name already stored shows a notice and disables
    // the edit's cursor until that notice's OK enables it again. A new player's name posts "Start
    // choose tank" to "lua:GameFunc". Any other name renames the player and refills the list
    // before the dialog closes.
    if (name == _nameToEdit) {
        CloseNameDialog();
    } else if (PermanentStorage::DoesPlayerExist(name)) {
        ShowOkDialog("160", "PlayerAlreadyExists", "Player already exists ok pressed");
        MessageServer::SendMessage(NAME_EDIT, "disable cursor");
    } else if (_nameToEdit.empty()) {
        MessageServer::SendMessage("post:lua:GameFunc", "Start choose tank");
    } else {
        PermanentStorage::RenamePlayer(_nameToEdit, name);
        FillPlayersListbox();
        CloseNameDialog();
    }
}
