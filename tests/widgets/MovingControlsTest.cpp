// Panels that slide and layers that fade between "in" and "out" on command:
// the one-shot arrival report, a command that stops a running motion, the
// progress curve, a panel on a bent track, and the alpha layer's states and
// mouse gate.

#include "ReportedChecks.h"
#include "WidgetsTestSupport.h"

#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "widgets/MovingControls.h"

using namespace widgets_test;
using controls_test::TestReceiver;

namespace {

class MovingControlsTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        Sound::GetSoundSystem().LoadSample("panel_moving", "panel_moving.wav", 4);
        TemplateLib::RegisterTemplate("linear", Element("<keys/>"));
        TemplateLib::RegisterTemplate("fast start", Element("<keys><key time=\"0.5\" value=\"0.9\"/></keys>"));
        _receiver = HardPointer<TestReceiver>(new TestReceiver("Script"));
    }

    void TearDown() override
    {
        _container = nullptr;
        _receiver = nullptr;
        WidgetsTest::TearDown();
    }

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
    EXPECT_EQ(_panel->GetPosition(), Point(0, 500));
    Send("Panel", "report arrival to Script");
    Send("Panel", "set arrival message Panel in");
    Send("Panel", "move to in");
    EXPECT_EQ(CountPlays("panel_moving"), 1);
    Update(0.5f);
    EXPECT_EQ(_panel->GetPosition(), Point(0, 250));
    EXPECT_TRUE(_receiver->_received.empty());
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
    EXPECT_NEAR(_track->GetProgress(), 0.75f, 1e-5f);
    EXPECT_EQ(_track->GetPosition(), stopped);
    Update(0.25f);
    EXPECT_EQ(_track->GetPosition(), Point(200, 100));
    EXPECT_EQ(_receiver->_received.size(), 1u);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(MovingControlsTest, TrackPanelWithoutATrackIsReportedAndStaysPut)
{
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
    Send("Layer", "move to in");
    Update(0.5f);
    EXPECT_TRUE(_receiver->_received.empty());
    Send("Layer", "move to out");
    Update(0.5f);
    EXPECT_EQ(MessageServer::SendMessageReply("Layer", "get state"), "to out");
    EXPECT_FLOAT_EQ(_layer->GetAlpha(), 0.5f);
    Update(0.5f);
    EXPECT_EQ(MessageServer::SendMessageReply("Layer", "get state"), "out");
    EXPECT_TRUE(_receiver->_received.empty());
    controls_test::Journal().clear();
    Move(10, 10);
    EXPECT_TRUE(controls_test::JournalOf("move").empty());
    Update(0.1f);
    EXPECT_EQ(_receiver->_received, std::vector<std::string>{"faded"});
    Send("Layer", "move to in");
    Update(0.1f);
    Move(10, 10);
    EXPECT_EQ(controls_test::JournalOf("move").size(), 1u);
    EXPECT_EQ(testing_support::ReadLog(), "");
}
