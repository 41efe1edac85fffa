// The way of a fish on its own: a kind description in, positions, legs,
// frames and pixels out. The tank is the test tank (x 10 .. 790, y 20 ..
// 400, minZ 0.1, invisible range 100 .. 700).

#include "AquariumTestSupport.h"
#include "ReportedChecks.h"

#include "Utilites/Math.h"
#include "Utilites/Random.h"
#include "aquarium/FishBodyDraw.h"
#include "aquarium/FishWay.h"
#include "aquarium/LandingNet.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unistd.h>

namespace aquarium_test {
namespace {

using image_test_files::Rgba;

const Rgba BODY{250, 40, 40, 255};
// Each picture the fixture's animations write has this size.
const int FRAME_W = 40;
const int FRAME_H = 20;

// A way with the screen mapping of its own depth; free swimming unless told.
class TestWay : public FishWay {
public:
    // Hands the tank and the kind description straight to FishWay.
    TestWay(const WeakPointer<ZOrderControl>& tank, const WeakPointer<XmlElement>& description)
        : FishWay(tank, description)
    {
    }

    // Turns a screen height into a tank height at the way's own depth fraction.
    float ToTankY(float screenY) override
    {
        return ScreenToTankY(screenY, _position.GetDepthFraction(), GetTank()->GetMaxY());
    }
    // Tests clear _depthChangeFree to act as a blocked passage.
    bool IsDepthChangeFree() override { return _depthChangeFree; }
    // Each TestWay swims freely.
    bool IsFreeSwimming() override { return true; }

    // A leg from a to b with the pitches at its ends, the fish at a.
    void SetLeg(const TankPoint& a, const TankPoint& b, float endAngle = 0.0f, float startAngle = 0.0f)
    {
        // The fish is placed at a before the leg from a to b is restored with its end pitches.
        MoveTo(a);
        RestoreLeg(a, b, endAngle, startAngle);
        // b's depth is written back after RestoreLeg, so the leg ends at the depth the test gave.
        _pointB.depth = b.depth;
    }
    // A leg to the point, its turn (if any) done.
    void TurnTo(const TankPoint& p)
    {
        // No time limit (-1), no end pitch and no stop at the end. Then 0.05 s updates run until
        // the turn is done: 10 of them with the default turn time 0.5.
        SetDestination(p, -1.0f, 0.0f, false, false);
        while (IsTurning()) {
            Update(0.05f);
        }
    }
    // The fish at the point with a finished leg ending there, heading right.
    void StandAt(const TankPoint& p)
    {
        // A finished leg from 100 left of p to p: the fish faces right and t is 1, so the next
        // destination starts a new leg from here.
        MoveTo(p);
        _pointA = p;
        _pointA.x -= 100.0f;
        _pointB = p;
        SetPath(0.0f, 0.0f);
        _t = 1.0f;
    }

    bool _depthChangeFree = true;
};

// A kind element with fishInfo attributes, animation names and optional root attributes such as
// maxY.
std::string Description(const std::string& info = "maxAngle=\"30\" turnTime=\"0.5\"",
    const std::string& animations = "side=\"fish_side\" front=\"fish_front\" back=\"fish_back\"",
    const std::string& rootAttributes = "")
{
    return "<FishControl " + rootAttributes + "><fishInfo " + info + "/><animations " + animations +
           "/></FishControl>";
}

// Frames whose colour tells their number: red = 20 x (frame + 1).
Rgba FrameColour(int frame) { return Rgba{static_cast<std::uint8_t>(20 * (frame + 1)), 40, 40, 255}; }

class FishWayTest : public AquariumTest {
protected:
    void SetUp() override
    {
        AquariumTest::SetUp();
        // Slots are freed before the tank and the ways take any.
        FishTrajectory::ResetDepthSlots();
        // Pictures and animations are loaded before any way looks its animations up.
        WriteFishPictures();
        _tank = MakeTank();
    }

    void TearDown() override
    {
        // Ways go before the tank they point to. The random source goes back to the generator,
        // because some tests install FixedRandom, and the slots are freed for the next test.
        _ways.clear();
        _tank = HardPointer<ZOrderControl>();
        Math::SetRandomSource(nullptr);
        FishTrajectory::ResetDepthSlots();
        AquariumTest::TearDown();
    }

    // Side frames: the right half opaque in the frame's colour, the left
    // half clear. Front and back frames are solid.
    void WriteFishPictures()
    {
        std::string text = "<Resources><Animations>";
        // Writes count frames of one animation in FrameColour(i) and adds its TextureSetAnimation;
        // with half set, the left 20 columns are cleared.
        auto animation = [&](const std::string& id, int count, bool half) {
            for (int i = 0; i < count; ++i) {
                image_test_files::Picture picture = effects_test::FlatPicture(FRAME_W, FRAME_H, FrameColour(i));
                for (int y = 0; half && y < FRAME_H; ++y) {
                    for (int x = 0; x < FRAME_W / 2; ++x) {
                        picture.At(x, y) = image_test_files::CLEAR_RGBA;
                    }
                }
                // Frame numbers are padded to the width of the largest.
                std::string number = std::to_string(i);
                // With 12 frames the widest number is "11", so frame 3 is written as "03"; with 4
                // or 8 frames nothing is padded.
                number.insert(0, std::to_string(count - 1).size() - number.size(), '0');
                WritePicture(id + number + ".png", picture);
            }
            text += "<TextureSetAnimation id=\"" + id + "\" start=\"0\" step=\"1\" count=\"" + std::to_string(count) +
                    "\"><texture path=\"" + id +
                    "[frameId].png\" upload=\"always\" storage=\"disk-preload\" filter=\"point\"/>"
                    "</TextureSetAnimation>";
        };
        animation("fish_side", 12, true);
        animation("fish_side_a", 4, true);
        animation("fish_side_b", 4, true);
        animation("fish_front", 8, false);
        animation("fish_back", 8, false);
        text += "</Animations><Textures upload=\"always\" storage=\"disk-preload\" filter=\"point\">";
        // White and fully opaque, so the grey a drawn shadow leaves equals its alpha times 255.
        WritePicture("shadow.png", effects_test::FlatPicture(16, 8, Rgba{255, 255, 255, 255}));
        text += "<texture id=\"shadow\" path=\"shadow.png\"/>";
        for (const char* id : {"net", "net_up", "sa4ok", "sa4ok_up"}) {
            text += std::string("<texture id=\"") + id + "\" path=\"white.png\"/>";
        }
        text += "</Textures></Resources>";
        ResourceManager::LoadResources(Element(text));
    }

    // The speed 100, minimum 50 and acceleration 100 set here are the numbers the later tests work
    // with: at speed 100 a 0.05 s update travels 5.
    TestWay& MakeWay(const std::string& description = Description())
    {
        HardPointer<XmlElement> element = Element(description);
        // Each way lives in its own heap object, so references returned earlier stay valid when
        // _ways grows.
        _ways.push_back(std::make_unique<TestWay>(WeakPointer<ZOrderControl>(_tank), WeakPointer<XmlElement>(element)));
        TestWay& way = *_ways.back();
        way.SetSpeed(100.0f);
        way.SetMinSpeed(50.0f);
        way.SetAcceleration(100.0f);
        return way;
    }

    HardPointer<ZOrderControl> _tank;
    std::vector<std::unique_ptr<TestWay>> _ways;
};

HardPointer<PermanentVariable<Local, float>> GroupClock()
{
    // A float variable under the key "temp:test group", which the group test also sets and reads
    // through PermanentStorage.
    return HardPointer<PermanentVariable<Local, float>>(new PermanentVariable<Local, float>("temp:test group"));
}

int g_fixedRandom = 0;
// Replaces the generator; tests set the value between 0 and 32767 to put a draw at either end or
// in the middle.
int FixedRandom() { return g_fixedRandom; }

// --- Perspective ---------------------------------------------------------------

TEST_F(FishWayTest, PerspectiveMapsTankHeightsToTheScreenAndBack)
{
    // The floor line lies at screen y 20 for depth fraction 1 and at 300 for 0.
    EXPECT_FLOAT_EQ(FishWay::GetFloorLine(1.0f), 20.0f);
    EXPECT_FLOAT_EQ(FishWay::GetFloorLine(0.0f), 300.0f);
    struct Case {
        float y, depth;
    };
    // Turning a tank height into a screen height and back gives it again within 0.001, at the
    // back, at the front and in between.
    for (const Case& c : {Case{0, 0}, Case{0, 1}, Case{150, 0.5f}, Case{380, 1}, Case{380, 0}, Case{30, 0.25f}}) {
        float screen = FishWay::TankToScreenY(c.y, c.depth, 400.0f);
        EXPECT_NEAR(FishWay::ScreenToTankY(screen, c.depth, 400.0f), c.y, 0.001f) << c.y << " at " << c.depth;
    }
    // The floor lies on the floor line, the top of the tank at maxY.
    EXPECT_FLOAT_EQ(FishWay::TankToScreenY(0.0f, 0.5f, 400.0f), 160.0f);
    // At depth 0.5 the floor line is 160, halfway between 20 and 300, and tank height 380 reaches
    // maxY 400.
    EXPECT_FLOAT_EQ(FishWay::TankToScreenY(380.0f, 0.5f, 400.0f), 400.0f);
}

// --- Depth slots ---------------------------------------------------------------

TEST_F(FishWayTest, NewFishTakeTheFrontmostFreeDepthSlotAndGiveItBack)
{
    // The frontmost slot is 280 (depth fraction 1): the first way takes it and the second takes
    // the next one, 279.
    TestWay& first = MakeWay();
    TestWay& second = MakeWay();
    EXPECT_EQ(first.GetPosition().depth, 280);
    EXPECT_EQ(second.GetPosition().depth, 279);
    EXPECT_FLOAT_EQ(first.GetPosition().y, 130.0f);
    // Destroying the first way gives slot 280 back, and the next way takes it again.
    _ways.erase(_ways.begin());
    EXPECT_FALSE(FishTrajectory::IsDepthSlotTaken(280));
    EXPECT_EQ(MakeWay().GetPosition().depth, 280);
}

TEST_F(FishWayTest, EveryDepthSlotFrom280DownTo1TakenGivesSlot0EvenWhenTaken)
{
    // Takes each slot from 1 to 280. With none free, a new way gets slot 0, and a second way gets
    // 0 as well.
    for (int z = 1; z <= 280; ++z) {
        FishTrajectory::TakeFreeDepthSlot(z);
    }
    EXPECT_EQ(MakeWay().GetPosition().depth, 0);
    EXPECT_EQ(MakeWay().GetPosition().depth, 0);
}

TEST_F(FishWayTest, MovingToADepthClampsItAndMovesTheSlot)
{
    TestWay& way = MakeWay();
    struct Case {
        int asked, taken;
    };
    // Asked depths are clamped to [0, 280]: 5000 gives 280, -3 gives 0 and 120 stays.
    for (const Case& c : {Case{5000, 280}, Case{-3, 0}, Case{120, 120}}) {
        // Each case starts from depth fraction 0, so the slot moves from there to the clamped
        // depth.
        way.MoveTo(TankPoint(300.0f, 100.0f, 0.0f));
        TankPoint p(300.0f, 100.0f, 0.0f);
        p.depth = c.asked;
        way.MoveTo(p);
        EXPECT_EQ(way.GetPosition().depth, c.taken);
        EXPECT_EQ(way.GetDepthSlot(), c.taken);
        EXPECT_TRUE(FishTrajectory::IsDepthSlotTaken(c.taken));
    }
    // The slot taken in the first case was given up when the way moved on.
    EXPECT_FALSE(FishTrajectory::IsDepthSlotTaken(280));
}

TEST_F(FishWayTest, RestoredPointsOutsideTheTankAreReportedAndRepaired)
{
    TestWay& way = MakeWay();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x, y;
        int depth;
        bool sound;
        float wantX, wantY;
        int wantDepth;
    };
    // x is clamped to the tank's 10 .. 790 and a NaN x goes to 400, the middle. y is clamped up to
    // 20 and a NaN y goes to 210, halfway between 20 and 400. Depth is clamped to 0 .. 280. An x
    // of -150 counts as sound and stays as it is.
    const Case cases[] = {
        {300, 100, 100, true, 300, 100, 100},
        {-150, 100, 100, true, -150, 100, 100}, // a detour: kept
        {300, 100, 5000, false, 300, 100, 280},
        {300, 100, -3, false, 300, 100, 0},
        {1e30f, 100, 100, false, 790, 100, 100},
        {nan, 100, 100, false, 400, 100, 100},
        {300, -1e30f, 100, false, 300, 20, 100},
        {300, nan, 100, false, 300, 210, 100},
    };
    for (const Case& c : cases) {
        testing_support::ClearLog();
        TankPoint p;
        p.x = c.x;
        p.y = c.y;
        p.depth = c.depth;
        // Answers whether the point was sound and repairs it in place.
        EXPECT_EQ(way.CheckRestoredPoint(p, "position"), c.sound) << c.x << " " << c.y << " " << c.depth;
        // Only an unsound point is reported, under the name given.
        EXPECT_EQ(checks::Logged("Fish: position"), !c.sound);
        EXPECT_FLOAT_EQ(p.x, c.wantX);
        EXPECT_FLOAT_EQ(p.y, c.wantY);
        EXPECT_EQ(p.depth, c.wantDepth);
    }
}

// --- Destinations ----------------------------------------------------------------

TEST_F(FishWayTest, RandomDestinationsStayInTheTankFarEnoughAndNearInDepth)
{
    TestWay& way = MakeWay();
    // Seeded so the 200 draws repeat.
    Math::SeedRandom(7);
    for (int i = 0; i < 200; ++i) {
        // The third value is a depth fraction from 0.1 to 1, i.e. depths 28 .. 280.
        TankPoint from(Math::random(10.0f, 790.0f), Math::random(200.0f, 400.0f), Math::random(0.1f, 1.0f));
        bool found = true;
        TankPoint v = way.ChooseDestination(from, false, found);
        // found comes back false when no study point was asked for, whatever it held before.
        EXPECT_FALSE(found);
        EXPECT_GE(v.x, 10.0f);
        EXPECT_LE(v.x, 790.0f);
        EXPECT_GE(v.y, _tank->GetSwimY(false));
        EXPECT_LE(v.y, way.GetTopBound());
        EXPECT_GE(v.depth, 28);
        EXPECT_LE(v.depth, 280);
        // A destination stays within 40 depth units of its start.
        EXPECT_LE(std::abs(v.depth - from.depth), 40) << from.depth << " -> " << v.depth;
    }
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

TEST_F(FishWayTest, ADestinationCloseSidewaysIsPushedToTheMinimumTravel)
{
    TestWay& way = MakeWay();
    // The draw lands right at from.x: the destination moves 200 to the right.
    g_fixedRandom = 32767 / 2;
    Math::SetRandomSource(FixedRandom);
    bool found = false;
    TankPoint from(400.0f, 300.0f, 0.5f);
    TankPoint v = way.ChooseDestination(from, false, found);
    // The destination is pushed 200 to the side of from.x.
    EXPECT_NEAR(std::fabs(v.x - from.x), 200.0f, 1.0f);
}

TEST_F(FishWayTest, StudyPointsAreTheTanksPlantsAboveTheirRoots)
{
    TestWay& way = MakeWay();
    bool found = false;
    // The study draw leaves found false when the tank has no plant.
    way.ChooseDestination(TankPoint(400.0f, 300.0f, 0.5f), true, found);
    EXPECT_FALSE(found); // no plants in the test tank
}

TEST_F(FishWayTest, TheTutorialKeepsFishInItsSmallBox)
{
    // In the tutorial the way takes no depth slot (-1), and slot 280 stays free.
    PermanentStorage::SetLocalBool("temp:inTutorial", true);
    TestWay& way = MakeWay();
    EXPECT_EQ(way.GetDepthSlot(), -1);
    EXPECT_FALSE(FishTrajectory::IsDepthSlotTaken(280));
    bool found = false;
    // Destinations stay in the box x 100 .. 700, y 100 .. 150, at depth 280.
    for (int i = 0; i < 20; ++i) {
        TankPoint v = way.ChooseDestination(way.GetPosition(), false, found);
        EXPECT_GE(v.x, 100.0f);
        EXPECT_LT(v.x, 700.0f);
        EXPECT_GE(v.y, 100.0f);
        EXPECT_LT(v.y, 150.0f);
        EXPECT_EQ(v.depth, 280);
    }
}

TEST_F(FishWayTest, TheKindsMaxYLowersTheTopBound)
{
    // Without maxY the top bound is the tank's 400; a kind with maxY 100 gets 120.
    EXPECT_FLOAT_EQ(MakeWay().GetTopBound(), 400.0f);
    EXPECT_FLOAT_EQ(MakeWay(Description("maxAngle=\"30\" turnTime=\"0.5\"",
                                "side=\"fish_side\" front=\"fish_front\" back=\"fish_back\"", "maxY=\"100\""))
                        .GetTopBound(),
        120.0f);
}

// --- The leg's curve ------------------------------------------------------------

TEST_F(FishWayTest, ArcLengthMeasuresTheCurveAndEndsOnAnyInput)
{
    TestWay& way = MakeWay();
    // A straight 300-unit leg at depth 1 measures 297, 0.99 of its chord.
    way.SetLeg(TankPoint(100.0f, 100.0f, 1.0f), TankPoint(400.0f, 100.0f, 1.0f));
    EXPECT_NEAR(way.GetLength(), 0.99f * 300.0f, 0.05f);
    // An s-curve is longer than its chord.
    way.SetLeg(TankPoint(100.0f, 100.0f, 1.0f), TankPoint(400.0f, 100.0f, 1.0f), 45.0f, 45.0f);
    EXPECT_GT(way.GetLength(), 0.99f * 300.0f + 5.0f);
    // Degenerate: no length at all.
    way.SetLeg(TankPoint(100.0f, 100.0f, 1.0f), TankPoint(100.0f, 100.0f, 1.0f));
    EXPECT_FLOAT_EQ(way.GetLength(), 0.0f);
    // ArcLength over an empty interval is 0 too.
    EXPECT_FLOAT_EQ(way.ArcLength(0.3f, 0.3f, 0.0f), 0.0f);
    // Far beyond float precision, and not a number: the measure still ends.
    way.SetLeg(TankPoint(100.0f, 100.0f, 1.0f), TankPoint(1e30f, -1e30f, 1.0f), 80.0f, -80.0f);
    EXPECT_GT(way.GetLength(), 1e29f);
    way.SetLeg(TankPoint(100.0f, 100.0f, 1.0f), TankPoint(std::numeric_limits<float>::quiet_NaN(), 100.0f, 1.0f));
    EXPECT_TRUE(std::isnan(way.GetLength()));
}

TEST_F(FishWayTest, PitchFollowsTheCurveAndItsDirection)
{
    TestWay& way = MakeWay();
    // The start pitch 30 is the pitch at t 0; near the end the pitch settles, so t 1 and t 0.99
    // agree within 0.0001.
    way.SetLeg(TankPoint(100.0f, 100.0f, 1.0f), TankPoint(400.0f, 100.0f, 1.0f), 0.0f, 30.0f);
    EXPECT_NEAR(way.GetPitchAngle(0.0f), 30.0f, 0.01f);
    EXPECT_NEAR(way.GetPitchAngle(1.0f), way.GetPitchAngle(0.99f), 0.0001f);
    // A leftward leg mirrors the start pitch to -30.
    way.SetLeg(TankPoint(400.0f, 100.0f, 1.0f), TankPoint(100.0f, 100.0f, 1.0f), 0.0f, 30.0f);
    EXPECT_NEAR(way.GetPitchAngle(0.0f), -30.0f, 0.01f);
    // A vertical leg has pitch 0 at its middle.
    way.SetLeg(TankPoint(100.0f, 100.0f, 1.0f), TankPoint(100.0f, 300.0f, 1.0f), 0.0f, 30.0f);
    EXPECT_FLOAT_EQ(way.GetPitchAngle(0.5f), 0.0f);
}

// --- Starting legs ---------------------------------------------------------------

TEST_F(FishWayTest, AShortMoveDetoursBeyondBothXsAndQueuesTheRealDestination)
{
    // The fixed draw and the x the detour leg must end at.
    struct Case {
        int random;
        float detourX;
    };
    for (const Case& c : {Case{0, 370.0f}, Case{32767, 440.0f}}) {
        TestWay& way = MakeWay();
        // The fish stands at 400 facing right, and the destination 410 is only 10 ahead and 40 up,
        // too short for one leg.
        way.StandAt(TankPoint(400.0f, 100.0f, 1.0f));
        g_fixedRandom = c.random;
        Math::SetRandomSource(FixedRandom);
        way.SetDestination(TankPoint(410.0f, 140.0f, 1.0f), -1.0f, 0.0f, true, false);
        Math::SetRandomSource(nullptr);
        // The detour ends beyond both 400 and 410: at 370 with a draw of 0 and at 440 with the
        // largest draw, halfway up at y 120.
        EXPECT_FLOAT_EQ(way.GetPointB().x, c.detourX);
        EXPECT_FLOAT_EQ(way.GetPointB().y, 120.0f);
        // The detour leg does not stop; the real destination is queued behind it with the stop
        // asked for.
        EXPECT_FALSE(way.IsStopAtEnd());
        ASSERT_EQ(way.GetSteps().size(), 1u);
        EXPECT_FLOAT_EQ(way.GetSteps().front().point.x, 410.0f);
        EXPECT_TRUE(way.GetSteps().front().stopAtEnd);
    }
}

TEST_F(FishWayTest, ASteepMoveOvershootsToTheCrossingOfTheSteepestLines)
{
    TestWay& way = MakeWay();
    // From (0, 0) the destination (300, 400) is steeper than the kind's 30° climb.
    way.StandAt(TankPoint(0.0f, 0.0f, 1.0f));
    way.SetDestination(TankPoint(300.0f, 400.0f, 1.0f), 10.0f, 15.0f, true, false);
    // The first leg overshoots to (496.4, 286.6); then a queued step comes back 196.4 in x to
    // (300, 400) with the asked end pitch 15.
    EXPECT_NEAR(way.GetPointB().x, 496.4f, 0.1f);
    EXPECT_NEAR(way.GetPointB().y, 286.6f, 0.1f);
    ASSERT_EQ(way.GetSteps().size(), 1u);
    const FishWayStep& step = way.GetSteps().front();
    EXPECT_FLOAT_EQ(step.point.x, 300.0f);
    EXPECT_FLOAT_EQ(step.point.y, 400.0f);
    EXPECT_FLOAT_EQ(step.endAngle, 15.0f);
    // The 10 s are split by x span: the step back gets 10 × 196.4 / (496.4 + 196.4), about 2.83 s.
    EXPECT_NEAR(step.time, 10.0f * (196.4f / (496.4f + 196.4f)), 0.01f);
    // The first leg ends at the climb it had.
    EXPECT_NEAR(way.GetPitchAngle(1.0f), 30.0f, 1.0f);
}

TEST_F(FishWayTest, ASteepMoveWithAShortLegGoesAroundTowardsTheTanksMiddle)
{
    TestWay& way = MakeWay();
    // The crossing lies 68 right of the start: too close.
    way.StandAt(TankPoint(600.0f, 100.0f, 1.0f));
    // No timing and no stop.
    way.SetDestination(TankPoint(650.0f, 150.0f, 1.0f), -1.0f, 0.0f, false, false);
    // Either 100 beyond the rightmost or 100 before the leftmost x; the left
    // one (500) lies nearer the middle 400.
    EXPECT_FLOAT_EQ(way.GetPointB().x, 500.0f);
}

TEST_F(FishWayTest, ANewDestinationBehindAMovingFishWaitsForTheCurrentLeg)
{
    TestWay& way = MakeWay();
    way.StandAt(TankPoint(100.0f, 200.0f, 1.0f));
    // GoTo starts a leg to 500 at once.
    way.GoTo(TankPoint(500.0f, 200.0f, 1.0f), -1.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(way.GetPointB().x, 500.0f);
    for (int i = 0; i < 10; ++i) {
        way.Update(0.05f);
    }
    // After half a second of swimming right, 50 lies behind: the leg to 500 is kept and 50 is
    // queued as one step.
    way.GoTo(TankPoint(50.0f, 200.0f, 1.0f), -1.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(way.GetPointB().x, 500.0f);
    ASSERT_EQ(way.GetSteps().size(), 1u);
    // Ahead: at once.
    way.GoTo(TankPoint(700.0f, 200.0f, 1.0f), -1.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(way.GetPointB().x, 700.0f);
    EXPECT_TRUE(way.GetSteps().empty());
}

TEST_F(FishWayTest, ReversingTurnsInPlaceAndChangesDepthOnlyThen)
{
    TestWay& way = MakeWay();
    way.StandAt(TankPoint(400.0f, 200.0f, 0.5f));
    // Ahead (right), deeper: no turn, the depth stays.
    way.SetDestination(TankPoint(650.0f, 200.0f, 0.3f), -1.0f, 0.0f, false, false);
    // Depth fraction 0.3 would be 84, but a leg ahead keeps the depth at 140 (0.5 × 280).
    EXPECT_FALSE(way.IsTurning());
    EXPECT_EQ(way.GetPointB().depth, 140);
    // Back to the left and nearer: a turn towards the viewer.
    way.SetDestination(TankPoint(150.0f, 200.0f, 0.6f), -1.0f, 0.0f, false, false);
    // Turning back towards 0.6 changes the depth to 168 (0.6 × 280) and plays the front animation.
    EXPECT_TRUE(way.IsTurning());
    EXPECT_EQ(way.GetPointB().depth, 168);
    WeakPointer<Render::Animation> front = ResourceManager::FindAnimation("fish_front");
    EXPECT_EQ(way.GetCurrentAnimation(), front);
    float x = way.GetPosition().x;
    // Half of the 0.5 s turn: the fish turns in place with x unchanged and the depth between 140
    // and 168.
    way.Update(0.25f);
    EXPECT_FLOAT_EQ(way.GetPosition().x, x);
    EXPECT_GT(way.GetPosition().depth, 140);
    EXPECT_LT(way.GetPosition().depth, 168);
    // 0.55 s in all: the turn is over, the depth is reached and the side animation is back.
    way.Update(0.3f);
    EXPECT_FALSE(way.IsTurning());
    EXPECT_EQ(way.GetPosition().depth, 168);
    EXPECT_EQ(way.GetCurrentAnimation(), ResourceManager::FindAnimation("fish_side"));
    // Away from the viewer, but the way is blocked: the depth stays.
    way._depthChangeFree = false;
    way.StandAt(TankPoint(400.0f, 200.0f, 0.5f));
    way.SetDestination(TankPoint(150.0f, 200.0f, 0.3f), -1.0f, 0.0f, false, false);
    // Turning away from the viewer plays the back animation.
    EXPECT_EQ(way.GetCurrentAnimation(), ResourceManager::FindAnimation("fish_back"));
    EXPECT_EQ(way.GetPointB().depth, 140);
}

TEST_F(FishWayTest, InsideTheInvisibleRangeALegChangesDepthByAStepAtMost)
{
    TestWay& way = MakeWay();
    // 400 lies inside the invisible range, so from 140 towards 280 the leg changes depth by one
    // step of 40, to 180.
    way.StandAt(TankPoint(400.0f, 200.0f, 0.5f));
    way.SetDestination(TankPoint(150.0f, 200.0f, 1.0f), -1.0f, 0.0f, false, false);
    EXPECT_EQ(way.GetPointB().depth, 180);
    // 750 lies outside the range, so the full change to 280 is made at once.
    way.StandAt(TankPoint(750.0f, 200.0f, 0.5f));
    way.SetDestination(TankPoint(450.0f, 200.0f, 1.0f), -1.0f, 0.0f, false, false);
    EXPECT_EQ(way.GetPointB().depth, 280);
}

// --- Moving ---------------------------------------------------------------------

TEST_F(FishWayTest, ALegRunsToItsEndAboveTheFloorAndThenTakesTheQueue)
{
    TestWay& way = MakeWay();
    way.StandAt(TankPoint(100.0f, 40.0f, 1.0f));
    // The leg ends at y 31 with pitch -30, a dive near the floor; a second leg to (700, 200) is
    // queued.
    way.SetDestination(TankPoint(400.0f, 31.0f, 1.0f), -1.0f, -30.0f, false, false);
    way.SetSteps({FishWayStep(TankPoint(700.0f, 200.0f, 1.0f), -1.0f, 0.0f, false)});
    float lastX = way.GetPosition().x;
    int frames = 0;
    // While the first leg lasts, y must stay at or above MIN_Y and x must not go back.
    while (way.GetPointB().x == 400.0f && frames < 1000) {
        EXPECT_TRUE(way.Update(0.05f));
        EXPECT_GE(way.GetPosition().y, FishWay::MIN_Y);
        EXPECT_GE(way.GetPosition().x, lastX);
        lastX = way.GetPosition().x;
        ++frames;
    }
    // About 60 updates of 0.05 s, three seconds for the leg.
    EXPECT_NEAR(frames, 60, 2);
    // Once the queued step is taken, the new leg starts at the old end.
    EXPECT_FLOAT_EQ(way.GetPointA().x, 400.0f);
    int more = 0;
    // Update answers false when nothing is left to do; capped at 1000 updates.
    while (way.Update(0.05f) && more < 1000) {
        ++more;
    }
    EXPECT_FLOAT_EQ(way.GetPosition().x, 700.0f);
    EXPECT_FLOAT_EQ(way.GetPosition().y, 200.0f);
    EXPECT_GT(way.GetSwimDistance(), 0.0f);
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

TEST_F(FishWayTest, TwoMinutesOfRandomLegsStayInsideTheTank)
{
    Math::SeedRandom(11);
    TestWay& way = MakeWay();
    way.StandAt(TankPoint(400.0f, 250.0f, 0.6f));
    int destinations = 0;
    int turns = 0;
    bool wasTurning = false;
    for (int frame = 0; frame < 120 * 60; ++frame) {
        // A false Update means the way has nothing to do, so it gets a new random destination,
        // with a stop on one frame index in three.
        if (!way.Update(1.0f / 60.0f)) {
            bool found = false;
            way.GoTo(way.ChooseDestination(way.GetPosition(), false, found), -1.0f, 0.0f, frame % 3 == 0);
            ++destinations;
        }
        // Counts the starts of turns.
        turns += way.IsTurning() && !wasTurning ? 1 : 0;
        wasTurning = way.IsTurning();
        const TankPoint& p = way.GetPosition();
        ASSERT_GE(p.y, FishWay::MIN_Y) << frame;
        ASSERT_LE(p.y, 420.0f) << frame;
        // x may go 200 past either wall, room for a detour; y may go up to 420.
        ASSERT_GE(p.x, 10.0f - 200.0f) << frame;
        ASSERT_LE(p.x, 790.0f + 200.0f) << frame;
        ASSERT_GE(p.depth, 0);
        ASSERT_LE(p.depth, 280);
    }
    EXPECT_GE(destinations, 5);
    EXPECT_GE(turns, 1);
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

TEST_F(FishWayTest, TheTimeBudgetRunsFasterAtTheBackThanThePath)
{
    struct Case {
        float depth, budgetStep;
    };
    // budgetStep is how much budget a 0.05 s update uses: 0.05 / 0.875, about 0.0571, at depth
    // fraction 0.25, and exactly 0.05 at 0.75.
    for (const Case& c : {Case{0.25f, 0.05f / 0.875f}, Case{0.75f, 0.05f}}) {
        TestWay& way = MakeWay();
        way.StandAt(TankPoint(100.0f, 200.0f, c.depth));
        way.SetDestination(TankPoint(500.0f, 200.0f, c.depth), 100.0f, 0.0f, false, false);
        way.SetTimeBudget(100.0f);
        // The speed is held at 100 with no acceleration, so the fish travels 5 in the 0.05 s at
        // either depth.
        way.SetMinSpeed(100.0f);
        way.SetAcceleration(0.0f);
        way.Update(0.05f);
        EXPECT_NEAR(way.GetTimeBudget(), 100.0f - c.budgetStep, 1e-4f);
        EXPECT_NEAR(way.GetTravelled(), 100.0f * 0.05f, 1e-4f);
    }
}

TEST_F(FishWayTest, ALateTimedLegSpeedsUpAndAnEarlyOneSlowsDown)
{
    TestWay& way = MakeWay();
    way.StandAt(TankPoint(100.0f, 200.0f, 1.0f));
    // A leg of 400 units timed at 1 s with a budget of 1 s is late, and the speed rises from 100
    // to 110; given a budget of 100 s, it drops back to 100.
    way.SetDestination(TankPoint(500.0f, 200.0f, 1.0f), 1.0f, 0.0f, false, false);
    way.SetTimeBudget(1.0f);
    way.Update(0.05f);
    EXPECT_FLOAT_EQ(way.GetSpeed(), 110.0f);
    way.SetTimeBudget(100.0f);
    way.Update(0.05f);
    EXPECT_FLOAT_EQ(way.GetSpeed(), 100.0f);
}

TEST_F(FishWayTest, ALegThatStopsRestsElevenSecondsAndSinksLate)
{
    TestWay& way = MakeWay();
    way.StandAt(TankPoint(100.0f, 200.0f, 1.0f));
    way.SetDestination(TankPoint(400.0f, 200.0f, 1.0f), -1.0f, 0.0f, true, false);
    // The target is the leg's end, so the fish stays there once it arrives.
    way.SetTargetPoint(way.GetPointB());
    int frames = 0;
    while (!way.IsStaying() && frames < 1000) {
        way.Update(0.05f);
        ++frames;
    }
    ASSERT_TRUE(way.IsStaying());
    // The fish sinks while it stays.
    way.SetSink(true);
    float stayed = 0.0f;
    float lowest = way.GetPosition().y;
    // Counts the time until Update gives up, at most 20 s, and the lowest y reached.
    while (way.Update(0.05f) && stayed < 20.0f) {
        stayed += 0.05f;
        lowest = Math::min(lowest, way.GetPosition().y);
    }
    // About 11 s of rest, after which the stay and the stop are over; the fish sank more than 30
    // below 200 without leaving x 400.
    EXPECT_NEAR(stayed, 11.0f, 0.1f);
    EXPECT_FALSE(way.IsStaying());
    EXPECT_FALSE(way.IsStopAtEnd());
    EXPECT_LT(lowest, 200.0f - 30.0f);
    EXPECT_NEAR(way.GetPosition().x, 400.0f, 0.5f);
}

TEST_F(FishWayTest, RemainingDistanceCountsTheQueuedSteps)
{
    TestWay& way = MakeWay();
    way.StandAt(TankPoint(100.0f, 200.0f, 1.0f));
    way.SetDestination(TankPoint(400.0f, 200.0f, 1.0f), -1.0f, 0.0f, false, false);
    std::list<FishWayStep> steps{FishWayStep(TankPoint(200.0f, 200.0f, 1.0f), -1.0f, 0.0f, false),
        FishWayStep(TankPoint(600.0f, 200.0f, 1.0f), -1.0f, 0.0f, false)};
    way.SetSteps(steps);
    // With true only the current leg counts: 300, from 100 to 400. With false the queued steps add
    // 200 (400 to 200) and 400 (200 to 600), straight from end to end, for 900.
    EXPECT_FLOAT_EQ(way.GetRemainingDistance(true), 300.0f);
    EXPECT_FLOAT_EQ(way.GetRemainingDistance(false), 300.0f + 200.0f + 400.0f);
}

TEST_F(FishWayTest, StepProgressCountsSwimCyclesAlongTheLeg)
{
    TestWay& way = MakeWay();
    way.StandAt(TankPoint(100.0f, 200.0f, 1.0f));
    way.SetDestination(TankPoint(400.0f, 200.0f, 1.0f), -1.0f, 0.0f, false, false);
    int cycle = -1;
    int cycles = -1;
    // Before moving: cycle 0 of 9, the 297-unit leg divided by the 30 units of a swim cycle,
    // rounded down.
    EXPECT_FLOAT_EQ(way.GetStepProgress(cycle, cycles), 0.0f);
    EXPECT_EQ(cycle, 0);
    EXPECT_EQ(cycles, 9); // 297 / 30
    // Nine updates travel 45: one full cycle of 30 and 15 into the second, a progress of 0.5.
    for (int i = 0; i < 9; ++i) {
        way.Update(0.05f); // 5 units a frame
    }
    float progress = way.GetStepProgress(cycle, cycles);
    EXPECT_EQ(cycle, 1);
    EXPECT_NEAR(progress, 15.0f / 30.0f, 0.02f);
}

TEST_F(FishWayTest, HostileDistancesPerAnimationAreReportedAndTheDefaultTaken)
{
    // Zero, negative and NaN distances are each reported and replaced with the default 30.
    for (const char* value : {"0", "-5", "nan"}) {
        testing_support::ClearLog();
        std::string info = std::string("maxAngle=\"30\" turnTime=\"0.5\" distPerAnimation=\"") + value + "\"";
        TestWay& way = MakeWay(Description(info));
        EXPECT_TRUE(checks::Logged("\"distPerAnimation\" must be above 0")) << value;
        EXPECT_FLOAT_EQ(way.GetDistPerAnimation(), 30.0f);
        way.StandAt(TankPoint(100.0f, 200.0f, 1.0f));
        way.SetDestination(TankPoint(400.0f, 200.0f, 1.0f), -1.0f, 0.0f, false, false);
        int cycle = 0;
        int cycles = 0;
        // With the default in place the progress stays finite.
        EXPECT_TRUE(std::isfinite(way.GetStepProgress(cycle, cycles)));
    }
}

TEST_F(FishWayTest, TheGroupsFirstMemberDrivesTheClockAndOthersKeepPace)
{
    PermanentStorage::SetLocalFloat("temp:test group", 0.0f);
    TestWay& leader = MakeWay();
    leader.StandAt(TankPoint(100.0f, 200.0f, 1.0f));
    leader.SetDestination(TankPoint(500.0f, 200.0f, 1.0f), 10.0f, 0.0f, false, false);
    // In mode 1 the leader writes the clock from its own progress, about 1 - t after one update.
    leader.GetGroupPath().progress = GroupClock();
    leader.GetGroupPath().mode = 1;
    leader.Update(0.05f);
    float clock = PermanentStorage::GetLocalFloatOrDef("temp:test group", -1.0f);
    EXPECT_NEAR(clock, 1.0f - leader.GetT(), 0.07f);

    TestWay& member = MakeWay();
    member.StandAt(TankPoint(100.0f, 200.0f, 1.0f));
    member.SetDestination(TankPoint(500.0f, 200.0f, 1.0f), 10.0f, 0.0f, false, false);
    member.GetGroupPath().progress = GroupClock();
    // In mode 2 the member reads the clock and adjusts its pace to it.
    member.GetGroupPath().mode = 2;
    // Behind the clock: faster.
    PermanentStorage::SetLocalFloat("temp:test group", 0.5f);
    member.Update(0.05f);
    // A clock of 0.5 is behind the member, so its speed rises from 100 to 110.
    EXPECT_FLOAT_EQ(member.GetSpeed(), 110.0f);
    // Ahead of it: slower, twice as hard.
    PermanentStorage::SetLocalFloat("temp:test group", 3.0f);
    member.Update(0.05f);
    // A clock of 3.0 is ahead of it, so the speed falls to 90.
    EXPECT_FLOAT_EQ(member.GetSpeed(), 90.0f);
}

// --- Animation ------------------------------------------------------------------

TEST_F(FishWayTest, AnimationNamesSelectTheSideFrontAndBackAnimations)
{
    TestWay& way = MakeWay(Description("maxAngle=\"30\" turnTime=\"0.5\"",
        "side=\"fish_side\" side_1=\"fish_side_a\" side_2=\"fish_side_b\" front=\"fish_front\" back=\"fish_back\""));
    // side, side_1 and side_2 give three side animations.
    EXPECT_EQ(way.GetSideAnimationCount(), 3);
    EXPECT_EQ(way.GetCurrentAnimation(), ResourceManager::FindAnimation("fish_side"));
    struct Case {
        const char* name;
        const char* animation;
    };
    // "side_swim_N" picks side_N, "side_swim" the first side animation, and the two turns the
    // front and back ones.
    for (const Case& c : {Case{"side_swim_2", "fish_side_b"}, Case{"side_swim_1", "fish_side_a"},
             Case{"front_turn", "fish_front"}, Case{"back_turn", "fish_back"}, Case{"side_swim", "fish_side"}}) {
        way.SetAnimation(c.name);
        EXPECT_EQ(way.GetCurrentAnimation(), ResourceManager::FindAnimation(c.animation)) << c.name;
    }
    // Unknown names fail an assertion and leave fish_side, the last good animation.
    for (const char* bad : {"swim", "side_swim_3", "side_swim_x"}) {
        EXPECT_FALSE(checks::FirstFailure([&] { way.SetAnimation(bad); }).empty()) << bad;
        EXPECT_EQ(way.GetCurrentAnimation(), ResourceManager::FindAnimation("fish_side"));
    }
    // The default description has one side animation.
    EXPECT_EQ(MakeWay().GetSideAnimationCount(), 1);
}

TEST_F(FishWayTest, TheFrameIsChosenByThePhaseBroughtIntoOneCycle)
{
    TestWay& way = MakeWay();
    UsingPointer<Render::Animation> side = ResourceManager::GetAnimation("fish_side");
    struct Case {
        float phase;
        int frame;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The phase is brought into [0, 1) and scaled by the 12 frames: 0.25 gives frame 3, and so do
    // 1.25 and -0.75, while 0.999 gives 11. Huge, infinite and NaN phases give frame 0.
    const Case cases[] = {{0.0f, 0}, {0.25f, 3}, {1.25f, 3}, {-0.75f, 3}, {0.999f, 11}, {1.0f, 0}, {-1e-9f, 0},
        {1e30f, 0}, {-1e30f, 0}, {inf, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        UsingPointer<Render::Texture> frame = way.GetTexture(c.phase);
        EXPECT_EQ(frame, side->GetFrame(c.frame)) << c.phase;
    }
}

// --- Fog and shadow ---------------------------------------------------------------

TEST_F(FishWayTest, DepthFogIsReadFromTheTableAtTheDepthsHeight)
{
    // The fog table row runs from 320 at the back to 40 at the front, 180 halfway.
    EXPECT_EQ(FishAnimation::GetFogTableY(1.0f), 40);
    EXPECT_EQ(FishAnimation::GetFogTableY(0.0f), 320);
    EXPECT_EQ(FishAnimation::GetFogTableY(0.5f), 180);
    TestTankControl client(WeakPointer<Control>(), Element(ClientXml("c", 0.5f)));
    // Fog off for the control's own height; the fish's lookup reads on.
    EXPECT_FLOAT_EQ(client.GetFogRate(), 0.0f);
    // Read at screen height 100 the rate is 0.15 × 40 / 147; at 30 it is 0 and at 400 it is 0.475.
    EXPECT_NEAR(client.GetFogRate(100), 0.15f * 40.0f / 147.0f, 1e-6f);
    EXPECT_FLOAT_EQ(client.GetFogRate(30), 0.0f);
    EXPECT_FLOAT_EQ(client.GetFogRate(400), 0.475f);
    // Rates 0 and 1 give the ends -999.9 and 999.9.
    EXPECT_FLOAT_EQ(FishAnimation::FogRateToDepth(0.0f), -999.9f);
    EXPECT_NEAR(FishAnimation::FogRateToDepth(1.0f), 999.9f, 1e-3f);
    // A fixed rate overrides the table.
    client.SetFixedFogRate(0.3f);
    EXPECT_FLOAT_EQ(client.GetFogRate(100), 0.3f);
}

TEST_F(FishWayTest, HigherFishAreFoggedWarmer)
{
    Color fog(32, 48, 64);
    // At or below y 20 the fog colour is kept; at maxY 400 it becomes (200, 200, 127), and at 210,
    // halfway, the mix is halfway.
    EXPECT_EQ(FishAnimation::MixFogColour(fog, 10.0f, 400.0f), fog);
    EXPECT_EQ(FishAnimation::MixFogColour(fog, 20.0f, 400.0f), fog);
    EXPECT_EQ(FishAnimation::MixFogColour(fog, 400.0f, 400.0f), Color(200, 200, 127));
    EXPECT_EQ(FishAnimation::MixFogColour(fog, 210.0f, 400.0f), Color::Lerp(fog, Color(200, 200, 127), 0.5f));
}

TEST_F(FishWayTest, TheShadowFadesAsTheFishRises)
{
    // Full alpha up to 20 above the floor and none from 150 up; 85, the middle, gives 0.5.
    EXPECT_FLOAT_EQ(FishWay::GetShadowAlpha(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(FishWay::GetShadowAlpha(20.0f), 1.0f);
    EXPECT_FLOAT_EQ(FishWay::GetShadowAlpha(85.0f), 0.5f);
    EXPECT_FLOAT_EQ(FishWay::GetShadowAlpha(150.0f), 0.0f);
    EXPECT_FLOAT_EQ(FishWay::GetShadowAlpha(500.0f), 0.0f);
}

TEST_F(FishWayTest, TheShadowLiesOnTheFloorLineUnderTheFish)
{
    TestWay& way = MakeWay();
    UsingPointer<Render::Texture> shadow = ResourceManager::GetTexture("shadow");
    // The first side frame gives the draw its width.
    way.SetFrame(way.GetFirstSideFrame());
    struct Case {
        float y;
        int grey;
    };
    // The white shadow's grey is its alpha: 255 at y 0, about 128 at 85 and 0 at 200.
    for (const Case& c : {Case{0.0f, 255}, Case{85.0f, 128}, Case{200.0f, 0}}) {
        way.StandAt(TankPoint(400.0f, c.y, 0.5f));
        BeginFrame();
        way.DrawShadow(shadow);
        EndFrame();
        // Floor line 160; the frame is 40 wide, drawn at 0.8 of it.
        EXPECT_NEAR(ReadPixelAt(400, 160).r, c.grey, 2) << c.y;
        // 384 lies 16 left of the centre, at the edge of the 32-wide shadow; 420 and 166 lie
        // outside it.
        EXPECT_NEAR(ReadPixelAt(384, 162).r, c.grey, 2) << c.y;
        EXPECT_EQ(ReadPixelAt(420, 160).r, 0);
        EXPECT_EQ(ReadPixelAt(400, 166).r, 0);
    }
}

// --- Body and pixel test --------------------------------------------------------

class FishBodyTest : public FishWayTest {
protected:
    // Draws the body at the fish's place (at its depth's scale) over black.
    void DrawBody(TestWay& way)
    {
        BeginFrame();
        Render::device.PushMatrix();
        // The drawing is placed at the fish's x and screen height.
        Render::device.Translate(way.GetPosition().x, way.GetScreenY(), 0.0f);
        float s = way.GetDrawScale();
        // Scaled by the depth's draw scale, with z flattened to 0.
        Render::device.Scale3(s, s, 0.0f);
        FishBodyDraw::Draw(way);
        Render::device.PopMatrix();
        EndFrame();
    }

    // Every point of a grid around the fish: the pixel test answers what
    // was drawn there. Pictures drawn with smoothing (exact: false) leave
    // faint edges and translucent fins that the test need not hit; a hit
    // must still lie on a drawn pixel.
    void ExpectPixelTestMatchesDrawing(TestWay& way, bool exact = true)
    {
        int hits = 0;
        int sy = static_cast<int>(way.GetScreenY());
        int x0 = static_cast<int>(way.GetPosition().x);
        // A 15 × 20 grid: every 2 pixels from -14 to 14 in y and every 3 from -28 to 28 in x.
        for (int dy = -14; dy <= 14; dy += 2) {
            for (int dx = -28; dx <= 28; dx += 3) {
                Rgb pixel = ReadPixelAt(x0 + dx, sy + dy);
                // The background is black, so any non-zero channel means a drawn pixel.
                bool drawn = pixel.r + pixel.g + pixel.b > 0;
                bool hit = way.IsPointOnBody(Point(x0 + dx, sy + dy));
                // Pixel centres and edges may round either way.
                bool edge = way.IsPointOnBody(Point(x0 + dx + 1, sy + dy)) != hit ||
                            way.IsPointOnBody(Point(x0 + dx - 1, sy + dy)) != hit ||
                            way.IsPointOnBody(Point(x0 + dx, sy + dy + 1)) != hit ||
                            way.IsPointOnBody(Point(x0 + dx, sy + dy - 1)) != hit;
                // Points with a neighbour across the body's edge are skipped. At the others a hit
                // must match the drawing, and with exact false only the hits are checked.
                if (!edge && (exact || hit)) {
                    EXPECT_EQ(hit, drawn) << dx << "," << dy << " " << pixel;
                }
                hits += hit ? 1 : 0;
            }
        }
        // More than five grid points hit, so the body lay on the grid at all.
        EXPECT_GT(hits, 5);
    }
};

TEST_F(FishBodyTest, ThePixelTestHitsExactlyTheDrawnBody)
{
    TestWay& way = MakeWay();
    // Heading left: the opaque right half of the frame stays on the right.
    way.StandAt(TankPoint(400.0f, 150.0f, 1.0f));
    // TurnTo finishes the turn, so the side frame is drawn heading left.
    way.TurnTo(TankPoint(100.0f, 150.0f, 1.0f));
    DrawBody(way);
    int sy = static_cast<int>(way.GetScreenY());
    int x = static_cast<int>(way.GetPosition().x);
    // 10 right of the fish's x is drawn and hit; 10 left of it is neither.
    EXPECT_GT(ReadPixelAt(x + 10, sy).r, 0);
    EXPECT_EQ(ReadPixelAt(x - 10, sy).r, 0);
    EXPECT_TRUE(way.IsPointOnBody(Point(x + 10, sy)));
    EXPECT_FALSE(way.IsPointOnBody(Point(x - 10, sy)));
    ExpectPixelTestMatchesDrawing(way);
    // Heading right: mirrored.
    way.TurnTo(TankPoint(700.0f, 150.0f, 1.0f));
    DrawBody(way);
    // The frame's opaque half is now to the left of x.
    EXPECT_EQ(ReadPixelAt(x + 10, sy).r, 0);
    EXPECT_TRUE(way.IsPointOnBody(Point(x - 10, sy)));
    ExpectPixelTestMatchesDrawing(way);
}

TEST_F(FishBodyTest, ThePixelTestFollowsPitchSizeAndDepth)
{
    TestWay& way = MakeWay();
    // Depth 0.3 and size 0.8 shrink the body; five updates of a climbing leg with end pitch 20
    // tilt it.
    way.StandAt(TankPoint(400.0f, 150.0f, 0.3f));
    way.SetFishSize(0.8f);
    way.SetDestination(TankPoint(650.0f, 250.0f, 0.3f), -1.0f, 20.0f, false, false);
    for (int i = 0; i < 5; ++i) {
        way.Update(0.05f);
    }
    DrawBody(way);
    ExpectPixelTestMatchesDrawing(way);
}

TEST_F(FishBodyTest, TheBodyPlaysTheSwimCycleAlongTheLeg)
{
    TestWay& way = MakeWay();
    way.StandAt(TankPoint(100.0f, 150.0f, 1.0f));
    way.SetDestination(TankPoint(400.0f, 150.0f, 1.0f), -1.0f, 0.0f, false, false);
    UsingPointer<Render::Animation> side = ResourceManager::GetAnimation("fish_side");
    DrawBody(way);
    // At the leg's start the frame is 0.
    EXPECT_EQ(way.GetFrame(), side->GetFrame(0));
    for (int i = 0; i < 3; ++i) {
        way.Update(0.05f); // 15 of the cycle's 30
    }
    DrawBody(way);
    // 15 units of the 30-unit cycle is phase 0.5: frame 6 of 12.
    EXPECT_EQ(way.GetFrame(), side->GetFrame(6));
    EXPECT_NEAR(way.GetPhase(), 0.5f, 0.01f);
    // A new leg starts where the cycle stands.
    way.SetDestination(TankPoint(700.0f, 150.0f, 1.0f), -1.0f, 0.0f, false, false);
    DrawBody(way);
    EXPECT_EQ(way.GetFrame(), side->GetFrame(6));
}

TEST_F(FishBodyTest, ATurnPlaysItsAnimationOnceOverTheTurnTime)
{
    TestWay& way = MakeWay();
    way.StandAt(TankPoint(400.0f, 150.0f, 1.0f));
    way.SetDestination(TankPoint(100.0f, 150.0f, 1.0f), -1.0f, 0.0f, false, false);
    UsingPointer<Render::Animation> front = ResourceManager::GetAnimation("fish_front");
    DrawBody(way);
    // The turn starts on front frame 0; after 0.25 s of the 0.5 s turn it shows frame 4 of 8.
    EXPECT_EQ(way.GetFrame(), front->GetFrame(0));
    way.Update(0.25f);
    DrawBody(way);
    EXPECT_EQ(way.GetFrame(), front->GetFrame(4));
}

TEST_F(FishBodyTest, DrawOffsetsFollowTheDirectionOfTheBody)
{
    TestWay& way = MakeWay();
    way.StandAt(TankPoint(400.0f, 150.0f, 1.0f));
    way.TurnTo(TankPoint(100.0f, 150.0f, 1.0f));
    // GetShake is subtracted from the offset below, so only the body's direction counts.
    DrawBody(way);
    // Heading left, level: the mouth at the left stays left.
    FPoint mouth = way.GetDrawOffset(FPoint(-15.0f, 2.0f)) - way.GetShake();
    EXPECT_NEAR(mouth.x, -15.0f, 0.01f);
    EXPECT_NEAR(mouth.y, 2.0f, 0.01f);
    way.TurnTo(TankPoint(700.0f, 150.0f, 1.0f));
    DrawBody(way);
    // Heading right, the x of (-15, 2) is mirrored to 15 and y is unchanged.
    mouth = way.GetDrawOffset(FPoint(-15.0f, 2.0f)) - way.GetShake();
    EXPECT_NEAR(mouth.x, 15.0f, 0.01f);
    EXPECT_NEAR(mouth.y, 2.0f, 0.01f);
}

TEST_F(FishBodyTest, DeepFishAreFoggedMoreThanFrontFish)
{
    Color fog(30, 200, 230);
    // Draws one fish at the depth, heading left, with the fog depth of a client at that depth, and
    // returns the pixel 10 right of its x, on the opaque half.
    auto drawnAt = [&](float depth) {
        TestWay& way = MakeWay();
        way.StandAt(TankPoint(400.0f, 150.0f, depth));
        way.TurnTo(TankPoint(100.0f, 150.0f, depth));
        TestTankControl client(WeakPointer<Control>(), Element(ClientXml("c", depth)));
        BeginFrame();
        {
            // The fog scope switches fog on for the body and off again when it ends; the fog
            // colour set before the scope must come back too.
            FishFogScope fogged(fog);
            EXPECT_TRUE(Render::device.IsFogEnabled());
            Render::device.PushMatrix();
            Render::device.Translate(0.0f, 0.0f, FishAnimation::GetFogDepth(client, depth));
            Render::device.Translate(way.GetPosition().x, way.GetScreenY(), 0.0f);
            FishBodyDraw::Draw(way);
            Render::device.PopMatrix();
        }
        EndFrame();
        EXPECT_FALSE(Render::device.IsFogEnabled());
        return ReadPixelAt(static_cast<int>(way.GetPosition().x) + 10, static_cast<int>(way.GetScreenY()));
    };
    Color before = Render::device.GetFogColor();
    Rgb front = drawnAt(1.0f);
    Rgb back = drawnAt(0.0f);
    EXPECT_EQ(Render::device.GetFogColor(), before);
    auto distance = [&](const Rgb& c) { return std::abs(c.r - fog.r) + std::abs(c.g - fog.g) + std::abs(c.b - fog.b); };
    // The front fish keeps frame 0's red of 20.
    EXPECT_EQ(front.r, FrameColour(0).r); // the front glass has no fog
    // The back fish's colour lies more than 50 nearer the fog colour.
    EXPECT_LT(distance(back), distance(front) - 50) << back.r << "," << back.g << "," << back.b;
}

TEST_F(FishBodyTest, ALongFreeLegRollsOverItsFirstTwoCycles)
{
    TestWay& way = MakeWay(Description("maxAngle=\"30\" turnTime=\"0.5\"",
        "side=\"fish_side\" side_1=\"fish_side_a\" front=\"fish_front\" back=\"fish_back\""));
    UsingPointer<Render::Animation> roll = ResourceManager::GetAnimation("fish_side_a");
    // A turn first: it allows a roll on the leg after it.
    way.StandAt(TankPoint(600.0f, 150.0f, 1.0f));
    // A leftward leg from 600 starts with a turn.
    way.SetDestination(TankPoint(100.0f, 150.0f, 1.0f), -1.0f, 0.0f, false, false);
    while (way.IsTurning()) {
        DrawBody(way);
        way.Update(0.05f);
    }
    // No roll during the turn; the first draw after it starts the roll on fish_side_a.
    EXPECT_EQ(way.GetRotateFaza(), 0);
    DrawBody(way);
    EXPECT_EQ(way.GetCurrentAnimation(), ResourceManager::FindAnimation("fish_side_a"));
    EXPECT_EQ(way.GetRotateFaza(), 1);
    // Half of the first cycle is a quarter of the roll.
    for (int i = 0; i < 3; ++i) {
        // Three updates travel 15 units, half of the first cycle and a quarter of the roll over
        // two cycles: frame 1 of the roll's 4.
        way.Update(0.05f);
    }
    DrawBody(way);
    EXPECT_EQ(way.GetFrame(), roll->GetFrame(1));
    // Ten more updates bring the total to 65 units, past the two cycles (60), so the roll has
    // ended.
    for (int i = 0; i < 10; ++i) {
        way.Update(0.05f);
    }
    DrawBody(way);
    EXPECT_EQ(way.GetCurrentAnimation(), ResourceManager::FindAnimation("fish_side"));
    EXPECT_EQ(way.GetRotateFaza(), 0);
}

// --- The game's own kinds -------------------------------------------------------

// The fish kinds of the game's data folder (linked into the test's folder).
class GameFishTest : public FishBodyTest {
protected:
    void SetUp() override
    {
        FishBodyTest::SetUp();
        // Links the game's textures, ui folder and fish resources into the test folder; a path
        // left by an earlier run is removed first, since symlink fails on an existing path.
        for (const char* entry : {"textures", "ui", "fish_resources.xml"}) {
            const std::string target = std::string(GAME_DATA_FOLDER) + entry;
            ::unlink((_folder + entry).c_str());
            ASSERT_EQ(::symlink(target.c_str(), (_folder + entry).c_str()), 0) << entry;
        }
        ResourceManager::LoadResourceFile("fish_resources.xml");
        TemplateLib::LoadTemplate("ui/fish_templates.xml");
        testing_support::ClearLog();
    }

    TestWay& MakeKind(const std::string& kind)
    {
        // The copies are held in _templates, so the elements the ways point to outlive MakeKind.
        _templates.push_back(TemplateLib::CopyTemplate(kind + "ControlTemplate", true));
        WeakPointer<XmlElement> fish = _templates.back();
        fish->VisitAll();
        _ways.push_back(std::make_unique<TestWay>(WeakPointer<ZOrderControl>(_tank), WeakPointer<XmlElement>(fish)));
        TestWay& way = *_ways.back();
        way.SetSpeed(100.0f);
        way.SetMinSpeed(50.0f);
        way.SetAcceleration(100.0f);
        return way;
    }

    std::vector<HardPointer<XmlElement>> _templates;
};

TEST_F(GameFishTest, TheGamesKindsSwimTurnAndAreHitOnTheirBodies)
{
    struct Case {
        const char* kind;
        int sides;
    };
    // The guppy has one side animation and the tetra two.
    for (const Case& c : {Case{"guppy", 1}, Case{"tetra", 2}}) {
        TestWay& way = MakeKind(c.kind);
        EXPECT_EQ(way.GetSideAnimationCount(), c.sides) << c.kind;
        way.SetFrame(way.GetFirstSideFrame());
        // The first side frame must be wider than 20.
        EXPECT_GT(way.GetFrameWidth(), 20.0f) << c.kind;
        way.StandAt(TankPoint(400.0f, 150.0f, 1.0f));
        way.TurnTo(TankPoint(100.0f, 150.0f, 1.0f));
        DrawBody(way);
        // The game's pictures are smoothed, so only hits are checked.
        ExpectPixelTestMatchesDrawing(way, false);
        // 30 s of random legs, drawn once a second; the log must stay empty throughout.
        for (int frame = 0; frame < 60 * 30; ++frame) {
            if (!way.Update(1.0f / 60.0f)) {
                bool found = false;
                way.GoTo(way.ChooseDestination(way.GetPosition(), false, found), -1.0f, 0.0f, false);
            }
            if (frame % 60 == 0) {
                DrawBody(way);
            }
        }
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// --- Landing net and boxes ----------------------------------------------------------

TEST_F(FishWayTest, TheLandingNetDrawsItsFrontOnlyAfterItsBack)
{
    LandingNet net;
    net.SetPathOffset(FPoint(100.0f, 200.0f));
    BeginFrame();
    // Drawing the front before the back does not count the back as drawn.
    net.DrawFront();
    EXPECT_FALSE(net.IsBackDrawn());
    net.DrawBack();
    EXPECT_TRUE(net.IsBackDrawn());
    // The draw point lies 65 left of and 25 above the path offset (100, 200): (35, 175).
    EXPECT_FLOAT_EQ(net.GetDrawPoint().x, 35.0f);
    EXPECT_FLOAT_EQ(net.GetDrawPoint().y, 175.0f);
    // A second back with no front in between fails an assertion; the next front clears the back.
    EXPECT_FALSE(checks::FirstFailure([&] { net.DrawBack(); }).empty());
    net.DrawFront();
    EXPECT_FALSE(net.IsBackDrawn());
    EndFrame();
}

TEST_F(FishWayTest, BoxesOverlapWhenACornerOfEitherLiesInTheOther)
{
    struct Case {
        Rect a, b;
        bool overlap;
    };
    // Rects are x, y, width and height. The cases cover overlapping boxes, containment either way,
    // boxes apart, one pixel apart, touching and crossing.
    const Case cases[] = {
        {Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), true},
        {Rect(0, 0, 10, 10), Rect(2, 2, 3, 3), true},
        {Rect(2, 2, 3, 3), Rect(0, 0, 10, 10), true},
        {Rect(0, 0, 10, 10), Rect(20, 0, 10, 10), false},
        {Rect(0, 0, 10, 10), Rect(11, 0, 10, 10), false},
        // Touching: the corner on the other's edge lies inside it.
        {Rect(0, 0, 10, 10), Rect(10, 0, 10, 10), true},
        // A cross: no corner inside the other.
        {Rect(0, 4, 20, 2), Rect(9, 0, 2, 20), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FishWay::BoxesOverlap(c.a, c.b), c.overlap) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    }
}

TEST_F(FishWayTest, ADepthChangeIsBlockedByAClientBetweenTheDepths)
{
    // A rock client at depth fraction 0.4 lies between the leg's 0.5 and 0.3.
    StoreContent(ClientXml("rock", 0.4f, 380, 100, "#00ff00", 60));
    _tank = MakeTank();
    TestWay& way = MakeWay();
    // The way's own control, at depth 0.3, passed to IsPassageFree.
    TestTankControl self(WeakPointer<Control>(_tank), Element(ClientXml("self", 0.3f, 400, 100)));
    way.StandAt(TankPoint(400.0f, 150.0f, 0.5f));
    way.SetLeg(TankPoint(400.0f, 150.0f, 0.5f), TankPoint(200.0f, 150.0f, 0.3f));
    // Inside the invisible range the rock blocks the change from 0.5 to 0.3.
    EXPECT_FALSE(way.IsPassageFree(self));
    // Outside the invisible range anything goes.
    way.SetLeg(TankPoint(750.0f, 150.0f, 0.5f), TankPoint(500.0f, 150.0f, 0.3f));
    EXPECT_TRUE(way.IsPassageFree(self));
    // Keeping the depth too.
    way.SetLeg(TankPoint(400.0f, 150.0f, 0.5f), TankPoint(200.0f, 150.0f, 0.5f));
    EXPECT_TRUE(way.IsPassageFree(self));
}

} // namespace
} // namespace aquarium_test
