/*
 * Checks the light rays. LightRayField makes rays with random lives, key counts and mirroring,
 * adds at most one per frame up to its count, and leans them toward a meeting point found from its
 * angles. The background control keeps a field built from its element, and the sunburst control
 * alternates hidden pauses with shown spells. A fixed random seed keeps the counts repeatable, and
 * setting errors are checked as reports while the rays keep working.
 */
#include "AquariumTestSupport.h"
#include "ReportedChecks.h"

#include "Utilites/Random.h"
#include "aquarium/LightRay.h"
#include "aquarium/LightRayControls.h"
#include "controls/ControlFactory.h"

namespace aquarium_test {
namespace {

class LightRaysTest : public AquariumTest {
protected:
    // The usual and upgraded limits share maxCount, and new rays start at y 300 to 400, the usual
    // range.
    static LightRaySettings Settings(int maxCount)
    {
        LightRaySettings settings;
        settings.minAngle = -45.0f;
        settings.maxAngle = 45.0f;
        settings.minX = 100.0f;
        settings.maxX = 700.0f;
        settings.minY = 300.0f;
        settings.usualMaxCount = maxCount;
        settings.usualMaxY = 400.0f;
        settings.upgradedMaxCount = maxCount;
        settings.upgradedMaxY = 450.0f;
        return settings;
    }

    HardPointer<Control> Build(const std::string& xml)
    {
        _document = Parse(xml);
        return ControlFactory::CreateControl(WeakPointer<Control>(), _document->GetRoot());
    }

    void TearDown() override
    {
        _document = nullptr;
        AquariumTest::TearDown();
    }

    HardPointer<XmlDocumentRead> _document;
};

// Three keys with N = 4: lives of (2.5 +- 0.5) / 4 x 3 = 1.5 .. 2.25 s;
// about half mirrored. N below 4 keeps 3 keys (N - 3 would divide by 0).
TEST_F(LightRaysTest, RaysLiveTheirRangeAndHalfAreMirrored)
{
    // A fixed seed makes the mirrored counts the same on each run.
    Math::SeedRandom(11);
    for (int segments : {4, 3, 1}) {
        LightRaySettings settings = Settings(8);
        settings.segments = segments;
        int mirrored = 0;
        for (int i = 0; i < 1000; ++i) {
            std::unique_ptr<LightRay> ray = LightRayField::MakeRay(settings, 400.0f);
            // Segments of 4, 3 and 1 all give 3 keys on the x track.
            ASSERT_EQ(ray->_xTrack.GetKeyCount(), 3) << segments;
            if (segments == 4) {
                ASSERT_GE(ray->_lifeTime, 1.5f);
                ASSERT_LT(ray->_lifeTime, 2.25f);
            }
            ASSERT_GE(ray->_y, 300.0f);
            ASSERT_LT(ray->_y, 400.0f);
            mirrored += ray->_isMirrored ? 1 : 0;
        }
        // A tolerance of 60 around 500 of 1000 allows for chance at this seed.
        EXPECT_NEAR(mirrored, 500, 60) << segments;
    }
    LightRaySettings many = Settings(8);
    many.segments = 8;
    for (int i = 0; i < 200; ++i) {
        // With 8 segments the key count varies between 3 and 7.
        int keys = LightRayField::MakeRay(many, 400.0f)->_xTrack.GetKeyCount();
        ASSERT_GE(keys, 3);
        ASSERT_LE(keys, 7);
    }
}

TEST_F(LightRaysTest, TheFieldGrowsOneRayAFrameUpToItsLimit)
{
    struct Case {
        int maxCount;
        std::size_t after20;
    };
    // A limit of 0 adds nothing and a limit of 8 stops there; a limit of 30 reaches only 20, one
    // ray for each of the 20 frames.
    for (const Case& c : {Case{0, 0u}, Case{8, 8u}, Case{30, 20u}}) {
        LightRayField field(Settings(c.maxCount));
        std::size_t count = 0;
        for (int frame = 0; frame < 20; ++frame) {
            field.AgeRays(0.02f);
            field.AddRay(false);
            // Each frame adds at most one ray.
            EXPECT_LE(field.GetRays().size(), count + 1);
            count = field.GetRays().size();
        }
        EXPECT_EQ(count, c.after20) << c.maxCount;
    }
    // Angles of 45 degrees either side lean the rays to (400, 900), the
    // tangents' float roundings truncated.
    LightRayField field(Settings(8));
    EXPECT_NEAR(field.GetOrigin().x, 400, 1);
    EXPECT_NEAR(field.GetOrigin().y, 900, 1);
}

// Angles that give no meeting point are reported; the rays stand upright.
TEST_F(LightRaysTest, SettingsWithoutAFocusAreReportedAndStillDraw)
{
    LightRaySettings settings = Settings(4);
    settings.minAngle = 0.0f;
    settings.maxAngle = -180.0f;
    LightRayField field(settings);
    EXPECT_TRUE(checks::Logged("give no point the rays lean to"));
    EXPECT_FALSE(field.IsTilted());
    // Four frames fill the field to its limit of 4 even without a focus, and drawing still runs.
    for (int frame = 0; frame < 4; ++frame) {
        field.AddRay(false);
    }
    BeginFrame();
    field.Draw();
    EndFrame();
    EXPECT_EQ(field.GetRays().size(), 4u);
}

TEST_F(LightRaysTest, TheBackgroundControlKeepsItsRaysFromTheElement)
{
    // With a usual maxCount of 5 and an upgraded one of 9, the control uses the usual limit: one
    // ray is built at once and more follow over the updates, up to 5.
    HardPointer<Control> control = Build(
        "<LightRaysGameBackGround><rays minAngle=\"-45\" maxAngle=\"45\" minX=\"100\" maxX=\"700\" minY=\"300\"/>"
        "<usual maxCount=\"5\" maxY=\"400\"/><upgraded maxCount=\"9\" maxY=\"450\"/></LightRaysGameBackGround>");
    WeakPointer<LightRaysGameBackGround> rays = control.DynamicCast<LightRaysGameBackGround>();
    ASSERT_NE(rays, nullptr);
    EXPECT_EQ(rays->GetRays().GetRays().size(), 1u) << "one ray at construction";
    for (int frame = 0; frame < 30; ++frame) {
        rays->Update(0.02f);
    }
    EXPECT_EQ(rays->GetRays().GetRays().size(), 5u);
}

// The sunburst shows for its visible time after a hidden pause and draws
// nothing while hidden; without "rays" it has 44.
TEST_F(LightRaysTest, TheSunburstDrawsOnlyWhileShown)
{
    HardPointer<Control> control =
        Build("<LightRaysControl><position x=\"400\" y=\"300\"/><texture textureId=\"white\"/>"
              "<size width=\"8\" height=\"200\"/></LightRaysControl>");
    WeakPointer<LightRaysControl> burst = control.DynamicCast<LightRaysControl>();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->GetRayCount(), 44);
    EXPECT_FALSE(burst->IsShown());
    burst->Update(0.02f);
    EXPECT_TRUE(burst->IsShown()) << "at its first update";
    // 51 updates of 0.02 s make about 1 s shown, by which time the rays crossing at (400, 300)
    // light the centre.
    for (int frame = 0; frame < 50; ++frame) {
        burst->Update(0.02f);
    }
    BeginFrame();
    burst->Draw();
    EndFrame();
    const texture_test::Rgb black{0, 0, 0};
    EXPECT_FALSE(ReadPixelAt(400, 300) == black) << "the rays cross at the centre";
    // 60 more updates bring the shown time past 2 s, and the burst hides, leaving the centre
    // black.
    for (int frame = 0; frame < 60; ++frame) {
        burst->Update(0.02f);
    }
    EXPECT_FALSE(burst->IsShown()) << "2 s shown";
    BeginFrame();
    burst->Draw();
    EndFrame();
    EXPECT_EQ(ReadPixelAt(400, 300), black);

    // A visible time of 0 is reported and replaced by 2.5, while number sets the ray count to 3.
    HardPointer<Control> bad = Build("<LightRaysControl><texture textureId=\"white\"/>"
                                     "<rays number=\"3\" visible_time=\"0\"/></LightRaysControl>");
    EXPECT_TRUE(checks::Logged("\"visible_time\" must be above 0; 2.5 is used"));
    EXPECT_EQ(bad.DynamicCast<LightRaysControl>()->GetRayCount(), 3);
}

// Rays whose file lacks a setting they need name it once and go on with
// what is there: the background makes no ray without its rays or its usual
// limits and its usual ones without the upgraded limits; the sunburst
// without its picture draws nothing.
TEST_F(LightRaysTest, AMissingSettingIsNamedAndTheRaysDoWithoutIt)
{
    struct Case {
        const char* path;
        std::size_t rays;
    };
    const std::string file = "ui/rays_without_a_setting.xml";
    const std::string background =
        "<LightRaysGameBackGround><rays minAngle=\"-45\" maxAngle=\"45\" minX=\"100\" maxX=\"700\" minY=\"300\"/>"
        "<usual maxCount=\"5\" maxY=\"400\"/><upgraded maxCount=\"9\" maxY=\"450\"/></LightRaysGameBackGround>";
    // Without rays or without usual, the background makes no ray; without upgraded it still
    // reaches its usual 5.
    for (const Case& c : {Case{"rays", 0}, Case{"usual", 0}, Case{"upgraded", 5}}) {
        SCOPED_TRACE(c.path);
        HardPointer<Control> control =
            ControlFactory::CreateControl(WeakPointer<Control>(), ParseWithout(file, background, c.path));
        WeakPointer<LightRaysGameBackGround> rays = control.DynamicCast<LightRaysGameBackGround>();
        ASSERT_NE(rays, nullptr);
        for (int frame = 0; frame < 30; ++frame) {
            rays->Update(0.02f);
        }
        BeginFrame();
        rays->Draw();
        EndFrame();
        EXPECT_EQ(rays->GetRays().GetRays().size(), c.rays);
        EXPECT_EQ(NamedAsMissing(file, "LightRaysGameBackGround", c.path), 1u) << testing_support::ReadLog();
    }

    // The same checks for the sunburst without its texture: it still shows after 50 updates but
    // draws nothing at the centre.
    HardPointer<Control> control = ControlFactory::CreateControl(WeakPointer<Control>(),
        ParseWithout(file,
            "<LightRaysControl><position x=\"400\" y=\"300\"/><texture textureId=\"white\"/>"
            "<size width=\"8\" height=\"200\"/></LightRaysControl>",
            "texture"));
    WeakPointer<LightRaysControl> burst = control.DynamicCast<LightRaysControl>();
    ASSERT_NE(burst, nullptr);
    for (int frame = 0; frame < 50; ++frame) {
        burst->Update(0.02f);
    }
    EXPECT_TRUE(burst->IsShown());
    BeginFrame();
    burst->Draw();
    EndFrame();
    EXPECT_EQ(ReadPixelAt(400, 300), (Rgb{0, 0, 0}));
    EXPECT_EQ(NamedAsMissing(file, "LightRaysControl", "texture"), 1u) << testing_support::ReadLog();
    // Four ERROR lines: one for each background case and one for the sunburst.
    EXPECT_EQ(checks::CountOf(testing_support::ReadLog(), "ERROR"), 4u) << testing_support::ReadLog();
}

} // namespace
} // namespace aquarium_test
