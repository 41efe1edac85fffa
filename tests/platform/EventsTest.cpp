// The window's input as the game's window procedure sees it: events put into
// SDL's queue (as the event replay and the player's devices do) come out in
// virtual-key codes, code-page text, click counts and 120-a-notch wheel steps.
#include "platform/EventInjection.h"
#include "platform/Events.h"
#include "platform/VirtualKeys.h"

#include "HiddenWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Each case gives VirtualKeyFromSdl both the keycode and the scancode. The 0x0444 row shows that
// when a layout's keycode is not a Latin letter, the scancode A still yields 65. A key with no
// classic code, such as volume up, yields 0.
TEST(VirtualKeys, SdlKeysMapToTheClassicCodes)
{
    // One row of the table: the SDL keycode and scancode passed in, and the classic code expected
    // back.
    struct Case {
        int keycode;
        int scancode;
        int expected;
    };
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 65},
        {SDLK_z, SDL_SCANCODE_Z, 90},
        {SDLK_0, SDL_SCANCODE_0, 48},
        {SDLK_9, SDL_SCANCODE_9, 57},
        {SDLK_F1, SDL_SCANCODE_F1, 112},
        {SDLK_F12, SDL_SCANCODE_F12, 123},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        {SDLK_UP, SDL_SCANCODE_UP, 38},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
        {SDLK_TAB, SDL_SCANCODE_TAB, 9},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
        {SDLK_LALT, SDL_SCANCODE_LALT, 18},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, 101},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, 189},
        // A non-Latin layout: the letter key still gives its position's code.
        {0x0444, SDL_SCANCODE_A, 65},
        // A key without a code.
        {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 0},
    };
    for (const Case& c : cases) {
        // The failure message names the key through SDL_GetKeyName, so a bad row can be found
        // without counting rows.
        EXPECT_EQ(platform::VirtualKeyFromSdl(c.keycode, c.scancode), c.expected) << SDL_GetKeyName(c.keycode);
    }
}

// Each test gets a hidden window whose id addresses every injected event.
class EventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        _window = testing_support::OpenHiddenWindow(&error);
        ASSERT_TRUE(_window) << error;
        _id = _window->GetId();
        // Events from opening the window are discarded first, so a test's first Next() returns its
        // own first injection. Modifiers are reset next, so a Ctrl or Alt held in an earlier test
        // cannot mark this test's keys.
        Drain();
        platform::ResetModifiers();
    }

    void Drain()
    {
        platform::Event event;
        // The loop has an empty body and stops at the first empty poll; code page 1252 is
        // arbitrary here because nothing is read.
        while (platform::PollEvent(event, 1252)) {
        }
    }

    // The next event that is not of a kind the test does not ask about. SDL
    // answers "no event" once where an earlier poll ended, so an empty
    // answer is asked again.
    platform::Event Next(int codePage = 1252)
    {
        platform::Event event;
        // Only empty polls count toward the limit of three. Events of type None are skipped
        // without counting, so the loop always ends on a real event or on three empty answers.
        for (int emptyPolls = 0; emptyPolls < 3;) {
            if (!platform::PollEvent(event, codePage)) {
                ++emptyPolls;
            } else if (event.type != platform::EventType::None) {
                return event;
            }
        }
        ADD_FAILURE() << "no event in the queue";
        // After the failure is recorded, a default Event is returned, so the caller's checks fail
        // instead of reading an unset event.
        return platform::Event();
    }

    std::unique_ptr<platform::GameWindow> _window;
    unsigned _id = 0;
};

TEST_F(EventsTest, KeysCarryTheirCodeRepeatAndControlCharacter)
{
    namespace inject = platform::inject;
    ASSERT_TRUE(inject::Key(_id, "A", true));
    // The fourth argument marks the press as a key repeat.
    ASSERT_TRUE(inject::Key(_id, "A", true, true));
    ASSERT_TRUE(inject::Key(_id, "Return", true));
    ASSERT_TRUE(inject::Key(_id, "Left Ctrl", true));
    ASSERT_TRUE(inject::Key(_id, "Z", true));
    ASSERT_TRUE(inject::Key(_id, "Left Ctrl", false));
    ASSERT_TRUE(inject::Key(_id, "Left Alt", true));
    ASSERT_TRUE(inject::Key(_id, "Return", true));
    ASSERT_TRUE(inject::Key(_id, "Left Alt", false));
    ASSERT_TRUE(inject::Key(_id, "A", false));
    // A key name SDL does not know is refused at injection, and nothing is queued for it.
    EXPECT_FALSE(inject::Key(_id, "No Such Key", true));

    platform::Event a = Next();
    EXPECT_EQ(a.type, platform::EventType::KeyDown);
    EXPECT_EQ(a.virtualKey, 65);
    EXPECT_FALSE(a.repeat);
    // A plain letter press carries no character.
    EXPECT_EQ(a.character, 0);
    platform::Event repeated = Next();
    EXPECT_EQ(repeated.virtualKey, 65);
    EXPECT_TRUE(repeated.repeat);
    platform::Event enter = Next();
    EXPECT_EQ(enter.virtualKey, 13);
    EXPECT_EQ(enter.character, 13);

    platform::Event ctrl = Next();
    EXPECT_EQ(ctrl.virtualKey, 17);
    EXPECT_TRUE(ctrl.modifiers.ctrl);
    platform::Event ctrlZ = Next();
    EXPECT_EQ(ctrlZ.virtualKey, 90);
    // Ctrl with a letter gives that letter's place in the alphabet as a control character. Z is
    // 90, and 90 - 64 = 26.
    EXPECT_EQ(ctrlZ.character, 26);
    // This is the Left Ctrl release.
    EXPECT_EQ(Next().type, platform::EventType::KeyUp);

    EXPECT_EQ(Next().virtualKey, 18);
    platform::Event altEnter = Next();
    EXPECT_TRUE(altEnter.modifiers.alt);
    EXPECT_EQ(altEnter.character, 0) << "Alt combinations take the system-key path";
    // The release of Alt itself already reports Alt as up.
    EXPECT_FALSE(Next().modifiers.alt) << "the Alt release";
    platform::Event up = Next();
    EXPECT_EQ(up.type, platform::EventType::KeyUp);
    EXPECT_EQ(up.virtualKey, 65);
}

TEST_F(EventsTest, TypedTextArrivesInTheCodePage)
{
    ASSERT_TRUE(platform::inject::Text(_id, "\xC3\xA9"));       // é
    ASSERT_TRUE(platform::inject::Text(_id, "\xD0\x96"));       // Ж
    ASSERT_TRUE(platform::inject::Text(_id, "\xD0\x96"));
    // Injected text is UTF-8, and PollEvent converts it to the code page it is given. Here é
    // becomes byte 0xE9 in code page 1252.
    platform::Event e = Next(1252);
    EXPECT_EQ(e.type, platform::EventType::Text);
    EXPECT_EQ(e.text, "\xE9");
    // In code page 1251, Ж is byte 0xC6; code page 1252 has no Ж.
    EXPECT_EQ(Next(1251).text, "\xC6");
    EXPECT_EQ(Next(1252).text, "?") << "a character the code page lacks";
    EXPECT_FALSE(platform::inject::Text(_id, std::string(40, 'x'))) << "longer than one text event holds";
}

TEST_F(EventsTest, MouseEventsCarryPositionClicksAndWheelSteps)
{
    namespace inject = platform::inject;
    ASSERT_TRUE(inject::MouseMove(_id, 10, 20));
    // The arguments are the button, down or up, the click count, then x and y. The click count of
    // 2 reaches the event unchanged.
    ASSERT_TRUE(inject::MouseButton(_id, platform::MouseButton::Left, true, 2, 10, 20));
    // A release with no matching press still arrives as ButtonUp.
    ASSERT_TRUE(inject::MouseButton(_id, platform::MouseButton::Right, false, 1, 11, 21));
    // The wheel delta is passed in 120-a-notch units. 40 is a third of a notch, and -240 is two
    // notches toward the user; both come out as given.
    ASSERT_TRUE(inject::Wheel(_id, 40));
    ASSERT_TRUE(inject::Wheel(_id, -240));

    platform::Event move = Next();
    EXPECT_EQ(move.type, platform::EventType::MouseMove);
    EXPECT_EQ(move.x, 10);
    EXPECT_EQ(move.y, 20);
    platform::Event press = Next();
    EXPECT_EQ(press.type, platform::EventType::ButtonDown);
    EXPECT_EQ(press.button, platform::MouseButton::Left);
    EXPECT_EQ(press.clicks, 2);
    platform::Event release = Next();
    EXPECT_EQ(release.type, platform::EventType::ButtonUp);
    EXPECT_EQ(release.button, platform::MouseButton::Right);
    EXPECT_EQ(Next().wheelDelta, 40);
    EXPECT_EQ(Next().wheelDelta, -240);
}

TEST_F(EventsTest, WindowNotificationsAndTheMouseOverTheWindow)
{
    namespace inject = platform::inject;
    ASSERT_TRUE(inject::Focus(_id, false));
    ASSERT_TRUE(inject::Focus(_id, true));
    ASSERT_TRUE(inject::Expose(_id));
    // Shown(false) arrives as Hidden.
    ASSERT_TRUE(inject::Shown(_id, false));
    ASSERT_TRUE(inject::Shown(_id, true));
    ASSERT_TRUE(inject::Close(_id));
    ASSERT_TRUE(inject::Quit());
    EXPECT_EQ(Next().type, platform::EventType::FocusLost);
    EXPECT_EQ(Next().type, platform::EventType::FocusGained);
    EXPECT_EQ(Next().type, platform::EventType::Exposed);
    EXPECT_EQ(Next().type, platform::EventType::Hidden);
    EXPECT_EQ(Next().type, platform::EventType::Shown);
    EXPECT_EQ(Next().type, platform::EventType::WindowClose);
    EXPECT_EQ(Next().type, platform::EventType::Quit);

    // IsMouseInside changes as the enter and leave events are polled.
    ASSERT_TRUE(inject::MouseInside(_id, true));
    EXPECT_EQ(Next().type, platform::EventType::MouseEntered);
    EXPECT_TRUE(_window->IsMouseInside());
    ASSERT_TRUE(inject::MouseInside(_id, false));
    EXPECT_EQ(Next().type, platform::EventType::MouseLeft);
    EXPECT_FALSE(_window->IsMouseInside());
    // A move over the window counts as entering it; a captured move outside
    // as leaving.
    ASSERT_TRUE(inject::MouseMove(_id, 5, 5));
    // The event itself is discarded. Polling it is what updates whether the mouse is inside.
    Next();
    EXPECT_TRUE(_window->IsMouseInside());
    // An x of -3 is left of the window, so this move counts as leaving.
    ASSERT_TRUE(inject::MouseMove(_id, -3, 5));
    Next();
    EXPECT_FALSE(_window->IsMouseInside());
}

} // namespace
