// The load screen's controls: the bar measured against the last load (its
// widths, its caps, its fixed mode, its screensaver count) and the bubbles
// that stand still until "run" and start again when their life is over.
#include "app/BubblesLoadScreen.h"
#include "app/ShellClasses.h"
#include "app/StartupProgressControl.h"

#include "ControlsTestSupport.h"
#include "HiddenWindow.h"
#include "ReportedChecks.h"

#include "Utilites/FileUtils.h"
#include "controls/ControlContainer.h"
#include "controls/MessageServer.h"
#include "render/ImageLoader.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"

#include <cstring>

namespace {

// The colours are written 0xRRGGBB. DrawnRow compares them after masking off the alpha byte.
constexpr std::uint32_t RED_PIXEL = 0xFF0000;
constexpr std::uint32_t GREEN_PIXEL = 0x00FF00;
constexpr std::uint32_t BLUE_PIXEL = 0x0000FF;

class LoadScreenControlsTest : public controls_test::ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        std::string error;
        _window = testing_support::OpenHiddenWindow(&error);
        ASSERT_TRUE(_window) << error;
        ASSERT_TRUE(Render::device.CreateDevice(_window.get(), false));
        RegisterShellClasses();
        // Screensaver mode is off for every test unless the test turns it on itself.
        PermanentStorage::SetGlobalBool("temp:ScreensaverMode", false);
        // The bar of the edge cases: caps of 10, a body of 80, 20 high.
        WritePicture("start.png", 10, RED_PIXEL);
        WritePicture("body.png", 80, GREEN_PIXEL);
        WritePicture("end.png", 10, BLUE_PIXEL);
        WritePicture("bubble.png", 16, GREEN_PIXEL);
        // The file's path comes back from WriteFile and is loaded at once, so every texture id
        // exists before any tree refers to it.
        const std::string resources =
            WriteFile("resources.xml", "<Resources><Textures upload=\"always\" storage=\"disk-preload\">"
                                       "<texture id=\"start\" path=\"start.png\"/>"
                                       "<texture id=\"body\" path=\"body.png\"/>"
                                       "<texture id=\"end\" path=\"end.png\"/>"
                                       "<texture id=\"bubble\" path=\"bubble.png\"/>"
                                       "</Textures></Resources>");
        ResourceManager::LoadResourceFile(resources);
    }

    // Teardown runs in the reverse order of SetUp: the tree first, then the base teardown, then
    // the device, then the window it drew in.
    void TearDown() override
    {
        _screen = nullptr;
        ControlsTest::TearDown();
        Render::device.Release();
        _window.reset();
    }

    // Pixels go into the shared buffer as B, G, R, A, and every picture is 20 rows high. Each call
    // overwrites the buffer before it writes the file.
    void WritePicture(const std::string& name, int width, std::uint32_t rgb)
    {
        for (int i = 0; i < width * 20; ++i) {
            unsigned char* pixel = SharedPixelBuffer + i * 4;
            pixel[0] = rgb & 0xFF;
            pixel[1] = rgb >> 8 & 0xFF;
            pixel[2] = rgb >> 16 & 0xFF;
            pixel[3] = 255;
        }
        ASSERT_TRUE(ImageLoader::WritePng(_folder + name, width, 20));
    }

    // Each call loads a new tree into _screen, dropping the previous one. A table test can build
    // one bar per case.
    StartupProgressControl& Bar(const std::string& attributes = "")
    {
        _screen = LoadTree("<ControlContainer><StartupProgressControl " + attributes +
                           "><position x=\"0\" y=\"0\"/><texture start=\"start\" body=\"body\" end=\"end\"/>"
                           "</StartupProgressControl></ControlContainer>");
        return dynamic_cast<StartupProgressControl&>(*_screen->GetRoot());
    }

    // The colours of row 10 of the drawn screen from x 0 to 109, as runs:
    // "R10 G30 B10 -60" is 10 red, 30 green, 10 blue and 60 of the clear
    // black.
    std::string DrawnRow()
    {
        Render::device.BeginScene();
        Render::device.Begin2D();
        Render::device.EnableAlphaBlend(true);
        Render::device.SetBlendMode(0);
        _screen->Draw();
        std::vector<platform::gfx::ArgbColor> pixels;
        // The row is 110 pixels wide: the full 100-pixel bar plus 10 beyond it. A bar that
        // overruns would show a colour where '-' is expected.
        EXPECT_EQ(Render::device.GetDevice()->ReadPixels({0, 589, 110, 590}, &pixels), platform::gfx::Result::Ok);
        Render::device.End2D();
        Render::device.EndScene();
        std::string runs;
        char current = 0;
        int length = 0;
        for (platform::gfx::ArgbColor pixel : pixels) {
            const std::uint32_t rgb = pixel & 0xFFFFFF;
            const char kind = rgb == RED_PIXEL ? 'R' : rgb == GREEN_PIXEL ? 'G' : rgb == BLUE_PIXEL ? 'B' : rgb == 0 ? '-' : '?';
            // A run is written out when the kind changes. Pixels R, R, G give "R2 G1", and any
            // other colour counts as '?'.
            if (kind != current && length > 0) {
                runs += (runs.empty() ? "" : " ") + std::string(1, current) + std::to_string(length);
                length = 0;
            }
            current = kind;
            ++length;
        }
        // The last run is written after the loop; with 110 pixels there is always one.
        runs += (runs.empty() ? "" : " ") + std::string(1, current) + std::to_string(length);
        return runs;
    }

    std::unique_ptr<platform::GameWindow> _window;
    HardPointer<ControlContainer> _screen;
};

TEST_F(LoadScreenControlsTest, BarWidthFollowsTheStepsOfTheLastLoad)
{
    // Full width is cap + body + cap = 10 + 80 + 10 = 100. With 4 expected steps, each update adds
    // 100 / 4 = 25.
    PermanentStorage::SetGlobalInt(StartupProgressControl::LOAD_CALLS, 4);
    StartupProgressControl& bar = Bar();
    EXPECT_EQ(bar.GetFullWidth(), 100);
    EXPECT_EQ(bar.GetBarWidth(), 0);
    EXPECT_EQ(DrawnRow(), "-110") << "no step, no bar";
    const int widths[] = {25, 50, 75, 100, 100, 100};
    for (int width : widths) {
        _screen->Update(0.02f);
        EXPECT_EQ(bar.GetBarWidth(), width);
    }
    // The two extra updates leave both the width and the step count at their limits, 100 and 4.
    EXPECT_EQ(bar.GetStepCount(), 4) << "a longer load than the last keeps the bar full";
    EXPECT_EQ(DrawnRow(), "R10 G80 B10 -10");
}

TEST_F(LoadScreenControlsTest, BarTable)
{
    const struct {
        const char* attributes;
        int expected;
        int steps;
        int width;
        const char* row;
    } cases[] = {
        {"value=\"0.5\"", 4, 3, 50, "R10 G30 B10 -60"},
        {"value=\"0\"", 4, 3, 0, "-110"},
        {"value=\"1\"", 4, 0, 100, "R10 G80 B10 -10"},
        // Narrower than the caps: the left of the start cap, the right of
        // the end cap, in proportion.
        {"value=\"0.1\"", 4, 0, 10, "R5 B5 -100"},
        {"", 0, 1, 100, "R10 G80 B10 -10"},
        {"", -3, 0, 100, "R10 G80 B10 -10"},
        {"", 10, 3, 30, "R10 G10 B10 -80"},
    };
    for (const auto& c : cases) {
        PermanentStorage::SetGlobalInt(StartupProgressControl::LOAD_CALLS, c.expected);
        StartupProgressControl& bar = Bar(c.attributes);
        for (int i = 0; i < c.steps; ++i) {
            _screen->Update(0.02f);
        }
        EXPECT_EQ(bar.GetBarWidth(), c.width) << c.attributes << " " << c.expected;
        EXPECT_EQ(DrawnRow(), c.row) << c.attributes << " " << c.expected;
    }
    EXPECT_FALSE(checks::Logged("Assertion failed")) << testing_support::ReadLog();
}

TEST_F(LoadScreenControlsTest, ScreensaverBarCountsItsOwnLoads)
{
    PermanentStorage::SetGlobalBool("temp:ScreensaverMode", true);
    EXPECT_EQ(Bar().GetBarWidth(), 0);
    // Starting from the fixture's storage, building a screensaver bar leaves 3000 in both counts,
    // and its width stays 0.
    EXPECT_EQ(PermanentStorage::GetGlobalInt(StartupProgressControl::LOAD_CALLS), 3000);
    EXPECT_EQ(PermanentStorage::GetGlobalInt(StartupProgressControl::LOAD_CALLS_IN_SCREENSAVER), 3000);
    PermanentStorage::UndefGlobalName(StartupProgressControl::LOAD_CALLS_IN_SCREENSAVER);
    PermanentStorage::SetGlobalInt(StartupProgressControl::LOAD_CALLS, 40);
    StartupProgressControl& bar = Bar();
    EXPECT_EQ(bar.GetBarWidth(), 0);
    EXPECT_EQ(PermanentStorage::GetGlobalInt(StartupProgressControl::LOAD_CALLS_IN_SCREENSAVER), 40)
        << "the first screensaver load expects what a normal start took";
    for (int i = 0; i < 10; ++i) {
        _screen->Update(0.02f);
    }
    // 10 of the 40 expected steps: 10 / 40 x 100 = 25.
    EXPECT_EQ(bar.GetBarWidth(), 25);
}

class BubblesTest : public LoadScreenControlsTest {
protected:
    BubblesLoadScreen& Bubbles(const std::string& bubbles)
    {
        // The messageReceiver name is what lets MessageServer::SendMessage("Bubbles", ...) reach
        // this control.
        _screen = LoadTree("<ControlContainer><BubblesLoadScreen><messageReceiver name=\"Bubbles\"/>"
                           "<textures><texture id=\"bubble\"/></textures><bubbles>" +
                           bubbles + "</bubbles></BubblesLoadScreen></ControlContainer>");
        return dynamic_cast<BubblesLoadScreen&>(*_screen->GetRoot());
    }
};

TEST_F(BubblesTest, BubblesStandStillUntilRunAndThenRise)
{
    BubblesLoadScreen& bubbles =
        Bubbles("<bubble x=\"100\" y=\"50\" amplitude=\"4\" time=\"10\" speed=\"30\" size=\"16\"/>"
                "<bubble x=\"300\" varX=\"20\" y=\"50\" varY=\"20\" amplitude=\"4\" varAmplitude=\"2\" time=\"5\" "
                "varTime=\"2\" speed=\"30\" varSpeed=\"10\" size=\"16\" varSize=\"4\"/>");
    ASSERT_EQ(bubbles.GetBubbles().size(), 2u);
    const float y = bubbles.GetBubbles()[0].GetY();
    const float age = bubbles.GetBubbles()[0].GetAge();
    EXPECT_LT(age, 10.0f) << "each starts somewhere in its life";
    // Before "run", half a second of updates leaves the bubble where it was.
    _screen->Update(0.5f);
    EXPECT_EQ(bubbles.GetBubbles()[0].GetY(), y);
    EXPECT_FALSE(bubbles.IsRunning());

    MessageServer::SendMessage("Bubbles", "run");
    EXPECT_TRUE(bubbles.IsRunning());
    // At speed 30, half a second moves the bubble 15 up. The guard skips the check when the
    // bubble's 10-second life would end within the step, since it would then start again at its
    // origin.
    if (age + 0.5f <= 10.0f) {
        _screen->Update(0.5f);
        EXPECT_NEAR(bubbles.GetBubbles()[0].GetY(), y + 15.0f, 0.01f);
    }
    for (const BubblesLoadScreen::Bubble& bubble : bubbles.GetBubbles()) {
        EXPECT_GE(bubble.GetAlpha(), 0.0f);
        EXPECT_LE(bubble.GetAlpha(), 1.0f);
    }
    MessageServer::SendMessage("Bubbles", "stop");
    // "stop" is sent but changes nothing.
    EXPECT_TRUE(bubbles.IsRunning()) << "only run is understood";
}

TEST_F(BubblesTest, ABubbleStartsAgainAtItsOriginWhenItsLifeIsOver)
{
    BubblesLoadScreen& bubbles = Bubbles("<bubble x=\"100\" y=\"50\" time=\"2\" speed=\"30\" size=\"16\"/>");
    MessageServer::SendMessage("Bubbles", "run");
    const BubblesLoadScreen::Bubble& bubble = bubbles.GetBubbles()[0];
    ASSERT_TRUE(bubble.IsFirstLife());
    // Forty steps of 0.1 cover 4 s, more than the 2-second life from any starting age. The loop
    // stops on the first update of the second life, so its age is still exactly 0.
    for (int i = 0; i < 40 && bubble.IsFirstLife(); ++i) {
        _screen->Update(0.1f);
    }
    ASSERT_FALSE(bubble.IsFirstLife());
    EXPECT_EQ(bubble.GetAge(), 0.0f);
    // A range of 0 rolls within the generator's rounding of the origin.
    EXPECT_NEAR(bubble.GetX(), 100.0f, 0.01f);
    EXPECT_NEAR(bubble.GetY(), 50.0f, 0.01f);
    _screen->Update(0.1f);
    // The tolerance allows any alpha from 0 to 0.6 just after the restart.
    EXPECT_NEAR(bubble.GetAlpha(), 0.0f + 0.3f, 0.3f) << "a later life fades in from nothing";
    EXPECT_LT(bubble.GetSize(), 16.0f) << "and grows out of a dot";
}

} // namespace
