// The end buttons of a scrolling control and their talk with it: reports
// of being held, disabling at the end of the range, bad receiver names.

#include "WidgetsTestSupport.h"

#include "controls/MessageServer.h"
#include "widgets/ScrollButtonControls.h"

using namespace widgets_test;

namespace {

// Builds one end button's markup: position x, y 100, the receiver name, and the four b_ textures.
std::string EndButton(const std::string& kind, const std::string& name, int x)
{
    return "<" + kind + "><position x=\"" + std::to_string(x) + "\" y=\"100\"/><messageReceiver name=\"" + name +
           "\"/><textures normalId=\"b_normal\" activeId=\"b_active\" pressedId=\"b_pressed\" "
           "disabledId=\"b_disabled\"/></" + kind + ">";
}

class ScrollButtonsTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        AddButtonTextures("b");
    }

    void TearDown() override
    {
        _panel = nullptr;
        WidgetsTest::TearDown();
    }

    void LoadButtons(const std::string& minName, const std::string& maxName)
    {
        // The min button sits at x 100 and the max button at x 200, inside a list control.
        Load("<ControlContainer><FixedChildrenListControl>" + EndButton("MinScrollButtonControl", minName, 100) +
             EndButton("MaxScrollButtonControl", maxName, 200) + "</FixedChildrenListControl></ControlContainer>");
    }

    // Named after the prefix that the receiver names below carry before " min button" or " max
    // button", so the buttons' reports reach it.
    HardPointer<controls_test::TestReceiver> _panel{new controls_test::TestReceiver("List")};
};

// The first move reports both buttons as not pressed. After that, a press, a move while held and a
// release give exactly one "pressed" and one "not pressed".
TEST_F(ScrollButtonsTest, TheFirstMoveReportsBothButtonsNotPressedAndPressesAreReportedOnce)
{
    LoadButtons("List min button", "List max button");
    Move(400, 400);
    EXPECT_EQ(_panel->_received, (std::vector<std::string>{"min not pressed", "max not pressed"}));
    _panel->_received.clear();
    Move(120, 110);
    Press(120, 110);
    Move(121, 110);
    Release(121, 110);
    Move(400, 400);
    EXPECT_EQ(_panel->_received, (std::vector<std::string>{"min pressed", "min not pressed"}));
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ScrollButtonsTest, AButtonHeldWhenItsEndIsReachedIsDisabledOnceAndReportsItselfFree)
{
    LoadButtons("List min button", "List max button");
    WeakPointer<MinScrollButtonControl> min = Child<MinScrollButtonControl>(0);
    Move(120, 110);
    Press(120, 110);
    _panel->_received.clear();

    // A min button that reaches its end while held turns disabled. Repeating the notice leaves it
    // disabled and at its limit.
    MessageServer::SendMessage("List min button", "position maximal");
    EXPECT_EQ(min->GetState(), ButtonControl::DISABLED_STATE);
    MessageServer::SendMessage("List min button", "position maximal");
    EXPECT_TRUE(min->IsAtLimit());
    Move(121, 110);
    // Once disabled, the next move reports the button as free, while the capture from the press is
    // kept until the release.
    EXPECT_EQ(_panel->_received, std::vector<std::string>{"min not pressed"});
    EXPECT_TRUE(min->IsMouseCapturedByThis()) << "held until the release";
    Release(121, 110);
    EXPECT_EQ(min->GetState(), ButtonControl::DISABLED_STATE);

    // The opposite notice brings the button back to normal and clears its limit.
    MessageServer::SendMessage("List min button", "position not maximal");
    EXPECT_EQ(min->GetState(), ButtonControl::NORMAL_STATE);
    EXPECT_FALSE(min->IsAtLimit());
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// The max button reacts only to the minimal notices. A maximal notice sent to it is logged as
// unhandled and leaves its state unchanged.
TEST_F(ScrollButtonsTest, TheOtherEndsNoticesChangeNothing)
{
    LoadButtons("List min button", "List max button");
    WeakPointer<MaxScrollButtonControl> max = Child<MaxScrollButtonControl>(1);
    MessageServer::SendMessage("List max button", "position not minimal");
    EXPECT_EQ(max->GetState(), ButtonControl::NORMAL_STATE);
    EXPECT_EQ(testing_support::ReadLog(), "") << "not at its end: nothing to undo";
    MessageServer::SendMessage("List max button", "position minimal");
    EXPECT_EQ(max->GetState(), ButtonControl::DISABLED_STATE);
    MessageServer::SendMessage("List max button", "position maximal");
    EXPECT_TRUE(checks::Logged("не обработано получателем List max button"));
    EXPECT_EQ(max->GetState(), ButtonControl::DISABLED_STATE);
}

TEST_F(ScrollButtonsTest, ANameWithoutRoomForAPanelIsReportedAndTheButtonReportsNothing)
{
    // " min button" is 11 characters long, so "min button" has no room for a panel name. "List top
    // button" does not end in the max suffix, yet its panel name still comes out as "List".
    LoadButtons("min button", "List top button");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: messageReceiverName.length() > 11"));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: receiverSuffix == _end.receiverSuffix"));
    EXPECT_EQ(Child<MinScrollButtonControl>(0)->GetPanelName(), "");
    EXPECT_EQ(Child<MaxScrollButtonControl>(1)->GetPanelName(), "List");
    testing_support::ClearLog();
    Move(400, 400);
    // Only the max button, which has a panel name, reports on the first move.
    EXPECT_EQ(_panel->_received, std::vector<std::string>{"max not pressed"});
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
