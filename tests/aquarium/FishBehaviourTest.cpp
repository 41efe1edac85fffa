/*
 * Checks how fish behave in a tank built from fish XML: staying inside the water over two minutes
 * of scripted swimming, depth order and fog, reactions to the pointer and to presses, eating and
 * taking pills at the comforts, groups that share a path through temporary storage variables, and
 * wish clouds. Time advances through FishFrames at a given step. Each test then checks fish state
 * ids, destinations (GetPointB), screen pixels and storage names.
 */
#include "FishTestSupport.h"
#include "ReportedChecks.h"

#include "aquarium/FishSlave.h"
#include "aquarium/FishTrajectory.h"
#include "aquarium/FishWishes.h"
#include "controls/InputEvents.h"
#include "storage/PermanentStorage.h"

#include <cmath>
#include <set>

namespace aquarium_test {
namespace {

using FishBehaviourTest = FishTest;

// Straight-line distance between two points, computed with hypot.
float Distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

// The qualified call takes FishTrajectory's own GetPosition and skips virtual dispatch, so the
// position checked is the trajectory's.
const TankPoint& PositionOf(FishWay& fish) { return fish.FishTrajectory::GetPosition(); }

// Two minutes of a tank of new fish: they stay in the water, turn, keep
// choosing destinations, and the followers keep to their leaders.
TEST_F(FishBehaviourTest, NewFishSwimTwoMinutesInsideTheTank)
{
    // WriteScript supplies the script whose lines, with their ranges such as 3..6, drive the fish
    // between states.
    WriteScript("swim 3..6\nstudy 3..5\n- plants are few here\naround 2..3\nhide 3..4\nschool\nswim 1..2\n");
    std::string content;
    // Six guppies come first, at indices 0 to 5, then two tetras at indices 6 and 7.
    for (int i = 0; i < 6; ++i) {
        content += NewFishXml("guppy");
    }
    content += NewFishXml("tetra") + NewFishXml("tetra");
    HardPointer<ZOrderControl> tank = MakeFishTank(content);
    std::vector<HardPointer<FishControl>> fish = Fish(*tank);
    ASSERT_EQ(fish.size(), 8u);

    const float dt = 1.0f / 60.0f;
    std::vector<int> destinations(fish.size(), 0);
    std::vector<float> lastDestination(fish.size(), 0.0f);
    std::vector<bool> turned(fish.size(), false);
    // One set per follower: two leaders with three followers each. The slot is (i - 6) * 3 + k, so
    // tetra 6 uses slots 0 to 2 and tetra 7 uses slots 3 to 5.
    std::vector<std::set<float>> followed(6);
    // 120 * 60 = 7200 frames of 1/60 s make two minutes. FishFrames gets true only on every 30th
    // frame, e.g. frames 0, 30 and 60.
    for (int frame = 0; frame < 120 * 60; ++frame) {
        FishFrames(*tank, 1, dt, frame % 30 == 0);
        for (std::size_t i = 0; i < fish.size(); ++i) {
            FishControl& f = *fish[i];
            turned[i] = turned[i] || f.IsTurning();
            // A change in the x of point B counts as a new destination.
            if (f.GetPointB().x != lastDestination[i]) {
                lastDestination[i] = f.GetPointB().x;
                ++destinations[i];
            }
            // Bounds are checked only from 3 s (frame 180) on, once the new fish have entered the
            // water.
            if (frame < 3 * 60) {
                continue;
            }
            const TankPoint& at = PositionOf(f);
            ASSERT_GE(at.y, 30.0f) << f.GetName() << " " << i << " frame " << frame;
            ASSERT_LE(at.y, tank->GetMaxY() + 20.0f) << i;
            ASSERT_GE(at.depth, 0);
            ASSERT_LE(at.depth, TankPoint::MAX_DEPTH);
            ASSERT_GE(at.x, tank->GetMinX() - 200.0f) << i;
            ASSERT_LE(at.x, tank->GetMaxX() + 200.0f) << i;
            for (std::size_t k = 0; k < f.GetFollowers().size(); ++k) {
                FishSlave& follower = *f.GetFollowers()[k];
                // A follower counts as following when its destination x equals its leader's. The
                // set keeps distinct x values, so repeats of one destination count once.
                if (follower.GetPointB().x == f.GetPointB().x) {
                    followed[(i - 6) * 3 + k].insert(f.GetPointB().x);
                }
            }
        }
    }
    // Each fish must have turned at least once and chosen at least 5 destinations.
    for (std::size_t i = 0; i < fish.size(); ++i) {
        EXPECT_TRUE(turned[i]) << i;
        EXPECT_GE(destinations[i], 5) << i;
    }
    for (std::size_t k = 0; k < followed.size(); ++k) {
        // Each follower must share at least 3 different destinations with its leader.
        EXPECT_GE(followed[k].size(), 3u) << "follower " << k;
    }
    EXPECT_FALSE(checks::Logged("Assertion failed")) << testing_support::ReadLog();
}

// Nearer the front glass a fish covers one further back, and the further
// back, the more the fog hides its colour.
TEST_F(FishBehaviourTest, DepthDecidesWhoIsInFrontAndHowFoggedItIs)
{
    // Tetras are registered with their school value set to 0.
    RegisterKind("tetra", {{"school", "0"}});
    // Both at screen y 300: tank y 142.5 at depth 60, 261.25 at depth 220.
    auto pair = [](int guppyDepth, int tetraDepth) {
        auto y = [](int depth) { return depth == 60 ? 142.5f : 261.25f; };
        return RestoredFishXml("guppy", 400.0f, y(guppyDepth), guppyDepth) +
               RestoredFishXml("tetra", 400.0f, y(tetraDepth), tetraDepth);
    };
    // Draws one frame with zero time, then looks for a guppy body pixel that is also on the tetra,
    // shifting y from -3 to +3 until both bodies cover it.
    auto overlapColour = [this](ZOrderControl& tank) {
        FishFrames(tank, 1, 0.0f);
        std::vector<HardPointer<FishControl>> fish = Fish(tank);
        Point p = FindBodyPixel(*fish[0]);
        for (int dy = -3; dy <= 3 && !fish[1]->IsPointOnBody(p); ++dy) {
            p = FindBodyPixel(*fish[0]);
            p.y += dy;
        }
        EXPECT_TRUE(fish[0]->IsPointOnBody(p) && fish[1]->IsPointOnBody(p));
        return ReadPixelAt(p.x, p.y);
    };
    // A pixel counts as guppy when red leads green by more than 60, and as tetra when green leads
    // red by more than 60.
    auto isGuppy = [](const Rgb& c) { return c.r > c.g + 60; };
    auto isTetra = [](const Rgb& c) { return c.g > c.r + 60; };
    {
        // Guppy at depth 60, tetra at 220: the tetra is in front, so the larger depth is nearer
        // the glass.
        HardPointer<ZOrderControl> tank = MakeFishTank(pair(60, 220));
        EXPECT_TRUE(isTetra(overlapColour(*tank)));
    }
    // Depth slots are reset so the second tank's fish do not inherit slots from the first tank.
    FishTrajectory::ResetDepthSlots();
    {
        HardPointer<ZOrderControl> tank = MakeFishTank(pair(220, 60));
        EXPECT_TRUE(isGuppy(overlapColour(*tank)));
    }
    // Draws a single guppy at the given depth and returns the colour of one body pixel.
    auto bodyColour = [this](int depth) {
        FishTrajectory::ResetDepthSlots();
        HardPointer<ZOrderControl> tank = MakeFishTank(RestoredFishXml("guppy", 400.0f, 150.0f, depth));
        FishFrames(*tank, 1, 0.0f);
        const Point p = FindBodyPixel(*Fish(*tank)[0]);
        return ReadPixelAt(p.x, p.y);
    };
    const Rgb front = bodyColour(250);
    const Rgb back = bodyColour(20);
    // Distance from GUPPY_BODY in the red-green plane plus the blue difference.
    auto offBody = [](const Rgb& c) {
        return Distance(static_cast<float>(c.r), static_cast<float>(c.g), GUPPY_BODY.r, GUPPY_BODY.g) +
               std::abs(c.b - GUPPY_BODY.b);
    };
    // At depth 20 the colour must be more than 10 further from the plain body colour than at depth
    // 250.
    EXPECT_GT(offBody(back), offBody(front) + 10.0f) << back.r << "," << back.g << "," << back.b;
}

// A "run_away" fish flees when the pointer moves over its body, not over
// the empty part of its frame; a "look" fish comes to a resting pointer
// and leaves when it moves.
TEST_F(FishBehaviourTest, TheMouseOverAFishMakesItFleeOrLook)
{
    HardPointer<ZOrderControl> tank = MakeFishTank(RestoredFishXml("guppy", 400.0f, 150.0f, 200) +
                                                   RestoredFishXml("tetra", 300.0f, 200.0f, 100));
    FishFrames(*tank, 10);
    HardPointer<FishControl> guppy = Fish(*tank)[0];
    const float speed = guppy->GetSpeed();
    const TankPoint destination = guppy->GetPointB();
    const TankPoint& at = PositionOf(*guppy);
    // 0.46 of the scaled frame height below the screen y gives a point inside the frame but off
    // the body, as the assert confirms.
    const float aboveBody = 0.46f * FRAME_HEIGHT * guppy->GetDrawScale();
    const Point margin(static_cast<int>(at.x), static_cast<int>(guppy->GetScreenY() + aboveBody));
    ASSERT_FALSE(guppy->IsPointOnBody(margin));
    MoveMouse(*tank, margin.x, margin.y);
    // Over the empty part of the frame, neither the speed nor the destination changes.
    EXPECT_EQ(guppy->GetSpeed(), speed);
    EXPECT_EQ(guppy->GetPointB().x, destination.x);

    const Point body = FindBodyPixel(*guppy);
    ASSERT_NE(body.x, -1);
    // Over the body the guppy speeds up, and it either has a new destination or has a step queued
    // or pending.
    MoveMouse(*tank, body.x, body.y);
    EXPECT_GT(guppy->GetSpeed(), speed);
    EXPECT_TRUE(guppy->GetPointB().x != destination.x || guppy->HasQueuedSteps() || guppy->HasPendingStep());

    HardPointer<FishControl> tetra = Fish(*tank)[1];
    // The pointer rests at 600,350: after 1 s the tetra still swims, after 4 s more it is looking
    // with target x 600, and a 10 px move returns it to SWIM within one frame.
    MoveMouse(*tank, 600, 350);
    FishFrames(*tank, 60, 1.0f / 60.0f, false);
    EXPECT_EQ(tetra->GetStateId(), FishStates::SWIM);
    FishFrames(*tank, 4 * 60, 1.0f / 60.0f, false);
    EXPECT_EQ(tetra->GetStateId(), FishStates::CURSOR_LOOK);
    EXPECT_EQ(tetra->GetTargetPoint().x, 600.0f);
    MoveMouse(*tank, 610, 350);
    FishFrames(*tank, 1, 1.0f / 60.0f, false);
    EXPECT_EQ(tetra->GetStateId(), FishStates::SWIM);
}

TEST_F(FishBehaviourTest, APressOnAFishShowsHeartsAboutEveryThirdTime)
{
    HardPointer<ZOrderControl> tank = MakeFishTank(RestoredFishXml("tetra", 400.0f, 150.0f, 200));
    HardPointer<FishControl> tetra = Fish(*tank)[0];
    int hearts = 0;
    const int presses = 300;
    // Each press runs one zero-time frame, moves the pointer onto a body pixel and presses. A
    // press scores when the count of love effects grows.
    for (int i = 0; i < presses; ++i) {
        FishFrames(*tank, 1, 0.0f);
        const Point body = FindBodyPixel(*tetra);
        MoveMouse(*tank, body.x, body.y);
        const std::size_t before = tetra->GetLoveEffects().GetCount();
        tank->OnMouseDown(HardPointer<MouseDownEvent>(new MouseDownEvent(false)));
        hearts += tetra->GetLoveEffects().GetCount() > before ? 1 : 0;
    }
    // Integer bounds: 300 * 20 / 100 = 60 and 300 * 40 / 100 = 120, so the hearts must number from
    // 61 to 119.
    EXPECT_GT(hearts, presses * 20 / 100);
    EXPECT_LT(hearts, presses * 40 / 100);
}

// To the feeder's point to eat; to the medic's for a pill, which only a
// fish with its mouth low and a single side animation takes.
TEST_F(FishBehaviourTest, FishEatAtTheFeederAndTakeAPillAtTheMedic)
{
    // Both comforts are bought so that the eat and medic commands have a point to go to.
    BuyComfort("Feed");
    BuyComfort("Medic");
    // The tank's own script feeds no fish meanwhile.
    WriteFile("all_fishes.s", "rest\n");
    // On its way left, at the feeder's height.
    HardPointer<ZOrderControl> tank = MakeFishTank(RestoredFishXml("guppy", 550.0f, 280.0f, 200, 0, "", -100.0f) +
                                                   RestoredFishXml("tetra", 300.0f, 200.0f, 100));
    HardPointer<FishControl> guppy = Fish(*tank)[0];
    HardPointer<FishControl> tetra = Fish(*tank)[1];
    // "eat" sends the guppy toward the feeder.
    guppy->HandleCommand("eat 3..4");
    EXPECT_EQ(guppy->GetStateId(), FishStates::TO_COMFORT);
    float best = 1e9f;
    // Runs up to 600 frames (10 s), stopping once the mouth comes within 10 px of the feeder point
    // 120,340.
    for (int frame = 0; frame < 10 * 60 && best >= 10.0f; ++frame) {
        // The mouth follows the body as drawn.
        FishFrames(*tank, 1);
        const TankPoint mouth = guppy->GetMouthOnScreen();
        best = std::min(best, Distance(mouth.x, mouth.y, 120.0f, 340.0f));
    }
    EXPECT_LT(best, 10.0f);

    // The tetra refuses the medic command: HandleCommand returns false and its state does not
    // change to TO_COMFORT.
    EXPECT_FALSE(tetra->HandleCommand("medic 3..4"));
    EXPECT_NE(tetra->GetStateId(), FishStates::TO_COMFORT);
    // "swim 2" takes the guppy off the feeder. One frame is drawn to sample its plain colour
    // before the pill.
    guppy->HandleCommand("swim 2");
    FishFrames(*tank, 1);
    const Point before = FindBodyPixel(*guppy);
    const Rgb plain = ReadPixelAt(before.x, before.y);
    EXPECT_TRUE(guppy->HandleCommand("medic 3..4"));
    EXPECT_EQ(guppy->GetStateId(), FishStates::TO_COMFORT);
    EXPECT_TRUE(guppy->IsGettingPill());
    // After 40 frames the pill is at phase 2. The body is tinted: red below 80% of the plain value
    // and blue lower than before.
    FishFrames(*tank, 40);
    EXPECT_EQ(guppy->GetPillPhase(), 2);
    const Point after = FindBodyPixel(*guppy);
    const Rgb tinted = ReadPixelAt(after.x, after.y);
    EXPECT_LT(tinted.r, plain.r * 0.8f) << tinted.r << " " << plain.r;
    EXPECT_LT(tinted.b, plain.b);
}

TEST_F(FishBehaviourTest, GroupsShareOnePathAndLeaveNoVariableBehind)
{
    HardPointer<ZOrderControl> tank = MakeFishTank(RestoredFishXml("guppy", 300.0f, 150.0f, 200) +
                                                   RestoredFishXml("guppy", 500.0f, 150.0f, 100) +
                                                   RestoredFishXml("tetra", 400.0f, 200.0f, 150));
    std::vector<HardPointer<FishControl>> fish = Fish(*tank);
    // With one tetra, no group forms and no template variable is written.
    EXPECT_FALSE(fish[2]->HandleCommand("try create group")) << "one fish of its kind";
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("temp:tetraControlTemplate"));

    // A group of the two guppies writes the variable with Amount 2 and puts both on PATH. A second
    // "group ready" is refused.
    EXPECT_TRUE(fish[0]->HandleCommand("try create group"));
    const std::string name = "temp:guppyControlTemplate";
    EXPECT_TRUE(PermanentStorage::IsLocalNameDefined(name));
    EXPECT_EQ(PermanentStorage::GetLocalInt(name + "Amount"), 2);
    EXPECT_EQ(fish[0]->GetStateId(), FishStates::PATH);
    EXPECT_EQ(fish[1]->GetStateId(), FishStates::PATH);
    EXPECT_FALSE(fish[0]->HandleCommand("group ready"));

    int frames = 0;
    // Runs until both guppies leave PATH, at most 180 s (10800 frames). The group variables must
    // then be gone.
    while ((fish[0]->GetStateId() == FishStates::PATH || fish[1]->GetStateId() == FishStates::PATH) &&
           frames < 180 * 60) {
        FishFrames(*tank, 1, 1.0f / 60.0f, false);
        ++frames;
    }
    EXPECT_LT(frames, 180 * 60);
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined(name));
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined(name + "Amount"));
}

TEST_F(FishBehaviourTest, ASecondGroupWhileTheFirstRunsTakesAnotherName)
{
    std::string content;
    for (int i = 0; i < 3; ++i) {
        // Three guppies at x 200, 350 and 500, at depths 100, 140 and 180.
        content += RestoredFishXml("guppy", 200.0f + 150.0f * i, 150.0f, 100 + 40 * i);
    }
    HardPointer<ZOrderControl> tank = MakeFishTank(content);
    std::vector<HardPointer<FishControl>> fish = Fish(*tank);
    ASSERT_TRUE(fish[0]->HandleCommand("try create group"));
    const std::string name = "temp:guppyControlTemplate";
    EXPECT_EQ(PermanentStorage::GetLocalInt(name + "Amount"), 3);
    // Each ungroup lowers Amount by one, from 3 to 1.
    fish[1]->HandleCommand("ungroup");
    fish[2]->HandleCommand("ungroup");
    EXPECT_EQ(PermanentStorage::GetLocalInt(name + "Amount"), 1);
    // The first name is still defined, so the second group takes the name with suffix "1" and an
    // Amount of 2.
    ASSERT_TRUE(fish[1]->HandleCommand("try create group"));
    EXPECT_EQ(PermanentStorage::GetLocalInt(name + "1Amount"), 2);

    // Saving takes the fish off their paths: the groups are gone.
    tank->AcceptMessage("Save Content");
    for (const HardPointer<FishControl>& f : fish) {
        EXPECT_EQ(f->GetStateId(), FishStates::SWIM);
    }
    // Both groups' names and amounts are removed.
    for (const std::string& variable : {name, name + "Amount", name + "1", name + "1Amount"}) {
        EXPECT_FALSE(PermanentStorage::IsLocalNameDefined(variable)) << variable;
    }
}

// A wish cloud of the fish's own need: blue puffs from about half a second
// until 4.5 s, with the player's flag set meanwhile.
TEST_F(FishBehaviourTest, AWishShowsABlueCloudForFourSeconds)
{
    HardPointer<ZOrderControl> tank = MakeFishTank(RestoredFishXml("guppy", 400.0f, 150.0f, 200));
    HardPointer<FishControl> guppy = Fish(*tank)[0];
    // Blue means b above 150, leading red by more than 80 and green by more than 60.
    auto blue = [](const Rgb& c) { return c.b > 150 && c.b > c.r + 80 && c.b > c.g + 60; };
    FishFrames(*tank, 1);
    EXPECT_EQ(CountScreenPixels(blue), 0);
    // A plain "show wish" names no need and is refused. "wish_eat" is accepted and sets
    // FishWishVisible.
    EXPECT_FALSE(guppy->HandleCommand("show wish")) << "no shop: nothing to wish for";
    EXPECT_TRUE(guppy->HandleCommand("show wish wish_eat"));
    EXPECT_TRUE(PermanentStorage::GetLocalBool("FishWishVisible"));
    const float dt = 1.0f / 60.0f;
    // 33 frames of 1/60 s make 0.55 s.
    FishFrames(*tank, 33, dt);
    EXPECT_GT(CountScreenPixels(blue), 0) << "grown at 0.55 s";
    // 3 * 60 more frames bring the time to 3.55 s.
    FishFrames(*tank, 3 * 60, dt);
    EXPECT_GT(CountScreenPixels(blue), 0) << "held until 4 s";
    // 60 more frames reach 4.55 s: the cloud is gone, the wish is cleared and the flag is false
    // again.
    FishFrames(*tank, 60, dt);
    EXPECT_EQ(CountScreenPixels(blue), 0) << "gone at 4.5 s";
    EXPECT_EQ(guppy->GetWish(), nullptr);
    EXPECT_FALSE(PermanentStorage::GetLocalBool("FishWishVisible"));
}

} // namespace
} // namespace aquarium_test
