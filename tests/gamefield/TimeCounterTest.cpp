// The level timer drawn headless: its bar with the bubbles inside it, its
// marker on the path of points, the fade at the end, the shine's tick, and
// layers that would divide by zero.
#include "FieldTestSupport.h"

#include "RecordingAudioDevice.h"

#include "controls/EffectLibrary.h"
#include "controls/EffectObserver.h"
#include "controls/ParticleTextures.h"
#include "controls/SoundSystem.h"
#include "gamefield/GameTimeCounter.h"
#include "xml/XmlElement.h"

#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace field_test;
using texture_test::BLACK_RGB;
using texture_test::BLUE_RGB;
using texture_test::GREEN_RGB;
using texture_test::RED_RGB;
using texture_test::Rgb;
using texture_test::WHITE_RGB;

namespace {

// The counter stands at (100, 100), with a hide share of 0.2 and a smallest scale of 0.5. Its bar
// layer sits at the counter's origin. Its marker runs from a red point at (50, 80) to a blue one
// at (50, 10), so the marker's red corner is read at (150, 180).
const char* const COUNTER =
    "<GameTimeCounter hideProcess=\"0.2\" minScale=\"0.5\"><position x=\"100\" y=\"100\"/>"
    "<layer textureId=\"timer_bar\" x=\"0\" y=\"0\" progress=\"true\"/>"
    "<layer textureId=\"timer_marker\" canShine=\"true\">"
    "<point x=\"50\" y=\"80\" color=\"#FF0000\"/><point x=\"50\" y=\"10\" color=\"#0000FF\"/></layer>"
    "</GameTimeCounter>";

// One opaque green bubble, 30 units to each side of its centre, which
// stands 20 units above the timer's origin: wider and taller than the bar.
const char* const BUBBLES =
    "<Effects><Effect name=\"TimerBubbles\"><ParticleSystem texture=\"dot.png\" additive=\"false\" "
    "numOfParticles=\"1\" lifeInitial=\"100\"><Param name=\"y\" initial=\"20\"/>"
    "<Param name=\"size\" initial=\"30\"/><Param name=\"green\" initial=\"255\"/>"
    "<Param name=\"alpha\" initial=\"255\"/></ParticleSystem></Effect></Effects>";

class TimeCounterTest : public FieldTest {
protected:
    // Parses the text and builds a counter with no parent control from the document's root. Errors
    // from construction, such as a missing effect, are already in the log when this returns.
    HardPointer<GameTimeCounter> MakeCounter(const std::string& text = COUNTER)
    {
        HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("counter", text);
        return HardPointer<GameTimeCounter>(new GameTimeCounter(WeakPointer<Control>(), document->GetRoot()));
    }

    // The progress is set before the frame begins, and each call is read as a frame of its own.
    // Later checks expect pixels drawn by an earlier call to be black again, for example (105,
    // 124) after the bar shrinks from 40 units to 23.
    void DrawAt(GameTimeCounter& counter, float progress)
    {
        counter.SetProgress(progress);
        BeginFrame();
        Render::device.EnableAlphaBlend(true);
        Render::device.SetBlendMode(0);
        counter.Draw();
        EndFrame();
    }
};

// At progress 1 the bar covers rows 100 to 139. The marker is 6 units wide from its first point:
// columns 150 to 155 are red and 156 is black.
TEST_F(TimeCounterTest, AtTheStartTheBarIsWholeAndTheMarkerSitsOnItsFirstPointInItsColour)
{
    HardPointer<GameTimeCounter> counter = MakeCounter();
    // The counter built from the fixture's setup must log no error, unlike the counter in the
    // missing-bubbles test.
    EXPECT_EQ(testing_support::ReadLog().find("ERROR"), std::string::npos) << testing_support::ReadLog();
    DrawAt(*counter, 1.0f);
    EXPECT_EQ(PixelAt(105, 139), WHITE_RGB) << "the bar is 40 units high";
    EXPECT_EQ(PixelAt(105, 141), BLACK_RGB);
    EXPECT_EQ(PixelAt(150, 180), RED_RGB);
    EXPECT_EQ(PixelAt(155, 185), RED_RGB);
    EXPECT_EQ(PixelAt(156, 185), BLACK_RGB) << "the marker is 6 units wide";
}

TEST_F(TimeCounterTest, TheBubblesShowInsideTheBarAndAreCutOffWithIt)
{
    // Writes an 8 by 8 white dot texture and the effect file into the test folder. The counter
    // then looks up TimerBubbles in the library loaded from that file.
    std::filesystem::create_directories(_folder + "textures/Particles");
    const image_test_files::Rgba white{255, 255, 255, 255};
    WritePng("textures/Particles/dot.png", image_test_files::QuadrantPicture(8, 8, white, white, white));
    Write("bubbles.xml", BUBBLES);
    ParticleTextures::CreateSharedBuffer();
    EffectLibrary::Clear();
    EffectLibrary::LoadEffects("bubbles.xml");
    HardPointer<GameTimeCounter> counter = MakeCounter();
    // The particle observer gives the bubbles their first moment.
    Core::EffectObserver::Instance().Update(0.01f);

    DrawAt(*counter, 1.0f);
    // The bar: (100, 100) .. (110, 140); the bubble: (70, 90) .. (130, 150).
    EXPECT_EQ(PixelAt(101, 100), GREEN_RGB);
    // Each check one unit outside an edge of the bar must stay black, although the 60-unit bubble
    // covers those pixels. So the bubbles are clipped to the bar's rectangle, not to their own
    // size.
    EXPECT_EQ(PixelAt(108, 139), GREEN_RGB);
    EXPECT_EQ(PixelAt(99, 120), BLACK_RGB) << "left of the bar";
    EXPECT_EQ(PixelAt(110, 120), BLACK_RGB) << "right of the bar";
    EXPECT_EQ(PixelAt(105, 99), BLACK_RGB) << "below the bar";
    EXPECT_EQ(PixelAt(105, 140), BLACK_RGB) << "above the bar";
    // The marker lies outside the bar's rectangle, so the clipping covers only the bubbles.
    EXPECT_EQ(PixelAt(152, 182), RED_RGB) << "the marker is not cut off";

    // At progress 0.6 the bar is 23 units high, and the bubble ends with it between rows 122 and
    // 124.
    DrawAt(*counter, 0.6f);
    EXPECT_EQ(PixelAt(105, 122), GREEN_RGB);
    EXPECT_EQ(PixelAt(105, 124), BLACK_RGB) << "cut off with the bar at 23 units";

    // At 0.05, below the hide share of 0.2, the bar is held at 7 units and fades. The bubble
    // inside it is still fully green and clipped to those 7 rows.
    DrawAt(*counter, 0.05f);
    EXPECT_EQ(PixelAt(105, 106), GREEN_RGB) << "the bar fades, the bubbles do not";
    EXPECT_EQ(PixelAt(105, 107), BLACK_RGB);
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();
}

// Two counters are built while the effect library is empty. The lookup failure must give exactly
// one ERROR line and one message box, not one for each counter.
TEST_F(TimeCounterTest, MissingBubblesAreReportedOnceAndTheTimerStillDraws)
{
    EffectLibrary::Clear();
    platform::ClearRecordedMessageBoxes();
    HardPointer<GameTimeCounter> first = MakeCounter();
    HardPointer<GameTimeCounter> second = MakeCounter();
    const std::string log = testing_support::ReadLog();
    const std::size_t error = log.find("ERROR");
    ASSERT_NE(error, std::string::npos);
    // Searching again from just past the first ERROR proves that there is no second one.
    EXPECT_EQ(log.find("ERROR", error + 1), std::string::npos) << log;
    EXPECT_TRUE(checks::Logged("Effect TimerBubbles not found!"));
    EXPECT_EQ(platform::RecordedMessageBoxes().size(), 1u);

    // The second counter, built after the failure was reported, still draws its bar and marker
    // from the same layers.
    Core::EffectObserver::Instance().Update(0.01f);
    DrawAt(*second, 1.0f);
    EXPECT_EQ(PixelAt(105, 139), WHITE_RGB);
    EXPECT_EQ(PixelAt(150, 180), RED_RGB);
}

TEST_F(TimeCounterTest, OnTheWayTheMarkerMixesTheColoursOfItsSegment)
{
    HardPointer<GameTimeCounter> counter = MakeCounter();
    // The hide share of 0.2 leaves 0.8 of the progress for the path. At 0.6 the marker is (1 -
    // 0.6) / 0.8 = 0.5 along its single segment. That puts it at (50, 45), with red and blue each
    // near 128.
    DrawAt(*counter, 0.6f);
    // Half-way along the only segment: (50, 45).
    Rgb mixed = PixelAt(152, 147);
    EXPECT_NEAR(mixed.r, 128, 1);
    EXPECT_EQ(mixed.g, 0);
    EXPECT_NEAR(mixed.b, 128, 1);
    // The marker's lower edge is at row 145, so row 144 is dark.
    EXPECT_EQ(PixelAt(152, 144), BLACK_RGB);
    // The bar: (40 - 7) x 0.4 / 0.8 + 7 = 23 units.
    EXPECT_EQ(PixelAt(105, 122), WHITE_RGB);
    EXPECT_EQ(PixelAt(105, 124), BLACK_RGB);
}

TEST_F(TimeCounterTest, AtTheHideShareTheBarIsSevenUnitsAndTheMarkerStaysOnItsLastPoint)
{
    HardPointer<GameTimeCounter> counter = MakeCounter();
    // At the hide share the bar is 7 units high (rows 100 to 106) and the marker rests on its
    // last, blue point at (150, 110).
    DrawAt(*counter, 0.2f);
    EXPECT_EQ(PixelAt(105, 106), WHITE_RGB);
    EXPECT_EQ(PixelAt(105, 107), BLACK_RGB);
    EXPECT_EQ(PixelAt(150, 110), BLUE_RGB);
    EXPECT_EQ(PixelAt(155, 115), BLUE_RGB);

    // At 0.1 the counter is half-way through its hide, since 0.1 / 0.2 = 0.5. Blue falls to about
    // 128, and the scale goes from 1 towards 0.5 by half, to 0.75. The shrunk marker no longer
    // reaches its corner (150, 110), while its centre (153, 113) stays lit.
    DrawAt(*counter, 0.1f);
    Rgb faded = PixelAt(153, 113);
    EXPECT_NEAR(faded.b, 128, 1) << "half faded";
    EXPECT_EQ(PixelAt(150, 110), BLACK_RGB) << "shrunk to three quarters around its centre";

    // At 0 both the marker and the bar are gone.
    DrawAt(*counter, 0.0f);
    EXPECT_EQ(PixelAt(153, 113), BLACK_RGB);
    EXPECT_EQ(PixelAt(105, 103), BLACK_RGB) << "the bar has faded out";
}

TEST_F(TimeCounterTest, TheShineTicksOncePerPeriodAndAQuarterPeriodAfterItIsSwitchedOnAgain)
{
    // The recording device counts each Play call, so the ticks are read from the record and not
    // from any audio.
    auto record = std::make_shared<sound_testing::RecordingAudioDevice::Record>();
    Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
    sound.Init(std::make_unique<sound_testing::RecordingAudioDevice>(record, 24, Sound::SoundSystemImpl::TRACK_CHANNELS));
    sound.LoadSample("time_shine", "time_shine.wav", 10);
    {
        // The counter lives in its own block, so it is destroyed before the sound system shuts
        // down.
        HardPointer<GameTimeCounter> counter = MakeCounter();
        // A counter that is not shining plays nothing, however much time passes.
        counter->Update(5.0f);
        EXPECT_EQ(record->CountCalls("Play"), 0) << "no shine, no tick";
        counter->SetShining(true);
        counter->Update(0.2f);
        EXPECT_EQ(record->CountCalls("Play"), 0);
        // The first tick comes 0.25 s after shining starts: 0.2 s gives none and 0.05 s more gives
        // one.
        counter->Update(0.05f);
        EXPECT_EQ(record->CountCalls("Play sound/time_shine.wav"), 1);
        counter->Update(0.5f);
        EXPECT_EQ(record->CountCalls("Play"), 1);
        // The second tick comes one second after the first (0.25 + 0.5 + 0.5 = 1.25 s), which
        // makes the period 1 s here.
        counter->Update(0.5f);
        EXPECT_EQ(record->CountCalls("Play"), 2) << "one more after a whole period";
        counter->SwitchShineOff();
        // Switching off sets the phase to 0.75. After switching on again the next tick is a
        // quarter of a period away: 0.24 s brings none and 0.02 s more brings it.
        EXPECT_EQ(counter->GetShinePhase(), 0.75f);
        counter->SetShining(true);
        counter->Update(0.24f);
        EXPECT_EQ(record->CountCalls("Play"), 2);
        counter->Update(0.02f);
        EXPECT_EQ(record->CountCalls("Play"), 3);
    }
    sound.Shutdown();
}

TEST_F(TimeCounterTest, ThePulsingShineFollowsTheMarker)
{
    HardPointer<GameTimeCounter> counter = MakeCounter();
    counter->SetShining(true);
    // Fixing the phase at 0.25 makes the glow's shape for this frame independent of how much time
    // has passed.
    counter->SetShinePhase(0.25f);
    DrawAt(*counter, 1.0f);
    // The glow (8 x 8 white, additive, alpha 1) stands at (-8, -10) with its
    // upper part lifted to the marker: nodes of rows 2 and 3 moved by 80 - 29.
    // (The device draws a full alpha as 254.)
    EXPECT_GE(PixelAt(94, 140).g, 250);
    // The lit pixel is inside the glow; the pixel 10 units higher must be dark, which bounds the
    // glow's height.
    EXPECT_EQ(PixelAt(94, 150).g, 0) << "the glow is 8 units high above the marker's lift";
}

TEST_F(TimeCounterTest, LayersThatWouldDivideByZeroAreReportedAndDrawnInRange)
{
    // A hideProcess of 1 leaves no progress for the path (1 - 1 = 0), and a marker with one point
    // has no segment to divide along. This text also has no position element, so the counter
    // stands at the origin.
    HardPointer<GameTimeCounter> counter = MakeCounter(
        "<GameTimeCounter hideProcess=\"1\" minScale=\"0.5\">"
        "<layer textureId=\"timer_bar\" x=\"0\" y=\"0\" progress=\"true\"/>"
        "<layer textureId=\"timer_marker\"><point x=\"50\" y=\"80\" color=\"#FF0000\"/></layer>"
        "</GameTimeCounter>");
    EXPECT_TRUE(checks::Logged("hideProcess must lie between 0 and 1"));
    EXPECT_TRUE(checks::Logged("a marker layer needs two points at least"));
    // The constructor logs both problems and keeps the hide share strictly below 1.
    EXPECT_LT(counter->GetHideShare(), 1.0f);
    // Draws across the whole range, including 0.995 next to the top, and none of these frames may
    // fail.
    for (float progress : {1.0f, 0.995f, 0.5f, 0.0f}) {
        DrawAt(*counter, progress);
    }
    DrawAt(*counter, 1.0f);
    // The single point (50, 80), at an origin of (0, 0), holds the marker at progress 1.
    EXPECT_EQ(PixelAt(52, 82), RED_RGB) << "a single point keeps the marker on it";

    testing_support::ClearLog();
    // Progress above 1 is reported as a failed assertion and then clamped to 1, not stored as
    // given.
    counter->SetProgress(1.5f);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: 0.f <= progress && progress <= 1.f"));
    EXPECT_EQ(counter->GetProgress(), 1.0f);
}

} // namespace
