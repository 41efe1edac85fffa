// The road of the player's input: SDL events through the window procedure and
// the input hub to the root of the control tree, with positions mapped to
// the logical 800 x 600 screen.
#include "app/InputHub.h"
#include "app/Window.h"

#include "platform/EventInjection.h"
#include "render/RenderDevice.h"

#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Writes down what reaches the root of the tree.
class RecordingTarget : public InputTarget {
public:
    // Each pointer callback stores its kind and the coordinates the target was given as one
    // string, such as "move 100 499". A whole sequence can then be compared with one vector
    // equality, and the order of arrival is kept.
    void OnMouseMove(int x, int y) override { Note("move", x, y); }
    void OnMouseDown(int x, int y) override { Note("down", x, y); }
    void OnMouseUp(int x, int y) override { Note("up", x, y); }
    void OnDoubleClick(int x, int y) override { Note("double", x, y); }
    void OnRightButtonDown(int x, int y) override { Note("right-down", x, y); }
    void OnRightButtonUp(int x, int y) override { Note("right-up", x, y); }
    void OnRightButtonDouble(int x, int y) override { Note("right-double", x, y); }
    // A key's modifier flags follow it after a '+'.
    void OnMessage(const std::string& name, const std::string& param, int modifiers) override
    {
        // The '+' suffix is left out when no modifier is held. An unmodified key reads "KeyPress
        // -65"; with Shift held it reads "KeyPress -39 +1".
        seen.push_back(name + " " + param + (modifiers != 0 ? " +" + std::to_string(modifiers) : ""));
    }

    // Swapping with an empty vector returns everything recorded so far and leaves seen empty. Each
    // Take therefore checks only what arrived since the previous Take; Open relies on this to
    // discard the events of opening.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(seen);
        return taken;
    }

    std::vector<std::string> seen;

private:
    void Note(const char* what, int x, int y)
    {
        std::ostringstream text;
        text << what << " " << x << " " << y;
        seen.push_back(text.str());
    }
};

using Seen = std::vector<std::string>;

// With window, drawable and back buffer all the same size and the screen rectangle covering the
// buffer, the map only turns the rows. Logical y counts from the bottom, so window row 0 becomes
// 599 and row 599 becomes 0.
TEST(PictureRect, WindowAtItsOwnSizeIsTheIdentityWithTheRowsTurned)
{
    PictureRect picture = LocatePicture({800, 600}, {800, 600}, {800, 600}, Rect(0, 0, 800, 600));
    EXPECT_TRUE(picture.isWholeWindow);
    // HiDPI: twice the pixels, the same points.
    PictureRect hiDpi = LocatePicture({800, 600}, {1600, 1200}, {800, 600}, Rect(0, 0, 800, 600));
    EXPECT_TRUE(hiDpi.isWholeWindow);
    int x = 0;
    int y = 0;
    for (const PictureRect& p : {picture, hiDpi}) {
        MapToLogicalScreen(p, 0, 0, x, y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 599);
        MapToLogicalScreen(p, 799, 599, x, y);
        EXPECT_EQ(x, 799);
        EXPECT_EQ(y, 0);
    }
}

// Each case is traced down to window points. The 1280 x 1024 case scales 800 x 600 by 1.6 to 1280
// x 960, leaving bars of (1024 - 960) / 2 = 32. The last case scales by min(1024/1280, 768/720) =
// 0.8, so left = 160 x 0.8 = 128 and top = (768 - 576) / 2 = 96.
TEST(PictureRect, ScaledPicturesMapThroughTheRectangleTheyAreShownIn)
{
    struct Case {
        platform::Size window, drawable, backBuffer;
        Rect screen;
        float left, top, width, height;
    };
    const Case cases[] = {
        // Wide full screen: the back buffer is the display, the picture a
        // centred 960 x 720 in it.
        {{1280, 720}, {1280, 720}, {1280, 720}, Rect(160, 0, 960, 720), 160, 0, 960, 720},
        // The same at twice the pixels.
        {{1280, 720}, {2560, 1440}, {2560, 1440}, Rect(320, 0, 1920, 1440), 160, 0, 960, 720},
        // A 4:3 picture scaled up on a 1600 x 1200 display.
        {{1600, 1200}, {1600, 1200}, {800, 600}, Rect(0, 0, 800, 600), 0, 0, 1600, 1200},
        // A tall display: bars above and below.
        {{1280, 1024}, {1280, 1024}, {800, 600}, Rect(0, 0, 800, 600), 0, 32, 1280, 960},
        // A 1280 x 720 back buffer shown in a 1024 x 768 window.
        {{1024, 768}, {1024, 768}, {1280, 720}, Rect(160, 0, 960, 720), 128, 96, 768, 576},
    };
    for (const Case& c : cases) {
        PictureRect picture = LocatePicture(c.window, c.drawable, c.backBuffer, c.screen);
        SCOPED_TRACE(std::to_string(c.window.width) + "x" + std::to_string(c.window.height));
        EXPECT_FALSE(picture.isWholeWindow);
        EXPECT_FLOAT_EQ(picture.left, c.left);
        EXPECT_FLOAT_EQ(picture.top, c.top);
        EXPECT_FLOAT_EQ(picture.width, c.width);
        EXPECT_FLOAT_EQ(picture.height, c.height);
        int x = 0;
        int y = 0;
        // The picture's top-left point maps to (0, 600) here, not 599 as in the whole-window case.
        // Its centre maps to (400, 300).
        MapToLogicalScreen(picture, static_cast<int>(c.left), static_cast<int>(c.top), x, y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 600);
        MapToLogicalScreen(picture, static_cast<int>(c.left + c.width / 2), static_cast<int>(c.top + c.height / 2), x, y);
        EXPECT_EQ(x, 400);
        EXPECT_EQ(y, 300);
    }
}

// No window is involved: the hub is driven directly. Its y is still turned, so 100 becomes 599 -
// 100 = 499.
TEST(InputHub, ButtonsPassOnlyAReleaseAfterItsPressAndTheWheelAddsUp)
{
    RecordingTarget target;
    InputHub hub;
    hub.SetTarget(&target);
    hub.MouseMove(100, 100);
    hub.LeftUp();
    hub.RightUp();
    EXPECT_EQ(target.Take(), (Seen{"move 100 499"})) << "a release without a press is dropped";
    // A second press while the left button is held, and a left double click while it is held,
    // produce nothing. A right double click counts as the right button's press, so its release is
    // passed on.
    hub.LeftDown();
    hub.LeftDown();
    hub.LeftDoubleClick();
    hub.LeftUp();
    hub.RightDoubleClick();
    hub.RightUp();
    EXPECT_EQ(target.Take(), (Seen{"down 100 499", "up 100 499", "right-double 100 499", "right-up 100 499"}));
    // Turns add up in wheelRest. 40 x 3 reaches 120 and gives true. Then -100 and -100 reach -200:
    // false, with -80 left. Then -100 makes -180: false, with -60 left. Then +240 makes 180: true,
    // with 60 left.
    for (int step : {40, 40, 40, -100, -100, -100, 240}) {
        hub.Wheel(step);
    }
    EXPECT_EQ(target.Take(), (Seen{"MouseWheel true", "MouseWheel false", "MouseWheel false", "MouseWheel true"}));
    EXPECT_EQ(hub.wheelRest, 60);
}

// A real window with its render device; the events go through SDL's queue
// and the window procedure.
class WindowInputTest : public ::testing::Test {
protected:
    // The hub is global. It is reset and pointed at this test's target before any window exists,
    // so no state from another test leaks in.
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(platform::InitVideo(&error)) << error;
        platform::ResetModifiers();
        Core::inputHub.Reset();
        Core::inputHub.SetTarget(&_target);
    }

    // The target is cleared before the window goes. The display-size override that some tests set
    // is undone so it does not carry into the next test.
    void TearDown() override
    {
        Core::inputHub.SetTarget(nullptr);
        Core::inputHub.Reset();
        _window.reset();
        Render::device.GetGraphicsSystem()->OverrideDisplaySize(0, 0);
    }

    // The events produced by opening the window are delivered and then thrown away. Each test sees
    // only what it injects.
    void Open(bool fullScreen)
    {
        _window = std::make_unique<Window>(fullScreen);
        _id = _window->GetHandle()->GetId();
        Deliver();
        _target.Take();
    }

    // Everything in the queue through the window procedure; SDL answers "no
    // event" once where an earlier poll ended, so that is asked again.
    void Deliver(int codePage = 1252)
    {
        platform::Event event;
        // emptyPolls is never reset, so the loop ends after three empty answers in all, not three
        // in a row.
        for (int emptyPolls = 0; emptyPolls < 3;) {
            if (platform::PollEvent(event, codePage)) {
                _window->HandleInput(event);
            } else {
                ++emptyPolls;
            }
        }
    }

    RecordingTarget _target;
    std::unique_ptr<Window> _window;
    unsigned _id = 0;
};

namespace inject = platform::inject;
using platform::MouseButton;

TEST_F(WindowInputTest, WindowRowsAreTurnedAndButtonsFollowTheirPresses)
{
    Open(false);
    ASSERT_FALSE(_window->IsFullscreen());
    inject::MouseMove(_id, 0, 0);
    inject::MouseMove(_id, 799, 599);
    // This release comes before any press, so it leaves no trace in the expected list.
    inject::MouseButton(_id, MouseButton::Left, false, 1, 799, 599);
    inject::MouseButton(_id, MouseButton::Left, true, 1, 799, 599);
    inject::MouseButton(_id, MouseButton::Left, false, 1, 799, 599);
    // A press with a click count of 2 reaches the target as "double" rather than "down".
    inject::MouseButton(_id, MouseButton::Left, true, 2, 799, 599);
    // Released outside the window: still delivered.
    inject::MouseMove(_id, 900, -20);
    inject::MouseButton(_id, MouseButton::Left, false, 1, 900, -20);
    Deliver();
    // The release outside the window maps like any point: 599 - (-20) = 619.
    EXPECT_EQ(_target.Take(), (Seen{"move 0 599", "move 799 0", "down 799 0", "up 799 0", "double 799 0",
                                  "move 900 619", "up 900 619"}));
}

TEST_F(WindowInputTest, WideFullScreenMapsThePictureEdges)
{
    // A 1280 x 720 display: the 960 x 720 picture in the middle of the back
    // buffer, which is shown scaled into the window.
    Render::device.GetGraphicsSystem()->OverrideDisplaySize(1280, 720);
    Open(true);
    ASSERT_TRUE(_window->IsFullscreen());
    EXPECT_EQ(Render::device.GetScreenRect().x, 160);
    platform::Size window = _window->GetHandle()->GetSize();
    ASSERT_EQ(window.width, _window->GetHandle()->GetDrawableSize().width) << "no HiDPI here";
    // The back buffer is fitted into the window by the smaller axis ratio. The picture's left edge
    // is the buffer's centred margin plus its 160-pixel offset, both scaled and rounded to
    // nearest.
    const float scale = std::min(window.width / 1280.0f, window.height / 720.0f);
    const int left = static_cast<int>((window.width - 1280 * scale) / 2 + 160 * scale + 0.5f);
    const int height = static_cast<int>(720 * scale + 0.5f);
    // Top takes the larger half of the spare height when that height is odd.
    const int top = (window.height - height) - (window.height - height) / 2;
    inject::MouseMove(_id, left, top);
    Deliver();
    EXPECT_EQ(_target.Take(), (Seen{"move 0 600"}));
}

TEST_F(WindowInputTest, WheelKeysAndTypedCharacters)
{
    Open(false);
    for (int i = 0; i < 3; ++i) {
        inject::Wheel(_id, 40);
    }
    inject::Key(_id, "Left Ctrl", true);
    // The wheel turn made with Ctrl held leaves no entry. The one "MouseWheel true" in the list
    // comes from the three 40s.
    inject::Wheel(_id, 120);
    inject::Key(_id, "Left Ctrl", false);
    inject::Key(_id, "A", true);
    // A key repeat is passed on again as a press. The release of A passes nothing.
    inject::Key(_id, "A", true, true);
    inject::Key(_id, "A", false);
    inject::Key(_id, "Return", true);
    inject::Text(_id, "\xC3\xA9"); // é
    // Nothing from here to Alt's release appears in the list: not Alt's press, not Return, not the
    // typed x.
    inject::Key(_id, "Left Alt", true);
    inject::Key(_id, "Return", true);
    inject::Text(_id, "x");
    inject::Key(_id, "Left Alt", false);
    // Code page 1252 turns é into the single byte 233. Return gives both its key (-13) and its
    // character (13).
    Deliver(1252);
    // A modifier key's own press carries its flag.
    EXPECT_EQ(_target.Take(), (Seen{"MouseWheel true", "KeyPress -17 +2", "KeyPress -65", "KeyPress -65",
                                  "KeyPress -13", "KeyPress 13", "KeyPress 233"}));
}

// Shift's flag is 1 and Ctrl's is 2, so holding both gives +3. After both are released, Right
// arrives with no suffix.
TEST_F(WindowInputTest, KeysAndCharactersCarryTheModifierKeysHeldWithThem)
{
    Open(false);
    inject::Key(_id, "Left Shift", true);
    inject::Key(_id, "Right", true);
    inject::Text(_id, "A");
    inject::Key(_id, "Left Ctrl", true);
    inject::Key(_id, "C", true);
    inject::Key(_id, "Left Shift", false);
    inject::Key(_id, "Left Ctrl", false);
    inject::Key(_id, "Right", true);
    Deliver(1252);
    // Ctrl+C types the control character 3 as well.
    EXPECT_EQ(_target.Take(), (Seen{"KeyPress -16 +1", "KeyPress -39 +1", "KeyPress 65 +1", "KeyPress -17 +3",
                                  "KeyPress -67 +3", "KeyPress 3 +3", "KeyPress -39"}));
}

TEST_F(WindowInputTest, NothingReachesTheTreeWhileAMessageBoxIsOpen)
{
    Open(false);
    // The count is raised by hand and lowered only after Deliver, so every event is handled while
    // a box counts as open.
    ++Window::OpenMessageBoxCount();
    inject::MouseMove(_id, 10, 10);
    inject::MouseButton(_id, MouseButton::Left, true, 1, 10, 10);
    inject::Key(_id, "Space", true);
    Deliver();
    --Window::OpenMessageBoxCount();
    EXPECT_TRUE(_target.Take().empty());
    // The hub did not even record the press. A later release will therefore not be passed on as
    // its pair.
    EXPECT_FALSE(Core::inputHub.leftDown);
}

TEST_F(WindowInputTest, SmallDisplayAlwaysGetsAFullScreenWindow)
{
    Render::device.GetGraphicsSystem()->OverrideDisplaySize(640, 480);
    Open(false);
    EXPECT_TRUE(_window->IsFullscreen());
    // After the full-screen start, asking for a window is honoured. The small display is not taken
    // as wide, and no assertion is logged on the way.
    _window->SetWindowed();
    EXPECT_FALSE(_window->IsFullscreen());
    EXPECT_FALSE(Render::device.IsWideScreen());
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

} // namespace
