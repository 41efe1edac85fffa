// The game's own start on its own data, read back from the frames shown:
// the splash pictures, the load bar measured against the last start, the
// bubbles of the main screen and its music; the options dialog and the
// scripts' message boxes on the main screen, clicked through the window.
#include "ApplicationFixture.h"
#include "WaitFor.h"

#include "app/ScriptMap.h"
#include "app/Startup.h"
#include "controls/ControlFactory.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "platform/EventInjection.h"
#include "render/RenderDevice.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <luabind/luabind.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace app_test {
namespace {

using Seen = std::vector<std::string>;

// The row of the last frame shown, y up as the logical screen.
std::vector<platform::gfx::ArgbColor> PresentedRow(int y, int x0 = 0, int x1 = 800)
{
    std::vector<platform::gfx::ArgbColor> pixels;
    Render::device.GetDevice()->ReadPresentedPixels({x0, 599 - y, x1, 600 - y}, &pixels);
    return pixels;
}

bool Near(platform::gfx::ArgbColor pixel, int r, int g, int b)
{
    return std::abs(static_cast<int>(pixel >> 16 & 0xFF) - r) <= 4 &&
           std::abs(static_cast<int>(pixel >> 8 & 0xFF) - g) <= 4 && std::abs(static_cast<int>(pixel & 0xFF) - b) <= 4;
}

// Pixels of the shown row y in the colour.
int CountInRow(int y, int r, int g, int b)
{
    int count = 0;
    for (platform::gfx::ArgbColor pixel : PresentedRow(y)) {
        count += Near(pixel, r, g, b) ? 1 : 0;
    }
    return count;
}

// The load bar's body colour on its middle row.
int BarPixels() { return CountInRow(107, 84, 182, 210); }

// Notes the name of the splash picture whose centre colour the last frame
// shows, each time it changes.
class SplashProbe : public MouseTransparentControl {
public:
    SplashProbe(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
        : MouseTransparentControl(parent, xe)
    {
    }
    void Draw() override {}
    void Update(float) override
    {
        const std::vector<platform::gfx::ArgbColor> centre = PresentedRow(300, 400, 401);
        std::string seen = "other";
        if (!centre.empty() && Near(centre[0], 236, 182, 72)) {
            seen = "maker";
        } else if (!centre.empty() && Near(centre[0], 52, 150, 190)) {
            seen = "title";
        }
        if (seen != _last) {
            ApplicationTest::Notes().push_back(seen);
            _last = seen;
        }
    }

private:
    std::string _last;
};

void RegisterProbes(lua_State* L) { luabind::module(L)[luabind::def("BarPixels", &BarPixels)]; }

// The game's data and splash pictures, copied; the application starts in
// the copy of data/.
class GameStartTest : public ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path source = fs::path(GAME_DATA_FOLDER).parent_path().parent_path();
        fs::create_directories(_folder + "game");
        for (const char* part : {"data", "screenbranding"}) {
            fs::copy(source / part, _folder + "game/" + part, fs::copy_options::recursive);
        }
        ASSERT_EQ(::chdir((_folder + "game/data").c_str()), 0);
        // The run-time values as the game's settings give them (its locale).
        StartupSettings settings;
        std::string problem;
        ASSERT_TRUE(ReadStartupSettings("settings.xml", settings, &problem)) << problem;
        SetStartupVariables(settings);
        ControlFactory::RegisterControl("SplashProbe", ControlFactory::Construct<SplashProbe>);
        ScriptMap::AddBindingRegistrar(&RegisterProbes);
        // Every load step shows its frame.
        _fixedStep = 0.1f;
    }

    // A click of the left button at the point of the logical screen, through
    // the window as it stands (windowed or full screen).
    void Click(int x, int y)
    {
        const platform::Size size = _app->GetWindow()->GetHandle()->GetSize();
        const float scale = std::min(size.width / 800.0f, size.height / 600.0f);
        const int windowX = static_cast<int>((size.width - 800 * scale) / 2 + (x + 0.5f) * scale);
        const int windowY = static_cast<int>((size.height - 600 * scale) / 2 + (600 - y - 0.5f) * scale);
        const unsigned id = WindowId();
        platform::inject::MouseMove(id, windowX, windowY);
        platform::inject::MouseButton(id, platform::MouseButton::Left, true, 1, windowX, windowY);
        platform::inject::MouseButton(id, platform::MouseButton::Left, false, 1, windowX, windowY);
        Frames(2);
    }

    void StartAtTheMainScreen()
    {
        PermanentStorage::SetGlobalBool("splashes", false);
        Start();
        Frames(5);
    }

    static bool NothingReported()
    {
        const std::string log = testing_support::ReadLog();
        return log.find("Error: ") == std::string::npos && log.find("Assertion failed") == std::string::npos;
    }
};

bool Logged(const std::string& text) { return testing_support::ReadLog().find(text) != std::string::npos; }

TEST_F(GameStartTest, SplashPicturesAreHeldInTheirOwnColours)
{
    testing_support::WriteFile(_folder + "game/data/Splashes.xml",
        "<ControlContainer><FixedChildrenListControl><children><SplashesControl/><SplashProbe/>"
        "</children></FixedChildrenListControl></ControlContainer>");
    WriteStartScript("");
    Start();
    EXPECT_EQ(Notes(), (Seen{"other", "maker", "other", "title", "other"}));
}

TEST_F(GameStartTest, LoadBarGrowsWithTheStepsOfTheLastStart)
{
    PermanentStorage::SetGlobalBool("splashes", false);
    const std::string script = "LoadResource('loadscreen_resources.xml')\n"
                               "LoadControlTree('ui/loadscreen.xml')\n"
                               "RegisterTemplates(3)\n"
                               "Note(tostring(BarPixels()))\n"
                               "RegisterTemplates(3)\n"
                               "Note(tostring(BarPixels()))\n";
    testing_support::WriteFile(_folder + "game/data/start.lua", script);
    // The first start knows no earlier load: its bar is full at once.
    Start();
    EXPECT_EQ(Notes(), (Seen{"394", "394"}));
    EXPECT_EQ(PermanentStorage::GetGlobalInt("Number of UpdateLoadScreen calls"), 12);
    _app->Shutdown();
    _app.reset();

    // The second measures itself against the first's 12 steps: 9 of them
    // are three quarters of the 400 units, less the caps' rounded ends.
    Notes().clear();
    Start();
    EXPECT_EQ(Notes(), (Seen{"294", "394"}));
}

TEST_F(GameStartTest, MainScreenShowsBubblesAndPlaysTheMenuMusic)
{
    PermanentStorage::SetGlobalBool("splashes", false);
    Start();
    EXPECT_TRUE(_app->IsGameStarted());
    EXPECT_EQ(ErrorReports(), 0) << testing_support::ReadLog();
    // The background and the buttons stand still; in the strip left of the
    // buttons only the bubbles move.
    const auto strip = [] {
        std::vector<platform::gfx::ArgbColor> pixels;
        for (int y = 0; y < 600; y += 2) {
            const std::vector<platform::gfx::ArgbColor> row = PresentedRow(y, 0, 150);
            pixels.insert(pixels.end(), row.begin(), row.end());
        }
        return pixels;
    };
    Frames(20);
    const std::vector<platform::gfx::ArgbColor> before = strip();
    Frames(10);
    const std::vector<platform::gfx::ArgbColor> after = strip();
    ASSERT_EQ(before.size(), after.size());
    int moved = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        moved += before[i] != after[i] ? 1 : 0;
    }
    EXPECT_GT(moved, 50) << "bubbles rise over the main screen";
    float spectrum[64];
    EXPECT_TRUE(testing_support::WaitFor([&] {
        Frames(1);
        return Sound::GetSoundSystem().GetTrackFFT("menu", spectrum, 64) > 0;
    }));
}

// The points of the options panel and the message boxes the game's data
// gives (the middles of their controls, logical units).
const int OPTIONS_BUTTON[] = {670, 44};
const int FULL_SCREEN_BOX[] = {246, 450};
const int CANCEL_BUTTON[] = {490, 92};
// The sound slider's track at a quarter: 370 + 10 + 180 x 0.25.
const int SOUND_AT_A_QUARTER[] = {425, 204};

TEST_F(GameStartTest, OptionsOpenFromTheMenuAndCancelPutsTheSettingsBack)
{
    StartAtTheMainScreen();
    ASSERT_FALSE(_app->GetWindow()->IsFullscreen());
    EXPECT_EQ(Sound::GetSoundSystem().GetSoundVolume(), 100);
    Click(OPTIONS_BUTTON[0], OPTIONS_BUTTON[1]);
    Frames(6);
    Click(SOUND_AT_A_QUARTER[0], SOUND_AT_A_QUARTER[1]);
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("Sound Volume"), 0.25f);
    EXPECT_EQ(Sound::GetSoundSystem().GetSoundVolume(), 25);
    Click(FULL_SCREEN_BOX[0], FULL_SCREEN_BOX[1]);
    EXPECT_TRUE(PermanentStorage::GetLocalBool("isFullScreen"));
    EXPECT_TRUE(_app->GetWindow()->IsFullscreen());

    Click(CANCEL_BUTTON[0], CANCEL_BUTTON[1]);
    EXPECT_TRUE(Logged("Main screen: Options closed")) << testing_support::ReadLog();
    EXPECT_FALSE(PermanentStorage::GetGlobalBool("isFullScreen"));
    EXPECT_FLOAT_EQ(PermanentStorage::GetGlobalFloat("Sound Volume"), 1.0f);
    EXPECT_FALSE(_app->GetWindow()->IsFullscreen());
    EXPECT_EQ(Sound::GetSoundSystem().GetSoundVolume(), 100);
    // The panel has left: its slider is out of reach.
    Frames(6);
    Click(SOUND_AT_A_QUARTER[0], SOUND_AT_A_QUARTER[1]);
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("Sound Volume"), 1.0f);
    EXPECT_TRUE(NothingReported()) << testing_support::ReadLog();
}

TEST_F(GameStartTest, TheScriptsMessageBoxesAnswerTheirRequesterAndHoldTheMenuBack)
{
    StartAtTheMainScreen();
    HardPointer<controls_test::TestReceiver> requester(new controls_test::TestReceiver("Requester"));
    const std::string dialog = "Main screen modal dialog";
    ScriptMap::CallLuaFunctionTexts("OkDialog", dialog, "220", "hack:All saved", "Requester", "Saved ok");
    Frames(4);
    EXPECT_EQ(MessageServer::SendMessageReply(dialog, "get state"), "showing");
    // The Exit button beneath does not close the game.
    Click(400, 248);
    EXPECT_TRUE(_app->IsRunning());
    EXPECT_TRUE(requester->_received.empty());
    // OK: at x 325 and, for the size 220, y 330 - 8 - 110 - 44 = 168.
    Click(400, 190);
    EXPECT_EQ(requester->_received, Seen{"Saved ok"});
    MessageServer::SendMessage(dialog, "hide");
    Frames(4);
    EXPECT_EQ(MessageServer::SendMessageReply(dialog, "get state"), "invisible");

    ScriptMap::CallLuaFunctionTexts("YesNoDialog", dialog, "hack:Really?", "Requester", "Yes pressed", "No pressed");
    Frames(4);
    Click(495, 198);
    EXPECT_EQ(requester->_received, (Seen{"Saved ok", "No pressed"}));
    MessageServer::SendMessage(dialog, "hide");
    Frames(4);
    requester = nullptr;
    EXPECT_TRUE(NothingReported()) << testing_support::ReadLog();
}

} // namespace
} // namespace app_test
