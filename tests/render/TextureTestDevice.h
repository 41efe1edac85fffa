#pragma once

// The render device every texture talks to (Render::device), created on a
// hidden window for one test and released after it; pixels are read back in
// logical coordinates (origin bottom left).

#include "Utilites/HtmlLog.h"
#include "platform/Video.h"
#include "render/RenderDevice.h"

#include "HiddenWindow.h"
#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace texture_test {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The plain colours the tests draw and read back.
const Rgb BLACK_RGB{0, 0, 0};
const Rgb WHITE_RGB{255, 255, 255};
const Rgb RED_RGB{255, 0, 0};
const Rgb GREEN_RGB{0, 255, 0};
const Rgb BLUE_RGB{0, 0, 255};

inline int CountInLog(const std::string& text)
{
    std::string log = testing_support::ReadLog();
    std::string escaped = HtmlLog::Escape(text);
    int count = 0;
    for (std::size_t at = log.find(escaped); at != std::string::npos; at = log.find(escaped, at + 1)) {
        ++count;
    }
    return count;
}

// The colour of the logical pixel (x, y) of the current target, origin at
// the bottom left.
inline Rgb ReadPixel(int x, int y)
{
    namespace gfx = platform::gfx;
    int height = Render::device.GetPresentParameters().backBufferHeight;
    std::vector<gfx::ArgbColor> pixels;
    gfx::PixelRect rect{x, height - 1 - y, x + 1, height - y};
    EXPECT_EQ(Render::device.GetDevice()->ReadPixels(rect, &pixels), gfx::Result::Ok);
    gfx::ArgbColor c = pixels.empty() ? 0 : pixels[0];
    return Rgb{static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)};
}

class GlobalDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        _window = testing_support::OpenHiddenWindow(&error);
        ASSERT_TRUE(_window) << error;
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        Render::device.Release();
        Render::RenderDevice::SetForcePow2Reader(nullptr);
        _window.reset();
    }

    // The device, with or without power-of-two texture sizes.
    void CreateDevice(bool pow2)
    {
        Render::RenderDevice::SetForcePow2Reader([pow2] { return pow2; });
        ASSERT_TRUE(Render::device.CreateDevice(_window.get(), false));
        ASSERT_EQ(Render::device.IsPow2(), pow2);
        testing_support::ClearLog();
    }

    // A frame in 2D mode; blending off so that colours read back as drawn.
    void BeginFrame()
    {
        Render::device.BeginScene();
        Render::device.Begin2D();
        Render::device.EnableAlphaBlend(false);
    }

    void EndFrame()
    {
        Render::device.End2D();
        Render::device.EndScene();
    }

    Rgb PixelAt(int x, int y) { return ReadPixel(x, y); }

    std::unique_ptr<platform::GameWindow> _window;
};

} // namespace texture_test
