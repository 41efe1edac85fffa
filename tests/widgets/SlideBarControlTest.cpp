// The slide bar control of lists in view, and the input-safe base it stands
// on, in control trees fed through the root container.

#include "WidgetsTestSupport.h"

#include "controls/ControlFactory.h"
#include "controls/CursorLook.h"
#include "controls/MessageServer.h"
#include "platform/VirtualKeys.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "widgets/SlideBarControl.h"
#include "widgets/TextureControls.h"
#include "xml/XmlElement.h"

#include <cmath>
#include <map>

using namespace widgets_test;

namespace {

// A SafeControl that is inside over the 50 x 50 square at its position,
// consumes the keys of its "keys" attribute ("13,27") and writes down every
// call.
class RecordingSafeControl : public SafeControl {
public:
    // The key this control consumes comes from the integer "consumes" attribute and is 0 when the
    // attribute is absent, so only that one key code makes OnKeyDown answer true.
    RecordingSafeControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
        : SafeControl(parent, xe), _consumedKey(xe->GetIntAttributeOr("consumes", 0))
    {
    }

    using SafeControl::OnMouseDown;
    using SafeControl::OnMouseMove;
    using SafeControl::OnMouseUp;
    // Hit test on the remembered mouse position against a 50 x 50 square from the screen position:
    // with the control at (100, 100), the point (120, 120) is inside and (300, 300) is not, which
    // every test below relies on.
    bool IsMouseInside() override
    {
        Point at = GetScreenPos();
        return Rect(at, 50, 50).Contains(GetRememberedPos().x, GetRememberedPos().y);
    }
    // Each handler uses the comma operator, so the call is recorded before the value is returned;
    // OnMouseDown always answers false and OnMouseMove always answers true.
    bool OnMouseDown() override { return Record("down"), false; }
    void OnRightButtonDown() override { Record("right"); }
    void OnMouseUp() override { Record("up"); }
    void OnMouseWheel(int direction) override { Record("wheel " + std::to_string(direction)); }
    bool OnMouseMove() override { return Record("move"), true; }
    void OnMouseLeave() override { Record("leave"); }
    // With consumes="13", key 13 is recorded and answered true, while key 27 is recorded and
    // answered false.
    bool OnKeyDown(int key) override { return Record("key " + std::to_string(key)), key == _consumedKey; }

    // Shared by every instance and kept between tests, so the fixture clears it in SetUp.
    static std::vector<std::string> calls;

private:
    void Record(const std::string& call) { calls.push_back(call); }

    int _consumedKey;
};

std::vector<std::string> RecordingSafeControl::calls;

// Counts exact matches only, so "wheel 1" and "wheel -1" are counted apart.
int Count(const std::vector<std::string>& calls, const std::string& call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

class SafeControlTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        // The factory must know the name before Load, or the RecordingSafeControl element in the
        // screen could not be built.
        ControlFactory::RegisterControl("RecordingSafeControl", ControlFactory::Construct<RecordingSafeControl>);
        AddTexture("cover", Solid(400, 400, GREY));
        // Keeps the last cursor look the controls ask for, so tests can check hover and press
        // looks.
        Core::SetCursorLookHook([this](Core::CursorLook look) { _cursor = look; });
        RecordingSafeControl::calls.clear();
    }

    std::vector<std::string>& Calls() { return RecordingSafeControl::calls; }

    Core::CursorLook _cursor = Core::CursorLook::Normal;
};

// Child 0 is the 400 x 400 picture, child 1 the recording control and child 2 the key listener;
// the tests reach the first two by these indices.
const char* const SAFE_SCREEN = R"(<ControlContainer><FixedChildrenListControl>
  <StaticTextureControl><position x="600" y="400"/><texture textureId="cover"/></StaticTextureControl>
  <RecordingSafeControl consumes="13"><position x="100" y="100"/></RecordingSafeControl>
  <KeyListeningControl><keys><key value="VK_RETURN" receiver="Keys" message="return"/></keys></KeyListeningControl>
</FixedChildrenListControl></ControlContainer>)";

TEST_F(SafeControlTest, OneLeaveForEachLeaveAlsoWhileAControlInFrontTakesTheMoves)
{
    Load(SAFE_SCREEN);
    // One move inside, then two outside: only the first move outside tells a leave.
    Move(120, 120);
    Move(300, 300);
    Move(301, 300);
    EXPECT_EQ(Count(Calls(), "leave"), 1);
    Move(120, 120);
    // A picture moved in front takes every move: the control is covered.
    Child<Control>(0)->SetScreenPos(Point(0, 0));
    Move(300, 300);
    Move(301, 300);
    // The update repeats the mouse step for the frame, which must not count as a second leave.
    Update(0.02f);
    EXPECT_EQ(Count(Calls(), "leave"), 2) << "the repeated move of each frame tells no second leave";
}

TEST_F(SafeControlTest, WheelTurnsReachItAnywhereAndAConsumedKeyIsTakenWhileTheMouseStepsRun)
{
    // Named "Keys" to match the listener's receiver; it is dropped at the end of the test while
    // the fixture still runs.
    HardPointer<controls_test::TestReceiver> keys(new controls_test::TestReceiver("Keys"));
    Load(SAFE_SCREEN);
    Move(300, 300);
    // The wheel is heard with the mouse at (300, 300), outside the square; true is recorded as 1
    // and false as -1.
    Wheel(true);
    Wheel(false);
    EXPECT_EQ(Count(Calls(), "wheel 1"), 1);
    EXPECT_EQ(Count(Calls(), "wheel -1"), 1);

    Move(120, 120);
    Calls().clear();
    Key(platform::vk::Return);
    // The key step comes first, then a move step, both on the control under the mouse.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"key 13", "move"}));
    EXPECT_TRUE(keys->_received.empty()) << "the key was taken before the listener behind";
    // Escape is not consumed, but it is still recorded.
    Key(platform::vk::Escape);
    EXPECT_EQ(Count(Calls(), "key 27"), 1);
    keys = nullptr;
}

TEST_F(SafeControlTest, APressTakesTheCaptureAndEveryReleaseIsHeard)
{
    Load(SAFE_SCREEN);
    Move(120, 120);
    EXPECT_EQ(_cursor, Core::CursorLook::Active);
    Press(120, 120);
    EXPECT_EQ(_cursor, Core::CursorLook::Pressed);
    WeakPointer<RecordingSafeControl> safe = Child<RecordingSafeControl>(1);
    EXPECT_TRUE(safe->IsMouseCapturedByThis());
    Move(300, 300); // held: every move reaches it
    EXPECT_EQ(Calls().back(), "leave");
    // The count covers every move since the test began, not only the move out of the square.
    EXPECT_EQ(Count(Calls(), "move"), 4);
    Release(300, 300);
    EXPECT_FALSE(safe->IsPressed());
    EXPECT_EQ(Count(Calls(), "up"), 1);

    Move(120, 120);
    Press(120, 120);
    Release(120, 120);
    EXPECT_EQ(_cursor, Core::CursorLook::Active) << "the same place after the release";

    // A press elsewhere still tells the release.
    Press(300, 300);
    // Presses at (300, 300), outside the square, add no "down", but their releases still add an
    // "up": three ups for two downs.
    Release(300, 300);
    EXPECT_EQ(Count(Calls(), "up"), 3);
    EXPECT_EQ(Count(Calls(), "down"), 2);
    // An empty log means no assertion was reported along the way.
    EXPECT_EQ(testing_support::ReadLog(), "");
}

class SlideBarControlTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        AddTexture("grip", Solid(20, 20, WHITE));
        AddTexture("grip_lit", Solid(20, 20, GREEN));
        AddTexture("tr_line_side", Solid(2, 8, GREY));
        AddTexture("tr_line_center", Solid(4, 8, BLUE));
        // A 260 long bar from x 100 that stores its position in the local float "List pos" and
        // takes messages as "List bar".
        Load(R"(<ControlContainer><FixedChildrenListControl>
          <SlideBarControl normal="grip" active="grip_lit" length="260" height="10" variable="List pos">
            <position x="100" y="100"/><messageReceiver name="List bar"/>
          </SlideBarControl>
        </FixedChildrenListControl></ControlContainer>)");
        _bar = Child<SlideBarControl>(0);
        ASSERT_TRUE(_bar != NULL);
    }

    // The message carries two numbers: the stops first, then the visible count.
    void SetParam(const std::string& param) { MessageServer::SendMessage("List bar", "set param " + param); }
    float Variable() const { return PermanentStorage::GetLocalFloat("List pos"); }

    WeakPointer<SlideBarControl> _bar;
};

// Ten stops with three visible give a knot of 60 of the 260; one stop, or none, fills the bar.
TEST_F(SlideBarControlTest, TheKnotShowsTheVisibleShareOfTheStops)
{
    SetParam("10,3");
    EXPECT_EQ(_bar->GetKnotLength(), 60);
    SetParam("1,2");
    EXPECT_EQ(_bar->GetKnotLength(), 260);
    SetParam("0,1");
    EXPECT_EQ(_bar->GetKnotLength(), 260);
    // A negative visible count is reported and leaves the bar with no stops.
    EXPECT_EQ(checks::FirstFailure([&] { SetParam("10,-3"); }), "Assertion failed: visible >= 0");
    EXPECT_EQ(_bar->GetStops(), 0);
}

// With five stops they lie at 0, 0.25, 0.5, 0.75 and 1: 0.375 is halfway between 0.25 and 0.5 and
// goes up, and 0.3 goes down to 0.25.
TEST_F(SlideBarControlTest, PositionsSnapToTheNearestStopATieGoingUp)
{
    SetParam("5,1");
    EXPECT_EQ(_bar->Snap(0.375f), 0.5f);
    EXPECT_EQ(_bar->Snap(0.3f), 0.25f);
    EXPECT_EQ(_bar->Snap(1.0f), 1.0f);
    SetParam("1,1");
    EXPECT_EQ(_bar->Snap(0.3f), 0.3f) << "nothing to snap to";
}

// With a knot of 60 its centre travels from 130 to 330, so a press at 355 is past the far end and
// clamps to 1.
TEST_F(SlideBarControlTest, APressAtTheFarRightPutsTheKnotAtTheEnd)
{
    SetParam("10,3");
    Move(355, 100);
    Press(355, 100);
    EXPECT_EQ(_bar->GetPosition(), 1.0f);
    EXPECT_EQ(Variable(), 1.0f);
    Release(355, 100);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(SlideBarControlTest, TheKnotFollowsTheVariableOnlyWhenNotDragged)
{
    SetParam("10,3");
    // The knot is 60 long, so at position 0 its centre is at 100 + 30 = 130.
    Move(130, 100); // on the knot at the left end
    Press(130, 100);
    Move(152, 100); // 22 of 200: 0.11, stored as the stop 1/9
    EXPECT_NEAR(_bar->GetPosition(), 0.11f, 1e-6);
    // The drag position stays raw (22 / 200 = 0.11), while the stored variable is snapped to the
    // nearest of ten stops, 1/9.
    EXPECT_NEAR(Variable(), 1.0f / 9.0f, 1e-6);
    PermanentStorage::SetLocalFloat("List pos", 0.5f);
    // While the knot is dragged, an outside change of the variable must not move it.
    Update(0.02f);
    EXPECT_NEAR(_bar->GetPosition(), 0.11f, 1e-6);
    Release(152, 100);
    EXPECT_NEAR(_bar->GetPosition(), 1.0f / 9.0f, 1e-6) << "snapped on release";
    PermanentStorage::SetLocalFloat("List pos", 0.5f);
    Update(0.02f);
    EXPECT_EQ(_bar->GetPosition(), 0.5f);
}

TEST_F(SlideBarControlTest, WithoutStopsTheBarIgnoresTheMouseAndDrawsNothing)
{
    SetParam("0,1");
    Move(200, 100);
    Press(200, 100);
    // With no stops a press neither captures the mouse nor starts a drag.
    EXPECT_FALSE(_bar->IsMouseCapturedByThis());
    EXPECT_FALSE(_bar->IsDragging());
    Release(200, 100);
    DrawFrame();
    EXPECT_EQ(Pixel(110, 100), 0x000000u);
    EndFrame();

    SetParam("10,3");
    DrawFrame();
    // At position 0 the knot's centre is 130, so the 20 wide grip covers 120 to 139 and the body
    // reaches down to 101.
    EXPECT_EQ(Pixel(130, 100), 0xFFFFFFu) << "the grip on the knot";
    EXPECT_EQ(Pixel(105, 100), 0x0000FFu) << "the knot's body";
    EXPECT_EQ(Pixel(200, 100), 0x000000u) << "nothing beyond the knot";
    EndFrame();
}

// The knot of K = 60 on the bar from x 100, 260 long, at its ends and
// filling the bar: its body (y 96 .. 103) from c - K/2 to c + K/2 - 1, an end
// piece (2 wide) from c - K/2 - 1 and from c + K/2 - 1, the grip (y 90 ..
// 109) centred on c; nothing else on the row through the knot nor on the
// row above it.
TEST_F(SlideBarControlTest, OnlyTheKnotIsDrawnWhereThePositionPutsIt)
{
    // Maps each colour to the name used in the run strings; each run is given as the x where it
    // begins.
    const std::map<std::uint32_t, std::string> names = {
        {0x000000u, "none"}, {0x808080u, "side"}, {0x0000FFu, "body"}, {0xFFFFFFu, "grip"}};
    struct Case {
        const char* param;
        float position;
        const char* knotRow;
        const char* rowAbove;
    };
    // At position 1 the centre is 100 + 30 + 200 = 330, so every run moves by 200; with "1,2" the
    // knot fills the bar, so its centre is 230 and the end pieces lie at 99 and 359.
    const Case cases[] = {
        {"10,3", 0.0f, "90 none, 99 side, 101 body, 120 grip, 140 body, 159 side, 161 none",
         "90 none, 120 grip, 140 none"},
        {"10,3", 1.0f, "90 none, 299 side, 301 body, 320 grip, 340 body, 359 side, 361 none",
         "90 none, 320 grip, 340 none"},
        {"1,2", 0.0f, "90 none, 99 side, 101 body, 220 grip, 240 body, 359 side, 361 none",
         "90 none, 220 grip, 240 none"},
    };
    for (const Case& c : cases) {
        SetParam(c.param);
        // The knot is not dragged, so it takes the stored position before it is drawn.
        PermanentStorage::SetLocalFloat("List pos", c.position);
        DrawFrame();
        EXPECT_EQ(Runs(90, 380, 100, names), c.knotRow) << c.param << " at " << c.position;
        EXPECT_EQ(Runs(90, 380, 104, names), c.rowAbove) << c.param << " at " << c.position;
        EndFrame();
    }
}

// Two stops with 100000 visible give a knot as long as the bar, which leaves it no travel; the
// position must stay 0 and not become NaN.
TEST_F(SlideBarControlTest, AKnotAsLongAsTheBarCannotBeMoved)
{
    SetParam("2,100000");
    EXPECT_EQ(_bar->GetKnotLength(), 260);
    Move(200, 100);
    Press(200, 100);
    Move(300, 100);
    Release(300, 100);
    EXPECT_EQ(_bar->GetPosition(), 0.0f);
    EXPECT_EQ(Variable(), 0.0f);
    EXPECT_FALSE(std::isnan(_bar->GetPosition()));
}

TEST_F(SlideBarControlTest, TheGripLightsUnderTheMouseAndDimsWhenItLeaves)
{
    SetParam("10,3");
    Move(130, 100);
    // The last texture queued on the grip's changer is the one it fades to: the lit grip under the
    // mouse, the plain grip once the mouse has left.
    EXPECT_TRUE(_bar->GetTextureChanger().GetNextTextures().back() == ResourceManager::GetTexture("grip_lit"));
    Move(130, 300);
    EXPECT_TRUE(_bar->GetTextureChanger().GetNextTextures().back() == ResourceManager::GetTexture("grip"));
}

} // namespace
