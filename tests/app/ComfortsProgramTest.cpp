// The tank's equipment and indicator bars in the running program: the game
// on a copy of its own data, a player whose seven comforts of tank 1 are
// bought and whose fish indicator stands at 0.5 when the tank opens. Read
// back from screenshots the program takes of itself.
#include "ProgramFixture.h"
#include "ProgramShot.h"

#include "TestEnvironment.h"

#include "Utilites/Int.h"
#include "render/ImageBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace app_test {
namespace {

struct Spot {
    const char* device;
    int x, y;
    Rgb colour;
};

// Points on the devices' frames and bodies as the data generator places
// them (tools/datagen/comforts.py): the feeder's front frame, the medic's
// front frame, the thermometer's face frame, the lit compressors and
// filter.
const Spot DEVICES[] = {
    {"feeder", 160, 433, {180, 120, 60}},
    {"medic", 622, 460, {220, 60, 60}},
    {"thermometer", 741, 330, {150, 150, 160}},
};
// Lit pictures: bluish green, far from the dark ones. The compressors are
// read in their own middles, clear of the Tanks and Shop buttons.
const Spot LIT_DEVICES[] = {
    {"compressor 1", 262, 96, {90, 150, 200}},
    {"compressor 2", 752, 134, {90, 150, 200}},
    {"filter", 565, 310, {120, 190, 170}},
};
const Rgb LIT_WATER{118, 196, 190};

class ComfortsProgramTest : public ShotsProgramTest {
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

    // The player's levels and fish indicator set before the tank shows, then
    // a shot at each time (seconds after the tank came).
    void PrepareShots(int level, const std::vector<float>& times)
    {
        std::string script = testing_support::ReadFile(_workFolder + "start.lua");
        script += "local showTank = ShowTank\n"
                  "function ShowTank()\n"
                  "    CreateNewPlayer()\n";
        for (const char* name : {"Sunlight", "Feed", "Thermoregulator", "Compressor1", "Compressor2", "AquaFilter",
                 "Medic"}) {
            script += std::string("    PermanentStorage.SetLocalInt('1 ") + name + "', " + Int::ToString(level) + ")\n";
        }
        script += "    PermanentStorage.SetLocalFloat('1 FishIndicator', 0.5)\n    showTank()\n";
        script += ShotsLater(times);
        script += "end\n"
                  + TAKE_SHOT_FUNCTION;
        Write("start.lua", script);
    }

    int Visit(long lastFrame)
    {
        return RunEvents(TO_THE_TANK, _mainScreen, lastFrame, {"--seed", "3", "--fixed-step", "0.02"});
    }

    // Pixels of the band over the lit upper water brightened in every
    // channel: where rays fall (additive white) in a part of the water
    // without scenery.
    static int RayPixels(const Shot& shot)
    {
        int count = 0;
        for (int y = 300; y < 385; ++y) {
            for (int x = 160; x < 430; ++x) {
                const Rgb& p = shot.At(x, y);
                count += p.r > LIT_WATER.r + 25 && p.g > LIT_WATER.g + 20 && p.b > LIT_WATER.b + 20 ? 1 : 0;
            }
        }
        return count;
    }

    // The fish bar's filled pixels on its middle row: nearer the filling's
    // green (200) than the background's (40), so that the shot's smoothing
    // of the edge does not count.
    static int FishBarPixels(const Shot& shot)
    {
        int count = 0;
        for (int x = 20; x < 220; ++x) {
            count += shot.At(x, 588).g > 120 ? 1 : 0;
        }
        return count;
    }

    long _mainScreen = 0;
};

GAME_PROGRAM_STARTS_PER_CASE(ComfortsProgramTest, 2);

TEST_F(ComfortsProgramTest, BoughtEquipmentStandsInPlaceRaysFallAndTheFishBarFills)
{
    PrepareShots(1, {0.0f, 1.2f, 1.8f, 3.0f});
    ASSERT_EQ(Visit(200), 0);
    Shot shots[4];
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(LoadShot(i, shots[i]));
    }
    for (const Shot& shot : shots) {
        for (const Spot& spot : DEVICES) {
            const Rgb& at = shot.At(spot.x, spot.y);
            EXPECT_TRUE(Near(at, spot.colour, 16)) << spot.device << " " << at.r << "," << at.g << "," << at.b;
        }
        for (const Spot& spot : LIT_DEVICES) {
            const Rgb& p = shot.At(spot.x, spot.y);
            EXPECT_GE(p.b, spot.colour.b - 16) << spot.device << " lit";
            EXPECT_GE(p.g, spot.colour.g - 16) << spot.device << " lit";
        }
    }
    const int rays[4] = {RayPixels(shots[0]), RayPixels(shots[1]), RayPixels(shots[2]), RayPixels(shots[3])};
    EXPECT_GT(std::max({rays[1], rays[2], rays[3]}), 200) << rays[0] << " " << rays[1] << " " << rays[2];
    EXPECT_NE(rays[1], rays[3]) << "the rays change";
    EXPECT_EQ(FishBarPixels(shots[0]), 0) << "the bar rises from empty";
    EXPECT_EQ(FishBarPixels(shots[3]), 97);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
}

TEST_F(ComfortsProgramTest, NothingBoughtShowsNone)
{
    PrepareShots(0, {0.0f, 1.2f});
    ASSERT_EQ(Visit(100), 0);
    Shot first, later;
    ASSERT_TRUE(LoadShot(0, first));
    ASSERT_TRUE(LoadShot(1, later));
    for (const Shot* shot : {&first, &later}) {
        for (const Spot& spot : DEVICES) {
            EXPECT_FALSE(Near(shot->At(spot.x, spot.y), spot.colour, 16)) << spot.device;
        }
        for (const Spot& spot : LIT_DEVICES) {
            EXPECT_FALSE(Near(shot->At(spot.x, spot.y), spot.colour, 16)) << spot.device;
        }
    }
    EXPECT_EQ(RayPixels(later), 0);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
}

} // namespace
} // namespace app_test
