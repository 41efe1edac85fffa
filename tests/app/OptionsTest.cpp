// The options dialog's controller in the running application: the opening
// and closing protocol with the panel and the requester, "cancel" putting
// back every setting, the volumes and the window mode that follow their
// settings every frame; the window's place when it leaves full screen; and
// the developer's game-speed keys.
#include "ApplicationFixture.h"

#include "app/OptionsDispatcherControl.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "platform/EventInjection.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"

#include "../controls/RecordingAudioDevice.h"

namespace app_test {
namespace {

using controls_test::TestReceiver;
using Seen = std::vector<std::string>;
namespace inject = platform::inject;

const std::string OPTIONS_DISPATCHER = "Options dispatcher";

int CountInLog(const std::string& text)
{
    const std::string log = testing_support::ReadLog();
    int count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        ++count;
    }
    return count;
}

// Nothing reported: no error, no failed check.
bool NothingReported() { return CountInLog("Error: ") + CountInLog("Assertion failed") == 0; }

class OptionsTest : public ApplicationTest {
protected:
    void TearDown() override
    {
        _mover = nullptr;
        _requester = nullptr;
        ApplicationTest::TearDown();
        Render::device.GetGraphicsSystem()->OverrideDisplaySize(0, 0);
    }

    // A screen with the controller, the panel and the requester standing in
    // as recording receivers; the sound system on a recording device with a
    // sample and a track playing.
    // Behind the controller, the screen's own Escape ("Beneath").
    void StartWithOptions(ApplicationOptions options = ApplicationOptions())
    {
        WriteScreen("screen.xml", "<FixedChildrenListControl><children>"
                                  "<OptionsDispatcherControl><messageReceiver name='Options dispatcher'/>"
                                  "</OptionsDispatcherControl>"
                                  "<KeyListeningControl><keys><key value='VK_ESCAPE' receiver='Beneath' "
                                  "message='Escape'/></keys></KeyListeningControl>"
                                  "</children></FixedChildrenListControl>");
        WriteStartScript("LoadControlTree('screen.xml')");
        Start(options);
        Frames(1);
        _mover = HardPointer<TestReceiver>(new TestReceiver("Options mover"));
        _requester = HardPointer<TestReceiver>(new TestReceiver("Menu"));
        Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
        sound.Shutdown();
        _sound = std::make_shared<sound_testing::RecordingAudioDevice::Record>();
        sound.Init(std::make_unique<sound_testing::RecordingAudioDevice>(_sound, 24,
            Sound::SoundSystemImpl::TRACK_CHANNELS));
        sound.LoadSample("bubble", "bubble.wav", 4);
        sound.LoadTrack("menu", "menu.ogg");
        sound.PlaySample("bubble", Sound::SoundSystemImpl::DEFAULT_PAN, true);
        sound.PlayTrack("menu", true);
    }

    void Send(const std::string& message) { MessageServer::SendMessage(OPTIONS_DISPATCHER, message); }

    void Open(const std::string& finishMessage = "Options closed")
    {
        Send("report finish to Menu");
        Send("set finish message " + finishMessage);
        Send("Show dialog");
    }

    // As the sliders and check boxes write them: for the player and globally
    // where the setting is kept both ways.
    static void SetVolumes(float sound, float music)
    {
        PermanentStorage::SetLocalFloat("Sound Volume", sound);
        PermanentStorage::SetGlobalFloat("Sound Volume", sound);
        PermanentStorage::SetLocalFloat("Music Volume", music);
        PermanentStorage::SetGlobalFloat("Music Volume", music);
    }

    float ChannelVolume(const std::string& path) const
    {
        const sound_testing::RecordingAudioDevice::Channel* channel = _sound->Playing(path);
        return channel ? channel->volume : -1.0f;
    }

    HardPointer<TestReceiver> _mover;
    HardPointer<TestReceiver> _requester;
    std::shared_ptr<sound_testing::RecordingAudioDevice::Record> _sound;
};

const Seen MOVE_IN{"report arrival to null", "set arrival message null", "move to in"};
const Seen MOVE_OUT{"report arrival to null", "set arrival message null", "move to out"};

TEST_F(OptionsTest, CancelPutsBackEverySettingAndTheNextFrameTheVolumes)
{
    StartWithOptions();
    SetVolumes(0.8f, 0.6f);
    PermanentStorage::SetLocalBool("isCursorCustom", true);
    PermanentStorage::SetGlobalBool("isCursorCustom", true);
    PermanentStorage::SetLocalBool("Show game field hints", false);
    Frames(1);
    EXPECT_EQ(Sound::GetSoundSystem().GetSoundVolume(), 80);
    EXPECT_FLOAT_EQ(ChannelVolume("sound/menu.ogg"), 0.6f);

    Open();
    EXPECT_EQ(_mover->_received, MOVE_IN);
    SetVolumes(0.25f, 0.125f);
    PermanentStorage::SetLocalBool("isCursorCustom", false);
    PermanentStorage::SetLocalBool("Show game field hints", true);
    PermanentStorage::SetLocalBool("Show shop tips", false);
    PermanentStorage::SetLocalBool("Relaxed game mode", true);
    Frames(1);
    EXPECT_FLOAT_EQ(ChannelVolume("sound/bubble.wav"), 0.25f);
    EXPECT_FLOAT_EQ(ChannelVolume("sound/menu.ogg"), 0.13f) << "round(12.5) is 13";
    _mover->_received.clear();

    Send("Options cancel");
    EXPECT_EQ(_mover->_received, MOVE_OUT);
    EXPECT_EQ(_requester->_received, Seen{"Options closed"});
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("Sound Volume"), 0.8f);
    EXPECT_FLOAT_EQ(PermanentStorage::GetGlobalFloat("Music Volume"), 0.6f);
    EXPECT_TRUE(PermanentStorage::GetLocalBool("isCursorCustom"));
    EXPECT_TRUE(PermanentStorage::GetGlobalBool("isCursorCustom"));
    EXPECT_FALSE(PermanentStorage::GetLocalBool("Show game field hints"));
    EXPECT_TRUE(PermanentStorage::GetLocalBool("Show shop tips"));
    EXPECT_FALSE(PermanentStorage::GetLocalBool("Relaxed game mode"));
    Frames(1);
    EXPECT_EQ(Sound::GetSoundSystem().GetSoundVolume(), 80);
    EXPECT_EQ(Sound::GetSoundSystem().GetMusicVolume(), 60);
    EXPECT_FLOAT_EQ(ChannelVolume("sound/bubble.wav"), 0.8f);
    EXPECT_FLOAT_EQ(ChannelVolume("sound/menu.ogg"), 0.6f);
    // Applied once: an unchanged setting leaves the channels alone.
    _sound->channels[0].volume = 0.5f;
    Frames(2);
    EXPECT_EQ(_sound->channels[0].volume, 0.5f);
    EXPECT_EQ(_requester->_received.size(), 1u);
    EXPECT_TRUE(NothingReported()) << testing_support::ReadLog();
}

TEST_F(OptionsTest, OkKeepsTheChangesAndTheRequesterMayOpenAgainAtOnce)
{
    StartWithOptions();
    SetVolumes(1.0f, 1.0f);
    // The requester opens the dialog again as soon as it hears it closed.
    _requester->_onMessage = [this](const std::string& message) {
        if (message == "first closed") {
            Open("second closed");
        }
    };
    Open("first closed");
    SetVolumes(0.5f, 0.4f);
    Send("Options ok");
    EXPECT_EQ(_requester->_received, Seen{"first closed"});
    EXPECT_EQ(_mover->_received.back(), "move to in") << "open again";
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("Sound Volume"), 0.5f);
    // The second opening keeps what the first one left.
    SetVolumes(0.1f, 0.1f);
    Send("Options cancel");
    EXPECT_EQ(_requester->_received, (Seen{"first closed", "second closed"}));
    EXPECT_FLOAT_EQ(PermanentStorage::GetGlobalFloat("Sound Volume"), 0.5f);
    EXPECT_FLOAT_EQ(PermanentStorage::GetGlobalFloat("Music Volume"), 0.4f);
    EXPECT_TRUE(NothingReported()) << testing_support::ReadLog();
}

TEST_F(OptionsTest, StepsOutOfTurnAreReportedAndChangeNothing)
{
    StartWithOptions();
    SetVolumes(0.7f, 0.7f);
    // Closing what is not open would write settings never kept.
    Send("Options cancel");
    Send("Options ok");
    EXPECT_EQ(CountInLog("Assertion failed: _isShowing"), 2);
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("Sound Volume"), 0.7f);
    EXPECT_TRUE(_mover->_received.empty());
    EXPECT_TRUE(_requester->_received.empty());

    // A second opening would keep the first one's changes for the cancel.
    Open();
    SetVolumes(0.2f, 0.2f);
    Send("Show dialog");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: !_isShowing"));
    Send("Options cancel");
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("Sound Volume"), 0.7f);
    EXPECT_EQ(_requester->_received, Seen{"Options closed"});

    Send("Show options");
    EXPECT_TRUE(checks::Logged("Сообщение Show options не обработано получателем Options dispatcher"));
}

// Escape while the dialog shows is its Cancel and goes no further; while it
// is closed the screen beneath has it.
TEST_F(OptionsTest, EscapeCancelsTheOpenDialogAndOnlyThenStaysFromTheScreenBeneath)
{
    StartWithOptions();
    HardPointer<TestReceiver> beneath(new TestReceiver("Beneath"));
    const auto escape = [this] {
        inject::Key(WindowId(), "Escape", true);
        inject::Key(WindowId(), "Escape", false);
        // A window message a frame.
        Frames(2);
    };
    SetVolumes(0.8f, 0.6f);
    escape();
    EXPECT_EQ(beneath->_received, Seen{"Escape"});
    EXPECT_TRUE(_mover->_received.empty());

    Open();
    SetVolumes(0.2f, 0.1f);
    PermanentStorage::SetLocalBool("Relaxed game mode", true);
    _mover->_received.clear();
    escape();
    EXPECT_EQ(beneath->_received, Seen{"Escape"}) << "the dialog's key";
    EXPECT_EQ(_mover->_received, MOVE_OUT);
    EXPECT_EQ(_requester->_received, Seen{"Options closed"});
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("Sound Volume"), 0.8f);
    EXPECT_FLOAT_EQ(PermanentStorage::GetGlobalFloat("Music Volume"), 0.6f);
    EXPECT_FALSE(PermanentStorage::GetLocalBool("Relaxed game mode"));

    escape();
    EXPECT_EQ(beneath->_received, (Seen{"Escape", "Escape"})) << "closed again";
    EXPECT_EQ(_requester->_received.size(), 1u);
    EXPECT_TRUE(NothingReported()) << testing_support::ReadLog();
}

TEST_F(OptionsTest, WindowFollowsTheFullScreenSettingAndLeavesItCentred)
{
    Render::device.GetGraphicsSystem()->OverrideDisplaySize(1024, 768);
    StartWithOptions();
    ASSERT_FALSE(_app->GetWindow()->IsFullscreen());
    PermanentStorage::SetLocalBool("isFullScreen", true);
    Frames(1);
    EXPECT_TRUE(_app->GetWindow()->IsFullscreen());
    EXPECT_TRUE(PermanentStorage::GetGlobalBool("isFullScreen")) << "the player's value is the global one";
    // Alt+Enter only changes the setting; the controller switches.
    const unsigned id = WindowId();
    inject::Key(id, "Left Alt", true);
    inject::Key(id, "Return", true);
    inject::Key(id, "Left Alt", false);
    Frames(2);
    EXPECT_FALSE(_app->GetWindow()->IsFullscreen());
    const platform::Size size = _app->GetWindow()->GetHandle()->GetSize();
    EXPECT_EQ(size.width, 800);
    EXPECT_EQ(size.height, 600);
    // Offscreen windows have no frame: the client area is centred.
    int x = 0;
    int y = 0;
    _app->GetWindow()->GetHandle()->GetClientPosition(&x, &y);
    EXPECT_EQ(x, 112);
    EXPECT_EQ(y, 84);
    EXPECT_TRUE(NothingReported()) << testing_support::ReadLog();
}

TEST_F(OptionsTest, ScreensaverKeepsItsWindowWhateverTheSetting)
{
    StartWithOptions();
    PermanentStorage::SetGlobalBool("temp:ScreensaverMode", true);
    PermanentStorage::SetLocalBool("isFullScreen", true);
    Frames(2);
    EXPECT_FALSE(_app->GetWindow()->IsFullscreen());
    PermanentStorage::SetGlobalBool("temp:ScreensaverMode", false);
    Frames(1);
    EXPECT_TRUE(_app->GetWindow()->IsFullscreen());
}

TEST(WindowPlacement, LeavingFullScreenPutsTheFrameAsTheDisplayAllows)
{
    const platform::Borders frame{24, 4, 4, 4};
    struct Case {
        platform::Size display;
        platform::Borders borders;
        Point expected;
    } cases[] = {
        // The caption and the top border above the screen, the client area
        // from the left edge.
        {{800, 600}, frame, Point(0, -28)},
        {{800, 600}, platform::Borders(), Point(0, 0)},
        // Centred by the client area an 800 x 600 frame holds (792 x 572).
        {{1024, 768}, frame, Point(512 - 396, 384 - 286)},
        {{1920, 1080}, platform::Borders(), Point(560, 240)},
    };
    for (const Case& c : cases) {
        const Point at = Window::WindowedFramePosition(c.display, c.borders);
        EXPECT_EQ(at, c.expected) << c.display.width << " x " << c.display.height;
    }
}

// The game speed, with "time scale " and the speed drawn in the font at the
// top right while it is not normal.
class TimeScaleTest : public ApplicationTest {
protected:
    void StartWithScales(const std::string& scales)
    {
        WriteGameFont("Green_34", 1, 12);
        WriteScreen("screen.xml", "<TimeScaleControl><position x='790' y='560'/><font name='Green_34'/>"
                                  "<scales " + scales + "/></TimeScaleControl>");
        WriteStartScript("LoadResource('fonts.xml')\nLoadControlTree('screen.xml')");
        Start();
        Frames(1);
    }

    float Press(const char* key)
    {
        inject::Key(WindowId(), key, true);
        inject::Key(WindowId(), key, false);
        Frames(2);
        return PermanentStorage::GetGlobalFloatOrDef("temp:Time scale", 1.0f);
    }

    // Lit pixels left of the control's position, along the text's middle.
    int TextPixels()
    {
        int lit = 0;
        for (int x = 500; x < 790; x += 2) {
            lit += (Pixel(x, 575) & 0xFFFFFF) != 0 ? 1 : 0;
        }
        return lit;
    }
};

TEST_F(TimeScaleTest, PauseAndScrollLockStepThroughTheSpeedsOnlyForTheDeveloper)
{
    StartWithScales("a='1.0' b='0.5' c='2.0' d='4.0'");
    PermanentStorage::SetGlobalBool("temp:dev", false);
    EXPECT_EQ(Press("Pause"), 1.0f);
    EXPECT_EQ(Press("ScrollLock"), 1.0f);

    PermanentStorage::SetGlobalBool("temp:dev", true);
    EXPECT_EQ(TextPixels(), 0);
    EXPECT_EQ(Press("Pause"), 0.5f);
    EXPECT_GT(TextPixels(), 10) << "the speed is shown";
    EXPECT_EQ(Press("Pause"), 1.0f);
    EXPECT_EQ(TextPixels(), 0);
    EXPECT_EQ(Press("ScrollLock"), 2.0f);
    EXPECT_EQ(Press("ScrollLock"), 4.0f);
    EXPECT_EQ(Press("ScrollLock"), 1.0f);
    EXPECT_TRUE(NothingReported()) << testing_support::ReadLog();
}

TEST_F(TimeScaleTest, SpeedsThatCouldStopTheGameAreReportedAndLeftOut)
{
    StartWithScales("a='0.5' b='0' c='-1'");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: scale > 0.0f"));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: Float::Parse(_scales[0]) == 1.0f"));
    PermanentStorage::SetGlobalBool("temp:dev", true);
    // Without the normal speed first a search could go on for ever: the
    // keys do nothing.
    EXPECT_EQ(Press("Pause"), 1.0f);
    EXPECT_EQ(Press("ScrollLock"), 1.0f);
}

} // namespace
} // namespace app_test
