/*
 * Checks three play-time controls against a fresh storage. The statistics control counts messages
 * per player and writes them to "<name>New.csv" as "message;count;first whole second" lines when
 * the player changes or its screen goes. The player time logger logs whole-second times, and the
 * simple time counter adds frame times to a player variable. The fixture reloads the storage with
 * one player, "Tester", and turns betaLog on, which the statistics and logging depend on.
 */
#include "ControlsTestSupport.h"

#include "controls/MessageServer.h"
#include "storage/PermanentStorage.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <limits>
#include <set>
#include <string>

using namespace controls_test;
using testing_support::PathExists;

namespace {

const char* const STATISTICS_SCREEN =
    "<ControlContainer><StatisticControl><messageReceiver name=\"Statistics\"/></StatisticControl>"
    "</ControlContainer>";

// Lists a folder's entries other than "." and ".."; a folder that cannot be opened gives an empty
// set.
std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.insert(name);
            }
        }
        ::closedir(dir);
    }
    return names;
}

// "Tester", the player the storage starts with, has the id 0 and never gets
// a statistics file; the tests play as players made afterwards.
class PlayTimeStatisticsTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        PermanentStorage::Shutdown();
        // The storage is rebuilt from this file before each test so players, ids and variables
        // start out the same every time.
        WriteFile("Storage.xml", "<Storage><Globals><Variable name=\"_nextId\" type=\"int\" value=\"1\"/></Globals>"
                                 "<Player name=\"Tester\"><Variable name=\"_Id\" type=\"int\" value=\"0\"/></Player>"
                                 "<ActivePlayer name=\"Tester\"/></Storage>");
        PermanentStorage::Load();
        PermanentStorage::SetGlobalBool("betaLog", true);
    }

    // Sends a message to the receiver named "Statistics" that the screen's control registers.
    static void Send(const std::string& message) { MessageServer::SendMessage("Statistics", message); }
};

TEST_F(PlayTimeStatisticsTest, CountsAndFirstTimesAreWrittenAtThePlayerChange)
{
    PermanentStorage::CreatePlayer("Ann");
    HardPointer<ControlContainer> screen = LoadTree(STATISTICS_SCREEN);
    // The screen caps its steps at a second: the control is stepped itself.
    Control& statistics = *screen->GetRoot();
    // "a" arrives at 3.7 seconds, "b" at 5.2 and "a" again at 9.0, so "a" counts 2 with first
    // second 3, and "b" counts 1 with first second 5.
    statistics.Update(3.7f);
    Send("a");
    statistics.Update(1.5f);
    Send("b");
    statistics.Update(3.8f);
    Send("a");
    // Nothing is written while the player stays the same.
    EXPECT_FALSE(PathExists(_folder + "AnnNew.csv"));

    PermanentStorage::SetActivePlayer("Tester");
    EXPECT_EQ(testing_support::ReadFile(_folder + "AnnNew.csv"), "a;2;3\r\nb;1;5\r\n");
    // The player with the id 0 has none.
    screen = nullptr;
    EXPECT_FALSE(PathExists(_folder + "TesterNew.csv"));
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(PlayTimeStatisticsTest, AStoredFileIsReadOnAndTheTimeStartsFromThePlayersPlayTime)
{
    PermanentStorage::CreatePlayer("Ann");
    // The clock starts from this stored play time, so after 2 more seconds "new" arrives at 102.5
    // and is written as 102.
    PermanentStorage::SetLocalFloat("Player in game time", 100.5f);
    // LF line ends are read as well, and an unreadable line is skipped.
    WriteFile("AnnNew.csv", "a;2;3\nno separators\nc;x;7\nb;1;5\n");
    PermanentStorage::SetActivePlayer("Tester");
    // Switching away and back makes the control load Ann's file before the screen is built.
    PermanentStorage::SetActivePlayer("Ann");

    HardPointer<ControlContainer> screen = LoadTree(STATISTICS_SCREEN);
    Send("a");
    screen->GetRoot()->Update(2.0f);
    Send("new");
    screen = nullptr; // saved when the screen goes
    EXPECT_EQ(testing_support::ReadFile(_folder + "AnnNew.csv"), "a;3;3\r\nb;1;5\r\nnew;1;102\r\n");
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(PlayTimeStatisticsTest, ATypedNameCannotLeadOutOfTheDataFolder)
{
    // Skips the trailing slash of the data folder and keeps everything up to the slash before it,
    // which gives the parent folder.
    const std::string parent = _folder.substr(0, _folder.find_last_of('/', _folder.size() - 2) + 1);
    const std::set<std::string> parentBefore = FilesIn(parent);
    PermanentStorage::CreatePlayer("../evil");
    HardPointer<ControlContainer> screen = LoadTree(STATISTICS_SCREEN);
    Send("a");
    screen = nullptr;

    EXPECT_EQ(FilesIn(parent), parentBefore);
    EXPECT_FALSE(PathExists(parent + "evilNew.csv"));
    // The name is made into a file name part without a slash, so the file stays in the data
    // folder; with no play time the first second is 0.
    const std::string expected = PermanentStorage::ToFileNamePart("../evil") + "New.csv";
    EXPECT_EQ(expected.find('/'), std::string::npos);
    EXPECT_EQ(testing_support::ReadFile(_folder + expected), "a;1;0\r\n");
}

TEST_F(PlayTimeStatisticsTest, WithBetaLogOffOnlyTheTimeCounterWorks)
{
    // With betaLog off, the statistics file stays as it was and nothing is logged, not even the
    // counter's create text, but the counter still adds 0.5 to the default of 10.
    PermanentStorage::SetGlobalBool("betaLog", false);
    PermanentStorage::CreatePlayer("Ann");
    WriteFile("AnnNew.csv", "a;2;3\r\n");
    HardPointer<ControlContainer> screen = LoadTree(
        "<ControlContainer><FixedChildrenListControl><children>"
        "<StatisticControl><messageReceiver name=\"Statistics\"/></StatisticControl>"
        "<SimpleTimeCounter><variable name=\"Total time\" defaultValue=\"10\"/>"
        "<logMessages onCreate=\"Main screen in\" onDestroy=\"Main screen out\"/></SimpleTimeCounter>"
        "<PlayerTimeLogger/>"
        "</children></FixedChildrenListControl></ControlContainer>");
    screen->Update(0.5f);
    Send("a");
    PermanentStorage::SetActivePlayer("Tester");
    PermanentStorage::SetActivePlayer("Ann");
    screen = nullptr;

    EXPECT_EQ(testing_support::ReadFile(_folder + "AnnNew.csv"), "a;2;3\r\n");
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("Total time"), 10.5f);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(PlayTimeStatisticsTest, TheLoggerWritesWholeSecondsAtEveryChangeAndWhenItGoes)
{
    PermanentStorage::CreatePlayer("Ann");
    // Times are logged as whole seconds cut toward zero: 59.99 gives 59 and 3.2 gives 3.
    PermanentStorage::SetLocalFloat("Total time", 59.99f);
    PermanentStorage::SetLocalFloat("Shop time", 0.5f);
    PermanentStorage::SetLocalFloat("Game field time", 12.0f);
    PermanentStorage::SetLocalFloat("Cup time", 3.2f);
    HardPointer<ControlContainer> screen =
        LoadTree("<ControlContainer><DefinitionContainerControl><children><PlayerTimeLogger/></children>"
                 "</DefinitionContainerControl></ControlContainer>");
    // Nothing is logged when the logger is created, only at a player change and when it goes.
    EXPECT_EQ(testing_support::ReadLog(), "");

    PermanentStorage::SetActivePlayer("Tester");
    EXPECT_TRUE(checks::Logged("Player: 'Ann'; total time: 59s; shop time: 0s; game field time: 12s; cup time:3s."));
    screen = nullptr;
    // The player without times gets them, at 0.
    EXPECT_TRUE(checks::Logged("Player: 'Tester'; total time: 0s; shop time: 0s; game field time: 0s; cup time:0s."));
    // Logging the new player's times creates any of its time variables that are missing.
    EXPECT_TRUE(PermanentStorage::IsLocalNameDefined("Cup time"));
}

TEST_F(PlayTimeStatisticsTest, TheTimeCounterAddsFrameTimesAndLogsWhenAsked)
{
    HardPointer<ControlContainer> screen =
        LoadTree("<ControlContainer><FixedChildrenListControl><children>"
                 "<SimpleTimeCounter><variable name=\"Total time\" defaultValue=\"1.5\"/>"
                 "<logMessages onCreate=\"Main screen in\" onDestroy=\"Main screen out\"/></SimpleTimeCounter>"
                 "<SimpleTimeCounter><variable name=\"Shop time\" defaultValue=\"0\"/>"
                 "<logMessages onCreate=\"\" onDestroy=\"\"/></SimpleTimeCounter>"
                 "</children></FixedChildrenListControl></ControlContainer>");
    EXPECT_TRUE(checks::Logged("Main screen in"));
    screen->Update(0.25f);
    screen->Update(0.25f);
    // Each counter starts at its default and adds both steps: 1.5 + 0.5 = 2 and 0 + 0.5 = 0.5.
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("Total time"), 2.0f);
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("Shop time"), 0.5f);
    EXPECT_FALSE(checks::Logged("Main screen out"));
    screen = nullptr;
    EXPECT_TRUE(checks::Logged("Main screen out"));
    // Two lines: the empty texts wrote nothing.
    const std::string log = testing_support::ReadLog();
    // The first and last place of the create text match, so it was logged only once.
    EXPECT_EQ(log.find("Main screen in"), log.rfind("Main screen in"));
}

TEST_F(PlayTimeStatisticsTest, TheTimeCounterReportsAStepThatIsNotPositive)
{
    HardPointer<ControlContainer> screen =
        LoadTree("<ControlContainer><SimpleTimeCounter><variable name=\"Total time\" defaultValue=\"5\"/>"
                 "<logMessages onCreate=\"\" onDestroy=\"\"/></SimpleTimeCounter></ControlContainer>");
    Control& counter = *screen->GetRoot();
    // The negative step is reported and still added, 5 + (-1) = 4.
    counter.Update(-1.0f);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: dt > 0"));
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("Total time"), 4.0f);
    // The NaN step is reported and not added, so the total stays at 4.
    counter.Update(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: std::isfinite(dt)"));
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("Total time"), 4.0f);
}

} // namespace
