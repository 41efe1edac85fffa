// The living scenery in the running program: the game on a copy of its own
// data, a new player who opens the tank. The tank's sprites are read back
// from screenshots the program takes of itself; the main screen's
// background fishes from the log.
#include "ProgramFixture.h"
#include "ProgramShot.h"

#include "TestEnvironment.h"

#include "Utilites/Int.h"
#include "render/ImageBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace app_test {
namespace {

struct Area {
    const char* kind;
    int x, y, width, height;
};

// The largest difference of a colour channel between the shots over the
// area.
int LargestChange(const Shot& a, const Shot& b, const Area& area)
{
    int largest = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const Rgb& p = a.At(x, y);
            const Rgb& q = b.At(x, y);
            largest = std::max({largest, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
    }
    return largest;
}

// The pixels of the area near the colour.
int CountNear(const Shot& shot, const Area& area, const Rgb& colour, int tolerance)
{
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const Rgb& p = shot.At(x, y);
            count += std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                             std::abs(p.b - colour.b) <= tolerance
                         ? 1
                         : 0;
        }
    }
    return count;
}

// The ghost's pixels in the area: pale and bluish over the dark upper water
// (the ghost shows at 140 / 255 alpha at least while it drifts).
int GhostPixels(const Shot& shot, const Area& area)
{
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const Rgb& p = shot.At(x, y);
            count += p.r > 100 && p.g > 100 && p.b > 140 && std::abs(p.r - p.g) < 40 ? 1 : 0;
        }
    }
    return count;
}

// Where each moving kind of the scenery (tools/datagen/scenery.py) is the
// only thing that moves between the shots: the part of its picture clear of
// its neighbours' motion (the bubble trail beside the tentacles, the light
// columns beside the dust and the small lamp, the glow and the snow in each
// other's way, the plants above the walking shadow, the mesh lamps beside
// the ghost).
const Area MOVING[] = {
    {"waterplant", 250, 116, 60, 172},
    {"shadow", 274, 244, 172, 52},
    {"tentenaki", 624, 146, 106, 69},
    {"parus", 464, 144, 92, 112},
    {"Bridge", 194, 294, 212, 72},
    {"DustInLight", 440, 330, 110, 166},
    {"UnderWaterLight", 50, 372, 68, 26},
    {"SnowLight", 34, 452, 60, 24},
    {"WalkingShadow", 268, 78, 324, 28},
    {"CristmasSmallLamp", 734, 474, 6, 22},
    {"MovingThing", 0, 0, 140, 170},
    {"Prizrak", 160, 390, 254, 120},
};
// The light columns and the mesh lamps stand wholly in others' motion (the
// dust and the small lamp; the glow and the snow): they are measured in a
// tank without those four.
const Area MOVING_ALONE[] = {
    {"contrajur", 530, 300, 150, 200},
    {"ChristmasMeshLamps", 88, 292, 32, 204},
};
const char* const IN_THEIR_WAY[] = {"DustInLight", "CristmasSmallLamp", "UnderWaterLight", "SnowLight"};
const Area STILL_SHADOW = {"shadow of shift 0", 380, 20, 160, 40};
// The bottom's inside left of the still shadow's sand (from x 380).
const Area DNO = {"spriteVariable", 244, 26, 130, 32};
const Area GHOST = {"Prizrak", 140, 385, 290, 130};
const Rgb DNO_COLOUR{150, 118, 84};

class SceneryProgramTest : public ShotsProgramTest {
protected:
    void SetUp() override
    {
        GameDataProgramTest::SetUp();
        _mainScreen = MainScreenFrame();
        // The caustic light moves over everything: switched off in the copy.
        std::string tank = testing_support::ReadFile(_workFolder + "ui/tank.xml");
        tank = std::regex_replace(tank, std::regex("light=\"[0-9]+\""), "light=\"0\"");
        ASSERT_TRUE(AddShotsTimer(tank, "<KeyListeningControl>"));
        Write("ui/tank.xml", tank);
    }

    // The start script sets the player's "1 Dno" before the tank shows, then
    // asks for a shot at each time (seconds after the tank came), "shot0.jpg",
    // "shot1.jpg" ... in the data folder.
    void PrepareShots(int dno, const std::vector<float>& times)
    {
        std::string script = testing_support::ReadFile(_workFolder + "start.lua");
        script += "local showTank = ShowTank\n"
                  "function ShowTank()\n"
                  "    CreateNewPlayer()\n"
                  "    PermanentStorage.SetLocalInt('1 Dno', " +
                  Int::ToString(dno) + ")\n    showTank()\n";
        script += ShotsLater(times);
        script += "end\n"
                  + TAKE_SHOT_FUNCTION;
        Write("start.lua", script);
    }

    // Takes the kinds' elements out of the copy's tank backgrounds.
    void WithoutScenery(const std::vector<std::string>& kinds)
    {
        std::string templates = testing_support::ReadFile(_workFolder + "ui/tank_templates.xml");
        for (const std::string& kind : kinds) {
            const std::string left = std::regex_replace(
                templates, std::regex("<" + kind + "\\b[^>]*/>|<" + kind + ">[\\s\\S]*?</" + kind + ">"), "");
            ASSERT_NE(left, templates) << kind;
            templates = left;
        }
        Write("ui/tank_templates.xml", templates);
    }

    // The tank opened, the events (frames counted from the tank's click),
    // the run ending at the frame.
    int Visit(const std::string& events, long lastFrame)
    {
        return RunEvents(std::string(TO_THE_TANK) + events, _mainScreen, lastFrame, {"--seed", "7"});
    }

    long _mainScreen = 0;
};

// A moving kind changes well beyond the shots' compression noise, which the
// still shadow stays within.
template <std::size_t N>
void ExpectMoving(const Shot& early, const Shot& late, const Area (&areas)[N])
{
    for (const Area& area : areas) {
        EXPECT_GT(LargestChange(early, late, area), 12) << area.kind;
    }
}

// Frames 10 and 60 of the tank: every moving kind has changed where it
// stands, the still shadow has not; the bottom bought before shows from the
// first frame.
GAME_PROGRAM_STARTS_PER_CASE(SceneryProgramTest, 2);

TEST_F(SceneryProgramTest, TheSceneryMovesWhereItStandsAndABoughtBottomShowsAtOnce)
{
    PrepareShots(1, {0.0f, 0.2f, 1.2f});
    ASSERT_EQ(Visit("", 120), 0);
    Shot first, early, late;
    ASSERT_TRUE(LoadShot(0, first));
    ASSERT_TRUE(LoadShot(1, early));
    ASSERT_TRUE(LoadShot(2, late));
    ExpectMoving(early, late, MOVING);
    EXPECT_LE(LargestChange(early, late, STILL_SHADOW), 4) << STILL_SHADOW.kind;
    const int dnoPixels = DNO.width * DNO.height;
    EXPECT_GT(CountNear(first, DNO, DNO_COLOUR, 12), dnoPixels * 9 / 10);
    EXPECT_GT(CountNear(late, DNO, DNO_COLOUR, 12), dnoPixels * 9 / 10);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
}

TEST_F(SceneryProgramTest, TheLightColumnsAndTheMeshLampsMoveWhereTheyStand)
{
    WithoutScenery({std::begin(IN_THEIR_WAY), std::end(IN_THEIR_WAY)});
    PrepareShots(0, {0.2f, 1.2f});
    ASSERT_EQ(Visit("", 120), 0);
    Shot early, late;
    ASSERT_TRUE(LoadShot(0, early));
    ASSERT_TRUE(LoadShot(1, late));
    ExpectMoving(early, late, MOVING_ALONE);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
}

// Without the purchase the bottom's place shows the sand.
TEST_F(SceneryProgramTest, AnUnboughtBottomShowsNothing)
{
    PrepareShots(0, {0.0f, 1.0f});
    ASSERT_EQ(Visit("", 80), 0);
    Shot first, later;
    ASSERT_TRUE(LoadShot(0, first));
    ASSERT_TRUE(LoadShot(1, later));
    EXPECT_EQ(CountNear(first, DNO, DNO_COLOUR, 12), 0);
    EXPECT_EQ(CountNear(later, DNO, DNO_COLOUR, 12), 0);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
}

// The pointer moved onto the drifting ghost a second after the tank came:
// within a second it has faded away, and it comes back faded in elsewhere.
TEST_F(SceneryProgramTest, TheGhostFleesThePointerAndComesBack)
{
    // The ghost's middle is near (282, 440) on the screen early in its path.
    PrepareShots(0, {0.9f, 1.95f, 3.8f});
    // Two frames later the pointer leaves for the sand, away from where the
    // ghost comes back.
    ASSERT_EQ(Visit("52 move 282 160\n54 move 700 580\n", 260), 0);
    Shot before, fled, back;
    ASSERT_TRUE(LoadShot(0, before));
    ASSERT_TRUE(LoadShot(1, fled));
    ASSERT_TRUE(LoadShot(2, back));
    EXPECT_GT(GhostPixels(before, GHOST), 1500);
    EXPECT_LT(GhostPixels(fled, GHOST), 200);
    EXPECT_GT(GhostPixels(back, GHOST), 1500);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
}

// A new player's main screen: exactly the minimum kind swims, once or
// twice.
TEST_F(SceneryProgramTest, ANewPlayersMainScreenShowsTheMinimumFish)
{
    ASSERT_EQ(RunEvents("", _mainScreen, 30, {"--seed", "7"}), 0);
    std::smatch match;
    const std::string log = Log();
    ASSERT_TRUE(std::regex_search(log, match, std::regex("Background fishes: ([^<\\n]*)"))) << log;
    const std::string fishes = match[1];
    EXPECT_TRUE(fishes == "guppy 1" || fishes == "guppy 2") << fishes;
    EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;
}

} // namespace
} // namespace app_test
