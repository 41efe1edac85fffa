// A fish's wish cloud on the render device: puffs of flat colours and sizes
// made here, read back where the cloud's layouts put them, over the wish's
// life in frames of 1/64 s (a step that adds up exactly).

#include "AquariumTestSupport.h"

#include "aquarium/FishWishes.h"
#include "controls/EffectLibrary.h"
#include "controls/EffectObserver.h"
#include "controls/ResourceSections.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"

#include <memory>

namespace {

using aquarium_test::Opaque;
using effects_test::Picture;
using image_test_files::Rgba;
using texture_test::Rgb;

// RunTo counts in these steps: 4.0 s is exactly 256 of them and 0.5625 s exactly 36.
const float STEP = 1.0f / 64.0f;
// Where the tests put the cloud; its puffs stand at these points plus the
// layout's (small (0, 0), middle (6, 11), big (-10, 55) on the right).
const int AT_X = 400;
const int AT_Y = 300;
// The cleared screen; a pixel that no puff, icon or effect covers reads as this.
const Rgb BLACK{0, 0, 0};
const Rgb ICON{250, 230, 20};
// The colour of the "sign" effect's one particle: SetUp's white square tinted red 255, green 0,
// blue 0 at full alpha.
const Rgb SIGN{255, 0, 0};

// Links a wish kind, as passed to FishWishes, to the colour part of its texture ids
// (cloud_<colour>, _1, _2) and to the flat fill of its big, middle and small puff.
struct KindColours {
    const char* kind;
    const char* colour;
    Rgb big;
    Rgb middle;
    Rgb small;
};

// The tests pick kinds by index: 1 is Fish and red, 2 WaterPlant and green, 3 Wish and blue.
const KindColours KIND_COLOURS[] = {
    {"Comfort", "purple", {160, 60, 200}, {140, 50, 180}, {120, 40, 160}},
    {"Fish", "red", {220, 40, 40}, {200, 30, 30}, {180, 20, 20}},
    {"WaterPlant", "green", {40, 200, 60}, {30, 180, 50}, {20, 160, 40}},
    {"Wish", "blue", {50, 90, 230}, {40, 80, 210}, {30, 70, 190}},
};

// True for a puff still growing or fading: darker in sum than its full colour, yet not background.
// With small blue (30, 70, 190), sum 290, a read of (15, 35, 95) counts; (0, 0, 0) does not.
bool Dimmer(const Rgb& seen, const Rgb& full)
{
    return seen.r + seen.g + seen.b < full.r + full.g + full.b && !(seen == BLACK);
}

class FishWishesTest : public effects_test::EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        CreateDevice();
        RegisterResourceSections();
        std::string textures;
        for (const KindColours& kind : KIND_COLOURS) {
            const std::string name = std::string("cloud_") + kind.colour;
            // Big, middle and small puffs are flat squares of 30, 12 and 8 pixels, so any pixel
            // inside one reads the kind's exact colour.
            WritePicture(name + ".png", effects_test::FlatPicture(30, 30, Opaque(kind.big)));
            WritePicture(name + "_1.png", effects_test::FlatPicture(12, 12, Opaque(kind.middle)));
            WritePicture(name + "_2.png", effects_test::FlatPicture(8, 8, Opaque(kind.small)));
            for (const char* size : {"", "_1", "_2"}) {
                // Each id equals its file name without .png, e.g. cloud_red_1 from
                // cloud_red_1.png.
                textures += "<texture id=\"" + name + size + "\" path=\"" + name + size + ".png\"/>";
            }
        }
        WritePicture("icon.png", effects_test::FlatPicture(10, 10, Opaque(ICON)));
        textures += "<texture id=\"icon\" path=\"icon.png\"/>";
        // All 13 textures, four colours times three sizes plus the icon, are loaded in one
        // section.
        ResourceManager::LoadResources(Element(
            "<Resources><Textures upload=\"always\" storage=\"disk-preload\" filter=\"point\">" + textures +
            "</Textures></Resources>"));
        // A still red square at the effect's place, for as long as it runs.
        WritePicture("textures/Particles/square.png", effects_test::FlatPicture(8, 8, Rgba{255, 255, 255, 255}));
        // One particle of size 4 tinted to SIGN; the first test reads it at the big puff's point.
        WriteFile("effects.xml",
            "<Effects><Effect name=\"sign\"><ParticleSystem texture=\"square.png\" numOfParticles=\"1\" "
            "lifeInitial=\"100\" startTime=\"0\" additive=\"false\">"
            "<Param name=\"size\" initial=\"4\"/><Param name=\"red\" initial=\"255\"/>"
            "<Param name=\"green\" initial=\"0\"/><Param name=\"blue\" initial=\"0\"/>"
            "<Param name=\"alpha\" initial=\"255\"/></ParticleSystem></Effect></Effects>");
        EffectLibrary::LoadEffects("effects.xml");
        // Cleared after loading, so each test's ReadLog() == "" checks only what the test itself
        // logs.
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        ResourceManager::SetSectionReader("Animations", nullptr);
        ResourceManager::SetSectionReader("Sounds", nullptr);
        ResourceManager::SetSectionReader("Music", nullptr);
        EffectsTest::TearDown();
    }

    // Runs the cloud to the time (from its current one), then draws it.
    void RunTo(FishWishes& cloud, float seconds, float fromLeft = 1.0f)
    {
        // Stops at the step nearest the target: for 0.2 s it runs until _time is 13/64 = 0.203125,
        // since 12/64 + 1/128 is still below 0.2 but 13/64 + 1/128 is not; an exact target such as
        // 4.0 stops on it with no extra step.
        while (_time + STEP / 2 < seconds) {
            cloud.Update(STEP);
            // The observer advances the effect inside the cloud by the same step, so the effect
            // keeps time with the puffs.
            Core::EffectObserver::Instance().Update(STEP);
            _time += STEP;
        }
        // _time carries over between calls, so each RunTo continues from where the last one
        // stopped.
        Draw(cloud, fromLeft);
    }

    void Draw(FishWishes& cloud, float fromLeft)
    {
        BeginFrame();
        // Puff positions are offsets from this point, which is why At adds AT_X and AT_Y.
        cloud.SetPosition(FPoint(AT_X, AT_Y));
        cloud.Draw(1.0f, fromLeft);
        EndFrame();
    }

    // Offsets are truncated toward zero, so the half-way case's (-2.5, 8.5) reads at (-2, 8).
    Rgb At(float dx, float dy) { return ReadPixelAt(AT_X + static_cast<int>(dx), AT_Y + static_cast<int>(dy)); }

    // Defaults to false when the flag was never stored; the tests see it true while a cloud exists
    // and false once it is destroyed.
    bool Visible() { return PermanentStorage::GetLocalBoolOrDef("FishWishVisible", false); }

    float _time = 0.0f;
};

TEST_F(FishWishesTest, AFourSecondWishGrowsHoldsAndPopsPuffByPuff)
{
    const KindColours& blue = KIND_COLOURS[3];
    // A cloud that plays the "sign" effect and shows a Wish, in blue, for 4 s.
    std::unique_ptr<FishWishes> cloud(new FishWishes("sign", 0.0f, 0.0f, "Wish", 4.0f));
    EXPECT_TRUE(Visible());

    // The small puff grows first; the big one waits for its 0.25 s.
    RunTo(*cloud, 0.2f);
    EXPECT_TRUE(Dimmer(At(0, 0), blue.small)) << "the small puff half grown";
    EXPECT_EQ(At(-10, 55), BLACK) << "the big puff still waiting";
    RunTo(*cloud, 0.5f);
    // Seven pixels below the big puff's point: inside the puff, clear of the effect drawn at the
    // point.
    EXPECT_TRUE(Dimmer(At(-10, 62), blue.big)) << "the big puff growing";

    RunTo(*cloud, 0.5625f);
    EXPECT_EQ(At(0, 0), blue.small);
    EXPECT_EQ(At(6, 11), blue.middle);
    EXPECT_EQ(At(-10, 62), blue.big) << "fully grown at 0.55 s";
    EXPECT_EQ(At(-10, 55), SIGN) << "the effect inside the big puff";

    RunTo(*cloud, 4.0f);
    EXPECT_FALSE(cloud->IsClosing());
    EXPECT_EQ(At(0, 0), blue.small);
    EXPECT_EQ(At(-10, 62), blue.big);

    // Closing from 4.0 s, 4.1 s and 4.2 s on, 0.3 s each.
    RunTo(*cloud, 4.0625f);
    EXPECT_TRUE(cloud->IsClosing());
    EXPECT_TRUE(Dimmer(At(0, 0), blue.small));
    EXPECT_EQ(At(6, 11), blue.middle);
    EXPECT_EQ(At(-10, 62), blue.big);
    // Runs to 4.328125 s: the small puff, closing from 4.0 to 4.3, is gone; the big one, closing
    // from 4.2 to 4.5, is fading.
    RunTo(*cloud, 4.33f);
    EXPECT_EQ(At(0, 0), BLACK) << "the small puff gone";
    EXPECT_TRUE(Dimmer(At(-10, 62), blue.big));
    EXPECT_FALSE(cloud->IsEmpty());
    // Runs to 4.515625 s, just after the big puff finishes at 4.5.
    RunTo(*cloud, 4.52f);
    EXPECT_TRUE(cloud->IsEmpty());
    EXPECT_EQ(At(-10, 55), BLACK);

    EXPECT_TRUE(Visible()) << "until the owner lets the cloud go";
    cloud.reset();
    EXPECT_FALSE(Visible());
    // One observer update after the cloud is gone is enough for the effect's count to reach zero.
    Core::EffectObserver::Instance().Update(STEP);
    EXPECT_EQ(Core::EffectObserver::Instance().GetCount(), 0u) << "the effect ends with the cloud";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(FishWishesTest, EachKindShowsItsOwnPuffsAndAShopItemItsIcon)
{
    for (const KindColours& kind : KIND_COLOURS) {
        SCOPED_TRACE(kind.kind);
        // Each kind gets a fresh cloud, so test time restarts at zero.
        _time = 0.0f;
        // An icon cloud: no effect is named, and the icon texture is drawn at the big puff's
        // point.
        FishWishes cloud(ResourceManager::GetTexture("icon"), kind.kind, 10.0f);
        ASSERT_EQ(cloud.GetPuffs().size(), 4u) << "three puffs and the icon";
        RunTo(cloud, 1.0f);
        EXPECT_EQ(At(0, 0), kind.small);
        EXPECT_EQ(At(6, 11), kind.middle);
        EXPECT_EQ(At(-10, 64), kind.big);
        EXPECT_EQ(At(-10, 55), ICON);
        // The icon closes with the big puff, 0.2 s after the wish's end.
        RunTo(cloud, 10.52f);
        EXPECT_TRUE(cloud.IsEmpty());
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(FishWishesTest, TheSideMovesEveryPuffBetweenItsLeftAndRightPoint)
{
    const KindColours& red = KIND_COLOURS[1];
    struct Case {
        float fromLeft;
        float bigX, bigY, middleX, middleY;
    };
    // The half-way case is the mean of the two ends: big x (-40 + -10) / 2 = -25, y (42 + 55) / 2
    // = 48.5; middle (-11 + 6) / 2 = -2.5, (6 + 11) / 2 = 8.5.
    const Case cases[] = {
        {0.0f, -40.0f, 42.0f, -11.0f, 6.0f},
        {0.5f, -25.0f, 48.5f, -2.5f, 8.5f},
        {1.0f, -10.0f, 55.0f, 6.0f, 11.0f},
    };
    FishWishes cloud(ResourceManager::GetTexture("icon"), "Fish", 4.0f);
    RunTo(cloud, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromLeft);
        Draw(cloud, c.fromLeft);
        // Nine pixels below the big point, where the big puff shows rather than the icon.
        EXPECT_EQ(At(c.bigX, c.bigY + 9), red.big);
        EXPECT_EQ(At(c.bigX, c.bigY), ICON);
        EXPECT_EQ(At(c.middleX, c.middleY), red.middle);
        // Thirty pixels right of the big point, the width of the big puff's picture, nothing is
        // drawn.
        EXPECT_EQ(At(c.bigX + 30, c.bigY + 9), BLACK) << "beyond the big puff";
    }
}

TEST_F(FishWishesTest, ALongStepCountsAsATenthOfASecond)
{
    FishWishes cloud("sign", 0.0f, 0.0f, "Wish", 4.0f);
    // With each long step counted as 0.1 s, 39 updates make 3.9 s, 41 make 4.1 s and closing, and
    // 46 make 4.6 s, past the last puff's end at 4.5 s.
    for (int i = 0; i < 39; ++i) {
        cloud.Update(5.0f);
    }
    EXPECT_FALSE(cloud.IsClosing()) << "3.9 s counted";
    cloud.Update(5.0f);
    cloud.Update(5.0f);
    EXPECT_TRUE(cloud.IsClosing());
    for (int i = 0; i < 5; ++i) {
        cloud.Update(5.0f);
    }
    EXPECT_TRUE(cloud.IsEmpty()) << "the last puff gone 0.5 s after the end";
}

TEST_F(FishWishesTest, AnUnknownKindIsReportedAndGivesAnEmptyCloud)
{
    {
        // "Treasure" is not in KIND_COLOURS; construction logs a failed assertion and the test
        // goes on using the cloud.
        FishWishes cloud("sign", 0.0f, 0.0f, "Treasure", 4.0f);
        EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));
        EXPECT_TRUE(cloud.IsEmpty());
        Draw(cloud, 1.0f);
        Core::EffectObserver::Instance().Update(STEP);
        EXPECT_EQ(Core::EffectObserver::Instance().GetCount(), 0u) << "no effect started";
    }
    // The scope has closed and destroyed the cloud; the flag is false after it, as it is after a
    // known kind's cloud.
    EXPECT_FALSE(Visible());
}

TEST_F(FishWishesTest, ASideOutsideZeroToOneIsReportedAndHeldAtTheNearerEnd)
{
    const KindColours& green = KIND_COLOURS[2];
    FishWishes cloud(ResourceManager::GetTexture("icon"), "WaterPlant", 4.0f);
    // A fromLeft of 1.5 is held at 1, so the big puff stands at the right point (-10, 55) and is
    // read at 55 + 9 = 64.
    RunTo(cloud, 1.0f, 1.5f);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: 0.0f <= fromLeft && fromLeft <= 1.0f"));
    EXPECT_EQ(At(-10, 64), green.big);
    // Cleared so the next check sees only the report from the -0.5 draw.
    testing_support::ClearLog();
    Draw(cloud, -0.5f);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: 0.0f <= fromLeft && fromLeft <= 1.0f"));
    // A fromLeft of -0.5 is held at 0: the left point (-40, 42), read 9 pixels lower at 51.
    EXPECT_EQ(At(-40, 51), green.big);
}

} // namespace
