// The tutorial in the running program, on the game's own data, as a new
// player meets it: the first tank chosen from the cards, the welcome over
// the tank, then the shop, a guppy, a plant placed on the sand and the
// finish, all by recorded clicks; a second player who skips it; the game
// closed in the middle of it and started again; every way into the first
// tank on a new player's money; and the shop's answer to too little money
// above it.
#include "ProgramFixture.h"
#include "ProgramShot.h"
#include "TestEnvironment.h"

#include "Utilites/Int.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

using app_test::AddShotsTimer;
using app_test::ErrorEntries;
using app_test::GameDataProgramTest;
using app_test::Rgb;
using app_test::Shot;
using app_test::StoredInt;
using app_test::StoredValue;
using app_test::TAKE_SHOT_FUNCTION;

// Window coordinates (y down): the main screen's Tank button; the first
// card of the first-tank choice (tools/datagen/tanks_choice.py); the
// tutorial's next and finish buttons and its skip and yes buttons
// (tools/datagen/tutorial.py: the panel at (220, 300)); the tank screen's
// Shop button; the shop's fish and beauty tabs and the strip's first cell
// (tools/datagen/shop_screen.py); a spot on the sand inside the tutorial's
// hole.
const char* const TANK = "move 400 192\nleft-down\nleft-up";
const char* const FIRST_CARD = "move 150 300\nleft-down\nleft-up";
const char* const NEXT = "move 400 268\nleft-down\nleft-up";
const char* const SKIP = "move 610 144\nleft-down\nleft-up";
const char* const YES = "move 344 268\nleft-down\nleft-up";
const char* const SHOP = "move 670 552\nleft-down\nleft-up";
const char* const FISH_TAB = "move 72 484\nleft-down\nleft-up";
const char* const BEAUTY_TAB = "move 72 524\nleft-down\nleft-up";
const char* const FIRST_CELL = "move 234 520\nleft-down\nleft-up";
const char* const SAND = "move 380 422\nmove 400 420\nleft-down\nleft-up";
const char* const ESCAPE = "key-down Escape\nkey-up Escape";

// The welcome: its panel's colour beside the text (the panel's lower left
// corner at (220, 300), 30 right and 75 up).
const Rgb PANEL{22, 64, 104};

// Where a line of the log ends.
const char* const LINE_END = "</Font>";

// The store is saved as the tutorial ends, finished or skipped, while the
// player is still in the tank. Leaving the tank switches the tutorial off
// too, so only this copy shows what the ending itself stored: the save at
// the program's end moves it to "Storage.xml.bak".
const char* const STORE_AT_THE_END = "function CommitStore()\n"
                                     "    PermanentStorage.Commit()\n"
                                     "end\n"
                                     "local tutorialFunc = TutorialFunc\n"
                                     "function TutorialFunc(message)\n"
                                     "    tutorialFunc(message)\n"
                                     "    if message == 'finished' or message == 'skip yes' then\n"
                                     "        SendMessage('post:lua:CommitStore', '')\n"
                                     "    end\n"
                                     "end\n";

using Input = std::vector<std::pair<long, std::string>>;

// Each step's lines at its frame, one frame apart within a step.
std::string Events(const Input& input)
{
    std::string events;
    for (const auto& [frame, lines] : input) {
        long at = frame;
        std::size_t start = 0;
        while (start < lines.size()) {
            std::size_t end = lines.find('\n', start);
            end = end == std::string::npos ? lines.size() : end;
            events += Int::ToString(static_cast<int>(at++)) + " " + lines.substr(start, end - start) + "\n";
            start = end + 1;
        }
    }
    return events;
}

class TutorialProgramTest : public GameDataProgramTest {
protected:
    void SetUp() override
    {
        GameDataProgramTest::SetUp();
        _mainScreen = MainScreenFrame();
        // A new player: the first tank still to choose, the tutorial to see.
        std::string script = testing_support::ReadFile(_workFolder + "start.lua");
        for (const char* line : {app_test::FIRST_TANK_CHOSEN, app_test::NO_TUTORIAL}) {
            const std::size_t at = script.find(line);
            ASSERT_NE(at, std::string::npos) << line;
            script.erase(at, std::string(line).size());
        }
        // The tank's way in, and the tank screen the Tank button leads
        // straight into once the first tank is chosen, take a shot of
        // themselves half a second after the tutorial starts
        // ("welcome.jpg").
        for (const char* screen : {"ui/tank_enter.xml", "ui/tank.xml"}) {
            std::string text = testing_support::ReadFile(_workFolder + screen);
            ASSERT_TRUE(AddShotsTimer(text, "<KeyListeningControl>")) << screen;
            Write(screen, text);
        }
        script += "local startTutorial = StartTutorial\n"
                  "function StartTutorial()\n"
                  "    startTutorial()\n"
                  "    SendMessage('Shots later', 'lua:TakeShot, welcome.jpg, 0.5')\n"
                  "end\n" +
                  TAKE_SHOT_FUNCTION + STORE_AT_THE_END;
        Write("start.lua", script);
        // The player's money, and the field's hints off.
        std::string storage = testing_support::ReadFile(_workFolder + "StorageDefault.xml");
        storage.insert(storage.rfind("</Storage>"),
            "<Player name=\"Player\">" + std::string(MONEY) +
                "<Variable name=\"Show game field hints\" type=\"bool\" value=\"false\"/></Player>\n");
        Write("StorageDefault.xml", storage);
    }

    // The player's stored money replaced by the variable given, "" for a
    // new player's, who has none stored.
    void StoreMoney(const std::string& variable)
    {
        std::string storage = testing_support::ReadFile(_workFolder + "StorageDefault.xml");
        const std::size_t at = storage.find(MONEY);
        ASSERT_NE(at, std::string::npos) << storage;
        storage.replace(at, std::string(MONEY).size(), variable);
        Write("StorageDefault.xml", storage);
    }

    static constexpr const char* MONEY = "<Variable name=\"Money\" type=\"int\" value=\"300\"/>";

    std::string Storage() const { return testing_support::ReadFile(_dataFolder + "Storage.xml"); }
    // The store as the tutorial's end saved it in the tank (STORE_AT_THE_END).
    std::string StoredInTheTank() const { return testing_support::ReadFile(_dataFolder + "Storage.xml.bak"); }

    // A tank's stored content.
    std::string StoredContent(int tank = 1) const
    {
        std::smatch match;
        const std::string storage = Storage();
        const std::regex stored("<Variable name=\"" + std::to_string(tank) +
                                " Aquarium bottom\" type=\"xml\">([\\s\\S]*?)</Variable>");
        return std::regex_search(storage, match, stored) ? std::string(match[1]) : "";
    }

    int Cost(const std::string& kind, const std::string& id) const
    {
        std::smatch cost;
        const std::string items = testing_support::ReadFile(_workFolder + "Shop1.xml");
        return std::regex_search(items, cost, std::regex("<" + kind + " id=\"" + id + "\" cost=\"(\\d+)\""))
                   ? std::stoi(cost[1])
                   : -1;
    }

    long _mainScreen = 0;
};

// The fern costs more than the player has left after the guppy: in the
// tutorial it is taken all the same, at the tutorial price.
GAME_PROGRAM_STARTS_PER_CASE(TutorialProgramTest, 5);

TEST_F(TutorialProgramTest, ANewPlayerIsGuidedFromTheWelcomeToAPlantOnTheSand)
{
    std::string items = testing_support::ReadFile(_workFolder + "Shop1.xml");
    ASSERT_NE(items.find("<item id=\"fern\" cost=\"120\"/>"), std::string::npos);
    items.replace(items.find("<item id=\"fern\" cost=\"120\"/>"), 29, "<item id=\"fern\" cost=\"500\"/>");
    Write("Shop1.xml", items);
    const int guppy = Cost("fish", "guppy");
    ASSERT_GT(guppy, 0);

    const Input input = {
        {0, TANK}, {100, FIRST_CARD},
        // The welcome is up by 220: a click on the Shop button is kept away.
        {230, SHOP}, {260, NEXT},
        {300, SHOP}, {380, FISH_TAB}, {420, FIRST_CELL}, {520, BEAUTY_TAB}, {560, FIRST_CELL},
        {600, SAND}, {680, NEXT},
        {760, ESCAPE}, {800, ESCAPE},
    };
    ASSERT_EQ(RunEvents(Events(input), _mainScreen, 900, {"--seed", "3"}), 0);
    const std::string log = Log();
    EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;
    for (const char* step : {"welcome done", "shop opened", "fish tab chosen", "fish bought", "beauty tab chosen",
             "beauty taken", "on put beauty", "beauty placed", "finished"}) {
        EXPECT_EQ(Count(std::string("Tutorial: ") + step + LINE_END), 1) << step << "\n" << log;
    }
    EXPECT_EQ(Count(std::string("Shop: Shop") + LINE_END), 1) << "the click beside the hole did nothing\n" << log;

    Shot shot;
    ASSERT_TRUE(shot.Load(_dataFolder + "welcome.jpg")) << log;
    EXPECT_TRUE(app_test::Near(shot.At(250, 375), PANEL, 12))
        << shot.At(250, 375).r << "," << shot.At(250, 375).g << "," << shot.At(250, 375).b;

    const std::string storage = Storage();
    // The fern at the tutorial price: all but 50 of the 200 left.
    EXPECT_EQ(StoredInt(storage, "Money"), 50) << storage;
    EXPECT_EQ(300 - guppy - 150, 50);
    const std::string content = StoredContent();
    EXPECT_NE(content.find("name=\"guppy\""), std::string::npos) << content;
    EXPECT_NE(content.find("item=\"fern\""), std::string::npos) << content;
    EXPECT_EQ(StoredValue(storage, false, "current tutorial"), "") << storage;
    EXPECT_EQ(StoredValue(StoredInTheTank(), false, "Want tutorial"), "false") << StoredInTheTank();
    EXPECT_EQ(StoredValue(storage, false, "Want tutorial"), "false") << storage;
    EXPECT_EQ(storage.find("name=\"temp:"), std::string::npos) << storage;
}

TEST_F(TutorialProgramTest, ASkippedTutorialStaysOffAndRemembersTheStep)
{
    const Input input = {{0, TANK}, {100, FIRST_CARD}, {240, SKIP}, {300, YES}, {360, ESCAPE}, {400, ESCAPE}};
    ASSERT_EQ(RunEvents(Events(input), _mainScreen, 500), 0);
    const std::string log = Log();
    EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;
    EXPECT_EQ(Count(std::string("Tutorial: skip yes") + LINE_END), 1) << log;
    // As skip left it in the tank, and as the program's end saved it.
    for (const std::string& storage : {StoredInTheTank(), Storage()}) {
        EXPECT_EQ(StoredValue(storage, false, "Want tutorial"), "false") << storage;
        EXPECT_EQ(StoredValue(storage, false, "last tutorial"), "welcome") << storage;
        EXPECT_EQ(StoredValue(storage, false, "current tutorial"), "") << storage;
    }
}

// Closing the game is not leaving the tank: a player who quits with the
// welcome up meets it again in the next session's tank.
TEST_F(TutorialProgramTest, QuittingWithTheWelcomeUpKeepsTheTutorialForTheNextStart)
{
    ASSERT_EQ(RunEvents(Events({{0, TANK}, {100, FIRST_CARD}}), _mainScreen, 300), 0);
    std::string log = Log();
    EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;
    ASSERT_TRUE(Logged("Shot welcome.jpg: true")) << log;
    std::string storage = Storage();
    EXPECT_EQ(StoredValue(storage, false, "Want tutorial"), "true") << storage;
    EXPECT_EQ(StoredValue(storage, false, "First tank chosen"), "true") << storage;

    // The Tank button now leads straight into the tank, which takes the shot.
    std::remove((_dataFolder + "welcome.jpg").c_str());
    ASSERT_EQ(RunEvents(Events({{0, TANK}}), _mainScreen, 200), 0);
    log = Log();
    EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;
    Shot shot;
    ASSERT_TRUE(shot.Load(_dataFolder + "welcome.jpg")) << log;
    EXPECT_TRUE(app_test::Near(shot.At(250, 375), PANEL, 12))
        << shot.At(250, 375).r << "," << shot.At(250, 375).g << "," << shot.At(250, 375).b;
}

// Closing the game in the middle of the tutorial and starting again brings
// the tutorial back from its welcome, on a new player's money: with the shop
// on the fish tab it remembers, the step that asks for that tab finds it
// chosen and goes on; after the fish was bought (and the money spent on it),
// the fish's steps are not asked again. Either way the tutorial reaches its
// end.
TEST_F(TutorialProgramTest, ATutorialBroughtBackByARestartGoesOnToItsEnd)
{
    StoreMoney("");
    const std::string defaults = testing_support::ReadFile(_workFolder + "StorageDefault.xml");
    const struct {
        const char* name;
        // The first run's last step, and its input after the welcome's next.
        const char* closedAfter;
        Input before;
        // The second run's input after the shop's button, and the steps it
        // logs.
        Input after;
        std::vector<const char*> steps;
    } cases[] = {
        {"the fish tab chosen", "fish tab chosen", {{300, SHOP}, {380, FISH_TAB}},
            // The fish tab's click is the player's answer to the step,
            // already given.
            {{180, FISH_TAB}, {220, FIRST_CELL}, {320, BEAUTY_TAB}, {360, FIRST_CELL}, {400, SAND}, {480, NEXT}},
            {"fish tab chosen", "fish bought", "beauty tab chosen", "beauty taken", "beauty placed", "finished"}},
        {"the fish bought", "fish bought", {{300, SHOP}, {380, FISH_TAB}, {420, FIRST_CELL}},
            {{200, BEAUTY_TAB}, {240, FIRST_CELL}, {280, SAND}, {360, NEXT}},
            {"choose fishes tab done before", "beauty tab chosen", "beauty taken", "beauty placed", "finished"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* left : {"Storage.xml", "Storage.xml.bak", "log.htm"}) {
            std::remove((_dataFolder + left).c_str());
        }
        Write("StorageDefault.xml", defaults);
        Input first = {{0, TANK}, {100, FIRST_CARD}, {260, NEXT}};
        first.insert(first.end(), c.before.begin(), c.before.end());
        ASSERT_EQ(RunEvents(Events(first), _mainScreen, first.back().first + 80), 0);
        std::string log = Log();
        EXPECT_EQ(Count(std::string("Tutorial: ") + c.closedAfter + LINE_END), 1) << log;
        std::string storage = Storage();
        EXPECT_EQ(StoredValue(storage, false, "Want tutorial"), "true") << storage;
        EXPECT_NE(storage.find("tab=\"0\""), std::string::npos) << storage;

        Input second = {{0, TANK}, {60, NEXT}, {100, SHOP}};
        second.insert(second.end(), c.after.begin(), c.after.end());
        ASSERT_EQ(RunEvents(Events(second), _mainScreen, second.back().first + 80), 0);
        log = Log();
        EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;
        for (const char* step : c.steps) {
            EXPECT_EQ(Count(std::string("Tutorial: ") + step + LINE_END), 1) << step << "\n" << log;
        }
        storage = Storage();
        EXPECT_EQ(StoredValue(storage, false, "Want tutorial"), "false") << storage;
        // One fish, bought once, and the plant.
        const std::string content = StoredContent();
        const std::size_t guppy = content.find("name=\"guppy\"");
        EXPECT_NE(guppy, std::string::npos) << content;
        EXPECT_EQ(content.find("name=\"guppy\"", guppy + 1), std::string::npos) << content;
        EXPECT_NE(content.find("item=\"fern\""), std::string::npos) << content;
    }
}

// A new player has money for the tutorial's fish, whichever kind of tank
// the player chooses first, and whichever way into it: the Tank button and
// a card, or the main screen's Shop button, which shows the tank with the
// tutorial's welcome and leaves the shop to the step that asks for it.
// Nothing is earned first; the tutorial reaches its end.
TEST_F(TutorialProgramTest, ANewPlayerFinishesTheTutorialOnEveryWayIntoTheFirstTankWithNothingEarned)
{
    StoreMoney("");
    const std::string defaults = testing_support::ReadFile(_workFolder + "StorageDefault.xml");
    const struct {
        const char* name;
        Input way;
        // The tank of that way; the frame by which the welcome is up.
        int tank;
        long welcome;
    } ways[] = {
        // The first-tank cards of tanks 1 to 3, one of each kind.
        {"the first card", {{0, TANK}, {100, FIRST_CARD}}, 1, 260},
        {"the second card", {{0, TANK}, {100, "move 400 300\nleft-down\nleft-up"}}, 2, 260},
        {"the third card", {{0, TANK}, {100, "move 650 300\nleft-down\nleft-up"}}, 3, 260},
        // The Shop button of the main screen's panel, once it has swung in.
        {"the main screen's shop", {{100, "move 675 205\nleft-down\nleft-up"}}, 1, 160},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        for (const char* left : {"Storage.xml", "Storage.xml.bak", "log.htm"}) {
            std::remove((_dataFolder + left).c_str());
        }
        Write("StorageDefault.xml", defaults);
        Input input = way.way;
        for (const auto& [frame, lines] : Input{{0, NEXT}, {40, SHOP}, {120, FISH_TAB}, {160, FIRST_CELL},
                 {260, BEAUTY_TAB}, {300, FIRST_CELL}, {340, SAND}, {420, NEXT}}) {
            input.emplace_back(way.welcome + frame, lines);
        }
        ASSERT_EQ(RunEvents(Events(input), _mainScreen, way.welcome + 500), 0);
        const std::string log = Log();
        EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;
        for (const char* step : {"shop opened", "fish bought", "beauty placed", "finished"}) {
            EXPECT_EQ(Count(std::string("Tutorial: ") + step + LINE_END), 1) << step << "\n" << log;
        }
        const std::string content = StoredContent(way.tank);
        EXPECT_NE(content.find("name=\"guppy\""), std::string::npos) << content;
        EXPECT_GE(StoredInt(Storage(), "Money"), 0) << Storage();
    }
}

// Without the money for the tutorial's fish, the shop's answer shows above
// the tutorial's panel, which would hide the upper part of it.
TEST_F(TutorialProgramTest, TheShopsAnswerToAFishTheMoneyDoesNotCoverShowsAboveTheTutorial)
{
    StoreMoney("<Variable name=\"Money\" type=\"int\" value=\"10\"/>");
    // F4 takes a shot, whatever the tutorial lets through.
    AddAfter("ui/tank_enter.xml", "<children>",
        "<KeyListeningControl><keys><key value=\"VK_F4\" receiver=\"lua:TakeShot\" message=\"answer.jpg\"/>"
        "</keys></KeyListeningControl>");
    const Input input = {
        {0, TANK}, {100, FIRST_CARD}, {260, NEXT}, {300, SHOP}, {380, FISH_TAB}, {420, FIRST_CELL},
        {445, "key-down F4\nkey-up F4"},
    };
    ASSERT_EQ(RunEvents(Events(input), _mainScreen, 480), 0);
    const std::string log = Log();
    EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;
    EXPECT_EQ(Count(std::string("Tutorial: fish bought") + LINE_END), 0) << log;
    EXPECT_EQ(StoredInt(Storage(), "Money"), 10) << Storage();

    Shot shot;
    ASSERT_TRUE(shot.Load(_dataFolder + "answer.jpg")) << log;
    // The strip of the answer's red panel that the tutorial's panel (from
    // y 300 up) would cover, between the answer's rounded corners.
    const auto red = shot.Find(270, 302, 530, 322, [](const Rgb& c) { return c.r > c.g + 60 && c.r > c.b + 60; });
    EXPECT_GT(red.size(), 260u * 20u * 3 / 4) << red.size();
}

} // namespace
