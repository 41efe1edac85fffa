#include "Utilites/Assert.h"
#include "render/ImageBuffer.h"
#include "render/OldTexture.h"
#include "render/RenderTarget.h"

#include "ImageTestFiles.h"
#include "TextureTestDevice.h"

#include <gtest/gtest.h>

using namespace Render;
using texture_test::RED_RGB;
using texture_test::Rgb;
using texture_test::WHITE_RGB;

namespace {

namespace gfx = platform::gfx;

class RenderTargetTest : public texture_test::GlobalDeviceTest {
protected:
    void SetUp() override
    {
        GlobalDeviceTest::SetUp();
        CreateDevice(false);
    }

    // A pixel of the current render target, rows from the top.
    Rgb TargetPixel(int x, int row)
    {
        std::vector<gfx::ArgbColor> pixels;
        EXPECT_EQ(device.GetDevice()->ReadPixels(gfx::PixelRect{x, row, x + 1, row + 1}, &pixels), gfx::Result::Ok);
        gfx::ArgbColor c = pixels.empty() ? 0 : pixels[0];
        return Rgb{static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
    }

    // Red over the lower-left quarter of the logical screen, which the 2D mode
    // stretches over the whole target.
    void DrawRedQuarterInto(RenderTarget& target)
    {
        device.BeginRenderTarget(target);
        device.Begin2D();
        device.EnableAlphaBlend(false);
        device.PushColor(Color(255, 0, 0));
        device.DrawRect(0, 0, 400, 300);
        device.PopColor();
        device.End2D();
        device.EndRenderTarget();
    }

    testing_support::NoObjectsLeftCheck _noLeaks;
};

TEST_F(RenderTargetTest, DrawsIntoTheTargetAndShowsItOnTheBackBuffer)
{
    HardPointer<RenderTarget> target = device.CreateRenderTarget(64, 64);
    ASSERT_TRUE(target->IsValid());
    EXPECT_EQ(device.GetRenderTargetCount(), 1);

    device.BeginScene();
    device.BeginRenderTarget(*target);
    EXPECT_EQ(TargetPixel(0, 0), WHITE_RGB);
    EXPECT_EQ(TargetPixel(63, 63), WHITE_RGB);
    device.EndRenderTarget();
    DrawRedQuarterInto(*target);

    // As a texture the target's first row is its top: drawn upright with v
    // running from 1 at the bottom to 0 at the top.
    device.Begin2D();
    device.EnableAlphaBlend(false);
    target->Bind();
    device.DrawTexturedRect(Rect(100, 100, 64, 64), 0.0f, 1.0f, 1.0f, 0.0f);
    target->Unbind();
    EXPECT_EQ(PixelAt(101, 101), RED_RGB);
    EXPECT_EQ(PixelAt(130, 130), RED_RGB);
    EXPECT_EQ(PixelAt(134, 101), WHITE_RGB);
    EXPECT_EQ(PixelAt(101, 134), WHITE_RGB);
    EXPECT_EQ(PixelAt(163, 163), WHITE_RGB);
    device.End2D();
    device.EndScene();

    // The same picture as a JPEG file.
    std::string path = testing_support::MakeTempFolder("target") + "target.jpg";
    target->SaveToFile(path);
    ImageBuffer picture;
    ASSERT_TRUE(picture.Load(path));
    EXPECT_EQ(picture.width, 64);
    image_test_files::Bgra lowerLeft = image_test_files::SharedBgraAt(64, 5, 5);
    image_test_files::Bgra upperRight = image_test_files::SharedBgraAt(64, 58, 58);
    EXPECT_GT(lowerLeft.r, 240);
    EXPECT_LT(lowerLeft.g, 16);
    EXPECT_GT(upperRight.g, 240);
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

// A reset releases every target: their owners keep invalid ones, and a
// target whose owner had let go goes with the device's list. Released
// targets release nothing twice.
TEST_F(RenderTargetTest, ResetReleasesEveryTarget)
{
    HardPointer<RenderTarget> kept = device.CreateRenderTarget(64, 64);
    WeakPointer<RenderTarget> dropped = device.CreateRenderTarget(32, 32);
    EXPECT_EQ(device.GetRenderTargetCount(), 2);
    ASSERT_TRUE(dropped->IsValid());

    device.GetDevice()->SimulateDeviceLoss(true);
    EXPECT_FALSE(device.IsDeviceLost());
    EXPECT_EQ(device.GetRenderTargetCount(), 0);
    EXPECT_FALSE(kept->IsValid());
    EXPECT_EQ(kept->GetTexture(), nullptr);
    kept->Release();
    EXPECT_EQ(device.GetRenderTargetCount(), 0);

    // Released before the reset by its owner: nothing is left to release.
    HardPointer<RenderTarget> early = device.CreateRenderTarget(16, 16);
    early->Release();
    early->Release();
    EXPECT_EQ(device.GetRenderTargetCount(), 0);
    EXPECT_TRUE(device.RestoreDevice());
    EXPECT_FALSE(checks::Logged("Assertion failed"));

    // Invalid targets are not bound, begun or saved.
    EXPECT_EQ(checks::FirstFailure([&] { kept->Bind(); }), "Assertion failed: _valid");
    EXPECT_EQ(checks::FirstFailure([&] { device.BeginRenderTarget(*kept); }), "Assertion failed: target.IsValid()");
    EXPECT_EQ(checks::FirstFailure([&] { kept->SaveToFile("never.jpg"); }), "Assertion failed: IsValid()");
}

TEST_F(RenderTargetTest, ReleasingTheDeviceReleasesItsTargets)
{
    HardPointer<RenderTarget> target = device.CreateRenderTarget(8, 8);
    device.Release();
    EXPECT_FALSE(target->IsValid());
    EXPECT_EQ(device.GetRenderTargetCount(), 0);
    // Without a device nothing can be made.
    EXPECT_EQ(checks::FirstFailure([&] { device.CreateRenderTarget(8, 8); }), "Assertion failed: _d3dDevice != NULL");
}

TEST_F(RenderTargetTest, UnregisteringAnUnknownTargetFails)
{
    HardPointer<RenderTarget> target = device.CreateRenderTarget(8, 8);
    target->Release();
    EXPECT_EQ(checks::FirstFailure([&] { device.UnregisterRenderTarget(target.Get()); }), "Assertion failed: false");
}

TEST_F(RenderTargetTest, NoSecondWindowDrawingGoesOnIntoTheBackBuffer)
{
    device.CreateSwapChainForWindow(nullptr);
    EXPECT_TRUE(checks::LoggedReport("Error: CreateAdditionalSwapChain returned D3DERR_NOTAVAILABLE"));
    BeginFrame();
    device.PushColor(Color(255, 0, 0));
    device.DrawRect(0, 0, 10, 10);
    device.PopColor();
    EXPECT_EQ(PixelAt(5, 5), RED_RGB);
    EndFrame();
}

// The screen, and another texture, copied into a texture of the default
// pool, which a reset gives back.
TEST_F(RenderTargetTest, CopiesTheScreenIntoADynamicTexture)
{
    BeginFrame();
    device.PushColor(Color(255, 0, 0));
    device.DrawRect(0, 0, 800, 600);
    device.PopColor();
    OldTexture copy;
    device.CopyScreenToTexture(copy, nullptr);
    EndFrame();
    ASSERT_TRUE(copy._tex);
    EXPECT_EQ(copy._tex->GetDesc().width, 800);
    gfx::LockedRect locked;
    ASSERT_EQ(copy._tex->LockRect(0, &locked, gfx::LockFlags::ReadOnly), gfx::Result::Ok);
    EXPECT_EQ(static_cast<const gfx::ArgbColor*>(locked.bits)[0] & 0xFFFFFF, 0xFF0000u);
    copy._tex->UnlockRect(0);

    copy.image.width = 800;
    copy.image.height = 600;
    OldTexture second;
    device.CopyScreenToTexture(second, &copy);
    ASSERT_TRUE(second._tex);
    EXPECT_EQ(second._tex->GetDesc().height, 600);

    EXPECT_EQ(checks::FirstFailure([&] {
        OldTexture dynamic;
        dynamic._dynamicTexture = 1;
        device.CopyScreenToTexture(dynamic, nullptr);
    }),
        "Assertion failed: !target._dynamicTexture");

    device.GetDevice()->SimulateDeviceLoss(true);
    EXPECT_FALSE(device.IsDeviceLost());
    EXPECT_FALSE(copy._tex);
    EXPECT_FALSE(second._tex);
    device.UnregisterDynamicTexture(&copy);
    device.UnregisterDynamicTexture(&second);
}

} // namespace
