// The cross-fading picture of buttons: the fade steps, the queue rules, the
// pulse that waits for its cycle, and the blend as drawn.

#include "WidgetsTestSupport.h"

#include "render/ResourceManager.h"
#include "widgets/SmoothTextureChanger.h"

using namespace widgets_test;

namespace {

class SmoothTextureChangerTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        AddTexture("red", Solid(16, 16, RED));
        AddTexture("green", Solid(16, 16, GREEN));
        AddTexture("blue", Solid(16, 16, BLUE));
        red = ResourceManager::GetTexture("red");
        green = ResourceManager::GetTexture("green");
        blue = ResourceManager::GetTexture("blue");
        // The changer starts on red with the button fade time; the tests below show the share
        // dropping 0.35 for each 0.05 seconds.
        changer = HardPointer<SmoothTextureChanger>(new SmoothTextureChanger(red, BUTTON_CHANGE_TIME));
    }

    // Drops the changer and the texture pointers before the base fixture tears down, so the test
    // no longer holds any of them then.
    void TearDown() override
    {
        changer = nullptr;
        red = green = blue = SmoothTextureChanger::TexturePointer();
        WidgetsTest::TearDown();
    }

    // Returns the textures still waiting behind the current one, in the order they will be faded
    // to.
    std::vector<SmoothTextureChanger::TexturePointer> Queue() const { return changer->GetNextTextures(); }

    SmoothTextureChanger::TexturePointer red, green, blue;
    HardPointer<SmoothTextureChanger> changer;
};

TEST_F(SmoothTextureChangerTest, AFadeOfASeventhOfASecondTakesThreeStepsOfAFiftieth)
{
    changer->SetTexture(blue);
    // The share falls from 1.0 to 0.65 and then to 0.30; the third step would pass zero, so the
    // fade ends with blue as the current texture at share 1.
    changer->Update(0.05f);
    EXPECT_NEAR(changer->GetCurrentTextureShare(), 0.65f, 1e-5);
    changer->Update(0.05f);
    EXPECT_NEAR(changer->GetCurrentTextureShare(), 0.3f, 1e-5);
    EXPECT_TRUE(changer->GetCurrentTexture() == red);
    changer->Update(0.05f);
    EXPECT_EQ(changer->GetCurrentTextureShare(), 1.0f);
    EXPECT_TRUE(changer->GetCurrentTexture() == blue);
    EXPECT_TRUE(Queue().empty());
}

TEST_F(SmoothTextureChangerTest, OneLongUpdateCompletesOneFadeOnly)
{
    changer->SetTexture(green);
    changer->SetTexture(blue);
    // However long the update, only red to green completes; blue stays queued.
    changer->Update(1.0f);
    EXPECT_TRUE(changer->GetCurrentTexture() == green);
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_TRUE(Queue()[0] == blue);
    EXPECT_EQ(changer->GetCurrentTextureShare(), 1.0f);
}

TEST_F(SmoothTextureChangerTest, ARequestCutsTheQueueBackToBeforeItsTexture)
{
    // Showing red: green, blue, green leaves only green to come.
    changer->SetTexture(green);
    changer->SetTexture(blue);
    changer->SetTexture(green);
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_TRUE(Queue()[0] == green);

    // The shown texture, with others still to come, is faded back to.
    changer->SetTexture(red);
    ASSERT_EQ(Queue().size(), 2u);
    EXPECT_TRUE(Queue()[1] == red);
}

TEST_F(SmoothTextureChangerTest, TheShownTextureWithNothingQueuedChangesNothing)
{
    changer->SetFlashing(red, green, 1.0f, 0.5f);
    // With a period of 1.0, an update of 1.25 passes the end of the cycle, so the pulse starts.
    changer->Update(1.25f); // the cycle wraps: the pulse runs
    const float flashTime = changer->GetFlashTime();
    ASSERT_GT(flashTime, 0.0f);
    // Red is shown and nothing is queued, so the call leaves both the queue and the running pulse
    // alone.
    changer->SetTexture(red);
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(changer->GetFlashTime(), flashTime);
}

TEST_F(SmoothTextureChangerTest, APulseStartsAtTheNextWholePeriodAndFadesOutFromWhereItWas)
{
    changer->SetFlashing(red, green, 1.0f, 0.5f);
    // Together these updates make 0.9, still short of the period.
    changer->Update(0.3f);
    changer->Update(0.6f);
    EXPECT_EQ(changer->GetFlashTime(), 0.0f) << "the cycle has not wrapped yet";
    changer->Update(0.35f); // the cycle wraps at 1.0
    // The pulse time takes the whole 0.35 of the update in which the cycle wrapped.
    EXPECT_NEAR(changer->GetFlashTime(), 0.35f, 1e-6);
    changer->Update(0.15f);
    EXPECT_NEAR(changer->GetFlashTime(), 0.5f, 1e-6);
    EXPECT_NEAR(changer->GetFlashAlpha(), 0.5f, 1e-6) << "the pulse peaks at half a period";

    // A change now fades from the flash picture at its strength back to
    // the base, then on.
    changer->SetTexture(blue);
    EXPECT_TRUE(changer->GetCurrentTexture() == green);
    EXPECT_NEAR(changer->GetCurrentTextureShare(), 0.5f, 1e-6);
    ASSERT_EQ(Queue().size(), 2u);
    EXPECT_TRUE(Queue()[0] == red);
    EXPECT_TRUE(Queue()[1] == blue);
    EXPECT_EQ(changer->GetFlashTime(), 0.0f);
}

TEST_F(SmoothTextureChangerTest, BadArgumentsAreReportedAndRefused)
{
    // Each refused call is checked by its assertion text; the null texture queues nothing.
    EXPECT_EQ(checks::FirstFailure([&] { changer->SetTexture(SmoothTextureChanger::TexturePointer()); }),
              "Assertion failed: newTexture != NULL");
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(checks::FirstFailure([&] { changer->SetFlashing(red, red, 1.0f, 0.5f); }),
              "Assertion failed: base != extra");
    // The pulse strength must lie strictly between 0 and 1, so 1.0 is refused.
    EXPECT_EQ(checks::FirstFailure([&] { changer->SetFlashing(red, green, 1.0f, 1.0f); }),
              "Assertion failed: 0.0f < maxAlpha && maxAlpha < 1.0f");
    EXPECT_EQ(checks::FirstFailure([&] { changer->SetAlpha(1.5f); }), "Assertion failed: alpha <= 1.0f");
    EXPECT_EQ(checks::FirstFailure([&] { SmoothTextureChanger empty(SmoothTextureChanger::TexturePointer(), 1.0f); }),
              "Assertion failed: startTexture != NULL");
}

TEST_F(SmoothTextureChangerTest, ACrossFadeIsDrawnAsTheBlendOfItsShares)
{
    changer->SetTexture(blue);
    // Red keeps 0.65 of the blend, so the pixel should be about 166 red and 89 blue, within 2.
    changer->Update(0.05f); // red keeps 0.65
    BeginFrame();
    changer->Draw(100, 100);
    const std::uint32_t blend = Pixel(108, 108);
    EndFrame();
    const int r = static_cast<int>((blend >> 16) & 0xFF);
    const int g = static_cast<int>((blend >> 8) & 0xFF);
    const int b = static_cast<int>(blend & 0xFF);
    EXPECT_NEAR(r, 0.65 * 255, 2);
    EXPECT_NEAR(g, 0, 2);
    EXPECT_NEAR(b, 0.35 * 255, 2);
}

TEST_F(SmoothTextureChangerTest, AChangerSetTransparentFadesInAtTheFadeSpeed)
{
    // Alpha rises at the same 0.35 for each 0.05 seconds; the next update of 0.2 would pass 1 and
    // stops at 1.
    changer->SetAlpha(0.0f);
    changer->Update(0.05f);
    EXPECT_NEAR(changer->GetAlpha(), 0.35f, 1e-5);
    changer->Update(0.2f);
    EXPECT_EQ(changer->GetAlpha(), 1.0f);
}

// Drawn into rectangles: at a share of exactly one half the current
// picture lies underneath. A half-transparent current picture tells the
// order: red at 0.5, then blue at 0.5 over it, gives a blue of 128; blue
// first, then red at a quarter, a blue of 191.
TEST_F(SmoothTextureChangerTest, AHalfShareDrawsTheCurrentPictureFirstIntoTheRectangle)
{
    AddTexture("glass", Solid(16, 16, Rgba{255, 0, 0, 128}));
    // A fade time of 1.0 makes an update of 0.5 land on a share of exactly one half.
    changer = HardPointer<SmoothTextureChanger>(new SmoothTextureChanger(ResourceManager::GetTexture("glass"), 1.0f));
    changer->SetTexture(blue);
    changer->Update(0.5f);
    ASSERT_EQ(changer->GetCurrentTextureShare(), 0.5f);
    BeginFrame();
    changer->DrawInRect(Rect(100, 100, 40, 20), 0.0f, 1.0f, 0.0f, 1.0f);
    // The same rectangle drawn through the float edges, 200 to 240 by 100 to 120, must give the
    // same pixels as the integer rectangle.
    changer->DrawInRectF(200.0f, 240.0f, 100.0f, 120.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    for (int x : {138, 238}) {
        const std::uint32_t pixel = Pixel(x, 118);
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 128, 3) << x;
        EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 64, 3) << x;
    }
    // The rectangle is 40 wide from x 100, so x 140 lies just outside it.
    EXPECT_EQ(Pixel(140, 110), 0x000000u) << "the rectangle's right edge";
    EndFrame();
}

TEST_F(SmoothTextureChangerTest, AChangerAtAlpha0DrawsNothingIntoARectangleEvenDuringAFade)
{
    changer->SetAlpha(0.0f);
    changer->SetTexture(blue);
    BeginFrame();
    changer->DrawInRect(Rect(100, 100, 40, 20), 0.0f, 1.0f, 0.0f, 1.0f);
    // Alpha 0 must win over the running fade for both draw calls, including one that draws only
    // part of the texture across.
    changer->DrawInRectF(200.0f, 240.0f, 100.0f, 120.0f, 0.25f, 0.75f, 0.0f, 1.0f);
    EXPECT_EQ(Pixel(120, 110), 0x000000u);
    EXPECT_EQ(Pixel(220, 110), 0x000000u);
    EndFrame();
}

TEST_F(SmoothTextureChangerTest, APulseIsStretchedOverTheSameRectangleAsItsBase)
{
    changer = HardPointer<SmoothTextureChanger>(new SmoothTextureChanger(red, 1.0f));
    changer->SetFlashing(red, blue, 1.0f, 0.5f);
    // Here the fade time is also 1.0; the first update ends the cycle and the second runs a
    // quarter into the pulse.
    changer->Update(1.0f);  // the cycle wraps: the pulse starts
    changer->Update(0.25f); // a quarter into it
    const float flash = changer->GetFlashAlpha();
    ASSERT_GT(flash, 0.0f);
    BeginFrame();
    changer->DrawInRect(Rect(100, 100, 40, 20), 0.0f, 1.0f, 0.0f, 1.0f);
    // The far corner of the rectangle must already show the blue pulse at its strength, so the
    // pulse covers the same area as red.
    const std::uint32_t pixel = Pixel(139, 119);
    EndFrame();
    EXPECT_NEAR(static_cast<int>(pixel & 0xFF), flash * 255, 3) << "blue over the whole rectangle";
}

} // namespace
