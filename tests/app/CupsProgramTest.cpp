// The tank's cup and the sell basket in the running program: the game on a
// copy of its own data, a player whose three indicators of tank 1 stand at
// 1.0 when the tank opens and whose cup is then checked. Read back from
// screenshots the program takes of itself.
#include "ProgramFixture.h"
#include "ProgramShot.h"

#include "TestEnvironment.h"

#include "Utilites/Int.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace app_test {
namespace {

// As the data generator places them (tools/datagen/cups.py): a point of the
// cup's bowl (the display at (740, 446), the picture 52 high, the point 26
// from its left and 16 from its top) and of the sell front's coin (the
// basket at (694, 6)).
const int CUP_X = 740 + 26;
const int CUP_Y = 446 + 52 - 1 - 16;
const Rgb BRONZE{196, 122, 58};
const int COIN_X = 694 + 42;
const int COIN_Y = 6 + 40 - 1 - 22;
const Rgb COIN{244, 200, 60};

class CupsProgramTest : public ShotsProgramTest {
protected:
    void SetUp() override
    {
        GameDataProgramTest::SetUp();
        _mainScreen = MainScreenFrame();
        std::string tank = testing_support::ReadFile(_workFolder + "ui/tank.xml");
        tank = std::regex_replace(tank, std::regex("light=\"[0-9]+\""), "light=\"0\"");
        ASSERT_TRUE(AddShotsTimer(tank, "<KeyListeningControl>"));
        Write("ui/tank.xml", tank);
    }

    // The indicators set before the tank shows, the cup checked as it
    // shows (twice: the second during the reveal), then a shot at each time
    // (seconds after the tank came).
    void Prepare(float indicators, const std::vector<float>& times)
    {
        std::string script = testing_support::ReadFile(_workFolder + "start.lua");
        script += "local showTank = ShowTank\n"
                  "function ShowTank()\n"
                  "    CreateNewPlayer()\n";
        for (const char* name : {"FishIndicator", "BeautyIndicator", "ComfortIndicator"}) {
            script += std::string("    PermanentStorage.SetLocalFloat('1 ") + name + "', " +
                      std::to_string(indicators) + ")\n";
        }
        script += "    showTank()\n"
                  "    SendMessage('CupRenderElement', 'CheckForNewCup')\n"
                  "    SendMessage('CupRenderElement', 'CheckForNewCup')\n";
        script += ShotsLater(times);
        script += "end\n"
                  + TAKE_SHOT_FUNCTION;
        Write("start.lua", script);
    }

    int Visit(long lastFrame)
    {
        return RunEvents(TO_THE_TANK, _mainScreen, lastFrame, {"--seed", "3", "--fixed-step", "0.02"});
    }

    std::string Storage() const { return testing_support::ReadFile(_dataFolder + "Storage.xml"); }

    long _mainScreen = 0;
};

// Indicators of 1.0 win bronze: stored at once, revealed (no cup in the
// first moments, the bronze picture after the reveal), the shop script told
// once; the basket is out of sight while no plant is carried.
GAME_PROGRAM_STARTS_PER_CASE(CupsProgramTest, 2);

TEST_F(CupsProgramTest, TheCupIsWonAndRevealed)
{
    Prepare(1.0f, {0.1f, 2.5f});
    ASSERT_EQ(Visit(250), 0);
    Shot early, late;
    ASSERT_TRUE(LoadShot(0, early));
    ASSERT_TRUE(LoadShot(1, late));
    const Rgb& before = early.At(CUP_X, CUP_Y);
    const Rgb& after = late.At(CUP_X, CUP_Y);
    EXPECT_FALSE(Near(before, BRONZE, 30)) << before.r << "," << before.g << "," << before.b;
    EXPECT_TRUE(Near(after, BRONZE, 20)) << after.r << "," << after.g << "," << after.b;
    // The basket rides in the shop's sell panel, out of sight until the
    // tank brings it in for a carried plant.
    const Rgb& coin = late.At(COIN_X, COIN_Y);
    EXPECT_FALSE(Near(coin, COIN, 30)) << coin.r << "," << coin.g << "," << coin.b;
    EXPECT_EQ(StoredValue(Storage(), false, "1 Cup"), "Bronze");
    EXPECT_EQ(StoredValue(Storage(), false, "1 cup showen effect"), "Bronze");
    EXPECT_EQ(Count("Shop: Won a cup"), 1) << Log();
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
}

// Indicators of 0.99 win nothing, and no cup is shown.
TEST_F(CupsProgramTest, NoCupBelowTheMark)
{
    Prepare(0.99f, {2.5f});
    ASSERT_EQ(Visit(200), 0);
    Shot shot;
    ASSERT_TRUE(LoadShot(0, shot));
    EXPECT_FALSE(Near(shot.At(CUP_X, CUP_Y), BRONZE, 30));
    EXPECT_EQ(StoredValue(Storage(), false, "1 Cup"), "None");
    EXPECT_EQ(Count("Shop: Won a cup"), 0);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
}

// Two players, one with tank 1's bronze cup won, the other with none, take
// turns in one session through the players dialog (a double click on the
// row of the other player): each sees their own cup in the tank.
TEST_F(CupsProgramTest, AfterASwitchOfPlayersEachSeesTheirOwnCup)
{
    const std::string seen = "<Variable name=\"Money\" type=\"int\" value=\"0\"/>"
                             "<Variable name=\"First tank chosen\" type=\"bool\" value=\"true\"/>"
                             "<Variable name=\"Want tutorial\" type=\"bool\" value=\"false\"/>"
                             "<Variable name=\"Story seen\" type=\"bool\" value=\"true\"/>"
                             "<Variable name=\"Main screen help seen\" type=\"bool\" value=\"true\"/>";
    std::string won;
    for (const char* name : {"FishIndicator", "BeautyIndicator", "ComfortIndicator"}) {
        won += std::string("<Variable name=\"1 ") + name + "\" type=\"float\" value=\"1.0\"/>";
    }
    for (const char* name : {"1 Cup", "1 cup showen effect", "1 Last choose tank cup"}) {
        won += std::string("<Variable name=\"") + name + "\" type=\"string\" value=\"Bronze\"/>";
    }
    std::string storage = testing_support::ReadFile(_workFolder + "StorageDefault.xml");
    storage.insert(storage.rfind("</Storage>"),
        "<Player name=\"Player\"><Variable name=\"_Id\" type=\"int\" value=\"1\"/>" + seen + won +
            "</Player>\n<Player name=\"Zed\"><Variable name=\"_Id\" type=\"int\" value=\"2\"/>" + seen +
            "</Player>\n");
    Write("StorageDefault.xml", storage);
    // Each visit of the tank takes "visit<n>.jpg" two seconds after it came.
    std::string script = testing_support::ReadFile(_workFolder + "start.lua");
    script += "local showTank = ShowTank\n"
              "local visits = 0\n"
              "function ShowTank()\n"
              "    showTank()\n"
              "    visits = visits + 1\n"
              "    SendMessage('Shots later', 'lua:TakeShot, visit' .. visits .. '.jpg, 2')\n"
              "end\n"
              + TAKE_SHOT_FUNCTION;
    Write("start.lua", script);

    // Window points: the Tank button, the Players button (once it has swung
    // in) and the dialog's second row (once the list has slid in).
    const auto line = [](long frame, const std::string& event) { return std::to_string(frame) + " " + event + "\n"; };
    std::string events;
    for (long visit = 0; visit < 3; ++visit) {
        const long at = 320 * visit;
        events += line(at, "move 400 192") + line(at + 1, "left-down") + line(at + 2, "left-up") +
                  line(at + 120, "key-down Escape") + line(at + 121, "key-up Escape");
        if (visit < 2) {
            // The list keeps the stored order: Zed in the second row, Player
            // in the first.
            const std::string row = visit == 0 ? "move 316 248" : "move 316 208";
            events += line(at + 200, "move 675 366") + line(at + 201, "left-down") + line(at + 202, "left-up") +
                      line(at + 250, row) + line(at + 251, "left-down") + line(at + 252, "left-up") +
                      line(at + 253, "double-click") + line(at + 254, "left-up");
        }
    }
    events += "840 quit\n";
    ASSERT_EQ(RunEvents(events, _mainScreen, 900, {"--seed", "3"}), 0);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    EXPECT_EQ(Count("Main screen: Players closed"), 2) << Log();
    const bool bronze[] = {true, false, true};
    for (int visit = 0; visit < 3; ++visit) {
        Shot shot;
        ASSERT_TRUE(LoadShot("visit" + std::to_string(visit + 1) + ".jpg", shot));
        const Rgb& cup = shot.At(CUP_X, CUP_Y);
        EXPECT_EQ(Near(cup, BRONZE, 30), bronze[visit])
            << "visit " << visit + 1 << ": " << cup.r << "," << cup.g << "," << cup.b;
    }
    EXPECT_NE(Storage().find("<ActivePlayer name=\"Player\"/>"), std::string::npos) << Storage();
}

} // namespace
} // namespace app_test
