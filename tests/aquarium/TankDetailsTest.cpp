/*
 * Checks small tank pieces directly, without a loaded tank: the flare timer's countdown, overshoot
 * and sound; how a tank point rounds its depth; the left/right test between two points; the limits
 * of a steep move; a bubble puff's start, rise and end; and a crab control's frames, with and
 * without its animation. Each test builds its object, drives it with Update calls of known length
 * and reads back its state, the recorded sound calls or the drawn pixels.
 */
#include "AquariumTestSupport.h"

#include "Utilites/Math.h"
#include "aquarium/BubblesPuf.h"
#include "aquarium/CrabControl.h"
#include "aquarium/FishBase.h"
#include "aquarium/TankPoint.h"
#include "controls/ControlFactory.h"
#include "controls/FlarePosition.h"

#include <cmath>

namespace aquarium_test {
namespace {

// Adds nothing to AquariumTest; _sound, BeginFrame, EndFrame and ReadPixelAt come from it.
class TankDetailsTest : public AquariumTest {};

// The flare timer as the tank's decorations use it.
TEST_F(TankDetailsTest, FlareTimerKeepsItsRhythm)
{
    FlarePosition repeating(1.0f, false, 2.0f, 2.0f, 0.0f);
    EXPECT_EQ(repeating.GetFlareProgress(), 1.0f) << "countdown at the flare life";
    EXPECT_EQ(repeating.GetFlareValue(), 0.0f);
    // Half of the 1 s flare gone: the progress is 1 − 0.5 = 0.5.
    repeating.Update(0.5f);
    EXPECT_TRUE(repeating.IsFlaring());
    EXPECT_EQ(repeating.GetFlareProgress(), 0.5f);
    // The 0.75 s step ends the 1 s flare 0.25 s late, and that lateness is the overshoot of -0.25.
    repeating.Update(0.75f);
    EXPECT_TRUE(repeating.IsDone());
    EXPECT_EQ(repeating.GetOvershoot(), -0.25f);
    // The next countdown is the pause of 2 plus the flare of 1, less the 0.25 s already used:
    // 2.75.
    EXPECT_NEAR(repeating.GetCountdown(), 3.0f - 0.25f, 0.002f) << "the overshoot counts against the next cycle";
    // The overshoot lasts only for the update that ended the flare.
    repeating.Update(0.1f);
    EXPECT_EQ(repeating.GetOvershoot(), 0.0f);

    // With a last argument of 0.5, the timer is not done at 0.3 s but is done at 0.6 s.
    FlarePosition once(0.0f, true, 0.0f, 0.0f, 0.5f);
    once.Update(0.3f);
    EXPECT_FALSE(once.IsDone());
    once.Update(0.3f);
    EXPECT_TRUE(once.IsDone());
    float countdown = once.GetCountdown();
    // A 5 s update after a once timer ends changes nothing, and its progress stays at 1.
    once.Update(5.0f);
    EXPECT_EQ(once.GetCountdown(), countdown) << "a finished once timer stands";
    EXPECT_EQ(once.GetFlareProgress(), 1.0f);

    // A 0.2 s flare starts and ends inside one 0.5 s update, yet the sound "buy" plays exactly
    // once.
    FlarePosition shortFlare(0.2f, true, 0.0f, 0.0f, 0.0f);
    shortFlare.SetSoundName("buy");
    shortFlare.Update(0.5f);
    EXPECT_TRUE(shortFlare.IsDone()) << "started and ended in one update";
    EXPECT_EQ(_sound->CountCalls("Play sound/buy.wav"), 1);

    // With pause arguments 3 and 1, a 1 s flare is followed by a countdown of 3 + 1 = 4.
    FlarePosition fixedPause(1.0f, false, 3.0f, 1.0f, 0.0f);
    fixedPause.Update(1.0f);
    EXPECT_NEAR(fixedPause.GetCountdown(), 4.0f, 0.002f) << "the larger minimum is the pause";
}

TEST_F(TankDetailsTest, TankPointsRoundTheirDepth)
{
    struct Case {
        float z;
        int depth;
    };
    // The depth is z × 280 rounded to the nearest whole number: 0.5 gives 140, 0.0017 gives 0.476
    // and so 0, and 0.0018 gives 0.504 and so 1.
    for (const Case& c : {Case{0.5f, 140}, Case{1.0f, 280}, Case{0.0017f, 0}, Case{0.0018f, 1}, Case{0.0f, 0}}) {
        EXPECT_EQ(TankPoint(1.0f, 2.0f, c.z).depth, c.depth) << c.z;
    }
    TankPoint point;
    EXPECT_EQ(point.depth, 0);
    // Gives back the z of 0.5 that the point was built with.
    EXPECT_EQ(TankPoint(0, 0, 0.5f).GetDepthFraction(), 0.5f);
}

TEST_F(TankDetailsTest, OnlyAStrictlyLargerXIsRightOf)
{
    struct Case {
        float ax, bx;
        bool right;
    };
    // Equal x (3 against 3) is not right of; negative x values compare the same way.
    for (const Case& c : {Case{5.0f, 4.0f, true}, Case{4.0f, 5.0f, false}, Case{3.0f, 3.0f, false},
                          Case{-1.0f, -2.0f, true}}) {
        // Height and depth never count.
        EXPECT_EQ(FishBase::IsRightOf(TankPoint(c.ax, 100.0f, 0.0f), TankPoint(c.bx, 0.0f, 1.0f)), c.right)
            << c.ax << " " << c.bx;
    }
}

TEST_F(TankDetailsTest, SteepMovesHaveThreeLimits)
{
    SteepMoveLimits limits(30.0f);
    struct Case {
        float dx;
        float dy;
        int depthStep;
        bool steep;
    };
    // The cases pin three limits. A horizontal step of 200 is steep and 199.9 is not. A rise of
    // 180 over 300 (0.6) is steep and 170 over 300 (about 0.567) is not; the two sit either side
    // of tan 30° ≈ 0.577. A depth step of 40 is steep and 41 is not. The last case shows that
    // signs make no difference.
    for (const Case& c : {Case{200.0f, 500.0f, 0, true}, Case{199.9f, 500.0f, 0, false}, Case{300.0f, 170.0f, 0, false},
             Case{300.0f, 180.0f, 0, true}, Case{300.0f, 180.0f, 41, false}, Case{300.0f, 180.0f, 40, true},
             Case{-300.0f, -180.0f, -40, true}}) {
        TankPoint a(100.0f, 100.0f, 0.0f);
        TankPoint b = a;
        b.x += c.dx;
        b.y += c.dy;
        // Both depths are raised by 50, so the -40 step still leaves b at depth 10.
        b.depth += c.depthStep + 50;
        a.depth += 50;
        EXPECT_EQ(limits.IsSteepMove(a, b), c.steep) << c.dx << " " << c.dy << " " << c.depthStep;
    }
}

TEST_F(TankDetailsTest, BubblePuffRisesAndEnds)
{
    TankPoint from(400.0f, 100.0f, 0.0f);
    // A count of 0 is finished from the start.
    BubblesPuf none(from, TankPoint(500.0f, 100.0f, 0.0f), 0, 100.0f);
    EXPECT_TRUE(none.IsFinished());

    // Start equal to target: the positions must stay finite even though the direction has no
    // length.
    BubblesPuf still(from, from, 5, 100.0f);
    still.Update(0.5f);
    for (const BubblesPuf::Bubble& bubble : still.GetBubbles()) {
        EXPECT_TRUE(std::isfinite(bubble.position.x) && std::isfinite(bubble.position.y));
    }

    BubblesPuf puff(TankPoint(400.0f, 100.0f, 1.0f), TankPoint(500.0f, 100.0f, 0.0f), 30, 100.0f);
    // The radius follows the start point's z: 6 for this puff at z 1, and 3 for the one at z 0.
    EXPECT_EQ(puff.GetRadius(), 6.0f);
    EXPECT_EQ(none.GetRadius(), 3.0f);
    ASSERT_EQ(puff.GetBubbles().size(), 30u);
    for (const BubblesPuf::Bubble& bubble : puff.GetBubbles()) {
        // Each x speed falls in [80, 120), around the 100 passed in.
        EXPECT_GE(bubble.velocity.x, 80.0f);
        EXPECT_LT(bubble.velocity.x, 120.0f);
        // Every bubble starts at x 402, 2 units from 400 towards the target at 500.
        EXPECT_EQ(bubble.position.x, 402.0f) << "the start a little towards the target";
    }
    float highest = 0.0f;
    // 85 frames of 0.05 s. The highest y seen in any frame must pass 150, 50 above the start.
    for (int frame = 0; frame < 85; ++frame) {
        puff.Update(0.05f);
        for (const BubblesPuf::Bubble& bubble : puff.GetBubbles()) {
            highest = std::max(highest, bubble.position.y);
        }
    }
    EXPECT_GT(highest, 150.0f) << "they rise";
    EXPECT_TRUE(puff.IsFinished()) << "all gone by 4.25 s";
}

// The crab rests on its last frame and plays its frames once per flare.
TEST_F(TankDetailsTest, CrabPlaysItsAnimationPerFlare)
{
    HardPointer<XmlElement> xe = Element("<CrabControl time=\"1.0\" firstPlay=\"0.5\" minPause=\"2\" maxPause=\"1\">"
                                         "<position x=\"100\" y=\"100\"/><animation animationId=\"caustic\"/>"
                                         "<animationPos x=\"20\" y=\"10\"/></CrabControl>");
    HardPointer<CrabControl> crab(new CrabControl(WeakPointer<Control>(), xe));
    // Before any update the crab shows frame 3, its resting frame.
    EXPECT_EQ(crab->GetCurrentFrame(), 3);
    crab->Update(0.5f);
    crab->Update(0.5f);
    // One second in, it shows frame 1; at 1.45 s frame 2; and at 1.55 s it is back on 3.
    EXPECT_EQ(crab->GetCurrentFrame(), 1) << "half way through the play";
    crab->Update(0.45f);
    EXPECT_EQ(crab->GetCurrentFrame(), 2);
    crab->Update(0.1f);
    EXPECT_EQ(crab->GetCurrentFrame(), 3) << "resting";
    BeginFrame();
    crab->Draw();
    EndFrame();
    // (120, 110) is the position (100, 100) plus the animationPos (20, 10).
    EXPECT_EQ(ReadPixelAt(120, 110), (Rgb{180, 180, 180})) << "the last frame centred on its point";
    EXPECT_EQ(ReadPixelAt(100, 100), (Rgb{0, 0, 0})) << "no background";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// A crab whose file lacks its animation names it once and shows only its
// still picture.
TEST_F(TankDetailsTest, ACrabWithoutItsAnimationIsNamedAndShowsItsPictureOnly)
{
    const std::string file = "ui/crab_without_animation.xml";
    // Built through the factory from the named file's element without "animation", so the crab has
    // its position, its animationPos and the staticFonId "white".
    HardPointer<CrabControl> crab = ControlFactory::CreateControl(WeakPointer<Control>(),
        ParseWithout(file,
            "<CrabControl time=\"1.0\" staticFonId=\"white\"><position x=\"100\" y=\"100\"/>"
            "<animation animationId=\"caustic\"/><animationPos x=\"20\" y=\"10\"/></CrabControl>",
            "animation")).Cast<CrabControl>();
    // The factory result must cast to a CrabControl.
    ASSERT_TRUE(crab != NULL);
    crab->Update(0.5f);
    // With no frames, an update leaves the frame at 0.
    EXPECT_EQ(crab->GetCurrentFrame(), 0);
    BeginFrame();
    crab->Draw();
    EndFrame();
    // The still picture covers (103, 103), just inside the position (100, 100).
    EXPECT_EQ(ReadPixelAt(103, 103), (Rgb{255, 255, 255})) << "the still picture";
    EXPECT_EQ(ReadPixelAt(120, 110), (Rgb{0, 0, 0})) << "no frame";
    // The missing animation is named exactly once for this file.
    EXPECT_EQ(NamedAsMissing(file, "CrabControl", "animation"), 1u) << testing_support::ReadLog();
}

} // namespace
} // namespace aquarium_test
