// Rising bubble columns and the walking light.

#include "EffectsTestSupport.h"

#include "Utilites/Random.h"
#include "controls/BubbleColumns.h"
#include "controls/WalkContrajur.h"
#include "render/ResourceManager.h"

using namespace effects_test;

namespace {

// Builds settings for a 200 by 300 area with pauses of 0.5 to 1 s, speeds of 40 to 60 and an
// amplitude of 0, so each test changes only what it examines; by default one scale range of 1 to 2
// is given.
BubbleColumnSettings Settings(int emitters, std::vector<BubbleColumnSettings::Range> ranges = {{1.0f, 2.0f}})
{
    BubbleColumnSettings settings;
    settings.width = 200;
    settings.height = 300;
    settings.minPause = 0.5f;
    settings.maxPause = 1.0f;
    settings.minSpeed = 40.0f;
    settings.maxSpeed = 60.0f;
    settings.amplitude = 0.0f;
    settings.period = 10.0f;
    settings.emitters = emitters;
    settings.ranges = std::move(ranges);
    return settings;
}

// Collects the position of every bubble, column by column, into one list so that two runs can be
// compared directly.
std::vector<float> Positions(const BubbleColumns& columns)
{
    std::vector<float> positions;
    for (const BubbleColumns::Column& column : columns.GetColumns()) {
        for (const BubbleColumns::Bubble& bubble : column.bubbles) {
            positions.push_back(bubble.position);
        }
    }
    return positions;
}

class DecorationsTest : public EffectsTest {
protected:
    void LoadTexture(const std::string& id, const Picture& picture)
    {
        WritePicture(id + ".png", picture);
        ResourceManager::LoadResources(Element("<Resources><Textures upload=\"always\" storage=\"disk-preload\">"
                                               "<texture id=\"" + id + "\" path=\"" + id + ".png\"/>"
                                               "</Textures></Resources>"));
    }
};

TEST_F(DecorationsTest, ColumnsStartFullAndKeepBelowTheirHeight)
{
    BubbleColumns columns(Settings(3));
    for (const BubbleColumns::Column& column : columns.GetColumns()) {
        // A column starts already filled, not empty: it holds more than three bubbles, the front
        // one is above 200 of the 300 height, and the pause is shorter than the 1 s maximum.
        ASSERT_GT(column.bubbles.size(), 3u);
        EXPECT_GT(column.bubbles.front().position, 200.0f);
        EXPECT_LT(column.pause, 1.0f);
    }
    // Two hundred updates of 0.05 s make 10 s, long enough for bubbles to pass the top; at no
    // point may a position leave the range 0 to 300.
    for (int i = 0; i < 200; ++i) {
        columns.Update(0.05f);
        for (float position : Positions(columns)) {
            ASSERT_LE(position, 300.0f);
            ASSERT_GE(position, 0.0f);
        }
    }
    // Emitters are spread over the width, edges included: three over 200 stand at 0, 100 and 200,
    // while a single emitter stands at the middle, 100.
    EXPECT_EQ(columns.GetColumnX(0), 0.0f);
    EXPECT_EQ(columns.GetColumnX(1), 100.0f);
    EXPECT_EQ(columns.GetColumnX(2), 200.0f);
    EXPECT_EQ(BubbleColumns(Settings(1)).GetColumnX(0), 100.0f);
}

TEST_F(DecorationsTest, ALongFrameMovesBubblesAsFarAsATenthOfASecond)
{
    // Reseeding before each construction gives both objects the same starting bubbles, so only the
    // frame length differs; equal positions show that the 0.5 s frame counted as 0.1 s.
    Math::SeedRandom(7);
    BubbleColumns slow(Settings(2));
    slow.Update(0.5f);
    Math::SeedRandom(7);
    BubbleColumns fast(Settings(2));
    fast.Update(0.1f);
    EXPECT_EQ(Positions(slow), Positions(fast));
}

TEST_F(DecorationsTest, EachBubbleGrowsThroughOneKeyOfEveryRange)
{
    // Three ranges give each bubble three scale keys, each drawn from its own range: the second
    // lies in [3, 4) and the third is below 0.6.
    BubbleColumns columns(Settings(1, {{0.1f, 0.2f}, {3.0f, 4.0f}, {0.5f, 0.6f}}));
    for (const BubbleColumns::Bubble& bubble : columns.GetColumns()[0].bubbles) {
        const auto& keys = bubble.scale.GetKeys();
        ASSERT_EQ(keys.size(), 3u);
        EXPECT_GE(keys[1].value, 3.0f);
        EXPECT_LT(keys[1].value, 4.0f);
        EXPECT_LT(keys[2].value, 0.6f);
    }
}

TEST_F(DecorationsTest, BubblesThatDoNotRiseAreReportedInsteadOfFillingForEver)
{
    BubbleColumnSettings settings = Settings(1);
    settings.minSpeed = 0.0f;
    settings.maxSpeed = 0.0f;
    // With both speeds at 0 the column can never fill, so construction logs an error and stops
    // after placing a single bubble.
    BubbleColumns columns(settings);
    EXPECT_TRUE(checks::Logged("ERROR"));
    EXPECT_EQ(columns.GetColumns()[0].bubbles.size(), 1u);
}

// Settings under which the columns could never fill are reported once
// for all columns, naming their attributes, with no failed check: pauses
// of no time take a second instead, and bubbles that never rise are left
// where they start.
TEST_F(DecorationsTest, ColumnsThatCouldNeverFillAreReportedOnce)
{
    // A hundred emitters show that the report is made once for the whole set, not once per column.
    BubbleColumnSettings noPause = Settings(100);
    noPause.minPause = 0.0f;
    noPause.maxPause = 0.0f;
    BubbleColumnSettings noRise = Settings(100);
    noRise.minSpeed = 0.0f;
    noRise.maxSpeed = 0.0f;
    const struct {
        const char* what;
        BubbleColumnSettings settings;
        const char* report;
        std::size_t bubbles; // the fewest a column starts with
    } cases[] = {
        {"pauses of no time", noPause,
         "Error: Bubble columns: \"minPause\" 0.00 and \"maxPause\" 0.00 leave no pause between bubbles; 1.00 s is "
         "taken", 4},
        {"bubbles that never rise", noRise,
         "Error: Bubble columns: \"minSpeed\" 0.00 and \"maxSpeed\" 0.00 let no bubble rise", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the log before each case means the error count and the later comparison see
        // only this construction's output.
        testing_support::ClearLog();
        BubbleColumns columns(c.settings);
        const std::string log = testing_support::ReadLog();
        EXPECT_EQ(checks::CountOf(log, "ERROR"), 1u) << log;
        EXPECT_TRUE(checks::LoggedReport(c.report)) << log;
        ASSERT_EQ(columns.GetColumns().size(), 100u);
        for (const BubbleColumns::Column& column : columns.GetColumns()) {
            EXPECT_GE(column.bubbles.size(), c.bubbles);
        }
        // Forty more updates must leave the log exactly as construction left it, so updating never
        // repeats the report.
        for (int i = 0; i < 40; ++i) {
            columns.Update(0.05f);
        }
        EXPECT_EQ(testing_support::ReadLog(), log);
    }
}

// Counts from a file are bounded: pauses too short to fill the height in
// 1000 bubbles a column (their float positions stop growing near 64 at
// these), more than 100 emitters, a walking light of more than 63 columns a
// picture. Each is cut with a report that names its attribute.
TEST_F(DecorationsTest, EndlessFillsAndHugeCountsAreCutWithAReportNamingTheAttribute)
{
    // A pause of a millionth of a second at speed 1 spaces bubbles a millionth apart, so filling
    // the 300 height would take about 300 million bubbles; each column stops at 1000 instead, and
    // the report names minPause.
    BubbleColumnSettings tiny = Settings(2);
    tiny.minPause = 1e-6f;
    tiny.maxPause = 1e-6f;
    tiny.minSpeed = 1.0f;
    tiny.maxSpeed = 1.0f;
    BubbleColumns columns(tiny);
    for (const BubbleColumns::Column& column : columns.GetColumns()) {
        EXPECT_EQ(column.bubbles.size(), 1000u);
    }
    EXPECT_TRUE(checks::Logged("Bubble columns: \"minPause\" ")) << testing_support::ReadLog();
    // Updates must not push a capped column past 1000 bubbles.
    for (int i = 0; i < 10; ++i) {
        columns.Update(0.05f);
    }
    EXPECT_LE(columns.GetColumns()[0].bubbles.size(), 1000u);

    testing_support::ClearLog();
    // An emitter count of two billion is cut to 100 columns.
    EXPECT_EQ(BubbleColumns(Settings(2000000000)).GetColumns().size(), 100u);
    EXPECT_TRUE(checks::Logged("Bubble columns: \"emitters\" 2000000000 is above 100; cut to that"));

    CreateDevice();
    LoadTexture("ray", FlatPicture(16, 32, Rgba{255, 255, 255, 255}));
    testing_support::ClearLog();
    // Each picture asks for two billion columns; each mesh is cut to 63 columns, which is 64 nodes
    // a side, so the two pictures total 126.
    HardPointer<WalkContrajurControl> control(new WalkContrajurControl(WeakPointer<Control>(),
        Element("<WalkContrajurControl><galery textureId=\"ray\" column=\"2000000000\" x=\"0\" y=\"0\"/>"
                "<galery textureId=\"ray\" column=\"2000000000\" x=\"16\" y=\"0\"/></WalkContrajurControl>")));
    EXPECT_EQ(control->GetLight().GetTotalColumns(), 126);
    EXPECT_EQ(control->GetLight().GetItems()[0].mesh->GetColumns(), 63);
    EXPECT_TRUE(checks::Logged("WalkContrajur: \"column\" 2000000000 makes more than 64 nodes a side; cut to that"));
    // One update shows that the light still runs with the cut meshes.
    control->Update(0.05f);
}

// Speeds fixed at 50, pauses fixed at 1 s and a height of 100: two bubbles
// fit, 50 apart, both moved on by the same time below a pause; no emitters,
// no columns.
TEST_F(DecorationsTest, FixedSpeedsAndPausesStartTwoBubblesAColumn)
{
    // With a height of 100, speed fixed at 50 and pause fixed at 1 s, bubbles are spaced exactly
    // 50 apart, so each column holds two.
    BubbleColumnSettings settings = Settings(3);
    settings.height = 100;
    settings.minSpeed = settings.maxSpeed = 50.0f;
    settings.minPause = settings.maxPause = 1.0f;
    BubbleColumns columns(settings);
    ASSERT_EQ(columns.GetColumns().size(), 3u);
    for (const BubbleColumns::Column& column : columns.GetColumns()) {
        ASSERT_EQ(column.bubbles.size(), 2u);
        const float older = column.bubbles[0].position;
        const float newer = column.bubbles[1].position;
        EXPECT_FLOAT_EQ(older - newer, 50.0f);
        EXPECT_GE(newer, 0.0f);
        EXPECT_LT(newer, 50.0f);
        // Every bubble moves at 50, so a newer bubble at 20 has risen for 0.4 s, which leaves 0.6
        // s of its 1 s pause.
        EXPECT_EQ(column.bubbles[0].speed, 50.0f);
        // The next bubble comes when the rest of the pause has run out.
        EXPECT_NEAR(column.pause, 1.0f - newer / 50.0f, 1e-5f);
    }
    // Zero emitters give no columns and, unlike zero speeds or pauses, log no error.
    settings.emitters = 0;
    EXPECT_TRUE(BubbleColumns(settings).GetColumns().empty());
    EXPECT_FALSE(checks::Logged("ERROR"));
}

TEST_F(DecorationsTest, BubbleControlsReadTheirSettingsAndDrawAtTheirPlace)
{
    CreateDevice();
    LoadTexture("bubble", FlatPicture(8, 8, Rgba{255, 255, 255, 255}));
    // The control stands at (100, 50) with a 60-wide area and one emitter, so its column is at x
    // 30 and is drawn at screen x 130; the description and scale children carry the settings.
    HardPointer<BubblesBackGround> control(new BubblesBackGround(WeakPointer<Control>(),
        Element("<BubblesBackGround><position x=\"100\" y=\"50\"/><description textureId=\"bubble\" width=\"60\" "
                "height=\"200\" minPause=\"0.2\" maxPause=\"0.4\" minSpeed=\"50\" maxSpeed=\"50\" amplitude=\"0\" "
                "period=\"5\" emitters=\"1\" blendMode=\"add\"/><scale><range min=\"1\" max=\"1\"/></scale>"
                "</BubblesBackGround>")));
    ASSERT_EQ(control->GetColumns().GetColumns().size(), 1u);
    const BubbleColumns::Bubble& top = control->GetColumns().GetColumns()[0].bubbles.front();
    // The bubble's screen row is the control's y plus the bubble's height within the area.
    int y = 50 + static_cast<int>(top.position);
    BeginFrame();
    control->Draw();
    EXPECT_EQ(ReadPixelAt(130, y), (Rgb{255, 255, 255}));
    // The 8-pixel bubble at scale 1 covers x 130 but not x 137.
    EXPECT_EQ(ReadPixelAt(137, y), (Rgb{0, 0, 0}));
    // Although the control draws with the add blend, the device's blend mode is 0 after Draw.
    EXPECT_EQ(Render::device.GetBlendMode(), 0);
    EndFrame();

    HardPointer<XmlElement> defaults = Element("<layer textureId=\"bubble\" width=\"10\" height=\"100\" "
                                               "minPause=\"1\" maxPause=\"2\" minSpeed=\"5\" maxSpeed=\"6\" "
                                               "amplitude=\"3\" period=\"4\" emitters=\"2\" blendMode=\"alpha\"/>");
    // The bubbles element sets only height, emitters and a range; width 10 and every other value
    // come from the defaults layer, so four emitters over 10 put the last one at x 10.
    HardPointer<Bubbles> sprite(
        new Bubbles(Element("<bubbles height=\"50\" emitters=\"4\"><range min=\"1\" max=\"2\"/></bubbles>"), defaults));
    EXPECT_EQ(sprite->GetColumns().GetColumns().size(), 4u);
    EXPECT_EQ(sprite->GetColumns().GetColumnX(3), 10.0f);
    EXPECT_FALSE(checks::Logged("ERROR"));
}

TEST_F(DecorationsTest, TheWalkingLightWaitsAtLeastFiveAndAHalfSecondsAndVanishesPastTheEnd)
{
    // The wave starts hidden; steps of 0.05 s measure how long it stays hidden, with 600 s as a
    // limit in case it never appears.
    ContrajurWave wave;
    float time = 0.0f;
    while (wave.GetState() == ContrajurWave::HIDDEN && time < 600.0f) {
        wave.Update(0.05f);
        time += 0.05f;
    }
    EXPECT_GE(time, 5.39f);
    EXPECT_EQ(wave.GetState(), ContrajurWave::FADING_IN);
    // Standing lasts at least 1.8 s.
    while (wave.GetState() != ContrajurWave::STANDING) {
        wave.Update(0.05f);
    }
    float standing = 0.0f;
    while (wave.GetState() == ContrajurWave::STANDING && standing < 600.0f) {
        wave.Update(0.05f);
        standing += 0.05f;
    }
    EXPECT_GE(standing, 1.79f);
    // Whatever it does, its brightness stays within 0..1 and is 0 while hidden.
    for (int i = 0; i < 20000; ++i) {
        wave.Update(0.05f);
        ASSERT_GE(wave.GetAmplitude(), 0.0f);
        ASSERT_LE(wave.GetAmplitude(), 1.0f);
        ASSERT_GE(wave.GetX(), -wave.GetWidth() / 2);
        ASSERT_LE(wave.GetX(), 1 + wave.GetWidth() / 2);
        if (wave.GetState() == ContrajurWave::HIDDEN) {
            ASSERT_EQ(wave.GetValue(wave.GetX()), 0.0f);
        }
    }
}

TEST_F(DecorationsTest, TheLightBrightensBothRowsOfEveryColumnButEachPicturesLast)
{
    CreateDevice();
    LoadTexture("ray", FlatPicture(16, 32, Rgba{255, 255, 255, 255}));
    // Two pictures of 4 and 6 columns form one light of 10 columns.
    HardPointer<WalkContrajurControl> control(new WalkContrajurControl(WeakPointer<Control>(),
        Element("<WalkContrajurControl><galery textureId=\"ray\" column=\"4\" x=\"0\" y=\"0\"/>"
                "<galery textureId=\"ray\" column=\"6\" x=\"16\" y=\"0\"/></WalkContrajurControl>")));
    const WalkingLight& light = control->GetLight();
    EXPECT_EQ(light.GetTotalColumns(), 10);
    // Updates run until the wave stands, for at most 200 s, so the check reads a visible light.
    for (int i = 0; i < 4000 && light.GetWave().GetState() != ContrajurWave::STANDING; ++i) {
        control->Update(0.05f);
    }
    ASSERT_EQ(light.GetWave().GetState(), ContrajurWave::STANDING);
    // k counts columns across both pictures, and the wave is sampled at k/10; for example, the
    // second picture's first column reads the value at 0.4.
    int k = 0;
    for (const WalkingLight::Item& item : light.GetItems()) {
        // A mesh has one more node column than it has columns; node i takes the brightness of
        // column i, and the extra last node of each picture stays at 0.
        for (int i = 0; i <= item.mesh->GetColumns(); ++i) {
            int expected = 0;
            if (i < item.mesh->GetColumns()) {
                expected = Math::round(255 * light.GetWave().GetValue(static_cast<float>(k++) / 10.0f));
            }
            // Both rows of a node column carry the same alpha.
            EXPECT_EQ(item.mesh->GetAlpha(i, 0), expected);
            EXPECT_EQ(item.mesh->GetAlpha(i, 1), expected);
        }
    }
    // Drawing the light must finish without logging an error.
    BeginFrame();
    control->Draw();
    EndFrame();
    EXPECT_FALSE(checks::Logged("ERROR"));
}

} // namespace
