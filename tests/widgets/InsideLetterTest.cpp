// The swaying letter of the logo bubbles: where it stands, when it changes
// its picture, and where it is drawn.

#include "WidgetsTestSupport.h"

#include "Utilites/Random.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "widgets/InsideLetter.h"

using namespace widgets_test;

namespace {

class InsideLetterTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        Math::SeedRandom(5);
        AddTexture("red", Solid(21, 15, RED));
        AddTexture("green", Solid(21, 15, GREEN));
    }
};

TEST_F(InsideLetterTest, TheFirstPictureIsCentredWithHalvesCutTowardZero)
{
    InsideLetter letter(100, 200, 4.0f, "red;green");
    EXPECT_EQ(letter.GetX(), 90);
    EXPECT_EQ(letter.GetY(), 193);
    EXPECT_TRUE(letter.GetChanger().GetCurrentTexture() == ResourceManager::GetTexture("red"));
    // The sway keeps the radius it was given (within the random draw's
    // thousandth).
    EXPECT_NEAR(letter.GetSway().GetRadius(), 4.0f, 1e-3f);
}

// A picture id that is not loaded is left out (the resource manager names
// it); a letter left without any picture says so and is not to be shown.
TEST_F(InsideLetterTest, PicturesThatAreNotLoadedAreLeftOut)
{
    InsideLetter letter(100, 200, 4.0f, "missing;red");
    EXPECT_TRUE(checks::Logged("Texture 'missing' not found"));
    ASSERT_TRUE(letter.HasPictures());
    EXPECT_EQ(letter.GetX(), 90) << "placed by the first loaded picture";
    for (int i = 0; i < 200; ++i) {
        letter.Update(0.05f);
        ASSERT_TRUE(letter.GetChanger().GetNextTextures().empty()) << "frame " << i;
    }
    EXPECT_TRUE(letter.GetChanger().GetCurrentTexture() == ResourceManager::GetTexture("red"));

    // Left without any: one report a picture, and no failed check.
    testing_support::ClearLog();
    InsideLetter none(100, 200, 4.0f, "missing;gone");
    EXPECT_FALSE(none.HasPictures());
    none.Update(2.0f);
    const std::string log = testing_support::ReadLog();
    EXPECT_EQ(checks::CountOf(log, "ERROR"), 2u) << log;
    EXPECT_TRUE(checks::LoggedReport("Error: Texture 'missing' not found")) << log;
    EXPECT_TRUE(checks::LoggedReport("Error: Texture 'gone' not found")) << log;
}

TEST_F(InsideLetterTest, ASingleLetterNeverChangesItsPicture)
{
    InsideLetter letter(100, 200, 4.0f, "red");
    for (int i = 0; i < 200; ++i) {
        letter.Update(0.05f);
        ASSERT_TRUE(letter.GetChanger().GetNextTextures().empty()) << "frame " << i;
    }
    EXPECT_TRUE(letter.GetChanger().GetCurrentTexture() == ResourceManager::GetTexture("red"));
}

TEST_F(InsideLetterTest, LettersChangeOnlyEveryOnePointFourSeconds)
{
    InsideLetter letter(100, 200, 4.0f, "red;green");
    int changes = 0;
    SmoothTextureChanger::TexturePointer shown = letter.GetChanger().GetCurrentTexture();
    float sinceChange = 0.0f;
    for (int i = 0; i < 1400; ++i) {
        letter.Update(0.01f);
        sinceChange += 0.01f;
        if (!(letter.GetChanger().GetCurrentTexture() == shown)) {
            shown = letter.GetChanger().GetCurrentTexture();
            if (changes > 0) {
                EXPECT_GE(sinceChange, 1.4f - 1e-3f) << "frame " << i;
            }
            ++changes;
            sinceChange = 0.0f;
        }
    }
    // Fourteen seconds: ten draws between two pictures, one in two a change.
    EXPECT_GE(changes, 2);
    EXPECT_LE(changes, 10);
}

TEST_F(InsideLetterTest, TheLetterIsDrawnAroundItsCentre)
{
    InsideLetter letter(100, 200, 3.0f, "red");
    BeginFrame();
    letter.Draw();
    EXPECT_EQ(Pixel(100, 200) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(Pixel(100, 230) & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixel(130, 200) & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixel(70, 200) & 0xFFFFFF, 0u);
    EndFrame();
}

} // namespace
