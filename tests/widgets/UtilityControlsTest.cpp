// The small invisible controls: the reminder, the play timer, the click
// catcher, the drag sensor and the keep-alive pair, in control trees.

#include "LocaleScope.h"
#include "WidgetsTestSupport.h"

#include "controls/ControlFactory.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/MutableChildrenListControl.h"
#include "controls/TemplateLib.h"
#include "storage/PermanentStorage.h"
#include "widgets/CatchClickControl.h"
#include "widgets/LongLifeControls.h"
#include "widgets/ReminderControl.h"
#include "xml/XmlElement.h"

using namespace widgets_test;

namespace {

// Fixture whose "Recorder" receiver collects what the screens send; it is made anew with each
// test, so every test starts with nothing received.
class UtilityControlsTest : public WidgetsTest {
protected:
    void TearDown() override
    {
        // The recorder is dropped before the base teardown releases the screen and the rest of the
        // environment.
        _recorder = nullptr;
        WidgetsTest::TearDown();
    }

    void Send(const std::string& receiver, const std::string& message)
    {
        MessageServer::SendMessage(receiver, message);
    }

    HardPointer<controls_test::TestReceiver> _recorder{new controls_test::TestReceiver("Recorder")};
};

const char* const REMINDER = R"(<ControlContainer><ReminderControl><messageReceiver name="Reminder"/>
  </ReminderControl></ControlContainer>)";

// Worked: with a 2.5 s delay, four half-second updates reach 2.0 and nothing is sent; the fifth
// reaches 2.5 and sends once. Five more updates send nothing and leave the remaining time at 0,
// not below it.
TEST_F(UtilityControlsTest, AReminderSendsItsMessageOnceWhenItsDelayHasRunOut)
{
    Load(REMINDER);
    Send("Reminder", "set delay 2.5");
    Send("Reminder", "set message wake up");
    Send("Reminder", "report to Recorder");
    for (int i = 0; i < 4; ++i) {
        Update(0.5f);
    }
    EXPECT_TRUE(_recorder->_received.empty());
    Update(0.5f);
    EXPECT_EQ(_recorder->_received, std::vector<std::string>{"wake up"});
    for (int i = 0; i < 5; ++i) {
        Update(0.5f);
    }
    EXPECT_EQ(_recorder->_received.size(), 1u);
    EXPECT_EQ(Root<ReminderControl>()->GetTimeToSend(), 0.0f);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(UtilityControlsTest, AReminderCanBeArmedAgainByItsOwnMessage)
{
    Load(REMINDER);
    // The recorder arms the reminder again from inside the delivery of its first message; this
    // works only if the time left is already 0 by then, since arming while armed is reported.
    _recorder->_onMessage = [this](const std::string& message) {
        if (message == "first") {
            Send("Reminder", "set delay 1");
            Send("Reminder", "set message second");
            Send("Reminder", "report to Recorder");
        }
    };
    Send("Reminder", "set delay 1");
    Send("Reminder", "set message first");
    Send("Reminder", "report to Recorder");
    Update(1.0f);
    Update(1.0f);
    EXPECT_EQ(_recorder->_received, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(UtilityControlsTest, AReminderArmedOutOfOrderIsReported)
{
    Load(REMINDER);
    // A message set before any delay fails the check that a delay is pending.
    EXPECT_EQ(checks::FirstFailure([&] { Send("Reminder", "set message early"); }),
              "Assertion failed: _timeToSend > 0");
    Send("Reminder", "set delay 1,5"); // a comma ends the number
    EXPECT_EQ(Root<ReminderControl>()->GetTimeToSend(), 1.0f);
    // Arming again while 1 s is still pending is reported.
    EXPECT_EQ(checks::FirstFailure([&] { Send("Reminder", "set delay 2"); }), "Assertion failed: _timeToSend == 0");
}

TEST_F(UtilityControlsTest, TheDelayIsReadWithADecimalPointWhateverTheLocale)
{
    // Under a locale whose decimal separator is a comma, 2.5 must still read as 2.5, so the delay
    // is not parsed by the locale's rules.
    testing_support::LocaleScope german("de_DE.UTF-8");
    if (!german.IsActive()) {
        GTEST_SKIP() << "de_DE.UTF-8 locale is not installed";
    }
    Load(REMINDER);
    Send("Reminder", "set delay 2.5");
    EXPECT_EQ(Root<ReminderControl>()->GetTimeToSend(), 2.5f);
}

// Worked: 0.75 + 0.75 = 1.5 s is committed, then 0.25 + 0.75 = 1.0 s more, and the stored total is
// 2.5, not 1.5 + 2.5 = 4.0, so the first 1.5 s is not added twice. The last 0.5 s is saved when
// the screen is destroyed, giving 3.0.
TEST_F(UtilityControlsTest, TwoCommitsInARowAddEachSecondOfPlayOnce)
{
    Load("<ControlContainer><TimerControl/></ControlContainer>");
    Update(0.75f);
    Update(0.75f);
    ASSERT_TRUE(PermanentStorage::Commit());
    Update(0.25f);
    Update(0.75f);
    ASSERT_TRUE(PermanentStorage::Commit());
    EXPECT_EQ(PermanentStorage::GetLocalFloat("Player in game time"), 2.5f);
    Update(0.5f);
    _container = nullptr; // the timer's last save
    EXPECT_EQ(PermanentStorage::GetLocalFloat("Player in game time"), 3.0f);
}

// A square ("size") that takes the free moves over it and no press: what a
// click catcher's children show.
class HoverBoxControl : public MouseTransparentControl {
public:
    HoverBoxControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
        : MouseTransparentControl(parent, xe), _size(xe->GetIntAttribute("size"))
    {
    }

    void OnMouseMove(const WeakPointer<MouseMoveEvent>& event) override
    {
        Point at = event->GetMousePos();
        // A move already marked by something in front is left alone; any other move inside the
        // size by size square at the control's screen position is claimed.
        if (!event->IsMouseHandled() && Rect(GetScreenPos(), _size, _size).Contains(at.x, at.y)) {
            event->SetHandled();
        }
    }
    void Draw() override {}
    void Update(float) override {}

private:
    // Side of the square in pixels, from the "size" attribute.
    int _size;
};

// The one child covers x and y 100..139.
const char* const CATCHER = R"(<ControlContainer><CatchClickControl><onClick receiver="Recorder" message="tank"/>
  <children><HoverBoxControl size="40"><position x="100" y="100"/></HoverBoxControl></children>
  </CatchClickControl></ControlContainer>)";

TEST_F(UtilityControlsTest, AClickCatcherSendsOnlyForAClickThatStaysOnItsChildren)
{
    // The test class must be registered before a screen that names it is loaded.
    ControlFactory::RegisterControl("HoverBoxControl", ControlFactory::Construct<HoverBoxControl>);
    Load(CATCHER);
    Move(120, 110);
    EXPECT_TRUE(Root<CatchClickControl>()->IsMouseOver());
    Press(120, 110);
    // A release one pixel away, still on the child, still counts as a click.
    Release(121, 110);
    EXPECT_EQ(_recorder->_received, std::vector<std::string>{"tank"});
    Press(121, 110);
    // Leaving the child between press and release cancels the click.
    Move(300, 300);
    Release(300, 300);
    EXPECT_EQ(_recorder->_received.size(), 1u);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(UtilityControlsTest, ADragSensorFiresOnceAtTheFirstMoveOfADrag)
{
    AddTexture("fish", Solid(40, 20, GREEN));
    // The 40 by 20 fish covers x 100..139 and y 100..119.
    Load(R"(<ControlContainer><FixedChildrenListControl>
      <MovableTextureControl><position x="100" y="100"/><texture textureId="fish"/></MovableTextureControl>
      <DragSensorControl><messageReceiver name="Sensor"/></DragSensorControl>
    </FixedChildrenListControl></ControlContainer>)");
    // The text after "on" is split at the slash into the receiver and the message it will get.
    Send("Sensor", "on Recorder/over the basket");
    // A move with no button down starts no drag.
    Move(120, 110); // no drag yet
    EXPECT_TRUE(_recorder->_received.empty());
    Press(120, 110);
    // The press on the fish and this move start the drag; the message is sent at the move.
    Move(150, 150);
    Release(150, 150);
    EXPECT_EQ(_recorder->_received, std::vector<std::string>{"over the basket"});
    // The assertion text shows that the receiver name is empty by now, so after firing the sensor
    // holds no receiver, and "off" is reported.
    EXPECT_EQ(checks::FirstFailure([&] { Send("Sensor", "off Recorder"); }), "Assertion failed: _receiverName != \"\"");
    // Without a slash there is no message part, and that is reported.
    EXPECT_EQ(checks::FirstFailure([&] { Send("Sensor", "on Recorder"); }),
              "Assertion failed: slashPos != std::string::npos");
}

// A kept control shows in a list of screens built from templates; the
// storage stands beside the list.
const char* const KEEPER = R"(<ControlContainer><FixedChildrenListControl>
  <LongLifeStorageControl><messageReceiver name="Keep"/><template name="kept body"/></LongLifeStorageControl>
  <MutableChildrenListControl><messageReceiver name="Screens"/></MutableChildrenListControl>
</FixedChildrenListControl></ControlContainer>)";

// Each test starts with the kept-control template, a screen template whose parent names the "Keep"
// storage, and the KEEPER screen loaded.
class LongLifeTest : public UtilityControlsTest {
protected:
    void SetUp() override
    {
        UtilityControlsTest::SetUp();
        TemplateLib::RegisterTemplate("kept body", Element("<RecordingControl name=\"kept\"/>"));
        TemplateLib::RegisterTemplate("screen", Element("<LongLifeParentControl><storage receiverName=\"Keep\"/>"
                                                        "</LongLifeParentControl>"));
        Load(KEEPER);
    }

    void ShowScreen()
    {
        // The list first learns the template, then builds an instance of it on top.
        Send("Screens", "template screen");
        Send("Screens", "create top instance");
    }

    // The kept control's own position marks the object: a fresh one starts
    // at (0, 0).
    Point KeptMark() const { return controls_test::RecordingControl::Live()["kept"]->GetPosition(); }
};

TEST_F(LongLifeTest, AParentBuiltAgainWithinTwoUpdatesGetsTheSameControl)
{
    ShowScreen();
    // Moving the kept control to (7, 9) lets the same object be recognised later.
    controls_test::RecordingControl::Live()["kept"]->SetScreenPos(Point(7, 9));
    Send("Screens", "clear children list");
    // Clearing the list destroys the parent, but the storage still holds the control.
    ASSERT_EQ(controls_test::RecordingControl::Live().count("kept"), 1u) << "kept by the storage";
    Update(0.02f);
    ShowScreen();
    // One update later, the new parent gets the same object, still at (7, 9).
    EXPECT_EQ(KeptMark(), Point(7, 9));
    Update(0.02f);
    Update(0.02f);
    EXPECT_EQ(KeptMark(), Point(7, 9)) << "shown again, it is no longer counted down";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(LongLifeTest, AfterThreeUpdatesTheNextParentGetsANewControl)
{
    ShowScreen();
    controls_test::RecordingControl::Live()["kept"]->SetScreenPos(Point(7, 9));
    Send("Screens", "clear children list");
    Update(0.02f);
    Update(0.02f);
    // Two updates with no parent drop the control.
    EXPECT_EQ(controls_test::RecordingControl::Live().count("kept"), 0u) << "dropped after the second update";
    Update(0.02f);
    ShowScreen();
    // The next parent gets a fresh control at (0, 0).
    EXPECT_EQ(KeptMark(), Point(0, 0));
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(LongLifeTest, AParentNamingNoStorageIsReportedAndShowsNothing)
{
    // This parent names "Screens", a receiver that is not a storage.
    TemplateLib::RegisterTemplate("stray", Element("<LongLifeParentControl><storage receiverName=\"Screens\"/>"
                                                   "</LongLifeParentControl>"));
    Send("Screens", "template stray");
    Send("Screens", "create top instance");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: receiver.IsKindOf<LongLifeStorageControl>()"));
    EXPECT_EQ(controls_test::RecordingControl::Live().count("kept"), 0u);
    testing_support::ClearLog();
    // Clearing a parent that got no control raises no further report.
    Send("Screens", "clear children list");
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
