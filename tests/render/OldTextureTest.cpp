/*
 * Tests for the old texture path: size rounding, PNG loading, padding to power-of-two device
 * textures, upload and unload bookkeeping, drawing, opacity masks, copy and move, OldAnimation
 * checks, and MovieTextRenderer's software canvas. Each fixture test writes its pictures as RGBA
 * PNGs into a fresh temp folder, loads them through RectangleTexture or OldTexture, and may upload
 * them to a device made by CreateDevice with or without the power-of-two limit. Drawing happens
 * between BeginFrame and EndFrame, where PixelAt reads the result back. Every uploaded byte must
 * be handed back before TearDown, which checks the global counter.
 */
#include "render/ImageBuffer.h"
#include "render/MovieTextRenderer.h"
#include "render/OldAnimation.h"
#include "render/OldTexture.h"

#include "ImageTestFiles.h"
#include "TextureTestDevice.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Render;
using image_test_files::Bgra;
using image_test_files::Picture;
using image_test_files::Rgba;
using image_test_files::SharedBgraAt;
using texture_test::Rgb;

namespace {

// Gives each test its own scratch folder and makes a leaked upload fail the test that caused it.
class OldTextureTest : public texture_test::GlobalDeviceTest {
protected:
    void SetUp() override
    {
        GlobalDeviceTest::SetUp();
        // WritePng appends file names straight onto this string, so every test's files land under
        // this one folder.
        _folder = testing_support::MakeTempFolder("old");
    }

    void TearDown() override
    {
        // Runs before the base teardown, so a test that uploads without Unload or destruction
        // fails here even if its own checks passed.
        EXPECT_EQ(OldTexture::GetUploadedBytes(), 0);
        GlobalDeviceTest::TearDown();
    }

    std::string WritePng(const std::string& name, const Picture& picture)
    {
        std::string path = _folder + name;
        // RGBA encoding keeps the alpha channel, which the alphaChannel and opacity-bit checks
        // below depend on.
        image_test_files::Write(path, image_test_files::EncodePng(picture, image_test_files::PngForm::Rgba));
        return path;
    }

    std::string WriteSolid(const std::string& name, int width, int height, Rgba colour)
    {
        Picture picture;
        picture.width = width;
        picture.height = height;
        // The size_t cast makes the multiplication happen in size_t rather than int.
        picture.pixels.assign(static_cast<std::size_t>(width) * height, colour);
        return WritePng(name, picture);
    }

    std::string _folder;
};

TEST(RectangleTextureSizeTest, HeaderSizesRoundUpByTheTable)
{
    // Sizes round up to the next power of two from 4 to 4096, and anything outside that range maps
    // to 0; for example 300 becomes 512 and 4097 becomes 0.
    const std::pair<int, int> cases[] = {{1, 0}, {2, 0}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {300, 512},
        {2049, 4096}, {4096, 4096}, {4097, 0}};
    for (auto [size, expected] : cases) {
        EXPECT_EQ(RectangleTexture::RoundUpTextureSize(size), expected) << size;
    }
}

TEST_F(OldTextureTest, ReadSizeRoundsUpWhateverTheDevice)
{
    CreateDevice(false);
    RectangleTexture small;
    // On a device without the power-of-two limit, the texture rect still rounds 3 x 5 up to 4 x 8
    // through the table.
    small.ReadSize(WriteSolid("small.png", 3, 5, Rgba{1, 2, 3, 255}));
    EXPECT_EQ(small.GetImageRect().width, 3);
    EXPECT_EQ(small.GetImageRect().height, 5);
    EXPECT_EQ(small.GetTextureRect().width, 4);
    EXPECT_EQ(small.GetTextureRect().height, 8);

    RectangleTexture tiny;
    tiny.ReadSize(WriteSolid("tiny.png", 2, 2, Rgba{1, 2, 3, 255}));
    // A 2 x 2 picture falls below the table's smallest entry, so both texture sizes read 0.
    EXPECT_EQ(tiny.GetTextureRect().width, 0);
    EXPECT_EQ(tiny.GetTextureRect().height, 0);
}

TEST_F(OldTextureTest, LoadPadsOnAPow2DeviceAndCountsThePictureBytes)
{
    std::string path = WritePng("quadrants.png", image_test_files::QuadrantPicture(300, 200, Rgba{255, 0, 0, 255},
                                                     Rgba{0, 0, 255, 255}, Rgba{0, 255, 0, 255}));
    struct Case {
        bool pow2;
        int textureWidth, textureHeight;
    };
    // A power-of-two device pads 300 x 200 to 512 x 256, while the other device keeps the
    // picture's own size.
    for (const Case& c : {Case{true, 512, 256}, Case{false, 300, 200}}) {
        SCOPED_TRACE(c.pow2);
        CreateDevice(c.pow2);
        RectangleTexture texture(path);
        EXPECT_EQ(texture.GetImageRect().width, 300);
        EXPECT_EQ(texture.GetImageRect().height, 200);
        EXPECT_EQ(texture.GetTextureRect().width, c.textureWidth);
        EXPECT_EQ(texture.GetTextureRect().height, c.textureHeight);
        EXPECT_TRUE(texture.image.alphaChannel);
        texture.Upload();
        ASSERT_TRUE(texture.IsUploaded());
        EXPECT_EQ(texture._tex->GetDesc().width, c.textureWidth);
        // 240000 is 300 * 200 * 4, the picture's bytes, not the 512 * 256 * 4 of the padded device
        // texture.
        EXPECT_EQ(OldTexture::GetUploadedBytes(), 240000);

        // Drawn through the render device, the picture's corner where it
        // belongs.
        BeginFrame();
        Render::device.BindTexture(texture);
        // u and v cover only the picture part of the texture, for example 300 / 512 ≈ 0.586 across
        // on the padded device; on the other device both are 1.
        float u = 300.0f / c.textureWidth, v = 200.0f / c.textureHeight;
        Render::device.DrawTexturedRect(Rect(10, 20, 300, 200), 0, u, 0, v);
        Render::device.UnbindTexture();
        EXPECT_EQ(PixelAt(10, 20), (Rgb{255, 0, 0}));
        // 309, 219 is the last pixel of the 300 x 200 rectangle placed at 10, 20.
        EXPECT_EQ(PixelAt(309, 219), (Rgb{0, 0, 255}));
        EndFrame();

        texture.Unload();
        EXPECT_FALSE(texture.IsUploaded());
        EXPECT_EQ(OldTexture::GetUploadedBytes(), 0);
        // Released each round so the next CreateDevice starts without the previous device.
        Render::device.Release();
    }
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

// Each texel of a 3 x 3 picture in its own colour, drawn with point sampling:
// DrawAt shows every texel once and none of the padding, Draw stretches a
// window of texels so that the window's corner texels land on the corners.
TEST_F(OldTextureTest, DrawAtAndDrawPutTheTexelsWhereTheyBelong)
{
    auto texelColour = [](int x, int yFromBottom) {
        // The colour encodes the texel's coordinates, giving red and green steps of 10, 90 and
        // 170, so a wrong texel shows up as a wrong colour.
        return Rgb{80 * x + 10, 80 * yFromBottom + 10, 128};
    };
    Picture picture;
    picture.width = 3;
    picture.height = 3;
    picture.pixels.resize(9);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            Rgb c = texelColour(x, y);
            // PNG rows run top-down, so the row y from the bottom is stored at 2 - y.
            picture.At(x, 2 - y) = Rgba{std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), 255};
        }
    }
    std::string path = WritePng("texels.png", picture);

    for (bool pow2 : {true, false}) {
        SCOPED_TRACE(pow2);
        CreateDevice(pow2);
        RectangleTexture texture(path);
        texture._filter = 0;
        texture.Upload();
        const float tw = static_cast<float>(texture.GetTextureRect().width);
        const float th = static_cast<float>(texture.GetTextureRect().height);
        // On the power-of-two device the table rounds 3 up to 4, leaving one column and one row of
        // padding.
        ASSERT_EQ(tw, pow2 ? 4.0f : 3.0f);

        BeginFrame(); // on opaque black
        Render::device.BindTexture(texture);
        texture.DrawAt(100, 50);
        // Texels 1 .. 2 across and 0 .. 1 up, each stretched to 15 x 15.
        texture.Draw(Rect(200, 50, 30, 30), 1 / tw, 3 / tw, 0, 2 / th);
        Render::device.UnbindTexture();

        struct Case {
            int x, y;
            Rgb expected;
        };
        const Rgb black{0, 0, 0};
        // Screen y grows with the texel row from the bottom, so 100, 51 shows row 1; 103, 50 and
        // 100, 53 fall on the padding and must stay black, and the Draw window covers x 200..229
        // and y 50..79.
        const Case cases[] = {
            {100, 50, texelColour(0, 0)}, {101, 50, texelColour(1, 0)}, {102, 50, texelColour(2, 0)},
            {100, 51, texelColour(0, 1)}, {101, 52, texelColour(1, 2)}, {102, 52, texelColour(2, 2)},
            {103, 50, black}, {100, 53, black}, {99, 50, black},
            {200, 50, texelColour(1, 0)}, {229, 50, texelColour(2, 0)},
            {200, 79, texelColour(1, 1)}, {229, 79, texelColour(2, 1)},
            {230, 50, black}, {200, 80, black},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(PixelAt(c.x, c.y), c.expected) << c.x << ", " << c.y;
        }
        EndFrame();
        texture.Unload();
        Render::device.Release();
    }
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

// Opacity bits are padded to whole bytes per row: a 9-pixel row takes 2.
TEST_F(OldTextureTest, OpacityBitsRowsArePaddedToBytes)
{
    CreateDevice(true);
    Picture picture;
    picture.width = 9;
    picture.height = 2;
    picture.pixels.assign(18, Rgba{0, 0, 0, 0});
    picture.At(8, 0) = Rgba{0, 0, 0, 128}; // top row = row 1 from the bottom
    picture.At(0, 1) = Rgba{0, 0, 0, 127};
    picture.At(1, 1) = Rgba{0, 0, 0, 255};
    RectangleTexture texture(true);
    ASSERT_TRUE(texture.Load(WritePng("bits.png", picture)));
    texture.Upload();
    ASSERT_TRUE(texture.HasOpacityBits());
    const std::vector<unsigned char>& bits = texture.GetOpacityBits();
    // Each 9-pixel row takes 2 bytes, so 2 rows take 4.
    ASSERT_EQ(bits.size(), 4u);
    // Alpha 128 counts as opaque and 127 does not, and pixel n of a row sits at bit n % 8, counted
    // from the low bit.
    EXPECT_EQ(bits[0], 0x02); // row 0: pixel 1 only (pixel 0 is below 128)
    EXPECT_EQ(bits[1], 0x00);
    EXPECT_EQ(bits[2], 0x00);
    EXPECT_EQ(bits[3], 0x01); // row 1: pixel 8 is bit 0 of the second byte
    EXPECT_TRUE(texture.IsOpaqueAt(8, 1));
    EXPECT_FALSE(texture.IsOpaqueAt(0, 0));
    // An x past the width of 9 reads as not opaque instead of reading into the next row's bytes.
    EXPECT_FALSE(texture.IsOpaqueAt(9, 1));
    texture.Unload();
}

// Copies never free the same pixels twice and never uncount the same device
// texture twice.
TEST_F(OldTextureTest, CopiesOwnTheirPixelsAndCountTheDeviceTextureOnce)
{
    CreateDevice(false);
    std::string path = WriteSolid("solid.png", 4, 4, Rgba{9, 8, 7, 255});
    RectangleTexture original(true);
    ASSERT_TRUE(original.Load(path));
    original.image.SaveShared();
    // The copies below are made from a texture that owns its pixels.
    ASSERT_TRUE(original.image.ownsPixels);
    {
        RectangleTexture copy(original);
        ASSERT_TRUE(copy.image.ownsPixels);
        EXPECT_NE(copy.image.pixels, original.image.pixels);
        // 64 bytes is 4 * 4 pixels * 4 components.
        EXPECT_EQ(std::memcmp(copy.image.pixels, original.image.pixels, 64), 0);
        RectangleTexture assigned;
        assigned = copy;
        EXPECT_NE(assigned.image.pixels, copy.image.pixels);
    }
    original.Upload();
    EXPECT_EQ(OldTexture::GetUploadedBytes(), 64);
    {
        RectangleTexture copy(original);
        EXPECT_TRUE(copy.IsUploaded());
        EXPECT_EQ(copy.GetOpacityBits(), original.GetOpacityBits());
        copy.Unload();
        // Unloading the copy leaves the count unchanged, because only the original's upload is
        // counted.
        EXPECT_EQ(OldTexture::GetUploadedBytes(), 64);
    }
    EXPECT_TRUE(original.IsUploaded());
    // A moved texture takes the count with it.
    RectangleTexture moved(std::move(original));
    // The move hands over the uploaded state, so the count stays 64 instead of dropping or
    // doubling.
    EXPECT_FALSE(original.IsUploaded());
    EXPECT_EQ(OldTexture::GetUploadedBytes(), 64);
    moved.Unload();
    EXPECT_EQ(OldTexture::GetUploadedBytes(), 0);
}

TEST_F(OldTextureTest, UnreadablePictureBecomesAnEmptyTexture)
{
    CreateDevice(false);
    RectangleTexture texture;
    EXPECT_FALSE(texture.Load(_folder + "missing.png"));
    // A missing file fails the load and is logged, and the log is then cleared so the later check
    // for assertion text does not see this entry.
    EXPECT_TRUE(checks::Logged("Cannot open file " + _folder + "missing.png"));
    testing_support::ClearLog();
    texture.Upload();
    // Even an unreadable picture gives a device texture after Upload.
    ASSERT_TRUE(texture.IsUploaded());
    BeginFrame();
    Render::device.EnableAlphaBlend(true);
    Render::device.SetBlendMode(0);
    Render::device.BindTexture(texture);
    Render::device.DrawTexturedRect(Rect(10, 20, 50, 50), 0, 1, 0, 1);
    Render::device.UnbindTexture();
    // With blending on, the empty texture leaves the black frame as it was.
    EXPECT_EQ(PixelAt(30, 40), (Rgb{0, 0, 0}));
    EndFrame();
    texture.Unload();
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

// Destroying an uploaded texture gives its bytes back.
TEST_F(OldTextureTest, DestroyedUploadedTextureIsUncounted)
{
    CreateDevice(false);
    {
        OldTexture texture;
        ASSERT_TRUE(texture.image.Load(WriteSolid("font.png", 8, 4, Rgba{1, 1, 1, 255})));
        texture.Upload();
        // 8 * 4 * 4 = 128 bytes.
        EXPECT_EQ(OldTexture::GetUploadedBytes(), 8 * 4 * 4);
        // Uploading again replaces the device texture, not adds to it.
        texture.Upload();
        EXPECT_EQ(OldTexture::GetUploadedBytes(), 8 * 4 * 4);
    }
    EXPECT_EQ(OldTexture::GetUploadedBytes(), 0);
}

TEST(OldAnimationTest, DefaultsAndFrameChecks)
{
    testing_support::ClearLog();
    OldAnimation animation;
    EXPECT_TRUE(animation.play);
    EXPECT_EQ(animation.frameTime, -1.0f);
    EXPECT_EQ(animation.step, 1);
    EXPECT_EQ(animation.flags, 0);
    // The frame count is set directly, so the frame setters have a range to check against.
    animation._iFramesCount = 4;
    animation.SetLastFrame(3);
    EXPECT_EQ(animation.lastFrame, 3);
    animation.SetFirstFrame(4);
    // Frame 4 is out of range for 4 frames, so firstFrame reads 0 afterwards and the check's
    // condition is logged instead of aborting.
    EXPECT_EQ(animation.firstFrame, 0);
    EXPECT_TRUE(checks::Logged("0 <= iFrame && iFrame < _iFramesCount"));
}

// ------------------------------------------------------------------ software text pixels

// A 4 x 2 sheet in the scratch buffer: column c has alpha 255 in row 0 and
// alpha 0 in row 1, colour (b, g, r) = (c, 10 + c, 20 + c).
ImageBuffer MakeSheet()
{
    // Only the sizes live in the ImageBuffer; the pixels are written into ScratchPixelBuffer as
    // row-major BGRA at byte (y * 4 + x) * 4.
    ImageBuffer sheet;
    sheet.width = 4;
    sheet.height = 2;
    sheet.components = 4;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            unsigned char* p = ScratchPixelBuffer + (y * 4 + x) * 4;
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(10 + x);
            p[2] = static_cast<unsigned char>(20 + x);
            p[3] = y == 0 ? 255 : 0;
        }
    }
    return sheet;
}

TEST(MovieTextRendererTest, ClearImageFillsTheCanvas)
{
    RectangleTexture canvas;
    // The colour reads as 0xAARRGGBB, so 0x80112233 stores b 0x33, g 0x22, r 0x11, a 0x80.
    MovieTextRenderer::ClearImage(canvas, 5, 3, 0x80112233u);
    EXPECT_EQ(canvas.image.width, 5);
    EXPECT_EQ(canvas.image.height, 3);
    EXPECT_EQ(canvas.image.components, 4);
    EXPECT_TRUE(canvas.image.alphaChannel);
    // SharedBgraAt takes the canvas width, then x, then y.
    EXPECT_EQ(SharedBgraAt(5, 4, 2), (Bgra{0x33, 0x22, 0x11, 0x80}));
}

TEST(MovieTextRendererTest, BlendGlyphBlendsByAlphaAndClips)
{
    const ImageBuffer sheet = MakeSheet();
    RectangleTexture canvas;
    MovieTextRenderer::ClearImage(canvas, 6, 3, 0x40646464u); // b = g = r = 100, a = 64

    // Opaque source pixels replace colour and set alpha 255; transparent
    // ones leave the canvas as it was.
    MovieTextRenderer::BlendGlyph(sheet, canvas, 0, 0, 2, 2, 1, 0);
    EXPECT_EQ(SharedBgraAt(6, 1, 0), (Bgra{0, 10, 20, 255}));
    EXPECT_EQ(SharedBgraAt(6, 2, 0), (Bgra{1, 11, 21, 255}));
    EXPECT_EQ(SharedBgraAt(6, 1, 1), (Bgra{100, 100, 100, 64}));
    // x 0 lies left of the destination, so it keeps the cleared colour.
    EXPECT_EQ(SharedBgraAt(6, 0, 0), (Bgra{100, 100, 100, 64}));

    // destinationX -3: the copy starts 3 columns further right in the sheet
    // and takes 3 fewer columns.
    MovieTextRenderer::ClearImage(canvas, 6, 3, 0x40646464u);
    // With width 4 starting at -3, only sheet column 3 lands on the canvas, at x 0 of row 2.
    MovieTextRenderer::BlendGlyph(sheet, canvas, 0, 0, 4, 1, -3, 2);
    EXPECT_EQ(SharedBgraAt(6, 0, 2), (Bgra{3, 13, 23, 255}));
    EXPECT_EQ(SharedBgraAt(6, 1, 2), (Bgra{100, 100, 100, 64}));

    // Rectangles wholly off either picture, or running past them, stay inside.
    MovieTextRenderer::ClearImage(canvas, 6, 3, 0x40646464u);
    // A source at x 4 starts past the 4-wide sheet, one at -2 with width 2 ends at 0, and
    // destination x 6 equals the canvas width, so none of the three calls writes anything.
    MovieTextRenderer::BlendGlyph(sheet, canvas, 4, 0, 2, 2, 0, 0);
    MovieTextRenderer::BlendGlyph(sheet, canvas, -2, 0, 2, 2, 0, 0);
    MovieTextRenderer::BlendGlyph(sheet, canvas, 0, 0, 4, 2, 6, 0);
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(SharedBgraAt(6, x, 0), (Bgra{100, 100, 100, 64})) << x;
    }
    // The 100 x 100 request is clipped to the 4 x 2 sheet and to the canvas from x 4, so sheet
    // columns 0 and 1 land at x 4 and 5, and x 3 is not touched.
    MovieTextRenderer::BlendGlyph(sheet, canvas, 0, 0, 100, 100, 4, 0);
    EXPECT_EQ(SharedBgraAt(6, 5, 0), (Bgra{1, 11, 21, 255}));
    EXPECT_EQ(SharedBgraAt(6, 3, 0), (Bgra{100, 100, 100, 64}));
}

} // namespace
