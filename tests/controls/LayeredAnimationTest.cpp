// The layered animation with a script host stand-in: the layer file, the
// calls into the script, its player, drawing and clipping, and its end.

#include "EffectsTestSupport.h"

#include "controls/EffectLibrary.h"
#include "controls/LayeredAnimation.h"
#include "controls/ScriptCalls.h"
#include "controls/ScriptHost.h"

using namespace effects_test;
using image_test_files::GREEN_RGBA;
using image_test_files::RED_RGBA;

namespace {

// The fixture writes a half red, half green picture, a one-particle blue effect and a layer file
// whose 'front' layer holds only a Sound entry. The script host hooks record every call in _calls
// and the frame times in _dts.
class LayeredAnimationTest : public EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        CreateDevice();
        // 20 x 20: the left half red, the right half green.
        Picture picture = FlatPicture(20, 20, RED_RGBA);
        for (int y = 0; y < 20; ++y) {
            for (int x = 10; x < 20; ++x) {
                picture.At(x, y) = GREEN_RGBA;
            }
        }
        WritePicture("pic.png", picture);
        WritePicture("textures/Particles/dot.png", FlatPicture(8, 8, Rgba{255, 255, 255, 255}));
        WriteFile("effects.xml",
            "<E><Effect name=\"spark\"><ParticleSystem texture=\"dot.png\" numOfParticles=\"1\" lifeInitial=\"100\">"
            "<Param name=\"size\" initial=\"4\"/><Param name=\"blue\" initial=\"255\"/>"
            "<Param name=\"alpha\" initial=\"255\"/></ParticleSystem></Effect></E>");
        EffectLibrary::LoadEffects("effects.xml");
        WriteFile("mults.xml",
            "<Mults><LayerSet name=\"Mult\">"
            "<Layer name=\"back\"><Texture name=\"pic\" texture=\"pic.png\"/>"
            "<Effect name=\"fx\" effect=\"spark\"/></Layer>"
            "<Layer name=\"front\"><Sound name=\"odd\"/></Layer>"
            "</LayerSet></Mults>");

        Core::ScriptHostHooks host;
        host.runFile = [this](const std::string& file) { _calls.push_back("run " + file); };
        // The published set is kept so that _onFrame can move objects from inside the per-frame
        // script call.
        host.publishLayerSet = [this](LayerSet& set) {
            _calls.push_back("publish " + set.GetName());
            _set = &set;
        };
        host.clearGlobal = [this](const std::string& name) {
            _calls.push_back("clear " + name);
            // The pointer is nulled when the table is cleared, so _onFrame never reaches a
            // destroyed set.
            _set = nullptr;
        };
        Core::SetScriptHostHooks(host);
        Core::ScriptCallHooks calls;
        calls.call = [this](const std::string& function) { _calls.push_back(function); };
        // The per-frame call records dt and then runs the test's frame action, if one is set.
        calls.callWithNumber = [this](const std::string& function, float dt) {
            _calls.push_back(function);
            _dts.push_back(dt);
            if (_onFrame && _set != nullptr) {
                _onFrame(*_set);
            }
        };
        Core::SetScriptCallHooks(calls);
    }

    HardPointer<LayeredAnimation> Make()
    {
        return HardPointer<LayeredAnimation>(new LayeredAnimation(
            WeakPointer<Control>(), Element("<LayeredAnimation><position x=\"5\" y=\"5\"/></LayeredAnimation>")));
    }

    // Each read draws a whole new frame, so changes made between calls show up.
    Rgb DrawnAt(LayeredAnimation& animation, int x, int y)
    {
        BeginFrame();
        animation.Draw();
        Rgb pixel = ReadPixelAt(x, y);
        EndFrame();
        return pixel;
    }

    std::vector<std::string> _calls;
    std::vector<float> _dts;
    LayerSet* _set = nullptr;
    std::function<void(LayerSet&)> _onFrame;
};

TEST_F(LayeredAnimationTest, ItReadsItsLayersAndCallsTheScriptInOrder)
{
    HardPointer<LayeredAnimation> animation = Make();
    // The Sound entry is reported and dropped, which leaves the 'front' layer empty.
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));
    // The set is published before the script file runs, then Reset and Init are called in that
    // order.
    EXPECT_EQ(_calls, (std::vector<std::string>{"publish Mult", "run mult.lua", "AnimationReset", "AnimationInit"}));
    EXPECT_EQ(animation->GetPosition().x, 70);
    EXPECT_EQ(animation->GetPosition().y, 520);
    LayerSet& set = *animation->GetLayers();
    ASSERT_EQ(set._layers.size(), 2u);
    EXPECT_EQ(set.getLayer("front")->_objects.size(), 0u);
    LayerObject* picture = set.getLayer("back")->getObject("pic");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->_x, 10.0f);
    EXPECT_EQ(picture->_y, 10.0f);
    EXPECT_EQ(set.getLayer("nowhere"), nullptr);
    EXPECT_EQ(set.getLayer("back")->getObject("nothing"), nullptr);
    // The single controller handed over is the animation's player.
    ASSERT_EQ(_controllers.size(), 1u);
    EXPECT_EQ(_controllers[0]->GetName(), "noname");
}

TEST_F(LayeredAnimationTest, ThePlayerUpdatesTheObjectsThenHandsTheScriptEachFrameTime)
{
    HardPointer<LayeredAnimation> animation = Make();
    LayerSet& set = *animation->GetLayers();
    auto* effect = dynamic_cast<LoEffect*>(set.getLayer("back")->getObject("fx"));
    ASSERT_NE(effect, nullptr);
    RunControllers(0.02f);
    RunControllers(0.05f);
    EXPECT_EQ(_dts, (std::vector<float>{0.02f, 0.05f}));
    // Two frames of 0.02 and 0.05 add up to 0.07 s of effect time.
    EXPECT_FLOAT_EQ(effect->GetEffect().GetTime(), 0.07f);
    // Hidden layers are still updated; a hidden effect object is not.
    set.getLayer("back")->_isVisible = false;
    RunControllers(0.01f);
    EXPECT_FLOAT_EQ(effect->GetEffect().GetTime(), 0.08f);
    effect->_isVisible = false;
    RunControllers(0.01f);
    EXPECT_FLOAT_EQ(effect->GetEffect().GetTime(), 0.08f);
}

TEST_F(LayeredAnimationTest, ScriptMovesMoveThePicturesPixelsWithinTheWindow)
{
    HardPointer<LayeredAnimation> animation = Make();
    LayerSet& set = *animation->GetLayers();
    set.getLayer("back")->getObject("fx")->_isVisible = false;
    // Lower-left corner at the layer's origin: (70, 520) on the screen.
    EXPECT_EQ(DrawnAt(*animation, 72, 522), (Rgb{255, 0, 0}));
    EXPECT_EQ(DrawnAt(*animation, 88, 522), (Rgb{0, 255, 0}));
    EXPECT_EQ(DrawnAt(*animation, 68, 522), (Rgb{0, 0, 0}));
    _onFrame = [](LayerSet& layers) { layers.getLayer("back")->getObject("pic")->_x = 100.0f; };
    RunControllers(0.02f);
    // The picture's left edge lies at 60 + _x: 70 at _x = 10, so 160 at _x = 100.
    EXPECT_EQ(DrawnAt(*animation, 162, 522), (Rgb{255, 0, 0}));
    EXPECT_EQ(DrawnAt(*animation, 78, 522), (Rgb{0, 0, 0}));
    // Half out of the 300 x 250 window: its green half beyond x = 370 is
    // clipped. (The window's top lies above the screen.)
    set.getLayer("back")->getObject("pic")->_x = 300.0f;
    // At _x = 300 the left edge is 360; the red half covers 360 .. 369.
    EXPECT_EQ(DrawnAt(*animation, 365, 522), (Rgb{255, 0, 0}));
    EXPECT_EQ(DrawnAt(*animation, 372, 522), (Rgb{0, 0, 0}));
}

TEST_F(LayeredAnimationTest, MirroringStaysAndThePivotKeepsAnUnturnedPictureInPlace)
{
    HardPointer<LayeredAnimation> animation = Make();
    LayerSet& set = *animation->GetLayers();
    set.getLayer("back")->getObject("fx")->_isVisible = false;
    LayerObject* picture = set.getLayer("back")->getObject("pic");
    picture->_rotX = 10.0f;
    EXPECT_EQ(DrawnAt(*animation, 72, 522), (Rgb{255, 0, 0}));
    // Two WrapH calls still leave the picture flipped, and the unknown command changes nothing.
    picture->Do("WrapH");
    picture->Do("WrapH");
    picture->Do("Unknown");
    EXPECT_TRUE(dynamic_cast<LoTexture*>(picture)->IsFlippedH());
    picture->_rotX = 0.0f;
    // Flipped, the green half is now on the left.
    EXPECT_EQ(DrawnAt(*animation, 72, 522), (Rgb{0, 255, 0}));
    EXPECT_EQ(DrawnAt(*animation, 88, 522), (Rgb{255, 0, 0}));
    // Half a turn about the centre shows the mirrored picture unmirrored.
    picture->_angle = 180.0f;
    EXPECT_EQ(DrawnAt(*animation, 72, 522), (Rgb{255, 0, 0}));
}

TEST_F(LayeredAnimationTest, AnEffectObjectDrawsAtItsPositionAndResetsThere)
{
    HardPointer<LayeredAnimation> animation = Make();
    LayerSet& set = *animation->GetLayers();
    set.getLayer("back")->getObject("pic")->_isVisible = false;
    LayerObject* effect = set.getLayer("back")->getObject("fx");
    effect->_x = 150.0f;
    effect->_y = 40.0f;
    effect->Do("Reset");
    RunControllers(0.02f);
    // The effect is drawn at the layer origin plus its position: (70 + 150, 520 + 40) = (220,
    // 560).
    EXPECT_EQ(DrawnAt(*animation, 220, 560), (Rgb{0, 0, 255}));
}

TEST_F(LayeredAnimationTest, DestroyingTheControlEndsThePlayerAndClearsTheTable)
{
    HardPointer<LayeredAnimation> animation = Make();
    RunControllers(0.02f);
    // Releasing the last hold destroys the control, which clears the table; the player then
    // finishes and leaves _controllers.
    animation = nullptr;
    EXPECT_EQ(_calls.back(), "clear Mult");
    std::size_t calls = _calls.size();
    for (int i = 0; i < 10; ++i) {
        RunControllers(0.02f);
    }
    EXPECT_EQ(_calls.size(), calls);
    EXPECT_TRUE(_controllers.empty());
}

TEST_F(LayeredAnimationTest, WithoutItsFileItIsEmptyAndReported)
{
    // The file is written and then removed, so it surely does not exist.
    testing_support::WriteFile(_folder + "mults.xml", "");
    std::remove((_folder + "mults.xml").c_str());
    HardPointer<LayeredAnimation> animation = Make();
    EXPECT_TRUE(checks::Logged("mults.xml"));
    EXPECT_TRUE(animation->GetLayers()->_layers.empty());
    // No set was read, so nothing is published, but the script is still run and initialised.
    EXPECT_EQ(_calls, (std::vector<std::string>{"run mult.lua", "AnimationReset", "AnimationInit"}));
    BeginFrame();
    animation->Draw();
    EndFrame();
}

} // namespace
