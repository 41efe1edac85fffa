// The game's own start on its own data, read back from the frames shown:
// the splash pictures, the load bar measured against the last start, the
// bubbles of the main screen and its music; the options dialog and the
// scripts' message boxes on the main screen, clicked through the window.
#include "ApplicationFixture.h"
#include "DrawnFrame.h"
#include "WaitFor.h"

#include "app/ControlTree.h"
#include "app/ScriptMap.h"
#include "aquarium/AquariumClasses.h"
#include "controls/ControlFactory.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "platform/EventInjection.h"
#include "controls/FixedChildrenListControl.h"
#include "controls/SingleChildControl.h"
#include "gamefield/GameFieldClasses.h"
#include "render/RenderDevice.h"
#include "scenes/SceneClasses.h"
#include "shop/MoneyControl.h"
#include "shop/ShopClasses.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include "../controls/RecordingAudioDevice.h"

#include <luabind/luabind.hpp>

#include <algorithm>
#include <cstdlib>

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

// The first control of the class in the tree below the control, depth first.
template <class T>
WeakPointer<T> FindControl(const WeakPointer<Control>& control)
{
    if (control == NULL) {
        return WeakPointer<T>();
    }
    if (control.IsKindOf<T>()) {
        return control.DynamicCast<T>();
    }
    if (control.IsKindOf<FixedChildrenListControl>()) {
        for (const HardPointer<Control>& child : control.DynamicCast<FixedChildrenListControl>()->GetChildren()) {
            if (WeakPointer<T> found = FindControl<T>(child)) {
                return found;
            }
        }
    }
    if (control.IsKindOf<SingleChildControl>()) {
        return FindControl<T>(control.DynamicCast<SingleChildControl>()->GetChild());
    }
    return WeakPointer<T>();
}

// The game's data and splash pictures, copied; the application starts in
// the copy of data/.
class GameStartTest : public ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        EnterACopyOfTheGame({"data", "screenbranding"});
        if (HasFatalFailure()) {
            return;
        }
        ControlFactory::RegisterControl("SplashProbe", ControlFactory::Construct<SplashProbe>);
        // As the program registers them: the main screen shows the money,
        // the context help and the tank's decorations and background fishes.
        RegisterAquariumClasses();
        RegisterShopClasses();
        RegisterSceneClasses();
        ScriptMap::AddBindingRegistrar(&RegisterProbes);
        // A player who has seen the story: the main screen stays; and its
        // help, which would take the clicks of the menu.
        PermanentStorage::SetLocalBool("Story seen", true);
        PermanentStorage::SetLocalBool("Main screen help seen", true);
        // Every load step shows its frame.
        _fixedStep = 0.1f;
    }

    // The mouse to the point of the logical screen, through the window as
    // it stands (windowed or full screen); the window coordinates.
    std::pair<int, int> MoveMouse(int x, int y)
    {
        const platform::Size size = _app->GetWindow()->GetHandle()->GetSize();
        const float scale = std::min(size.width / 800.0f, size.height / 600.0f);
        const int windowX = static_cast<int>((size.width - 800 * scale) / 2 + (x + 0.5f) * scale);
        const int windowY = static_cast<int>((size.height - 600 * scale) / 2 + (600 - y - 0.5f) * scale);
        platform::inject::MouseMove(WindowId(), windowX, windowY);
        return std::make_pair(windowX, windowY);
    }

    // A click of the left button at the point of the logical screen.
    void Click(int x, int y)
    {
        const auto [windowX, windowY] = MoveMouse(x, y);
        const unsigned id = WindowId();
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
    // A step for each of the 26 pictures (the bubble sheet and its 3 bubbles,
    // and the logo's 19: the small logo's sheet and its 8 pieces among them)
    // and each template.
    EXPECT_EQ(PermanentStorage::GetGlobalInt("Number of UpdateLoadScreen calls"), 32);
    _app->Shutdown();
    _app.reset();

    // The second measures itself against the first's 32 steps: 29 of them
    // are 362.5 of the 400 units, less the caps' rounded ends.
    Notes().clear();
    Start();
    EXPECT_EQ(Notes(), (Seen{"356", "394"}));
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
        return Sound::GetSoundSystem().GetTrackFFT("1Menu", spectrum, 64) > 0;
    }));
}

// The points of the options panel and the message boxes the game's data
// gives (the middles of their controls, logical units).
const int OPTIONS_BUTTON[] = {670, 44};
const int FULL_SCREEN_BOX[] = {246, 450};
const int CANCEL_BUTTON_POINT[] = {490, 92};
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

    Click(CANCEL_BUTTON_POINT[0], CANCEL_BUTTON_POINT[1]);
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

// The device merges the main screen's neighbouring draws (its bubbles are
// one sheet, its panels off the screen cost nothing) without changing a
// pixel: at rest in at most two calls a texture, and with the options
// panel in.
TEST_F(GameStartTest, TheMainScreenLooksTheSameWithItsDrawsMerged)
{
    StartAtTheMainScreen();
    Frames(60);
    const auto drawScreen = [] { Core::GetRootContainer()->Draw(); };
    const testing_support::DrawnFrame atRest = testing_support::DrawMergedAndOneByOne(drawScreen);
    EXPECT_GT(atRest.textures, 5);
    EXPECT_LE(atRest.calls, 2 * atRest.textures);
    Click(OPTIONS_BUTTON[0], OPTIONS_BUTTON[1]);
    Frames(30);
    const testing_support::DrawnFrame withOptions = testing_support::DrawMergedAndOneByOne(drawScreen);
    EXPECT_GT(withOptions.textures, atRest.textures);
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

// The game's tips hang 30 units below the cursor, their frame 45 high (a
// line of White_14 and the indents): its bottom strip and its left strip in
// the frame picture's colours.
bool TipBelow(int x, int y)
{
    const std::vector<platform::gfx::ArgbColor> bottom = PresentedRow(y - 69, x + 30, x + 31);
    const std::vector<platform::gfx::ArgbColor> left = PresentedRow(y - 49, x + 4, x + 5);
    return !bottom.empty() && !left.empty() && Near(bottom[0], 30, 60, 110) && Near(left[0], 40, 130, 180);
}

// The middles of the Play and Tank buttons, and a point beside the menu.
const int PLAY_BUTTON[] = {400, 328};
const int TANK_BUTTON_POINT[] = {400, 408};
const int BESIDE_THE_MENU[] = {120, 500};

// A player with 250 who last saw 100 on the main screen, at 60 frames a
// second: the money counts up from 100 once; the mouse rests on Play for a
// second, goes on to Tank and away.
TEST_F(GameStartTest, TheMainScreenCountsTheMoneyUpAndItsButtonsTellTheirHelp)
{
    PermanentStorage::SetGlobalBool("splashes", false);
    PermanentStorage::SetLocalInt("Money", 250);
    PermanentStorage::SetLocalInt("Main screen shown money", 100);
    _fixedStep = 1.0f / 60.0f;
    Start();
    ASSERT_TRUE(_app->IsGameStarted());
    Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
    sound.Shutdown();
    auto record = std::make_shared<sound_testing::RecordingAudioDevice::Record>();
    sound.Init(std::make_unique<sound_testing::RecordingAudioDevice>(record, 24,
        Sound::SoundSystemImpl::TRACK_CHANNELS));
    for (const char* sample : {"counter", "button_active", "button_pressed"}) {
        sound.LoadSample(sample, std::string(sample) + ".wav", 4);
    }
    WeakPointer<MoneyControl> money = FindControl<MoneyControl>(Core::GetRootContainer()->GetRoot());
    ASSERT_TRUE(money != NULL);
    Frames(1);
    EXPECT_EQ(money->GetShownAmount(), 100);

    MoveMouse(PLAY_BUTTON[0], PLAY_BUTTON[1]);
    Frames(42);
    EXPECT_FALSE(TipBelow(PLAY_BUTTON[0], PLAY_BUTTON[1])) << "0.7 s of rest";
    Frames(18);
    EXPECT_TRUE(TipBelow(PLAY_BUTTON[0], PLAY_BUTTON[1])) << "0.8 s of rest and the fade";

    MoveMouse(TANK_BUTTON_POINT[0], TANK_BUTTON_POINT[1]);
    Frames(11);
    EXPECT_TRUE(TipBelow(TANK_BUTTON_POINT[0], TANK_BUTTON_POINT[1])) << "the next tip without the rest";
    MoveMouse(BESIDE_THE_MENU[0], BESIDE_THE_MENU[1]);
    Frames(11);
    EXPECT_FALSE(TipBelow(TANK_BUTTON_POINT[0], TANK_BUTTON_POINT[1])) << "faded";

    Frames(60);
    EXPECT_EQ(money->GetShownAmount(), 250);
    EXPECT_FALSE(money->IsCounting());
    EXPECT_EQ(PermanentStorage::GetLocalInt("Main screen shown money"), 250);
    EXPECT_EQ(record->CountCalls("Play sound/counter.wav "), 1);
    EXPECT_TRUE(NothingReported()) << testing_support::ReadLog();
}

// A new player's main screen (the help not seen yet) is black but for the
// Play button, which shows through its hole, and the help bubble above it
// on the right, its arrow coming up from the button. A click on Play ends
// the help for good and opens the field as always.
TEST_F(GameStartTest, ANewPlayersMainScreenIsDarkButForPlayAndItsHelpBubble)
{
    RegisterGameFieldClasses();
    PermanentStorage::SetLocalBool("Main screen help seen", false);
    StartAtTheMainScreen();
    MoveMouse(PLAY_BUTTON[0], PLAY_BUTTON[1]);
    Frames(2);
    const auto at = [](int x, int y) { return PresentedRow(y, x, x + 1).at(0); };
    for (const auto& dark : {std::make_pair(120, 560), std::make_pair(400, 408), std::make_pair(700, 60)}) {
        EXPECT_TRUE(Near(at(dark.first, dark.second), 0, 0, 0)) << dark.first << ", " << dark.second;
    }
    EXPECT_FALSE(Near(at(PLAY_BUTTON[0] - 60, PLAY_BUTTON[1]), 0, 0, 0)) << "the button shows";
    // The bubble's fill (16, 44, 72) at 235 of 255 over the dark, beside its
    // text; the arrow's gold middle on its way up.
    EXPECT_TRUE(Near(at(530, 440), 15, 41, 66)) << std::hex << at(530, 440);
    EXPECT_TRUE(Near(at(470, 420), 250, 210, 90)) << std::hex << at(470, 420);
    EXPECT_TRUE(NothingReported()) << testing_support::ReadLog();

    Click(PLAY_BUTTON[0], PLAY_BUTTON[1]);
    Frames(2);
    EXPECT_TRUE(Logged("Main screen: help done")) << testing_support::ReadLog();
    EXPECT_TRUE(Logged("Main screen: Play"));
    EXPECT_TRUE(PermanentStorage::GetLocalBool("Main screen help seen"));
    EXPECT_TRUE(NothingReported()) << testing_support::ReadLog();
}

} // namespace
} // namespace app_test
