// The way into a tank: the tank's picture over the live scene is gone a
// third of the way in, the scene takes the mouse while the way runs and
// after, and the game script hears of the end once.

#include "ReportedChecks.h"
#include "TextTestSupport.h"
#include "WidgetsTestSupport.h"

#include "controls/ScriptCalls.h"
#include "shop/EnterEffectControl.h"
#include "shop/ShopClasses.h"
#include "shop/TankVariables.h"
#include "storage/PermanentStorage.h"

#include <sys/stat.h>

using namespace widgets_test;

namespace {

class EnterEffectTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        RegisterShopClasses();
        AddTexture("border", Solid(64, 64, WHITE));
        ::mkdir("textures", 0755);
        ::mkdir("textures/choose_tank", 0755);
        ::mkdir("textures/choose_tank/tanks", 0755);
        image_test_files::Write(TankVariables::DefaultPicturePath("1"),
                                image_test_files::EncodeJpeg(Solid(64, 48, GREEN), false));
        PermanentStorage::SetLocalInt("_Id", 7);
        PermanentStorage::SetLocalString("Current Tank", "1");
        PermanentStorage::SetLocalString("1 Tank Type", "1");
        Core::ScriptCallHooks hooks;
        hooks.callWithText = [this](const std::string& function, const std::string& text) {
            _script.push_back(function + ": " + text);
        };
        Core::SetScriptCallHooks(hooks);
        controls_test::Journal().clear();
    }

    // The moves the scene took.
    static int SceneMoves()
    {
        int moves = 0;
        for (const std::string& entry : controls_test::Journal()) {
            moves += entry.rfind("scene move", 0) == 0 ? 1 : 0;
        }
        return moves;
    }

    std::vector<std::string> _script;
};

TEST_F(EnterEffectTest, TheTankPictureIsGoneAThirdOfTheWayIn)
{
    struct Case {
        float t;
        float alpha;
    } cases[] = {{0.0f, 1.0f}, {0.15f, 0.5f}, {0.3f, 0.0f}, {0.6f, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(EnterEffectControl::PictureAlpha(c.t), c.alpha, 1e-4f) << c.t;
    }
}

const char* const PATH = "<path><p x='400' y='300'/><p x='400' y='300'/></path>";
const char* const SCALE = "<scale><k value='0.5'/><k value='1'/></scale>";

std::string EnterScreen(const std::string& path, const std::string& scale)
{
    return "<ControlContainer><EnterEffectControl effectTime='1'>" + path + scale +
           "<child><RecordingControl name='scene'/></child>"
           "<emptyTank><RecordingControl name='empty'/></emptyTank>"
           "</EnterEffectControl></ControlContainer>";
}

TEST_F(EnterEffectTest, TheSceneTakesTheMouseThroughoutAndTheEndIsToldOnce)
{
    Load(EnterScreen(PATH, SCALE));
    WeakPointer<EnterEffectControl> effect = Root<EnterEffectControl>();
    ASSERT_TRUE(effect != NULL);
    // Two seconds of frames: the way in (one second) and the tank after it.
    for (int frame = 0; frame < 20; ++frame) {
        DrawFrame(0.1f);
        EndFrame();
        const int moves = SceneMoves();
        Move(100 + frame, 200);
        EXPECT_GT(SceneMoves(), moves) << frame;
        EXPECT_EQ(effect->IsDone(), frame >= 9) << frame;
    }
    EXPECT_EQ(_script, std::vector<std::string>{"ChooseTankFunc: End enter effect"});
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// Without its path the picture stays at the origin, without its scale at
// full size: the missing element is named and the way in runs its time.
TEST_F(EnterEffectTest, AMissingPathOrScaleIsNamedAndTheWayInStillEnds)
{
    const struct {
        std::string path, scale, element;
    } cases[] = {{"", SCALE, "path"}, {PATH, "", "scale"}};
    for (const auto& c : cases) {
        testing_support::ClearLog();
        _script.clear();
        Load(EnterScreen(c.path, c.scale));
        EXPECT_TRUE(checks::Logged("'test.xml', line 1: EnterEffectControl has no element \"" + c.element + "\""))
            << testing_support::ReadLog();
        for (int frame = 0; frame < 12; ++frame) {
            DrawFrame(0.1f);
            EndFrame();
        }
        EXPECT_TRUE(Root<EnterEffectControl>()->IsDone()) << c.element;
        EXPECT_EQ(_script, std::vector<std::string>{"ChooseTankFunc: End enter effect"}) << c.element;
    }
}

} // namespace
