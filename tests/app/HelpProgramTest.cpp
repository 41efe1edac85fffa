// The main screen's help in the program itself, on a copy of the game's data,
// for a player who has not seen it: the screen is dark but for the Play
// button, and the first click or key ends the help for good. (What the
// frames show is read back in-process, GameStartTest.)
#include "ProgramFixture.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app_test {
namespace {

class HelpProgramTest : public GameDataProgramTest {
protected:
    void SetUp() override
    {
        GameDataProgramTest::SetUp();
        std::string script = testing_support::ReadFile(_workFolder + "start.lua");
        const std::size_t seen = script.find(MAIN_HELP_SEEN);
        ASSERT_NE(seen, std::string::npos);
        script.erase(seen, std::string(MAIN_HELP_SEEN).size());
        Write("start.lua", script);
    }

    std::string Storage() const { return testing_support::ReadFile(_dataFolder + "Storage.xml"); }
};

// A click at the frame, in window coordinates (y down): Play's middle (400,
// 328) on the logical screen is at 272, Exit's (400, 248) at 352.
std::string ClickAt(long frame, int windowY)
{
    return std::to_string(frame) + " move 400 " + std::to_string(windowY) + "\n" + std::to_string(frame + 1) +
           " left-down\n" + std::to_string(frame + 2) + " left-up\n";
}

// Play through the hole opens the field as before; Escape there leads back
// to a main screen without the help, where Escape ends the program.
GAME_PROGRAM_STARTS_PER_CASE(HelpProgramTest, 3);

TEST_F(HelpProgramTest, PlayClickedThroughTheHoleOpensTheFieldAndEndsTheHelp)
{
    const std::string events = ClickAt(0, 272) + "50 key-down Escape\n51 key-up Escape\n"
                                                 "90 key-down Escape\n91 key-up Escape\n";
    EXPECT_EQ(RunEvents(events, MainScreenFrame()), 0);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    ASSERT_TRUE(Logged("Main screen: help done")) << Log();
    EXPECT_LT(Log().find("Main screen: help done"), Log().find("Main screen: Play"));
    EXPECT_LT(Log().find("Field screen: back"), Log().find("Main screen: back"));
    EXPECT_EQ(Count("Main screen: help done"), 1);
    EXPECT_EQ(StoredValue(Storage(), false, "Main screen help seen"), "true") << Storage();
}

// A click on the dark Exit button is taken by the darkness: the program goes
// on, the help ends; the same click then reaches the button. The next start
// shows no help: Exit answers at once.
TEST_F(HelpProgramTest, AClickOnTheDarkEndsOnlyTheHelpAndItStaysAway)
{
    const long mainScreen = MainScreenFrame();
    EXPECT_EQ(RunEvents(ClickAt(0, 352) + ClickAt(40, 352), mainScreen), 0);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    ASSERT_TRUE(Logged("Main screen: help done")) << Log();
    ASSERT_TRUE(Logged("Main screen: Exit")) << Log();
    EXPECT_LT(Log().find("Main screen: help done"), Log().find("Main screen: Exit"));
    EXPECT_EQ(StoredValue(Storage(), false, "Main screen help seen"), "true") << Storage();

    EXPECT_EQ(RunEvents(ClickAt(0, 352), mainScreen), 0);
    EXPECT_FALSE(Logged("Main screen: help done")) << Log();
    EXPECT_TRUE(Logged("Main screen: Exit")) << Log();
}

} // namespace
} // namespace app_test
