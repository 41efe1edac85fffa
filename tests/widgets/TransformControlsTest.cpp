// Containers that transform or restrict what their children see: where a
// child's picture is drawn and where a child sees the mouse, through zoom,
// rotation and adapter containers; frames and masks that hide the mouse
// from their children; the zoom that glides and the turning ones. Every
// event leaves its stacks empty again: the fixture checks the log after
// each one.

#include "WidgetsTestSupport.h"

#include "Utilites/Random.h"
#include "controls/MessageServer.h"
#include "widgets/ButtonControl.h"
#include "widgets/FrameControls.h"
#include "widgets/RotationControls.h"
#include "widgets/ZoomControls.h"

#include <cmath>

using namespace widgets_test;

namespace {

// Fixture for the transform tests: SetUp loads the 2 by 2 green "dot" and the "b_" button pictures
// that the tests below draw.
class TransformControlsTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        AddTexture("dot", Solid(2, 2, GREEN));
        AddButtonTextures("b");
    }

    // Each event, and the checks of the control core on its stacks when it
    // ends, leaves nothing in the log.
    void CheckedMove(int x, int y)
    {
        Move(x, y);
        EXPECT_EQ(testing_support::ReadLog(), "") << "after the move to " << x << ", " << y;
    }
    void CheckedClick(int x, int y)
    {
        Press(x, y);
        EXPECT_EQ(testing_support::ReadLog(), "") << "after the press at " << x << ", " << y;
        Release(x, y);
        EXPECT_EQ(testing_support::ReadLog(), "") << "after the release at " << x << ", " << y;
    }

    // Scans the whole "move" journal and keeps the last entry that starts with the name and a
    // space, so "child" cannot match an entry whose name only begins with it; gives an empty
    // string when that control recorded no move.
    std::string LastMoveOf(const std::string& name) const
    {
        std::string last;
        for (const std::string& move : controls_test::JournalOf("move")) {
            if (move.compare(0, name.size() + 1, name + " ") == 0) {
                last = move;
            }
        }
        return last;
    }
};

// One transform under test: the open and close markup wrap the children the test inserts, and
// every expected point is a screen pixel or a mouse position.
struct MappingCase {
    const char* name;
    // The container around "<children>" holding the dot picture and the
    // recording control "child", both at the child position.
    const char* open;
    const char* close;
    Point child;
    // Where the dot is drawn, and a pixel of its untransformed place.
    Point drawn;
    Point untransformed;
    // A mouse position and the child's view of it.
    Point mouse;
    const char* childSees;
};

// Worked: zoom 2 about (100, 100) draws the child at (10, 0) from 100 + 2·10 = 120, so its doubled
// dot covers 120..123 and (121, 101) is green, while (111, 101), where it would sit unzoomed,
// stays black; the mouse at (120, 100) maps back to 100 + 20 / 2 = 110. With yZoom 0.5 the child's
// y of 20 is drawn at 110, and a mouse y of 110 maps back to 120. The adapter shifts the picture
// by (200, 50) but gives the child the mouse with that shift taken off.
const MappingCase MAPPING_CASES[] = {
    {"zoom 2 about its position", R"(<ZoomControl zoom="2"><position x="100" y="100"/>)", "</ZoomControl>",
     Point(10, 0), Point(121, 101), Point(111, 101), Point(120, 100), "child 110,100"},
    {"height halved", R"(<XYZoomControl xZoom="1" yZoom="0.5"><position x="100" y="100"/>)", "</XYZoomControl>",
     Point(10, 20), Point(111, 110), Point(111, 121), Point(110, 110), "child 110,120"},
    {"a quarter turn about (10, 0)",
     R"(<RotationControl><center x="10" y="0"/><angle value="90" units="degrees"/>)", "</RotationControl>",
     Point(20, 0), Point(9, 11), Point(21, 1), Point(10, 10), "child 20,0"},
    {"an adapter at (200, 50)",
     R"(<FixedChildrenListControl><position x="100"/><children><SingletonAdapterControl><position x="100" y="50"/>)",
     "</SingletonAdapterControl></children></FixedChildrenListControl>", Point(10, 10), Point(211, 61),
     Point(11, 11), Point(210, 60), "child 10,10"},
};

TEST_F(TransformControlsTest, ChildrenAreDrawnThroughTheTransformAndSeeTheMouseThroughItsInverse)
{
    for (const MappingCase& c : MAPPING_CASES) {
        SCOPED_TRACE(c.name);
        // Child and dot share this position, so the pixel checks and the mouse check are about the
        // same point.
        const std::string at = "<position x=\"" + std::to_string(c.child.x) + "\" y=\"" + std::to_string(c.child.y) +
                               "\"/>";
        Load(std::string("<ControlContainer>") + c.open + "<children><RecordingControl name=\"child\">" + at +
             "</RecordingControl><StaticTextureControl>" + at +
             "<texture textureId=\"dot\"/></StaticTextureControl></children>" + c.close + "</ControlContainer>");
        DrawFrame();
        // Pixel drops the alpha, so 0x00FF00 is the dot's green.
        EXPECT_EQ(Pixel(c.drawn.x, c.drawn.y), 0x00FF00u);
        EXPECT_EQ(Pixel(c.untransformed.x, c.untransformed.y), 0x000000u);
        EndFrame();
        CheckedMove(c.mouse.x, c.mouse.y);
        // The recorded text is the name, then the mouse position as that control received it.
        EXPECT_EQ(LastMoveOf("child"), c.childSees);
        CheckedClick(c.mouse.x, c.mouse.y);
        // Exactly one press entry is expected because the journal is cleared at the end of each
        // case; without that clear the count would grow from case to case.
        EXPECT_EQ(controls_test::JournalOf("down").size(), 1u) << "presses pass unchanged";
        controls_test::Journal().clear();
    }
}

// Worked: the frame covers x 100..149 and y 100..139, and the 40 by 20 button at (30, 10) inside
// it covers x 130..169 and y 110..129, so (160, 115) is on the button but outside the frame, and
// (145, 115) is on both.
TEST_F(TransformControlsTest, AFrameHidesTheMouseOutsideItAndGivesTheMarksBackAsTheyWere)
{
    // The window's right edge (x 150) is outside; a button straddles it.
    Load(R"(<ControlContainer><FixedChildrenListControl><children>
            <RecordingControl name="front"/>
            <RectangleFrameControl width="50" height="40"><position x="100" y="100"/><children>
              <ButtonControl><position x="30" y="10"/>
                <textures normalId="b_normal" activeId="b_active" pressedId="b_pressed"/></ButtonControl>
            </children></RectangleFrameControl>
            <RecordingControl name="behind" capture="true"/>
            </children></FixedChildrenListControl></ControlContainer>)");
    // Index 1 of the list is the frame, after "front"; its only child is the button.
    WeakPointer<ButtonControl> button =
        Child<RectangleFrameControl>(1)->GetChildren()[0].DynamicCast<ButtonControl>();

    CheckedMove(160, 115); // on the button, outside the window
    EXPECT_EQ(button->GetState(), ButtonControl::NORMAL_STATE);
    // The frame hides the move from its children by marking it handled, yet "behind" sees it
    // unmarked, so the frame put back the mark it found.
    EXPECT_EQ(LastMoveOf("behind"), "behind 160,115") << "the handled mark is taken back";
    Press(160, 115);
    EXPECT_EQ(button->GetState(), ButtonControl::NORMAL_STATE);
    EXPECT_FALSE(button->IsMouseCapturedByThis());
    // The button neither changes state nor captures, and "behind", which captures, gets the press
    // unmarked and takes it.
    EXPECT_EQ(LastMoveOf("behind"), "behind 160,115 captured") << "the press reached it free and it took it";
    Release(160, 115);
    // Press and release are checked by hand so the button can be inspected between them; this one
    // log check covers both events.
    EXPECT_EQ(testing_support::ReadLog(), "");

    CheckedMove(145, 115); // on the button, inside the window
    EXPECT_EQ(button->GetState(), ButtonControl::ACTIVE_STATE);
    // Inside the frame the button takes the move and marks it handled, and that mark passes on to
    // "behind".
    EXPECT_EQ(LastMoveOf("behind"), "behind 145,115 handled");

    // A handled mark set in front stays set through the window's push and pop.
    Load(R"(<ControlContainer><FixedChildrenListControl><children>
            <RecordingControl name="front" handle="true"/>
            <RectangleFrameControl width="50" height="40"><position x="100" y="100"/><children>
              <RecordingControl name="inner"/></children></RectangleFrameControl>
            <RecordingControl name="behind"/>
            </children></FixedChildrenListControl></ControlContainer>)");
    // Here "front" marks the move before the frame sees it; the frame's child and the control
    // behind both still see the mark.
    CheckedMove(10, 10);
    EXPECT_EQ(LastMoveOf("inner"), "inner 10,10 handled");
    EXPECT_EQ(LastMoveOf("behind"), "behind 10,10 handled");
}

TEST_F(TransformControlsTest, TheGlidingZoomReachesItsTargetAtItsSpeedAndKeepsItForAnUnknownName)
{
    Load(R"(<ControlContainer><ZoomChangeControl zoom="1" speed="0.5"><messageReceiver name="Zoom"/>
            <namedZooms><zoom name="big" value="2"/><zoom name="small" value="0.5"/></namedZooms>
            </ZoomChangeControl></ControlContainer>)");
    WeakPointer<ZoomChangeControl> zoom = Root<ZoomChangeControl>();
    MessageServer::SendMessage("Zoom", "change zoom to big");
    Update(0.5f);
    Update(0.5f);
    EXPECT_FLOAT_EQ(zoom->GetXZoom(), 1.5f);
    Update(0.5f);
    Update(0.5f);
    // Exact equality: the glide lands on the target, not merely near it.
    EXPECT_EQ(zoom->GetXZoom(), 2.0f);
    Update(0.5f);
    EXPECT_EQ(zoom->GetYZoom(), 2.0f);
    EXPECT_EQ(testing_support::ReadLog(), "");

    MessageServer::SendMessage("Zoom", "change zoom to huge");
    // An unknown zoom name is reported, and the destination stays as it was.
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: zoom != _zooms.end()"));
    EXPECT_EQ(zoom->GetDestinationZoom(), 2.0f);
    MessageServer::SendMessage("Zoom", "change zoom to small");
    // From 2 down to 0.5 is 1.5 at 0.5 per second, three seconds; the fourth second shows it stops
    // at exactly 0.5.
    for (int second = 0; second < 4; ++second) {
        Update(1.0f);
    }
    EXPECT_EQ(zoom->GetCurrentZoom(), 0.5f);
}

TEST_F(TransformControlsTest, ZoomFactorsNotAbove0AreReportedAndCountAs1)
{
    const char* const SCREENS[] = {
        R"(<ZoomControl zoom="0"/>)",
        R"(<XYZoomControl xZoom="2" yZoom="-1"/>)",
        R"(<ZoomChangeControl zoom="-2" speed="-1"><messageReceiver name="Zoom"/>
           <namedZooms><zoom name="none" value="0"/></namedZooms></ZoomChangeControl>)",
    };
    for (const char* screen : SCREENS) {
        SCOPED_TRACE(screen);
        // Each screen is loaded alone, and a load drops the previous screen together with its
        // receivers.
        Load(std::string("<ControlContainer>") + screen + "</ControlContainer>");
        EXPECT_TRUE(checks::Logged("Assertion failed:")) << "the bad value is reported";
        testing_support::ClearLog();
        // Only the third screen names a message receiver; for that one, the named value 0 is also
        // sent, so a bad value arriving by message is checked as well as a bad attribute.
        if (MessageServer::IsReceiverRegistered("Zoom")) {
            MessageServer::SendMessage("Zoom", "change zoom to none");
            Update(1.0f);
        }
        WeakPointer<CommonZoomControl> zoom = Root<CommonZoomControl>();
        // Greater than 0 rather than equal to 1, because the second screen's xZoom of 2 is valid
        // and kept; only its yZoom of -1 is replaced by 1.
        EXPECT_GT(zoom->GetXZoom(), 0.0f);
        EXPECT_EQ(zoom->GetYZoom(), 1.0f);
        // Moving and drawing through the corrected factor must raise no further report.
        CheckedMove(300, 300);
        DrawFrame();
        EndFrame();
        EXPECT_EQ(testing_support::ReadLog(), "");
    }
}

TEST_F(TransformControlsTest, TurningControlsKeepTheirSpeedsAndBurstsRestAccelerateAndBrake)
{
    Load(R"(<ControlContainer><FixedChildrenListControl><children>
            <RotationExtControl><center/><angle value="0" units="radians"/>
              <rotate speed="1" direct="to_clock" units="radians"/></RotationExtControl>
            <RotationExtControl><center/><angle value="0" units="radians"/>
              <rotate speed="-90" direct="no_to_clock" units="degrees"/></RotationExtControl>
            <RotationSpontanControl><center/><angle value="0" units="radians"/>
              <rotate speed="5" direct="to_clock" units="radians"/>
              <stop time_min="0.2" time_max="0.4"/>
              <acceleration acc_min="1" acc_max="2" acc_time_min="0.3" acc_time_max="0.6" units="radians"/>
            </RotationSpontanControl></children></FixedChildrenListControl></ControlContainer>)");
    // Worked: in one second the first control turns by its speed of 1 radian to -1, clockwise
    // being the negative way; the second turns a quarter turn, 90 degrees, to the positive side
    // although its speed is written as -90, so the direction attribute sets the way it turns.
    Update(1.0f);
    EXPECT_FLOAT_EQ(Child<RotationExtControl>(0)->GetAngle(), -1.0f) << "clockwise";
    EXPECT_NEAR(Child<RotationExtControl>(1)->GetAngle(), 3.1415925f / 2.0f, 1e-6) << "counter-clockwise";

    // A fixed seed makes the random rests and bursts the same on every run.
    Math::SeedRandom(7);
    WeakPointer<RotationSpontanControl> spontan = Child<RotationSpontanControl>(2);
    EXPECT_EQ(spontan->GetCurentSpeed(), 0.0f) << "only the bursts move it";
    std::vector<RotationSpontanControl::State> states;
    // 1000 frames of 0.02 s simulate 20 s; the list keeps a state only when it differs from the
    // previous one.
    for (int frame = 0; frame < 1000; ++frame) {
        const float before = spontan->GetAngle();
        Update(0.02f);
        if (states.empty() || states.back() != spontan->GetState()) {
            states.push_back(spontan->GetState());
        }
        if (spontan->GetState() == RotationSpontanControl::RESTING) {
            EXPECT_EQ(spontan->GetAngle(), before) << "a rest does not turn";
        }
    }
    // Nine or more changes cover three full rounds; each state must be followed by the next enum
    // value, wrapping from the third back to the first.
    ASSERT_GE(states.size(), 9u);
    for (std::size_t i = 1; i < states.size(); ++i) {
        EXPECT_EQ(states[i], (states[i - 1] + 1) % 3) << "rest, accelerate, brake, rest ...";
    }
    EXPECT_EQ(testing_support::ReadLog(), "") << "the speed never turns against the burst";
}

} // namespace
