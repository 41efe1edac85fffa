// The cursor's own pictures drawn with the hotspot on the mouse, and the
// system pointers it selects otherwise.
#include "app/Cursor.h"

#include "Utilites/FileUtils.h"
#include "platform/SystemCursor.h"
#include "render/RenderDevice.h"

#include "ApplicationFixture.h"
#include "HiddenWindow.h"
#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using app_test::GREEN_ARGB;
using app_test::RED_ARGB;
using app_test::WriteMarkedPicture;

// The pictures lie in "textures" of the current folder, as in the game.
class CursorTest : public ::testing::Test {
protected:
    // Each test starts with a window and render device, then a fresh temporary folder whose
    // "textures" holds all four pictures, and only then moves into it. The old folder is recorded
    // first so TearDown can return. The active and pressed pictures share one mark and colour, so
    // only the forbidden picture differs from them. The log is cleared last so a test sees only
    // its own reports.
    void SetUp() override
    {
        std::string error;
        _window = testing_support::OpenHiddenWindow(&error);
        ASSERT_TRUE(_window) << error;
        ASSERT_TRUE(Render::device.CreateDevice(_window.get(), false));
        _oldFolder = utils::GetCurrentDirectoryString();
        const std::string folder = testing_support::MakeTempFolder("cursor");
        utils::CreateDirectories(folder + "textures/");
        WriteMarkedPicture(folder + "textures/cursor_normal.png", 4, 1, RED_ARGB);
        WriteMarkedPicture(folder + "textures/cursor_active.png", 7, 1, GREEN_ARGB);
        WriteMarkedPicture(folder + "textures/cursor_pressed.png", 7, 1, GREEN_ARGB);
        WriteMarkedPicture(folder + "textures/cursor_forbidden.png", 15, 15, GREEN_ARGB);
        ASSERT_EQ(::chdir(folder.c_str()), 0);
        testing_support::ClearLog();
    }

    // The steps run in the reverse order of SetUp. EXPECT rather than ASSERT lets the device
    // release and the window close even when the folder cannot be restored.
    void TearDown() override
    {
        EXPECT_EQ(::chdir(_oldFolder.c_str()), 0);
        Render::device.Release();
        _window.reset();
    }

    // Draws the cursor at the position and reads back the pixels around it
    // (logical coordinates, origin bottom left).
    std::uint32_t DrawnPixel(Cursor& cursor, int x, int y, int readX, int readY)
    {
        // The scene and 2D mode wrap a single draw, with alpha blending on, so the read-back shows
        // the cursor over whatever the cleared back buffer holds.
        Render::device.BeginScene();
        Render::device.Begin2D();
        Render::device.EnableAlphaBlend(true);
        Render::device.SetBlendMode(0);
        cursor.DrawCustom(x, y);
        std::vector<platform::gfx::ArgbColor> pixels;
        // The device counts rows from the top of a 600-row buffer, so logical y is flipped: readY
        // = 299 gives the one-pixel rect from row 300 to 301.
        platform::gfx::PixelRect rect{readX, 599 - readY, readX + 1, 600 - readY};
        EXPECT_EQ(Render::device.GetDevice()->ReadPixels(rect, &pixels), platform::gfx::Result::Ok);
        Render::device.End2D();
        Render::device.EndScene();
        // An empty read gives 0, which matches no colour tested. Otherwise the alpha byte is
        // forced opaque, so a comparison with an ARGB constant looks only at the colour.
        return pixels.empty() ? 0 : pixels[0] | 0xFF000000;
    }

    std::unique_ptr<platform::GameWindow> _window;
    std::string _oldFolder;
};

TEST_F(CursorTest, HotspotOfTheCustomPictureLiesOnTheMouse)
{
    Cursor cursor;
    // The hotspot is the top-left corner of its pixel: the pixel right of and
    // below the point (400, 300).
    EXPECT_EQ(DrawnPixel(cursor, 400, 300, 400, 299), RED_ARGB);
    // The four neighbours of the red pixel, left, right, above and below, must not be red, so the
    // mark is exactly one pixel.
    for (auto [x, y] : {std::pair{399, 299}, {401, 299}, {400, 300}, {400, 298}}) {
        EXPECT_NE(DrawnPixel(cursor, 400, 300, x, y), RED_ARGB) << x << ", " << y;
    }
    EXPECT_FALSE(platform::IsSystemCursorShown()) << "the custom picture hides the system pointer";

    // The active look's green mark lands on the same pixel, so each picture brings its own
    // hotspot.
    cursor.SetActive();
    EXPECT_EQ(DrawnPixel(cursor, 400, 300, 400, 299), GREEN_ARGB);
    // The text look draws the normal picture with the hotspot of the hand.
    cursor.SetText();
    // The red mark shows at 397, three pixels left of the mouse. That matches the 7 - 4 gap
    // between the marks written for the active and normal pictures.
    EXPECT_EQ(DrawnPixel(cursor, 400, 300, 397, 299), RED_ARGB);
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

TEST_F(CursorTest, SystemPointerFollowsTheLookAndIsTheArrowOutsideTheWindow)
{
    Cursor cursor;
    // Each case pairs a look setter, called through a member-function pointer, with whether the
    // mouse is in the client area and the pointer expected.
    struct Case {
        void (Cursor::*look)();
        bool inClient;
        platform::SystemCursor expected;
    };
    const Case cases[] = {
        {&Cursor::SetNormal, true, platform::SystemCursor::Arrow},
        {&Cursor::SetActive, true, platform::SystemCursor::Hand},
        {&Cursor::SetPressed, true, platform::SystemCursor::Hand},
        {&Cursor::SetText, true, platform::SystemCursor::IBeam},
        {&Cursor::SetActive, false, platform::SystemCursor::Arrow},
        {&Cursor::SetText, false, platform::SystemCursor::Arrow},
    };
    // Hiding the pointer before every case makes the shown-check prove that UseSystem itself shows
    // it, rather than a state left by the case before.
    for (const Case& c : cases) {
        Cursor::HideSystemCursor();
        (cursor.*c.look)();
        // Outside the client area every look falls back to the arrow, as the last two cases check
        // for the hand and text looks.
        cursor.UseSystem(c.inClient);
        EXPECT_EQ(platform::GetSelectedSystemCursor(), c.expected);
        EXPECT_TRUE(platform::IsSystemCursorShown());
    }
}

TEST_F(CursorTest, MissingPictureIsReportedAndDrawsNothing)
{
    // The picture is removed before the Cursor is built, because the report is checked right after
    // construction: the pictures are loaded there.
    ASSERT_EQ(std::remove("textures/cursor_pressed.png"), 0);
    Cursor cursor;
    EXPECT_TRUE(checks::Logged("cursor_pressed.png"));
    cursor.SetPressed();
    // Opaque black at the hotspot shows that the pressed look draws nothing once its picture is
    // missing.
    EXPECT_EQ(DrawnPixel(cursor, 400, 300, 400, 299), 0xFF000000u);
}

} // namespace
