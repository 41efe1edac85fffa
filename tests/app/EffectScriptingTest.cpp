// Effects and layered animations with the real script host: the loaders and
// classes the scripts see, "mult.lua" driving a layer set through the
// controller manager, and what is left once the control is gone.
#include "app/EffectScripting.h"

#include "Utilites/FileUtils.h"
#include "app/ControllerManager.h"
#include "app/ScriptMap.h"
#include "controls/EffectClasses.h"
#include "controls/EffectLibrary.h"
#include "controls/LayeredAnimation.h"
#include "controls/ScriptCalls.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "xml/XmlDocumentRead.h"

#include "HiddenWindow.h"
#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace {

// A 20 x 20 picture of one colour (0xRRGGBB), opaque.
void WritePicture(const std::string& fileName, std::uint32_t colour)
{
    // Bytes are written blue, green, red, alpha, from the low byte of 0xRRGGBB up. For 0xFF0000,
    // pixel[2] is 0xFF. SharedPixelBuffer must hold at least 20 * 20 * 4 bytes.
    for (int i = 0; i < 20 * 20; ++i) {
        unsigned char* pixel = SharedPixelBuffer + i * 4;
        pixel[0] = colour & 0xFF;
        pixel[1] = (colour >> 8) & 0xFF;
        pixel[2] = (colour >> 16) & 0xFF;
        pixel[3] = 0xFF;
    }
    ASSERT_TRUE(ImageLoader::WritePng(fileName, 20, 20));
}

// Recorded() gives the reset count, a colon, then every dt received, comma-separated. Answers()
// looks up a missing object and a missing layer. TableIsGone ignores its argument and only checks
// that the Mult global is gone.
const char* const MULT_SCRIPT = R"(
dts = {}
resets = 0
function AnimationReset() resets = resets + 1 end
function AnimationInit() Mult.back.pic.x = 30 end
function AnimationDo(dt)
    dts[#dts + 1] = dt
    Mult.back.pic.x = Mult.back.pic.x + 90
    Mult.back.layer.y = 5
end
function Recorded()
    local text = resets .. ":"
    for i, dt in ipairs(dts) do text = text .. (i > 1 and "," or "") .. dt end
    return text
end
function Answers()
    return tostring(Mult.back.layer:getObject("nothing")) .. " " .. tostring(Mult.missing)
end
function TableIsGone(text) return Mult == nil end
)";

class EffectScriptingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        _window = testing_support::OpenHiddenWindow(&error);
        ASSERT_TRUE(_window) << error;
        // Effect classes are registered before the device is created, and the Lua state is created
        // and bound before the hooks that call into it.
        RegisterEffectClasses();
        ASSERT_TRUE(Render::device.CreateDevice(_window.get(), false));
        _oldFolder = utils::GetCurrentDirectoryString();
        const std::string folder = testing_support::MakeTempFolder("effects");
        ASSERT_EQ(::chdir(folder.c_str()), 0);
        WritePicture("pic.png", 0xFF0000);
        testing_support::WriteFile("mults.xml", "<Mults><LayerSet name=\"Mult\"><Layer name=\"back\">"
                                                "<Texture name=\"pic\" texture=\"pic.png\"/></Layer></LayerSet></Mults>");
        testing_support::WriteFile("mult.lua", MULT_SCRIPT);

        ScriptMap::CreateLuaState();
        BindEffects(ScriptMap::GetState());
        RegisterEffectHooks();
        // The script call hooks route Core's calls by name, with or without a number argument, to
        // the Lua state just created. TearDown clears them again.
        Core::ScriptCallHooks calls;
        calls.call = &ScriptMap::CallLuaFunction;
        calls.callWithNumber = &ScriptMap::CallLuaFunctionNumberArg;
        Core::SetScriptCallHooks(calls);
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        // Controllers are deleted first, while the hooks and the Lua state still exist. Resources
        // and the device go last, then the folder is restored.
        Core::controllerManager.DeleteAll();
        Core::SetScriptCallHooks(Core::ScriptCallHooks());
        UnregisterEffectHooks();
        ScriptMap::CloseLuaState();
        ShutdownEffects();
        ResourceManager::ReleaseAll();
        Render::device.Release();
        Render::RenderDevice::SetDeviceCreatedHook(nullptr);
        EXPECT_EQ(::chdir(_oldFolder.c_str()), 0);
        _window.reset();
    }

    void Frame(float dt)
    {
        // Pending controllers are activated before the update. In the test, the first frame
        // records a 0 from the activation before the frame's own dt.
        Core::controllerManager.ActivatePending();
        Core::controllerManager.Update(dt);
    }

    std::uint32_t DrawnAt(LayeredAnimation& animation, int x, int y)
    {
        Render::device.BeginScene();
        Render::device.Begin2D();
        animation.Draw();
        int height = Render::device.GetPresentParameters().backBufferHeight;
        std::vector<platform::gfx::ArgbColor> pixels;
        // The back buffer counts rows from the top, so y is flipped using its real height. The
        // alpha byte is masked off the result.
        platform::gfx::PixelRect rect{x, height - 1 - y, x + 1, height - y};
        EXPECT_EQ(Render::device.GetDevice()->ReadPixels(rect, &pixels), platform::gfx::Result::Ok);
        Render::device.End2D();
        Render::device.EndScene();
        return pixels.empty() ? 0 : pixels[0] & 0xFFFFFF;
    }

    std::unique_ptr<platform::GameWindow> _window;
    std::string _oldFolder;
};

TEST_F(EffectScriptingTest, TheScriptMovesThePictureEveryFrameUntilTheControlGoes)
{
    HardPointer<XmlDocumentRead> ui = XmlDocumentRead::FromText("ui.xml", "<LayeredAnimation/>");
    HardPointer<LayeredAnimation> animation(new LayeredAnimation(WeakPointer<Control>(), ui->GetRoot()));
    // "AnimationInit" put the picture's centre at x = 30.
    EXPECT_EQ(DrawnAt(*animation, 88, 522), 0x000000u);
    EXPECT_EQ(DrawnAt(*animation, 92, 522), 0xFF0000u);
    Frame(0.02f); // with the activation update (0) first
    Frame(0.03f);
    // Each dt is a float widened for printing, so 0.02f shows as 0.019999999552965. The single
    // reset and the leading 0 come from activation.
    EXPECT_EQ(ScriptMap::CallLuaFunctionString("Recorded"), "1:0,0.019999999552965,0.029999999329448");
    // Three frames moved it to x = 300 (and the layer up by 5): its right
    // half lies beyond the 300-unit window.
    EXPECT_EQ(DrawnAt(*animation, 365, 527), 0xFF0000u);
    EXPECT_EQ(DrawnAt(*animation, 371, 527), 0x000000u);
    EXPECT_EQ(ScriptMap::CallLuaFunctionString("Answers"), "nil nil");

    // Releasing the animation removes the Mult table and its controller. The ten later frames
    // record nothing new, and no controller stays active.
    animation = nullptr;
    EXPECT_TRUE(ScriptMap::CallLuaFunctionBool("TableIsGone", ""));
    for (int i = 0; i < 10; ++i) {
        Frame(0.02f);
    }
    EXPECT_EQ(ScriptMap::CallLuaFunctionString("Recorded"), "1:0,0.019999999552965,0.029999999329448");
    EXPECT_EQ(Core::controllerManager.GetActiveCount(), 0u);
    EXPECT_FALSE(checks::Logged("ERROR"));
}

TEST_F(EffectScriptingTest, ScriptsLoadParticleFilesIntoTheLibrary)
{
    // The systems file defines "s" with two particles. The effects file defines "m" and an effect
    // "fx" that refers to "s", so "fx" holds one system.
    testing_support::WriteFile("systems.xml", "<P><ParticleSystem name=\"s\" numOfParticles=\"2\"/></P>");
    testing_support::WriteFile("effects.xml", "<E><ParticleSystem name=\"m\"/><Effect name=\"fx\">"
                                              "<ParticleSystem name=\"s\"/></Effect></E>");
    ScriptMap::RunLuaString("LoadParticles('systems.xml') LoadEffects('effects.xml')");
    EXPECT_TRUE(EffectLibrary::HasParticleSystem("s"));
    ASSERT_TRUE(EffectLibrary::HasEffect("fx"));
    EXPECT_EQ(EffectLibrary::FindEffect("fx").GetSystems().size(), 1u);
    EXPECT_FALSE(checks::Logged("ERROR"));
}

// The game's own layered animation over its particle files.
TEST_F(EffectScriptingTest, TheGamesAnimationRunsWithoutAReport)
{
    // The test works inside the game's data folder. TearDown still returns to the folder recorded
    // in SetUp.
    ASSERT_EQ(::chdir(GAME_DATA_FOLDER), 0);
    ScriptMap::RunLuaString("LoadParticles('particles/particles.xml') LoadParticles('particles/effects.xml') "
                            "LoadEffects('particles/effects.xml')");
    HardPointer<XmlDocumentRead> ui = XmlDocumentRead::FromText("ui.xml", "<LayeredAnimation/>");
    HardPointer<LayeredAnimation> animation(new LayeredAnimation(WeakPointer<Control>(), ui->GetRoot()));
    LayerObject* fish = animation->GetLayers()->getLayer("sea")->getObject("fish");
    ASSERT_NE(fish, nullptr);
    for (int i = 0; i < 120; ++i) {
        Frame(1.0f / 60.0f);
        Render::device.BeginScene();
        Render::device.Begin2D();
        animation->Draw();
        Render::device.End2D();
        Render::device.EndScene();
    }
    // After 120 frames of 1/60 s, two seconds in all, the fish's x lies within 1 of 50.
    EXPECT_NEAR(fish->_x, 50.0f, 1.0f);
    animation = nullptr;
    EXPECT_FALSE(checks::Logged("ERROR"));
}

} // namespace
