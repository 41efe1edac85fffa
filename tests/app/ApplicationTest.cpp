// The application's life: the splash phase, the start script behind the load
// screen, interrupting it, the frame loop's time steps and the shutdown that
// leaves nothing behind.
#include "ApplicationFixture.h"

#include "Utilites/HostServices.h"
#include "Utilites/Timer.h"
#include "app/ControllerManager.h"
#include "app/ScriptMap.h"
#include "app/SplashesControl.h"
#include "app/Startup.h"
#include "Utilites/Random.h"
#include "controls/MessageServer.h"
#include "controls/ScriptCalls.h"
#include "controls/TemplateLib.h"
#include "platform/MessageBox.h"
#include "platform/graphics/GraphicsDevice.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"

#include <lua.hpp>
#include <luabind/luabind.hpp>

namespace app_test {

namespace {

using controls_test::JournalOf;
using Seen = std::vector<std::string>;

TEST_F(ApplicationTest, SplashPhaseEndsAfterOneUpdateThenTheStartScriptRunsInTheLoadPhase)
{
    // Answer is defined before the failing line, so it stays callable after the error.
    WriteStartScript("function Answer() return 42 end\n"
                     "error('the last line fails')\n");
    Start();
    EXPECT_TRUE(checks::Logged("Application start!"));
    EXPECT_FALSE(_app->IsInSplashes());
    // Only one frame was drawn: the single update that ended the splash phase.
    EXPECT_EQ(_app->GetFrameCount(), 1) << "one update ended the splashes";
    EXPECT_FALSE(_app->IsLoading());
    EXPECT_EQ(ScriptMap::CallLuaFunctionInt("Answer"), 42);
    EXPECT_TRUE(checks::Logged("the last line fails"));
    EXPECT_EQ(ErrorReports(), 1);
    EXPECT_TRUE(_app->IsRunning());
    // The script registered no templates, so no load step was counted.
    EXPECT_EQ(PermanentStorage::GetGlobalInt("Number of UpdateLoadScreen calls"), 0);
}

TEST_F(ApplicationTest, StartScriptWithASyntaxErrorIsReportedOnceAndTheGameGoesOn)
{
    WriteStartScript("function Fine() return 1 end\nlocal x = = 2\n");
    Start();
    EXPECT_EQ(ErrorReports(), 1);
    EXPECT_TRUE(checks::Logged("Error: start.lua:2:"));
    Frames(3);
    EXPECT_TRUE(_app->IsRunning());
}

TEST_F(ApplicationTest, ScriptRunsWhileLoadingAndCountsItsLoadSteps)
{
    WriteStartScript("RegisterTemplates(7)\n");
    Start();
    // Each registered template is one load step. Templates are numbered from 0, so 7 of them end
    // with "Test template 6".
    EXPECT_EQ(PermanentStorage::GetGlobalInt("Number of UpdateLoadScreen calls"), 7);
    EXPECT_TRUE(TemplateLib::HasTemplate("Test template 6"));
}

TEST_F(ApplicationTest, MissingSplashScreenEndsTheSplashPhaseAtOnceWithAReport)
{
    // SetUp wrote the default "Splashes.xml"; without it the splash phase has nothing to show.
    ASSERT_EQ(std::remove("Splashes.xml"), 0);
    WriteStartScript("Note('ran')");
    Start();
    EXPECT_TRUE(checks::Logged("\"Splashes.xml\" shows no SplashesControl: the splash phase ends at once"));
    EXPECT_EQ(Notes(), Seen{"ran"});

    // A screen without a splash control does the same.
    _app->Shutdown();
    // Resets everything the first start left, including the notes, the log and the timer's call
    // count, so the second start is checked as a fresh one.
    _app.reset();
    Notes().clear();
    testing_support::ClearLog();
    Timer::ResetCallCountForTesting();
    WriteSplashes("<FixedChildrenListControl/>");
    Start();
    EXPECT_TRUE(checks::Logged("shows no SplashesControl"));
    EXPECT_EQ(Notes(), Seen{"ran"});
}

TEST_F(ApplicationTest, CloseDuringTheSplashPhaseEndsWithoutTheScript)
{
    WriteSplashes("<SplashesControl/>");
    WriteStartScript("Note('ran')");
    // The splash phase would end at the first frame; the close comes first.
    ReplayEvents("0 close\n");
    Start();
    EXPECT_FALSE(_app->IsRunning());
    EXPECT_TRUE(Notes().empty());
    // Run on an application that is no longer running draws no frame.
    _app->Run();
    EXPECT_EQ(_app->GetFrameCount(), 0);
}

TEST_F(ApplicationTest, CloseDuringTheScriptInterruptsTheLoad)
{
    WriteStartScript("RegisterTemplates(5)\n"
                     "PushClose()\n"
                     "RegisterTemplates(100)\n"
                     "Note('went on')\n");
    Start();
    EXPECT_FALSE(_app->IsRunning());
    EXPECT_TRUE(checks::Logged("Ignore next line error - Interruption of loading WM_CLOSE or WM_QUIT message"));
    EXPECT_TRUE(checks::Logged("Error: Interruption of loading"));
    EXPECT_EQ(ErrorReports(), 1);
    EXPECT_TRUE(Notes().empty()) << "the script stopped";
    // The close is taken at the next step (SDL may answer "no event" once).
    EXPECT_TRUE(TemplateLib::HasTemplate("Test template 5"));
    EXPECT_FALSE(TemplateLib::HasTemplate("Test template 8"));
    _app->Run();
    _app->Shutdown();
    // The shutdown after the interrupted load must still remove every receiver and every template.
    EXPECT_TRUE(MessageServer::CheckNoReceiversLeft());
    EXPECT_FALSE(TemplateLib::HasTemplate("Test template 5"));
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

TEST_F(ApplicationTest, InterruptionThatAScriptCatchesStopsItAtTheNextStep)
{
    // pcall catches the first interruption; the next load step raises it
    // again.
    WriteStartScript("pcall(function() PushClose() RegisterTemplates(100) end)\n"
                     "Note('after pcall')\n"
                     "RegisterTemplates(1)\n"
                     "Note('went on')\n");
    Start();
    EXPECT_EQ(Notes(), Seen{"after pcall"});
    EXPECT_FALSE(_app->IsRunning());
}

TEST_F(ApplicationTest, ScreensaverShowsTheEmptyScreenAndStopsLoadingWhenTheMouseMovesOn)
{
    PermanentStorage::SetGlobalBool("temp:ScreensaverMode", true);
    WriteScreen("Empty.xml", "<RecordingControl name='empty'/>");
    // Jitter of up to 5 pixels from the last point is no reason to stop.
    WriteStartScript("PushMove(100, 100) RegisterTemplates(3)\n"
                     "PushMove(105, 95) RegisterTemplates(3)\n"
                     "PushMove(101, 91) RegisterTemplates(3)\n"
                     "Note('jitter tolerated')\n"
                     "PushMove(107, 91) RegisterTemplates(3)\n"
                     "Note('went on')\n");
    Start();
    EXPECT_EQ(controls_test::RecordingControl::Live().count("empty"), 1u) << "the empty screen instead of splashes";
    EXPECT_EQ(Notes(), Seen{"jitter tolerated"});
    EXPECT_TRUE(checks::Logged("Ignore next line error - Interruption of loading - WM_MOUSEMOVE message"));
    EXPECT_FALSE(_app->IsRunning());
    // In this mode, steps are counted under their own name. More than 9 means the first nine steps
    // and at least one of the last batch were counted.
    EXPECT_GT(PermanentStorage::GetGlobalInt("Number of UpdateLoadScreen calls in screensaver"), 9);
    EXPECT_FALSE(PermanentStorage::IsGlobalNameDefined("Number of UpdateLoadScreen calls"));
}

TEST_F(ApplicationTest, ScreensaverStopsLoadingAtAClick)
{
    PermanentStorage::SetGlobalBool("temp:ScreensaverMode", true);
    WriteScreen("Empty.xml", "<FixedChildrenListControl/>");
    WriteStartScript("PushClick() RegisterTemplates(3) Note('went on')");
    Start();
    EXPECT_TRUE(Notes().empty());
    EXPECT_TRUE(checks::Logged("Ignore next line error - Interruption of loading WM_LBUTTONDOWN or WM_RBUTTONDOWN message"));
}

TEST_F(ApplicationTest, LoadScreenUpdatesEveryStepAndDrawsAtTheDisplaysPace)
{
    WriteScreen("load.xml", "<RecordingControl name='bar'/>");
    // Steps of 4 ms: a frame every fifth step (1/60 s).
    _fixedStep = 0.004f;
    WriteStartScript("LoadControlTree('load.xml')\n"
                     "RegisterTemplates(20)\n");
    Start();
    EXPECT_EQ(JournalOf("update").size(), 20u);
    EXPECT_EQ(JournalOf("draw").size(), 4u);
    EXPECT_EQ(JournalOf("update")[0], "bar 0.004");
    // The frame count is the splash frame plus the four drawn load-screen frames.
    EXPECT_EQ(_app->GetFrameCount(), 1 + 4);
}

TEST_F(ApplicationTest, TimeScaleMultipliesTheStepAndZeroStandsTheWorldStill)
{
    WriteStartScript("LoadControlTree('world.xml')");
    WriteScreen("world.xml", "<RecordingControl name='fish'/>");
    _fixedStep = 0.02f;
    Start();
    controls_test::Journal().clear();
    PermanentStorage::SetGlobalFloat("temp:Time scale", 0.5f);
    Frames(2);
    // 0.02 s scaled by 0.5 gives updates of 0.01 s.
    EXPECT_EQ(JournalOf("update"), (Seen{"fish 0.01", "fish 0.01"}));
    controls_test::Journal().clear();
    PermanentStorage::SetGlobalFloat("temp:Time scale", 0.0f);
    Frames(3);
    EXPECT_TRUE(JournalOf("update").empty());
    EXPECT_EQ(JournalOf("draw").size(), 3u) << "the frames are still drawn";
    // A scale of zero skips the updates, and no "dt > 0" assertion is logged.
    EXPECT_FALSE(checks::Logged("dt > 0"));
}

TEST_F(ApplicationTest, FrameLimitEndsTheRun)
{
    ApplicationOptions options;
    options.frameLimit = 5;
    Start(options);
    _app->Run();
    EXPECT_EQ(_app->GetFrameCount(), 5);
}

TEST_F(ApplicationTest, ScriptsCloseTheApplicationAndStartTheGame)
{
    WriteStartScript("Application.StartGame()\n"
                     "function Leave() Application.Close() end\n"
                     "Note(Application.getDataFolder())\n");
    Start();
    EXPECT_TRUE(_app->IsGameStarted());
    EXPECT_EQ(Notes(), Seen{Core::GetDataFolder()});
    ScriptMap::CallLuaFunction("Leave");
    EXPECT_FALSE(_app->IsRunning());
}

TEST_F(ApplicationTest, ScriptsLoadTextTablesOfTheLocale)
{
    WriteFile("texts.xml", "<Workbook><Worksheet><Table><Row><Cell><Data>id</Data></Cell><Cell><Data>params</Data>"
                           "</Cell><Cell><Data>en</Data></Cell></Row><Row><Cell><Data>Hello</Data></Cell>"
                           "<Cell ss:Index=\"3\"><Data>Hi there</Data></Cell></Row></Table></Worksheet></Workbook>");
    WriteStartScript("LoadText('texts.xml')\n");
    PermanentStorage::SetGlobalString("temp:locale", "en");
    Start();
    EXPECT_EQ(ResourceManager::GetString("Hello"), "Hi there");
    EXPECT_EQ(ErrorReports(), 0);
}

TEST_F(ApplicationTest, SeedGivenMakesTheRandomNumbersRepeat)
{
    ApplicationOptions options;
    options.hasSeed = true;
    options.seed = 20240611;
    Start(options);
    std::vector<int> drawn;
    for (int i = 0; i < 5; ++i) {
        // Five numbers drawn after the start with the given seed; reseeding with the same value
        // must give them again in order.
        drawn.push_back(Math::NextRandom());
    }
    Math::SeedRandom(20240611);
    for (int number : drawn) {
        EXPECT_EQ(Math::NextRandom(), number);
    }
}

TEST_F(ApplicationTest, LowerLayersReachTheScriptsThroughTheirHooks)
{
    WriteStartScript("function CreateNewPlayer() Note('filled ' .. PlayerName()) end\n"
                     "function IsReady(what) return what == 'fish' end\n"
                     "function Told(message) Note('told ' .. message) end\n");
    // The registrar is added before Start, so the script state built at start already knows
    // PlayerName.
    ScriptMap::AddBindingRegistrar([](lua_State* L) {
        luabind::module(L)[luabind::def("PlayerName", &PermanentStorage::GetActivePlayerName)];
    });
    Start();
    PermanentStorage::CreatePlayer("Second");
    EXPECT_TRUE(Core::CallScriptFunctionBool("IsReady", "fish"));
    EXPECT_FALSE(Core::CallScriptFunctionBool("IsReady", "crab"));
    MessageServer::SendMessage("lua:Told", "hello");
    // CreatePlayer calls the script's CreateNewPlayer with the new player already active.
    // MessageServer routes "lua:Told" to the script function of that name.
    EXPECT_EQ(Notes(), (Seen{"filled Second", "told hello"}));
    EXPECT_EQ(ErrorReports(), 0);
}

TEST_F(ApplicationTest, ControllersAddedFromTheStartAreUpdatedAndLeftOnesDeletedAtShutdown)
{
    struct Counting : IController {
        explicit Counting(int* deleted) : IController("Counting"), _deleted(deleted) {}
        ~Counting() override { ++*_deleted; }
        void Update(float dt) override { updates.push_back(dt); }
        bool IsFinished() override { return false; }
        std::vector<float> updates;
        int* _deleted;
    };
    int deleted = 0;
    Start();
    // The manager keeps the controller; the test never deletes it, and the shutdown does.
    Counting* controller = new Counting(&deleted);
    Core::controllerManager.addController(controller);
    Frames(2);
    // The first update after adding gets 0, and each of the two frames then gets the fixed step.
    EXPECT_EQ(controller->updates, (std::vector<float>{0.0f, _fixedStep, _fixedStep}));
    _app->Shutdown();
    EXPECT_EQ(deleted, 1);
}

// A display that cannot show full screen: the box says so once, the game
// goes on in a window, and the wish that the next start reads is gone with
// the player's, so that start opens a window without another failure.
TEST_F(ApplicationTest, AFailedFullScreenGoesOnInAWindowAndIsNotTriedAtTheNextStart)
{
    PermanentStorage::SetGlobalBool("isFullScreen", true);
    PermanentStorage::SetLocalBool("isFullScreen", true);
    platform::ClearRecordedMessageBoxes();
    // Undoes the refusal when the test ends, even after an ASSERT returns early.
    struct Refusal {
        Refusal() { Render::device.GetGraphicsSystem()->RefuseFullScreen(true); }
        ~Refusal() { Render::device.GetGraphicsSystem()->RefuseFullScreen(false); }
    } refusal;
    ApplicationOptions options;
    // Reads the wish as a normal start would. With both values true, the full-screen attempt is
    // made.
    options.fullScreen = ReadFullScreenWish(false);
    ASSERT_TRUE(options.fullScreen);
    Start(options);
    ASSERT_TRUE(_app->IsRunning());
    EXPECT_FALSE(_app->GetWindow()->IsFullscreen());
    ASSERT_EQ(platform::RecordedMessageBoxes().size(), 1u);
    EXPECT_NE(platform::RecordedMessageBoxes()[0].text.find("The display refuses full screen"), std::string::npos);
    EXPECT_FALSE(PermanentStorage::GetLocalBool("isFullScreen"));
    // After the failure, a normal start reads no wish. A screensaver start still asks for full
    // screen.
    EXPECT_FALSE(ReadFullScreenWish(false));
    EXPECT_TRUE(ReadFullScreenWish(true)) << "the screensaver always covers the screen";
    Frames(2);
    // An opaque pixel at the corner shows the window is drawing.
    EXPECT_EQ(Pixel(0, 0) >> 24, 0xFFu) << "the window draws";
}

} // namespace

} // namespace app_test
