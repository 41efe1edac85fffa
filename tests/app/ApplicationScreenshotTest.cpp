// Pictures of the running game: the scripts' "Screenshot" and the
// application's TakeScreenshot over the current screen.
#include "ApplicationFixture.h"

#include "app/ScriptMap.h"
#include "controls/MessageServer.h"
#include "platform/EventInjection.h"

#include "Utilites/FileUtils.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"
#include "render/OldTexture.h"
#include "render/RenderDevice.h"
#include "storage/PermanentStorage.h"

#include <cstdlib>
#include <cstring>

namespace app_test {

namespace {

using controls_test::JournalOf;
using controls_test::RecordingControl;
namespace inject = platform::inject;

struct Quadrant {
    const char* name;
    // y counts upwards, so y 0 is the bottom edge of the 800 x 600 screen.
    int x, y; // lower-left corner, logical
    int r, g, b;
};

// Four 400 x 300 quarters: red at the lower left, green at the lower right, blue at the upper left
// and yellow at the upper right.
const Quadrant QUADRANTS[] = {{"lower left", 0, 0, 255, 0, 0}, {"lower right", 400, 0, 0, 255, 0},
    {"upper left", 0, 300, 0, 0, 255}, {"upper right", 400, 300, 255, 255, 0}};
const int SIGNATURE_WIDTH = 40;
const int SIGNATURE_HEIGHT = 20;

// A screen with one FillControl per quarter. "more" is added as further children after the four
// fills.
std::string QuadrantsScreen(const std::string& more = "")
{
    std::string children;
    for (const Quadrant& q : QUADRANTS) {
        children += "<FillControl width='400' height='300' color='" + std::to_string(q.r) + " " + std::to_string(q.g) +
                    " " + std::to_string(q.b) + "'><position x='" + std::to_string(q.x) + "' y='" +
                    std::to_string(q.y) + "'/></FillControl>";
    }
    return "<FixedChildrenListControl><children>" + children + more + "</children></FixedChildrenListControl>";
}

::testing::AssertionResult Near(int x, int y, int width, int r, int g, int b)
{
    // SharedPixelBuffer: B, G, R, A, the bottom row first.
    const unsigned char* pixel = SharedPixelBuffer + (static_cast<std::size_t>(y) * width + x) * 4;
    // Each channel may differ by up to 4, as the pictures checked here are saved as JPEG. The
    // offset of (12, 12) in an 800-wide picture is (12 * 800 + 12) * 4 = 38448 bytes.
    if (std::abs(pixel[2] - r) <= 4 && std::abs(pixel[1] - g) <= 4 && std::abs(pixel[0] - b) <= 4) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is (" << int(pixel[2]) << ", "
                                         << int(pixel[1]) << ", " << int(pixel[0]) << "), not (" << r << ", " << g
                                         << ", " << b << ")";
}

// The game folder holds a magenta 40 x 20 signature; the screen
// "quadrants.xml" fills the four quarters of the screen with red, green,
// blue and yellow.
class ApplicationScreenshotTest : public ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        // Fills the shared buffer with the signature's pixels (B 255, G 0, R 255, A 255, which is
        // magenta), and WritePng then saves them as a 40 x 20 file.
        std::memset(SharedPixelBuffer, 0, SIGNATURE_WIDTH * SIGNATURE_HEIGHT * 4);
        for (int i = 0; i < SIGNATURE_WIDTH * SIGNATURE_HEIGHT; ++i) {
            unsigned char* pixel = SharedPixelBuffer + i * 4;
            pixel[0] = 255;
            pixel[2] = 255;
            pixel[3] = 255;
        }
        // An ASSERT failing here only leaves SetUp; gtest then skips the test body.
        ASSERT_TRUE(ImageLoader::WritePng(_folder + "textures/tolmaren_signature.png", SIGNATURE_WIDTH,
                                          SIGNATURE_HEIGHT));
        WriteScreen("quadrants.xml", QuadrantsScreen());
    }

    void TearDown() override
    {
        ApplicationTest::TearDown();
        // Sets the display override back to 0 x 0 after the application is gone, for the tests
        // that set a wide display.
        Render::device.GetGraphicsSystem()->OverrideDisplaySize(0, 0);
    }

    void ExpectShotOfTheQuadrants(const std::string& name)
    {
        ImageBuffer picture;
        // Near reads SharedPixelBuffer, so the checks must come right after this Load.
        ASSERT_TRUE(picture.Load(_folder + name));
        ASSERT_EQ(picture.width, 800);
        ASSERT_EQ(picture.height, 600);
        for (const Quadrant& q : QUADRANTS) {
            // Samples the centre of each quarter, for example (200, 150) for the red one.
            EXPECT_TRUE(Near(q.x + 200, q.y + 150, 800, q.r, q.g, q.b)) << q.name;
        }
        // The signature, 10 pixels from the left and the bottom.
        EXPECT_TRUE(Near(12, 12, 800, 255, 0, 255));
        EXPECT_TRUE(Near(10 + SIGNATURE_WIDTH - 3, 10 + SIGNATURE_HEIGHT - 3, 800, 255, 0, 255));
        EXPECT_TRUE(Near(5, 5, 800, 255, 0, 0));
        EXPECT_TRUE(Near(10 + SIGNATURE_WIDTH + 4, 12, 800, 255, 0, 0));
        EXPECT_TRUE(Near(12, 10 + SIGNATURE_HEIGHT + 4, 800, 255, 0, 0));
    }

    static const char* ShotScript()
    {
        // The script notes what Screenshot returns, so a successful shot leaves the note "true".
        return "LoadControlTree('quadrants.xml')\n"
               "Note(tostring(Screenshot('shots/start.jpg')))\n";
    }
};

TEST_F(ApplicationScreenshotTest, TheStartScriptsScreenshotIsAJpegOfTheScreenWithTheSignature)
{
    WriteStartScript(ShotScript());
    Start();
    EXPECT_EQ(Notes(), std::vector<std::string>{"true"});
    ExpectShotOfTheQuadrants("shots/start.jpg");
    EXPECT_EQ(ErrorReports(), 0);
}

TEST_F(ApplicationScreenshotTest, AWideFullScreenGivesTheSamePicture)
{
    // A 1920 x 1080 display. The shot must still be the 800 x 600 screen, without the wide
    // margins.
    Render::device.GetGraphicsSystem()->OverrideDisplaySize(1920, 1080);
    ApplicationOptions options;
    options.fullScreen = true;
    WriteStartScript(ShotScript());
    Start(options);
    ASSERT_TRUE(Render::device.IsWideScreen());
    EXPECT_EQ(Notes(), std::vector<std::string>{"true"});
    ExpectShotOfTheQuadrants("shots/start.jpg");
}

TEST_F(ApplicationScreenshotTest, AKeptRegionAndNothingAsked)
{
    WriteStartScript("LoadControlTree('quadrants.xml')");
    Start();
    Frames(1);
    const bool powerOfTwo = Render::device.IsPow2();
    // Keeps a 200 x 100 region starting at (100, 50) as a texture. Where sizes must be powers of
    // two, the texture grows to 256 x 128 while the image stays 200 x 100.
    Render::ScreenshotResult shot = _app->TakeScreenshot("region.jpg", true, Rect(100, 50, 200, 100));
    ASSERT_TRUE(shot.taken);
    ASSERT_TRUE(shot.texture);
    EXPECT_TRUE(shot.texture->IsUploaded());
    EXPECT_EQ(shot.texture->_imageWidth, 200);
    EXPECT_EQ(shot.texture->_imageHeight, 100);
    EXPECT_EQ(shot.texture->_textureWidth, powerOfTwo ? 256 : 200);
    EXPECT_EQ(shot.texture->_textureHeight, powerOfTwo ? 128 : 100);
    // Releases the texture before the end, since the test must finish with no texture bytes left.
    shot.texture.reset();
    ImageBuffer picture;
    ASSERT_TRUE(picture.Load(_folder + "region.jpg"));
    EXPECT_EQ(picture.width, 200);
    EXPECT_EQ(picture.height, 100);

    // No name and no texture: nothing is drawn, nothing comes back.
    WriteScreen("recorded.xml", "<RecordingControl name='screen'/>");
    LoadControlTree("recorded.xml");
    // Clears the journal so that only draws caused by the next two calls are counted.
    controls_test::Journal().clear();
    Render::ScreenshotResult none = _app->TakeScreenshot("", false, Rect(0, 0, 800, 600));
    EXPECT_FALSE(none.taken);
    EXPECT_FALSE(none.texture);
    EXPECT_TRUE(JournalOf("draw").empty());
    // With a name, the screen is drawn once for the picture.
    EXPECT_TRUE(_app->TakeScreenshot("drawn.jpg", false, Rect(0, 0, 800, 600)).taken);
    EXPECT_EQ(JournalOf("draw").size(), 1u);
}

TEST_F(ApplicationScreenshotTest, AClickHandlerTakesAPictureOfTheScreenAsItStands)
{
    // A screenshot key or button asks for the picture while the screen is
    // still handling the click: the tree is drawn inside that walk.
    WriteScreen("shooter.xml", QuadrantsScreen("<RecordingControl name='shooter'/>"));
    WriteStartScript("LoadControlTree('shooter.xml')");
    Start();
    ScriptMap::RunLuaString("function Shoot() Note(tostring(Screenshot('shots/click.jpg'))) end");
    // The picture is requested from inside the press handling, while the tree is still being
    // walked for the click.
    RecordingControl::Reactions()["shooter"] = [](RecordingControl&, const std::string& entry) {
        if (entry == "down") {
            MessageServer::SendMessage("lua:Shoot", "");
        }
    };
    const unsigned id = WindowId();
    inject::MouseMove(id, 100, 100);
    inject::MouseButton(id, platform::MouseButton::Left, true, 1, 100, 100);
    inject::MouseButton(id, platform::MouseButton::Left, false, 1, 100, 100);
    Frames(3);
    EXPECT_EQ(Notes(), std::vector<std::string>{"true"});
    ExpectShotOfTheQuadrants("shots/click.jpg");
    EXPECT_EQ(ErrorReports(), 0);
}

} // namespace

} // namespace app_test
