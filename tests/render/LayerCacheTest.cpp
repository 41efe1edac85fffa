/*
 * Checks LayerCache against the same layers drawn directly. Each frame draws DrawLayers either
 * straight or through cache->Draw, puts a translucent red square on top, and reads back the whole
 * 800 x 600 target so the two results can be compared pixel for pixel. _bandX is the only layer
 * state: changing it between frames is the change the cache has to notice. GetDrawings tells how
 * many times the cache really drew its layers, and Update feeds it elapsed time, which the
 * refresh-time test relies on.
 */
#include "render/LayerCache.h"
#include "render/RenderDevice.h"

#include "TextureTestDevice.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Render;

namespace {

namespace gfx = platform::gfx;

// Frames of a layer cache under a moving square, against the same layers
// drawn straight: translucent bands over opaque water, as a screen's bottom
// layers are.
class LayerCacheTest : public texture_test::GlobalDeviceTest {
protected:
    void SetUp() override
    {
        GlobalDeviceTest::SetUp();
        CreateDevice(false);
    }

    void DrawLayers()
    {
        // The opaque water covers the whole 800 x 600 target, so every pixel has a known
        // background. The alpha-90 bands then only blend correctly if they are laid over it in the
        // same order each time.
        device.PushColor(Color(20, 60, 90));
        device.DrawRect(0, 0, 800, 600);
        device.PopColor();
        device.PushColor(Color(250, 240, 160, 90));
        // Both bands are placed from _bandX, so moving it changes the layers.
        device.DrawRect(_bandX, 100, 120, 400);
        device.DrawRect(_bandX + 300, 50, 60, 500);
        device.PopColor();
    }

    // A frame as the game draws it, the layers through the cache or not,
    // the square over them; its pixels.
    std::vector<gfx::ArgbColor> Frame(LayerCache* cache, int squareX)
    {
        device.BeginScene();
        device.Begin2D();
        // Blending is set before the layers are drawn, on both the cached and the direct path, so
        // the bands and the square blend the same way either way.
        device.EnableAlphaBlend(true);
        device.SetBlendMode(0);
        if (cache) {
            cache->Draw([this] { DrawLayers(); });
        } else {
            DrawLayers();
        }
        device.PushColor(Color(255, 0, 0, 200));
        device.DrawRect(squareX, 300, 40, 40);
        device.PopColor();
        device.End2D();
        device.EndScene();
        std::vector<gfx::ArgbColor> pixels;
        // A failed read only fails the expectation, and the frame still returns whatever pixels
        // holds.
        EXPECT_EQ(device.GetDevice()->ReadPixels(gfx::PixelRect{0, 0, 800, 600}, &pixels), gfx::Result::Ok);
        return pixels;
    }

    int _bandX = 200;
};

TEST_F(LayerCacheTest, ThePictureIsDrawnOnlyWhenItsLayersChangeAndLooksAsTheLayers)
{
    LayerCache cache;
    // At 210 the 40-wide square (x 210..249, y 300..339) lies over the first band (x 200..319, y
    // 100..499). This checks that the cached copy blends under the square just as the direct
    // layers do.
    for (int squareX : {100, 150, 210}) {
        const std::vector<gfx::ArgbColor> drawn = Frame(nullptr, squareX);
        EXPECT_TRUE(Frame(&cache, squareX) == drawn) << "square at " << squareX;
    }
    // Three cached frames, yet only one drawing: the square is drawn after cache->Draw, outside
    // what the cache records.
    EXPECT_EQ(cache.GetDrawings(), 1) << "the moving square is no layer";

    const long long callsBefore = device.GetDevice()->GetStats().drawCalls;
    Frame(&cache, 100);
    // With unchanged layers the whole picture reaches the driver as at most one call, the copy of
    // the cached layers.
    EXPECT_LE(device.GetDevice()->GetStats().drawCalls - callsBefore, 1) << "the layers reach the driver only as a copy";

    // Both bands shift 60 to the right, which changes what DrawLayers produces.
    _bandX = 260;
    const std::vector<gfx::ArgbColor> moved = Frame(nullptr, 100);
    EXPECT_TRUE(Frame(&cache, 100) == moved) << "the layers changed: drawn anew at once";
    EXPECT_EQ(cache.GetDrawings(), 2);
}

TEST_F(LayerCacheTest, ARefreshTimeLetsTheChangedLayersWaitForIt)
{
    // With a refresh time of 0.1 a change waits until 0.1 of Update time has passed.
    LayerCache cache(0.1f);
    const std::vector<gfx::ArgbColor> before = Frame(&cache, 100);
    _bandX = 230;
    // 0.05 is below 0.1, so the next frame still shows the picture from before the change.
    cache.Update(0.05f);
    EXPECT_TRUE(Frame(&cache, 100) == before) << "the picture before the change is kept";
    EXPECT_EQ(cache.GetDrawings(), 1);
    // The second 0.05 brings the total to 0.1, so the next cached frame is drawn anew.
    cache.Update(0.05f);
    const std::vector<gfx::ArgbColor> moved = Frame(nullptr, 100);
    EXPECT_TRUE(Frame(&cache, 100) == moved);
    EXPECT_EQ(cache.GetDrawings(), 2);
}

TEST_F(LayerCacheTest, AResetDeviceGetsThePictureDrawnAgain)
{
    LayerCache cache;
    Frame(&cache, 100);
    // The lost device is restored at once, and the cache has to draw its picture again:
    // GetDrawings becomes 2 even though the layers did not change.
    device.GetDevice()->SimulateDeviceLoss(true);
    ASSERT_FALSE(device.IsDeviceLost()) << "restored at once";
    const std::vector<gfx::ArgbColor> drawn = Frame(nullptr, 100);
    EXPECT_TRUE(Frame(&cache, 100) == drawn);
    EXPECT_EQ(cache.GetDrawings(), 2);
}

} // namespace
