// A new player's whole road, on the game's own data and with no money but
// what the game gives: the story, the main screen's help, level 1 won, the
// first tank chosen from the cards, the tutorial up to the shop's fish tab,
// where the game is closed; started again, the tutorial from its welcome to
// its end with its purchases, a photo, the tank row and back, the album's
// photo thrown away, the players dialog and the story once more. Nothing on
// the way is reported in the log.
#include "FieldRoad.h"
#include "ProgramFixture.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app_test {
namespace {

using field_road::Input;

// Window points (y down) as tools/datagen places them: the main screen's
// Tank, Album, Players and Story buttons; the first card of the first-tank
// choice; the tutorial's next button; the tank screen's Shop, Photo and
// Tanks buttons; the shop's fish and beauty tabs and the strip's first
// cell; a spot on the sand inside the tutorial's hole; the album's first
// cell's bin; the question's Yes; the players dialog's Cancel.
const char* const TANK = "move 400 192\nleft-down\nleft-up";
const char* const ALBUM = "move 130 422\nleft-down\nleft-up";
const char* const PLAYERS = "move 675 366\nleft-down\nleft-up";
const char* const STORY = "move 130 556\nleft-down\nleft-up";
const char* const FIRST_CARD = "move 150 300\nleft-down\nleft-up";
const char* const NEXT = "move 400 268\nleft-down\nleft-up";
const char* const SHOP = "move 670 552\nleft-down\nleft-up";
const char* const PHOTO = "move 400 48\nleft-down\nleft-up";
const char* const TANKS = "move 130 508\nleft-down\nleft-up";
const char* const FISH_TAB = "move 72 484\nleft-down\nleft-up";
const char* const BEAUTY_TAB = "move 72 524\nleft-down\nleft-up";
const char* const FIRST_CELL = "move 234 520\nleft-down\nleft-up";
const char* const SAND = "move 380 422\nmove 400 420\nleft-down\nleft-up";
const char* const BIN = "move 250 204\nleft-down\nleft-up";
const char* const YES = "move 305 402\nleft-down\nleft-up";
const char* const PLAYERS_CANCEL = "move 537 448\nleft-down\nleft-up";
const char* const ESCAPE = "key-down Escape\nkey-up Escape";
const char* const SPACE = "key-down Space\nkey-up Space";

class NewPlayerRoadProgramTest : public GameDataProgramTest {};

GAME_PROGRAM_STARTS_PER_CASE(NewPlayerRoadProgramTest, 3);

TEST_F(NewPlayerRoadProgramTest, TheWholeRoadOfANewPlayerLogsNoError)
{
    const long mainScreen = MainScreenFrame();
    // The script as the game ships it: the story, the help and the tutorial
    // still to see, the first tank still to choose.
    std::string script = testing_support::ReadFile(_workFolder + "start.lua");
    for (const char* line : {STORY_SEEN, FIRST_TANK_CHOSEN, MAIN_HELP_SEEN, NO_TUTORIAL}) {
        const std::size_t at = script.find(line);
        ASSERT_NE(at, std::string::npos) << line;
        script.erase(at, std::string(line).size());
    }
    Write("start.lua", script);
    // Level 1 is the field road's board, and its hint balloons are off (they
    // hold the field until dismissed).
    Write("QvLevels.xml", "<Levels>" + field_road::ROAD.Level("01", 90) +
                              "<Level id=\"02\" time=\"60\"><Line>AAA</Line><Line>ada</Line></Level></Levels>");
    std::string storage = testing_support::ReadFile(_workFolder + "StorageDefault.xml");
    storage.insert(storage.rfind("</Storage>"),
        "<Player name=\"Player\"><Variable name=\"Show game field hints\" type=\"bool\" value=\"false\"/>"
        "</Player>\n");
    Write("StorageDefault.xml", storage);

    // The story plays by itself on the first main screen; the help after it
    // ends at a key.
    Input input = {{600, SPACE}};
    const long level = 650;
    for (const auto& [frame, lines] : field_road::RoadInput()) {
        input.emplace_back(level + frame, lines);
    }
    const long tank = level + field_road::CLOSE;
    // The tutorial's welcome, the shop, its fish tab; then the game closes.
    for (const auto& [frame, lines] : Input{{0, TANK}, {100, FIRST_CARD}, {260, NEXT}, {300, SHOP}, {380, FISH_TAB}}) {
        input.emplace_back(tank + frame, lines);
    }
    const long firstClose = tank + 440;
    ASSERT_EQ(RunEvents(field_road::EventsClosedAt(input, firstClose), mainScreen, firstClose + 50, {"--seed", "5"}),
        0);
    const std::string firstLog = Log();
    for (const char* passed : {"Main screen: help done", "Field screen: exit", "First tank: first tank chosen",
             "Tutorial: fish tab chosen", "Application shutdown!"}) {
        EXPECT_TRUE(Logged(passed)) << passed << "\n" << firstLog;
    }
    // The story of the first main screen.
    EXPECT_EQ(Count("Main screen: Movies done"), 1) << firstLog;
    EXPECT_EQ(ErrorEntries(firstLog), std::vector<std::string>()) << firstLog;
    EXPECT_EQ(Count("Assertion failed"), 0) << firstLog;

    const Input rest = {
        // The Tank button leads into the chosen tank. The tutorial from its
        // welcome: shop (still on the fish tab), fish, plant, done.
        {0, TANK}, {60, NEXT}, {100, SHOP}, {180, FISH_TAB}, {220, FIRST_CELL}, {320, BEAUTY_TAB},
        {360, FIRST_CELL}, {400, SAND}, {480, NEXT},
        // A photo; the main screen and the tank again, whose shop is out now
        // (the tutorial left it in, over the Tanks button); the row and back.
        {560, PHOTO}, {680, ESCAPE}, {760, TANK}, {840, TANKS}, {920, ESCAPE}, {1000, ESCAPE},
        {1080, ALBUM}, {1140, BIN}, {1180, YES}, {1240, ESCAPE},
        // The panel's Players button once it has swung in.
        {1320, PLAYERS}, {1380, PLAYERS_CANCEL},
        {1460, STORY},
    };
    const long close = 2000;
    ASSERT_EQ(RunEvents(field_road::EventsClosedAt(rest, close), mainScreen, close + 50, {"--seed", "5"}), 0);

    const std::string log = Log();
    for (const char* passed : {"Tutorial: fish tab chosen", "Tutorial: fish bought", "Tutorial: finished",
             "Tank screen: photo done", "Choose tank: back", "Main screen: Album delete yes",
             "Main screen: Players closed", "Main screen: Movies done", "Application shutdown!"}) {
        EXPECT_TRUE(Logged(passed)) << passed << "\n" << log;
    }
    // The story once more, from its button.
    EXPECT_EQ(Count("Main screen: Movies done"), 1) << log;
    EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;
    EXPECT_EQ(Count("Assertion failed"), 0) << log;
}

} // namespace
} // namespace app_test
