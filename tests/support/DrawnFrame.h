#pragma once

// A screen drawn into a frame of its own on the render device, with the
// device merging neighbouring draws or sending them one by one, for
// checking that merging keeps the look and how many calls it takes.

#include "render/RenderDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace testing_support {

struct DrawnFrame {
    std::vector<platform::gfx::ArgbColor> pixels;
    long long calls = 0;    // draw calls handed to the driver
    long long textures = 0; // distinct textures they drew with
};

inline DrawnFrame DrawFrame(const std::function<void()>& draw, bool merging)
{
    namespace gfx = platform::gfx;
    gfx::Device& device = *Render::device.GetDevice();
    device.SetDrawMerging(merging);
    device.ResetStats();
    Render::device.BeginScene();
    Render::device.Begin2D();
    Render::device.EnableAlphaBlend(true);
    Render::device.SetBlendMode(0);
    draw();
    Render::device.End2D();
    Render::device.EndScene();
    DrawnFrame drawn;
    const gfx::PresentParameters& size = Render::device.GetPresentParameters();
    EXPECT_EQ(device.ReadPresentedPixels({0, 0, size.backBufferWidth, size.backBufferHeight}, &drawn.pixels),
        gfx::Result::Ok);
    drawn.calls = device.GetStats().drawCalls;
    drawn.textures = device.GetStats().textures;
    device.SetDrawMerging(true);
    return drawn;
}

// The screen drawn draw by draw and merged: the same pixels and textures,
// in fewer calls. Answers the merged drawing.
inline DrawnFrame DrawMergedAndOneByOne(const std::function<void()>& draw)
{
    const DrawnFrame oneByOne = DrawFrame(draw, false);
    const DrawnFrame merged = DrawFrame(draw, true);
    int differing = 0;
    for (std::size_t i = 0; i < merged.pixels.size() && i < oneByOne.pixels.size(); ++i) {
        differing += merged.pixels[i] != oneByOne.pixels[i] ? 1 : 0;
    }
    EXPECT_EQ(merged.pixels.size(), oneByOne.pixels.size());
    EXPECT_EQ(differing, 0) << "pixels that merging changed";
    EXPECT_EQ(merged.textures, oneByOne.textures);
    EXPECT_LT(merged.calls, oneByOne.calls);
    return merged;
}

} // namespace testing_support
