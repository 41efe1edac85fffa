// The way into a tank from the tank-choice row in the running program: the
// row stays frozen around the shrunken tank while the tank grows, and the
// tank's own clipping controls (the thermoregulator's bubbles) draw inside
// the clipped scene without upsetting the clip planes.
#include "ProgramFixture.h"
#include "ProgramShot.h"

#include "TestEnvironment.h"

#include "Utilites/HtmlLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace app_test {
namespace {

// The row is shot just before the press ("row.jpg"); the tank is entered
// with every piece of equipment bought and shot 0.1 and 0.3 s into the way
// in ("shot0.jpg", "shot1.jpg").
std::string EnterScript()
{
    return TAKE_SHOT_FUNCTION +
           "local showChooseTank = ShowChooseTank\n"
           "function ShowChooseTank()\n"
           "    showChooseTank()\n"
           "    SendMessage('TimedSMS', 'lua:TakeShot, row.jpg, 0.7')\n"
           "end\n"
           "local enterTank = EnterTank\n"
           "function EnterTank(tank)\n"
           "    for _, name in ipairs({'Sunlight', 'Feed', 'Thermoregulator', 'Compressor1', 'Compressor2',\n"
           "                           'AquaFilter', 'Medic'}) do\n"
           "        PermanentStorage.SetLocalInt(tank .. ' ' .. name, 1)\n"
           "    end\n"
           "    enterTank(tank)\n" +
           ShotsLater({0.1f, 0.3f}) + "end\n";
}

// The mean difference of the channels over a rectangle (logical, y up).
double MeanDifference(const Shot& a, const Shot& b, int left, int bottom, int right, int top)
{
    long sum = 0, count = 0;
    for (int y = bottom; y < top; ++y) {
        for (int x = left; x < right; ++x) {
            const Rgb& p = a.At(x, y);
            const Rgb& q = b.At(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            ++count;
        }
    }
    return count > 0 ? static_cast<double>(sum) / (3.0 * count) : 0.0;
}

class TankEnterProgramTest : public ShotsProgramTest {};

GAME_PROGRAM_STARTS_PER_CASE(TankEnterProgramTest, 2);

TEST_F(TankEnterProgramTest, TheRowStaysAroundTheGrowingTankAndTheLogStaysClean)
{
    const long mainScreenFrame = MainScreenFrame();
    std::string screen = testing_support::ReadFile(_workFolder + "ui/tank_enter.xml");
    ASSERT_TRUE(AddShotsTimer(screen, "<TutorialControl"));
    Write("ui/tank_enter.xml", screen);
    Write("start.lua", testing_support::ReadFile(_workFolder + "start.lua") + EnterScript());
    EXPECT_EQ(RunEvents(INTO_TANK_2, mainScreenFrame, 200), 0);
    const std::string log = Log();
    EXPECT_EQ(Count("Choose tank: End enter effect"), 1) << log;
    EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;

    Shot row, early, later;
    ASSERT_TRUE(LoadShot("row.jpg", row));
    ASSERT_TRUE(LoadShot(0, early));
    ASSERT_TRUE(LoadShot(1, later));
    // Left of the shrunken tank the frozen row shows as it was (the first
    // slot, the arrow, the bar), not a picture stretched over the screen.
    for (const Shot* shot : {&early, &later}) {
        EXPECT_LT(MeanDifference(*shot, row, 10, 100, 200, 560), 6.0);
    }
    // The tank stands in the middle: the shrunken scene differs from the row.
    EXPECT_GT(MeanDifference(later, row, 330, 250, 470, 350), 20.0);
}

// A tank screen whose first indicator bar lacks its vertical line opens all
// the same on a click on Tank and answers Escape: the log names the missing
// element once, with its file and the bar's line, and nothing else.
TEST_F(TankEnterProgramTest, ABarWithoutItsVerticalLineIsNamedAndTheTankScreenOpens)
{
    const long mainScreenFrame = MainScreenFrame();
    std::string screen = testing_support::ReadFile(_workFolder + "ui/tank.xml");
    const std::size_t line = screen.find("<verticalLine ");
    ASSERT_NE(line, std::string::npos);
    const std::size_t bar = screen.rfind("<ProgressBarControl", line);
    ASSERT_NE(bar, std::string::npos);
    screen.erase(line, screen.find("/>", line) + 2 - line);
    Write("ui/tank.xml", screen);
    const long barLine = 1 + std::count(screen.begin(), screen.begin() + static_cast<long>(bar), '\n');
    EXPECT_EQ(RunEvents(ReplayClick(0, TANK_BUTTON) + ReplayKey(60, "Escape"), mainScreenFrame, 120), 0) << Log();
    const std::string log = Log();
    const std::string named = "Error: 'ui/tank.xml', line " + std::to_string(barLine) +
                              ": ProgressBarControl has no element \"verticalLine\"";
    EXPECT_EQ(Count(HtmlLog::Escape(named)), 1) << log;
    EXPECT_EQ(ErrorEntries(log).size(), 1u) << log;
    EXPECT_TRUE(Logged("Tank screen: back")) << log;
    EXPECT_TRUE(Logged("Application shutdown!")) << log;
}

} // namespace
} // namespace app_test
