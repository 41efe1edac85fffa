#pragma once

// Effects, particles and animated decorations under test: the control core
// of ControlsTest with the effect classes registered, a controller manager
// stand-in that keeps what the framework hands over, pictures written into
// the test's folder, and on request the render device on a hidden window.
// Everything the effects hold is given back after each test.

#include "ControlsTestSupport.h"
#include "ImageTestFiles.h"
#include "TextureTestDevice.h"

#include "controls/FrameControllers.h"
#include "platform/Video.h"

#include <memory>
#include <string>
#include <vector>

namespace effects_test {

using image_test_files::Picture;
using image_test_files::Rgba;
using texture_test::Rgb;

// A picture of one colour.
Picture FlatPicture(int width, int height, Rgba colour);

class EffectsTest : public controls_test::ControlsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The render device on a hidden window; the shared particle buffer is
    // made with it.
    void CreateDevice();
    // A frame in 2D mode over black, blending on.
    void BeginFrame();
    void EndFrame();

    Rgb ReadPixelAt(int x, int y) { return texture_test::ReadPixel(x, y); }

    // A font of solid blocks (every glyph of the text 8 pixels wide, the
    // given height, no space between), registered with the device.
    void LoadBlockFont(const std::string& name, int height, const std::string& glyphs);

    // A PNG file in the test's folder (folders are made as needed).
    void WritePicture(const std::string& path, const Picture& picture);

    // One frame of the controller manager stand-in: every controller is
    // updated, the finished ones deleted.
    void RunControllers(float dt);

    std::vector<std::unique_ptr<Core::FrameController>> _controllers;
    std::unique_ptr<platform::GameWindow> _window;
};

} // namespace effects_test
