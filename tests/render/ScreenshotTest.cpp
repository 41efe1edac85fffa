/*
 * Tests screen capture. TakeScreenshot draws a frame through a callback and writes a JPEG into the
 * data folder, and may also keep a texture; ShootPresentedFrame and device.SaveScreenshot capture
 * the frame already shown. The fixture writes the signature PNG into a fresh game folder and makes
 * it the working directory. It points the data folder at a fresh storage with the signature flag
 * on, and undoes all of this in TearDown. Every test draws the same four coloured quadrants, reads
 * the file back through ImageBuffer or a direct libjpeg decode, and samples colours at known
 * points. Names passed with backslashes are looked up with forward slashes on disk.
 */
#include "Utilites/Assert.h"
#include "Utilites/HostServices.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"
#include "render/OldTexture.h"
#include "render/Screenshot.h"
#include "storage/PermanentStorage.h"

#include "ImageTestFiles.h"
#include "TextureTestDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>

using namespace Render;
using image_test_files::Bgra;
using image_test_files::Rgba;

namespace {

namespace gfx = platform::gfx;

// One 400 x 300 quarter of the 800 x 600 logical screen. y grows upward, so the lower quadrants
// have centre y 150.
struct Quadrant {
    const char* name;
    int x, y; // centre, logical
    Color color;
};

// Lower-left red, lower-right green, upper-left blue, upper-right yellow.
const Quadrant QUADRANTS[] = {{"lower left", 200, 150, Color(255, 0, 0)}, {"lower right", 600, 150, Color(0, 255, 0)},
    {"upper left", 200, 450, Color(0, 0, 255)}, {"upper right", 600, 450, Color(255, 255, 0)}};
// Fill colour of the signature PNG. The samples in ExpectQuadrantsAndSignature expect it 40 x 20
// pixels large, 10 pixels in from the corner it shares with the lower-left quadrant.
const Color SIGNATURE_COLOR(255, 0, 255);
const int SIGNATURE_WIDTH = 40;
const int SIGNATURE_HEIGHT = 20;

// Allows 4 steps per channel for JPEG rounding: 252 matches 255, but 250 does not.
bool Near(int a, int b) { return std::abs(a - b) <= 4; }

// A JPEG file of any size as R, G, B bytes, top row first; empty when it
// cannot be decoded.
std::vector<unsigned char> DecodeJpeg(const std::string& fileName, int& width, int& height)
{
    std::vector<unsigned char> rgb;
    // If the file cannot be opened, the result is an empty vector and width and height are left
    // untouched.
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) {
        return rgb;
    }
    jpeg_decompress_struct decoder;
    jpeg_error_mgr errors;
    decoder.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decoder);
    jpeg_stdio_src(&decoder, file);
    jpeg_read_header(&decoder, TRUE);
    // Forcing RGB output makes libjpeg convert grayscale or YCbCr sources, so every row is exactly
    // width * 3 bytes as the buffer assumes.
    decoder.out_color_space = JCS_RGB;
    jpeg_start_decompress(&decoder);
    width = static_cast<int>(decoder.output_width);
    height = static_cast<int>(decoder.output_height);
    // Widens to size_t before multiplying; a 2560 x 1440 shot needs 11,059,200 bytes.
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    while (decoder.output_scanline < decoder.output_height) {
        // output_scanline advances after each read, so this points at the next row down; rows
        // arrive top first.
        JSAMPROW row = rgb.data() + static_cast<std::size_t>(decoder.output_scanline) * width * 3;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    std::fclose(file);
    return rgb;
}

::testing::AssertionResult LooksLike(const Bgra& pixel, const Color& color)
{
    // Only r, g and b are compared; alpha plays no part.
    if (Near(pixel.r, color.r) && Near(pixel.g, color.g) && Near(pixel.b, color.b)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << int(pixel.r) << ", " << int(pixel.g) << ", "
                                         << int(pixel.b) << ") is not (" << int(color.r) << ", " << int(color.g)
                                         << ", " << int(color.b) << ")";
}

// The game folder holds the signature picture, the data folder a storage
// with "temp:screenshotSignature" on; the root tree draws four quadrants.
class ScreenshotTest : public texture_test::GlobalDeviceTest {
protected:
    void SetUp() override
    {
        GlobalDeviceTest::SetUp();
        // The working directory moves into the game folder so that relative texture paths resolve
        // there; the previous one is saved for TearDown.
        _gameFolder = testing_support::MakeTempFolder("game");
        ::mkdir((_gameFolder + "textures").c_str(), 0755);
        image_test_files::Picture signature;
        signature.width = SIGNATURE_WIDTH;
        signature.height = SIGNATURE_HEIGHT;
        // 40 * 20 = 800 fully opaque pixels.
        signature.pixels.assign(SIGNATURE_WIDTH * SIGNATURE_HEIGHT,
            Rgba{SIGNATURE_COLOR.r, SIGNATURE_COLOR.g, SIGNATURE_COLOR.b, 255});
        image_test_files::Write(_gameFolder + "textures/tolmaren_signature.png",
            image_test_files::EncodePng(signature, image_test_files::PngForm::Rgba));
        ASSERT_NE(::getcwd(_previousFolder, sizeof(_previousFolder)), nullptr);
        ASSERT_EQ(::chdir(_gameFolder.c_str()), 0);

        _dataFolder = testing_support::MakeTempFolder("data");
        // The storage file must exist before Load, so that the signature flag is set on a loaded
        // storage.
        testing_support::WriteFile(_dataFolder + "Storage.xml", "<Storage><Globals/><ActivePlayer name=\"Eve\"/></Storage>");
        Core::SetDataFolder(_dataFolder);
        PermanentStorage::Load();
        PermanentStorage::SetGlobalBool("temp:screenshotSignature", true);
    }

    void TearDown() override
    {
        // Background JPEG writes are awaited first, so that none lands after the data folder and
        // storage are switched back.
        ImageLoader::WaitForWrites();
        PermanentStorage::Shutdown();
        Core::SetDataFolder(testing_support::DataFolder());
        EXPECT_EQ(::chdir(_previousFolder), 0);
        // Clears any size forced by CreateWideDevice, so that later tests get the default display.
        Render::device.GetGraphicsSystem()->OverrideDisplaySize(0, 0);
        GlobalDeviceTest::TearDown();
    }

    // The size is forced before the device is created, so the device sees a wide display; the
    // assertion checks that it did.
    void CreateWideDevice(int width = 1920, int height = 1080)
    {
        Render::device.GetGraphicsSystem()->OverrideDisplaySize(width, height);
        ASSERT_TRUE(Render::device.CreateDevice(_window.get(), true));
        ASSERT_TRUE(Render::device.IsWideScreen());
    }

    // Returns a fresh callback. Each run bumps _draws, which lets tests tell whether a capture
    // drew a new frame or reused the shown one.
    std::function<void()> DrawQuadrants()
    {
        return [this] {
            ++_draws;
            for (const Quadrant& q : QUADRANTS) {
                Render::device.PushColor(q.color);
                // Converts centre to corner: the lower-left quadrant (200, 150) becomes the
                // rectangle (0, 0, 400, 300).
                Render::device.DrawRect(q.x - 200, q.y - 150, 400, 300);
                Render::device.PopColor();
            }
        };
    }

    // The JPEG in the data folder, decoded into SharedPixelBuffer.
    void LoadShot(const std::string& name, int width, int height)
    {
        ImageBuffer picture;
        // ImageBuffer::Load decodes into the shared pixel buffer that SharedBgraAt reads, so each
        // load replaces the previous picture.
        ASSERT_TRUE(picture.Load(_dataFolder + name));
        ASSERT_EQ(picture.width, width);
        ASSERT_EQ(picture.height, height);
    }

    // Quadrant centres must keep their colours. (12, 12) and (47, 27) lie inside the signature;
    // (5, 5), (54, 12) and (12, 34) lie just outside it and must show the lower-left red. With the
    // signature off, the inside points are red too.
    void ExpectQuadrantsAndSignature(bool withSignature)
    {
        for (const Quadrant& q : QUADRANTS) {
            EXPECT_TRUE(LooksLike(image_test_files::SharedBgraAt(800, q.x, q.y), q.color)) << q.name;
        }
        const Color corner = withSignature ? SIGNATURE_COLOR : QUADRANTS[0].color;
        EXPECT_TRUE(LooksLike(image_test_files::SharedBgraAt(800, 12, 12), corner));
        EXPECT_TRUE(LooksLike(image_test_files::SharedBgraAt(800, 10 + SIGNATURE_WIDTH - 3, 10 + SIGNATURE_HEIGHT - 3),
            corner));
        EXPECT_TRUE(LooksLike(image_test_files::SharedBgraAt(800, 5, 5), QUADRANTS[0].color));
        EXPECT_TRUE(LooksLike(image_test_files::SharedBgraAt(800, 10 + SIGNATURE_WIDTH + 4, 12), QUADRANTS[0].color));
        EXPECT_TRUE(LooksLike(image_test_files::SharedBgraAt(800, 12, 10 + SIGNATURE_HEIGHT + 4), QUADRANTS[0].color));
    }

    std::string _gameFolder;
    std::string _dataFolder;
    // Buffer filled by getcwd in SetUp and passed to chdir in TearDown.
    char _previousFolder[4096];
    // Counts runs of any DrawQuadrants callback.
    int _draws = 0;
};

TEST_F(ScreenshotTest, FileOfTheWholeScreenWithTheSignature)
{
    CreateDevice(false);
    // false asks for no kept texture, so shot.texture must stay empty while the callback runs
    // exactly once.
    ScreenshotResult shot = TakeScreenshot("shots\\first.jpg", false, Rect(0, 0, 800, 600), DrawQuadrants());
    EXPECT_TRUE(shot.taken);
    EXPECT_FALSE(shot.texture);
    EXPECT_EQ(_draws, 1);
    LoadShot("shots/first.jpg", 800, 600);
    ExpectQuadrantsAndSignature(true);

    // The flag is read per shot, so turning it off affects the very next file.
    PermanentStorage::SetGlobalBool("temp:screenshotSignature", false);
    EXPECT_TRUE(TakeScreenshot("plain.jpg", false, Rect(0, 0, 800, 600), DrawQuadrants()).taken);
    LoadShot("plain.jpg", 800, 600);
    ExpectQuadrantsAndSignature(false);
    EXPECT_FALSE(checks::Logged("ERROR"));
}

// On a 1920 x 1080 display the picture's block (240, 0, 1440, 1080) is read
// and scaled down: the file is the same.
TEST_F(ScreenshotTest, WideDisplayGivesTheSamePicture)
{
    CreateWideDevice();
    EXPECT_TRUE(TakeScreenshot("wide.jpg", false, Rect(0, 0, 800, 600), DrawQuadrants()).taken);
    LoadShot("wide.jpg", 800, 600);
    ExpectQuadrantsAndSignature(true);
}

TEST_F(ScreenshotTest, KeptTextureOfARegion)
{
    // Each pass creates its own device, one rounding texture sizes to powers of two and one not,
    // and releases it at the end of the pass.
    for (bool pow2 : {true, false}) {
        SCOPED_TRACE(pow2 ? "power of two" : "as is");
        CreateDevice(pow2);
        PermanentStorage::SetGlobalBool("temp:screenshotSignature", false);
        // (100, 50, 200, 100) spans the lower-left quadrant only; a white
        // mark at its lower-right inner corner shows the orientation.
        auto draw = [this] {
            DrawQuadrants()();
            Render::device.PushColor(Color(255, 255, 255));
            Render::device.DrawRect(290, 50, 10, 10);
            Render::device.PopColor();
        };
        // The region is 200 x 100 logical pixels, so both the kept image and the file have that
        // size.
        ScreenshotResult shot = TakeScreenshot("region.jpg", true, Rect(100, 50, 200, 100), draw);
        ASSERT_TRUE(shot.taken);
        ASSERT_TRUE(shot.texture);
        RectangleTexture& texture = *shot.texture;
        ASSERT_TRUE(texture.IsUploaded());
        EXPECT_EQ(texture._imageWidth, 200);
        EXPECT_EQ(texture._imageHeight, 100);
        // With rounding, the 200 x 100 image sits in a 256 x 128 texture; _imageWidth and
        // _imageHeight still report 200 x 100.
        EXPECT_EQ(texture._tex->GetDesc().width, pow2 ? 256 : 200);
        EXPECT_EQ(texture._tex->GetDesc().height, pow2 ? 128 : 100);
        // The texture's first row is the picture's bottom row.
        gfx::LockedRect locked;
        ASSERT_EQ(texture._tex->LockRect(0, &locked, gfx::LockFlags::ReadOnly), gfx::Result::Ok);
        auto texel = [&](int x, int row) {
            // pitch is in bytes, so dividing by 4 gives ArgbColor units per row.
            return static_cast<const gfx::ArgbColor*>(locked.bits)[row * locked.pitch / 4 + x];
        };
        EXPECT_EQ(texel(100, 50), 0xFFFF0000u);
        // The white mark (290, 50, 10, 10) covers region columns 190 to 199 and rows 0 to 9
        // counted from the bottom. Texel row 5 hits it only because row 0 is the bottom.
        EXPECT_EQ(texel(195, 5), 0xFFFFFFFFu);
        EXPECT_EQ(texel(5, 5), 0xFFFF0000u);
        texture._tex->UnlockRect(0);

        LoadShot("region.jpg", 200, 100);
        EXPECT_TRUE(LooksLike(image_test_files::SharedBgraAt(200, 100, 50), Color(255, 0, 0)));
        EXPECT_TRUE(LooksLike(image_test_files::SharedBgraAt(200, 195, 5), Color(255, 255, 255)));
        // The kept texture is released before the device, and the device is recreated by the next
        // pass.
        shot.texture.reset();
        Render::device.Release();
    }
}

TEST_F(ScreenshotTest, WithoutANameNoFrameIsDrawn)
{
    CreateDevice(false);
    // With an empty name, nothing is written and the callback is never called.
    EXPECT_FALSE(TakeScreenshot("", false, Rect(0, 0, 800, 600), DrawQuadrants()).taken);
    EXPECT_EQ(_draws, 0);

    // The texture alone is the frame last shown.
    BeginFrame();
    DrawQuadrants()();
    EndFrame();
    _draws = 0;
    // Asking for the texture with an empty name reads the frame already presented, so _draws stays
    // 0.
    ScreenshotResult shot = TakeScreenshot("", true, Rect(0, 0, 800, 600), DrawQuadrants());
    EXPECT_EQ(_draws, 0);
    ASSERT_TRUE(shot.taken);
    ASSERT_TRUE(shot.texture);
    gfx::LockedRect locked;
    ASSERT_EQ(shot.texture->_tex->LockRect(0, &locked, gfx::LockFlags::ReadOnly), gfx::Result::Ok);
    const gfx::ArgbColor* texels = static_cast<const gfx::ArgbColor*>(locked.bits);
    // Indexes with 800 texels per row. Row 450, column 600 is the centre of the upper-right
    // quadrant: opaque yellow in ARGB. (12, 12) shows the signature's magenta.
    EXPECT_EQ(texels[450 * 800 + 600], 0xFFFFFF00u);
    EXPECT_EQ(texels[12 * 800 + 12], 0xFFFF00FFu);
    shot.texture->_tex->UnlockRect(0);
}

// The shot of the presented frame comes as a texture at once; its file,
// written in the background, is the same picture once it is read.
TEST_F(ScreenshotTest, PresentedFrameFileIsWrittenInTheBackground)
{
    CreateDevice(false);
    BeginFrame();
    DrawQuadrants()();
    EndFrame();
    ScreenshotResult shot = ShootPresentedFrame("tanks\\shot.jpg", true, Rect(0, 0, 800, 600));
    ASSERT_TRUE(shot.taken);
    ASSERT_TRUE(shot.texture);
    // The one draw is the frame shown before the shot; the shot itself draws nothing.
    EXPECT_EQ(_draws, 1);
    LoadShot("tanks/shot.jpg", 800, 600);
    ExpectQuadrantsAndSignature(true);
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();
}

// A file that cannot be written keeps nothing.
TEST_F(ScreenshotTest, UnwritableFileKeepsNothing)
{
    CreateDevice(false);
    // A plain file named "taken" occupies the path where the shot's folder must go, so the write
    // fails.
    testing_support::WriteFile(_dataFolder + "taken", "a file where a folder would be");
    ScreenshotResult shot = TakeScreenshot("taken\\shot.jpg", true, Rect(0, 0, 800, 600), DrawQuadrants());
    EXPECT_FALSE(shot.taken);
    EXPECT_FALSE(shot.texture);
    EXPECT_TRUE(checks::Logged("Can not write to file " + _dataFolder + "taken\\shot.jpg"));
    // No texture bytes remain uploaded after the failure, so no texture for the shot is left
    // behind.
    EXPECT_EQ(OldTexture::GetUploadedBytes(), 0);
}

// A name already taken in the same second gets a suffix instead of being
// overwritten.
TEST_F(ScreenshotTest, FrontBufferShotsNeverOverwriteEachOther)
{
    // The name is the folder, the two numbers joined by "_", and ".jpg". Existing files push it to
    // the suffixes _2, then _3.
    EXPECT_EQ(ChooseScreenshotName(7, 1700000000), "screenshots\\7_1700000000.jpg");
    ::mkdir((_dataFolder + "screenshots").c_str(), 0755);
    testing_support::WriteFile(_dataFolder + "screenshots/7_1700000000.jpg", "taken");
    EXPECT_EQ(ChooseScreenshotName(7, 1700000000), "screenshots\\7_1700000000_2.jpg");
    testing_support::WriteFile(_dataFolder + "screenshots/7_1700000000_2.jpg", "taken");
    EXPECT_EQ(ChooseScreenshotName(7, 1700000000), "screenshots\\7_1700000000_3.jpg");

    CreateDevice(false);
    BeginFrame();
    DrawQuadrants()();
    EndFrame();
    // Two saves in quick succession must still produce different files.
    std::string first = Render::device.SaveScreenshot(3);
    std::string second = Render::device.SaveScreenshot(3);
    // rfind with position 0 tests for a prefix.
    ASSERT_EQ(first.rfind("screenshots\\3_", 0), 0u) << first;
    EXPECT_NE(first, second);
    // substr(12) drops "screenshots\" (11 letters plus the backslash).
    LoadShot("screenshots/" + first.substr(12), 800, 600);
    EXPECT_TRUE(LooksLike(image_test_files::SharedBgraAt(800, 600, 450), QUADRANTS[3].color));
    LoadShot("screenshots/" + second.substr(12), 800, 600);
}

// The whole frame of a 2560 x 1440 full screen, more pixels than any decoded
// picture may have: the file has the frame's size, the screen's picture
// between its black side bars.
TEST_F(ScreenshotTest, FrontBufferShotOfAScreenLargerThanAnyPicture)
{
    CreateWideDevice(2560, 1440);
    // The frame is too big for the shared pixel buffer, which is why DecodeJpeg reads the file
    // here.
    ASSERT_FALSE(FitsPixelBuffer(2560, 1440));
    BeginFrame();
    DrawQuadrants()();
    EndFrame();
    const std::string name = Render::device.SaveScreenshot(4);
    ASSERT_FALSE(name.empty()) << testing_support::ReadLog();
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();
    int width = 0, height = 0;
    std::vector<unsigned char> rgb = DecodeJpeg(_dataFolder + "screenshots/" + name.substr(12), width, height);
    ASSERT_EQ(width, 2560);
    ASSERT_EQ(height, 1440);
    // The 800 x 600 screen is 1920 x 1440 from x 320; rows counted from the top.
    auto at = [&](int x, int y) {
        const unsigned char* p = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
        // JPEG bytes are R, G, B; they are listed blue first to fill Bgra.
        return Bgra{p[2], p[1], p[0], 255};
    };
    for (const Quadrant& q : QUADRANTS) {
        // Scale is 1440 / 600 = 12 / 5. The lower-left centre (200, 150) maps to (320 + 480, 1440
        // - 360) = (800, 1080); y is flipped because JPEG rows run top first.
        EXPECT_TRUE(LooksLike(at(320 + q.x * 12 / 5, 1440 - q.y * 12 / 5), q.color)) << q.name;
    }
    for (int x : {100, 2460}) {
        // x 100 and 2460 lie outside the picture's span of 320 to 2240.
        EXPECT_TRUE(LooksLike(at(x, 720), Color(0, 0, 0))) << "side bar at " << x;
    }
}

} // namespace
