// The expanding hint panel: its states and their messages, the ways it
// goes (hide, a key, a click outside after the wait, its visible time), the
// stretched backgrounds and the arrow drawn where it points.

#include "WidgetsTestSupport.h"

#include "controls/MessageServer.h"
#include "platform/VirtualKeys.h"
#include "widgets/ExpandingControl.h"

using namespace widgets_test;
using controls_test::TestReceiver;

namespace {

// The mesh's corners are drawn at alpha 254 of 255.
bool IsRed(std::uint32_t pixel) { return (pixel >> 16) >= 0xF0 && (pixel & 0xFFFF) == 0; }
const std::uint32_t GREEN_PIXEL = 0x00FF00u;
const std::uint32_t BLUE_PIXEL = 0x0000FFu;

// Puts the panel at (100, 100) as receiver "Hint", coming up in 0.5 s, going in 0.4 s, with a 1 s
// wait. The caller's extra elements go before a non-capturing "content" child.
std::string Panel(const std::string& attributes, const std::string& inside)
{
    return "<ControlContainer><ExpandingControl " + attributes +
           "><messageReceiver name=\"Hint\"/><position x=\"100\" y=\"100\"/>"
           "<actionsTime showTime=\"0.5\" hideTime=\"0.4\" waitTime=\"1\"/>" + inside +
           "<children><RecordingControl name=\"content\" capture=\"false\"/></children>"
           "</ExpandingControl></ControlContainer>";
}

class ExpandingControlTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        AddTexture("back", Solid(40, 20, RED));
        AddTexture("top", Solid(40, 20, RED));
        AddTexture("bottom", Solid(40, 10, GREEN));
        AddTexture("arrow", Solid(20, 10, BLUE));
        // These receivers answer to the names that the onClose and pause elements below send to.
        _script = HardPointer<TestReceiver>(new TestReceiver("Script"));
        _game = HardPointer<TestReceiver>(new TestReceiver("Game"));
    }

    void TearDown() override
    {
        // The screen is released before the receivers it may send to.
        _container = nullptr;
        _script = nullptr;
        _game = nullptr;
        WidgetsTest::TearDown();
    }

    // The panel's name belongs to one panel at a time: the last one goes
    // first.
    void LoadScreen(const std::string& screen)
    {
        _container = nullptr;
        Load(screen);
    }

    void LoadPanel(const std::string& attributes = "", const std::string& inside = "")
    {
        // The default background is the 20-tall "back" picture asked to be 20 tall.
        LoadScreen(Panel(attributes, "<resizeable height=\"20\" textureId=\"back\"/>" + inside));
        _panel = Root<ExpandingControl>();
        ASSERT_TRUE(_panel != NULL);
    }

    // The state is read as the reply to a "get state" message rather than from the control.
    std::string State() { return MessageServer::SendMessageReply("Hint", "get state"); }

    void Send(const std::string& message) { MessageServer::SendMessage("Hint", message); }

    HardPointer<TestReceiver> _script;
    HardPointer<TestReceiver> _game;
    WeakPointer<ExpandingControl> _panel;
};

TEST_F(ExpandingControlTest, ComesUpOnShowAndGoesOnHideTellingThePausedGameAndTheCloseReceiver)
{
    // Trace: show at 0, hide at 0.3 (still coming up, so only the close message is timed), visible
    // at 0.6, and at 0.75 the close message goes, 0.45 s after that hide and past the 0.4 s hide
    // time.
    LoadPanel("", "<onClose receiver=\"Script\" message=\"hint closed\"/><pause name=\"Game\"/>");
    EXPECT_EQ(State(), "invisible");
    Send("show");
    EXPECT_EQ(State(), "show");
    EXPECT_EQ(_game->_received, std::vector<std::string>{"Pause hint"});
    Update(0.3f);
    Send("hide");
    EXPECT_EQ(State(), "show") << "a hide while coming up only schedules the close message";
    EXPECT_EQ(_game->_received.size(), 1u);
    Update(0.3f);
    EXPECT_EQ(State(), "visible");
    EXPECT_TRUE(_script->_received.empty());
    Update(0.15f);
    EXPECT_EQ(_script->_received, std::vector<std::string>{"hint closed"}) << "0.4 s after that hide";
    _script->_received.clear();

    // A hide while visible starts going at once and unpauses the game, and the close message
    // follows after the 0.4 s hide time: none at 0.35 s, sent and invisible at 0.45 s.
    Send("hide");
    EXPECT_EQ(State(), "hide");
    EXPECT_EQ(_game->_received, (std::vector<std::string>{"Pause hint", "Continue hint"}));
    Update(0.35f);
    EXPECT_TRUE(_script->_received.empty());
    EXPECT_EQ(State(), "hide");
    Update(0.1f);
    EXPECT_EQ(_script->_received, std::vector<std::string>{"hint closed"});
    EXPECT_EQ(State(), "invisible");
    EXPECT_EQ(testing_support::ReadLog().find("ERROR"), std::string::npos) << testing_support::ReadLog();
}

TEST_F(ExpandingControlTest, AKeyOrAClickOutsideAfterTheWaitOrTheVisibleTimeHidesIt)
{
    // At 0.6 s after the show the panel is visible but the 1 s wait has not passed, so clicks
    // outside or inside are ignored; at 1.1 s an outside press hides it.
    LoadPanel("hideByClick=\"true\"");
    Send("show");
    Update(0.6f);
    Move(500, 500);
    Press(500, 500);
    Release(500, 500);
    EXPECT_EQ(State(), "visible") << "the wait time runs";
    Move(110, 110);
    Press(110, 110);
    Release(110, 110);
    EXPECT_EQ(State(), "visible") << "a click inside before the wait is the panel's";
    Update(0.5f);
    Move(500, 500);
    Press(500, 500);
    EXPECT_EQ(State(), "hide");
    // After the wait a click on the panel closes it as well.
    LoadPanel("hideByClick=\"true\"");
    Send("show");
    Update(0.6f);
    Update(0.5f);
    Move(110, 110);
    Press(110, 110);
    EXPECT_EQ(State(), "hide");

    // Without hideByClick even a late outside press is ignored, but the Return key still hides the
    // panel.
    LoadPanel();
    Send("show");
    Update(0.6f);
    Update(1.0f);
    Move(500, 500);
    Press(500, 500);
    EXPECT_EQ(State(), "visible") << "no hideByClick";
    Key(platform::vk::Return);
    EXPECT_EQ(State(), "hide");

    // Trace: 0.6 + 1.0 + 0.3 = 1.9 s is still visible, and 0.2 s more passes 2 s and starts
    // hiding. After 0.5 s it is gone; a second show then stays visible for 3 s.
    LoadPanel("visibleTime=\"2\"");
    Send("show");
    Update(0.6f);
    Update(1.0f);
    Update(0.3f);
    EXPECT_EQ(State(), "visible");
    Update(0.2f);
    EXPECT_EQ(State(), "hide");
    Update(0.5f);
    Send("show");
    Update(1.0f);
    Update(1.0f);
    Update(1.0f);
    EXPECT_EQ(State(), "visible") << "the visible time is counted once";
}

TEST_F(ExpandingControlTest, TheSinglePictureStretchesItsMiddleToTheHeightButNeverShrinks)
{
    // At y 100 a 60-tall panel is red down to row 158 and empty at 162; before the show nothing is
    // drawn.
    LoadScreen(Panel("", "<resizeable height=\"60\" textureId=\"back\"/>"));
    DrawFrame();
    EXPECT_EQ(Pixel(120, 110), 0u) << "invisible";
    EndFrame();
    Send("show");
    Update(0.6f);
    DrawFrame();
    EXPECT_TRUE(IsRed(Pixel(120, 101)));
    EXPECT_TRUE(IsRed(Pixel(120, 158))) << "60 tall";
    EXPECT_EQ(Pixel(120, 162), 0u);
    EndFrame();

    // Asked for 10, the panel keeps the 20 rows of its picture: red at 118, empty at 122.
    LoadScreen(Panel("", "<resizeable height=\"10\" textureId=\"back\"/>"));
    Send("show");
    Update(0.6f);
    DrawFrame();
    EXPECT_TRUE(IsRed(Pixel(120, 118))) << "20 tall as the picture";
    EXPECT_EQ(Pixel(120, 122), 0u);
    EndFrame();
}

TEST_F(ExpandingControlTest, TopAndBottomPicturesFillTheHeightAndTheArrowPointsInScreenCoordinates)
{
    // The path moves the panel from 50 above its place down to it, and the arrow's point is at
    // screen (300, 300) facing right.
    LoadScreen(Panel("", "<resizeable height=\"80\" textureTopId=\"top\" textureBottomId=\"bottom\"/>"
                   "<directArrow x=\"300\" y=\"300\" direction=\"right\" textureId=\"arrow\"/>"
                   "<PathMoverForMessages><point x=\"0\" y=\"-50\"/><point x=\"0\" y=\"0\"/></PathMoverForMessages>"));
    Send("show");
    // Two 0.5 s steps put the panel past its 0.5 s show time and at the path's end.
    Update(0.5f);
    Update(0.5f);
    BeginFrame();
    _container->Draw();
    EXPECT_EQ(Pixel(120, 105), GREEN_PIXEL) << "the bottom picture";
    EXPECT_TRUE(IsRed(Pixel(120, 130))) << "the top's lower half stretched down";
    EXPECT_TRUE(IsRed(Pixel(120, 178))) << "up to the height";
    EXPECT_EQ(Pixel(120, 182), 0u);
    EXPECT_EQ(Pixel(287, 300), BLUE_PIXEL) << "the arrow lies behind its point, not at the panel";
    EXPECT_EQ(Pixel(305, 300), 0u);
    EndFrame();

    Send("hide");
    // 0.2 s of the 0.4 s hide brings the panel halfway up the path, 25 of its 50 pixels.
    Update(0.2f);
    BeginFrame();
    _container->Draw();
    EXPECT_EQ(Pixel(120, 105 - 25), GREEN_PIXEL) << "halfway back along the path";
    EXPECT_EQ(Pixel(276, 300 - 25), BLUE_PIXEL) << "the arrow follows the path, a fifth of its swing on";
    EndFrame();
    EXPECT_EQ(testing_support::ReadLog().find("ERROR"), std::string::npos) << testing_support::ReadLog();
}

} // namespace
