// The game field in the running program, on the game's own data, played
// with the mouse as a player plays it: from the main screen through a won
// level and its result screen back to the main screen, and a level whose
// time runs out. Every stage is checked by what the program leaves behind:
// a run that stops there (the window closed) keeps the game in play in the
// player's storage, cell by cell.
#include "FieldRoad.h"
#include "ProgramFixture.h"
#include "TestEnvironment.h"

#include "Utilites/Float.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using app_test::ErrorEntries;
using app_test::GameDataProgramTest;
using app_test::StoredField;
using app_test::StoredInt;
using app_test::StoredValue;
using namespace field_road;

// One cell of a stored game in play.
struct StoredCell {
    int color = -3;
    int painted = 0;
    int locked = 0;
    int bonus = 0;
};

// The cells of the stored game in play, [column][row] with row 0 at the
// top; empty when the storage keeps no game in play.
std::vector<std::vector<StoredCell>> StoredBoard(const std::string& storage)
{
    const std::string field = StoredField(storage);
    std::vector<std::vector<StoredCell>> rows;
    const std::regex line("<Line>([\\s\\S]*?)</Line>");
    const std::regex cell("<Cell ([^/]*)/>");
    const std::regex attribute("(\\w+)=\"([^\"]*)\"");
    for (std::sregex_iterator l(field.begin(), field.end(), line), end; l != end; ++l) {
        const std::string text = (*l)[1];
        rows.emplace_back();
        for (std::sregex_iterator c(text.begin(), text.end(), cell); c != end; ++c) {
            StoredCell stored;
            const std::string attributes = (*c)[1];
            for (std::sregex_iterator a(attributes.begin(), attributes.end(), attribute); a != end; ++a) {
                const std::string name = (*a)[1];
                const std::string value = (*a)[2];
                int* target = name == "color"     ? &stored.color
                              : name == "painted" ? &stored.painted
                              : name == "locked"  ? &stored.locked
                              : name == "bonus"   ? &stored.bonus
                                                  : nullptr;
                if (target != nullptr) {
                    *target = std::atoi(value.c_str());
                }
            }
            rows.back().push_back(stored);
        }
    }
    std::vector<std::vector<StoredCell>> columns;
    for (std::size_t x = 0; !rows.empty() && x < rows.front().size(); ++x) {
        columns.emplace_back();
        for (const auto& row : rows) {
            columns.back().push_back(x < row.size() ? row[x] : StoredCell());
        }
    }
    return columns;
}

// The painted cells of a stored board, as (column, row).
std::vector<std::pair<int, int>> PaintedCells(const std::vector<std::vector<StoredCell>>& board)
{
    std::vector<std::pair<int, int>> painted;
    for (std::size_t x = 0; x < board.size(); ++x) {
        for (std::size_t y = 0; y < board[x].size(); ++y) {
            if (board[x][y].painted > 0) {
                painted.emplace_back(static_cast<int>(x), static_cast<int>(y));
            }
        }
    }
    return painted;
}

// A number attribute of the first element of that name in the text.
float Attribute(const std::string& text, const std::string& element, const std::string& name)
{
    std::smatch match;
    const std::regex entry("<" + element + "\\b[^>]*\\s" + name + "=\"([^\"]*)\"");
    return std::regex_search(text, match, entry) ? utils::StringToFloat(match[1]) : -1.0f;
}

// The game on a copy of the game's data, with a level file of the test's
// and a player who has "Money" and has switched the field's hints off (a
// hint balloon holds the field until it is dismissed; the hints have runs
// of their own).
class FieldRoadTest : public GameDataProgramTest {
protected:
    void SetUp() override
    {
        GameDataProgramTest::SetUp();
        _mainScreenFrame = MainScreenFrame();
    }

    void WritePlayer(const std::string& variables, bool hints = false)
    {
        std::string storage = testing_support::ReadFile(_workFolder + "StorageDefault.xml");
        const std::size_t end = storage.rfind("</Storage>");
        ASSERT_NE(end, std::string::npos);
        storage.insert(end, "<Player name=\"Player\">"
                            "<Variable name=\"Money\" type=\"int\" value=\"40\"/>"
                            "<Variable name=\"Show game field hints\" type=\"bool\" value=\"" +
                                std::string(hints ? "true" : "false") + "\"/>" + variables + "</Player>\n");
        Write("StorageDefault.xml", storage);
    }

    void WriteLevels(const std::string& levels) { Write("QvLevels.xml", "<Levels>" + levels + "</Levels>"); }

    // A run from a fresh start: the input until the frame, then the window
    // closes; the storage it leaves.
    std::string RunClosedAt(const Input& input, long closeFrame)
    {
        for (const char* left : {"Storage.xml", "Storage.xml.bak"}) {
            std::remove((_dataFolder + left).c_str());
        }
        return RunWithStorage(input, closeFrame);
    }

    // The same on the storage of the runs before.
    std::string RunWithStorage(const Input& input, long closeFrame)
    {
        EXPECT_EQ(RunEvents(EventsClosedAt(input, closeFrame), _mainScreenFrame, closeFrame + 50,
                      {"--seed", "5"}),
            0);
        EXPECT_TRUE(Logged("Application shutdown!")) << Log();
        return testing_support::ReadFile(_dataFolder + "Storage.xml");
    }

    // A number of the root's "paintScores" in GameplayCost.xml.
    float Cost(const std::string& name) const
    {
        return Attribute(testing_support::ReadFile(_workFolder + "GameplayCost.xml"), "paintScores", name);
    }

    // The level money from the stored values as the booking takes them:
    // each bonus is its count times its rate, rounded up; the tiles pay each
    // level of paint once, a golden cell "golden" and then "silver", a
    // silver one "silver" ("silverCountInt" counts the golden cells too),
    // and every lap gone round its bonus.
    int LevelMoneyOf(const std::string& storage) const
    {
        auto bonus = [&storage](const char* count, const char* rate) {
            return std::ceil(static_cast<float>(StoredInt(storage, count)) *
                             utils::StringToFloat(StoredValue(storage, false, rate)));
        };
        const int paint = StoredInt(storage, "goldenCountInt") * Math::round(Cost("golden")) +
                          StoredInt(storage, "silverCountInt") * Math::round(Cost("silver"));
        const int lap = Math::round(Cost("krugMoneyAddon") * static_cast<float>(StoredInt(storage, "Lap Number")));
        return Math::round(bonus("CupBonusInt", "CupBonusMul") + bonus("LevelScoreBonusInt", "LevelScoreBonusMul") +
                           bonus("TimeCountInt", "TimeCountMul") + static_cast<float>(paint + lap));
    }

    long _mainScreenFrame = 0;
};

GAME_PROGRAM_STARTS_PER_CASE(FieldRoadTest, 6);

TEST_F(FieldRoadTest, TheMainRoadPlaysALevelWithTheMouseAndBooksItsMoney)
{
    WritePlayer("");
    WriteLevels(ROAD.Level("01", 90) + "<Level id=\"02\" time=\"60\"><Line>AAA</Line><Line>ada</Line></Level>");
    const Input input = RoadInput();

    // Up to the run of five: the first swap's run was cleared and paid its
    // silver cell, the pieces above it fell one row and new ones came in.
    std::string storage = RunClosedAt(input, BOMB);
    EXPECT_TRUE(Logged("Main screen: Play")) << Log();
    auto board = StoredBoard(storage);
    ASSERT_EQ(board.size(), 7u) << storage;
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(board[x][1].color, ROAD.Colour(x, 0)) << x;
        EXPECT_GE(board[x][0].color, 0) << x;
    }
    // The run of five left a black bomb at the bottom of its column and the
    // golden cell silver.
    EXPECT_EQ(board[6][5].bonus, 2) << storage;
    EXPECT_EQ(board[6][4].painted, 1);
    EXPECT_EQ(board[5][5].locked, 1);
    EXPECT_EQ(PaintedCells(board), (std::vector<std::pair<int, int>>{{1, 5}, {5, 4}, {6, 4}}));
    // Silver 5, golden 8; 3 x 10 for the run of three and 5 x 40 for the run
    // of five at least.
    EXPECT_EQ(StoredInt(storage, "levelMoney"), 13) << storage;
    EXPECT_GE(StoredInt(storage, "levelScore"), 230);
    EXPECT_EQ(StoredInt(storage, "haveBlackBombLastLevelDone"), 0) << "a black bomb made in this level";

    // The double press set the bomb off: the lock is broken, its piece kept,
    // the painted cells in reach are clean and paid, the bomb is gone.
    storage = RunClosedAt(input, LAST_SWAP);
    board = StoredBoard(storage);
    ASSERT_EQ(board.size(), 7u) << storage;
    EXPECT_EQ(board[5][5].locked, 0);
    EXPECT_EQ(board[5][5].color, ROAD.Colour(5, 5));
    EXPECT_EQ(PaintedCells(board), (std::vector<std::pair<int, int>>{{1, 5}}));
    EXPECT_EQ(StoredInt(storage, "levelMoney"), 23) << storage;
    for (const auto& column : board) {
        for (const StoredCell& cell : column) {
            EXPECT_EQ(cell.bonus, 0);
        }
    }

    // The last run won the level: the result screen has run through its
    // counting (the score it counted down is gone) and waits for the click
    // after its prompt; the level is booked.
    storage = RunClosedAt(input, LEAVE - 10);
    EXPECT_FALSE(Logged("Field screen: exit")) << Log();
    EXPECT_EQ(StoredValue(storage, false, "Level score"), "") << storage;
    EXPECT_EQ(StoredInt(storage, "LevelNumber"), 2);

    // The whole road: back on the main screen, then the window closes.
    storage = RunClosedAt(input, CLOSE);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    ASSERT_TRUE(Logged("Field screen: exit")) << Log();
    EXPECT_LT(Log().find("Main screen: Play"), Log().find("Field screen: exit"));
    const int levelMoney = StoredInt(storage, "Level money");
    EXPECT_EQ(levelMoney, LevelMoneyOf(storage)) << storage;
    EXPECT_GT(levelMoney, 0);
    EXPECT_EQ(StoredInt(storage, "Money"), 40 + levelMoney);
    EXPECT_EQ(StoredInt(storage, "LevelNumber"), 2);
    EXPECT_EQ(StoredInt(storage, "haveBlackBombLastLevelDone"), 1) << "made in a won level";
    EXPECT_NE(StoredField(storage).find("<level name=\"02\"/>"), std::string::npos) << storage;
}

// The time-out level's board, 4 x 3: one swap (colour 0 at (2, 1) with
// colour 2 at (3, 1)) clears a run of colour 2 over the silver cell (1, 1)
// and earns money; the golden cell (3, 2) stays.
const Board SHORT = {{
    {"AAAA", "1242"},
    {"adaa", "3313"},
    {"aaag", "2425"},
}};

const long FIRST_PRESS = 600;
// 0.22 s before the time is up: the first press came at frame 601 and the
// 5 s run out 250 frames later.
const long BEFORE_TIME_OUT = 840;
// The "TimeIsUp" dialog's OK button: placed at (325, 168) by the dialog
// script for a text 220 high, 150 x 44, its middle (400, 190).
const char* const DIALOG_OK_CLICK = "move 400 410\nleft-down\nleft-up";
const long DIALOG_OK = 900;
const long BACK_ON_MAIN_SCREEN = 1000;

// The level a stored field plays next: the name of a finished field, or of
// a level in play that has all its time left; "" for any other.
std::string NextLevel(const std::string& field)
{
    std::smatch match;
    if (std::regex_search(field, match, std::regex("<level name=\"([^\"]*)\"/>"))) {
        return match[1];
    }
    const bool fullTime = Attribute(field, "Field", "levelTimeCounter") == Attribute(field, "Field", "levelTime");
    return fullTime && std::regex_search(field, match, std::regex("levelName=\"([^\"]*)\"")) ? std::string(match[1])
                                                                                          : std::string();
}

TEST_F(FieldRoadTest, ALevelWhoseTimeRunsOutIsLostOnceAndPlayedAgain)
{
    WritePlayer("<Variable name=\"Time Multiplier\" type=\"float\" value=\"0.5\"/>");
    WriteLevels(SHORT.Level("01", 5) + "<Level id=\"02\" time=\"60\"><Line>AAA</Line><Line>ada</Line></Level>");
    // The program notes the time-out's dialog and the hurry-up text when
    // they come: the script's dialog function and a creation message in the
    // hurry-up template tell the log.
    std::string script = testing_support::ReadFile(_workFolder + "start.lua");
    const std::string marker = "-- The start itself.";
    ASSERT_NE(script.find(marker), std::string::npos);
    script.insert(script.find(marker), "local okDialog = OkDialog\n"
                                       "function OkDialog(dialog, size, text, receiver, message)\n"
                                       "    WriteToLog('Dialog ' .. text .. ' to ' .. receiver)\n"
                                       "    okDialog(dialog, size, text, receiver, message)\n"
                                       "end\n"
                                       "function HurryUpShown(message) WriteToLog('Hurry up ' .. message) end\n\n");
    Write("start.lua", script);
    std::string templates = testing_support::ReadFile(_workFolder + "ui/field_templates.xml");
    const std::string hurryUp = "<Template templateName=\"HurryUpTemplate\">";
    const std::size_t start = templates.find(hurryUp);
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = templates.find("</Template>", start);
    templates.replace(end, 0, "<DefinitionContainerControl><children><CreationMessageDefinition>"
                              "<construction receiver=\"lua:HurryUpShown\" message=\"shown\"/>"
                              "<destruction receiver=\"null\" message=\"null\"/></CreationMessageDefinition>"
                              "</children></DefinitionContainerControl></children></FixedChildrenListControl>");
    templates.insert(start + hurryUp.size(), "<FixedChildrenListControl><children>");
    Write("ui/field_templates.xml", templates);

    // Play, then nothing for 12 s, more than the level's time, before the
    // first press, a swap.
    const Input input = {{0, PLAY_CLICK}, {FIRST_PRESS, SwapRight(SHORT, 2, 1)}, {DIALOG_OK, DIALOG_OK_CLICK}};
    std::string storage = RunClosedAt(input, BEFORE_TIME_OUT);
    const std::string field = StoredField(storage);
    ASSERT_NE(field.find("levelTimeCounter"), std::string::npos) << storage;
    EXPECT_NEAR(Attribute(field, "Field", "levelTimeCounter"), 0.22f, 0.05f) << field;
    EXPECT_EQ(StoredInt(storage, "levelMoney"), 5) << storage;
    EXPECT_EQ(Count("Hurry up shown"), 1) << Log();
    EXPECT_EQ(Count("Dialog TimeIsUp"), 0) << Log();

    // The time runs out: "TimeIsUp", whose button leaves the field.
    storage = RunClosedAt(input, BACK_ON_MAIN_SCREEN);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    EXPECT_EQ(Count("Hurry up shown"), 1) << Log();
    EXPECT_EQ(Count("Dialog TimeIsUp to GameField"), 1) << Log();
    EXPECT_EQ(Count("Field screen: exit"), 1) << Log();
    // The loss is recorded once, whatever saves and commits follow: two
    // more starts that open the field again and close the window.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run == 0 ? "the run of the time-out" : "a later start");
        EXPECT_EQ(StoredInt(storage, "Levels lost"), 1) << storage;
        EXPECT_EQ(StoredInt(storage, "levelMoney"), 0);
        EXPECT_EQ(StoredInt(storage, "levelScore"), 0);
        EXPECT_EQ(StoredInt(storage, "Money"), 40);
        EXPECT_EQ(utils::StringToFloat(StoredValue(storage, false, "Time Multiplier")), -0.5f);
        EXPECT_EQ(NextLevel(StoredField(storage)), "01") << storage;
        storage = RunWithStorage({{0, PLAY_CLICK}}, 150);
    }
}

// The game's levels were updated and the level the player's place names is
// gone: Play starts the first level instead of an empty board.
TEST_F(FieldRoadTest, APlaceInALevelTheGameNoLongerHasPlaysTheFirstLevel)
{
    WritePlayer("<Variable name=\"Game field\" type=\"xml\"><Field><level name=\"gone\"/></Field></Variable>");
    WriteLevels(ROAD.Level("01", 90) + "<Level id=\"02\" time=\"60\"><Line>AAA</Line><Line>ada</Line></Level>");
    // The first swap of the road, so that the level is in play when the
    // window closes.
    const std::string storage = RunClosedAt({{0, PLAY_CLICK}, {SWAP_ONE, SwapRight(ROAD, 2, 1)}}, BOMB);
    EXPECT_TRUE(Logged("Main screen: Play")) << Log();
    EXPECT_TRUE(Logged("Level 'gone' is not in the level file: the first level '01' is played instead")) << Log();
    EXPECT_EQ(Count("Assertion failed"), 0) << Log();
    EXPECT_EQ(NextLevel(StoredField(storage)), "") << "a game in play";
    EXPECT_NE(StoredField(storage).find("levelName=\"01\""), std::string::npos) << storage;
    EXPECT_EQ(StoredBoard(storage).size(), 7u) << storage;
    EXPECT_EQ(StoredInt(storage, "levelMoney"), 5) << "the first swap paid its silver cell";
}

// A board of the first level with a move (colour 1 at (2, 0) down with
// colour 0 at (2, 1)) and a swap that makes no run: (0, 2) with (1, 2).
const Board WRONG = {{
    {"AAAA", "1123"},
    {"adaa", "2311"},
    {"aaaa", "3232"},
}};

// On the first level a swap that makes no run is undone and the balloon
// explains how a match is made.
TEST_F(FieldRoadTest, AWrongSwapOnTheFirstLevelOpensTheMatchBalloon)
{
    WritePlayer("<Variable name=\"first_hint\" type=\"bool\" value=\"true\"/>", true);
    WriteLevels(WRONG.Level("01", 90));
    const std::string storage = RunClosedAt({{0, PLAY_CLICK}, {SWAP_ONE, SwapRight(WRONG, 0, 2)}}, SWAP_ONE + 50);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    EXPECT_EQ(StoredValue(storage, false, "match_hint"), "true") << storage;
    const auto board = StoredBoard(storage);
    ASSERT_EQ(board.size(), 4u) << storage;
    EXPECT_EQ(board[0][2].color, WRONG.Colour(0, 2)) << "the swap was undone";
    EXPECT_EQ(board[1][2].color, WRONG.Colour(1, 2));
}

} // namespace
