/*
 * Checks native textures, Pow2NativeTexture and AsIsNativeTexture, wrapped in
 * ReferenceCountingTexture or AlwaysLoadedTexture and built from an XML element. They are drawn on
 * the test device and read back with PixelAt, and their loaders are also checked directly, some
 * without a device. NativeTextureLoader::GetCurrentLoaded, the bytes of device textures now
 * loaded, is the main sign of loading and unloading; TearDown requires it to be back at 0. Most
 * pictures are the 300 x 200 quadrant picture, whose three colours make position, orientation,
 * padding and alpha visible.
 */
#include "Utilites/Assert.h"
#include "Utilites/UsingPointer.h"
#include "render/AlwaysLoadedTexture.h"
#include "render/NativeTexture.h"
#include "render/PartialTexture.h"
#include "render/ReferenceCountingTexture.h"
#include "xml/XmlElement.h"

#include "ImageTestFiles.h"
#include "TextureTestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

using namespace Render;
using image_test_files::BLUE_RGBA;
using image_test_files::Picture;
using image_test_files::RED_RGBA;
using image_test_files::Rgba;
using texture_test::BLACK_RGB;
using texture_test::BLUE_RGB;
using texture_test::CountInLog;
using texture_test::RED_RGB;
using texture_test::Rgb;

namespace {

// Alpha 100 is below the hit-test threshold, and it blends to a share of a colour that can be
// measured.
const Rgba GREEN_HALF{0, 255, 0, 100};

class NativeTextureTest : public texture_test::GlobalDeviceTest {
protected:
    void SetUp() override
    {
        GlobalDeviceTest::SetUp();
        _folder = testing_support::MakeTempFolder("native");
    }

    void TearDown() override
    {
        // Every test has to release all device texture bytes before the device goes away.
        EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
        GlobalDeviceTest::TearDown();
    }

    std::string WritePng(const std::string& name, const Picture& picture)
    {
        std::string path = _folder + name;
        image_test_files::Write(path, image_test_files::EncodePng(picture, image_test_files::PngForm::Rgba));
        return path;
    }

    // 300 x 200: red bottom-left quadrant, blue top-right one, the rest green
    // at alpha 100.
    std::string WriteQuadrants()
    {
        return WritePng("quadrants.png", image_test_files::QuadrantPicture(300, 200, RED_RGBA, BLUE_RGBA, GREEN_HALF));
    }

    HardPointer<XmlElement> Element(const std::string& path, std::map<std::string, std::string> attributes = {})
    {
        HardPointer<XmlElement> element(new XmlElement("texture"));
        // emplace does not overwrite, so a storage or path given by the caller wins over these
        // defaults.
        attributes.emplace("storage", "disk-preload");
        attributes.emplace("path", path);
        for (const auto& [name, value] : attributes) {
            element->SetAttribute(name, value);
        }
        return element;
    }

    std::string _folder;
    testing_support::NoObjectsLeftCheck _noLeaks;
};

// Two users, one padded device texture, the picture where
// it belongs, hit tests by the alpha threshold, nothing counted afterwards.
TEST_F(NativeTextureTest, ReferenceCountedPow2TextureDrawsPictureAndReleasesItsBytes)
{
    CreateDevice(true);
    HardPointer<XmlElement> element = Element(WriteQuadrants());
    HardPointer<Texture> texture(new ReferenceCountingTexture<Pow2NativeTexture>(element));
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
    {
        UsingPointer<Texture> first(texture);
        UsingPointer<Texture> second(texture);
        // One device texture of 512 x 256, loaded once.
        EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 512 * 256 * 4);
        EXPECT_EQ(texture->GetRectangle().width, 300);
        EXPECT_EQ(texture->GetRectangle().height, 200);

        BeginFrame();
        texture->Draw(10, 20);
        // Drawn at (10, 20) the picture covers x 10..309 and y 20..219. Its red lower-left
        // quadrant sits at the draw position and its blue quadrant at the far corner.
        EXPECT_EQ(PixelAt(10, 20), RED_RGB);
        EXPECT_EQ(PixelAt(309, 219), BLUE_RGB);
        EXPECT_EQ(PixelAt(9, 20), BLACK_RGB);
        // One pixel past the picture stays black, so the padding up to 512 x 256 is never shown.
        EXPECT_EQ(PixelAt(310, 219), BLACK_RGB);
        EXPECT_EQ(PixelAt(309, 220), BLACK_RGB);
        EndFrame();

        // Hit points are in picture pixels from the lower-left corner: (0, 0) is red, (299, 199)
        // is blue, and (0, 199) is the alpha-100 green, which counts as transparent.
        EXPECT_TRUE(texture->IsPointOpaque(Point(0, 0)));
        EXPECT_TRUE(texture->IsPointOpaque(Point(299, 199)));
        EXPECT_FALSE(texture->IsTransparentAt(Point(299, 199)));
        EXPECT_TRUE(texture->IsTransparentAt(Point(0, 199)));
        EXPECT_FALSE(texture->IsPointOpaque(Point(0, 199)));

        // Dropping one of two users keeps the device texture; it goes only when the last user
        // leaves scope.
        second = static_cast<Texture*>(nullptr);
        EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 512 * 256 * 4);
    }
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

// Every natural-size and rectangle draw maps 0 .. 1 onto the picture, not
// onto the padded device texture, on both kinds of device.
TEST_F(NativeTextureTest, DrawVariantsShowThePictureUprightOnBothDevices)
{
    for (bool pow2 : {false, true}) {
        SCOPED_TRACE(pow2 ? "power of two" : "as is");
        CreateDevice(pow2);
        HardPointer<XmlElement> element = Element(WriteQuadrants(), {{"filter", "point"}});
        HardPointer<Texture> texture(pow2 ? static_cast<Texture*>(new AlwaysLoadedTexture<Pow2NativeTexture>(element))
                                          : static_cast<Texture*>(new AlwaysLoadedTexture<AsIsNativeTexture>(element)));
        // The as-is device holds exactly 300 x 200 x 4 = 240000 bytes, the power-of-two one
        // 524288.
        EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), pow2 ? 512 * 256 * 4 : 300 * 200 * 4);

        struct Case {
            const char* name;
            std::function<void()> draw;
        };
        const Case cases[] = {
            {"Draw int", [&] { texture->Draw(10, 20); }},
            {"Draw float", [&] { texture->Draw(10.0f, 20.0f); }},
            {"DrawRect Rect", [&] { texture->DrawRect(Rect(10, 20, 300, 200), 0, 1, 0, 1); }},
            {"DrawRect floats", [&] { texture->DrawRect(10.0f, 310.0f, 20.0f, 220.0f, 0, 1, 0, 1); }},
            {"DrawQuad", [&] { texture->DrawQuad(10, 20, 310, 20, 10, 220, 310, 220, 0, 1, 0, 1); }},
            {"DrawColoredQuad", [&] {
                 Color white;
                 texture->DrawColoredQuad(10, 20, white, 310, 20, white, 10, 220, white, 310, 220, white, 0, 1, 0, 1);
             }},
            {"DrawTriangle pair", [&] {
                 texture->DrawTriangle(10, 20, 310, 20, 10, 220, 0, 0, 1, 0, 0, 1);
                 texture->DrawTriangle(310, 20, 310, 220, 10, 220, 1, 0, 1, 1, 0, 1);
             }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            BeginFrame();
            // Each case starts from opaque black, so a pixel can only be red or blue if that case
            // drew it.
            Render::device.GetDevice()->Clear(platform::gfx::ClearFlags::Target, 0xFF000000, 1.0f, 0);
            c.draw();
            EXPECT_EQ(PixelAt(10, 20), RED_RGB);
            EXPECT_EQ(PixelAt(309, 219), BLUE_RGB);
            EXPECT_EQ(PixelAt(310, 219), BLACK_RGB);
            // Drawing leaves nothing bound.
            EXPECT_EQ(Render::device.GetDevice()->GetTexture(0), nullptr);
            EndFrame();
        }

        // The right half of the picture stretched over a 300 wide rectangle:
        // the blue quadrant now fills the upper half.
        BeginFrame();
        texture->DrawRect(Rect(10, 20, 300, 200), 0.5f, 1.0f, 0.0f, 1.0f);
        // Worked: u runs 0.5..1, so x = 12 shows picture column about 151. Row 218 is near the
        // top, which is blue.
        EXPECT_EQ(PixelAt(12, 218), BLUE_RGB);
        EndFrame();

        // Mirrored: xStart above xEnd puts the red quadrant on the right.
        BeginFrame();
        texture->DrawRect(Rect(10, 20, 300, 200), 1.0f, 0.0f, 0.0f, 1.0f);
        // With u reversed, x = 309 shows picture column 0 at the bottom row, which is red.
        EXPECT_EQ(PixelAt(309, 20), RED_RGB);
        EndFrame();

        // The texture goes before the device, so the device texture is released while its device
        // still exists.
        texture = nullptr;
        EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
        // Each loop pass then creates a fresh device of the other kind.
        Render::device.Release();
    }
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

TEST_F(NativeTextureTest, SilhouetteTakesColourFromTheDeviceAndAlphaFromThePicture)
{
    CreateDevice(false);
    HardPointer<Texture> texture(
        new AlwaysLoadedTexture<AsIsNativeTexture>(Element(WriteQuadrants(), {{"filter", "point"}})));
    BeginFrame();
    Render::device.EnableAlphaBlend(true);
    Render::device.SetBlendMode(0);
    Render::device.PushColor(Color(255, 255, 0));
    texture->DrawSilhouette(10, 20);
    Render::device.PopColor();
    // Opaque red and blue quadrants become yellow; green at alpha 100 gives
    // a faint yellow over black.
    EXPECT_EQ(PixelAt(10, 20), (Rgb{255, 255, 0}));
    EXPECT_EQ(PixelAt(309, 219), (Rgb{255, 255, 0}));
    Rgb faint = PixelAt(10, 219);
    EXPECT_NEAR(faint.r, 100, 2);
    EXPECT_EQ(faint.b, 0);
    EndFrame();
}

// A black shadow is the picture times black: it joins the picture's draw
// call and looks as a silhouette did, half-dark where the picture is opaque.
TEST_F(NativeTextureTest, BlackShadowUnderItsPictureSharesItsCall)
{
    CreateDevice(false);
    HardPointer<Texture> texture(
        new AlwaysLoadedTexture<AsIsNativeTexture>(Element(WriteQuadrants(), {{"filter", "point"}})));
    BeginFrame();
    Render::device.UnbindTexture();
    Render::device.PushColor(Color(255, 255, 255));
    Render::device.DrawRect(0, 0, 400, 300);
    Render::device.PopColor();
    // Calls are counted only after the white background, so that rectangle's own call is known to
    // be part of the total.
    const long long before = Render::device.GetDevice()->GetStats().drawCalls;
    Render::device.EnableAlphaBlend(true);
    Render::device.SetBlendMode(0);
    Render::device.PushColor(Color(0, 0, 0));
    // The alpha is halved for the shadow only; both pushes are popped before the picture is drawn.
    Render::device.PushAlpha(0.5f);
    // The shadow sits 3 right of and 3 below the picture, so it shows beside and under it.
    texture->DrawSilhouette(13, 17);
    Render::device.PopAlpha();
    Render::device.PopColor();
    texture->Draw(10, 20);
    // Below the picture the shadow of its red quadrant (opaque), right of it
    // that of the green one (alpha 100), over white.
    const Rgb underRed = PixelAt(50, 18);
    // (311, 100) lies in the shadow's picture column 298 and row 83, the green lower-right
    // quadrant. Alpha 100 / 255 x 0.5 darkens white by 50, to 205.
    const Rgb besideGreen = PixelAt(311, 100);
    EXPECT_EQ(Render::device.GetDevice()->GetStats().drawCalls - before, 2) << "the background, then shadow and picture";
    EXPECT_NEAR(underRed.r, 128, 2);
    EXPECT_EQ(underRed.r, underRed.g);
    EXPECT_EQ(underRed.r, underRed.b);
    EXPECT_NEAR(besideGreen.g, 255 - 50, 2);
    // Where the picture covers its own shadow, the opaque red hides it completely.
    EXPECT_EQ(PixelAt(50, 100), RED_RGB);
    EndFrame();
}

// The map is built per pixel with the lowest alpha that counts as opaque;
// a 9-pixel row also checks that the bits run on into a second byte.
TEST_F(NativeTextureTest, HitTestsFollowTheOpacityLevel)
{
    CreateDevice(false);
    Picture row;
    row.width = 9;
    row.height = 1;
    // Worked for level 128: alphas 128, 255 and 200 are opaque and 127 is not. Level 0 makes every
    // pixel opaque, and 256 makes none opaque. The 9th pixel is bit 0 of a second byte.
    const std::uint8_t alphas[9] = {0, 127, 128, 255, 0, 0, 0, 0, 200};
    for (std::uint8_t a : alphas) {
        row.pixels.push_back(Rgba{10, 20, 30, a});
    }
    std::string path = WritePng("row.png", row);
    struct Case {
        const char* level;
        bool opaque[9];
    };
    const Case cases[] = {
        {"0", {true, true, true, true, true, true, true, true, true}},
        {"128", {false, false, true, true, false, false, false, false, true}},
        {"256", {false, false, false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        HardPointer<Texture> texture(
            new AlwaysLoadedTexture<AsIsNativeTexture>(Element(path, {{"opacityLevel", c.level}})));
        // Each of the three levels is a valid value, so the texture loads normally.
        EXPECT_FALSE(texture->HasFailedToLoad());
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(texture->IsPointOpaque(Point(x, 0)), c.opaque[x]) << x;
            EXPECT_EQ(texture->IsTransparentAt(Point(x, 0)), !c.opaque[x]) << x;
        }
        // Outside the rectangle neither answer holds.
        for (Point p : {Point(9, 0), Point(0, 1), Point(-1, 0), Point(0, -1)}) {
            EXPECT_FALSE(texture->IsPointOpaque(p));
            EXPECT_FALSE(texture->IsTransparentAt(p));
        }
    }
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

TEST_F(NativeTextureTest, UseCountingByUploadPolicy)
{
    CreateDevice(false);
    std::string path = WriteQuadrants();
    const int bytes = 300 * 200 * 4;

    HardPointer<ReferenceCountingTexture<AsIsNativeTexture>> counted(
        new ReferenceCountingTexture<AsIsNativeTexture>(Element(path)));
    EXPECT_FALSE(counted->IsLoaded());
    counted->AddReference();
    counted->AddReference();
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), bytes);
    counted->RemoveReference();
    // Still one user, so the texture stays loaded.
    EXPECT_TRUE(counted->IsLoaded());
    counted->RemoveReference();
    // The last user leaving unloads it, and the loaded bytes fall to 0.
    EXPECT_FALSE(counted->IsLoaded());
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
    // A release without a user is refused: the count stays at 0.
    counted->RemoveReference();
    EXPECT_TRUE(checks::Logged("_referenceCount > 0"));
    EXPECT_EQ(counted->GetReferenceCount(), 0);
    testing_support::ClearLog();

    HardPointer<Texture> always(new AlwaysLoadedTexture<AsIsNativeTexture>(Element(path)));
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), bytes);
    always->RemoveReference();
    always->RemoveReference();
    // An always-loaded texture ignores releases; only destroying it frees its bytes.
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), bytes);
    always = nullptr;
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

// Destroying a texture that still has users is a fault of its owner; it is
// reported, and its device texture is not left counted.
TEST_F(NativeTextureTest, DestroyedWhileUsedIsReportedAndUncounted)
{
    CreateDevice(false);
    HardPointer<Texture> texture(new ReferenceCountingTexture<AsIsNativeTexture>(Element(WriteQuadrants())));
    texture->AddReference();
    EXPECT_GT(NativeTextureLoader::GetCurrentLoaded(), 0);
    texture = nullptr;
    EXPECT_TRUE(checks::Logged("_referenceCount == 0"));
    // Two assertions are reported, for the count and the texture still present, yet the bytes are
    // still uncounted afterwards.
    EXPECT_TRUE(checks::Logged("_texture == NULL"));
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
}

// Only framing textures know an inner rectangle.
TEST_F(NativeTextureTest, InnerRectIsReportedAndEmpty)
{
    CreateDevice(false);
    HardPointer<Texture> texture(new AlwaysLoadedTexture<AsIsNativeTexture>(Element(WriteQuadrants())));
    Rect inner = texture->GetInnerRect();
    EXPECT_EQ(inner.width, 0);
    EXPECT_EQ(inner.height, 0);
    // Exactly one assertion, raised from Texture.cpp, and the empty rectangle is returned.
    EXPECT_EQ(CountInLog("Assertion failed"), 1);
    EXPECT_TRUE(checks::Logged("Texture.cpp"));
}

TEST_F(NativeTextureTest, OnQueryStorageKnowsItsSizeOnlyWhileLoaded)
{
    CreateDevice(false);
    HardPointer<Texture> texture(
        new ReferenceCountingTexture<AsIsNativeTexture>(Element(WriteQuadrants(), {{"storage", "disk-onquery"}})));
    texture->GetRectangle();
    // An on-query texture without users has not loaded yet, so asking its size asserts _width > 0.
    EXPECT_TRUE(checks::Logged("_width > 0"));
    testing_support::ClearLog();
    {
        UsingPointer<Texture> user(texture);
        EXPECT_EQ(texture->GetRectangle().width, 300);
        EXPECT_EQ(texture->GetRectangle().height, 200);
    }
    EXPECT_FALSE(checks::Logged("Assertion failed"));
    texture->GetRectangle();
    // Once the user is gone the texture is unloaded, and the size is unknown again.
    EXPECT_TRUE(checks::Logged("Assertion failed"));
}

// Unknown values are reported once each, and the default takes their place:
// the texture still loads and draws.
// A loader whose device texture the test can read.
template <class Loader>
class ReadableLoader : public Loader {
public:
    using Loader::Loader;
    // Exposes the loader's device texture so its bytes can be locked and read back.
    platform::gfx::Texture& DeviceTexture() { return *this->_texture; }
};

// Whichever way a picture reaches the device texture (from where it lies when
// it has the texture's size, or laid out with padding), the texture holds the
// picture and the padding is transparent black.
TEST_F(NativeTextureTest, DeviceTextureHoldsTheLoadedPictureOnEveryPath)
{
    CreateDevice(false);
    struct Case {
        bool power2;
        int width, height;
        int textureWidth, textureHeight;
    };
    // Cases: as is at 3 x 5, and power of two at 4 x 8, both taking the texture's size unchanged;
    // then power of two at 3 x 5, padded to 4 x 8.
    for (const Case& c : {Case{false, 3, 5, 3, 5}, Case{true, 4, 8, 4, 8}, Case{true, 3, 5, 4, 8}}) {
        SCOPED_TRACE(testing::Message() << (c.power2 ? "power of two " : "as is ") << c.width << " x " << c.height);
        std::vector<unsigned char> pixels(static_cast<size_t>(c.width) * c.height * 4);
        for (size_t i = 0; i < pixels.size(); ++i) {
            // i * 7 + 1 wraps modulo 256, so neighbouring bytes differ and a shifted copy would
            // not match.
            pixels[i] = static_cast<unsigned char>(i * 7 + 1);
        }
        HardPointer<NativeTextureLoader> loader(
            c.power2 ? static_cast<NativeTextureLoader*>(new ReadableLoader<NativeTexturePower2Loader>(device))
                     : new ReadableLoader<NativeTextureIdentityLoader>(device));
        ASSERT_TRUE(loader->Load(pixels.data(), c.width, c.height));
        platform::gfx::Texture& texture =
            c.power2 ? static_cast<ReadableLoader<NativeTexturePower2Loader>&>(*loader).DeviceTexture()
                     : static_cast<ReadableLoader<NativeTextureIdentityLoader>&>(*loader).DeviceTexture();
        ASSERT_EQ(texture.GetDesc().width, c.textureWidth);
        ASSERT_EQ(texture.GetDesc().height, c.textureHeight);
        platform::gfx::LockedRect locked;
        ASSERT_EQ(texture.LockRect(0, &locked, platform::gfx::LockFlags::ReadOnly), platform::gfx::Result::Ok);
        for (int row = 0; row < c.textureHeight; ++row) {
            // Rows are stepped by the locked pitch, which may be wider than the texture's width x
            // 4.
            const auto* read = static_cast<const unsigned char*>(locked.bits) + row * locked.pitch;
            for (int x = 0; x < c.textureWidth * 4; ++x) {
                const bool inside = row < c.height && x < c.width * 4;
                const int expected = inside ? pixels[static_cast<size_t>(row) * c.width * 4 + x] : 0;
                ASSERT_EQ(read[x], expected) << "byte " << x << " of row " << row;
            }
        }
        ASSERT_EQ(texture.UnlockRect(0), platform::gfx::Result::Ok);
        if (c.power2) {
            float fx = 0, fy = 0;
            loader->GetFactors(fx, fy);
            EXPECT_FLOAT_EQ(fx, static_cast<float>(c.width) / c.textureWidth);
            // For the padded case: 3 / 4 = 0.75 and 5 / 8 = 0.625.
            EXPECT_FLOAT_EQ(fy, static_cast<float>(c.height) / c.textureHeight);
        }
        // Unload releases the device texture, so the fixture's TearDown finds no bytes counted.
        loader->Unload();
    }
}

TEST_F(NativeTextureTest, UnknownAttributeValuesFallBackToTheDefaults)
{
    CreateDevice(false);
    std::string path = WriteQuadrants();
    // Linear is not a valid value for any of these four attributes. Each case logs one assertion,
    // and the texture still loads with the defaults.
    for (const char* attribute : {"filter", "address", "colorOp", "storage"}) {
        SCOPED_TRACE(attribute);
        testing_support::ClearLog();
        HardPointer<Texture> texture(
            new AlwaysLoadedTexture<AsIsNativeTexture>(Element(path, {{attribute, "Linear"}})));
        EXPECT_EQ(CountInLog("Assertion failed"), 1);
        EXPECT_TRUE(checks::Logged("false"));
        EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 300 * 200 * 4);
        BeginFrame();
        texture->Draw(10, 20);
        EXPECT_EQ(PixelAt(10, 20), RED_RGB);
        EXPECT_EQ(PixelAt(309, 219), BLUE_RGB);
        EndFrame();
    }
}

TEST_F(NativeTextureTest, ClampAddressChecksCoordinatesWithARoundingMargin)
{
    CreateDevice(false);
    std::string path = WriteQuadrants();
    HardPointer<Texture> clamped(new AlwaysLoadedTexture<AsIsNativeTexture>(Element(path)));
    HardPointer<Texture> wrapped(new AlwaysLoadedTexture<AsIsNativeTexture>(Element(path, {{"address", "wrap"}})));
    // The wrapped picture is not a power of two: reported at construction.
    EXPECT_TRUE(checks::Logged("(_width & (_width - 1)) == 0"));
    testing_support::ClearLog();
    BeginFrame();
    // The clamp check allows up to 1 + 1/2048, about 1.000488, so 1.0004 passes and 1.001 below
    // does not.
    clamped->DrawRect(Rect(0, 0, 10, 10), 0.0f, 1.0004f, 0.0f, 1.0f);
    EXPECT_FALSE(checks::Logged("Assertion failed"));
    // A wrapped texture accepts coordinates far outside 0..1.
    wrapped->DrawRect(Rect(0, 0, 10, 10), -2.0f, 3.0f, 0.0f, 5.0f);
    EXPECT_FALSE(checks::Logged("Assertion failed"));
    clamped->DrawRect(Rect(0, 0, 10, 10), 0.0f, 1.001f, 0.0f, 1.0f);
    EXPECT_EQ(CountInLog("0.0f <= u && u <= 1.0f + 1.0f / 2048"), 1);
    // A v of -0.0001 is below 0, where no margin applies, which makes the second assertion.
    clamped->DrawTriangle(0, 0, 10, 0, 0, 10, 0, -0.0001f, 1, 0, 0, 1);
    EXPECT_EQ(CountInLog("Assertion failed"), 2);
    EndFrame();
}

// A picture that cannot be read by either attempt is reported; without a
// guard the texture stays empty and quiet, under a guard the failure leaves
// as an exception and no user is left counted.
TEST_F(NativeTextureTest, MissingPictureGivesAnEmptyTextureOrAnException)
{
    CreateDevice(false);
    HardPointer<Texture> texture(
        new ReferenceCountingTexture<AsIsNativeTexture>(Element(_folder + "missing.png", {{"storage", "disk-onquery"}})));
    {
        UsingPointer<Texture> user(texture);
        // The first user triggers the on-query load, so the open failure is logged at that moment.
        EXPECT_TRUE(checks::Logged("Cannot open file " + _folder + "missing.png"));
        EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
        testing_support::ClearLog();
        BeginFrame();
        texture->Draw(10, 20);
        texture->DrawRect(Rect(10, 20, 50, 50), 0, 1, 0, 1);
        // The failed texture draws nothing, so the cleared target stays black.
        EXPECT_EQ(PixelAt(30, 40), BLACK_RGB);
        EndFrame();
        EXPECT_FALSE(texture->IsPointOpaque(Point(0, 0)));
        EXPECT_FALSE(texture->IsTransparentAt(Point(0, 0)));
    }
    EXPECT_FALSE(checks::Logged("Assertion failed"));

    auto* counted = static_cast<ReferenceCountingTexture<AsIsNativeTexture>*>(texture.Get());
    {
        AssertThrowGuard guard;
        // Under the guard the failed load's assertion throws out of the UsingPointer constructor.
        // The reference taken for that user must not stay counted.
        EXPECT_THROW(UsingPointer<Texture> user(texture), AssertionFailedException);
    }
    EXPECT_EQ(counted->GetReferenceCount(), 0);
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
}

// A picture that fails to load, whatever its storage: named at its load,
// then empty and quiet however often it is drawn, measured or hit-tested,
// whole and through a part of it, and known to have failed. A size its
// header gave stays its size.
TEST_F(NativeTextureTest, APictureThatFailedToLoadDrawsNothingAndReportsNothingAtEachDraw)
{
    CreateDevice(false);
    using image_test_files::EncodeJpeg;
    using image_test_files::EncodePng;
    // A 64 x 32 picture, enough for the 8 x 8 part taken below.
    const Picture picture = image_test_files::QuadrantPicture(64, 32, RED_RGBA, BLUE_RGBA, RED_RGBA);
    // The signature and the IHDR chunk; the same, with the first data too.
    const std::string png = EncodePng(picture, image_test_files::PngForm::Rgba);
    // 33 bytes are the 8-byte PNG signature and the 25-byte IHDR chunk: size known, no pixel data.
    image_test_files::Write(_folder + "header.png", png.substr(0, 33));
    // The data chunk's type and its first ten bytes: a started but unfinished picture.
    image_test_files::Write(_folder + "data.png", png.substr(0, png.find("IDAT") + 14));
    // The JPEG header states 0 x 0, so the picture decodes to nothing.
    image_test_files::Write(_folder + "empty.jpg", image_test_files::WithJpegSize(EncodeJpeg(picture, false), 0, 0));
    const struct {
        const char* file;
        const char* storage;
        int width;
    } cases[] = {
        {"header.png", "disk-preload", 0},
        {"empty.jpg", "disk-preload", 0},
        {"data.png", "disk-preload", 64},
        {"header.png", "disk-onquery", 0},
        {"empty.jpg", "disk-onquery", 0},
        {"missing.png", "disk-onquery", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.storage);
        HardPointer<Texture> texture(
            new ReferenceCountingTexture<AsIsNativeTexture>(Element(_folder + c.file, {{"storage", c.storage}})));
        // The part must report the failure of the texture it is cut from.
        HardPointer<Texture> part(new PartialTexture(texture, 0, 0, 8, 8));
        testing_support::ClearLog();
        UsingPointer<Texture> user(part);
        // The failed load is reported once, naming the file, when the first user arrives through
        // the part.
        EXPECT_TRUE(checks::Logged(_folder + c.file)) << testing_support::ReadLog();
        EXPECT_TRUE(texture->HasFailedToLoad());
        EXPECT_TRUE(part->HasFailedToLoad());
        testing_support::ClearLog();
        for (int frame = 0; frame < 100; ++frame) {
            BeginFrame();
            for (Texture* drawn : {texture.Get(), part.Get()}) {
                drawn->Draw(10, 20);
                drawn->Draw(10.0f, 20.0f);
                drawn->DrawRect(Rect(10, 20, 50, 50), 0, 1, 0, 1);
                drawn->DrawTriangle(10, 20, 60, 20, 10, 70, 0, 0, 1, 0, 0, 1);
                EXPECT_FALSE(drawn->IsPointOpaque(Point(1, 1)));
            }
            EXPECT_EQ(PixelAt(30, 40), BLACK_RGB);
            EndFrame();
            EXPECT_EQ(texture->GetRectangle().width, c.width);
        }
        // A hundred frames of draws and hit tests on both textures add nothing to the log.
        EXPECT_EQ(testing_support::ReadLog(), "");
        EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
    }
}

// ------------------------------------------------------------------ loaders without a device

TEST(NativeTextureLoaderTest, NextPowerOfTwo)
{
    // Already a power of two stays as it is; anything else rounds up, e.g. 300 to 512 and 2049 to
    // 4096.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {3, 4}, {300, 512}, {512, 512}, {513, 1024}, {2049, 4096}};
    for (auto [value, expected] : cases) {
        EXPECT_EQ(NativeTexturePower2Loader::NextPowerOfTwo(value), expected) << value;
    }
}

TEST(NativeTextureLoaderTest, Power2CopyPadsWithTransparentBlackAndRoundTrips)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    HardPointer<NativeTexturePower2Loader> loader(new NativeTexturePower2Loader(Render::device));
    // 3 x 2 pixels, every byte distinct and non-zero.
    unsigned char image[3 * 2 * 4];
    for (int i = 0; i < 24; ++i) {
        image[i] = static_cast<unsigned char>(i + 1);
    }
    unsigned char texture[4 * 2 * 4];
    // 0xAB fills the target first, so padding that was not written would show up as 0xAB instead
    // of 0.
    std::memset(texture, 0xAB, sizeof texture);
    loader->CopyPixels(image, texture, 3, 2);
    for (int row = 0; row < 2; ++row) {
        // Worked: each 12-byte picture row (3 pixels) lands at the start of a 16-byte texture row
        // (4 pixels), and bytes 12..15 are zero.
        EXPECT_EQ(std::memcmp(texture + row * 16, image + row * 12, 12), 0);
        for (int k = 12; k < 16; ++k) {
            EXPECT_EQ(texture[row * 16 + k], 0);
        }
    }
    float fx = 0, fy = 0;
    loader->GetFactors(fx, fy);
    EXPECT_FLOAT_EQ(fx, 0.75f);
    // The factors are picture size over texture size: 3 / 4 and 2 / 2.
    EXPECT_FLOAT_EQ(fy, 1.0f);

    DynamicArray<unsigned char> memory;
    loader->CopyToMemory(texture, memory, 3, 2);
    ASSERT_EQ(memory.GetSize(), 24);
    // CopyToMemory drops the padding again, giving back exactly the 24 picture bytes.
    EXPECT_EQ(std::memcmp(&memory.At(0), image, 24), 0);

    // A 300 x 200 picture in a 512 x 256 texture.
    std::vector<unsigned char> big(300 * 200 * 4, 1);
    std::vector<unsigned char> padded(512 * 256 * 4, 1);
    loader->CopyPixels(big.data(), padded.data(), 300, 200);
    loader->GetFactors(fx, fy);
    EXPECT_FLOAT_EQ(fx, 0.5859375f);
    // 300 / 512 = 0.5859375 and 200 / 256 = 0.78125.
    EXPECT_FLOAT_EQ(fy, 0.78125f);
    // Pixel 299 of row 199 is the picture's last one; pixel 300 and all of row 200 are padding,
    // zeroed over the 1-filled buffer.
    EXPECT_EQ(padded[(199 * 512 + 299) * 4], 1);
    EXPECT_EQ(padded[(199 * 512 + 300) * 4], 0);
    EXPECT_EQ(padded[(200 * 512) * 4], 0);
}

TEST(NativeTextureLoaderTest, LoadWithoutADeviceIsRefused)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    testing_support::ClearLog();
    HardPointer<NativeTextureIdentityLoader> loader(new NativeTextureIdentityLoader(Render::device));
    unsigned char pixels[4] = {1, 2, 3, 4};
    // No device is created in this test, so Load is refused with the _device != NULL assertion,
    // and nothing is counted or marked loaded.
    EXPECT_FALSE(loader->Load(pixels, 1, 1));
    EXPECT_TRUE(checks::Logged("_device != NULL"));
    EXPECT_FALSE(loader->IsLoaded());
    EXPECT_EQ(NativeTextureLoader::GetCurrentLoaded(), 0);
}

} // namespace
