// The piece effects' timing and curves; one drawn to the frame.
#include "FieldTestSupport.h"

#include "controls/AnimationService.h"
#include "gamefield/ChipEffects.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"

#include <gtest/gtest.h>

using namespace field_test;

namespace {

class ChipEffectsTest : public FieldTest {};

TEST_F(ChipEffectsTest, AReplacedPieceArcsOnlyBetweenRowsAndTiltsTowardsTheSideItMovesTo)
{
    // As the y checks show, the first four arguments act as start and end points. Here both points
    // sit on y 50, so there is no arc and no tilt.
    ReplacePieceEffect sameRow(10.0f, 50.0f, 48.0f, 50.0f, nullptr, nullptr, 1.1f, 0.0f);
    for (float p : {0.2f, 0.5f, 0.8f}) {
        EXPECT_FLOAT_EQ(sameRow.GetPosition(p).y, 50.0f);
        EXPECT_FLOAT_EQ(sameRow.GetAngle(p), 0.0f);
    }
    ReplacePieceEffect downRight(10.0f, 88.0f, 48.0f, 50.0f, nullptr, nullptr, 1.1f, 0.0f);
    EXPECT_FLOAT_EQ(downRight.GetPosition(0.2f).y, 98.0f) << "10 units over the higher end";
    // Moving right and down tilts 45 degrees at the midpoint. The mirror move, left and up, gives
    // -45.
    EXPECT_FLOAT_EQ(downRight.GetAngle(0.5f), 45.0f);
    ReplacePieceEffect upLeft(48.0f, 50.0f, 10.0f, 88.0f, nullptr, nullptr, 1.1f, 0.0f);
    EXPECT_FLOAT_EQ(upLeft.GetPosition(0.8f).y, 98.0f);
    EXPECT_FLOAT_EQ(upLeft.GetAngle(0.5f), -45.0f);
    // The scale starts below 1 (0.8 at 0.1), peaks at the 1.1 argument halfway, and ends at 1.
    EXPECT_FLOAT_EQ(sameRow.GetScale(0.1f), 0.8f);
    EXPECT_FLOAT_EQ(sameRow.GetScale(0.5f), 1.1f);
    EXPECT_FLOAT_EQ(sameRow.GetScale(1.0f), 1.0f);
}

TEST_F(ChipEffectsTest, AReplacedPieceWaitsChangesAndKeepsItsNewLookUntilItsTimeIsOver)
{
    // The change start and length vary between effects, so several runs check the ranges: start in
    // [0, 0.44) and length in [0.275, 0.66) for a time of 1.1.
    for (int run = 0; run < 20; ++run) {
        ReplacePieceEffect effect(0.0f, 0.0f, 38.0f, 0.0f, nullptr, nullptr, 1.1f, 0.0f);
        EXPECT_GE(effect.GetChangeStart(), 0.0f);
        EXPECT_LT(effect.GetChangeStart(), 0.4f * 1.1f);
        EXPECT_GE(effect.GetChangeLength(), 0.25f * 1.1f);
        EXPECT_LT(effect.GetChangeLength(), 0.6f * 1.1f);
        EXPECT_FALSE(effect.IsChanging());
        // Stepping to the middle of the change gives a progress of 0.5.
        effect.Update(effect.GetChangeStart() + effect.GetChangeLength() / 2.0f);
        EXPECT_TRUE(effect.IsChanging());
        EXPECT_NEAR(effect.GetChangeProgress(), 0.5f, 1e-4f);
        effect.Update(effect.GetChangeLength());
        EXPECT_TRUE(effect.IsChangeDone());
        // By now start + 1.5 × length has passed. For example, start 0.4 and length 0.6 give 1.3,
        // which is at least 1.1, so the effect is finished. Start 0.1 and length 0.3 give 0.55, so
        // it is not.
        EXPECT_EQ(effect.IsFinished(), effect.GetChangeStart() + 1.5f * effect.GetChangeLength() >= 1.1f);
        effect.Update(1.1f);
        EXPECT_TRUE(effect.IsFinished());
    }
}

TEST_F(ChipEffectsTest, AClearedCellSwellsMostAndGlowsFullyHalfWay)
{
    // With a 0.4 s life, halfway is 0.2 s, where the swell peaks at 0.25. A second 0.2 s ends the
    // effect.
    ClearPieceEffect effect(100, 100, UsingPointer<Render::Texture>(), UsingPointer<Render::Texture>(), 0.4f);
    EXPECT_FLOAT_EQ(effect.GetSwell(), 0.0f);
    effect.Update(0.2f);
    EXPECT_FLOAT_EQ(effect.GetSwell(), 0.25f) << "scale 1.25 and glow alpha 4 x 0.25";
    effect.Update(0.2f);
    EXPECT_TRUE(effect.IsFinished());
}

TEST_F(ChipEffectsTest, AHiddenPieceFlashesFirstAndFadesDuringTheLastThirdOfItsTime)
{
    HidePieceEffect effect(FPoint(100.0f, 100.0f), nullptr, 0.3f);
    // The share of time left p runs from 1 to 0: the flash lives while p is
    // above 0.34, the first 0.198 s of 0.3 s.
    EXPECT_FLOAT_EQ(effect.GetFlash(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(effect.GetFlash(0.67f), 0.5f);
    EXPECT_FLOAT_EQ(effect.GetFlash(0.34f), 0.0f);
    // The fade covers the last third of p, below 0.34. At p 0.17, half of that third is left, so
    // the alpha is 0.5.
    EXPECT_FLOAT_EQ(HidePieceEffect::GetFadeAlpha(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(HidePieceEffect::GetFadeAlpha(0.17f), 0.5f);
    // The scale is 1 at the start, peaks at 1.1 at two-thirds of p, and shrinks to 0.3 at the end.
    EXPECT_FLOAT_EQ(effect.GetScale(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(effect.GetScale(2.0f / 3.0f), 1.1f);
    EXPECT_FLOAT_EQ(effect.GetScale(0.0f), 0.3f);
    // 0.299 s is short of the 0.3 s life, and 0.002 s more passes it.
    effect.Update(0.299f);
    EXPECT_FALSE(effect.IsFinished());
    effect.Update(0.002f);
    EXPECT_TRUE(effect.IsFinished());
}

TEST_F(ChipEffectsTest, AChainOfExplosionsSendsTheCounterBackToTheMiddleOfItsLife)
{
    PermanentStorage::SetLocalInt("BombCounter", 2);
    PermanentStorage::SetLocalInt("MultipleBomb", 1);
    // The first line is the "Boom x" prefix followed by the stored BombCounter, and the second
    // line is "+" followed by MultipleBomb.
    BoomTextEffect effect(400.0f, 300.0f, "Boom x", 30.0f, 1.0f, 1.0f);
    EXPECT_EQ(effect.GetFirstLine(), "Boom x2");
    EXPECT_EQ(effect.GetSecondLine(), "+1");
    effect.Update(0.8f);
    EXPECT_FLOAT_EQ(effect.GetTime(), 0.8f);
    PermanentStorage::SetLocalInt("BombCounter", 3);
    PermanentStorage::SetLocalInt("MultipleBomb", 4);
    // New counters seen on this update send the time from 0.8 back to 0.5, the middle of its 1 s
    // life. The lines are read again and the text scale follows the new time.
    effect.Update(0.1f);
    EXPECT_FLOAT_EQ(effect.GetTime(), 0.5f);
    EXPECT_FLOAT_EQ(effect.GetTextScale(), 0.8f + 0.5f / 3.0f);
    EXPECT_EQ(effect.GetFirstLine(), "Boom x3");
    EXPECT_EQ(effect.GetSecondLine(), "+4");
    // 0.5 s from the middle reaches the 1 s life.
    effect.Update(0.5f);
    EXPECT_TRUE(effect.IsFinished());
}

TEST_F(ChipEffectsTest, AReplacedPieceShowsItsOldLookInPlaceBeforeTheChange)
{
    AnimationService look(ResourceManager::FindAnimation("chip_anim3"));
    look.SetCurrentFrame(5);
    ReplacePieceEffect effect(200.0f, 200.0f, 300.0f, 200.0f, &look, nullptr, 1.1f, 0.0f);
    BeginFrame();
    effect.Draw();
    EndFrame();
    // Frame 5 of the generated sheet: (15, 240, 40), 36 x 36 around (200, 200).
    EXPECT_EQ(PixelAt(183, 183), (texture_test::Rgb{15, 240, 40}));
    EXPECT_EQ(PixelAt(217, 217), (texture_test::Rgb{15, 240, 40}));
    // The 36-pixel square spans 182 to 217 on each axis, so 219 lies outside it.
    EXPECT_EQ(PixelAt(219, 219), (texture_test::Rgb{0, 0, 0}));

    // The log is cleared so the ERROR check covers only the draws during and after the change,
    // when no new look is given.
    testing_support::ClearLog();
    effect.Update(effect.GetChangeStart() + effect.GetChangeLength() / 2.0f);
    BeginFrame();
    effect.Draw();
    effect.Update(effect.GetChangeLength());
    effect.Draw();
    EndFrame();
    EXPECT_EQ(testing_support::ReadLog().find("ERROR"), std::string::npos) << "no new look is no fault";
}

} // namespace
