// The shop in the running program, on the game's own data, as a player uses
// it: money won on the field buys a guppy through the tank screen's shop,
// the purchase is booked for the tank and the fish swims there after a
// restart; the shop of another tank reads the same goods and keeps its own
// tab and scroll positions across starts; a fish sold through its minus
// leaves once; a fish the money does not cover is not sold, and the panel
// saying so shows; a fern carried out of the shop is paid where it stands
// and sold or given back through the basket, and one still held when the
// tank is left is not bought; purchases that fill the indicators win the
// cup.
#include "FieldRoad.h"
#include "ProgramFixture.h"
#include "ProgramShot.h"
#include "TestEnvironment.h"

#include "Utilites/Int.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

using app_test::AddShotsTimer;
using app_test::BarRows;
using app_test::DrawnBar;
using app_test::ErrorEntries;
using app_test::GameDataProgramTest;
using app_test::Near;
using app_test::Rgb;
using app_test::Shot;
using app_test::ShotsLater;
using app_test::ShotsProgramTest;
using app_test::StoredInt;
using app_test::StoredValue;
using app_test::TAKE_SHOT_FUNCTION;
using namespace field_road;

// Window coordinates (y down) of the tank screen's and the shop's controls
// (tools/datagen/shop_screen.py): the main screen's Tank button, the tank
// screen's Shop button (560, 20, 220 x 56 on the logical screen), the
// shop's fish tab (the top row of the tabs at (12, 16), 120 x 40 each),
// and the first cell of the strip at (190, 34): its left edge 4 units in,
// 80 x 92, away from its minus corner.
const char* const TANK_CLICK = "move 400 192\nleft-down\nleft-up";
const char* const SHOP_CLICK = "move 670 552\nleft-down\nleft-up";
const char* const FISH_TAB_CLICK = "move 72 484\nleft-down\nleft-up";
const char* const FIRST_CELL_CLICK = "move 234 520\nleft-down\nleft-up";
// The comfort tab: the bottom row of the tabs.
const char* const COMFORT_TAB_CLICK = "move 72 564\nleft-down\nleft-up";
// The sell dialogs' Yes button (their plate at (235, 170) on the logical
// screen).
const char* const YES_CLICK = "move 290 410\nleft-down\nleft-up";

// After the road's way back to the main screen (field_road::CLOSE): the tank
// screen, the shop slid in (half a second), the fish tab, the guppy, then
// five seconds of the tank.
const long TANK_FRAME = CLOSE;
const long SHOP_FRAME = TANK_FRAME + 60;
const long FISH_TAB_FRAME = SHOP_FRAME + 60;
const long GUPPY_FRAME = FISH_TAB_FRAME + 30;
const long QUIT_FRAME = GUPPY_FRAME + 300;

// The tank screen from the main screen, and Escape back after 3 s.
const char* const TO_THE_TANK_AND_BACK = "0 move 400 192\n1 left-down\n2 left-up\n"
                                         "180 key-down Escape\n181 key-up Escape\n240 quit\n";
// Added to the start script: the tank screen takes a shot of itself as it is
// left ("tank.jpg" in the data folder).
const char* const TANK_SHOT = "local tankScreenFunc = TankScreenFunc\n"
                              "function TankScreenFunc(message)\n"
                              "    if message == 'back' then\n"
                              "        WriteToLog('Shot: ' .. tostring(Screenshot('tank.jpg')))\n"
                              "    end\n"
                              "    tankScreenFunc(message)\n"
                              "end\n";

// Near the guppy's flat body colour (tools/datagen/fish.py), far from every
// colour of the empty tank.
bool IsGuppy(const Rgb& c) { return c.r > 200 && c.g > 90 && c.g < 190 && c.b < 80; }

bool IsWhite(const Rgb& c) { return c.r > 220 && c.g > 220 && c.b > 220; }

// The mean brightness of a rectangle of the shot.
double Brightness(const Shot& shot, int left, int bottom, int right, int top)
{
    double sum = 0.0;
    const auto all = shot.Find(left, bottom, right, top, [](const Rgb&) { return true; });
    for (const auto& [x, y] : all) {
        const Rgb& c = shot.At(x, y);
        sum += c.r + c.g + c.b;
    }
    return all.empty() ? 0.0 : sum / (3.0 * static_cast<double>(all.size()));
}

class ShopProgramTest : public ShotsProgramTest {
protected:
    void SetUp() override
    {
        GameDataProgramTest::SetUp();
        _mainScreen = MainScreenFrame();
    }

    // A player with the money and the field's hints off (a hint balloon
    // holds the field until it is dismissed).
    void WritePlayer(int money, const std::string& variables = "")
    {
        std::string storage = testing_support::ReadFile(_workFolder + "StorageDefault.xml");
        const std::size_t end = storage.rfind("</Storage>");
        ASSERT_NE(end, std::string::npos);
        storage.insert(end, "<Player name=\"Player\"><Variable name=\"Money\" type=\"int\" value=\"" +
                                Int::ToString(money) +
                                "\"/><Variable name=\"Show game field hints\" type=\"bool\" value=\"false\"/>" +
                                variables + "</Player>\n");
        Write("StorageDefault.xml", storage);
    }

    std::string Storage() const { return testing_support::ReadFile(_dataFolder + "Storage.xml"); }

    // The tank screen takes shots of itself ("shotN.jpg" in the data folder)
    // the given seconds after it shows.
    void ShotsAt(const std::vector<float>& times)
    {
        std::string tank = testing_support::ReadFile(_workFolder + "ui/tank.xml");
        ASSERT_TRUE(AddShotsTimer(tank, "<KeyListeningControl>"));
        Write("ui/tank.xml", tank);
        std::string script = testing_support::ReadFile(_workFolder + "start.lua");
        script += "local showTank = ShowTank\n"
                  "function ShowTank()\n"
                  "    showTank()\n";
        script += ShotsLater(times);
        script += "end\n"
                  + TAKE_SHOT_FUNCTION;
        Write("start.lua", script);
    }

    // The stored content of the tank.
    std::string StoredContent(const std::string& tank = "1") const
    {
        std::smatch match;
        const std::string storage = Storage();
        const std::regex stored("<Variable name=\"" + tank + " Aquarium bottom\" type=\"xml\">([\\s\\S]*?)</Variable>");
        return std::regex_search(storage, match, stored) ? std::string(match[1]) : "";
    }

    long _mainScreen = 0;
};

GAME_PROGRAM_STARTS_PER_CASE(ShopProgramTest, 3);

TEST_F(ShopProgramTest, MoneyWonOnTheFieldBuysAGuppyThatSwimsInTheTankAfterARestart)
{
    WritePlayer(40);
    Write("QvLevels.xml", "<Levels>" + ROAD.Level("01", 90) +
                              "<Level id=\"02\" time=\"60\"><Line>AAA</Line><Line>ada</Line></Level></Levels>");
    Input input = RoadInput();
    input.push_back({TANK_FRAME, TANK_CLICK});
    input.push_back({SHOP_FRAME, SHOP_CLICK});
    input.push_back({FISH_TAB_FRAME, FISH_TAB_CLICK});
    input.push_back({GUPPY_FRAME, FIRST_CELL_CLICK});
    ASSERT_EQ(RunEvents(EventsClosedAt(input, QUIT_FRAME), _mainScreen, QUIT_FRAME + 50, {"--seed", "5"}), 0);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    ASSERT_TRUE(Logged("Field screen: exit")) << Log();
    EXPECT_TRUE(Logged("Shop: Shop")) << Log();

    const std::string storage = Storage();
    const int won = StoredInt(storage, "Level money");
    ASSERT_GT(won, 0) << storage;
    // The guppy's cost: the first fish of the type's item file.
    std::smatch cost;
    const std::string items = testing_support::ReadFile(_workFolder + "Shop1.xml");
    ASSERT_TRUE(std::regex_search(items, cost, std::regex("<fish id=\"guppy\" cost=\"(\\d+)\""))) << items;
    const int guppy = std::stoi(cost[1]);
    EXPECT_EQ(StoredInt(storage, "Money"), 40 + won - guppy) << storage;
    EXPECT_EQ(StoredInt(storage, "guppyAmount"), 1);
    EXPECT_EQ(StoredInt(storage, "1 FishCost"), guppy);
    EXPECT_GT(std::stof(StoredValue(storage, false, "1 FishIndicator")), 0.0f) << storage;
    EXPECT_EQ(StoredValue(storage, false, "1 LastItemBougth"), "fish guppy") << storage;
    const std::string content = StoredContent();
    EXPECT_NE(content.find("<FishControl name=\"guppy\""), std::string::npos) << content;
    EXPECT_TRUE(std::regex_search(content, std::regex("<shopState[^>]* tab=\"0\""))) << content;

    // A second start: the guppy swims in the tank (shot as Escape leaves it).
    Write("start.lua", testing_support::ReadFile(_workFolder + "start.lua") + TANK_SHOT);
    ASSERT_EQ(RunEvents(TO_THE_TANK_AND_BACK, _mainScreen), 0);
    Shot shot;
    ASSERT_TRUE(shot.Load(_dataFolder + "tank.jpg")) << Log();
    EXPECT_FALSE(shot.Find(0, 150, 800, 500, IsGuppy).empty());
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
}

// A player whose current tank is the second (of the first type): its shop
// sells the first type's goods and books them for the second tank, whose
// content keeps the shop's tab and the fish strip's scroll (one step of the
// right arrow, half of the seven fish's two steps) for the next start.
TEST_F(ShopProgramTest, TheSecondTanksShopBooksForItAndKeepsItsTabAndScrollAcrossAStart)
{
    WritePlayer(1000, "<Variable name=\"Current Tank\" type=\"string\" value=\"2\"/>"
                      "<Variable name=\"2 Tank Type\" type=\"string\" value=\"1\"/>");
    // The strip's right arrow (at (616, 64) in the panel).
    const char* const rightArrowClick = "move 632 520\nleft-down\nleft-up";
    const Input buy = {
        {0, TANK_CLICK}, {60, SHOP_CLICK}, {120, FISH_TAB_CLICK}, {150, FIRST_CELL_CLICK}, {200, rightArrowClick}};
    ASSERT_EQ(RunEvents(EventsClosedAt(buy, 300), _mainScreen), 0);
    std::string storage = Storage();
    EXPECT_GT(StoredInt(storage, "2 FishCost"), 0) << storage;
    EXPECT_EQ(StoredValue(storage, false, "2 LastItemBougth"), "fish guppy") << storage;
    EXPECT_EQ(StoredInt(storage, "1 FishCost"), -1) << storage;
    EXPECT_NE(StoredContent("2").find("<FishControl name=\"guppy\""), std::string::npos) << StoredContent("2");
    const std::regex kept("<shopState tab=\"0\" slide0=\"5\\.0+e-01");
    EXPECT_TRUE(std::regex_search(StoredContent("2"), kept)) << StoredContent("2");
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();

    // The next start opens the shop where it was left (a shop without a
    // stored state shows the beauty tab at its start), and stores it so again.
    ASSERT_EQ(RunEvents(EventsClosedAt({{0, TANK_CLICK}, {60, SHOP_CLICK}}, 150), _mainScreen), 0);
    EXPECT_TRUE(std::regex_search(StoredContent("2"), kept)) << StoredContent("2");
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
}

// The sunlight bought on the comfort tab: paid, stored for the tank, the
// tank's light comes on and its cell shows "Bought" once the panels are back.
TEST_F(ShopProgramTest, BoughtSunlightLightsTheTankAndItsCellShowsBought)
{
    WritePlayer(1000);
    // Shots before the purchase (the shop open on the comfort tab) and after
    // the panels came back and the light faded in.
    ShotsAt({3.0f, 8.5f});
    const Input buy = {{0, TANK_CLICK}, {60, SHOP_CLICK}, {120, COMFORT_TAB_CLICK}, {170, FIRST_CELL_CLICK}};
    ASSERT_EQ(RunEvents(EventsClosedAt(buy, 480), _mainScreen, 530), 0);
    const std::string storage = Storage();
    EXPECT_EQ(StoredInt(storage, "1 Sunlight"), 1) << storage;
    EXPECT_EQ(StoredInt(storage, "Money"), 1000 - 300) << storage;
    EXPECT_EQ(StoredInt(storage, "1 ComfortCost"), 300) << storage;
    EXPECT_EQ(StoredValue(storage, false, "1 LastItemBougth"), "comfort Sunlight") << storage;
    // The description of the owned comfort, shown under the mouse, is built
    // on its "Bought" line without a fault.
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();

    Shot dark, lit;
    ASSERT_TRUE(LoadShot(0, dark));
    ASSERT_TRUE(LoadShot(1, lit));
    // The water above the shop panel.
    const double before = Brightness(dark, 0, 200, 800, 600);
    const double after = Brightness(lit, 0, 200, 800, 600);
    EXPECT_GT(after, before + 5.0) << before << " -> " << after;
    // The first cell of the strip (its left edge 4 units into the strip at
    // (190, 34), 80 x 92): white letters only once it is bought.
    const std::size_t whiteBefore = dark.Find(194, 36, 274, 126, IsWhite).size();
    const std::size_t whiteAfter = lit.Find(194, 36, 274, 126, IsWhite).size();
    EXPECT_GT(whiteAfter, whiteBefore + 20) << whiteBefore << " -> " << whiteAfter;
}

// A guppy bought and sold again through the minus of its cell and the sell
// dialog's Yes. The dialog's Yes confirms the sale twice (the copy's button
// sends its message through a script function that passes it on twice),
// as a second confirm of one dialog would reach the shop: the fish leaves
// the tank once, its price is paid back once, and the second confirm is
// refused with a report. A second click on Yes while the dialog fades
// reaches nothing.
TEST_F(ShopProgramTest, AFishSoldThroughItsMinusLeavesOnceAndIsPaidOnce)
{
    WritePlayer(1000);
    const std::string confirm = "<message value=\"minus confirmed [fish]\" receiver=\"post:New Shop\"/>";
    std::string templates = testing_support::ReadFile(_workFolder + "ui/shop_screen_templates.xml");
    ASSERT_NE(templates.find(confirm), std::string::npos);
    templates.replace(templates.find(confirm), confirm.size(),
        "<message value=\"minus confirmed [fish]\" receiver=\"lua:ConfirmTwice\"/>");
    Write("ui/shop_screen_templates.xml", templates);
    Write("start.lua", testing_support::ReadFile(_workFolder + "start.lua") +
                           "function ConfirmTwice(message)\n"
                           "    SendMessage('post:New Shop', message)\n"
                           "    SendMessage('post:New Shop', message)\n"
                           "end\n");
    const std::string items = testing_support::ReadFile(_workFolder + "Shop1.xml");
    std::smatch cost;
    ASSERT_TRUE(std::regex_search(items, cost, std::regex("<fish id=\"guppy\" cost=\"(\\d+)\""))) << items;
    const int guppy = std::stoi(cost[1]);
    const int price = static_cast<int>(std::lround(guppy * 0.8 / 5.0)) * 5;
    // The minus in the lower left corner of the first cell.
    const char* const minusClick = "move 206 550\nleft-down\nleft-up";
    const Input input = {{0, TANK_CLICK}, {60, SHOP_CLICK}, {120, FISH_TAB_CLICK}, {150, FIRST_CELL_CLICK},
        {200, minusClick}, {260, YES_CLICK}, {265, YES_CLICK}};
    ASSERT_EQ(RunEvents(EventsClosedAt(input, 400), _mainScreen, 450), 0);
    const std::string storage = Storage();
    EXPECT_EQ(StoredInt(storage, "Money"), 1000 - guppy + price) << Log();
    EXPECT_EQ(StoredInt(storage, "guppyAmount"), 0) << storage;
    EXPECT_EQ(StoredInt(storage, "1 FishCost"), 0) << storage;
    EXPECT_EQ(StoredContent().find("<FishControl name=\"guppy\""), std::string::npos) << StoredContent();
    const std::vector<std::string> errors = ErrorEntries(Log());
    ASSERT_EQ(errors.size(), 1u) << Log();
    EXPECT_NE(errors[0].find("no open sale of the fish 'guppy'"), std::string::npos) << errors[0];
}

// Reddish, as the not-enough-money panel (tools/datagen/shop_screen.py);
// nothing of the tank behind its place is.
bool IsReddish(const Rgb& c) { return c.r > c.g + 50 && c.r > c.b + 50; }

// A guppy clicked with 10 in hand: the panel saying the money is short
// shows over the tank (at (250, 260), 300 x 70), and nothing is bought.
TEST_F(ShopProgramTest, AFishTheMoneyDoesNotCoverShowsThePanelAndChangesNothing)
{
    WritePlayer(10);
    // Before the click and after it.
    ShotsAt({2.9f, 3.6f});
    const Input click = {{0, TANK_CLICK}, {60, SHOP_CLICK}, {120, FISH_TAB_CLICK}, {150, FIRST_CELL_CLICK}};
    ASSERT_EQ(RunEvents(EventsClosedAt(click, 250), _mainScreen, 300), 0);
    const std::string storage = Storage();
    EXPECT_EQ(StoredInt(storage, "Money"), 10) << storage;
    EXPECT_LE(StoredInt(storage, "guppyAmount"), 0) << storage;
    EXPECT_LE(StoredInt(storage, "1 FishCost"), 0) << storage;
    EXPECT_EQ(StoredContent().find("<FishControl name=\"guppy\""), std::string::npos) << StoredContent();
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    Shot before, after;
    ASSERT_TRUE(LoadShot(0, before));
    ASSERT_TRUE(LoadShot(1, after));
    EXPECT_LT(before.Find(250, 260, 550, 330, IsReddish).size(), 100u);
    EXPECT_GT(after.Find(250, 260, 550, 330, IsReddish).size(), 15000u);
}

// A drag as the event lines of its frames: the mouse steps in a straight
// line from each point to the next, the button held all the way.
std::string Drag(const std::vector<std::pair<int, int>>& points, int steps)
{
    std::string lines;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto& [x0, y0] = points[i - 1];
        const auto& [x1, y1] = points[i];
        for (int k = 1; k <= steps; ++k) {
            lines += "move " + Int::ToString(x0 + (x1 - x0) * k / steps) + " " +
                     Int::ToString(y0 + (y1 - y0) * k / steps) + "\n";
        }
    }
    return lines;
}

// The first cell of the beauty tab, the tab a shop opens on: the fern.
const std::pair<int, int> FERN_CELL{234, 520};
// Over the sand in the middle of the tank, (400, 200) on the logical screen,
// well above the panel's top edge (logical 160): the item leaves the
// shop's hand only once the mouse is off the panel, and a release on the
// panel keeps it there.
const std::pair<int, int> SAND_POINT{400, 400};
// The fern as it stands after a drop there: its stem.
const std::pair<int, int> PLACED_FERN{394, 400};
// The sell basket's middle (the basket at (694, 6), 84 x 80), once the sell
// panel has come in for a carried plant.
const std::pair<int, int> BASKET{736, 556};

// The fern pressed in its cell, carried over the sand and released there.
const std::string FERN_CARRIED_TO_THE_SAND = "move 234 520\nleft-down\n" + Drag({FERN_CELL, SAND_POINT}, 5) + "left-up";
// The placed fern taken up and carried onto the basket; the release comes
// later, when the basket has slid in under it (its own entry).
const std::string FERN_TO_THE_BASKET = "move 394 400\nleft-down\n" + Drag({PLACED_FERN, BASKET}, 20);
// A fern pressed in its cell, carried out over the sand and on to the
// basket (the release its own entry again).
const std::string FERN_CARRIED_BACK = "move 234 520\nleft-down\n" + Drag({FERN_CELL, SAND_POINT, BASKET}, 10);
const char* const RELEASE = "left-up";

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

int FernCost(const std::string& items)
{
    std::smatch cost;
    return std::regex_search(items, cost, std::regex("<item id=\"fern\" cost=\"(\\d+)\"")) ? std::stoi(cost[1]) : -1;
}

const char* const FERN_IN_THE_TANK = "<InsertWaterPlantControl item=\"fern\"";

// The fern is paid once it stands on the sand; dropped on the basket and
// the sale confirmed it pays back four fifths of its cost, to the nearest 5.
TEST_F(ShopProgramTest, AFernPlacedOnTheSandIsPaidAndSoldThroughTheBasket)
{
    const int cost = FernCost(testing_support::ReadFile(_workFolder + "Shop1.xml"));
    ASSERT_GT(cost, 0);
    WritePlayer(1000);
    ASSERT_EQ(RunEvents(EventsClosedAt({{0, TANK_CLICK}, {60, SHOP_CLICK}, {150, FERN_CARRIED_TO_THE_SAND}}, 300),
                  _mainScreen, 350),
        0);
    std::string storage = Storage();
    EXPECT_EQ(StoredInt(storage, "Money"), 1000 - cost) << Log();
    EXPECT_EQ(StoredInt(storage, "1 BeautyCost"), cost) << storage;
    EXPECT_EQ(StoredValue(storage, false, "1 LastItemBougth"), "beauty fern") << storage;
    EXPECT_EQ(CountOf(StoredContent(), FERN_IN_THE_TANK), 1) << StoredContent();
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();

    // The next start: the fern carried from the sand onto the basket, held
    // there while the basket comes, released, the sale confirmed.
    const Input sale = {{0, TANK_CLICK}, {150, FERN_TO_THE_BASKET}, {230, RELEASE}, {300, YES_CLICK}};
    ASSERT_EQ(RunEvents(EventsClosedAt(sale, 400), _mainScreen, 450), 0);
    storage = Storage();
    const int price = static_cast<int>(std::lround(cost * 0.8 / 5.0)) * 5;
    EXPECT_EQ(StoredInt(storage, "Money"), 1000 - cost + price) << Log();
    EXPECT_EQ(StoredInt(storage, "1 BeautyCost"), 0) << storage;
    EXPECT_EQ(CountOf(StoredContent(), FERN_IN_THE_TANK), 0) << StoredContent();
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
}

// A fern carried out of the shop and dropped back on it (the basket, in its
// give-back mode) is given back unpaid; the tank is free again: the next
// fern carried out is placed and paid, not taken for another give-back.
TEST_F(ShopProgramTest, AFernDroppedBackOnTheShopIsGivenBackAndTheTankIsFreeAgain)
{
    const int cost = FernCost(testing_support::ReadFile(_workFolder + "Shop1.xml"));
    ASSERT_GT(cost, 0);
    WritePlayer(1000);
    const Input input = {{0, TANK_CLICK}, {60, SHOP_CLICK}, {150, FERN_CARRIED_BACK}, {230, RELEASE},
        {400, FERN_CARRIED_TO_THE_SAND}};
    ASSERT_EQ(RunEvents(EventsClosedAt(input, 550), _mainScreen, 600), 0);
    const std::string storage = Storage();
    EXPECT_EQ(StoredInt(storage, "Money"), 1000 - cost) << Log();
    EXPECT_EQ(StoredInt(storage, "1 BeautyCost"), cost) << storage;
    EXPECT_EQ(CountOf(StoredContent(), FERN_IN_THE_TANK), 1) << StoredContent();
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
}

// A second fern carried out of the shop and still held when Escape leaves
// the tank is not bought, and no purchase stays open: back in the tank, the
// fern placed before and dropped on the basket is offered for sale with the
// question and sold at its price, not taken back as a give-back.
TEST_F(ShopProgramTest, AFernHeldWhenTheTankIsLeftLeavesNoPurchaseOpen)
{
    const int cost = FernCost(testing_support::ReadFile(_workFolder + "Shop1.xml"));
    ASSERT_GT(cost, 0);
    WritePlayer(1000);
    // Held over the sand when Escape comes; let go of in a corner of the
    // main screen.
    const std::string carriedOut = "move 234 520\nleft-down\n" + Drag({FERN_CELL, SAND_POINT}, 5);
    const Input input = {{0, TANK_CLICK}, {60, SHOP_CLICK}, {150, FERN_CARRIED_TO_THE_SAND}, {300, carriedOut},
        {320, "key-down Escape\nkey-up Escape"}, {380, "move 5 595\nleft-up"}, {450, TANK_CLICK},
        {600, FERN_TO_THE_BASKET}, {680, RELEASE}, {750, YES_CLICK}};
    ASSERT_EQ(RunEvents(EventsClosedAt(input, 850), _mainScreen, 900), 0);
    ASSERT_TRUE(Logged("Tank screen: back")) << Log();
    const std::string storage = Storage();
    const int price = static_cast<int>(std::lround(cost * 0.8 / 5.0)) * 5;
    EXPECT_EQ(StoredInt(storage, "Money"), 1000 - cost + price) << Log();
    EXPECT_EQ(StoredInt(storage, "1 BeautyCost"), 0) << storage;
    EXPECT_EQ(StoredInt(storage, "fernAmount"), 0) << storage;
    EXPECT_EQ(CountOf(StoredContent(), FERN_IN_THE_TANK), 0) << StoredContent();
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
}

// The fern's fronds (tools/datagen/plants.py) in their shades; the help
// plates, the sand and the water are far from them, and so is a frond seen
// through the basket help's plate.
bool IsFrond(const Rgb& c) { return c.g > 100 && c.g > c.r + 40 && c.g > c.b + 40; }

// A fern carried out of the shop for the first time brings in the hint
// where it may go (its plate at (20, 124), 540 x 44) and the basket's help
// (its plate at (440, 176), 350 x 34): held over both, its fronds show on
// the plates, since what the hand holds is drawn above everything.
TEST_F(ShopProgramTest, AFernCarriedOverTheHelpPlatesIsDrawnAboveThem)
{
    WritePlayer(1000);
    ShotsAt({5.0f});
    // Held at (480, 120) on the logical screen when the shot is taken.
    const std::string carried = "move 234 520\nleft-down\n" + Drag({FERN_CELL, SAND_POINT, {480, 480}}, 10);
    const Input input = {{0, TANK_CLICK}, {60, SHOP_CLICK}, {150, carried}, {300, RELEASE}};
    ASSERT_EQ(RunEvents(EventsClosedAt(input, 400), _mainScreen, 450), 0);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    Shot shot;
    ASSERT_TRUE(LoadShot(0, shot));
    // Inside the plates' outlines, where the fern crosses them.
    EXPECT_GT(shot.Find(432, 128, 528, 164, IsFrond).size(), 100u) << "the hint's plate";
    EXPECT_GT(shot.Find(444, 180, 528, 206, IsFrond).size(), 50u) << "the basket help's plate";
}

// Purchases on all three tabs carry a player's three indicators from 0.99
// over the mark: the cup is won once, bronze, and its picture shows after
// the reveal (the bowl's point of the cup display, tools/datagen/cups.py).
TEST_F(ShopProgramTest, PurchasesThatFillTheIndicatorsWinTheBronzeCup)
{
    // No light rays over the cup display.
    std::string tank = testing_support::ReadFile(_workFolder + "ui/tank.xml");
    Write("ui/tank.xml", std::regex_replace(tank, std::regex("light=\"[0-9]+\""), "light=\"0\""));
    // Each sum 0.99 of its tab's first mark (Shop1.xml: 1000, 500, 600).
    std::string variables;
    for (const auto& [tab, sum] : {std::pair<std::string, int>("Fish", 990), {"Beauty", 495}, {"Comfort", 594}}) {
        variables += "<Variable name=\"1 " + tab + "Cost\" type=\"int\" value=\"" + Int::ToString(sum) +
                     "\"/><Variable name=\"1 " + tab + "Indicator\" type=\"float\" value=\"0.99\"/>";
    }
    WritePlayer(2000, variables);
    // Before the last purchase's cup check, and after its reveal.
    ShotsAt({9.5f, 17.0f});
    const Input input = {{0, TANK_CLICK}, {60, SHOP_CLICK}, {150, FERN_CARRIED_TO_THE_SAND}, {330, FISH_TAB_CLICK},
        {360, FIRST_CELL_CLICK}, {420, COMFORT_TAB_CLICK}, {450, FIRST_CELL_CLICK}};
    ASSERT_EQ(RunEvents(EventsClosedAt(input, 880), _mainScreen, 930), 0);
    const std::string storage = Storage();
    EXPECT_EQ(StoredValue(storage, false, "1 Cup"), "Bronze") << storage;
    EXPECT_EQ(StoredInt(storage, "1 Sunlight"), 1) << storage;
    EXPECT_EQ(StoredInt(storage, "guppyAmount"), 1) << storage;
    EXPECT_EQ(CountOf(StoredContent(), FERN_IN_THE_TANK), 1) << StoredContent();
    for (const char* indicator : {"1 FishIndicator", "1 BeautyIndicator", "1 ComfortIndicator"}) {
        EXPECT_GE(std::stof(StoredValue(storage, false, indicator)), 1.0f) << indicator;
    }
    EXPECT_EQ(Count("Shop: Won a cup"), 1) << Log();
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    Shot before, after;
    ASSERT_TRUE(LoadShot(0, before));
    ASSERT_TRUE(LoadShot(1, after));
    const int cupX = 740 + 26;
    const int cupY = 446 + 52 - 1 - 16;
    const Rgb bronze{196, 122, 58};
    const Rgb& none = before.At(cupX, cupY);
    const Rgb& won = after.At(cupX, cupY);
    EXPECT_FALSE(Near(none, bronze, 30)) << none.r << "," << none.g << "," << none.b;
    EXPECT_TRUE(Near(won, bronze, 20)) << won.r << "," << won.g << "," << won.b;
}

// The strip's slide bar (tools/datagen/shop_screen.py: its travel from
// x 190, 419 long, centred on y 18; its grip 24 high, its knot 12) on the
// fish tab, whose seven fish are two more than the strip shows: the knot is
// round(5 / 7 x 419) = 299 long, from 189 (its left end one before its body)
// to 489 on the first page and 120 further on the last, where it ends with
// the travel; the grip sits at its middle. Nothing else is drawn on the
// bar's rows below the strip's frame.
TEST_F(ShopProgramTest, TheSlideBarDrawsOnlyItsKnotOnTheFirstAndTheLastPage)
{
    WritePlayer(1000);
    ShotsAt({3.5f, 7.0f});
    const char* const rightArrowClick = "move 632 520\nleft-down\nleft-up";
    const Input input = {{0, TANK_CLICK}, {60, SHOP_CLICK}, {120, FISH_TAB_CLICK}, {220, rightArrowClick},
        {260, rightArrowClick}};
    ASSERT_EQ(RunEvents(EventsClosedAt(input, 420), _mainScreen, 470), 0);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    const BarRows rows = {150, 650, 6, 29, 18, 24};
    const char* const pages[] = {"drawn 189 .. 489, gaps 0, grip at 339", "drawn 309 .. 609, gaps 0, grip at 459"};
    for (int page = 0; page < 2; ++page) {
        Shot shot;
        ASSERT_TRUE(LoadShot(page, shot));
        EXPECT_EQ(DrawnBar(shot, rows, shot.At(170, 18)), pages[page]) << "page " << page;
    }
}

// A broken item file of the tank type, each fault reported in the log: the
// shop sells what stays sound and the game goes on.
struct HostileItemFile {
    const char* name;
    // What the test does to the file.
    const char* pattern;
    const char* replacement;
    const char* report;
    // The fish in the first cell of the fish tab afterwards, "" for none.
    const char* firstFish;
};

const HostileItemFile HOSTILE_ITEM_FILES[] = {
    {"NoComfort", "<Comfort>[\\s\\S]*</Comfort>", "", "Shop item file 'Shop1.xml' has no \"Comfort\"", "guppy"},
    {"ItemWithoutCost", "<fish id=\"guppy\" cost=\"\\d+\"/>", "<fish id=\"guppy\"/>",
        "Shop item file 'Shop1.xml': item 'guppy' is not sold: it has no \"cost\"", "tetra"},
    {"NegativeCost", "<fish id=\"guppy\" cost=\"\\d+\"/>", "<fish id=\"guppy\" cost=\"-40\"/>",
        "Shop item file 'Shop1.xml': item 'guppy' is not sold: its cost -40 is not above 0", "tetra"},
    {"CostAboveTheCap", "<fish id=\"guppy\" cost=\"\\d+\"/>", "<fish id=\"guppy\" cost=\"2147483647\"/>",
        "item 'guppy' is not sold: its cost 2147483647 is above the 1000000 an item may cost", "tetra"},
    {"RepeatedId", "<fish id=\"tetra\"", "<fish id=\"guppy\"",
        "item 'guppy' is not sold: an item before it has its id", "guppy"},
    {"EmptyFishTab", "<fish [^>]*/>", "", "Shop item file 'Shop1.xml' sells no fish", ""},
};

class ShopItemFileProgramTest : public ShopProgramTest, public ::testing::WithParamInterface<HostileItemFile> {};

GAME_PROGRAM_STARTS_PER_CASE(ShopItemFileProgramTest, 2);

TEST_P(ShopItemFileProgramTest, IsReportedAndTheShopSellsWhatStaysSound)
{
    const HostileItemFile& file = GetParam();
    const std::string items = testing_support::ReadFile(_workFolder + "Shop1.xml");
    int cost = 0;
    if (*file.firstFish != '\0') {
        std::smatch match;
        const std::regex costOf(std::string("<fish id=\"") + file.firstFish + "\" cost=\"(\\d+)\"");
        ASSERT_TRUE(std::regex_search(items, match, costOf)) << items;
        cost = std::stoi(match[1]);
    }
    Write("Shop1.xml", std::regex_replace(items, std::regex(file.pattern), file.replacement));
    WritePlayer(1000);
    const Input buy = {{0, TANK_CLICK}, {60, SHOP_CLICK}, {120, FISH_TAB_CLICK}, {150, FIRST_CELL_CLICK}};
    ASSERT_EQ(RunEvents(EventsClosedAt(buy, 300), _mainScreen), 0);
    const std::vector<std::string> errors = ErrorEntries(Log());
    ASSERT_FALSE(errors.empty()) << Log();
    bool isReported = false;
    for (const std::string& error : errors) {
        isReported = isReported || error.find(file.report) != std::string::npos;
    }
    EXPECT_TRUE(isReported) << Log();
    // The tank and its shop went on: the purchase of the first fish sold.
    EXPECT_TRUE(Logged("Shop: Shop")) << Log();
    const std::string storage = Storage();
    EXPECT_EQ(StoredInt(storage, "Money"), 1000 - cost) << storage;
    EXPECT_EQ(StoredValue(storage, false, "1 LastItemBougth"),
        *file.firstFish == '\0' ? std::string() : std::string("fish ") + file.firstFish)
        << storage;
}

INSTANTIATE_TEST_SUITE_P(Broken, ShopItemFileProgramTest, ::testing::ValuesIn(HOSTILE_ITEM_FILES),
    [](const ::testing::TestParamInfo<HostileItemFile>& info) { return std::string(info.param.name); });

} // namespace
