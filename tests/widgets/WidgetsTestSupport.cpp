/*
 * Helpers for the widget tests: solid test pictures, a hidden window with its render device, a
 * recording sound device, textures written as PNG files into the test folder and loaded through
 * the resource manager, screen loading, and frames whose pixels are read back. SetUp builds the
 * window before the device, and the device before the widget classes and the sound; TearDown takes
 * these down in the opposite order, starting with the screen. DrawFrame updates and draws inside a
 * scene that it leaves open, and EndFrame closes it; the tests call Pixel and Runs between the
 * two.
 */
#include "WidgetsTestSupport.h"

#include "HiddenWindow.h"

#include "Utilites/Int.h"
#include "controls/Message.h"
#include "controls/SoundSystem.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "widgets/WidgetClasses.h"
#include "xml/XmlDocumentRead.h"

#include <cstdio>

#include <sys/stat.h>

namespace widgets_test {

Picture Solid(int width, int height, Rgba colour)
{
    Picture picture;
    picture.width = width;
    picture.height = height;
    // The cast makes the product be computed in size_t rather than in int.
    picture.pixels.assign(static_cast<std::size_t>(width) * height, colour);
    return picture;
}

// Clears a size by size square in the first columns of the last rows, clipped to the picture: for
// a 40 by 20 picture and size 8, columns 0..7 of rows 12..19.
Picture WithClearCorner(Picture picture, int size)
{
    for (int y = 0; y < size && y < picture.height; ++y) {
        for (int x = 0; x < size && x < picture.width; ++x) {
            picture.At(x, picture.height - 1 - y) = CLEAR;
        }
    }
    return picture;
}

void WidgetsTest::SetUp()
{
    ControlsTest::SetUp();
    std::string error;
    _window = testing_support::OpenHiddenWindow(&error);
    ASSERT_TRUE(_window) << error;
    ASSERT_TRUE(Render::device.CreateDevice(_window.get(), false));
    RegisterWidgetClasses();

    ::mkdir((_folder + "sound").c_str(), 0755);
    _sound = std::make_shared<sound_testing::RecordingAudioDevice::Record>();
    Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
    sound.Init(std::make_unique<sound_testing::RecordingAudioDevice>(_sound, 24,
                                                                     Sound::SoundSystemImpl::TRACK_CHANNELS));
    sound.LoadSample("button_active", "button_active.wav", 4);
    sound.LoadSample("button_pressed", "button_pressed.wav", 4);
    // Messages logged during setup are cleared, so each test's empty-log checks see only its own
    // messages.
    testing_support::ClearLog();
}

void WidgetsTest::TearDown()
{
    // The screen goes first, so its controls are gone before the sound system, resources and
    // device are shut down.
    _container = nullptr;
    Sound::GetSoundSystem().Shutdown();
    ResourceManager::ReleaseAll();
    Render::device.Release();
    _window.reset();
    ControlsTest::TearDown();
}

void WidgetsTest::RecreateDevice(bool forcePow2)
{
    ResourceManager::ReleaseAll();
    Render::device.Release();
    // The pow2 reader answers forcePow2 only while the device is created, and it is cleared
    // afterwards.
    Render::RenderDevice::SetForcePow2Reader([forcePow2] { return forcePow2; });
    ASSERT_TRUE(Render::device.CreateDevice(_window.get(), false));
    Render::RenderDevice::SetForcePow2Reader(nullptr);
    testing_support::ClearLog();
}

void WidgetsTest::AddTexture(const std::string& id, const Picture& picture)
{
    AddTextureFile(id, id + ".png", image_test_files::EncodePng(picture, image_test_files::PngForm::Rgba));
}

void WidgetsTest::AddTextureFile(const std::string& id, const std::string& file, const std::string& bytes)
{
    image_test_files::Write(_folder + file, bytes);
    // Registers the written file under the id; point filtering keeps the colours of scaled
    // pictures unblended for the pixel checks.
    HardPointer<XmlDocumentRead> resources = Parse("<Resources><Textures upload=\"refcount\" storage=\"disk-preload\">"
                                                   "<texture id=\"" + id + "\" path=\"" + file +
                                                   "\" filter=\"point\"/></Textures></Resources>");
    ResourceManager::LoadResources(resources->GetRoot());
}

void WidgetsTest::AddButtonTextures(const std::string& prefix)
{
    AddTexture(prefix + "_normal", WithClearCorner(Solid(40, 20, RED), 8));
    AddTexture(prefix + "_active", WithClearCorner(Solid(40, 20, GREEN), 8));
    AddTexture(prefix + "_pressed", WithClearCorner(Solid(40, 20, BLUE), 8));
    AddTexture(prefix + "_disabled", WithClearCorner(Solid(40, 20, GREY), 8));
}

void WidgetsTest::Load(const std::string& screen, const std::string& fileName)
{
    // The old screen goes first, with the receivers it registered.
    _container = nullptr;
    _container = LoadTree(screen, fileName);
}

// Sends the key as a "KeyPress" message with the code negated, so 13 becomes "-13".
void WidgetsTest::Key(int virtualKey) { _container->OnMessage(Message("KeyPress", Int::ToString(-virtualKey))); }

void WidgetsTest::Wheel(bool isForward)
{
    _container->OnMessage(Message("MouseWheel", isForward ? "true" : "false"));
}

int WidgetsTest::CountPlays(const std::string& sample) const
{
    return _sound->CountCalls("Play sound/" + sample + ".wav ");
}

void WidgetsTest::BeginFrame()
{
    Render::device.BeginScene();
    Render::device.Begin2D();
    Render::device.EnableAlphaBlend(true);
    Render::device.SetBlendMode(0);
}

// Leaves the scene open so pixels can be read; EndFrame must follow.
void WidgetsTest::DrawFrame(float dt)
{
    _container->Update(dt);
    BeginFrame();
    _container->Draw();
}

void WidgetsTest::EndFrame()
{
    Render::device.End2D();
    Render::device.EndScene();
}

std::uint32_t WidgetsTest::Pixel(int x, int y) const
{
    namespace gfx = platform::gfx;
    const int height = Render::device.GetPresentParameters().backBufferHeight;
    std::vector<gfx::ArgbColor> pixels;
    // The read rectangle's rows are flipped against y: with a 480-row buffer, y 0 becomes row 479.
    gfx::PixelRect rect{x, height - 1 - y, x + 1, height - y};
    EXPECT_EQ(Render::device.GetDevice()->ReadPixels(rect, &pixels), gfx::Result::Ok);
    // Alpha is dropped, giving 0xRRGGBB; an empty read gives 0.
    return pixels.empty() ? 0 : pixels[0] & 0xFFFFFF;
}

// Reads row y from left up to right, exclusive, and writes an "x name" entry wherever the colour
// changes: red from 10 and green from 20 give "10 red, 20 green"; a colour with no name appears as
// six hex digits.
std::string WidgetsTest::Runs(int left, int right, int y, const std::map<std::uint32_t, std::string>& names) const
{
    namespace gfx = platform::gfx;
    const int height = Render::device.GetPresentParameters().backBufferHeight;
    std::vector<gfx::ArgbColor> pixels;
    gfx::PixelRect rect{left, height - 1 - y, right, height - y};
    EXPECT_EQ(Render::device.GetDevice()->ReadPixels(rect, &pixels), gfx::Result::Ok);
    std::string runs;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t colour = pixels[i] & 0xFFFFFF;
        if (i > 0 && colour == (pixels[i - 1] & 0xFFFFFF)) {
            continue;
        }
        const auto named = names.find(colour);
        char hex[8];
        std::snprintf(hex, sizeof(hex), "%06x", static_cast<unsigned>(colour));
        runs += (runs.empty() ? "" : ", ") + std::to_string(left + static_cast<int>(i)) + " " +
                (named != names.end() ? named->second : std::string(hex));
    }
    return runs;
}

} // namespace widgets_test
