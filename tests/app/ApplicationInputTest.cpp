// The player's input through the whole program: SDL events, the window
// procedure, the input hub and the screen's entry points; the pause that
// follows the focus, the cursor of each frame, and a screen replaced from a
// script during a click.
#include "ApplicationFixture.h"

#include "app/ControlTree.h"
#include "widgets/EditControl.h"
#include "app/ScriptMap.h"
#include "app/InputHub.h"
#include "controls/ControlContainer.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "platform/EventInjection.h"
#include "platform/SystemCursor.h"
#include "Utilites/Int.h"
#include "Utilites/FileUtils.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"

#include "../controls/RecordingAudioDevice.h"

#include <cstring>

namespace app_test {

namespace {

using controls_test::Journal;
using controls_test::JournalOf;
using controls_test::RecordingControl;
using platform::MouseButton;
using Seen = std::vector<std::string>;
namespace inject = platform::inject;

// Only the entries of the kinds a test looks at, in order.
Seen JournalOfKinds(std::initializer_list<const char*> kinds)
{
    Seen seen;
    // Keeps each journal entry whose word after the first space is one of the kinds, and drops the
    // control's name before that space. For example, "target down" gives "down", and "target wheel
    // forward at 799,0" with kind "wheel" gives "wheel forward at 799,0". Entries come out in
    // journal order.
    for (const std::string& entry : Journal()) {
        for (const char* kind : kinds) {
            const std::size_t space = entry.find(' ');
            const std::size_t length = std::strlen(kind);
            const std::size_t end = space + 1 + length;
            // The kind must end the entry or be followed by a space. So "down" does not match an
            // entry such as "target downward", whose next character is 'w'.
            if (entry.compare(space + 1, length, kind) == 0 && (end == entry.size() || entry[end] == ' ')) {
                seen.push_back(entry.substr(space + 1));
            }
        }
    }
    return seen;
}

class ApplicationInputTest : public ApplicationTest {
protected:
    // A screen with one recording control, after the start.
    void StartWithScreen(const std::string& body = "<RecordingControl name='target'/>")
    {
        WriteScreen("screen.xml", body);
        WriteStartScript("LoadControlTree('screen.xml')");
        Start();
        // Three frames let the start script load the screen and settle it.
        Frames(3);
        // Clearing the journal afterwards leaves only the entries that the test's own input
        // causes.
        Journal().clear();
    }
};

TEST_F(ApplicationInputTest, MouseAndKeysReachTheScreenThroughTheWindow)
{
    StartWithScreen();
    const unsigned id = WindowId();
    // The window counts y downwards and the screen counts it upwards from the bottom of its 800 x
    // 600. Window (0, 0) becomes screen (0, 599), and window (799, 599) becomes screen (799, 0).
    inject::MouseMove(id, 0, 0);
    inject::MouseMove(id, 799, 599);
    // A release without a press, then a double click.
    inject::MouseButton(id, MouseButton::Left, false, 1, 799, 599);
    inject::MouseButton(id, MouseButton::Left, true, 1, 799, 599);
    inject::MouseButton(id, MouseButton::Left, false, 1, 799, 599);
    inject::MouseButton(id, MouseButton::Left, true, 2, 799, 599);
    inject::MouseButton(id, MouseButton::Left, false, 2, 799, 599);
    Frames(3);
    // Five button events give four entries. The lone release is dropped, the press and release
    // give "down" and "up", and the press with a click count of 2 gives "double" followed by its
    // "up".
    EXPECT_EQ(JournalOfKinds({"down", "up", "double"}), (Seen{"down", "up", "double", "up"}));
    Seen moves = JournalOf("move");
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves[0], "target 0,599");
    EXPECT_EQ(moves.back(), "target 799,0");

    Journal().clear();
    // Of the four wheel events here, only one wheel entry is expected: a step forward at the last
    // mouse point, screen (799, 0).
    for (int i = 0; i < 3; ++i) {
        inject::Wheel(id, 40);
    }
    inject::Key(id, "Left Ctrl", true);
    inject::Wheel(id, 120);
    inject::Key(id, "Left Ctrl", false);
    inject::Key(id, "A", true);
    inject::Key(id, "A", false);
    inject::Text(id, "\xC3\xA9"); // é, 233 in code page 1252
    Frames(3);
    // Only key presses are expected as "key" entries. Ctrl reports code 17 with the "ctrl" flag,
    // and the two-byte text becomes the one code-page character 233.
    EXPECT_EQ(JournalOfKinds({"wheel", "key", "char"}),
        (Seen{"wheel forward at 799,0", "key 17 ctrl", "key 65", "char 233"}));
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

TEST_F(ApplicationInputTest, WideFullScreenMapsThePictureEdgesForTheScreen)
{
    // A 16:9 display, so the full-screen picture is wider than the 4:3 screen.
    Render::device.GetGraphicsSystem()->OverrideDisplaySize(1280, 720);
    ApplicationOptions options;
    options.fullScreen = true;
    WriteScreen("screen.xml", "<RecordingControl name='target'/>");
    WriteStartScript("LoadControlTree('screen.xml')");
    Start(options);
    Frames(3);
    ASSERT_TRUE(_app->GetWindow()->IsFullscreen());
    Journal().clear();
    const platform::Size window = _app->GetWindow()->GetHandle()->GetSize();
    // The 1280 x 720 picture is scaled to fit the window and centred. Its 4:3 part starts 160
    // picture pixels in, because 720 rows map to 600 and 800 columns to 960, leaving (1280 - 960)
    // / 2. With a 1280 x 720 window, the scale is 1, left is 160 and top is 0.
    const float scale = std::min(window.width / 1280.0f, window.height / 720.0f);
    const int left = static_cast<int>((window.width - 1280 * scale) / 2 + 160 * scale + 0.5f);
    const int height = static_cast<int>(720 * scale + 0.5f);
    // The top margin is the larger half of the spare height, so an odd spare row goes to the top.
    // The point aimed at is the top-left corner of the screen, which is logical (0, 600).
    const int top = (window.height - height) - (window.height - height) / 2;
    inject::MouseMove(WindowId(), left, top);
    Frames(2);
    Seen moves = JournalOf("move");
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves[0], "target 0,600");
    // The shutdown comes before the size override is set back to 0 x 0, the same order the
    // screenshot tests' TearDown keeps.
    _app->Shutdown();
    Render::device.GetGraphicsSystem()->OverrideDisplaySize(0, 0);
}

TEST_F(ApplicationInputTest, AltEnterTogglesThePlayersFullScreenWish)
{
    StartWithScreen();
    // Alt+Return is expected to change the player's own (local) wish, not this global value.
    PermanentStorage::SetGlobalBool("isFullScreen", false);
    const unsigned id = WindowId();
    inject::Key(id, "Left Alt", true);
    inject::Key(id, "Return", true);
    inject::Key(id, "Return", false);
    inject::Key(id, "Left Alt", false);
    Frames(3);
    EXPECT_TRUE(PermanentStorage::GetLocalBool("isFullScreen"));
    EXPECT_FALSE(_app->GetWindow()->IsFullscreen()) << "the options screen switches the window";
    EXPECT_TRUE(JournalOfKinds({"key", "char"}).empty()) << "system keys are not typing";
    // In this second toggle, Alt is released while Return is still held; the wish is still
    // expected to flip back.
    inject::Key(id, "Left Alt", true);
    inject::Key(id, "Return", true);
    inject::Key(id, "Left Alt", false);
    Frames(3);
    EXPECT_FALSE(PermanentStorage::GetLocalBool("isFullScreen"));
}

TEST_F(ApplicationInputTest, InScreensaverModeEveryKeyEndsTheScreensaver)
{
    StartWithScreen();
    // GameFunc receives what the screensaver mode sends, so the notes show how many times it was
    // told.
    ScriptMap::RunLuaString("function GameFunc(message) Note(message) end");
    PermanentStorage::SetGlobalBool("temp:ScreensaverMode", true);
    inject::Key(WindowId(), "Space", true);
    inject::Key(WindowId(), "Left Alt", true);
    inject::Key(WindowId(), "Return", true);
    inject::Key(WindowId(), "Left Alt", false);
    Frames(3);
    // There are three notes for the three key presses (Space, Alt, Return) and none for the
    // release. Alt+Return counts as two plain keys here, not as the full-screen toggle, and no key
    // reaches the screen.
    EXPECT_EQ(Notes(), (Seen{"Screen saver done", "Screen saver done", "Screen saver done"}));
    EXPECT_TRUE(JournalOf("key").empty());
    EXPECT_FALSE(platform::IsSystemCursorShown());
    // Turns the mode off again so the rest of the test run sees it unset.
    PermanentStorage::SetGlobalBool("temp:ScreensaverMode", false);
}

TEST_F(ApplicationInputTest, FocusPausesTheSoundAndOnceTheGameStartedTheGame)
{
    // The game's own font for the word on the overlay.
    WriteGameFont("Green_34", 1, 12);
    WriteStartScript("LoadControlTree('screen.xml')");
    WriteScreen("screen.xml", "<FillControl/>");
    Start();
    // Loads the font and the "Paused" string that the pause overlay draws.
    ResourceManager::LoadResourceFile("fonts.xml");
    ResourceManager::AddString("Paused", "Paused");
    Frames(3);
    auto record = std::make_shared<sound_testing::RecordingAudioDevice::Record>();
    Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
    // Restarts the sound system on a recording device, so that the Play calls made later can be
    // counted and put in order.
    sound.Shutdown();
    sound.Init(std::make_unique<sound_testing::RecordingAudioDevice>(record, 24,
        Sound::SoundSystemImpl::TRACK_CHANNELS));
    sound.LoadTrack("first", "first.ogg");
    sound.LoadTrack("second", "second.ogg");
    const unsigned id = WindowId();

    inject::Focus(id, false);
    Frames(2);
    EXPECT_TRUE(sound.IsPaused());
    // Before StartGame, losing the focus pauses only the sound; the white fill is still drawn
    // normally.
    EXPECT_FALSE(_app->IsPaused()) << "before the game starts only the sound pauses";
    EXPECT_EQ(Pixel(100, 100), 0xFFFFFFFFu);
    inject::Focus(id, true);
    Frames(2);
    EXPECT_FALSE(sound.IsPaused());

    _app->StartGame();
    inject::Focus(id, false);
    Frames(2);
    ASSERT_TRUE(_app->IsPaused());
    // Tracks requested during the pause reach no Play call; they are started when the focus
    // returns.
    sound.PlayTrack("first", true);
    sound.PlayTrack("second", true);
    EXPECT_EQ(record->CountCalls("Play"), 0);
    // A paint request draws at once; the frame is darkened to half.
    inject::Expose(id);
    // While paused, Frames would wait for an event. Events takes the queued expose, which draws a
    // frame at once.
    Events(2);
    const std::uint32_t shaded = Pixel(100, 100);
    // The white fill, 255 in each channel, halved to about 128 in blue and red.
    EXPECT_NEAR(static_cast<int>(shaded & 0xFF), 128, 1);
    EXPECT_NEAR(static_cast<int>((shaded >> 16) & 0xFF), 128, 1);
    // "Paused" in the font, centred on (400, 300), the line upwards from there.
    int lettered = 0;
    // Samples every other pixel from x 330 to 468 on a row 12 above the centre. More than five
    // samples that differ from the shade mean letters were drawn there.
    for (int x = 330; x < 470; x += 2) {
        const std::uint32_t pixel = Pixel(x, 312);
        lettered += pixel != shaded ? 1 : 0;
    }
    EXPECT_GT(lettered, 5);
    // x 300 lies left of the sampled span, so it must be the plain shade if the word is centred.
    EXPECT_EQ(Pixel(300, 312), shaded) << "the word is centred";

    inject::Focus(id, true);
    Events(1);
    EXPECT_FALSE(_app->IsPaused());
    EXPECT_FALSE(sound.IsPaused());
    const std::vector<std::string>& calls = record->calls;
    std::vector<std::string> plays;
    for (const std::string& call : calls) {
        // A prefix test for "Play ". The substring up to the last space drops the call's final
        // field and keeps "Play" with the path.
        if (call.rfind("Play ", 0) == 0) {
            plays.push_back(call.substr(0, call.rfind(' ')));
        }
    }
    EXPECT_EQ(plays, (Seen{"Play sound/second.ogg", "Play sound/first.ogg"})) << "the last request starts first";
    Frames(2);
    // With the pause over, the fill is drawn white again.
    EXPECT_EQ(Pixel(100, 100), 0xFFFFFFFFu);
}

TEST_F(ApplicationInputTest, QuitWhileWaitingInThePauseStopsTheProgram)
{
    StartWithScreen();
    _app->StartGame();
    inject::Focus(WindowId(), false);
    Frames(2);
    ASSERT_TRUE(_app->IsPaused());
    inject::Quit();
    // Events, not Frames, because the paused loop waits for its next event. The quit is taken in
    // that one step.
    Events(1);
    EXPECT_FALSE(_app->IsRunning());
}

// Nothing of a minimised window can be seen: the loop waits for the next
// event instead of drawing (the replay's next one is due at once then), and
// the window shown again is drawn at once.
TEST_F(ApplicationInputTest, AMinimisedWindowDrawsNoFramesUntilItIsShownAgain)
{
    StartWithScreen();
    Frames(2);
    const long frames = _app->GetFrameCount();
    // Minimise at the current frame, then restore 1000 frames later. If the loop drew frames while
    // minimised, the replay could not be done after three steps, and the frame count would have
    // grown by more than one.
    ReplayEvents(Int::ToString(static_cast<int>(frames)) + " minimise\n" +
                 Int::ToString(static_cast<int>(frames + 1000)) + " restore\n");
    Events(3);
    EXPECT_TRUE(_events.IsDone()) << "the restore was waited for, not frames drawn until it came";
    EXPECT_EQ(_app->GetFrameCount(), frames + 1) << "one frame, when the window was shown again";
    EXPECT_TRUE(_app->IsRunning());
}

TEST_F(ApplicationInputTest, CustomCursorIsDrawnOnTheMouseAndTheArrowShownOutside)
{
    PermanentStorage::SetGlobalBool("isCursorCustom", true);
    // A black fill, so the only red on the screen can come from the cursor picture's mark.
    StartWithScreen("<FillControl color='0 0 0'/>");
    const unsigned id = WindowId();
    inject::MouseInside(id, true);
    // Window y 299 is screen y 599 - 299 = 300, as the asserts on the input hub confirm.
    inject::MouseMove(id, 400, 299);
    Frames(2);
    ASSERT_EQ(Core::inputHub.x, 400);
    ASSERT_EQ(Core::inputHub.y, 300);
    // The hotspot (4, 1) of the normal picture lies on (400, 300): its pixel
    // is the one right of and below the point.
    EXPECT_EQ(Pixel(400, 299), RED_ARGB);
    // The mark is a single pixel, so its right neighbour is not red.
    EXPECT_NE(Pixel(401, 299), RED_ARGB);
    EXPECT_FALSE(platform::IsSystemCursorShown());

    inject::MouseInside(id, false);
    Frames(2);
    EXPECT_TRUE(platform::IsSystemCursorShown());
    EXPECT_EQ(platform::GetSelectedSystemCursor(), platform::SystemCursor::Arrow);
    // Once the mouse is outside, the custom cursor is no longer drawn, and the system arrow is
    // shown instead.
    EXPECT_NE(Pixel(400, 299), RED_ARGB);
}

TEST_F(ApplicationInputTest, ScreenLoadedDuringAClickIsReplacedWhenTheClickIsOver)
{
    WriteScreen("second.xml", "<RecordingControl name='second'/>");
    StartWithScreen("<RecordingControl name='first'/>");
    ScriptMap::RunLuaString("function OnClick(message) LoadControlTree('second.xml') Note('loaded') end");
    // On "first"'s press, the reaction runs the script that loads "second.xml". It then notes
    // whether "second" already exists, which shows whether the load was deferred.
    RecordingControl::Reactions()["first"] = [](RecordingControl&, const std::string& entry) {
        if (entry == "down") {
            MessageServer::SendMessage("lua:OnClick", "pressed");
            ApplicationTest::Notes().push_back(
                RecordingControl::Live().count("second") ? "second during the click" : "first during the click");
        }
    };
    const unsigned id = WindowId();
    inject::MouseMove(id, 100, 100);
    inject::MouseButton(id, MouseButton::Left, true, 1, 100, 100);
    inject::MouseButton(id, MouseButton::Left, false, 1, 100, 100);
    Frames(3);
    // "loaded" comes from the script, and "first during the click" shows the old screen still
    // stood while the event was handled.
    EXPECT_EQ(Notes(), (Seen{"loaded", "first during the click"}));
    EXPECT_TRUE(checks::Logged("LoadControlTree(\"second.xml\") inside an event of the screen: the screen is "
                               "replaced when the event is over"));
    EXPECT_EQ(RecordingControl::Live().count("first"), 0u);
    ASSERT_EQ(RecordingControl::Live().count("second"), 1u);
    // The new screen saw no press: the release ends there.
    EXPECT_EQ(JournalOfKinds({"down", "up"}), Seen{"down"});
    // The hub still ends with the left button up, although no control took the release.
    EXPECT_FALSE(Core::inputHub.leftDown);
}

// The shift key held with a replayed key reaches an edit field of the screen
// with the key itself, through the real window.
TEST_F(ApplicationInputTest, AReplayedShiftRightReachesTheEditFieldWithTheShiftHeld)
{
    WriteGameFont("Green_34", 1, 12);
    WriteStartScript("LoadResource('fonts.xml')\nLoadControlTree('screen.xml')");
    WriteScreen("screen.xml", "<EditControl align='left'><position x='100' y='300'/><messageReceiver name='Name'/>"
                              "<width value='400'/><font name='Green_34'/><cursor width='2' color='#FF0000'/>"
                              "<disallowedSymbols template='false' textFormat='false' dos='false'/></EditControl>");
    Start();
    Frames(1);
    // Gives the field seven letters before the replay moves its cursor.
    MessageServer::SendMessage("Name", "set value abcdefg");
    // Every replayed event is due at the next frame, so all of them are taken together in the
    // Frames below.
    const std::string at = std::to_string(_app->GetFrameCount() + 1);
    ReplayEvents(at + " key-down Home\n" + at + " key-up Home\n" + at + " key-down Right\n" + at +
                 " key-up Right\n" + at + " key-down Left Shift\n" + at + " key-down Right\n" + at +
                 " key-down Right\n" + at + " key-down Right\n" + at + " key-up Left Shift\n");
    Frames(3);
    EditControl* field = EditControl::GetFocusOwner();
    ASSERT_NE(field, nullptr);
    // Home puts the cursor at 0 and Right moves it to 1. Shift is then pressed, and three Rights
    // move it to 4 while the selection anchor stays at 1.
    EXPECT_EQ(field->GetCursorPos(), 4);
    EXPECT_EQ(field->GetSelectionAnchor(), 1) << "the three shifted keys select";
    EXPECT_EQ(ErrorReports(), 0);
}

} // namespace

} // namespace app_test
