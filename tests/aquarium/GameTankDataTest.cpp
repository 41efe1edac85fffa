/*
 * Runs the game's own tank screen and data through GameTankTest. A test stores the tank's contents
 * under "1 Aquarium bottom" in PermanentStorage, loads the screen with LoadScreen and advances it
 * with RunScreen. It then reads pixels, counts sounds or inspects the tank's clients. Fish tests
 * seed Math's random numbers and reset FishTrajectory's depth slots before loading and again after
 * releasing the screen, so runs repeat and no slots carry over. Most tests release their screen
 * and then expect nothing, or no failed assertion, in the log.
 */
#include "DrawnFrame.h"
#include "FishTestSupport.h"
#include "GameTankTestSupport.h"
#include "ReportedChecks.h"

#include "Utilites/BottomPlace.h"
#include "Utilites/FileUtils.h"
#include "controls/ControlContainer.h"
#include "aquarium/ExtendedWaterPlantControl.h"
#include "aquarium/FishControl.h"
#include "aquarium/WaterPlantLayer.h"
#include "controls/FlarePosition.h"
#include "controls/EffectLibrary.h"
#include "controls/EffectObserver.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "render/ImageBuffer.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "Utilites/Random.h"
#include "aquarium/FishTrajectory.h"

#include <algorithm>

namespace aquarium_test {
namespace {

class GameTankDataTest : public GameTankTest {};

// Colours of the game's pictures (tools/datagen/tank.py).
const Rgb GAME_WALL{46, 92, 104};
// The plain sand colour, compared both on screen, where the floor glow brightens it, and with the
// wall picture's pixels.
const Rgb GAME_SAND{196, 170, 118};
// The same pixel at (20, 450) reads GAME_DARK before the sunlight is on and GAME_LIT after.
const Rgb GAME_LIT{118, 196, 190};
const Rgb GAME_DARK{18, 36, 70};

TEST_F(GameTankDataTest, TankScreenShowsWallSandAndLight)
{
    HardPointer<ControlContainer> screen = LoadScreen();
    RunScreen(*screen, 2);
    EXPECT_EQ(ReadPixelAt(20, 250), GAME_WALL);
    EXPECT_FALSE(ReadPixelAt(130, 552) == GAME_DARK) << "the back button";
    EXPECT_EQ(ReadPixelAt(20, 450), GAME_DARK);
    // Near the floor the glow brightens the sand: red at least the plain value and the channel sum
    // above 484 (196 + 170 + 118).
    Rgb sand = ReadPixelAt(400, 20);
    EXPECT_GE(sand.r, GAME_SAND.r);
    EXPECT_GT(sand.r + sand.g + sand.b, GAME_SAND.r + GAME_SAND.g + GAME_SAND.b) << "the floor glow";
    // Loading the screen stores the tank's state under this name.
    EXPECT_TRUE(PermanentStorage::IsLocalNameDefined("1 Aquarium bottom"));

    // Turning on the sunlight and running 40 frames lights the water, plays the buy sound once and
    // loops the sunlight's working sound.
    PermanentStorage::SetLocalInt("1 Sunlight", 1);
    RunScreen(*screen, 40);
    EXPECT_EQ(ReadPixelAt(20, 450), GAME_LIT);
    EXPECT_EQ(_sound->CountCalls("Play sound/comfort_buy.wav"), 1);
    ASSERT_NE(_sound->Playing("sound/sunlight_work.wav"), nullptr);
    EXPECT_TRUE(_sound->Playing("sound/sunlight_work.wav")->loop);
    // The screen is released before the log is checked.
    screen = nullptr;
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// The game's fish in the game's tank: bought ones drop in and swim, with
// the school's followers, and nothing is reported.
TEST_F(GameTankDataTest, BoughtFishSwimInTheTank)
{
    // The same seed and freshly reset depth slots make the fish's paths repeat from run to run.
    Math::SeedRandom(27);
    FishTrajectory::ResetDepthSlots();
    PermanentStorage::SetLocalXml("1 Aquarium bottom",
        Element("<ZOrderControlState><FishControl name=\"guppy\"/><FishControl name=\"guppy\"/>"
                "<FishControl name=\"tetra\"/></ZOrderControlState>"));
    HardPointer<ControlContainer> screen = LoadScreen();
    WeakPointer<ZOrderControl> tank = MessageServer::GetReceiver("Aquarium bottom").DynamicCast<ZOrderControl>();
    ASSERT_NE(tank, nullptr);
    ASSERT_EQ(tank->GetClients().size(), 3u);
    // 1800 frames of 1/60 s, 30 s of swimming, by which time no bought fish may still be in the
    // BUY state.
    RunScreen(*screen, 30 * 60, 1.0f / 60.0f, 60);
    EXPECT_EQ(tank->GetClients().size(), 3u);
    for (const HardPointer<ZOrderClientControl>& client : tank->GetClients()) {
        const FishControl& fish = *client.DynamicCast<FishControl>();
        EXPECT_NE(fish.GetStateId(), FishStates::BUY) << fish.GetName();
        EXPECT_GE(fish.FishTrajectory::GetPosition().y, FishWay::MIN_Y) << fish.GetName();
    }
    // Counts orange pixels, red well above green and green well above blue, e.g. (250, 140, 30).
    EXPECT_GT(CountScreenPixels([](const Rgb& c) { return c.r > c.g + 60 && c.g > c.b + 40; }), 0) << "a guppy";
    EXPECT_FALSE(checks::Logged("Assertion failed")) << testing_support::ReadLog();
    screen = nullptr;
    // Reset again so the slots these fish took do not reach the next test.
    FishTrajectory::ResetDepthSlots();
}

// The tank screen drawn with the device merging its neighbouring draws looks
// as drawn draw by draw; a fish (with its shadow, a school with its
// followers) costs about one call.
TEST_F(GameTankDataTest, TheTankLooksTheSameWithItsDrawsMergedInAboutACallAFish)
{
    const int fish = 40;
    testing_support::DrawnFrame drawn[2];
    // One run with an empty tank and one with 40 fish, alternating guppy and tetra, both from seed
    // 35 and reset depth slots, so the fish are the only difference.
    for (int count : {0, fish}) {
        SCOPED_TRACE(count);
        Math::SeedRandom(35);
        FishTrajectory::ResetDepthSlots();
        std::string content;
        for (int i = 0; i < count; ++i) {
            content += i % 2 == 0 ? "<FishControl name=\"guppy\"/>" : "<FishControl name=\"tetra\"/>";
        }
        PermanentStorage::SetLocalXml(
            "1 Aquarium bottom", Element("<ZOrderControlState>" + content + "</ZOrderControlState>"));
        HardPointer<ControlContainer> screen = LoadScreen();
        RunScreen(*screen, 3 * 60, 1.0f / 60.0f, 60);
        drawn[count == 0 ? 0 : 1] = testing_support::DrawMergedAndOneByOne([&] { screen->Draw(); });
        screen = nullptr;
    }
    FishTrajectory::ResetDepthSlots();
    // The fish may add at most 60 calls, 1.5 per fish, over the empty tank.
    EXPECT_LE(drawn[1].calls - drawn[0].calls, fish * 3 / 2);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// Wherever a plant may stand in the game's tank (type 1) its foot is on the
// sand of the tank's picture, and the sand reaches no further back than a
// plant may stand nearby and a little more.
TEST_F(GameTankDataTest, TheSandIsDrawnWhereverAPlantMayStand)
{
    ImageBuffer wall;
    ASSERT_TRUE(wall.Load("textures/tank/tank_wall.png"));
    ASSERT_EQ(wall.width, 800);
    ASSERT_EQ(wall.height, 600);
    auto isSand = [&](int x, int y) {
        // Each pixel is 4 bytes with blue first and red third, and rows are 800 pixels wide as
        // asserted above.
        const unsigned char* pixel = SharedPixelBuffer + (static_cast<std::size_t>(y) * 800 + x) * 4;
        return Rgb{pixel[2], pixel[1], pixel[0]} == GAME_SAND;
    };
    // Sand may lie at most 12 pixels behind the deepest place within 8 columns either side.
    const int FURTHER_BACK = 12;
    const int NEARBY = 8;
    std::vector<int> top(800, 0);
    std::vector<std::string> bare;
    for (int x = 0; x < 800; ++x) {
        for (int y = 0; y < 600; ++y) {
            // y rises through the column, so top[x] ends as the largest placeable y; a column with
            // no place keeps 0.
            if (IsValidBottomPlace(x, y, 1)) {
                top[x] = y;
                // Only the first five failures are kept for the report.
                if (!isSand(x, y) && bare.size() < 5) {
                    bare.push_back(std::to_string(x) + "," + std::to_string(y));
                }
            }
        }
    }
    std::vector<std::string> beyond;
    for (int x = 0; x < 800; ++x) {
        // The window is clamped to the picture: for x = 3 it covers columns 0 to 11.
        const auto from = top.begin() + std::max(0, x - NEARBY);
        const auto to = top.begin() + std::min(800, x + NEARBY + 1);
        // If the pixel 12 rows beyond the window's deepest place is still sand, the column fails.
        if (isSand(x, *std::max_element(from, to) + FURTHER_BACK) && beyond.size() < 5) {
            beyond.push_back(std::to_string(x));
        }
    }
    EXPECT_EQ(bare, std::vector<std::string>{}) << "places without sand";
    EXPECT_EQ(beyond, std::vector<std::string>{}) << "columns with sand far behind the last place";
}

// The shop's plants as the player placed them: the fern sways (mirrored),
// the shell glints and plays its fish effect; both are saved as they stood.
TEST_F(GameTankDataTest, PlacedPlantsSwayGlintAndPlayTheirEffect)
{
    Math::SeedRandom(5);
    // A mirrored fern at (220, 60) and a shell at (520, 40), stored as the player left them.
    PermanentStorage::SetLocalXml("1 Aquarium bottom",
        Element("<ZOrderControlState><InsertWaterPlantControl item=\"fern\" x=\"220\" y=\"60\" mirror=\"true\"/>"
                "<InsertWaterPlantControl item=\"shell\" x=\"520\" y=\"40\"/></ZOrderControlState>"));
    HardPointer<ControlContainer> screen = LoadScreen();
    WeakPointer<ZOrderControl> tank = MessageServer::GetReceiver("Aquarium bottom").DynamicCast<ZOrderControl>();
    ASSERT_NE(tank, nullptr);
    ASSERT_EQ(tank->GetClients().size(), 2u);
    ASSERT_EQ(tank->GetPlantPoints().size(), 2u);
    // Clients keep the stored order: fern first, shell second.
    HardPointer<ExtendedWaterPlantControl> fern = tank->GetClients()[0].DynamicCast<ExtendedWaterPlantControl>();
    HardPointer<ExtendedWaterPlantControl> shell = tank->GetClients()[1].DynamicCast<ExtendedWaterPlantControl>();
    ASSERT_NE(fern, nullptr);
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(fern->IsMirrored());
    EXPECT_TRUE(fern->HasFear());
    EXPECT_TRUE(shell->HandleCommand("is effect?"));
    // The shell refuses to be mirrored, plays not_allow once and stays as it was.
    EXPECT_FALSE(shell->HandleCommand("mirror"));
    EXPECT_EQ(_sound->CountCalls("Play sound/not_allow.wav"), 1);
    EXPECT_FALSE(shell->IsMirrored());

    bool flared = false;
    // Up to 12 s in one-second runs, stopping after the first run in which any layer's flare has
    // started.
    for (int second = 0; second < 12 && !flared; ++second) {
        RunScreen(*screen, 60, 1.0f / 60.0f, 60);
        for (const auto& layer : shell->GetLayersInUse()) {
            flared = flared || (layer->GetFlare() != NULL && layer->GetFlare()->HasFlareStarted());
        }
    }
    EXPECT_TRUE(flared) << "the shell's glint";
    Render::TextureMesh& fronds = *fern->GetLayersInUse()[0]->GetMeshes()[0];
    // A vertex away from its rest point shows the fronds' mesh is bending.
    EXPECT_NE(fronds.GetVertex(2, 6).x, fronds.GetPoint(2, 6).x) << "the fern's tip sways";
    EXPECT_GT(CountScreenPixels([](const Rgb& c) { return c.g > c.r + 50 && c.g > c.b + 40; }), 200) << "the fronds";
    shell->HandleCommand("startEffect");
    EXPECT_EQ(shell->GetFishEffects().GetCount(), 1u);
    // 18 frames, 0.3 s, after the start; the bubbles are still there.
    RunScreen(*screen, 18, 1.0f / 60.0f);
    EXPECT_EQ(shell->GetFishEffects().GetCount(), 1u) << "the shell's bubbles still rise";
    // 100 frames of 0.05 s, 5 s more: the bubbles have ended on their own.
    RunScreen(*screen, 100, 0.05f, 100);
    EXPECT_EQ(shell->GetFishEffects().GetCount(), 0u) << "and end by themselves";

    ASSERT_TRUE(PermanentStorage::Commit());
    // After the commit the stored state holds both plants, under the tag they were loaded with.
    EXPECT_EQ(StoredContent(), (std::vector<std::string>{"InsertWaterPlantControl", "InsertWaterPlantControl"}));
    EXPECT_FALSE(checks::Logged("Assertion failed")) << testing_support::ReadLog();
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();
    screen = nullptr;
}

} // namespace
} // namespace aquarium_test
