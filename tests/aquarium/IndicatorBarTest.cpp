/*
 * Checks the progress bar that shows a fish indicator, read from permanent storage, within the
 * segment of its current cup. The fixture writes flat-colour pictures, registers them as
 * point-filtered textures and loads the full-bar sound. Each test builds a bar from BarXml, with
 * its parsed document held by the fixture. It advances the bar with Run, which ends with one drawn
 * frame, and counts fill-coloured pixels on the bar's middle row. Cases cover the pixel count per
 * cup, the rising flash, the one-time full event, delayed cup raises, hint previews, bad input and
 * missing settings.
 */
#include "AquariumTestSupport.h"
#include "ReportedChecks.h"
#include "TankTalkRecorder.h"

#include "aquarium/ProgressBarControl.h"
#include "controls/ControlFactory.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"

#include <cmath>
#include <limits>

namespace aquarium_test {
namespace {

const texture_test::Rgb BAR_BACK{30, 40, 60};
// The back and fill colours differ, so a single pixel read tells filled from empty.
const texture_test::Rgb BAR_FILL{80, 200, 120};
const int BAR_X = 100;
const int BAR_Y = 300;

// One bar of 194 pixels at (100, 300), filled from (3, 3), over the
// indicator "1 FishIndicator" and the cup "1 Cup".
class IndicatorBarTest : public AquariumTest {
protected:
    void SetUp() override
    {
        AquariumTest::SetUp();
        WritePicture("bar_back.png", effects_test::FlatPicture(200, 20, Rgba(BAR_BACK)));
        WritePicture("bar_fill.png", effects_test::FlatPicture(16, 14, Rgba(BAR_FILL)));
        // The caps share the fill colour, so their pixels count as filled too.
        WritePicture("bar_cap.png", effects_test::FlatPicture(4, 14, Rgba(BAR_FILL)));
        WritePicture("bar_line.png", effects_test::FlatPicture(2, 16, image_test_files::Rgba{255, 255, 255, 255}));
        // Point filtering keeps edge pixels at the exact colours that the checks compare.
        std::string text = "<Resources><Textures upload=\"always\" storage=\"disk-preload\" filter=\"point\">";
        for (const char* id : {"bar_back", "bar_fill", "bar_cap", "bar_line"}) {
            text += std::string("<texture id=\"") + id + "\" path=\"" + id + ".png\"/>";
        }
        ResourceManager::LoadResources(Element(text + "</Textures></Resources>"));
        Sound::GetSoundSystem().LoadSample("100percents", "100percents.wav", 2);
    }

    static image_test_files::Rgba Rgba(const texture_test::Rgb& c)
    {
        return image_test_files::Rgba{static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
            static_cast<std::uint8_t>(c.b), 255};
    }

    // A speed of 194 equals the bar's length in pixels, so the fill crosses the whole bar in one
    // second; 97 pixels take 0.5 s.
    static std::string BarXml(const std::string& speed = "194", const std::string& effect = "IndicatorFull")
    {
        return "<ProgressBarControl><position x=\"" + std::to_string(BAR_X) + "\" y=\"" + std::to_string(BAR_Y) +
               "\"/><messageReceiver name=\"FishIndicator\"/>"
               "<indPos x=\"3\" y=\"3\" length=\"194\"/>"
               "<textures backgroundId=\"bar_back\" fillingId=\"bar_fill\" fillingStart=\"bar_cap\" "
               "fillingEnd=\"bar_cap\"/>"
               "<variables ind=\".tankId. FishIndicator\" cup=\".tankId. Cup\"/>"
               "<flash color=\"#ffffff\" period=\"0.5\" maxAlpha=\"0.5\"/><change speed=\"" +
               speed +
               "\"/><verticalLine textureId=\"bar_line\" startOffset=\"4\" flashOffset=\"2\"/>"
               "<effect name=\"" + effect + "\" x=\"97\" y=\"10\"/></ProgressBarControl>";
    }

    HardPointer<ProgressBarControl> MakeBar(const std::string& speed = "194", const std::string& effect = "IndicatorFull")
    {
        // The bar gets its element as a weak pointer, so the document is kept in _document; a
        // later call replaces it.
        _document = Parse(BarXml(speed, effect));
        return HardPointer<ProgressBarControl>(new ProgressBarControl(WeakPointer<Control>(), _document->GetRoot()));
    }

    void Run(ProgressBarControl& bar, float seconds, float dt = 0.05f)
    {
        // The epsilon keeps float drift from adding a step. For 0.25 s at 0.05 the loop runs at t
        // = 0, 0.05 .. 0.2, five updates, even if t sums to slightly under 0.25.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            bar.Update(dt);
        }
        BeginFrame();
        bar.Draw();
        EndFrame();
    }

    // Pixels of the filling on the bar's middle row.
    int FilledPixels()
    {
        int count = 0;
        // Scans the 200 columns of the background on row 8 of its 20 rows.
        for (int x = BAR_X; x < BAR_X + 200; ++x) {
            count += ReadPixelAt(x, BAR_Y + 8) == BAR_FILL ? 1 : 0;
        }
        return count;
    }

    void TearDown() override
    {
        _document = nullptr;
        AquariumTest::TearDown();
    }

    HardPointer<XmlDocumentRead> _document;
};

TEST_F(IndicatorBarTest, FilledPixelsFollowTheCupsSegment)
{
    struct Case {
        const char* cup;
        float value;
        int pixels;
    };
    HardPointer<ProgressBarControl> bar = MakeBar();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each cup covers one unit: None 0 to 1, Bronze 1 to 2, Silver 2 to 3. So Bronze 1.5 is half
    // of 194, which is 97 pixels. Values below the segment, negative values and NaN give 0, and
    // the segment's top gives the full 194.
    for (const Case& c : {Case{"None", 0.999f, 192}, Case{"None", 1.0f, 194}, Case{"None", 0.5f, 97},
             Case{"None", -1.0f, 0}, Case{"None", nan, 0}, Case{"Bronze", 0.7f, 0}, Case{"Bronze", 1.5f, 97},
             Case{"Bronze", 2.0f, 194}, Case{"Silver", 2.5f, 97}, Case{"Gold", 1.9f, 0}, Case{"Gold", 3.0f, 194}}) {
        // The same bar serves every case; only its cup changes, and it changes by message.
        bar->AcceptMessage(std::string("set cup ") + c.cup);
        EXPECT_EQ(bar->GetFilledCount(c.value), c.pixels) << c.cup << " " << c.value;
    }
}

// From empty at its first appearance: the whole filled part flashes while it
// rises, then it stands at 97 of 194 pixels.
TEST_F(IndicatorBarTest, ABarRisesFromEmptyFlashingItsFilledPart)
{
    // The value is set before the bar is made, so the bar's first read finds 0.5 while the shown
    // fill starts at 0.
    PermanentStorage::SetLocalFloat("1 FishIndicator", 0.5f);
    HardPointer<ProgressBarControl> bar = MakeBar();
    Run(*bar, 0.25f);
    EXPECT_EQ(bar->GetState(), ProgressBarControl::RISING);
    EXPECT_EQ(bar->GetSolidValue(), 0.0f);
    // At 194 pixels a second the flash is near a quarter of the bar after 0.25 s, so both bounds
    // hold while the solid part stays at 0.
    EXPECT_GT(bar->GetFlashValue(), 0.1f);
    EXPECT_LT(bar->GetFlashValue(), 0.5f);
    Run(*bar, 3.0f);
    EXPECT_EQ(bar->GetState(), ProgressBarControl::IDLE);
    EXPECT_EQ(FilledPixels(), 97);
    // Column 250 lies past the filled span, which ends at 100 + 3 + 97 = 200.
    EXPECT_EQ(ReadPixelAt(BAR_X + 150, BAR_Y + 8), BAR_BACK);
}

TEST_F(IndicatorBarTest, ReachingFullFiresOnceAndNeverWithGold)
{
    TankTalkRecorder talk;
    HardPointer<ProgressBarControl> bar = MakeBar();
    // The bar runs half a second before the indicator is set to full, so the full state is reached
    // by rising.
    Run(*bar, 0.5f);
    PermanentStorage::SetLocalFloat("1 FishIndicator", 1.0f);
    Run(*bar, 3.0f);
    EXPECT_EQ(talk.Of("lua:TutorialFunc"), std::vector<std::string>{"100percent FishIndicator"});
    EXPECT_EQ(_sound->CountCalls("Play sound/100percents.wav"), 1);
    EXPECT_TRUE(bar->IsFullShown());
    EXPECT_EQ(FilledPixels(), 194 - 46) << "the picture \"100percents\" covers the middle";
    EXPECT_EQ(ReadPixelAt(BAR_X + 97, BAR_Y + 8), COMFORT_PILL);
    // Down and up again: no second event.
    PermanentStorage::SetLocalFloat("1 FishIndicator", 0.6f);
    Run(*bar, 3.0f);
    PermanentStorage::SetLocalFloat("1 FishIndicator", 1.0f);
    Run(*bar, 3.0f);
    EXPECT_EQ(talk.Of("lua:TutorialFunc").size(), 1u);

    // The cup is set before the gold bar is made, so the bar starts in the Gold segment. Its rise
    // from 2 to 3 reaches the top without a second event.
    PermanentStorage::SetLocalFloat("1 FishIndicator", 2.0f);
    PermanentStorage::SetLocalString("1 Cup", "Gold");
    HardPointer<ProgressBarControl> gold = MakeBar();
    Run(*gold, 0.5f);
    PermanentStorage::SetLocalFloat("1 FishIndicator", 3.0f);
    Run(*gold, 3.0f);
    EXPECT_EQ(talk.Of("lua:TutorialFunc").size(), 1u) << "a gold cup never fires";
}

TEST_F(IndicatorBarTest, OvercupRaisesTheCupLater)
{
    HardPointer<ProgressBarControl> bar = MakeBar();
    // The overcup arrives through the message server under the receiver name FishIndicator from
    // the bar's XML. The cup changes once 2.25 s have run: 44 updates make 2.2 s and the cup is
    // still None, and two more make 2.3 s.
    MessageServer::SendMessage("FishIndicator", "overcup 2.25");
    Run(*bar, 2.2f);
    EXPECT_EQ(bar->GetCup(), "None");
    Run(*bar, 0.1f);
    EXPECT_EQ(bar->GetCup(), "Bronze");
    bar->AcceptMessage("set cup Silver");
    // overcup_now applies the cup set just before it at once, and the bar rises again.
    bar->AcceptMessage("overcup_now");
    EXPECT_EQ(bar->GetCup(), "Silver");
    EXPECT_EQ(bar->GetState(), ProgressBarControl::RISING);
}

// A plant dragged in the tank sends a hint of 0: nothing to preview. A
// preview stays until the next hint or change.
TEST_F(IndicatorBarTest, AHintShowsWhatCouldBeGainedAndZeroShowsNothing)
{
    PermanentStorage::SetLocalFloat("1 FishIndicator", 0.5f);
    HardPointer<ProgressBarControl> bar = MakeBar();
    Run(*bar, 3.0f);
    bar->AcceptMessage("hint value add 0.0");
    Run(*bar, 0.3f);
    EXPECT_EQ(bar->GetFilledCount(bar->GetFlashValue()), 97);
    EXPECT_EQ(FilledPixels(), 97);
    // 48 pixels more at 194 a second: the preview grows for 0.25 s and then
    // stays until the bar stands by.
    bar->AcceptMessage("hint value add 0.25");
    Run(*bar, 0.1f);
    EXPECT_EQ(bar->GetState(), ProgressBarControl::HINT);
    EXPECT_GT(bar->GetFilledCount(bar->GetFlashValue()), 97);
    Run(*bar, 0.4f);
    EXPECT_EQ(bar->GetState(), ProgressBarControl::IDLE);
    // 0.25 of 194 is 48.5, cut to 48, so the preview reaches 97 + 48 = 145 while the solid value
    // stays 0.5.
    EXPECT_EQ(bar->GetFilledCount(bar->GetFlashValue()), 145);
    EXPECT_EQ(bar->GetSolidValue(), 0.5f);
    // A hint of 0 takes the preview back.
    bar->AcceptMessage("hint value add 0");
    Run(*bar, 0.5f);
    EXPECT_EQ(bar->GetFilledCount(bar->GetFlashValue()), 97);
    EXPECT_EQ(FilledPixels(), 97);
}

TEST_F(IndicatorBarTest, BadSpeedAndValuesAreReportedAndTheBarGoesOn)
{
    // A speed of 0 is reported at construction. The later fill still reaches 97 pixels within 3 s,
    // at the 100 pixels a second the bar then uses.
    HardPointer<ProgressBarControl> bar = MakeBar("0");
    EXPECT_TRUE(checks::Logged("\"change\" \"speed\" must be above 0"));
    PermanentStorage::SetLocalFloat("1 FishIndicator", std::numeric_limits<float>::quiet_NaN());
    Run(*bar, 3.0f);
    EXPECT_TRUE(checks::Logged("holds no number"));
    // A value with no number is reported and shown as empty.
    EXPECT_EQ(FilledPixels(), 0);
    PermanentStorage::SetLocalFloat("1 FishIndicator", 0.5f);
    Run(*bar, 3.0f);
    EXPECT_EQ(FilledPixels(), 97) << "at 100 pixels per second";
}

// A bar whose file lacks a setting it needs is named once and still shows:
// without its pictures nothing is filled, without its variables it watches
// none and stays empty, and without its flash, its speed (no second report)
// or its line it fills as before.
TEST_F(IndicatorBarTest, AMissingSettingIsNamedAndTheBarShowsWithoutIt)
{
    struct Case {
        const char* element;
        int pixels;
    };
    const std::string file = "ui/bar_without_a_setting.xml";
    PermanentStorage::SetLocalFloat("1 FishIndicator", 0.5f);
    for (const Case& c : {Case{"textures", 0}, Case{"variables", 0}, Case{"flash", 97}, Case{"change", 97},
             Case{"verticalLine", 97}}) {
        SCOPED_TRACE(c.element);
        HardPointer<ProgressBarControl> bar =
            ControlFactory::CreateControl(WeakPointer<Control>(), ParseWithout(file, BarXml(), c.element))
                .Cast<ProgressBarControl>();
        ASSERT_TRUE(bar != NULL);
        Run(*bar, 3.0f);
        EXPECT_EQ(FilledPixels(), c.pixels);
        EXPECT_EQ(NamedAsMissing(file, "ProgressBarControl", c.element), 1u) << testing_support::ReadLog();
    }
    // A missing change element falls back without a speed report, so the five ERROR lines are one
    // per case.
    EXPECT_FALSE(checks::Logged("must be above 0"));
    EXPECT_EQ(checks::CountOf(testing_support::ReadLog(), "ERROR"), 5u) << testing_support::ReadLog();
}

} // namespace
} // namespace aquarium_test
