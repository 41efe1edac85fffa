#include "EffectsTestSupport.h"

#include "Utilites/FileUtils.h"
#include "Utilites/Int.h"
#include "render/ResourceManager.h"
#include "controls/EffectClasses.h"
#include "controls/ScriptHost.h"
#include "platform/MessageBox.h"
#include "render/RenderDevice.h"

#include "HiddenWindow.h"

namespace effects_test {

Picture FlatPicture(int width, int height, Rgba colour)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    // The product is taken in size_t, so a 256 x 64 picture holds 16384 pixels of the one colour.
    picture.pixels.assign(static_cast<std::size_t>(width) * height, colour);
    return picture;
}

void EffectsTest::SetUp()
{
    ControlsTest::SetUp();
    RegisterEffectClasses();
    // The hook captures this, so TearDown resets it before the fixture goes away.
    Core::SetControllerRegistrationHook(
        [this](std::unique_ptr<Core::FrameController> controller) { _controllers.push_back(std::move(controller)); });
    platform::ClearRecordedMessageBoxes();
}

void EffectsTest::TearDown()
{
    // Controllers are destroyed here, before the effects are shut down and the hooks reset.
    _controllers.clear();
    ShutdownEffects();
    Core::SetControllerRegistrationHook(nullptr);
    Core::SetScriptHostHooks(Core::ScriptHostHooks());
    Render::RenderDevice::SetDeviceCreatedHook(nullptr);
    // _window is set only by CreateDevice, so tests without a device skip the release.
    if (_window) {
        Render::device.Release();
        _window.reset();
    }
    platform::ClearRecordedMessageBoxes();
    ControlsTest::TearDown();
}

void EffectsTest::CreateDevice()
{
    std::string error;
    _window = testing_support::OpenHiddenWindow(&error);
    // A failed ASSERT leaves this function at once, so no device is created without a window.
    ASSERT_TRUE(_window) << error;
    ASSERT_TRUE(Render::device.CreateDevice(_window.get(), false));
    // Clears whatever device creation logged, so the tests' log checks see only their own
    // messages.
    testing_support::ClearLog();
}

void EffectsTest::BeginFrame()
{
    Render::device.BeginScene();
    Render::device.Begin2D();
    Render::device.EnableAlphaBlend(true);
}

void EffectsTest::EndFrame()
{
    Render::device.End2D();
    Render::device.EndScene();
}

void EffectsTest::WritePicture(const std::string& path, const Picture& picture)
{
    utils::CreateDirectories(_folder + path);
    image_test_files::Write(_folder + path, image_test_files::EncodePng(picture, image_test_files::PngForm::Rgba));
}

void EffectsTest::LoadBlockFont(const std::string& name, int height, const std::string& glyphs)
{
    WritePicture("fonts/" + name + ".png", FlatPicture(256, 64, Rgba{255, 255, 255, 255}));
    std::string metrics = "ascent = " + Int::ToString(height) + "\ndescent = 0\nheight = " + Int::ToString(height) +
                          "\nxOffset = 0\nyOffset = 0\nnumChars = " + Int::ToString(static_cast<int>(glyphs.size())) +
                          "\n";
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // Each glyph is 8 wide at x = i * 10 on row 30 of the all-white picture, so every glyph is
        // a solid block. For example, the third glyph starts at x = 20.
        metrics += "char = " + Int::ToString(static_cast<unsigned char>(glyphs[i])) + "; A = 0; B = 8; C = 0; x = " +
                   Int::ToString(static_cast<int>(i) * 10) + "; y = 30; \n";
    }
    WriteFile("fonts/" + name + ".txt", metrics);
    ResourceManager::LoadResources(Element("<Resources><Fonts><font name=\"" + name + "\" track=\"0\"/></Fonts></Resources>"));
    ASSERT_TRUE(Render::device.DoesFontExist(name));
    ASSERT_EQ(Render::device.GetFontHeight(name), height);
}

void EffectsTest::RunControllers(float dt)
{
    for (auto it = _controllers.begin(); it != _controllers.end();) {
        (*it)->Update(dt);
        if ((*it)->IsFinished()) {
            // erase returns the next controller, so removing a finished one skips none.
            it = _controllers.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace effects_test
