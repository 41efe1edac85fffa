// The owner-drawn buttons (push buttons, the slide bar and the button set)
// routed by a manager inside a small owner control, fed through the root
// container like every screen.

#include "WidgetsTestSupport.h"

#include "controls/ControlFactory.h"
#include "controls/InputEvents.h"
#include "render/ResourceManager.h"
#include "widgets/Button.h"
#include "widgets/ButtonSet.h"
#include "widgets/SlideBar.h"
#include "xml/XmlElement.h"

#include <map>

using namespace widgets_test;

namespace {

// An owner as the shop is one: it builds a manager's buttons from its
// child elements ("Button", "SlideBar", "ButtonSet"), holds the mouse while
// one of them is pressed and feeds the manager with screen coordinates.
class ButtonOwnerControl : public Control, public MousePosRememberer {
public:
    // Builds one manager button for each child element named Button, SlideBar or ButtonSet, in
    // document order, and skips any other child. The order of the recognised children is therefore
    // the index order that Get uses.
    ButtonOwnerControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
        : Control(parent, xe), _manager(new BaseButtonManager()), _hasCapture(false)
    {
        for (WeakPointer<XmlElement> child = xe->GetFirstChildElement(); child != NULL;
             child = child->GetNextElement()) {
            const std::string& kind = child->RefName();
            if (kind == "Button") {
                _manager->AddButton(HardPointer<BaseButton>(new Button(child)));
            } else if (kind == "SlideBar") {
                _manager->AddButton(HardPointer<BaseButton>(new SlideBar(child)));
            } else if (kind == "ButtonSet") {
                _manager->AddButton(HardPointer<BaseButton>(new ButtonSet(child)));
            }
        }
    }

    // The event carries no position that is read here; the point comes from the last move. The
    // control takes the mouse only if no other control already holds it and the point lands on one
    // of the manager's buttons. Only then does the manager hear the press, so a press outside
    // every button leaves the mouse free for other controls.
    void OnMouseDown(const WeakPointer<MouseDownEvent>& event) override
    {
        Point at = GetRememberedPos();
        if (!event->IsMouseCaptured() && _manager->HitTest(at.x, at.y)) {
            event->CaptureMouse();
            _hasCapture = true;
            _manager->OnMouseDown();
        }
    }

    // Releases the mouse only if this control captured it. The manager hears every release, even
    // one whose press began elsewhere, so no button stays down after a release.
    void OnMouseUp(const WeakPointer<MouseUpEvent>& event) override
    {
        if (_hasCapture && event->IsMouseCaptured()) {
            event->ReleaseMouse();
        }
        _hasCapture = false;
        _manager->OnMouseUp();
    }

    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override
    {
        // Stores the point first, because GetRememberedPos below and the next OnMouseDown both
        // read it.
        RememberMousePos(event);
        if (_hasCapture && event->IsMouseCaptured()) {
            // Confirms the hold on each move while a button is pressed, so the capture taken at
            // the press is kept through a drag.
            event->ConfirmCapture();
        }
        Point at = GetRememberedPos();
        // The manager receives every move, captured or not, so it can update which button is under
        // the mouse even during a drag.
        _manager->OnMouseMove(at.x, at.y);
    }

    void Draw() override { _manager->Draw(); }
    void Update(float dt) override { _manager->Update(dt); }

    // Indexes the manager's list in the order the buttons were added. The index is not
    // range-checked, so callers must stay within the number of recognised children.
    template <class T>
    WeakPointer<T> Get(std::size_t index) const
    {
        return _manager->GetButtons()[index].DynamicCast<T>();
    }

    HardPointer<BaseButtonManager> _manager;
    // Set only when this control took the capture on a press, and cleared at every release.
    bool _hasCapture;
};

// A rectangle that writes down what the manager tells it.
class RecordingButton : public BaseButton {
public:
    // The name starts each recorded call, so one shared log shows which button the manager
    // addressed.
    RecordingButton(std::string name, Rect area) : _area(area) { _name = std::move(name); }

    bool HitTest(int x, int y) override { return _area.Contains(x, y); }
    void OnMouseEnter() override { calls.push_back(_name + " enter"); }
    void OnMouseLeave() override { calls.push_back(_name + " leave"); }
    void OnMouseDown() override { calls.push_back(_name + " down"); }
    void OnHitButtonCommand(int command) override { calls.push_back(_name + " command " + std::to_string(command)); }

    // Shared by every instance, so calls to different buttons keep their relative order. SetUp
    // clears it before each test.
    static std::vector<std::string> calls;

private:
    Rect _area;
};

std::vector<std::string> RecordingButton::calls;

class OwnerDrawnButtonsTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        // Registering under this name lets the markup in LoadOwner build a ButtonOwnerControl
        // through the factory.
        ControlFactory::RegisterControl("ButtonOwnerControl", ControlFactory::Construct<ButtonOwnerControl>);
        AddButtonTextures("b");
        RecordingButton::calls.clear();
    }

    void TearDown() override
    {
        // Drops the Shop receiver before the base teardown runs.
        _shop = nullptr;
        WidgetsTest::TearDown();
    }

    // Wraps the button markup in a container and an owner control, and returns the owner built as
    // the root.
    WeakPointer<ButtonOwnerControl> LoadOwner(const std::string& buttons)
    {
        Load("<ControlContainer><ButtonOwnerControl>" + buttons + "</ButtonOwnerControl></ControlContainer>");
        return Root<ButtonOwnerControl>();
    }

    // Its name matches the receiver attribute in the markup, so the buttons' messages arrive in
    // _received.
    HardPointer<controls_test::TestReceiver> _shop{new controls_test::TestReceiver("Shop")};
};

// onDownMsg goes out at the press and onPressedMsg at a completed click; the onPressed sound
// belongs to the completed click.
const char* const PUSH_BUTTON =
    R"(<Button x="100" y="100" normal="b_normal" active="b_active" pressed="b_pressed" receiver="Shop"
               onDownMsg="down" onPressedMsg="bought"><sounds onPressed="button_pressed"/></Button>)";

// Leaving the button before the release cancels the click. Only the press message is sent, the
// button ends up not down, no sound plays and nothing is logged.
TEST_F(OwnerDrawnButtonsTest, APressDraggedOffAndReleasedSendsTheDownMessageOnly)
{
    WeakPointer<Button> button = LoadOwner(PUSH_BUTTON)->Get<Button>(0);
    Move(120, 110);
    EXPECT_TRUE(button->IsOver());
    Press(120, 110);
    Move(300, 300);
    Release(300, 300);
    EXPECT_EQ(_shop->_received, std::vector<std::string>{"down"});
    EXPECT_FALSE(button->IsDown());
    EXPECT_EQ(CountPlays("button_pressed"), 0);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// Returning over the button while it is still held keeps the press alive, so "down?" answers true.
// The release then completes the click: "bought" arrives once, the sound plays once, and "down" is
// not sent a second time.
TEST_F(OwnerDrawnButtonsTest, APressDraggedOffAndBackCompletesTheClickWithoutASecondDownMessage)
{
    WeakPointer<Button> button = LoadOwner(PUSH_BUTTON)->Get<Button>(0);
    Move(120, 110);
    Press(120, 110);
    Move(300, 300);
    Move(121, 111);
    EXPECT_TRUE(button->AcceptCommand("down?"));
    Release(121, 111);
    EXPECT_EQ(_shop->_received, (std::vector<std::string>{"down", "bought"}));
    EXPECT_EQ(CountPlays("button_pressed"), 1);
}

// Without onPressedMsg, a completed click neither sends a message nor plays the pressed sound.
TEST_F(OwnerDrawnButtonsTest, AClickWithoutAPressedMessageIsSilent)
{
    LoadOwner(R"(<Button x="100" y="100" normal="b_normal" active="b_active" pressed="b_pressed" receiver="Shop">
                 <sounds onPressed="button_pressed"/></Button>)");
    Move(120, 110);
    Press(120, 110);
    Release(120, 110);
    EXPECT_TRUE(_shop->_received.empty());
    EXPECT_EQ(CountPlays("button_pressed"), 0);
}

// While the mouse rests over the button, disabling it keeps IsOver true until the next move clears
// it. After that, a press and release send nothing. "enable?" reports the current state, and an
// unknown command such as "sell" is rejected.
TEST_F(OwnerDrawnButtonsTest, ADisabledButtonIsNeverHitAndIsLeftAtTheNextMove)
{
    WeakPointer<Button> button =
        LoadOwner(R"(<Button x="100" y="100" normal="b_normal" active="b_active" pressed="b_pressed"
                             disabled="b_disabled" receiver="Shop" onDownMsg="down"/>)")
            ->Get<Button>(0);
    Move(120, 110);
    EXPECT_TRUE(button->IsOver());
    EXPECT_TRUE(button->AcceptCommand("enable=false"));
    EXPECT_FALSE(button->AcceptCommand("enable?"));
    Move(121, 110);
    EXPECT_FALSE(button->IsOver());
    Press(121, 110);
    Release(121, 110);
    EXPECT_TRUE(_shop->_received.empty());
    EXPECT_TRUE(button->AcceptCommand("enable=true"));
    EXPECT_TRUE(button->AcceptCommand("enable?"));
    EXPECT_FALSE(button->AcceptCommand("sell"));
}

// Disabling needs a disabled picture; without one, the change trips the texture assertion.
TEST_F(OwnerDrawnButtonsTest, DisablingWithoutADisabledPictureIsReportedAndFlashingPulsesTheActivePicture)
{
    WeakPointer<Button> button = LoadOwner(PUSH_BUTTON)->Get<Button>(0);
    EXPECT_EQ(checks::FirstFailure([&] { button->AcceptCommand("enable=false"); }),
              "Assertion failed: newTexture != NULL");
    EXPECT_TRUE(button->AcceptCommand("start flashing"));
    Update(1.0f); // the cycle wraps: the pulse starts
    Update(0.25f);
    // 0.25 s after the wrap is a quarter of the pulse period, and the test expects an alpha of
    // 0.35 at that point.
    EXPECT_NEAR(button->GetTextureChanger().GetFlashAlpha(), 0.35f, 1e-5) << "a quarter period into the pulse";
}

// Both rectangles contain (30, 30), and the first one added wins the enter, the press and the
// command. After the release, (60, 60) lies only in the second rectangle, so the first is left and
// the second is entered, in that order.
TEST_F(OwnerDrawnButtonsTest, OfTwoOverlappingButtonsTheFirstGetsEnterPressAndCommands)
{
    BaseButtonManager manager;
    manager.AddButton(HardPointer<BaseButton>(new RecordingButton("first", Rect(0, 0, 50, 50))));
    manager.AddButton(HardPointer<BaseButton>(new RecordingButton("second", Rect(25, 25, 50, 50))));
    manager.OnMouseMove(30, 30);
    manager.OnMouseDown();
    manager.OnHitButtonCommand(7);
    EXPECT_EQ(RecordingButton::calls, (std::vector<std::string>{"first enter", "first down", "first command 7"}));
    RecordingButton::calls.clear();
    manager.OnMouseUp();
    manager.OnMouseMove(60, 60);
    EXPECT_EQ(RecordingButton::calls, (std::vector<std::string>{"first leave", "second enter"}));
}

// One pressed picture for each pair of digits 0 to 2, read by the loop below as value then state,
// over a 40 by 20 area.
const char* const BUTTON_SET = R"(<ButtonSet x="100" y="100" width="40" height="20"
    pressed00="s00" pressed01="s01" pressed02="s02" pressed10="s10" pressed11="s11" pressed12="s12"
    pressed20="s20" pressed21="s21" pressed22="s22"/>)";

TEST_F(OwnerDrawnButtonsTest, APressOnAnotherRowOfAButtonSetSelectsItAtOnce)
{
    for (int v = 0; v < 3; ++v) {
        for (int s = 0; s < 3; ++s) {
            // Adds the nine textures the set names, s00 to s22.
            AddTexture("s" + std::to_string(v) + std::to_string(s), Solid(40, 60, Rgba{0, 0, 0, 255}));
        }
    }
    WeakPointer<ButtonSet> set = LoadOwner(BUTTON_SET)->Get<ButtonSet>(0);
    // The bottom row is row 2, the top row 0 (selected at first).
    Move(110, 105);
    EXPECT_EQ(set->GetShown(), 2);
    Press(110, 105);
    // A press on a row other than the selected one selects it at once, without waiting for the
    // release.
    EXPECT_EQ(set->GetValue(), 2);
    EXPECT_TRUE(set->GetTextureChanger().GetNextTextures().empty()) << "no fade";
    EXPECT_TRUE(set->GetTextureChanger().GetCurrentTexture() == ResourceManager::GetTexture("s22"));
    Release(110, 105);

    // The selected row is no target; leaving the set shows the selection.
    Move(110, 145);
    EXPECT_EQ(set->GetShown(), 0);
    // Row 2 is now the selected row, so a second press on it leaves the value at 2.
    Move(110, 106);
    Press(110, 106);
    EXPECT_EQ(set->GetValue(), 2);
    Release(110, 106);
    Move(110, 145);
    set->OnMouseLeave();
    EXPECT_EQ(set->GetShown(), 2);
    // Values are limited to the three rows 0 to 2, so 3 fails the range assertion.
    EXPECT_EQ(checks::FirstFailure([&] { set->SetValue(3); }), "Assertion failed: 0 <= value && value < ROWS");
}

// A travel 200 long starting at x 100, with a 10-pixel-high bar.
const char* const SLIDE_BAR =
    R"(<SlideBar x="100" y="100" normal="knob" active="knob_lit" length="200" height="10"/>)";

class SlideBarTest : public OwnerDrawnButtonsTest {
protected:
    void SetUp() override
    {
        OwnerDrawnButtonsTest::SetUp();
        // The knob and track textures get distinct solid colours, so the drawing test below can
        // tell each part by its colour.
        AddTexture("knob", Solid(10, 10, WHITE));
        AddTexture("knob_lit", Solid(10, 10, GREEN));
        AddTexture("tr_line_side", Solid(2, 6, GREY));
        AddTexture("tr_line_center", Solid(4, 6, BLUE));
        _bar = LoadOwner(SLIDE_BAR)->Get<SlideBar>(0);
    }

    WeakPointer<SlideBar> _bar;
};

// With "set knot 5" the knot covers half of the 200 travel, 100. With "set knot 0" it fills the
// whole travel. "set count" is not a command the bar accepts, and a negative knot trips the
// assertion and leaves the length at 200.
TEST_F(SlideBarTest, TheKnotShowsTheShareOfTheVisibleItems)
{
    EXPECT_TRUE(_bar->AcceptCommand("set knot 5"));
    EXPECT_EQ(_bar->GetKnotLength(), 100);
    EXPECT_TRUE(_bar->AcceptCommand("set knot 0"));
    EXPECT_EQ(_bar->GetKnotLength(), 200);
    EXPECT_FALSE(_bar->AcceptCommand("set count 3"));
    EXPECT_EQ(checks::FirstFailure([&] { _bar->AcceptCommand("set knot -5"); }), "Assertion failed: n >= 0");
    EXPECT_EQ(_bar->GetKnotLength(), 200);
}

TEST_F(SlideBarTest, APressOnTheTravelCentresTheKnotAndADragMovesItByTheMouseTravel)
{
    _bar->AcceptCommand("set knot 5"); // knot 100 of 200: 100 to move along
    Move(280, 100);
    Press(280, 100);
    // A press centres the knot on the mouse: (280 - 50 - 100) / 100 = 1.3, clamped to 1.
    EXPECT_NEAR(_bar->GetValue(), 1.0f, 1e-6) << "(280 - 50 - 100) / 100, clamped";
    Move(250, 100);
    // A drag moves the value by the mouse travel over the free travel: 1 - 30 / 100 = 0.7.
    EXPECT_NEAR(_bar->GetValue(), 0.7f, 1e-6);
    Move(10, 100); // beyond the left end: the mouse is held to the travel
    EXPECT_EQ(_bar->GetValue(), 0.0f);
    Release(10, 100);
    EXPECT_FALSE(_bar->IsDragging());
}

TEST_F(SlideBarTest, AKnotFillingTheTravelCannotBeMoved)
{
    // When the knot fills the whole travel there is nothing left to move along, so a drag leaves
    // the value at 0 and logs nothing.
    _bar->AcceptCommand("set knot 0");
    Move(150, 100);
    Press(150, 100);
    Move(250, 100);
    Release(250, 100);
    EXPECT_EQ(_bar->GetValue(), 0.0f);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// The knot of the bar from x 100, 200 long, at its ends: its body (y 97 ..
// 102) from c - k/2 to c + k - k/2, an end piece (2 wide) from c - k/2 - 1
// and from c + k/2, the knob (y 95 .. 104) centred on c; nothing else on the
// row through the knot nor on the row above it, and nothing at all without
// items beyond the visible ones.
TEST_F(SlideBarTest, OnlyTheKnotIsDrawnWhereTheValuePutsIt)
{
    // Maps each drawn colour to the label Runs writes; 0x000000 is the empty background.
    const std::map<std::uint32_t, std::string> names = {
        {0x000000u, "none"}, {0x808080u, "side"}, {0x0000FFu, "body"}, {0xFFFFFFu, "knob"}};
    struct Case {
        const char* knot;
        float value;
        const char* knotRow;
        const char* rowAbove;
    };
    // At value 1 the knot centre moves 100 to the right, to 250, so every edge shifts by 100
    // compared with value 0.
    const Case cases[] = {
        {"set knot 5", 0.0f, "80 none, 99 side, 101 body, 145 knob, 155 body, 200 side, 202 none",
         "80 none, 145 knob, 155 none"},
        {"set knot 5", 1.0f, "80 none, 199 side, 201 body, 245 knob, 255 body, 300 side, 302 none",
         "80 none, 245 knob, 255 none"},
        {"set knot 0", 0.0f, "80 none", "80 none"},
    };
    // Each case draws a full frame, samples the knot row (y 100) and the row above it (y 103) from
    // x 80 to 320, and ends the frame before the next case.
    for (const Case& c : cases) {
        _bar->AcceptCommand(c.knot);
        _bar->SetValue(c.value);
        DrawFrame();
        EXPECT_EQ(Runs(80, 320, 100, names), c.knotRow) << c.knot << " at " << c.value;
        EXPECT_EQ(Runs(80, 320, 103, names), c.rowAbove) << c.knot << " at " << c.value;
        EndFrame();
    }
}

} // namespace
