// The root container: the frame of every entry point, the mouse capture,
// the button state, time steps, keys, characters, the wheel and the right
// button; and the marks that events carry down the tree.

#include "ControlsTestSupport.h"

#include "controls/CursorLook.h"
#include "controls/InputEvents.h"
#include "controls/Message.h"
#include "controls/MessageServer.h"

using namespace controls_test;

namespace {

// Every test here runs on a container whose root list holds two recording controls, K first and L
// second. They are built directly because the list has neither a position nor a children element.
// K captures the mouse on a press, so the tests can watch a capture pass through K's entry before
// L's.
class ContainerTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        _container = LoadTree("<ControlContainer><FixedChildrenListControl>"
                              "<RecordingControl name=\"K\" capture=\"true\"/>"
                              "<RecordingControl name=\"L\"/>"
                              "</FixedChildrenListControl></ControlContainer>");
    }

    void TearDown() override
    {
        // Releasing the tree before the base TearDown destroys K, L and the container first, so
        // the base checks for leftover receivers and objects run after the tree is gone.
        _container = nullptr;
        ControlsTest::TearDown();
    }

    // at() throws std::out_of_range when no live recording control has that name, so a test that
    // names a destroyed control fails instead of using a stale pointer.
    RecordingControl& Control(const std::string& name) { return *RecordingControl::Live().at(name); }

    HardPointer<ControlContainer> _container;
};

} // namespace

TEST_F(ContainerTest, CaptureLastsWhileConfirmed)
{
    // A press is delivered in three steps: a move at the press point, then the press, then a
    // second move. K captures during the press, so only the second move is marked captured, as the
    // first four expected entries show.
    _container->OnMouseDown(10, 10);
    _container->OnMouseMove(500, 500);
    // K confirmed the capture on the move to 500,500. With confirmation off, the move to 501,501
    // is still captured by that earlier confirmation but goes unconfirmed, so the move to 502,502
    // arrives uncaptured.
    Control("K")._confirm = false;
    _container->OnMouseMove(501, 501);
    _container->OnMouseMove(502, 502);
    EXPECT_EQ(JournalOf("move"), (std::vector<std::string>{
                                     "K 10,10", "L 10,10",                   // the press's first move
                                     "K 10,10 captured", "L 10,10 captured", // K took the press
                                     "K 500,500 captured", "L 500,500 captured",
                                     "K 501,501 captured", "L 501,501 captured", // not confirmed: the capture ends
                                     "K 502,502", "L 502,502",
                                 }));
}

TEST_F(ContainerTest, ReleaseEndsTheCaptureAndPressesDoNotNest)
{
    // K captures on this press, so the next press below arrives while this one is still held.
    _container->OnMouseDown(10, 10);
    Journal().clear();
    // While a press is held, a further press delivers only its move, still captured, and no down
    // entry to either control.
    _container->OnMouseDown(20, 20);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"K move 20,20 captured", "L move 20,20 captured"}));

    Journal().clear();
    // A release gives a captured move, then the up to both controls with K releasing the capture,
    // then an uncaptured move at the same point.
    _container->OnMouseUp(30, 30);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"K move 30,30 captured", "L move 30,30 captured", "K up", "L up",
                                                   "K move 30,30", "L move 30,30"}));

    // A release without a delivered press gives only its move.
    Journal().clear();
    _container->OnMouseUp(40, 40);
    EXPECT_EQ(JournalOf("up"), std::vector<std::string>());
    EXPECT_EQ(JournalOf("move").size(), 2u);
}

TEST_F(ContainerTest, DoubleClickIsAPress)
{
    // The double click goes through OnMouseDown as a MouseDoubleClickEvent, which RecordingControl
    // records as "double"; JournalOf strips the kind and leaves only the names.
    _container->OnDoubleClick(3, 4);
    EXPECT_EQ(JournalOf("double"), (std::vector<std::string>{"K", "L"}));
}

TEST_F(ContainerTest, TimeStepsAreCutToOneSecondAndMustBePositive)
{
    // A step above one second is cut to 1, which the "%g" format in RecordingControl::Update
    // prints as "1"; the step of 0.25 passes unchanged.
    _container->Update(2.5f);
    _container->Update(0.25f);
    EXPECT_EQ(JournalOf("update"), (std::vector<std::string>{"K 1", "L 1", "K 0.25", "L 0.25"}));
    Journal().clear();
    // A zero step is reported and reaches no control.
    _container->Update(0.0f);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: dt > 0"));
    EXPECT_TRUE(JournalOf("update").empty());
}

TEST_F(ContainerTest, KeysCharactersAndTheWheelArriveAtTheLastMousePosition)
{
    // Sets the remembered mouse position at which every message below is delivered.
    _container->OnMouseMove(7, 8);
    Journal().clear();
    // Each case holds a message, the first journal entry expected (null when no control may get
    // it) and the report expected (null when nothing at all may be logged).
    struct Case {
        Message message;
        const char* expected;
        const char* report;
    };
    // A negative parameter is a key code whose magnitude must be in 1..255, and a non-negative one
    // is a character in 0..255. Modifiers print in shift, ctrl, alt order whatever the flag order,
    // so CTRL|SHIFT reads "shift ctrl". Codes out of range, including the lowest int, are reported
    // and not delivered, and an unknown message name is ignored without logging.
    const Case cases[] = {
        {Message("KeyPress", "-13"), "K key 13", nullptr},
        {Message("KeyPress", "-255"), "K key 255", nullptr},
        {Message("KeyPress", "65"), "K char 65", nullptr},
        {Message("KeyPress", "0"), "K char 0", nullptr},
        {Message("KeyPress", "-39", KEY_MODIFIER_SHIFT), "K key 39 shift", nullptr},
        {Message("KeyPress", "-67", KEY_MODIFIER_CTRL | KEY_MODIFIER_SHIFT), "K key 67 shift ctrl", nullptr},
        {Message("KeyPress", "97", KEY_MODIFIER_ALT), "K char 97 alt", nullptr},
        {Message("KeyPress", "-300"), nullptr, "Assertion failed: 1 <= code && code <= 255"},
        {Message("KeyPress", "-2147483648"), nullptr, "Assertion failed: 1 <= code && code <= 255"},
        {Message("KeyPress", "256"), nullptr, "Assertion failed: 0 <= code && code <= 255"},
        {Message("MouseWheel", "true"), "K wheel forward at 7,8", nullptr},
        {Message("MouseWheel", "false"), "K wheel back at 7,8", nullptr},
        {Message("Other", "1"), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        Journal().clear();
        // Clearing the log for each case lets a case without a report catch any log line caused by
        // its message alone.
        testing_support::ClearLog();
        _container->OnMessage(c.message);
        std::string label = c.message.name + " " + c.message.param;
        if (c.expected != nullptr) {
            // There are two entries because K and L each get the event. ASSERT stops the test
            // before an empty journal is indexed, and only K's entry is compared.
            ASSERT_EQ(Journal().size(), 2u) << label;
            EXPECT_EQ(Journal()[0], c.expected) << label;
        } else {
            EXPECT_TRUE(Journal().empty()) << label;
        }
        if (c.report != nullptr) {
            EXPECT_TRUE(checks::LoggedReport(c.report)) << label;
        } else {
            EXPECT_EQ(testing_support::ReadLog(), "") << label;
        }
    }
}

TEST_F(ContainerTest, RightButtonArrivesAsAMoveAtTheLastPosition)
{
    // Right-button events carry no position of their own; they arrive as move-derived events at
    // this remembered 7,8.
    _container->OnMouseMove(7, 8);
    Journal().clear();
    _container->OnRightButtonDown();
    _container->OnRightButtonUp();
    // The right double click is recorded as a right down, so the expected pairs read down, up,
    // down.
    _container->OnRightButtonDouble();
    EXPECT_EQ(JournalOf("right"),
              (std::vector<std::string>{"K down at 7,8", "L down at 7,8", "K up at 7,8", "L up at 7,8",
                                        "K down at 7,8", "L down at 7,8"}));
}

TEST_F(ContainerTest, DrawSendsAMoveAtTheLastPositionFirst)
{
    _container->OnMouseMove(7, 8);
    Journal().clear();
    // Each Draw first sends a move at the last position to K and then L, then draws the children
    // in reverse order, L before K. The second Draw repeats the same four entries.
    _container->Draw();
    _container->Draw();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"K move 7,8", "L move 7,8", "L draw", "K draw", "K move 7,8",
                                                   "L move 7,8", "L draw", "K draw"}));
}

TEST_F(ContainerTest, EntryPointsDoNotNest)
{
    // K's reaction calls Update again from inside its own update entry, which makes a nested entry
    // point.
    RecordingControl::Reactions()["K"] = [this](RecordingControl&, const std::string& entry) {
        if (entry.compare(0, 6, "update") == 0) {
            _container->Update(0.5f);
        }
    };
    // The nested call is reported and delivers nothing, so only the outer step of 0.1 reaches K
    // and L.
    _container->Update(0.1f);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: !_isControlFlowInside"));
    EXPECT_EQ(JournalOf("update"), (std::vector<std::string>{"K 0.1", "L 0.1"}));
}

TEST_F(ContainerTest, PostedMessageMayReleaseTheTree)
{
    TestReceiver loader("Loader");
    loader._onMessage = [this](const std::string&) { _container = nullptr; };
    RecordingControl::Reactions()["L"] = [](RecordingControl&, const std::string& entry) {
        if (entry == "draw") {
            // The message is posted from inside L's draw entry; the checks below show that by the
            // time Draw returns it has been delivered and the tree released.
            MessageServer::SendMessage("post:Loader", "next screen");
        }
    };
    _container->Draw();
    EXPECT_TRUE(_container == NULL);
    // Releasing the tree destroyed every recording control, and each destructor erased its name
    // from Live.
    EXPECT_TRUE(RecordingControl::Live().empty());
    EXPECT_EQ(loader._received, std::vector<std::string>{"next screen"});
}

TEST_F(ContainerTest, EveryMoveStartsWithTheNormalCursor)
{
    std::vector<Core::CursorLook> looks;
    Core::SetCursorLookHook([&looks](Core::CursorLook look) { looks.push_back(look); });
    RecordingControl::Reactions()["L"] = [](RecordingControl&, const std::string&) {};
    // The move and the Draw each set the Normal look once, because Draw also sends a move; that
    // gives two entries.
    _container->OnMouseMove(1, 1);
    _container->Draw();
    EXPECT_EQ(looks, (std::vector<Core::CursorLook>{Core::CursorLook::Normal, Core::CursorLook::Normal}));

    looks.clear();
    // Constructing the event sets Normal, the first of the two looks expected below.
    HardPointer<MouseMoveEvent> event(new MouseMoveEvent(0, 0, false));
    event->SetActiveCursor();
    // After the default, a cursor may be chosen only once per event: the pressed cursor after the
    // active one is reported and adds no look.
    EXPECT_EQ(checks::FirstFailure([&event] { event->SetPressedCursor(); }), "Assertion failed: !_isCursorSet");
    EXPECT_EQ(looks, (std::vector<Core::CursorLook>{Core::CursorLook::Normal, Core::CursorLook::Active}));
}

TEST_F(ControlsTest, EventMarksReportDoubleMarking)
{
    struct Case {
        const char* name;
        std::function<void()> action;
        const char* report;
    };
    // Each mark may be set only once per event, confirming and releasing need a capture, and
    // popping needs a matching push. MouseMoveEvent's third argument is the captured flag, so
    // "confirm twice" starts with true and its first confirm passes.
    const Case cases[] = {
        {"handled twice", [] { MouseMoveEvent e(0, 0, false); e.SetHandled(); e.SetHandled(); },
         "Assertion failed: !_isMouseHandled"},
        {"confirm uncaptured", [] { MouseMoveEvent e(0, 0, false); e.ConfirmCapture(); },
         "Assertion failed: _isMouseCaptured"},
        {"confirm twice", [] { MouseMoveEvent e(0, 0, true); e.ConfirmCapture(); e.ConfirmCapture(); },
         "Assertion failed: !_isCaptureConfirmed"},
        {"key twice", [] { KeyDownEvent e(0, 0, false, 13); e.SetHandled(); e.SetHandled(); },
         "Assertion failed: !_isKeyHandled"},
        {"char twice", [] { CharEvent e(0, 0, false, 65); e.SetHandled(); e.SetHandled(); },
         "Assertion failed: !_isCharHandled"},
        {"wheel twice", [] { MouseWheelEvent e(0, 0, false, true); e.SetHandled(); e.SetHandled(); },
         "Assertion failed: !_isWheelHandled"},
        {"capture twice", [] { MouseDownEvent e(false); e.CaptureMouse(); e.CaptureMouse(); },
         "Assertion failed: !_isMouseCaptured"},
        {"release uncaptured", [] { MouseUpEvent e(false); e.ReleaseMouse(); }, "Assertion failed: _isMouseCaptured"},
        {"pop position", [] { MouseMoveEvent e(0, 0, false); e.PopMousePos(); },
         "Assertion failed: !_mousePosStack.empty()"},
        {"pop handled", [] { MouseMoveEvent e(0, 0, false); e.PopHandled(); },
         "Assertion failed: !_isHandledStack.empty()"},
        {"pop captured", [] { MouseDownEvent e(false); e.PopCaptured(); },
         "Assertion failed: !_isCapturedStack.empty()"},
    };
    for (const Case& c : cases) {
        // FirstFailure answers only the first report, so in each double-marking case the report
        // comes from the second call.
        EXPECT_EQ(checks::FirstFailure(c.action), c.report) << c.name;
    }
}

TEST_F(ControlsTest, PushedPositionsAndMarksComeBack)
{
    HardPointer<MouseMoveEvent> event(new MouseMoveEvent(10, 20, false));
    // A pushed position replaces the event's own position instead of adding to it, and rounds half
    // away from zero: 2.5 gives 3 and -2.5 gives -3.
    event->PushMousePos(FPoint(2.5f, -2.5f));
    EXPECT_EQ(event->GetMousePos(), Point(3, -3));
    // Pushing the handled mark sets it, and popping restores the unhandled state the event had
    // before.
    event->PushHandled();
    EXPECT_TRUE(event->IsMouseHandled());
    event->PopHandled();
    EXPECT_FALSE(event->IsMouseHandled());
    // Popping restores the original 10,20 in both the integer and the float position.
    event->PopMousePos();
    EXPECT_EQ(event->GetMousePos(), Point(10, 20));
    EXPECT_EQ(event->GetFloatMousePos().x, 10.0f);

    HardPointer<MouseDownEvent> press(new MouseDownEvent(false));
    press->PushCaptured();
    EXPECT_TRUE(press->IsMouseCaptured());
    press->PopCaptured();
    EXPECT_FALSE(press->IsMouseCaptured());

    // Left on the stacks: reported when the event goes.
    event->PushHandled();
    // Clearing the pointer destroys the event, and the destroyed event reports the handled mark
    // still left on its stack.
    event = nullptr;
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _isHandledStack.empty()"));
}
