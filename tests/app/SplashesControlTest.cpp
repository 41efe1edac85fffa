// The splash screen: the branding pictures of "..\screenbranding" in name
// order, each faded in, held and faded out, a click that skips to the
// fade-out from the darkness reached, and the black that stays at the end.
#include "app/ShellClasses.h"
#include "app/SplashesControl.h"

#include "ControlsTestSupport.h"
#include "HiddenWindow.h"

#include "Utilites/FileUtils.h"
#include "controls/ControlContainer.h"
#include "controls/InputEvents.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"
#include "render/RenderDevice.h"
#include "storage/PermanentStorage.h"

#include <cstring>
#include <unistd.h>

namespace {

// The game's folder is "work"; the branding pictures lie beside it.
class SplashesControlTest : public controls_test::ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        std::string error;
        _window = testing_support::OpenHiddenWindow(&error);
        ASSERT_TRUE(_window) << error;
        ASSERT_TRUE(Render::device.CreateDevice(_window.get(), false));
        RegisterShellClasses();
        utils::CreateDirectories(_folder + "work/");
        utils::CreateDirectories(_folder + "screenbranding/");
        // Moving into "work" puts the branding folder made just above beside the working folder,
        // so the control finds it there; pictures must still be written before Build reads the
        // folder.
        ASSERT_EQ(::chdir((_folder + "work").c_str()), 0);
    }

    void TearDown() override
    {
        // The control tree is dropped before the base teardown and before the device is released,
        // so it goes while the device it drew with still exists.
        _screen = nullptr;
        ControlsTest::TearDown();
        Render::device.Release();
        _window.reset();
    }

    // A flat 64 x 64 picture of the colour.
    void WritePicture(const std::string& name, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        // Each pixel is four bytes in blue, green, red, alpha order; a 64 x 64 JPEG at quality 95
        // is then asked for under the given name.
        for (int i = 0; i < 64 * 64; ++i) {
            unsigned char* pixel = SharedPixelBuffer + i * 4;
            pixel[0] = b;
            pixel[1] = g;
            pixel[2] = r;
            pixel[3] = 255;
        }
        ASSERT_TRUE(ImageLoader::WriteJpeg(_folder + "screenbranding/" + name, 64, 64, 95));
    }

    SplashesControl& Build()
    {
        _screen = LoadTree("<ControlContainer><SplashesControl/></ControlContainer>");
        // The dynamic_cast to a reference throws std::bad_cast if the root is not a
        // SplashesControl.
        return dynamic_cast<SplashesControl&>(*_screen->GetRoot());
    }

    // The pixel (10, 10) of a drawn frame: red, green and blue.
    std::uint32_t Drawn()
    {
        Render::device.BeginScene();
        Render::device.Begin2D();
        Render::device.EnableAlphaBlend(true);
        Render::device.SetBlendMode(0);
        _screen->Draw();
        std::vector<platform::gfx::ArgbColor> pixels;
        // Only the one pixel of the rectangle {10, 589, 11, 590} is read back, after the whole
        // tree has been drawn with alpha blending.
        EXPECT_EQ(Render::device.GetDevice()->ReadPixels({10, 589, 11, 590}, &pixels), platform::gfx::Result::Ok);
        Render::device.End2D();
        Render::device.EndScene();
        // The mask drops the top byte and keeps red, green and blue; a failed read that leaves the
        // vector empty counts as black.
        return pixels.empty() ? 0 : pixels[0] & 0xFFFFFF;
    }

    std::unique_ptr<platform::GameWindow> _window;
    HardPointer<ControlContainer> _screen;
};

// For example, 0xFA0000 shifted right by 16 and masked gives 250.
static int Red(std::uint32_t rgb) { return static_cast<int>(rgb >> 16 & 0xFF); }

TEST_F(SplashesControlTest, PicturesFadeInHoldAndFadeOutInNameOrder)
{
    // The pictures are written against their name order, and a text file sits among them, so a
    // count of 2 with the red picture first shows name order and that only pictures are kept.
    WritePicture("2_second.jpg", 0, 0, 250);
    WritePicture("1_first.jpg", 250, 0, 0);
    testing_support::WriteFile(_folder + "screenbranding/notes.txt", "not a picture");
    SplashesControl& splashes = Build();
    ASSERT_EQ(splashes.GetPictureCount(), 2);
    EXPECT_EQ(Drawn(), 0u) << "the first fade-in starts black";

    const struct {
        float dt;
        int stage;
        int index;
    } steps[] = {
        {0.25f, 0, 0}, {0.25f, 1, 0}, {3.5f, 2, 0}, {0.5f, 0, 1}, {0.5f, 1, 1}, {3.5f, 2, 1}, {0.5f, 2, 1},
    };
    for (const auto& step : steps) {
        // Updates are cut into pieces of at most 1 s: a 3.5 s step runs as 1, 1, 1 and 0.5.
        _screen->Update(step.dt > 1.0f ? 1.0f : step.dt);
        for (float rest = step.dt - 1.0f; rest > 0.0f; rest -= 1.0f) {
            _screen->Update(rest > 1.0f ? 1.0f : rest);
        }
        EXPECT_EQ(splashes.GetStage(), step.stage) << step.dt;
        EXPECT_EQ(splashes.GetPictureIndex(), step.index) << step.dt;
        if (splashes.GetStage() == 1) {
            // The red picture held gives about 250 and the blue one 0, within 3 for the JPEG's
            // loss.
            EXPECT_NEAR(Red(Drawn()), step.index == 0 ? 250 : 0, 3) << "held at full light";
        }
    }
    // After the last fade-out the screen stays black on the last picture.
    EXPECT_FLOAT_EQ(splashes.GetStageTime(), SplashesControl::FADE_OUT_TIME);
    EXPECT_EQ(Drawn(), 0u);
    _screen->Update(0.5f);
    EXPECT_EQ(splashes.GetPictureIndex(), 1);
    EXPECT_EQ(Drawn(), 0u);
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

TEST_F(SplashesControlTest, FadeInHalfWayShowsHalfThePicture)
{
    WritePicture("1_first.jpg", 250, 0, 0);
    Build();
    // In this test 0.25 s is half the fade-in, so red comes out at about 125, half of 250, within
    // 4.
    _screen->Update(0.25f);
    EXPECT_NEAR(Red(Drawn()), 125, 4);
}

TEST_F(SplashesControlTest, ClickSkipsToTheFadeOutFromTheDarknessReached)
{
    WritePicture("1_first.jpg", 250, 0, 0);
    SplashesControl& splashes = Build();
    // 40 % darkness in the fade-in.
    _screen->Update(0.3f);
    _screen->OnMouseDown(0, 0);
    _screen->OnMouseUp(0, 0);
    EXPECT_EQ(splashes.GetStage(), 2);
    EXPECT_NEAR(splashes.GetStageTime(), 0.4f * SplashesControl::FADE_OUT_TIME, 1e-5f);
    // While held, a click starts the fade-out from full light.
    _screen = nullptr;
    SplashesControl& again = Build();
    // 0.5 s ends the fade-in and the next 1.0 s stays within the hold.
    _screen->Update(0.5f);
    _screen->Update(1.0f);
    ASSERT_EQ(again.GetStage(), 1);
    _screen->OnMouseDown(0, 0);
    EXPECT_EQ(again.GetStage(), 2);
    EXPECT_EQ(again.GetStageTime(), 0.0f);
    // During the fade-out a click changes nothing.
    _screen->Update(0.1f);
    _screen->OnMouseDown(0, 0);
    // The click left the stage time where 0.1 s of fade-out had put it.
    EXPECT_NEAR(again.GetStageTime(), 0.1f, 1e-6f);
}

TEST_F(SplashesControlTest, WithoutPicturesTheFirstUpdateEndsTheSplashes)
{
    struct Case {
        const char* what;
        bool splashes;
        bool folder;
    };
    // Turning the stored "splashes" value off and removing the branding folder each leave no
    // picture, even with one written.
    for (const Case& c : {Case{"splashes off", false, true}, Case{"no folder", true, false}}) {
        SCOPED_TRACE(c.what);
        WritePicture("1_first.jpg", 250, 0, 0);
        PermanentStorage::SetGlobalBool("splashes", c.splashes);
        if (!c.folder) {
            ASSERT_EQ(std::system(("rm -rf '" + _folder + "screenbranding'").c_str()), 0);
        }
        SplashesControl& splashes = Build();
        EXPECT_EQ(splashes.GetPictureCount(), 0);
        EXPECT_EQ(splashes.GetStage(), 2);
        EXPECT_FLOAT_EQ(splashes.GetStageTime(), SplashesControl::FADE_OUT_TIME);
        EXPECT_EQ(Drawn(), 0u);
        _screen = nullptr;
        // The folder is made again for the next case and for later tests.
        utils::CreateDirectories(_folder + "screenbranding/");
    }
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

} // namespace
