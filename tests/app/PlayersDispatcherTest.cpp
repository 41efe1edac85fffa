// The players dialog's controller in the running application, its list,
// panels, name dialog and requester standing in as recording receivers: the
// opening and closing protocol, deleting and its refusals, choosing another
// player with the menu music of each player's tank, and the name flow.
#include "ApplicationFixture.h"

#include "app/PlayersDispatcherControl.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "platform/EventInjection.h"
#include "storage/PermanentStorage.h"

#include "../controls/RecordingAudioDevice.h"
#include "WaitFor.h"

#include <algorithm>

namespace app_test {
namespace {

using controls_test::TestReceiver;
using Seen = std::vector<std::string>;

// The name the screen below gives the dispatcher's message receiver; every Send goes to it.
const std::string PLAYERS_DISPATCHER = "Players dispatcher";

class PlayersDispatcherTest : public ApplicationTest {
protected:
    // The nine recording receivers are released one by one before the application's own teardown.
    void TearDown() override
    {
        for (HardPointer<TestReceiver>* receiver : {&_listbox, &_listMover, &_editMover, &_holder, &_edit, &_screen,
                                                    &_modal, &_requester, &_beneath}) {
            *receiver = nullptr;
        }
        ApplicationTest::TearDown();
    }

    // "Other" is a second player whose current tank is of type 2; the
    // script's message boxes are noted. Behind the controller, the screen's
    // own Escape ("Beneath").
    void StartWithDispatcher()
    {
        // The key listener sends Escape to "Beneath", so a test sees whether an Escape got past
        // the dispatcher.
        WriteScreen("screen.xml", "<FixedChildrenListControl><children>"
                                  "<PlayersDispatcherControl><messageReceiver name='Players dispatcher'/>"
                                  "</PlayersDispatcherControl>"
                                  "<KeyListeningControl><keys><key value='VK_ESCAPE' receiver='Beneath' "
                                  "message='Escape'/></keys></KeyListeningControl>"
                                  "</children></FixedChildrenListControl>");
        // Stub script functions: CreateNewPlayer does nothing, and the three others record a Note
        // built from their arguments. For example, OkDialog with size 98 gives "OkDialog 98
        // YouCannotDeleteActivePlayer Cannot delete active player ok".
        WriteStartScript("function CreateNewPlayer() end\n"
                         "function GameFunc(message) Note('GameFunc ' .. message) end\n"
                         "function OkDialog(dialog, size, text, receiver, message)\n"
                         "    Note('OkDialog ' .. size .. ' ' .. text .. ' ' .. message) end\n"
                         "function YesNoDialog(dialog, text, receiver, yes, no)\n"
                         "    Note('YesNoDialog ' .. text .. ' ' .. yes .. ' ' .. no) end\n"
                         "LoadControlTree('screen.xml')");
        Start();
        Frames(1);
        // Local values written before CreatePlayer go to the starting player. Those written after
        // it go to Other (tank 3, type 2), and then Tester is made active again.
        PermanentStorage::SetLocalString("Current Tank", "1");
        PermanentStorage::SetLocalString("1 Tank Type", "1");
        PermanentStorage::CreatePlayer("Other");
        PermanentStorage::SetLocalString("Current Tank", "3");
        PermanentStorage::SetLocalString("3 Tank Type", "2");
        PermanentStorage::SetActivePlayer("Tester");
        // The sound system is restarted on a recording device so that _sound shows which tracks
        // play. "1Menu" and "2Menu" are the menu music for tank types 1 and 2, and Tester's type-1
        // music starts playing.
        Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
        sound.Shutdown();
        _sound = std::make_shared<sound_testing::RecordingAudioDevice::Record>();
        sound.Init(std::make_unique<sound_testing::RecordingAudioDevice>(_sound, 24,
            Sound::SoundSystemImpl::TRACK_CHANNELS));
        sound.LoadTrack("1Menu", "menu1.ogg");
        sound.LoadTrack("2Menu", "menu2.ogg");
        sound.PlayTrack("1Menu", true);
        // Clearing here means the tests that expect an empty log or exact Notes see only what
        // happens after setup.
        testing_support::ClearLog();
        Notes().clear();
    }

    void Send(const std::string& message) { MessageServer::SendMessage(PLAYERS_DISPATCHER, message); }

    // The key goes down and up through the window, as a player presses it.
    void Escape()
    {
        platform::inject::Key(WindowId(), "Escape", true);
        platform::inject::Key(WindowId(), "Escape", false);
        // A window message a frame.
        Frames(2);
    }

    // The requester and its finish message are set before "Show dialog". The closing reply,
    // "Players closed", goes to the receiver named "Menu".
    void Open()
    {
        Send("report finish to Menu");
        Send("set finish message Players closed");
        Send("Show dialog");
    }

    // Counts exact matches only.
    static int Count(const Seen& seen, const std::string& message)
    {
        return static_cast<int>(std::count(seen.begin(), seen.end(), message));
    }

    // Each field stands in, under its receiver name, for a part the dispatcher sends to. They are
    // created with the fixture, before Start.
    HardPointer<TestReceiver> _listbox{new TestReceiver("Players listbox")};
    HardPointer<TestReceiver> _listMover{new TestReceiver("Players list mover")};
    HardPointer<TestReceiver> _editMover{new TestReceiver("EditBoxDialogMover")};
    HardPointer<TestReceiver> _holder{new TestReceiver("Player name edit holder")};
    HardPointer<TestReceiver> _edit{new TestReceiver("Player name edit")};
    HardPointer<TestReceiver> _screen{new TestReceiver("Screen")};
    HardPointer<TestReceiver> _modal{new TestReceiver("Players modal dialog")};
    HardPointer<TestReceiver> _requester{new TestReceiver("Menu")};
    HardPointer<TestReceiver> _beneath{new TestReceiver("Beneath")};
    std::shared_ptr<sound_testing::RecordingAudioDevice::Record> _sound;
};

// Opening clears the list, adds both players and marks Tester active. The list mover is told to
// move in once.
TEST_F(PlayersDispatcherTest, TheDialogOpensOnceAndTellsTheRequesterAfterClearingItsState)
{
    StartWithDispatcher();
    Open();
    EXPECT_EQ(_listbox->_received, (Seen{"clear", "add normal Other", "add normal Tester", "set active Tester"}));
    EXPECT_EQ(_listMover->_received, Seen{"move to in"});

    // A second opening while open is refused: the list stays as it is.
    Send("Show dialog");
    // The refused second opening must not refill the list, so "clear" is still seen only once.
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: !_isShowing"));
    EXPECT_EQ(Count(_listbox->_received, "clear"), 1);

    // The requester, told last, opens the dialog again at once.
    _requester->_onMessage = [this](const std::string&) {
        // The handler removes itself first, so the requester reopens the dialog only once.
        _requester->_onMessage = nullptr;
        Open();
    };
    // Selecting the player who is already active closes the dialog like a cancel. The requester
    // then reopens it and finds it showing with the list cleared again.
    _listbox->_answer = "Tester";
    Send("Players dialog select pressed");
    EXPECT_EQ(_requester->_received, Seen{"Players closed"}) << "the active player: closed like cancel";
    EXPECT_TRUE(MessageServer::GetReceiver(PLAYERS_DISPATCHER).DynamicCast<PlayersDispatcherControl>()->IsShowing());
    EXPECT_EQ(Count(_listbox->_received, "clear"), 2);
    EXPECT_EQ(_sound->CountCalls("Stop"), 0) << "no music change";
}

// Each case clears what was recorded and sends the confirmation with a different selected name.
// The modal box is hidden every time, but only an actual deletion removes the list's active entry.
TEST_F(PlayersDispatcherTest, OnlyAPlayerTheStorageReallyDeletedLeavesTheList)
{
    struct Case {
        const char* selected;
        bool isRemoved;
        const char* report;
    };
    // A name the storage does not know leaves the list as well: the list
    // shows what the storage holds.
    const Case cases[] = {
        {"Other", true, nullptr},
        {"Tester", false, "Assertion failed: activeValue != PermanentStorage::GetActivePlayerName()"},
        {"Ghost", true, nullptr},
    };
    // Other is deleted by the first case. Tester is refused because it is the active player.
    // Ghost, unknown to the storage, also leaves the list.
    StartWithDispatcher();
    Open();
    for (const Case& c : cases) {
        _listbox->_received.clear();
        _modal->_received.clear();
        testing_support::ClearLog();
        _listbox->_answer = c.selected;
        Send("Delete player ok");
        EXPECT_EQ(Count(_listbox->_received, "remove active"), c.isRemoved ? 1 : 0) << c.selected;
        EXPECT_EQ(_modal->_received, Seen{"hide"}) << c.selected;
        if (c.report) {
            EXPECT_TRUE(checks::LoggedReport(c.report)) << c.selected;
        }
    }
    EXPECT_FALSE(PermanentStorage::DoesPlayerExist("Other"));
    EXPECT_TRUE(PermanentStorage::DoesPlayerExist("Tester"));

    // The box that comes first: the active player cannot be deleted.
    _listbox->_answer = "Tester";
    Send("Players dialog delete pressed");
    // Other is created again and Tester made active again, so the second press asks the Yes/No
    // question about a player that exists.
    PermanentStorage::CreatePlayer("Other");
    PermanentStorage::SetActivePlayer("Tester");
    _listbox->_answer = "Other";
    Send("Players dialog delete pressed");
    EXPECT_EQ(Notes(), (Seen{"OkDialog 98 YouCannotDeleteActivePlayer Cannot delete active player ok",
                             "YesNoDialog DoYouReallyWantToDeleteThisPlayer Delete player ok Delete player cancel"}));
}

// A double click on Other makes it active, closes the dialog and moves the list out.
TEST_F(PlayersDispatcherTest, ChoosingAnotherPlayerFadesTheMusicThatPlaysIntoTheNewPlayers)
{
    StartWithDispatcher();
    Open();
    _listbox->_answer = "Other";
    Send("Players listbox double click");
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Other");
    EXPECT_EQ(_requester->_received, Seen{"Players closed"});
    EXPECT_EQ(_listMover->_received, (Seen{"move to in", "move to out"}));
    // The test polls five frames at a time until the type-1 track has stopped and the type-2 track
    // plays.
    EXPECT_TRUE(testing_support::WaitFor([this] {
        Frames(5);
        return _sound->Playing("sound/menu1.ogg") == nullptr && _sound->Playing("sound/menu2.ogg") != nullptr;
    })) << "the first player's type-1 music fades out, the other's type-2 music in";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// For each case, New or Rename is pressed and "Players list out" then lets the name dialog start.
// That dialog is given the name to edit, empty for New, and the typed text is returned as its
// answer.
TEST_F(PlayersDispatcherTest, TheNameIsTakenWithoutBlanksAndATakenNameIsRefused)
{
    struct Case {
        const char* typed;
        const char* nameToEdit;
        const char* expected; // what follows: "script", "box", "renamed", "closed" or "nothing"
    };
    // "  Anna  " goes to the script, and blanks only count as nothing. "Other" already exists, so
    // a box appears and the cursor is disabled. Renaming Tester to itself just closes the dialog.
    // " Zed " renames Other, and the list gets "Zed" without its blanks.
    const Case cases[] = {
        {"  Anna  ", "", "script"}, {"   ", "", "nothing"}, {"Other", "", "box"},
        {"Tester", "Tester", "closed"}, {" Zed ", "Other", "renamed"},
    };
    StartWithDispatcher();
    Open();
    for (const Case& c : cases) {
        _listbox->_answer = c.nameToEdit;
        Send(*c.nameToEdit ? "Players dialog rename pressed" : "Players dialog new pressed");
        Send("Players list out");
        EXPECT_EQ(Count(_edit->_received, std::string("set value ") + c.nameToEdit), 1) << c.typed;
        for (HardPointer<TestReceiver>* receiver : {&_edit, &_editMover, &_listbox}) {
            (*receiver)->_received.clear();
        }
        Notes().clear();
        _edit->_answer = c.typed;
        Send("Enter your name ok pressed");
        Frames(1);
        const std::string expected = c.expected;
        // Only the "script" and "box" cases leave a Note. The others must leave none.
        const Seen notes = expected == "script" ? Seen{"GameFunc Start choose tank"}
                           : expected == "box"  ? Seen{"OkDialog 160 PlayerAlreadyExists Player already exists ok pressed"}
                                                : Seen{};
        EXPECT_EQ(Notes(), notes) << c.typed;
        EXPECT_EQ(Count(_edit->_received, "disable cursor"), expected == "box" ? 1 : 0) << c.typed;
        // The comparison's bool counts as 1 or 0: only "closed" and "renamed" move the name dialog
        // out.
        EXPECT_EQ(Count(_editMover->_received, "move to out"), expected == "closed" || expected == "renamed")
            << c.typed;
        EXPECT_EQ(Count(_listbox->_received, "add normal Zed"), expected == "renamed" ? 1 : 0) << c.typed;
    }
    EXPECT_TRUE(PermanentStorage::DoesPlayerExist("Zed"));
    EXPECT_FALSE(PermanentStorage::DoesPlayerExist("Other"));
    // Anna never exists because the stubbed CreateNewPlayer does nothing.
    EXPECT_FALSE(PermanentStorage::DoesPlayerExist("Anna")) << "the script creates a new player";

    // A rename without a selected name is reported and goes nowhere.
    _listMover->_received.clear();
    // An empty selection fails the check, and the list mover receives nothing.
    _listbox->_answer = "";
    Send("Players dialog rename pressed");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: selected != \"\""));
    EXPECT_EQ(_listMover->_received, Seen{});
}

// Escape while the list shows is the dialog's Cancel and goes no further.
// From New until the list is on its way back it does nothing: the name
// dialog answers it. While the dialog is closed the screen beneath has it.
TEST_F(PlayersDispatcherTest, EscapeCancelsTheListButLeavesTheNameDialogToItself)
{
    StartWithDispatcher();
    // With the dialog closed, Escape reaches the screen beneath.
    Escape();
    EXPECT_EQ(_beneath->_received, Seen{"Escape"});

    // With the list showing, Escape cancels it and does not also reach Beneath.
    Open();
    Escape();
    EXPECT_EQ(_requester->_received, Seen{"Players closed"});
    EXPECT_EQ(_listMover->_received, (Seen{"move to in", "move to out"}));
    EXPECT_EQ(_beneath->_received, Seen{"Escape"}) << "the dialog's key";

    // After New, three Escapes are ignored: while the list makes way, while the name dialog shows,
    // and after its cancel while the list comes back.
    Open();
    Send("Players dialog new pressed");
    Escape();
    Send("Players list out");
    Escape();
    Send("Enter your name cancel pressed");
    Escape();
    EXPECT_EQ(_requester->_received, Seen{"Players closed"}) << "still open";
    // One "move to out" comes from the earlier Escape and one from New making way. None of the
    // ignored Escapes added another.
    EXPECT_EQ(Count(_listMover->_received, "move to out"), 2) << "only the one that made way";
    // Once the name dialog has moved out, the list is back and Escape cancels the dialog again.
    Send("Player name out");
    Escape();
    EXPECT_EQ(_requester->_received, (Seen{"Players closed", "Players closed"}));
    EXPECT_EQ(_beneath->_received, Seen{"Escape"});

    // Closed again, Escape goes beneath once more, and nothing was logged along the way.
    Escape();
    EXPECT_EQ(_beneath->_received, (Seen{"Escape", "Escape"}));
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
} // namespace app_test
