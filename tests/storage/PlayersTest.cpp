/*
 * Tests player management in PermanentStorage: deleting, renaming, creating and backing up
 * profiles, notifying player-change listeners, and turning player names into file-name parts. Most
 * tests load two players, Anna (active, id 0) and Ben (id 1). The tests check which screenshot and
 * tank pictures are removed by id, which reports are logged, and the order in which listeners hear
 * about a switch. RecordingListener appends "before" and "after" entries to a shared journal, so
 * the order across several listeners can be compared.
 */
#include "StorageFixture.h"

#include "Utilites/FileUtils.h"
#include "Utilites/Utf8.h"
#include "storage/PlayerChangeListener.h"

#include <algorithm>
#include <memory>
#include <vector>

using storage_testing::StorageTest;
using testing_support::PathExists;
using testing_support::ReadLog;
using testing_support::WriteFile;

namespace {

// Records the notifications it receives, in the order of all such recorders.
class RecordingListener : public PlayerChangeListener {
public:
    // The journal is not owned; it must outlive the listener, and several listeners may share one.
    RecordingListener(std::vector<std::string>* journal, std::string name)
        : _journal(journal)
        , _name(std::move(name))
    {
    }
    // The address-order test expects each destruction to add one journal entry.
    ~RecordingListener() override { PrepareForDestruction(); }

    void BeforePlayerChange() override { _journal->push_back("before " + _name); }
    void AfterPlayerChange() override { _journal->push_back("after " + _name); }

private:
    std::vector<std::string>* _journal;
    std::string _name;
};

} // namespace

class PlayersTest : public StorageTest {
protected:
    // Anna (active, id 0) and Ben (id 1); "_nextId" is 2.
    void LoadTwoPlayers()
    {
        // Anna's Level 4 is used to check that ids and variables survive renames and backups; the
        // global _nextId gives the next created player's id.
        WriteStorage("<Storage><Globals>" + VariableXml("_nextId", "int", "2") + "</Globals>"
                     "<Player name=\"Anna\">" + VariableXml("_Id", "int", "0") + VariableXml("Level", "int", "4") +
                     "</Player><Player name=\"Ben\">" + VariableXml("_Id", "int", "1") +
                     "</Player><ActivePlayer name=\"Anna\"/></Storage>");
        PermanentStorage::Load();
    }
};

TEST_F(PlayersTest, DeletingInactivePlayersRemovesTheirProfilesAndIdFiles)
{
    LoadTwoPlayers();
    utils::CreateDirectories(_folder + "screenshots/");
    utils::CreateDirectories(_folder + "textures/choose_tank/tanks/");
    // Ben has id 1, so only .jpg files (in either case) starting with "1_" in screenshots, and
    // "1_tank_" pictures in the tank folder, are expected to go.
    const std::vector<std::string> gone = {"screenshots/1_x.jpg", "screenshots/1_2.JPG",
                                           "textures/choose_tank/tanks/1_tank_0.jpg"};
    // 11_x.jpg and 21_x.jpg contain a 1 but not as the whole id before the underscore, 1_x.png has
    // another extension, and 1_other.jpg lacks the tank_ part.
    const std::vector<std::string> kept = {"screenshots/0_x.jpg", "screenshots/11_x.jpg", "screenshots/1_x.png",
                                           "screenshots/21_x.jpg", "textures/choose_tank/tanks/0_tank_0.jpg",
                                           "textures/choose_tank/tanks/11_tank_0.jpg",
                                           "textures/choose_tank/tanks/1_other.jpg"};
    for (const std::string& name : gone) WriteFile(_folder + name, "jpg");
    for (const std::string& name : kept) WriteFile(_folder + name, "jpg");

    PermanentStorage::DeleteInactivePlayers();
    EXPECT_EQ(ReadLog(), "");
    EXPECT_EQ(PermanentStorage::GetAllPlayerNames(), std::vector<std::string>{"Anna"});
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Anna");
    for (const std::string& name : gone) EXPECT_FALSE(PathExists(_folder + name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(PathExists(_folder + name)) << name;
}

TEST_F(PlayersTest, DeletingAPlayerWithoutIdTouchesNoFiles)
{
    WriteStorage("<Storage><Globals/><Player name=\"Anna\">" + VariableXml("_Id", "int", "0") +
                 "</Player><Player name=\"NoId\"/><ActivePlayer name=\"Anna\"/></Storage>");
    PermanentStorage::Load();
    utils::CreateDirectories(_folder + "screenshots/");
    WriteFile(_folder + "screenshots/0_x.jpg", "jpg");
    // A player without _Id is still removed, but no picture is deleted, not even those of id 0.
    PermanentStorage::DeletePlayer("NoId");
    EXPECT_TRUE(checks::Logged("Int variable _Id does not exist"));
    EXPECT_TRUE(PathExists(_folder + "screenshots/0_x.jpg"));
    EXPECT_FALSE(PermanentStorage::DoesPlayerExist("NoId"));

    // The active player cannot be deleted; the assertion is logged and the profile stays.
    PermanentStorage::DeletePlayer("Anna");
    EXPECT_TRUE(checks::Logged("Assertion failed: playerName != GetActivePlayerName()"));
    EXPECT_TRUE(PermanentStorage::DoesPlayerExist("Anna"));
}

// A damaged id must not read as 0 and take player 0's pictures with it, nor
// may an id that another player has.
TEST_F(PlayersTest, DeletingAPlayerWithADamagedIdTouchesNoFiles)
{
    struct Case {
        const char* type;
        const char* value;
        const char* reported;
    };
    // Wrong types, text that is not a plain integer (a leading zero counts) and an unknown type
    // that would read as 0 are all refused, as is an id that Anna already holds.
    const Case cases[] = {
        {"string", "1", "Int variable _Id of player Dora is not an int"},
        {"bool", "true", "Int variable _Id of player Dora is not an int"},
        {"int", "x1", "Int variable _Id of player Dora cannot be read: no file of the player is deleted"},
        {"int", "01", "Int variable _Id of player Dora cannot be read"},
        {"int", "", "Int variable _Id of player Dora cannot be read"},
        {"colour", "0", "Int variable _Id of player \"Dora\" is stored as \"colour\": it reads as 0"},
        // A copy of Anna's profile (kept when a name was stored twice) has her
        // id: the files are hers as well.
        {"int", "0", "Int variable _Id of player Dora is 0, as of player Anna: no file of the player is deleted"},
    };
    const std::vector<std::string> pictures = {"screenshots/0_x.jpg", "screenshots/1_x.jpg",
                                               "textures/choose_tank/tanks/0_tank_0.jpg"};
    // Each pass rewrites and reloads the store and recreates the pictures, then shuts down and
    // clears the log so that the next case starts clean.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " '" + c.value + "'");
        WriteStorage("<Storage><Globals/><Player name=\"Anna\">" + VariableXml("_Id", "int", "0") +
                     "</Player><Player name=\"Dora\">" + VariableXml("_Id", c.type, c.value) +
                     VariableXml("Level", "int", "3") + "</Player><ActivePlayer name=\"Anna\"/></Storage>");
        PermanentStorage::Load();
        utils::CreateDirectories(_folder + "screenshots/");
        utils::CreateDirectories(_folder + "textures/choose_tank/tanks/");
        for (const std::string& name : pictures) WriteFile(_folder + name, "jpg");

        PermanentStorage::DeletePlayer("Dora");
        EXPECT_TRUE(checks::Logged(c.reported));
        EXPECT_FALSE(PermanentStorage::DoesPlayerExist("Dora"));
        for (const std::string& name : pictures) EXPECT_TRUE(PathExists(_folder + name)) << name;
        PermanentStorage::Shutdown();
        testing_support::ClearLog();
    }
}

TEST_F(PlayersTest, RenamingKeepsTheIdAndNotifiesOnlyForTheActivePlayer)
{
    LoadTwoPlayers();
    std::vector<std::string> journal;
    HardPointer<RecordingListener> listener(new RecordingListener(&journal, "x"));

    // Renaming the active player notifies the listener once before and once after; the id 0 and
    // Level 4 move with the profile.
    PermanentStorage::RenamePlayer("Anna", "Clara");
    EXPECT_EQ(journal, (std::vector<std::string>{"before x", "after x"}));
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Clara");
    EXPECT_EQ(PermanentStorage::GetActivePlayerId(), 0);
    EXPECT_EQ(PermanentStorage::GetLocalInt("Level"), 4);
    EXPECT_FALSE(PermanentStorage::DoesPlayerExist("Anna"));
    // Its reports name it by the new name.
    EXPECT_FALSE(PermanentStorage::GetLocalBool("Level"));
    EXPECT_TRUE(checks::Logged("Bool variable Level of player \"Clara\" is stored as \"int\""));

    journal.clear();
    PermanentStorage::RenamePlayer("Ben", "Bert");
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Clara");

    // Renaming onto an existing name is refused, and Bert keeps his profile.
    PermanentStorage::RenamePlayer("Bert", "Clara");
    EXPECT_TRUE(checks::Logged("Assertion failed: !DoesPlayerExist(newName)"));
    EXPECT_TRUE(PermanentStorage::DoesPlayerExist("Bert"));
    // Released here, because a live listener makes Shutdown report, as
    // ActivePlayerNameFollowsTheSwitches shows.
    listener = nullptr;
}

TEST_F(PlayersTest, CreatingAPlayerRunsTheScriptAndHandsOutTheNextId)
{
    LoadTwoPlayers();
    std::vector<std::string> calls;
    // The callback runs while the new player is already active, so the Level it sets lands on
    // Dora's profile.
    PermanentStorage::SetScriptCall([&calls](const std::string& function) {
        calls.push_back(function);
        PermanentStorage::SetLocalInt("Level", 1);
    });
    PermanentStorage::CreatePlayer("Dora");
    // Cleared right away, because the callback holds calls by reference and calls dies with this
    // test.
    PermanentStorage::SetScriptCall(nullptr);
    EXPECT_EQ(calls, std::vector<std::string>{"CreateNewPlayer"});
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Dora");
    // The new id is the stored _nextId, 2, and the counter moves on to 3.
    EXPECT_EQ(PermanentStorage::GetActivePlayerId(), 2);
    EXPECT_EQ(PermanentStorage::GetLocalInt("Level"), 1);
    EXPECT_EQ(PermanentStorage::GetGlobalInt("_nextId"), 3);

    PermanentStorage::CreatePlayer("Ben");
    EXPECT_TRUE(checks::Logged("Assertion failed: !DoesPlayerExist(playerName)"));
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Dora");
}

TEST_F(PlayersTest, BackupCopiesSavedVariablesAndKeepsThePlayerActive)
{
    LoadTwoPlayers();
    PermanentStorage::SetLocalString("temp:mood", "fine");
    // The copy is named by the active name plus the suffix, here Anna_bak, and Anna stays active.
    PermanentStorage::BackupActivePlayer("_bak");
    EXPECT_EQ(PermanentStorage::GetActivePlayerName(), "Anna");
    PermanentStorage::SetActivePlayer("Anna_bak");
    EXPECT_EQ(PermanentStorage::GetActivePlayerId(), 0);
    EXPECT_EQ(PermanentStorage::GetLocalInt("Level"), 4);
    // Names starting with temp: are not copied into the backup.
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("temp:mood"));
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(PlayersTest, ListenersAreToldInAddressOrder)
{
    LoadTwoPlayers();
    std::vector<std::string> journal;
    std::vector<HardPointer<RecordingListener>> listeners;
    for (const char* name : {"a", "b", "c", "d"}) {
        listeners.emplace_back(new RecordingListener(&journal, name));
    }
    std::vector<const RecordingListener*> byAddress;
    std::vector<std::string> expected;
    for (const auto& listener : listeners) byAddress.push_back(listener.Get());
    // Listeners are expected in address order, not creation order: all are told before the switch,
    // then all after.
    std::sort(byAddress.begin(), byAddress.end());
    PermanentStorage::SetActivePlayer("Ben");
    // For each phase and each address in sorted order, the matching creation index i gives the
    // letter 'a' + i.
    for (const std::string phase : {"before ", "after "}) {
        for (const RecordingListener* listener : byAddress) {
            for (size_t i = 0; i < listeners.size(); ++i) {
                if (listeners[i].Get() == listener) expected.push_back(phase + std::string(1, char('a' + i)));
            }
        }
    }
    EXPECT_EQ(journal, expected);

    // Destruction writes the state one last time.
    journal.clear();
    listeners.clear();
    // Clearing the vector destroys the four listeners, which adds one entry each and leaves none
    // registered.
    EXPECT_EQ(journal.size(), 4u);
    EXPECT_EQ(PlayerChangeServer::GetListenerCount(), 0u);
}

TEST_F(PlayersTest, ActivePlayerNameFollowsTheSwitches)
{
    LoadTwoPlayers();
    HardPointer<ActivePlayerNameString> name(new ActivePlayerNameString);
    // Switching to the player who is already active does not count as a change.
    EXPECT_TRUE(name->IsChanged());
    EXPECT_EQ(name->Get(), "Anna");
    EXPECT_FALSE(name->IsChanged());
    PermanentStorage::SetActivePlayer("Ben");
    EXPECT_TRUE(name->IsChanged());
    EXPECT_EQ(name->Get(), "Ben");
    PermanentStorage::SetActivePlayer("Ben");
    EXPECT_FALSE(name->IsChanged());
    EXPECT_EQ(ReadLog(), "");

    // Shutdown requires every listener to be gone first.
    PermanentStorage::Shutdown();
    EXPECT_TRUE(checks::Logged("PlayerChangeServer::GetListenerCount() == 0"));
    name = nullptr;
}

TEST(PlayerFileNames, AreSafeAsAPartOfAFileName)
{
    struct Case {
        std::string name;
        std::string part;
    };
    // 199 + 2 + 99 = 300 bytes; the two-byte sequence would end at byte 201, so the cut drops it
    // and keeps 199 bytes.
    const std::string tail300 = std::string(199, 'a') + "\xD0\x96" + std::string(99, 'b');
    // 197 + 4 + 2 = 203 bytes; the four-byte sequence would end at byte 201, so 197 bytes remain.
    const std::string emoji = std::string(197, 'a') + "\xF0\x9F\x90\x9F" + "cd";
    // Slashes, backslashes and colons become underscores, so ../../etc/x gives six underscores
    // before etc. The names ., .. and the empty name also become underscores, while a non-ASCII
    // name ending in a dot is kept as it is.
    const Case cases[] = {
        {"Anna", "Anna"},
        {"../../etc/x", "______etc_x"},
        {"a\\b:c", "a_b_c"},
        {".", "_"},
        {"..", "__"},
        {"", "_"},
        {"Маша.", "Маша."},
        // Long names are cut to 200 bytes, never inside a character.
        {tail300, std::string(199, 'a')},
        {emoji, std::string(197, 'a')},
        {std::string(300, 'z'), std::string(200, 'z')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PermanentStorage::ToFileNamePart(c.name), c.part) << c.name;
    }
    // Three hundred bytes of two-byte letters: a hundred whole letters.
    std::string cyrillic;
    // 150 two-byte letters make 300 bytes; the cut at 200 keeps exactly 100 whole letters and
    // stays valid UTF-8.
    for (int i = 0; i < 150; ++i) cyrillic += "Ж";
    std::string part = PermanentStorage::ToFileNamePart(cyrillic);
    EXPECT_EQ(part.size(), 200u);
    EXPECT_TRUE(utils::IsValidUtf8(part));
}
