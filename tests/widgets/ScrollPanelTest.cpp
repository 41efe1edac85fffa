// Scroll panels driven by their end buttons, the wheel and scroll requests,
// with recording buttons, dispatcher and slider; and the dispatcher that
// stands for the buttons.

#include "WidgetsTestSupport.h"

#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "storage/PermanentStorage.h"
#include "widgets/ScrollPanelControls.h"

using namespace widgets_test;
using controls_test::TestReceiver;

namespace {

using Texts = std::vector<std::string>;

// Checkpoints 0, 100, 200, 300, 400; 1000 units a second, 20 a frame.
std::string Panel(const std::string& attributes = "", int amount = 5, const std::string& position = "")
{
    // attributes go into the opening tag and position just before the receiver. The single child
    // takes the mouse, which the wheel test relies on.
    return "<VScrollPanelControl speed=\"1000\" storageMode=\"object\" " + attributes + ">" + position +
           "<messageReceiver name=\"List\"/><checkpoints base=\"0\" difference=\"100\" amount=\"" +
           std::to_string(amount) + "\"/><children><RecordingControl name=\"row\" handle=\"true\"/></children>"
           "</VScrollPanelControl>";
}

class ScrollPanelTest : public WidgetsTest {
protected:
    void TearDown() override
    {
        _min = nullptr;
        _max = nullptr;
        _dispatcher = nullptr;
        _slider = nullptr;
        WidgetsTest::TearDown();
    }

    void LoadPanel(const std::string& panel)
    {
        Load("<ControlContainer>" + panel + "</ControlContainer>");
    }

    WeakPointer<VScrollPanelControl> PanelControl() const { return Root<VScrollPanelControl>(); }
    int Position() const { return PanelControl()->GetPosition(); }

    // The default 0.02 s step gives the 20 units a frame of the stated speed.
    void Frames(int count, float dt = 0.02f)
    {
        for (int i = 0; i < count; ++i) {
            Update(dt);
        }
    }

    // Sends the two reports an end button gives for a press and release, with no frame in between.
    void Click(const std::string& end)
    {
        MessageServer::SendMessage("List", end + " pressed");
        MessageServer::SendMessage("List", end + " not pressed");
    }

    // The receivers the panel "List" talks to: its two end buttons, its dispatcher, and the slider
    // named later with "scroll name Bar".
    HardPointer<TestReceiver> _min{new TestReceiver("List min button")};
    HardPointer<TestReceiver> _max{new TestReceiver("List max button")};
    HardPointer<TestReceiver> _dispatcher{new TestReceiver("List button dispatcher")};
    HardPointer<TestReceiver> _slider{new TestReceiver("Bar")};
};

TEST_F(ScrollPanelTest, AClickMovesOneCheckpointAndAHoldCoastsToTheNextOne)
{
    LoadPanel(Panel());
    // A min click moves the position up by one checkpoint, from 0 to 100, and 30 frames (600
    // units) are enough to finish the move.
    Click("min");
    Frames(30);
    EXPECT_EQ(Position(), 100);
    EXPECT_EQ(PanelControl()->GetPosition(), 100);
    EXPECT_EQ(MessageServer::SendMessageReply("List", "get Y"), "100") << "the panel's y follows";

    Click("min");
    Click("min");
    Frames(30);
    EXPECT_EQ(Position(), 300) << "two quick clicks, two checkpoints";

    // Held for a quarter of a second (250 units) and let go between two
    // checkpoints: it goes back down to the one below the release.
    MessageServer::SendMessage("List", "max pressed");
    Frames(12);
    EXPECT_NEAR(Position(), 60, 1);
    MessageServer::SendMessage("List", "max not pressed");
    Frames(30);
    EXPECT_EQ(Position(), 0);
    EXPECT_EQ(PanelControl()->GetCheckpointsToGo(), 0);

    // A click at the end moves nothing.
    Click("max");
    // At checkpoint 0 a max click has nowhere to go, so the position stays at 0.
    Frames(5);
    EXPECT_EQ(Position(), 0);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ScrollPanelTest, NoticesGoOutOnlyWhenTheyChange)
{
    LoadPanel(Panel());
    Frames(3);
    // After the first frames, each end button has heard its state once: at 0 the max end is at its
    // minimum and the min end is not at its maximum.
    EXPECT_EQ(_max->_received, Texts{"position minimal"});
    EXPECT_EQ(_min->_received, Texts{"position not maximal"});
    for (int i = 0; i < 4; ++i) {
        Click("min");
    }
    Frames(60);
    EXPECT_EQ(Position(), 400);
    // Four clicks carry the panel from 0 to 400, and each button hears exactly one new notice,
    // when its state changes.
    EXPECT_EQ(_max->_received, (Texts{"position minimal", "position not minimal"}));
    EXPECT_EQ(_min->_received, (Texts{"position not maximal", "position maximal"}));
    EXPECT_TRUE(_dispatcher->_received.empty());

    // With a dispatcher only it hears, in one text.
    LoadPanel(Panel("isButtonDispatcher=\"true\""));
    _min->_received.clear();
    _max->_received.clear();
    Frames(2);
    Click("min");
    Frames(10);
    // With a dispatcher, both states go out in one text to the dispatcher only, once at the start
    // and once after the click leaves 0.
    EXPECT_EQ(_dispatcher->_received, (Texts{"pos min, not max", "pos not min, not max"}));
    EXPECT_TRUE(_min->_received.empty());
    EXPECT_TRUE(_max->_received.empty());
}

TEST_F(ScrollPanelTest, ScrollRequestsAimAtTheNearestKnotAndTheNewestOfAFrameCounts)
{
    struct Case {
        std::vector<const char*> requests;
        int checkpointsToGo;
    };
    // Fractions go to the nearest knot, with 2.5 going to 2. A request beyond the last knot gives
    // 5, and when two requests arrive in one frame the later one counts.
    const Case cases[] = {
        {{"2.004"}, 2}, {{"2.5"}, 2}, {{"2.996"}, 3}, {{"7"}, 5}, {{"3", "1"}, 1}, {{"0"}, 0},
    };
    LoadPanel(Panel());
    for (const Case& c : cases) {
        LoadPanel(Panel());
        for (const char* request : c.requests) {
            MessageServer::SendMessage("List", std::string("scroll pos ") + request);
        }
        // A step of 0.0001 s lets the panel take the requests without moving far.
        Frames(1, 0.0001f);
        EXPECT_EQ(PanelControl()->GetCheckpointsToGo(), c.checkpointsToGo) << c.requests.back();
    }
    // Five knots away the panel runs at the speed for long holds.
    TemplateLib::RegisterTemplate("Speeds", Element("<speeds><pair time=\"0.5\" speed=\"2000\"/></speeds>"));
    LoadPanel(Panel("speedsTemplate=\"Speeds\""));
    MessageServer::SendMessage("List", "scroll speed 5000");
    MessageServer::SendMessage("List", "scroll pos 7");
    Frames(1, 0.0001f);
    // The speed set by "scroll speed" is the one in use for this run.
    EXPECT_EQ(PanelControl()->GetSpeed(), 5000);
    Frames(10);
    // At 5000 units a second, 10 frames (0.2 s) cover 1000 units, more than the 400 to the last
    // knot.
    EXPECT_EQ(Position(), 400);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ScrollPanelTest, TheSliderHearsThePositionOnceTheMotionIsOver)
{
    LoadPanel(Panel());
    MessageServer::SendMessage("List", "scroll name Bar");
    Click("min");
    Frames(30);
    // The slider hears once, after the motion has ended, and not on every frame of the move.
    EXPECT_EQ(_slider->_received, Texts{"set pos 3.0"});
    EXPECT_EQ(MessageServer::SendMessageReply("List", "get pos"), "set pos 1");
    EXPECT_EQ(MessageServer::SendMessageReply("List", "get knot"), "set knot 6");
    EXPECT_EQ(MessageServer::SendMessageReply("List", "get count"), "set count 5");
}

TEST_F(ScrollPanelTest, OneCheckpointAnswersZerosAndIgnoresRequests)
{
    // With a single checkpoint there is nothing to scroll. The panel answers zeros, and a scroll
    // request and a click leave it at 0.
    LoadPanel(Panel("", 1));
    EXPECT_EQ(MessageServer::SendMessageReply("List", "get knot"), "set knot 0");
    EXPECT_EQ(MessageServer::SendMessageReply("List", "get pos"), "set pos 0");
    EXPECT_EQ(MessageServer::SendMessageReply("List", "get count"), "set count 1");
    MessageServer::SendMessage("List", "scroll pos 3");
    Click("min");
    Frames(5);
    EXPECT_EQ(Position(), 0);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ScrollPanelTest, SetYHoldsUntilTheNextUpdateAndAWheelNotchStepsOneCheckpoint)
{
    LoadPanel(Panel("", 5, "<position x=\"0\" y=\"200\"/>"));
    // "set Y" changes the reported y only until the next update, which puts the y back to the
    // position, 200.
    MessageServer::SendMessage("List", "set Y 100");
    EXPECT_EQ(MessageServer::SendMessageReply("List", "get Y"), "100");
    EXPECT_EQ(Position(), 200);
    Frames(1);
    EXPECT_EQ(MessageServer::SendMessageReply("List", "get Y"), "200");

    // The wheel turned forward over a child that takes the mouse.
    Move(10, 10);
    Wheel(true);
    Frames(30);
    EXPECT_EQ(Position(), 100);
    Wheel(false);
    Frames(30);
    EXPECT_EQ(Position(), 200);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ScrollPanelTest, ADamagedStoredMotionIsReportedAndThePanelRests)
{
    // The stored direction 5 lies outside -1 to 1, and the stored time is 1e30; both values trip
    // the checks at load.
    PermanentStorage::SetLocalInt("List current direction", 5);
    PermanentStorage::SetLocalFloat("List time", 1e30f);
    PermanentStorage::SetLocalInt("List checkpoints to go", 3);
    PermanentStorage::SetLocalInt("List pos", 130);
    LoadPanel("<VScrollPanelControl speed=\"1000\" storageMode=\"local\"><messageReceiver name=\"List\"/>"
              "<checkpoints base=\"0\" difference=\"100\" amount=\"5\"/></VScrollPanelControl>");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: -1 <= _direction && _direction <= 1"));
    EXPECT_TRUE(checks::Logged("std::isfinite(_time)"));
    testing_support::ClearLog();
    Frames(10);
    // The stored position 130 settles on checkpoint 100, with the motion cleared.
    EXPECT_EQ(Position(), 100);
    EXPECT_EQ(PanelControl()->GetDirection(), 0);
    EXPECT_EQ(PanelControl()->GetCheckpointsToGo(), 0);
    EXPECT_EQ(testing_support::ReadLog(), "");

    // The motion goes back into the profile with the panel.
    Click("min");
    Frames(2);
    // Dropping the container destroys the panel, which writes the click's unfinished motion back
    // to local storage.
    _container = nullptr;
    EXPECT_EQ(PermanentStorage::GetLocalInt("List checkpoints to go"), 1);
    EXPECT_EQ(PermanentStorage::GetLocalInt("List previous direction"), 1);
}

TEST_F(ScrollPanelTest, TooManyCheckpointsAreCut)
{
    LoadPanel(Panel("", 2000000));
    // Counts above 100000 are logged and cut to that limit.
    EXPECT_TRUE(checks::Logged("2000000 checkpoints, cut to 100000"));
    EXPECT_EQ(MessageServer::SendMessageReply("List", "get count"), "set count 100000");
}

// ------------------------------------------------------------------ dispatcher

class ScrollDispatcherTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        // The dispatcher builds its child from "With buttons" while it shows the buttons and from
        // "Without buttons" while it hides them.
        TemplateLib::RegisterTemplate("With buttons", Element("<RecordingControl name=\"buttons\"/>"));
        TemplateLib::RegisterTemplate("Without buttons", Element("<RecordingControl name=\"none\"/>"));
    }

    void TearDown() override
    {
        _min = nullptr;
        _max = nullptr;
        WidgetsTest::TearDown();
    }

    HardPointer<TestReceiver> _min{new TestReceiver("List min button")};
    HardPointer<TestReceiver> _max{new TestReceiver("List max button")};
};

TEST_F(ScrollDispatcherTest, ShowsTheButtonsWhileThePanelCanScrollAndPassesTheNoticesOn)
{
    Load("<ControlContainer><ScrollDispatcherControl><messageReceiver name=\"List button dispatcher\"/>"
         "<templates normal=\"With buttons\" hidden=\"Without buttons\"/></ScrollDispatcherControl></ControlContainer>");
    WeakPointer<ScrollDispatcherControl> dispatcher = Root<ScrollDispatcherControl>();
    // The hidden child is built at load.
    EXPECT_EQ(controls_test::RecordingControl::Live().count("none"), 1u);

    MessageServer::SendMessage("List button dispatcher", "pos min, not max");
    const Control* shown = dispatcher->GetChild().Get();
    MessageServer::SendMessage("List button dispatcher", "pos min, not max");
    // A second identical notice reuses the buttons already built.
    EXPECT_EQ(dispatcher->GetChild().Get(), shown) << "built once";
    EXPECT_EQ(controls_test::RecordingControl::Live().count("buttons"), 1u);
    // Each notice is split and passed on to the two end buttons in the form they understand.
    EXPECT_EQ(_max->_received, (Texts{"position minimal", "position minimal"}));
    EXPECT_EQ(_min->_received, (Texts{"position not maximal", "position not maximal"}));

    // When both ends are reached, everything fits: the buttons are hidden and no notice is passed
    // on.
    MessageServer::SendMessage("List button dispatcher", "pos min, max");
    EXPECT_FALSE(dispatcher->IsShown());
    EXPECT_EQ(controls_test::RecordingControl::Live().count("none"), 1u);
    EXPECT_EQ(_max->_received.size(), 2u) << "no notice while everything fits";
    EXPECT_EQ(testing_support::ReadLog(), "");

    Load("<ControlContainer><ScrollDispatcherControl><messageReceiver name=\"List dispatcher\"/>"
         "<templates normal=\"With buttons\" hidden=\"Without buttons\"/></ScrollDispatcherControl></ControlContainer>");
    // " button dispatcher" is 18 characters, so the name must be longer than that and must end
    // with this suffix after the scroll name.
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: messageReceiverName.length() > 18"));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: messageReceiverName == scrollName + \" button dispatcher\""));
}

} // namespace
