// The tank-choice screen in the running program on a copy of the game's
// data: reached from the tank screen's "Tanks" button, a click on the second
// tank enters it, and the empty slot's offer of a third-kind tank, paid from
// the player's money, adds a fourth tank to the row.
#include "ProgramFixture.h"
#include "ProgramShot.h"

#include "TestEnvironment.h"

#include "Utilites/HtmlLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>

namespace app_test {
namespace {

// After INTO_TANK_2, the Tanks button again (the second tank's row starts
// at the first); the max scroll button (780, 348); the third slot, now empty
// (640, 375); the offer of the third kind (580, 320) once the offers have
// swung in.
const char* const BUY_A_TANK = "180 move 130 508\n181 left-down\n182 left-up\n"
                               "220 move 780 252\n221 left-down\n222 left-up\n"
                               "260 move 640 225\n261 left-down\n262 left-up\n"
                               "340 move 580 280\n342 left-down\n343 left-up\n";
// With tank 3 current among four or more: the Tank button leads into tank 3,
// its Tanks button to the row (tanks 2, 3 and 4 in view), where tank 4's
// delete icon (722, 133) asks and Yes (305, 402) gives it away.
const char* const GIVE_AWAY_TANK_4 = "0 move 400 192\n1 left-down\n2 left-up\n"
                                     "40 move 130 508\n41 left-down\n42 left-up\n"
                                     "80 move 722 133\n81 left-down\n82 left-up\n"
                                     "120 move 305 402\n121 left-down\n122 left-up\n";
// Escape on the tank-choice screen, on the tank screen and on the main
// screen, which ends the program.
const char* const OUT = "440 key-down Escape\n441 key-up Escape\n"
                        "480 key-down Escape\n481 key-up Escape\n"
                        "520 key-down Escape\n521 key-up Escape\n";

// Added to the start script: TakeShot(name) writes the last presented frame
// to the data folder; the tank-choice screen takes "choose<k>.jpg" the
// given seconds after it shows, and a click on a tank's name shots the row
// as it was ("rename<n>.jpg" for the n-th click).
std::string ShotScript(const std::vector<double>& chooseShots)
{
    std::string script = TAKE_SHOT_FUNCTION +
                         "local showChooseTank = ShowChooseTank\n"
                         "function ShowChooseTank()\n"
                         "    showChooseTank()\n";
    for (std::size_t k = 0; k < chooseShots.size(); ++k) {
        script += "    SendMessage('TimedSMS', 'lua:TakeShot, choose" + std::to_string(k) + ".jpg, " +
                  std::to_string(chooseShots[k]) + "')\n";
    }
    script += "end\n"
              "local chooseTankFunc = ChooseTankFunc\n"
              "local renames = 0\n"
              "function ChooseTankFunc(message)\n"
              "    if message == 'ChooseTank rename tank button pressed' then\n"
              "        renames = renames + 1\n"
              "        TakeShot('rename' .. renames .. '.jpg')\n"
              "    end\n"
              "    chooseTankFunc(message)\n"
              "end\n";
    return script;
}

// The pixels of a rectangle that belong to the row's names (white, at half
// strength for the tanks that are not the current one) over the dark slots.
std::vector<std::pair<int, int>> Lettered(const Shot& shot, int left, int bottom, int right, int top)
{
    return shot.Find(left, bottom, right, top, [](const Rgb& c) { return c.r + c.g + c.b > 330; });
}

// How far the pixels reach from left to right; 0 for none.
int Extent(const std::vector<std::pair<int, int>>& pixels)
{
    if (pixels.empty()) {
        return 0;
    }
    int left = pixels.front().first;
    int right = left;
    for (const auto& p : pixels) {
        left = std::min(left, p.first);
        right = std::max(right, p.first);
    }
    return right - left + 1;
}

class TankChoiceProgramTest : public GameDataProgramTest {
protected:
    void AddToScript(const std::string& text)
    {
        Write("start.lua", testing_support::ReadFile(_workFolder + "start.lua") + text);
    }

    ::testing::AssertionResult LoadShot(const std::string& name, Shot& shot) const
    {
        if (!shot.Load(_dataFolder + name)) {
            return ::testing::AssertionFailure() << name << " was not taken\n" << Log();
        }
        return ::testing::AssertionSuccess();
    }

    // The player of a first run, with money for a tank.
    void GiveMoney(int money)
    {
        EXPECT_EQ(Run({"--frames", "10", "--fixed-step", "0.02"}), 0);
        const std::string storageFile = _dataFolder + "Storage.xml";
        std::string storage = testing_support::ReadFile(storageFile);
        // A new player's money, whatever the game gives.
        const std::string given =
            "<Variable name=\"Money\" type=\"int\" value=\"" + std::to_string(StoredInt(storage, "Money")) + "\"/>";
        const std::size_t at = storage.find(given);
        ASSERT_NE(at, std::string::npos) << storage;
        storage.replace(at, given.size(),
                        "<Variable name=\"Money\" type=\"int\" value=\"" + std::to_string(money) + "\"/>");
        testing_support::WriteFile(storageFile, storage);
        std::remove((storageFile + ".bak").c_str());
    }
};

GAME_PROGRAM_STARTS_PER_CASE(TankChoiceProgramTest, 5);

TEST_F(TankChoiceProgramTest, TheSecondTankIsEnteredAndAFourthBought)
{
    const long mainScreenFrame = MainScreenFrame();
    GiveMoney(5000);
    EXPECT_EQ(RunEvents(std::string(INTO_TANK_2) + BUY_A_TANK + OUT, mainScreenFrame, 580), 0);
    const std::string log = Log();
    EXPECT_TRUE(Logged("Choose tank: Choose tank tank pressed 2,1")) << log;
    // The way into the second tank ends once.
    EXPECT_EQ(Count("Choose tank: End enter effect"), 1) << log;
    EXPECT_TRUE(Logged("Choose tank: ChooseTank buy button pressed")) << log;
    EXPECT_TRUE(Logged("Main screen: back")) << log;
    EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;

    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_EQ(StoredValue(storage, false, "Current Tank"), "2") << storage;
    EXPECT_EQ(StoredInt(storage, "Tank Count"), 4) << storage;
    EXPECT_EQ(StoredValue(storage, false, "2 Tank Type"), "2") << storage;
    EXPECT_EQ(StoredValue(storage, false, "4 Tank Type"), "3") << storage;
    EXPECT_EQ(StoredValue(storage, false, "4 Cup"), "None") << storage;
    // A new tank of the third kind: that kind's name, nothing bought yet.
    EXPECT_EQ(StoredValue(storage, false, "Tank 4 name"), "Sunny tank") << storage;
    EXPECT_NE(storage.find("<Variable name=\"4 LastItemBougth\" type=\"string\" value=\"\"/>"), std::string::npos)
        << storage;
    EXPECT_EQ(StoredInt(storage, "Money"), 5000 - 1200) << storage;
    const std::string pictures = _dataFolder + "textures/choose_tank/tanks/" +
                                 std::to_string(StoredInt(storage, "_Id")) + "_tank_";
    // The second tank's picture is the snapshot taken when the row was opened
    // from it; the new one is its kind's default, byte for byte.
    EXPECT_TRUE(std::filesystem::is_regular_file(pictures + "2.jpg"));
    EXPECT_EQ(testing_support::ReadFile(pictures + "4.jpg"),
              testing_support::ReadFile(_workFolder + "textures/choose_tank/tanks/default3.jpg"));
}

// A new player's money does not pay for a tank of the third kind: the row
// answers as the shop does, with its message over the row and the refusal's
// sound, and nothing is bought.
TEST_F(TankChoiceProgramTest, ATankTheMoneyDoesNotCoverIsAnsweredAsTheShopAnswers)
{
    const long mainScreenFrame = MainScreenFrame();
    AddToScript(TAKE_SHOT_FUNCTION +
                "local buyTank = BuyTank\n"
                "function BuyTank(type)\n"
                "    buyTank(type)\n"
                "    SendMessage('TimedSMS', 'lua:TakeShot, answer.jpg, 0.5')\n"
                "end\n"
                // The samples the script asks for, told in the log.
                "local sound = Sound\n"
                "Sound = setmetatable({}, {__index = function(_, name)\n"
                "    return function(_, ...)\n"
                "        if name == 'PlaySample' then WriteToLog('Sample ' .. ...) end\n"
                "        return sound[name](sound, ...)\n"
                "    end\n"
                "end})\n");
    EXPECT_EQ(RunEvents(std::string(INTO_TANK_2) + BUY_A_TANK + OUT, mainScreenFrame, 580), 0);
    const std::string log = Log();
    EXPECT_EQ(Count("Choose tank: not enough money for a tank of type 3"), 1) << log;
    EXPECT_EQ(Count("Sample not_allow"), 1) << log;
    EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;
    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_EQ(StoredInt(storage, "Tank Count"), 3) << storage;
    EXPECT_LT(StoredInt(storage, "Money"), 1200) << storage;

    Shot shot;
    ASSERT_TRUE(LoadShot("answer.jpg", shot));
    // The shop's red message panel over the row's middle (300 x 70 from
    // (250, 265)), within its rounded corners, its white text aside.
    const auto red = shot.Find(270, 280, 530, 320, [](const Rgb& c) { return c.r > c.g + 60 && c.r > c.b + 60; });
    EXPECT_GT(red.size(), 260u * 40u * 3 / 4) << red.size();
}

// Tank 4 of five given away. Then the middle name (400, 137) opens the
// rename dialog twice: OK (305, 402) with a blank name is refused, Cancel
// (495, 402) closes it. Last Escape on the row, on the tank screen and on
// the main screen.
TEST_F(TankChoiceProgramTest, AGivenAwayTankLeavesTheRowAndTheRenameDialogRefusesABlankName)
{
    const long mainScreenFrame = MainScreenFrame();
    AddStoredTanks({{"3", "Reef"}, {"2", "Lagoon"}});
    AddToScript(ShotScript({}));
    const std::string pictures = _dataFolder + "textures/choose_tank/tanks/";
    const std::string events = std::string(GIVE_AWAY_TANK_4) +
                               "160 move 400 137\n161 left-down\n162 left-up\n"
                               "200 text \"  Coral Bay \"\n"
                               "215 move 305 402\n216 left-down\n217 left-up\n"
                               "240 move 400 137\n241 left-down\n242 left-up\n"
                               "280 text \"   \"\n"
                               "295 move 305 402\n296 left-down\n297 left-up\n"
                               "310 move 495 402\n311 left-down\n312 left-up\n"
                               "350 key-down Escape\n351 key-up Escape\n"
                               "390 key-down Escape\n391 key-up Escape\n"
                               "430 key-down Escape\n431 key-up Escape\n";
    EXPECT_EQ(RunEvents(events, mainScreenFrame, 500), 0);
    const std::string log = Log();
    EXPECT_TRUE(Logged("Choose tank: ChooseTank delete tank button pressed")) << log;
    EXPECT_EQ(Count("Choose tank: delete yes"), 1) << log;
    EXPECT_EQ(Count("Choose tank: ChooseTank rename tank button pressed"), 2) << log;
    EXPECT_GE(Count("Choose tank: an empty name is not taken"), 1) << log;
    EXPECT_TRUE(Logged("Choose tank: rename cancel")) << log;
    EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;

    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_EQ(StoredInt(storage, "Tank Count"), 4) << storage;
    EXPECT_EQ(StoredValue(storage, false, "Current Tank"), "3") << storage;
    // Tank 5 is now tank 4; nothing of a fifth is left.
    EXPECT_EQ(StoredValue(storage, false, "4 Tank Type"), "2") << storage;
    EXPECT_EQ(StoredValue(storage, false, "Tank 4 name"), "Lagoon") << storage;
    EXPECT_NE(storage.find("<Variable name=\"4 Cup\""), std::string::npos) << storage;
    EXPECT_EQ(StoredValue(storage, false, "Tank 5 name"), "") << storage;
    EXPECT_EQ(storage.find("<Variable name=\"Tank 5\""), std::string::npos) << storage;
    const std::string id = std::to_string(StoredInt(storage, "_Id"));
    EXPECT_FALSE(std::filesystem::exists(pictures + id + "_tank_5.jpg"));
    for (const char* leftover : {"5 Tank Type", "5 Cup", "5 FishIndicator", "5 Last choose tank cup"}) {
        EXPECT_EQ(storage.find(std::string("<Variable name=\"") + leftover + "\""), std::string::npos) << leftover;
    }

    // The row ends at tank 4 again, so it starts at tank 1 and the middle
    // name is tank 2's: the typed name, without its blanks, is tank 2's, and
    // the row shows it in place of the old one (the names' letters on the
    // logical screen from y 464 to 476) from the dialog's close on; tank 1's
    // name beside it stays.
    EXPECT_EQ(StoredValue(storage, false, "Tank 2 name"), "Coral Bay") << storage;
    EXPECT_EQ(StoredValue(storage, false, "Tank 3 name"), "Sunny tank") << storage;
    Shot before;
    Shot after;
    ASSERT_TRUE(LoadShot("rename1.jpg", before));
    ASSERT_TRUE(LoadShot("rename2.jpg", after));
    const int beforeWidth = Extent(Lettered(before, 300, 464, 465, 477));
    const int afterWidth = Extent(Lettered(after, 300, 464, 465, 477));
    // "Lagoon", then the longer "Coral Bay".
    EXPECT_GT(beforeWidth, 30);
    EXPECT_GT(afterWidth, beforeWidth + 10);
    EXPECT_EQ(Lettered(after, 60, 464, 230, 477), Lettered(before, 60, 464, 230, 477));
}

// The row's empty place offers a tank with its price (the cheapest kind's,
// in orange under the offer), and a press on the offer's text buys once the
// row rests: Tank, Tanks, the max arrow (780, 252) moves the row on by one
// tank, and two seconds later a press on the text (640, 345) opens the
// purchase dialog. The run ends with the dialog up.
TEST_F(TankChoiceProgramTest, TheEmptyPlaceShowsThePriceAndAPressOnItsTextBuys)
{
    const long mainScreenFrame = MainScreenFrame();
    AddToScript(ShotScript({2.5}));
    const std::string events = "0 move 400 192\n1 left-down\n2 left-up\n"
                               "40 move 130 508\n41 left-down\n42 left-up\n"
                               "80 move 780 252\n81 left-down\n82 left-up\n"
                               "181 move 640 345\n182 left-down\n183 left-up\n";
    EXPECT_EQ(RunEvents(events, mainScreenFrame, 240), 0);
    const std::string log = Log();
    EXPECT_EQ(Count("Choose tank: ChooseTank buy button pressed"), 1) << log;
    EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;
    Shot row;
    ASSERT_TRUE(LoadShot("choose0.jpg", row));
    // "from $500" under the white offer in the third slot (logical y 221 to
    // 235 from x 590).
    const auto orange = [](const Rgb& c) { return c.r > 190 && c.g > 120 && c.g < 200 && c.b < 130; };
    EXPECT_GT(row.Find(560, 215, 720, 242, orange).size(), 60u);
}

// Escape on the purchase dialog is its Back, and goes no further: the dialog
// closes, nothing is bought, and the row beneath answers again; its own Back
// button (the middle of 200 x 48 from (300, 40)) leads to the tank screen.
// Tank, Tanks, the max arrow, the empty slot; Escape once the offers have
// swung in; the row's Back; Escape on the tank screen and on the main
// screen.
TEST_F(TankChoiceProgramTest, EscapeOnThePurchaseDialogIsItsBack)
{
    const long mainScreenFrame = MainScreenFrame();
    const std::string events = std::string(TO_THE_TANK) + ReplayClick(40, "130 508") + ReplayClick(80, "780 252") +
                               ReplayClick(120, "640 225") + ReplayKey(200, "Escape") + ReplayClick(240, "400 536") +
                               ReplayKey(300, "Escape") + ReplayKey(340, "Escape");
    EXPECT_EQ(RunEvents(events, mainScreenFrame, 400), 0);
    const std::string log = Log();
    EXPECT_EQ(Count("Choose tank: ChooseTank buy button pressed"), 1) << log;
    EXPECT_EQ(Count("Choose tank: buy cancel"), 1) << log;
    EXPECT_EQ(Count("Choose tank: back"), 1) << log;
    EXPECT_LT(log.find("Choose tank: buy cancel"), log.find("Choose tank: back")) << log;
    EXPECT_EQ(Count("Tank screen: back"), 1) << log;
    EXPECT_EQ(Count("Main screen: back"), 1) << log;
    EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;
    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_EQ(StoredInt(storage, "Tank Count"), 3) << storage;
}

// The last of four tanks given away: the row fades it out while nothing
// reads the tank that is gone. Escape on the row, on the tank screen and on
// the main screen.
TEST_F(TankChoiceProgramTest, TheLastTankGivenAwayFadesOutWithACleanLog)
{
    const long mainScreenFrame = MainScreenFrame();
    AddStoredTanks({{"2", "Lagoon"}});
    const std::string events = std::string(GIVE_AWAY_TANK_4) +
                               "200 key-down Escape\n201 key-up Escape\n"
                               "240 key-down Escape\n241 key-up Escape\n"
                               "280 key-down Escape\n281 key-up Escape\n";
    EXPECT_EQ(RunEvents(events, mainScreenFrame, 340), 0);
    const std::string log = Log();
    EXPECT_EQ(Count("Choose tank: delete yes"), 1) << log;
    EXPECT_TRUE(Logged("Main screen: back")) << log;
    EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;

    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_EQ(StoredInt(storage, "Tank Count"), 3) << storage;
    EXPECT_EQ(StoredValue(storage, false, "Current Tank"), "3") << storage;
    for (const char* gone : {"4 Tank Type", "4 Cup", "4 FishIndicator", "Tank 4 name"}) {
        EXPECT_EQ(storage.find(std::string("<Variable name=\"") + gone + "\""), std::string::npos) << gone;
    }
}

// The indicator panel under a tank of the row tells that tank's indicators
// in a tool tip once the mouse has rested on it: the row of a new player
// (tank 1 in the first slot, its panel's tip area from (207, 161) on the
// logical screen, 66 x 58) shot before the mouse comes and two seconds after
// it rests on the panel; the tip hangs below the cursor in its framed box.
TEST_F(TankChoiceProgramTest, AnIndicatorPanelShowsItsTanksToolTipAfterTheRest)
{
    const long mainScreenFrame = MainScreenFrame();
    AddToScript(ShotScript({0.6, 3.2}));
    const std::string events = "0 move 400 192\n1 left-down\n2 left-up\n"
                               "40 move 130 508\n41 left-down\n42 left-up\n"
                               "80 move 240 410\n"
                               "260 key-down Escape\n261 key-up Escape\n"
                               "300 key-down Escape\n301 key-up Escape\n"
                               "340 key-down Escape\n341 key-up Escape\n";
    EXPECT_EQ(RunEvents(events, mainScreenFrame, 400), 0);
    const std::string log = Log();
    EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;
    Shot without;
    Shot with;
    ASSERT_TRUE(LoadShot("choose0.jpg", without));
    ASSERT_TRUE(LoadShot("choose1.jpg", with));
    // The tip's frame: its top strip and its deep middle (tools/datagen/tooltips.py).
    const auto frame = [](const Rgb& c) {
        return Near(c, Rgb{170, 225, 250}, 24) || Near(c, Rgb{12, 36, 66}, 14);
    };
    const std::size_t before = without.Find(200, 0, 560, 190, frame).size();
    const std::size_t shown = with.Find(200, 0, 560, 190, frame).size();
    EXPECT_GT(shown, before + 400) << before << " " << shown;
}

// The row's slide bar (tools/datagen/tanks_choice.py: its travel from x 40,
// 720 long, centred on y 120; its grip 24 high, its knot 12), with four
// tanks and the place for a new one: the row sends it "set param 4,3", so
// the knot is round(720 x 3 / 7) = 309 long. Tank 3 current, the row shows
// its second page; the min button (20, 348) scrolls to the first, three
// presses of the max button (780, 348) to the last. On the first the knot
// reaches from 39 (its left end one before its body) to 348, on the last
// 411 further, one short of the travel's end; the grip sits at its middle,
// and nothing else is drawn on the bar's rows.
TEST_F(TankChoiceProgramTest, TheSlideBarDrawsOnlyItsKnotOnTheFirstAndTheLastPage)
{
    const long mainScreenFrame = MainScreenFrame();
    AddStoredTanks({{"2", "Lagoon"}});
    AddToScript(ShotScript({3.0, 7.5}));
    const std::string events = "0 move 400 192\n1 left-down\n2 left-up\n"
                               "40 move 130 508\n41 left-down\n42 left-up\n"
                               "100 move 20 252\n101 left-down\n102 left-up\n"
                               "200 move 780 252\n201 left-down\n202 left-up\n"
                               "240 left-down\n241 left-up\n"
                               "280 left-down\n281 left-up\n"
                               "440 key-down Escape\n441 key-up Escape\n"
                               "480 key-down Escape\n481 key-up Escape\n"
                               "520 key-down Escape\n521 key-up Escape\n";
    EXPECT_EQ(RunEvents(events, mainScreenFrame, 580), 0);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    const BarRows rows = {0, 800, 108, 132, 120, 126};
    const char* const pages[] = {"drawn 39 .. 348, gaps 0, grip at 194", "drawn 450 .. 759, gaps 0, grip at 605"};
    for (int page = 0; page < 2; ++page) {
        Shot shot;
        ASSERT_TRUE(LoadShot("choose" + std::to_string(page) + ".jpg", shot));
        EXPECT_EQ(DrawnBar(shot, rows, shot.At(20, 120)), pages[page]) << "page " << page;
    }
}

// The mean colour of a rectangle of a shot.
Rgb Mean(const Shot& shot, int left, int bottom, int right, int top)
{
    long r = 0, g = 0, b = 0, n = 0;
    for (const auto& [x, y] : shot.Find(left, bottom, right, top, [](const Rgb&) { return true; })) {
        const Rgb& c = shot.At(x, y);
        r += c.r;
        g += c.g;
        b += c.b;
        ++n;
    }
    return n == 0 ? Rgb{0, 0, 0} : Rgb{static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

// A new player with money: the Tank button shows the first-tank cards; once
// they have landed (1.5 s), a click on the second card (400, 300) enters
// tank 2 by the way in. There the shop (670, 552), its fish tab (72, 484)
// and its first cell (234, 520) buy a fish, and its Done button (730, 517)
// takes it away; the Tanks button (130, 508) shows the row, Escape leads
// back into the tank and to the main screen (the tank shot as it is left),
// whose Tank button now leads straight into the tank; Escape there and on
// the main screen.
TEST_F(TankChoiceProgramTest, ANewPlayerChoosesTheFirstTankOnceFromTheCards)
{
    std::string script = testing_support::ReadFile(_workFolder + "start.lua");
    const std::size_t chosen = script.find(FIRST_TANK_CHOSEN);
    ASSERT_NE(chosen, std::string::npos);
    script.erase(chosen, std::string(FIRST_TANK_CHOSEN).size());
    Write("start.lua", script);
    const long mainScreenFrame = MainScreenFrame();
    GiveMoney(2000);
    AddToScript(ShotScript({}) +
                "local firstTankFunc = FirstTankFunc\n"
                "function FirstTankFunc(message)\n"
                "    WriteToLog('First tank temp: ' .. PermanentStorage.GetGlobalStringOrDef('temp:Current Tank', ''))\n"
                "    firstTankFunc(message)\n"
                "end\n"
                "local tankScreenFunc = TankScreenFunc\n"
                "function TankScreenFunc(message)\n"
                "    if message == 'back' then\n"
                "        TakeShot('tank.jpg')\n"
                "    end\n"
                "    tankScreenFunc(message)\n"
                "end\n");
    const std::string events = "0 move 400 192\n1 left-down\n2 left-up\n"
                               "100 move 400 300\n101 left-down\n102 left-up\n"
                               "200 move 670 552\n201 left-down\n202 left-up\n"
                               "260 move 72 484\n261 left-down\n262 left-up\n"
                               "290 move 234 520\n291 left-down\n292 left-up\n"
                               "320 move 730 517\n321 left-down\n322 left-up\n"
                               "380 move 130 508\n381 left-down\n382 left-up\n"
                               "420 key-down Escape\n421 key-up Escape\n"
                               "460 key-down Escape\n461 key-up Escape\n"
                               "500 move 400 192\n501 left-down\n502 left-up\n"
                               "560 key-down Escape\n561 key-up Escape\n"
                               "600 key-down Escape\n601 key-up Escape\n";
    EXPECT_EQ(RunEvents(events, mainScreenFrame, 660), 0);
    const std::string log = Log();
    EXPECT_EQ(Count("First tank: first tank chosen"), 1) << log;
    EXPECT_EQ(Count("First tank temp: 2"), 1) << log;
    EXPECT_EQ(Count("Choose tank: End enter effect"), 1) << log;
    EXPECT_EQ(Count("Tank screen: back"), 2) << log;
    EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;

    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_EQ(StoredValue(storage, false, "Current Tank"), "2") << storage;
    EXPECT_EQ(StoredValue(storage, false, "First tank chosen"), "true") << storage;
    EXPECT_EQ(StoredValue(storage, false, "2 Tank Type"), "2") << storage;
    // The fish is booked for the second tank, paid from the money.
    const int cost = StoredInt(storage, "2 FishCost");
    EXPECT_GT(cost, 0) << storage;
    EXPECT_EQ(StoredInt(storage, "Money"), 2000 - cost) << storage;
    EXPECT_LE(StoredInt(storage, "1 FishCost"), 0) << storage;

    // The tank entered is the second one: the band of wall above its sand
    // (the logical screen's left edge, y 282 to 297) is the second kind's
    // purple, red over green, where the first kind's leans to green
    // (tools/datagen/tank.py), in the tank as left and in the picture the
    // row took of it.
    Shot tank;
    ASSERT_TRUE(LoadShot("tank.jpg", tank));
    const Rgb wall = Mean(tank, 40, 282, 200, 297);
    EXPECT_GT(wall.r, wall.g + 15) << wall.r << " " << wall.g << " " << wall.b;
    Shot picture;
    const std::string pictures = _dataFolder + "textures/choose_tank/tanks/" +
                                 std::to_string(StoredInt(storage, "_Id")) + "_tank_";
    ASSERT_TRUE(picture.Load(pictures + "2.jpg"));
    // The picture is the screen from (36, 4).
    const Rgb pictured = Mean(picture, 4, 278, 164, 293);
    EXPECT_TRUE(Near(pictured, wall, 20)) << pictured.r << " " << pictured.g << " " << pictured.b;
}

// A "Tank Count" that would hide tanks from the row, or let a bought tank
// take an old one's place, is repaired at the start and named once in the
// log: one stored as a float, one below the built-in tanks, and one below
// them as the first of two entries (the one the store keeps, beside the
// store's own report of the second). The row then shows the player's three
// tanks, and a fourth bought from tank 1's screen (Tank, Tanks, the max
// scroll button, the empty slot, the offer of the third kind, then Escape
// out) comes after them, while tanks 1 and 3 keep their fish.
TEST_F(TankChoiceProgramTest, ADamagedTankCountIsRepairedAndABoughtTankComesLast)
{
    const long mainScreenFrame = MainScreenFrame();
    ASSERT_EQ(RunEvents(std::string(TO_THE_TANK) + "60 quit\n", mainScreenFrame), 0);
    const std::string storageFile = _dataFolder + "Storage.xml";
    std::string played = testing_support::ReadFile(storageFile);
    const std::string fish = StoredFish("guppy", 300, 150, 120) + StoredFish("tetra", 400, 250, 200);
    const std::string countEntry = "<Variable name=\"Tank Count\" type=\"int\" value=\"3\"/>";
    const struct {
        std::string pattern;
        std::string replacement;
    } edits[] = {
        {"<Variable name=\"Money\" type=\"int\" value=\"\\d+\"/>",
            "<Variable name=\"Money\" type=\"int\" value=\"5000\"/>"},
        {"<Variable name=\"1 Aquarium bottom\" type=\"xml\">[\\s\\S]*?</Variable>",
            "<Variable name=\"1 Aquarium bottom\" type=\"xml\"><ZOrderControlState>" + fish +
                "</ZOrderControlState></Variable>"},
        // Tank 3, never shown, gets its content beside the count.
        {countEntry, countEntry + "<Variable name=\"3 Aquarium bottom\" type=\"xml\"><ZOrderControlState>" + fish +
                         "</ZOrderControlState></Variable>"},
    };
    for (const auto& edit : edits) {
        const std::regex pattern(edit.pattern);
        ASSERT_TRUE(std::regex_search(played, pattern)) << edit.pattern << "\n" << played;
        played = std::regex_replace(played, pattern, edit.replacement);
    }
    const std::string repaired = "\"Tank Count\" of player \"Player\" ";
    const std::string toThree = ", but 3 tanks are stored: it is set to 3";
    const struct {
        const char* count;
        std::vector<std::string> reports;
    } cases[] = {
        {"<Variable name=\"Tank Count\" type=\"float\" value=\"3.5\"/>",
            {repaired + "is the float \"3.5\"" + toThree}},
        {"<Variable name=\"Tank Count\" type=\"int\" value=\"2\"/>", {repaired + "is 2" + toThree}},
        {"<Variable name=\"Tank Count\" type=\"int\" value=\"1\"/>"
         "<Variable name=\"Tank Count\" type=\"int\" value=\"3\"/>",
            {"Variable Tank Count of player \"Player\" is stored twice: the first value is kept, the second (type "
             "\"int\", value \"3\") is left out",
                repaired + "is 1" + toThree}},
    };
    const std::string events = std::string(TO_THE_TANK) +
                               "40 move 130 508\n41 left-down\n42 left-up\n"
                               "80 move 780 252\n81 left-down\n82 left-up\n"
                               "120 move 640 225\n121 left-down\n122 left-up\n"
                               "200 move 580 280\n202 left-down\n203 left-up\n"
                               "300 key-down Escape\n301 key-up Escape\n"
                               "340 key-down Escape\n341 key-up Escape\n"
                               "380 key-down Escape\n381 key-up Escape\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::string storage = played;
        storage.replace(storage.find(countEntry), countEntry.size(), c.count);
        testing_support::WriteFile(storageFile, storage);
        std::remove((storageFile + ".bak").c_str());

        EXPECT_EQ(RunEvents(events, mainScreenFrame, 440), 0);
        const std::string log = Log();
        const std::vector<std::string> errors = ErrorEntries(log);
        EXPECT_EQ(errors.size(), c.reports.size()) << log.substr(0, 20000);
        for (std::size_t k = 0; k < std::min(errors.size(), c.reports.size()); ++k) {
            EXPECT_NE(errors[k].find(HtmlLog::Escape(c.reports[k])), std::string::npos) << errors[k];
        }
        EXPECT_TRUE(Logged("Choose tank: ChooseTank buy button pressed")) << log;
        EXPECT_TRUE(Logged("Main screen: back")) << log;

        storage = testing_support::ReadFile(storageFile);
        EXPECT_EQ(StoredInt(storage, "Tank Count"), 4) << storage;
        for (const char* tank : {"1", "2", "3"}) {
            EXPECT_NE(StoredValue(storage, false, std::string(tank) + " Tank Type"), "") << tank;
        }
        EXPECT_EQ(StoredValue(storage, false, "4 Tank Type"), "3") << storage;
        EXPECT_EQ(StoredInt(storage, "Money"), 5000 - 1200) << storage;
        for (const char* tank : {"1", "3"}) {
            std::smatch content;
            const bool isStored = std::regex_search(storage, content,
                std::regex(std::string("<Variable name=\"") + tank +
                           " Aquarium bottom\" type=\"xml\">([\\s\\S]*?)</Variable>"));
            EXPECT_TRUE(isStored) << tank << "\n" << storage;
            const std::string kept = isStored ? content[1].str() : std::string();
            EXPECT_NE(kept.find("<FishControl name=\"guppy\""), std::string::npos) << tank << "\n" << kept;
            EXPECT_NE(kept.find("<FishControl name=\"tetra\""), std::string::npos) << tank << "\n" << kept;
        }
    }
}

} // namespace
} // namespace app_test
