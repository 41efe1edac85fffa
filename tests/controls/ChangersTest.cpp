// Curves of progress, the flare timer and the rotating sprites.

#include "EffectsTestSupport.h"

#include "Utilites/Math.h"
#include "Utilites/String.h"
#include "controls/Changers.h"
#include "controls/FlarePosition.h"
#include "controls/RotationSprites.h"
#include "controls/SoundSystem.h"
#include "controls/TextRecords.h"
#include "render/ResourceManager.h"

#include "RecordingAudioDevice.h"

using namespace effects_test;

namespace {

using ChangersTest = EffectsTest;

// Changers built from an empty element pointer answer neutral values (scale 1, angle 0, point x 0)
// at each progress tried, and they log no error.
TEST_F(ChangersTest, AbsentCurvesAnswerTheirNeutralValues)
{
    ScaleChanger scale{WeakPointer<XmlElement>()};
    AngleChanger angle{WeakPointer<XmlElement>()};
    PathMover path{WeakPointer<XmlElement>()};
    for (float p : {0.0f, 0.3f, 1.0f}) {
        EXPECT_EQ(scale.GetScale(p), 1.0f);
        EXPECT_EQ(angle.GetAngle(p), 0.0f);
        EXPECT_EQ(path.GetPointOrZero(p).x, 0.0f);
    }
    EXPECT_FALSE(checks::Logged("ERROR"));
}

TEST_F(ChangersTest, CurvesRunThroughTheirKeysSpreadOverProgress)
{
    // The keys are read whatever their tag names are. Three keys are spread over progress at 0,
    // 0.5 and 1, so GetScale(0.5) lands exactly on the middle key's value, 3.
    HardPointer<XmlElement> keys = Element("<s><k value=\"1\"/><a value=\"3\"/><b value=\"2\"/></s>");
    ScaleChanger scale(keys);
    AngleChanger angle(keys);
    EXPECT_FLOAT_EQ(scale.GetScale(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(scale.GetScale(0.5f), 3.0f);
    EXPECT_FLOAT_EQ(angle.GetAngle(1.0f), 2.0f);
    // The second point has no y attribute, so its y reads as 0 at progress 1.
    HardPointer<XmlElement> points = Element("<m><p x=\"10\" y=\"20\"/><p x=\"30\"/></m>");
    PathMover path(points);
    EXPECT_FLOAT_EQ(path.GetPoint(0.0f).x, 10.0f);
    EXPECT_FLOAT_EQ(path.GetPoint(1.0f).x, 30.0f);
    EXPECT_FLOAT_EQ(path.GetPoint(1.0f).y, 0.0f);
}

TEST_F(ChangersTest, AlphaIsClampedToTheUnitRange)
{
    // The keys -1 and 2 fall outside the unit range, so at the two ends they come back as 0 and 1.
    AlphaChanger alpha(Element("<a><k value=\"-1\"/><k value=\"2\"/></a>"));
    EXPECT_EQ(alpha.GetAlpha(0.0f), 0.0f);
    EXPECT_EQ(alpha.GetAlpha(1.0f), 1.0f);
}

TEST_F(ChangersTest, ShortCurvesAndProgressOutOfRangeAreReported)
{
    // FirstFailure returns the first assertion message raised while the lambda runs. An angle
    // curve needs at least two keys, and a path needs more than one point.
    EXPECT_EQ(checks::FirstFailure([this] { AngleChanger angle(Element("<a><k value=\"5\"/></a>")); }),
        "Assertion failed: _value.keys.size() >= 2");
    EXPECT_EQ(checks::FirstFailure([this] { PathMover path(Element("<a><k x=\"5\"/></a>")); }),
        "Assertion failed: _path.keys.size() > 1");
    ScaleChanger scale(Element("<s><k value=\"1\"/><k value=\"2\"/></s>"));
    // A progress of 1.5 lies outside [0, 1] and trips the range assertion in GetScale.
    EXPECT_EQ(checks::FirstFailure([&scale] { scale.GetScale(1.5f); }), "Assertion failed: 0 <= p && p <= 1");
}

TEST_F(ChangersTest, ARepeatingFlareWaitsGlintsAndPauses)
{
    // The arguments follow the order of the XML attributes used further down: flare life 1 s,
    // repeating, pauses of 2 s to 2 s, and 3 s before the first flare. At 0.25 s per step, step 12
    // reaches 3.0 s and step 24 reaches 6.0 s.
    FlarePosition flare(1.0f, false, 2.0f, 2.0f, 3.0f);
    std::vector<int> flaringAfter;
    for (int step = 1; step <= 32; ++step) {
        flare.Update(0.25f);
        if (flare.IsFlaring()) {
            flaringAfter.push_back(step);
        }
    }
    // Glints from 3 s to 4 s and, after a pause of (just under) 2 s, from 6 s
    // to 7 s; the update that ends a glint starts the next pause.
    EXPECT_EQ(flaringAfter, (std::vector<int>{12, 13, 14, 15, 24, 25, 26, 27}));
    // After 32 steps (8 s) the second glint ended one second earlier, and IsDone reads true even
    // though the flare repeats.
    EXPECT_TRUE(flare.IsDone());
}

TEST_F(ChangersTest, AFlarePlaysItsSoundOnceAsEachGlintStarts)
{
    // The recording device logs each call made to it, so plays are counted through CountCalls.
    auto record = std::make_shared<sound_testing::RecordingAudioDevice::Record>();
    Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
    sound.Init(std::make_unique<sound_testing::RecordingAudioDevice>(record, 24, Sound::SoundSystemImpl::TRACK_CHANNELS));
    sound.LoadSample("glint", "glint.wav", 4, Sound::SoundSystemImpl::OWN_VOLUME, 30);
    // Life 1 s, pauses of 1 s and 0.5 s before the first glint. Update 2 reaches 0.5 s, where the
    // countdown still equals the life, so the sound waits for update 3 at 0.75 s. The glint ends
    // at 1.5 s (update 6), and the next one starts just before 2.5 s, so update 10 already finds
    // the countdown below the life.
    FlarePosition flare(1.0f, false, 1.0f, 1.0f, 0.5f);
    flare.SetSoundName("glint");
    std::vector<int> playedAt;
    for (int update = 1; update <= 12; ++update) {
        int before = record->CountCalls("Play sound/glint.wav");
        flare.Update(0.25f);
        if (record->CountCalls("Play sound/glint.wav") > before) {
            playedAt.push_back(update);
        }
    }
    // The glints start as the countdown goes below the flare life: in the
    // third update, and again a pause of (just under) 1 s after the first
    // one ended (in the sixth), in the tenth.
    EXPECT_EQ(playedAt, (std::vector<int>{3, 10}));
    EXPECT_FALSE(record->Playing("sound/glint.wav")->loop);
    // The played sample is not looped and carries a pan of 0.3.
    EXPECT_FLOAT_EQ(record->Playing("sound/glint.wav")->pan, 0.3f);
    sound.Shutdown();
}

TEST_F(ChangersTest, AFlareOnceStopsForGoodAndProgressRisesDuringTheGlint)
{
    // A one-shot flare with life 1 s and 0.5 s before it. Its progress reads 1 while it has not
    // started.
    FlarePosition flare(1.0f, true, 0.0f, 0.0f, 0.5f);
    EXPECT_EQ(flare.GetFlareProgress(), 1.0f);
    flare.Update(0.5f);
    EXPECT_TRUE(flare.IsFlaring());
    EXPECT_EQ(flare.GetFlareProgress(), 1.0f); // at the very start it still reads 1
    EXPECT_EQ(flare.GetFlareValue(), 0.0f);
    flare.Update(0.25f);
    // A quarter of a second into the 1 s glint, the progress reads 0.25.
    EXPECT_FLOAT_EQ(flare.GetFlareProgress(), 0.25f);
    flare.Update(0.8f);
    EXPECT_TRUE(flare.IsDone());
    EXPECT_FALSE(flare.IsFlaring());
    // The glint had 0.75 s left, so the 0.8 s update runs 0.05 s past its end, which is read as an
    // overshoot of -0.05.
    EXPECT_FLOAT_EQ(flare.GetOvershoot(), -0.05f);
    float countdown = flare.GetCountdown();
    flare.Update(1.0f);
    // Once a one-shot flare is done, further updates leave its countdown unchanged, and its
    // progress returns to 1.
    EXPECT_EQ(flare.GetCountdown(), countdown);
    EXPECT_EQ(flare.GetFlareProgress(), 1.0f);
}

TEST_F(ChangersTest, NegativeFlareTimesAreReported)
{
    EXPECT_EQ(checks::FirstFailure([] { FlarePosition flare(-1.0f, true, 0.0f, 0.0f, 0.0f); }),
        "Assertion failed: flareLife >= 0 && minFlarePause >=0 && maxFlarePause >=0");
    HardPointer<XmlElement> xe = Element("<f flareLife=\"0.5\" flareOnce=\"false\" minFlarePause=\"3\" "
                                         "maxFlarePause=\"1\" beforeFirstFlare=\"0\"/>");
    FlarePosition flare(xe);
    // The countdown covers the pause plus the next glint's life. The 0.6 s update ends the 0.5 s
    // glint 0.1 s early, giving a countdown of 3 + 0.5 - 0.1 = 3.4. The tolerance allows for the
    // pause falling just under 3 s.
    flare.Update(0.6f);
    // The larger pause bound is taken: a fixed pause of (just under) 3 s.
    EXPECT_NEAR(flare.GetCountdown(), 3.4f, 0.002f);
}

TEST_F(ChangersTest, ASpontaneousRotationStopsBeforeItTurnsBack)
{
    // The run is 3000 updates of 0.02 s, which makes 60 s. The speed starts at 0.
    RotationSpontan rotation(UsingPointer<Render::Texture>(), 0, 0, 0.0f, 50.0f, 0.5f, 1.0f, 10.0f, 40.0f, 0.5f,
        2.0f);
    EXPECT_EQ(rotation.GetCurentSpeed(), 0.0f);
    int stops = 0;
    float previousSpeed = 0.0f;
    for (int i = 0; i < 3000; ++i) {
        rotation.Update(0.02f);
        float speed = rotation.GetCurentSpeed();
        // Never from one direction straight to the other.
        EXPECT_FALSE((previousSpeed > 0 && speed < 0) || (previousSpeed < 0 && speed > 0)) << i;
        // A fall from a nonzero speed to exactly 0 counts as a stop, and the state must read
        // STOPPED at that moment.
        if (previousSpeed != 0 && speed == 0) {
            ++stops;
            EXPECT_EQ(rotation.GetState(), RotationSpontan::STOPPED);
        }
        previousSpeed = speed;
    }
    EXPECT_GT(stops, 3);
    EXPECT_FALSE(checks::Logged("ERROR"));
}

TEST_F(ChangersTest, ARotationTurnsAtItsSpeedClockwiseUnlessItKeepsTheSign)
{
    // Half a second at 30 from a start of 10 gives 10 + 15 = 25 when the sign is kept, and 10 - 15
    // = -5 when the rotation turns clockwise.
    RotationExt kept(UsingPointer<Render::Texture>(), 0, 0, 10.0f, 30.0f, true);
    RotationExt clockwise(UsingPointer<Render::Texture>(), 0, 0, 10.0f, 30.0f, false);
    kept.Update(0.5f);
    clockwise.Update(0.5f);
    EXPECT_FLOAT_EQ(kept.GetAngle(), 25.0f);
    EXPECT_FLOAT_EQ(clockwise.GetAngle(), -5.0f);
}

TEST_F(ChangersTest, CaptionsAreSplitAtEscapedLineEnds)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // In the source, each "\\n" is a backslash followed by n. A trailing lone backslash is
    // dropped, and a final escaped line end adds no empty line. Two line ends in a row give an
    // empty middle line. A doubled backslash becomes one backslash, a backslash before any other
    // character is dropped, and empty text gives no lines.
    for (const Case& c : std::vector<Case>{{"Play\\nnow\\", {"Play", "now"}},
             {"one\\n", {"one"}},
             {"a\\n\\nb", {"a", "", "b"}},
             {"x\\\\y\\z", {"x\\yz"}},
             {"", {}}}) {
        std::vector<std::string> lines;
        utils::SplitEscapedLines(c.text, lines);
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST_F(ChangersTest, SpecialMessagesAndResourceChoicesReadTheirSettings)
{
    // Attributes that are absent read as 0, or as an empty text.
    SpecialMessageSettings settings(Element("<m textWidth=\"200\" x=\"5\" visibleTime=\"2.5\"/>"));
    EXPECT_EQ(settings.textWidth, 200);
    EXPECT_EQ(settings.position.x, 5);
    EXPECT_EQ(settings.position.y, 0);
    EXPECT_EQ(settings.visibleTime, 2.5f);
    EXPECT_EQ(settings.text, "");

    HardPointer<SimpleVariable<int>> value(new SimpleVariable<int>(2));
    // The value 2 picks "Two". The value 7 has no entry, so the fallback "Other" is chosen.
    VariableResourceChoice<int> choice(value, {{1, "One"}, {2, "Two"}}, "Other");
    choice.ChooseResource();
    EXPECT_EQ(choice.GetResourceToShow(), "Two");
    choice.SetShown();
    value->Set(7);
    choice.ChooseResource();
    EXPECT_EQ(choice.GetResourceToShow(), "Other");
    // The new choice leaves the shown resource empty, even though "Two" was marked as shown before
    // it.
    EXPECT_EQ(choice.GetShownResource(), "");
}

TEST_F(ChangersTest, PanelTextsMeasureInTheirFont)
{
    CreateDevice();
    LoadBlockFont("Blocks", 15, "0123456789$c");
    ResourceManager::AddString("MoneyPrefix", "$");
    ResourceManager::AddString("MoneySuffix", "c");
    HardPointer<SimpleVariable<int>> money(new SimpleVariable<int>(1500));
    StretchPanelText text("Blocks", "42", money);
    // "42" measures 16, so each glyph is 8 wide. The money text "$1500c" has six glyphs, giving 6
    // * 8 = 48.
    EXPECT_EQ(text.GetTextWidth(), 16);
    EXPECT_EQ(text.GetMoneyTextWidth(), 6 * 8);
}

} // namespace
