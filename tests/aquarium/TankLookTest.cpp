#include "AquariumTestSupport.h"

#include "aquarium/ZOrderControl.h"
#include "controls/ControlFactory.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "storage/PermanentStorage.h"

#include <set>

namespace aquarium_test {
namespace {

class TankLookTest : public AquariumTest {
protected:
    Rgb Patch() { return ReadPixelAt(PATCH_X + 50, PATCH_Y + 50); }
    int SampleCalls(const std::string& sample) { return _sound->CountCalls("Play sound/" + sample + ".wav"); }
};

bool Near(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2; }

bool Between(const Rgb& value, const Rgb& a, const Rgb& b)
{
    return !Near(value, a) && !Near(value, b) && value.r > std::min(a.r, b.r) && value.r < std::max(a.r, b.r);
}

// The wall and the sand where no light falls; the floor glow brightens the
// sand and flows from frame to frame.
TEST_F(TankLookTest, SceneShowsWallSandAndTheFloorGlow)
{
    HardPointer<ZOrderControl> tank = MakeTank();
    RunFrames(*tank, 1);
    EXPECT_EQ(ReadPixelAt(50, 200), WALL);
    EXPECT_EQ(Patch(), DARK) << "no sunlight bought";
    std::set<int> glow;
    for (int frame = 0; frame < 60; ++frame) {
        RunFrames(*tank, 1, 1.0f / 60);
        Rgb sand = ReadPixelAt(400, 5);
        EXPECT_GT(sand.g, SAND.g + 10) << "frame " << frame;
        glow.insert(sand.g);
    }
    EXPECT_GT(glow.size(), 5u) << "the glow changes";
    EXPECT_EQ(testing_support::ReadLog(), "");
    tank = nullptr;

    HardPointer<ZOrderControl> unlit = MakeTank(TankXml().replace(TankXml().find("light=\"200\""), 11, "light=\"0\"  "));
    RunFrames(*unlit, 3);
    EXPECT_EQ(ReadPixelAt(400, 5), SAND);
}

// Buying the sunlight while the tank is shown: the lit look rises after a
// wait, then the dark one fades out; the purchase sample plays once and the
// working sample loops. Switching off is immediate; a level of 2 lights the
// tank without the purchase show.
TEST_F(TankLookTest, SunlightSwitchesTheLightDependentLayers)
{
    HardPointer<ZOrderControl> tank = MakeTank();
    RunFrames(*tank, 2);
    PermanentStorage::SetLocalInt("1 Sunlight", 1);
    RunFrames(*tank, 10);
    EXPECT_EQ(Patch(), DARK) << "0.5 s: still waiting";
    RunFrames(*tank, 6);
    EXPECT_TRUE(Between(Patch(), DARK, LIT)) << "0.8 s: " << Patch();
    RunFrames(*tank, 16);
    EXPECT_EQ(Patch(), LIT) << "1.6 s";
    EXPECT_EQ(tank->GetLightFadeIn(), nullptr);
    EXPECT_EQ(tank->GetDarkFadeOut(), nullptr);
    EXPECT_EQ(SampleCalls("buy"), 1);
    const sound_testing::RecordingAudioDevice::Channel* work = _sound->Playing("sound/sun_work.wav");
    ASSERT_NE(work, nullptr);
    EXPECT_TRUE(work->loop);

    PermanentStorage::SetLocalInt("1 Sunlight", 0);
    RunFrames(*tank, 1);
    EXPECT_EQ(Patch(), DARK) << "off at once";
    int calls = static_cast<int>(_sound->calls.size());
    PermanentStorage::SetLocalInt("1 Sunlight", 2);
    RunFrames(*tank, 40);
    EXPECT_EQ(Patch(), LIT);
    EXPECT_EQ(static_cast<int>(_sound->calls.size()), calls) << "no purchase at level 2";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(TankLookTest, TankBoughtBeforeItIsShownStartsLit)
{
    PermanentStorage::SetLocalInt("1 Sunlight", 1);
    HardPointer<ZOrderControl> tank = MakeTank();
    RunFrames(*tank, 1);
    EXPECT_EQ(Patch(), LIT);
    EXPECT_EQ(SampleCalls("buy"), 0);
    EXPECT_NE(_sound->Playing("sound/sun_work.wav"), nullptr) << "the working sample from the start";
    EXPECT_EQ(Render::device.GetFogColor().r, 0x20) << "the background's fog colour";
}

TEST_F(TankLookTest, MissingBackgroundLeavesNoLayers)
{
    TemplateLib::UnregisterTemplate("1 Background");
    HardPointer<ZOrderControl> tank = MakeTank();
    EXPECT_TRUE(checks::Logged("Template 1 Background not found"));
    EXPECT_TRUE(tank->GetLayers().empty());
    RunFrames(*tank, 2);
    EXPECT_EQ(ReadPixelAt(50, 200), (Rgb{0, 0, 0}));
}

// The caustic layers step to their next frame only after a whole frame
// time, and wrap round the animation.
TEST_F(TankLookTest, CausticFramesAdvanceAfterTheirFrameTime)
{
    HardPointer<ZOrderControl> tank = MakeTank();
    const CausticLight& light = tank->GetCaustics();
    tank->Update(0.075f);
    tank->Update(0.075f);
    EXPECT_EQ(light.GetBottom().frame, 0) << "elapsed equal to the frame time";
    tank->Update(0.01f);
    EXPECT_EQ(light.GetBottom().frame, 1);
    EXPECT_EQ(light.GetBottom().elapsed, 0.0f);
    for (int i = 0; i < 3; ++i) {
        tank->Update(0.2f);
    }
    EXPECT_EQ(light.GetBottom().frame, 0) << "wrapped after four frames";
    EXPECT_EQ(light.GetTop().frame, 2) << "the curtain at its own rate";
}

// A tank whose file lacks its caustics, or a part of them, names what is
// missing once and shows without it: the scene stands, and only the layers
// whose parts are there are built.
TEST_F(TankLookTest, AMissingPartOfTheCausticsIsNamedAndLeftOut)
{
    struct Case {
        const char* path;
        bool top;
        bool bottom;
    };
    const std::string file = "ui/tank_without_caustics.xml";
    for (const Case& c : {Case{"caustica", false, false}, Case{"caustica/animation", false, false},
             Case{"caustica/causticBottom", true, false}, Case{"caustica/causticTop", false, true}}) {
        SCOPED_TRACE(c.path);
        HardPointer<ZOrderControl> tank =
            ControlFactory::CreateControl(WeakPointer<Control>(), ParseWithout(file, TankXml(), c.path))
                .Cast<ZOrderControl>();
        ASSERT_TRUE(tank != NULL);
        RunFrames(*tank, 3);
        EXPECT_EQ(ReadPixelAt(50, 200), WALL);
        EXPECT_EQ(tank->GetCaustics().GetTop().mesh != NULL, c.top);
        EXPECT_EQ(tank->GetCaustics().GetBottom().mesh != NULL, c.bottom);
        EXPECT_EQ(NamedAsMissing(file, "ZOrderControl", c.path), 1u) << testing_support::ReadLog();
    }
    EXPECT_EQ(checks::CountOf(testing_support::ReadLog(), "ERROR"), 4u) << testing_support::ReadLog();
}

} // namespace
} // namespace aquarium_test
