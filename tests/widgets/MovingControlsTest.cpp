// Panels that slide and layers that fade between "in" and "out" on command:
// the one-shot arrival report, a command that stops a running motion, the
// progress curve, a panel on a bent track, and the alpha layer's states and
// mouse gate.

#include "ReportedChecks.h"
#include "WidgetsTestSupport.h"

#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "storage/PermanentStorage.h"
#include "widgets/MovingControls.h"
#include "widgets/SmartMoveControl.h"

using namespace widgets_test;
using controls_test::TestReceiver;

namespace {

// Fixture whose "Script" receiver collects arrival reports and whose weak pointers hold the root
// of the latest screen of each kind.
class MovingControlsTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        Sound::GetSoundSystem().LoadSample("panel_moving", "panel_moving.wav", 4);
        // A path with no keys moves in step with time: halfway through a 1 s move, the panel is
        // halfway.
        TemplateLib::RegisterTemplate("linear", Element("<keys/>"));
        // A key at time 0.5 with value 0.9: halfway through its time, the panel has covered 90 %
        // of the way.
        TemplateLib::RegisterTemplate("fast start", Element("<keys><key time=\"0.5\" value=\"0.9\"/></keys>"));
        _receiver = HardPointer<TestReceiver>(new TestReceiver("Script"));
    }

    void TearDown() override
    {
        // The screen is dropped before the receiver its controls report to, and both go before the
        // base teardown.
        _container = nullptr;
        _receiver = nullptr;
        WidgetsTest::TearDown();
    }

    // A panel that starts at its "out" place, (0, 500), and goes to "in", (0, 0), along the named
    // progress curve over the given seconds.
    void LoadPanel(const std::string& path = "linear", const std::string& time = "1")
    {
        Load("<ControlContainer><InOutMovingControl time=\"" + time +
             "\"><messageReceiver name=\"Panel\"/>"
             "<position x=\"0\" y=\"500\"/>"
             "<namedPositions><position name=\"in\" x=\"0\" y=\"0\"/><position name=\"out\" x=\"0\" y=\"500\"/>"
             "</namedPositions><path templateName=\"" + path + "\"/>"
             "<children><RecordingControl name=\"content\"/></children></InOutMovingControl></ControlContainer>");
        _panel = Root<InOutMovingControl>();
        ASSERT_TRUE(_panel != NULL);
    }

    // From in (0, 0) to out (200, 100) along a track bent through (50, 100):
    // halfway it stands at (100, 100), above the straight line's (100, 50).
    void LoadTrackPanel(const std::string& track =
                            "<track><point x=\"0\" y=\"0\"/><point x=\"50\" y=\"100\"/>"
                            "<point x=\"100\" y=\"100\"/></track>")
    {
        // Loaded first, because the track panel's sound element names it.
        Sound::GetSoundSystem().LoadSample("whoosh", "whoosh.wav", 4);
        Load("<ControlContainer><InOutTrackMovingControl time=\"1\"><messageReceiver name=\"Panel\"/>"
             "<namedPositions><position name=\"in\"/><position name=\"out\" x=\"200\" y=\"100\"/>"
             "</namedPositions><path templateName=\"linear\"/>" + track +
             "<sound soundId=\"whoosh\"/>"
             "<children><RecordingControl name=\"content\"/></children></InOutTrackMovingControl>"
             "</ControlContainer>");
        _track = Root<InOutTrackMovingControl>();
        ASSERT_TRUE(_track != NULL);
    }

    void LoadLayer(const std::string& alpha)
    {
        // The alpha attribute sets where the layer starts: "1" starts it at "in".
        Load("<ControlContainer><InOutAlphaChangeControl time=\"1\" alpha=\"" + alpha +
             "\"><messageReceiver name=\"Layer\"/>"
             "<children><RecordingControl name=\"content\"/></children></InOutAlphaChangeControl>"
             "</ControlContainer>");
        _layer = Root<InOutAlphaChangeControl>();
        ASSERT_TRUE(_layer != NULL);
    }

    void Send(const std::string& receiver, const std::string& message)
    {
        MessageServer::SendMessage(receiver, message);
    }

    HardPointer<TestReceiver> _receiver;
    WeakPointer<InOutMovingControl> _panel;
    WeakPointer<InOutTrackMovingControl> _track;
    WeakPointer<InOutAlphaChangeControl> _layer;
};

} // namespace

TEST_F(MovingControlsTest, PanelReportsItsArrivalOnceWhenItGetsThere)
{
    LoadPanel();
    // The panel starts where its position element puts it, which is also its "out" place.
    EXPECT_EQ(_panel->GetPosition(), Point(0, 500));
    // The report's receiver and text are set before the move, and the move plays the panel's sound
    // once as it starts.
    Send("Panel", "report arrival to Script");
    Send("Panel", "set arrival message Panel in");
    Send("Panel", "move to in");
    EXPECT_EQ(CountPlays("panel_moving"), 1);
    Update(0.5f);
    // Linear over 1 s: 0.5 s gives half of the 500 units, so y is 250.
    EXPECT_EQ(_panel->GetPosition(), Point(0, 250));
    EXPECT_TRUE(_receiver->_received.empty());
    // The extra 0.6 s overshoots the end; the panel stops at (0, 0) and reports only then.
    Update(0.6f);
    EXPECT_EQ(_panel->GetPosition(), Point(0, 0));
    EXPECT_EQ(_receiver->_received, std::vector<std::string>{"Panel in"});
    // One-shot: the next move reports nothing.
    Send("Panel", "move to out");
    Update(1.0f);
    EXPECT_EQ(_panel->GetPosition(), Point(0, 500));
    EXPECT_EQ(_receiver->_received.size(), 1u);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(MovingControlsTest, CommandDuringAMoveReportsAtOnceAndTurnsBackFromThere)
{
    LoadPanel();
    Send("Panel", "report arrival to Script");
    Send("Panel", "set arrival message stopped");
    Send("Panel", "move to in");
    Update(0.25f);
    // A quarter of the way in, the new command reports at once. Progress toward out starts at 1 -
    // 0.25 = 0.75, so the way back takes only the quarter second already spent.
    Send("Panel", "move to out");
    EXPECT_EQ(_receiver->_received, std::vector<std::string>{"stopped"});
    EXPECT_NEAR(_panel->GetProgress(), 0.75f, 1e-5f);
    Update(0.25f);
    EXPECT_EQ(_panel->GetPosition(), Point(0, 500));
    EXPECT_EQ(_receiver->_received.size(), 1u);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(MovingControlsTest, ProgressCurveShapesTheSlide)
{
    LoadPanel("fast start", "0.5");
    Send("Panel", "move to in");
    Update(0.5f);
    EXPECT_EQ(_panel->GetPosition(), Point(0, 0));
    // In to out over half a second: 90 % of the way in the first quarter.
    Send("Panel", "move to out");
    // 0.25 s is half of its 0.5 s, where the curve gives 0.9, and 0.9 × 500 = 450.
    Update(0.25f);
    EXPECT_EQ(_panel->GetPosition(), Point(0, 450));
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(MovingControlsTest, TrackPanelFollowsItsBentTrackAndReportsOnce)
{
    LoadTrackPanel();
    EXPECT_EQ(_track->GetPosition(), Point(0, 0));
    Send("Panel", "report arrival to Script");
    Send("Panel", "set arrival message Panel out");
    Send("Panel", "move to out");
    // The track panel plays its own sound once as the move starts.
    EXPECT_EQ(CountPlays("whoosh"), 1);
    Update(0.5f);
    EXPECT_EQ(_track->GetPosition(), Point(100, 100));
    EXPECT_TRUE(_receiver->_received.empty());
    Update(0.5f);
    EXPECT_EQ(_track->GetPosition(), Point(200, 100));
    EXPECT_EQ(_receiver->_received, std::vector<std::string>{"Panel out"});
    // Back the same way; a command on the way stops the panel where it is.
    Send("Panel", "move to in");
    Update(0.25f);
    const Point stopped = _track->GetPosition();
    Send("Panel", "move to out");
    // Progress after the reversal is counted toward out, 1 - 0.25 = 0.75, and the command itself
    // does not move the panel.
    EXPECT_NEAR(_track->GetProgress(), 0.75f, 1e-5f);
    EXPECT_EQ(_track->GetPosition(), stopped);
    Update(0.25f);
    EXPECT_EQ(_track->GetPosition(), Point(200, 100));
    EXPECT_EQ(_receiver->_received.size(), 1u);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(MovingControlsTest, TrackPanelWithoutATrackIsReportedAndStaysPut)
{
    // An empty string leaves out the track element: loading reports this, and a move then leaves
    // the panel at (0, 0).
    LoadTrackPanel("");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: trackXml != NULL"));
    Send("Panel", "move to out");
    Update(0.5f);
    EXPECT_EQ(_track->GetPosition(), Point(0, 0));
}

TEST_F(MovingControlsTest, LayerFadesReportsOneUpdateLaterAndGatesTheMouse)
{
    LoadLayer("1");
    EXPECT_EQ(MessageServer::SendMessageReply("Layer", "get state"), "in");
    // At "in" already: nothing to do, nothing reported.
    Send("Layer", "report arrival to Script");
    Send("Layer", "set arrival message faded");
    // A move to where the layer already is reports nothing.
    Send("Layer", "move to in");
    Update(0.5f);
    EXPECT_TRUE(_receiver->_received.empty());
    Send("Layer", "move to out");
    // After half of its second the layer is at alpha 0.5, with state "to out".
    Update(0.5f);
    EXPECT_EQ(MessageServer::SendMessageReply("Layer", "get state"), "to out");
    EXPECT_FLOAT_EQ(_layer->GetAlpha(), 0.5f);
    Update(0.5f);
    EXPECT_EQ(MessageServer::SendMessageReply("Layer", "get state"), "out");
    // The layer is "out" after the full second, but the report has not come yet.
    EXPECT_TRUE(_receiver->_received.empty());
    controls_test::Journal().clear();
    // While the layer is out, mouse moves do not reach its children.
    Move(10, 10);
    EXPECT_TRUE(controls_test::JournalOf("move").empty());
    Update(0.1f);
    // The report comes with the next update.
    EXPECT_EQ(_receiver->_received, std::vector<std::string>{"faded"});
    Send("Layer", "move to in");
    Update(0.1f);
    // A tenth of a second into the fade back, moves reach the children again.
    Move(10, 10);
    EXPECT_EQ(controls_test::JournalOf("move").size(), 1u);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// The gliding container: at speed 100 a distance of 150 takes two updates
// of a second or one of two; a move to its own place arrives on the next
// update; the report needs both its receiver and its text.
TEST_F(MovingControlsTest, GlidingContainerReportsTheUpdateItArrivesIn)
{
    // Each row gives the target, the update length, whether the receiver and the text are set, and
    // the update in which the report came.
    struct Case {
        const char* target;
        float dt;
        bool withReceiver;
        bool withMessage;
        int arrivalUpdate; // 0: no report
    };
    // At speed 100, "far" (150) needs 100 and then 50 with 1 s updates, or one 2 s step that stops
    // at the target. "home" is where the container already stands, so it arrives on the first
    // update. Without a receiver or a text the container still arrives, but reports nothing.
    const Case cases[] = {
        {"far", 1.0f, true, true, 2},
        {"far", 2.0f, true, true, 1},
        {"home", 1.0f, true, true, 1},
        {"far", 1.0f, false, true, 0},
        {"far", 1.0f, true, false, 0},
    };
    for (const Case& c : cases) {
        // Each row loads a fresh screen, so no report setting carries over from the row before.
        Load("<ControlContainer><MovingControl speed=\"100\"><messageReceiver name=\"Mover\"/>"
             "<namedPositions><position name=\"home\"/><position name=\"far\" x=\"150\"/></namedPositions>"
             "</MovingControl></ControlContainer>");
        _receiver->_received.clear();
        if (c.withReceiver) {
            Send("Mover", "report arrival to Script");
        }
        if (c.withMessage) {
            Send("Mover", "set arrival message arrived");
        }
        Send("Mover", std::string("move to ") + c.target);
        int arrival = 0;
        // Three updates are more than the slowest row needs, so the container has stopped in every
        // row before the checks.
        for (int update = 1; update <= 3; ++update) {
            // The container's own update: the tree would cut a step to a
            // second.
            Root<MovingControl>()->Update(c.dt);
            if (arrival == 0 && !_receiver->_received.empty()) {
                arrival = update;
            }
        }
        EXPECT_EQ(arrival, c.arrivalUpdate) << c.target << " " << c.dt;
        EXPECT_LE(_receiver->_received.size(), 1u);
        EXPECT_FALSE(Root<MovingControl>()->IsMoving());
        EXPECT_EQ(Root<MovingControl>()->GetPosition(), Point(std::string(c.target) == "far" ? 150 : 0, 0));
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(MovingControlsTest, AMoveDuringAGlideReportsAtOnceAndHeadsOnFromWhereItIs)
{
    Load("<ControlContainer><MovingControl speed=\"100\"><messageReceiver name=\"Mover\"/>"
         "<namedPositions><position name=\"far\" x=\"150\"/><position name=\"up\" y=\"200\"/></namedPositions>"
         "<children><RecordingControl name=\"content\"/></children></MovingControl></ControlContainer>");
    WeakPointer<MovingControl> mover = Root<MovingControl>();
    Send("Mover", "report arrival to Script");
    Send("Mover", "set arrival message stopped");
    Send("Mover", "move to far");
    // Half a second at 100 units per second covers 50 of the 150 units.
    Update(0.5f);
    EXPECT_EQ(mover->GetPosition(), Point(50, 0));
    // The new move reports the one under way at once and goes on from (50, 0), not from the start.
    Send("Mover", "move to up");
    EXPECT_EQ(_receiver->_received, std::vector<std::string>{"stopped"});
    EXPECT_TRUE(mover->IsMoving());
    EXPECT_EQ(mover->GetPosition(), Point(50, 0));
    // 50 units on from (50, 0) towards (0, 200).
    Update(0.5f);
    // The expected step is the direction from (50, 0) to (0, 200), scaled to 50 units.
    const FPoint way = FPoint(-50.0f, 200.0f) * (50.0f / FPoint(-50.0f, 200.0f).GetLength());
    EXPECT_NEAR(mover->GetCurrent().x, 50.0f + way.x, 1e-3f);
    EXPECT_NEAR(mover->GetCurrent().y, way.y, 1e-3f);
    // A message that is no move stops it where it is, for good.
    Send("Mover", "report arrival to Script");
    const FPoint stopped = mover->GetCurrent();
    Update(1.0f);
    EXPECT_FALSE(mover->IsMoving());
    EXPECT_EQ(mover->GetCurrent().x, stopped.x);
    EXPECT_EQ(mover->GetCurrent().y, stopped.y);
    // The child gets each of the three tree updates, including the one after the glide stopped.
    EXPECT_EQ(controls_test::JournalOf("update").size(), 3u);
    EXPECT_EQ(testing_support::ReadLog(), "");
    _container = nullptr;
}

TEST_F(MovingControlsTest, SmartPanelFollowsItsStateReversesAndHides)
{
    // Registered again here, so that this test's slide has a key at half time with value 0.7.
    TemplateLib::RegisterTemplate("slide", Element("<keys><key time=\"0.5\" value=\"0.7\"/></keys>"));
    auto loadSmart = [this](const std::string& time, const std::string& hideOut) {
        Load("<ControlContainer><SmartMoveControl time=\"" + time + "\" hideOut=\"" + hideOut +
             "\" pathTemplate=\"slide\"><stateVariable name=\"Panel state\"/>"
             "<position x=\"0\" y=\"-100\"/><inPosition x=\"0\" y=\"0\"/>"
             "<children><RecordingControl name=\"panel\"/></children>"
             "</SmartMoveControl></ControlContainer>");
        return Root<SmartMoveControl>();
    };
    auto setState = [](const std::string& value) { PermanentStorage::SetLocalString("Panel state", value); };

    WeakPointer<SmartMoveControl> panel = loadSmart("1", "2");
    // After loading, the state variable reads "out" and the panel is out.
    EXPECT_EQ(PermanentStorage::GetLocalString("Panel state"), "out");
    EXPECT_EQ(panel->GetAction(), SmartMoveControl::ACTION_OUT);
    // The panel reads the variable on update, so the next update starts it moving in.
    setState("in");
    Update(0.25f);
    EXPECT_EQ(panel->GetAction(), SmartMoveControl::ACTION_MOVING_IN);
    Update(0.5f);
    EXPECT_EQ(panel->GetPosition(), Point(0, -50));
    // Out three quarters of the way in: back from where it is, in the time
    // it has spent.
    setState("out");
    Update(0.25f);
    EXPECT_EQ(panel->GetPosition(), Point(0, -25));
    EXPECT_EQ(panel->GetAction(), SmartMoveControl::ACTION_MOVING_OUT);
    EXPECT_EQ(panel->GetTimeLeft(), 0.75f);
    Update(0.25f);
    EXPECT_EQ(panel->GetPosition(), Point(0, -50));
    Update(0.5f);
    EXPECT_EQ(panel->GetAction(), SmartMoveControl::ACTION_OUT);
    EXPECT_EQ(panel->GetPosition(), Point(0, -100));

    // In after a delay of 1.5 s.
    setState("in 1.5");
    Update(0.25f);
    // The delay is taken off the request, and the variable is left at plain "in".
    EXPECT_EQ(PermanentStorage::GetLocalString("Panel state"), "in");
    EXPECT_EQ(panel->GetDelay(), 1.5f);
    Update(1.0f);
    Update(0.75f);
    // Two seconds of updates after the request, the panel is still at its out place.
    EXPECT_EQ(panel->GetPosition(), Point(0, -100)) << "still waiting";
    Update(0.5f);
    EXPECT_EQ(panel->GetPosition(), Point(0, -50));
    Update(0.5f);
    EXPECT_EQ(panel->GetAction(), SmartMoveControl::ACTION_IN);

    // Shown: a resting mouse hides it after "hideOut", a move brings it back.
    Move(10, 10);
    Update(1.0f);
    EXPECT_EQ(panel->GetAction(), SmartMoveControl::ACTION_IN);
    Update(1.1f);
    EXPECT_EQ(panel->GetAction(), SmartMoveControl::ACTION_MOVING_OUT);
    Move(20, 10);
    EXPECT_EQ(panel->GetAction(), SmartMoveControl::ACTION_MOVING_IN);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(MovingControlsTest, SmartPanelRequestsWithARestNeverHidingAndABadTime)
{
    // Registered again with a key at half time and value 0.5.
    TemplateLib::RegisterTemplate("slide", Element("<keys><key time=\"0.5\" value=\"0.5\"/></keys>"));
    const std::string panel = "<ControlContainer><SmartMoveControl time=\"[time]\" hideOut=\"0\" "
                              "pathTemplate=\"slide\"><stateVariable name=\"Panel state\"/>"
                              "<position x=\"0\" y=\"-100\"/><shown x=\"0\" y=\"0\"/></SmartMoveControl>"
                              "</ControlContainer>";
    auto load = [this, &panel](const std::string& time) {
        std::string text = panel;
        text.replace(text.find("[time]"), 6, time);
        Load(text);
        return Root<SmartMoveControl>();
    };
    WeakPointer<SmartMoveControl> smart = load("1");
    // "in 1,2": in after a second, and "in 2" waits for the next time out.
    PermanentStorage::SetLocalString("Panel state", "in 1,2");
    Update(0.1f);
    EXPECT_EQ(PermanentStorage::GetLocalString("Panel state"), "in 2");
    EXPECT_FLOAT_EQ(smart->GetDelay(), 1.0f);
    // After four seconds the delay and the slide are over, and the "in 2" left in the variable is
    // not acted on while the panel is already in.
    for (int i = 0; i < 40; ++i) {
        Update(0.1f);
    }
    EXPECT_EQ(smart->GetAction(), SmartMoveControl::ACTION_IN);
    EXPECT_EQ(PermanentStorage::GetLocalString("Panel state"), "in 2");
    // hideOut 0: shown it stays, however long the mouse rests.
    Move(10, 10);
    for (int i = 0; i < 50; ++i) {
        Update(0.2f);
    }
    EXPECT_EQ(smart->GetAction(), SmartMoveControl::ACTION_IN);
    // A delay that is no number, or below 0, is none.
    for (const char* request : {"in abc", "in -3"}) {
        PermanentStorage::SetLocalString("Panel state", "out");
        for (int i = 0; i < 12; ++i) {
            Update(0.1f);
        }
        ASSERT_EQ(smart->GetAction(), SmartMoveControl::ACTION_OUT) << request;
        PermanentStorage::SetLocalString("Panel state", request);
        Update(0.1f);
        EXPECT_EQ(smart->GetDelay(), 0.0f) << request;
        EXPECT_EQ(smart->GetAction(), SmartMoveControl::ACTION_MOVING_IN) << request;
    }
    EXPECT_EQ(testing_support::ReadLog(), "");

    // A time of 0 is reported; the panel slides in a second.
    smart = load("0");
    // Loading with a time of 0 trips the check on the time.
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _time > 0.0f"));
    PermanentStorage::SetLocalString("Panel state", "in");
    Update(0.25f);
    Update(0.5f);
    EXPECT_EQ(smart->GetPosition(), Point(0, -50));
}

TEST_F(MovingControlsTest, APositionMarkTellsItsScreenPlace)
{
    Load("<ControlContainer><FixedChildrenListControl><position x=\"100\" y=\"200\"/><children>"
         "<PositionControl><position x=\"10\" y=\"20\"/><messageReceiver name=\"Mark\"/></PositionControl>"
         "</children></FixedChildrenListControl></ControlContainer>");
    // The mark at (10, 20), inside a list at (100, 200), replies with its place on the screen: 110
    // and 220.
    EXPECT_EQ(MessageServer::SendMessageReply("Mark", "get screen pos"), "110,220");
    EXPECT_EQ(testing_support::ReadLog(), "");
    // A message the mark does not handle gets an empty reply and a logged notice that names the
    // message and the receiver.
    EXPECT_EQ(MessageServer::SendMessageReply("Mark", "get pos"), "");
    EXPECT_TRUE(checks::Logged("Сообщение get pos не обработано получателем Mark"));
}
