#pragma once

// Widgets in control trees as the shell builds them from UI files, with real
// pictures (PNG files loaded as textures on the headless render device) and
// the sound system on a recording device.

#include "ControlsTestSupport.h"
#include "ImageTestFiles.h"
#include "RecordingAudioDevice.h"

#include "controls/ControlContainer.h"
#include "platform/Video.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace widgets_test {

using image_test_files::Picture;
using image_test_files::Rgba;

const Rgba RED{255, 0, 0, 255};
const Rgba GREEN{0, 255, 0, 255};
const Rgba BLUE{0, 0, 255, 255};
const Rgba WHITE{255, 255, 255, 255};
const Rgba GREY{128, 128, 128, 255};
const Rgba CLEAR{0, 0, 0, 0};

// A picture of one colour.
Picture Solid(int width, int height, Rgba colour);
// The picture with a transparent square of the size in its bottom-left corner.
Picture WithClearCorner(Picture picture, int size);

// Every test starts like a controls test with the widget classes
// registered, a render device on a hidden window and the sound system on a
// recording device (samples "button_active" and "button_pressed" loaded),
// and ends with the tree, the textures, the sound system and the device
// released.
class WidgetsTest : public controls_test::ControlsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the picture and loads it as the texture of the id.
    void AddTexture(const std::string& id, const Picture& picture);
    // Writes the bytes as the file and loads it as the texture of the id.
    void AddTextureFile(const std::string& id, const std::string& file, const std::string& bytes);
    // The four pictures of a 40 x 20 button ("<prefix>_normal", "_active",
    // "_pressed", "_disabled"), each with a clear 8 x 8 bottom-left corner.
    void AddButtonTextures(const std::string& prefix);

    // The render device made again, asking for power-of-two textures or
    // not; the textures loaded so far are lost.
    void RecreateDevice(bool forcePow2);

    // The root container of a UI file's text, kept as _container (the one
    // before it released first).
    void Load(const std::string& screen, const std::string& fileName = "test.xml");
    void Move(int x, int y) { _container->OnMouseMove(x, y); }
    void Press(int x, int y) { _container->OnMouseDown(x, y); }
    void Release(int x, int y) { _container->OnMouseUp(x, y); }
    void Update(float dt) { _container->Update(dt); }
    // A key press as the window sends it.
    void Key(int virtualKey);
    void Wheel(bool isForward);

    // The root control as the class it is.
    template <class T>
    WeakPointer<T> Root() const
    {
        return _container->GetRoot().DynamicCast<T>();
    }
    // A child of the root list by index, as the class it is.
    template <class T>
    WeakPointer<T> Child(std::size_t index) const;

    // Calls of the recording audio device that started the sample's file.
    int CountPlays(const std::string& sample) const;

    // One frame drawn, blending on (updated by dt first); its pixels are
    // read back in logical coordinates until EndFrame presents it.
    void DrawFrame(float dt = 0.02f);
    // A frame to draw into by hand.
    void BeginFrame();
    std::uint32_t Pixel(int x, int y) const;
    // The row y from left to right (exclusive) as runs of one colour, each
    // "<first x> <name>" with the colour's name ("rrggbb" for a colour not
    // named), joined by ", ".
    std::string Runs(int left, int right, int y, const std::map<std::uint32_t, std::string>& names) const;
    void EndFrame();

    HardPointer<ControlContainer> _container;
    std::shared_ptr<sound_testing::RecordingAudioDevice::Record> _sound;

private:
    std::unique_ptr<platform::GameWindow> _window;
};

} // namespace widgets_test

#include "controls/FixedChildrenListControl.h"

template <class T>
WeakPointer<T> widgets_test::WidgetsTest::Child(std::size_t index) const
{
    WeakPointer<FixedChildrenListControl> list = Root<FixedChildrenListControl>();
    if (list == NULL || index >= list->GetChildren().size()) {
        return WeakPointer<T>();
    }
    return list->GetChildren()[index].template DynamicCast<T>();
}
