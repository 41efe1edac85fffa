// Replacing the screen with LoadControlTree, and the window's input handed
// to whatever screen is current.
#include "app/ControlTree.h"

#include "ControlsTestSupport.h"

#include "Utilites/FileUtils.h"
#include "controls/ControlContainer.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "widgets/WidgetClasses.h"

namespace {

using controls_test::Journal;
using controls_test::RecordingControl;
using Seen = std::vector<std::string>;

// Each test loads screens from files written into its folder; TearDown releases the root container
// before the base teardown, so the last screen's controls are gone first.
class ControlTreeTest : public controls_test::ControlsTest {
protected:
    void TearDown() override
    {
        Core::ReleaseRootContainer();
        ControlsTest::TearDown();
    }

    // Wraps the body in a ControlContainer root, the only root LoadControlTree accepts, as the
    // assertion reported in the second test shows.
    void WriteScreen(const std::string& name, const std::string& body)
    {
        WriteFile(name, "<ControlContainer>" + body + "</ControlContainer>");
    }
};

TEST_F(ControlTreeTest, NewScreenReplacesTheOldOneWithTheLocaleFilledIn)
{
    utils::CreateDirectories(_folder + "ui/en/");
    WriteScreen("first.xml", "<RecordingControl name='first'/>");
    WriteScreen("ui/en/second.xml", "<RecordingControl name='[locale]-second'/>");
    LoadControlTree("first.xml");
    EXPECT_EQ(RecordingControl::Live().count("first"), 1u);
    // Backslashes and [locale] in the path lead to ui/en/second.xml, made above, and [locale] in
    // the control's name becomes "en" as well; loading it destroys the first screen's control.
    LoadControlTree("ui\\[locale]\\second.xml");
    EXPECT_EQ(RecordingControl::Live().count("first"), 0u);
    EXPECT_EQ(RecordingControl::Live().count("en-second"), 1u);
    ASSERT_NE(Core::GetRootContainer(), nullptr);
    // Releasing the root destroys every live RecordingControl of the current screen.
    Core::ReleaseRootContainer();
    EXPECT_TRUE(RecordingControl::Live().empty());
    EXPECT_FALSE(checks::Logged("ERROR"));
}

TEST_F(ControlTreeTest, FileThatIsNoScreenIsReportedAndTheScreenStays)
{
    WriteScreen("screen.xml", "<RecordingControl name='kept'/>");
    WriteFile("resources.xml", "<Resources><RecordingControl name='other'/></Resources>");
    LoadControlTree("screen.xml");
    // A file whose root is Resources is refused with an assertion report, and a missing file is
    // logged by name; after both, the screen loaded first is still the only one alive.
    LoadControlTree("resources.xml");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: root->GetName() == \"ControlContainer\""));
    LoadControlTree("missing.xml");
    EXPECT_TRUE(checks::Logged("missing.xml"));
    EXPECT_EQ(RecordingControl::Live().size(), 1u);
    EXPECT_EQ(RecordingControl::Live().count("kept"), 1u);
}

TEST_F(ControlTreeTest, InputGoesToTheCurrentScreen)
{
    RootInputTarget input;
    input.OnMouseDown(10, 10); // no screen yet: nothing happens
    WriteScreen("screen.xml", "<RecordingControl name='box'/>");
    LoadControlTree("screen.xml");
    // Cleared so the checks below see only the entries these events make.
    Journal().clear();
    input.OnMouseMove(10, 20);
    input.OnMouseDown(10, 20);
    input.OnMouseUp(10, 20);
    // The right button is passed 0,0, yet the journal shows the last move's 10,20; a KeyPress of
    // -65 lands in the key journal as 65 and one of 97 in the char journal; a wheel value of false
    // is recorded as back at that position.
    input.OnRightButtonDown(0, 0);
    input.OnMessage("KeyPress", "-65", KEY_MODIFIER_NONE);
    input.OnMessage("KeyPress", "97", KEY_MODIFIER_NONE);
    input.OnMessage("MouseWheel", "false", KEY_MODIFIER_NONE);
    EXPECT_EQ(controls_test::JournalOf("right"), Seen{"box down at 10,20"});
    EXPECT_EQ(controls_test::JournalOf("key"), Seen{"box 65"});
    EXPECT_EQ(controls_test::JournalOf("char"), Seen{"box 97"});
    EXPECT_EQ(controls_test::JournalOf("wheel"), Seen{"box back at 10,20"});
    EXPECT_EQ(controls_test::JournalOf("down"), Seen{"box"});
    EXPECT_EQ(controls_test::JournalOf("up"), Seen{"box"});
}

TEST_F(ControlTreeTest, AScreenReplacedFromItsOwnClickGivesUpItsReceiversFirst)
{
    // Both screens hold a receiver of the same name; the first asks for the
    // second while its click is handled, so the change waits for the click
    // to end while the input entry still holds the outgoing screen.
    const std::string list = "<MutableChildrenListControl><messageReceiver name='Stats'/></MutableChildrenListControl>";
    WriteScreen("first.xml", "<FixedChildrenListControl><children><RecordingControl name='first'/>" + list +
                                 "</children></FixedChildrenListControl>");
    WriteScreen("second.xml", "<FixedChildrenListControl><children><RecordingControl name='second'/>" + list +
                                  "</children></FixedChildrenListControl>");
    LoadControlTree("first.xml");
    // The reaction makes the click on 'first' load the second screen from inside its own handler.
    RecordingControl::Reactions()["first"] = [](RecordingControl&, const std::string& entry) {
        if (entry == "down") {
            LoadControlTree("second.xml");
        }
    };
    RootInputTarget input;
    input.OnMouseDown(10, 10);
    EXPECT_EQ(RecordingControl::Live().count("first"), 0u);
    EXPECT_EQ(RecordingControl::Live().count("second"), 1u);
    // The new screen's Stats receiver is registered with no 'already registered' log, so the
    // outgoing screen's receiver of that name was dropped before it.
    EXPECT_TRUE(MessageServer::IsReceiverRegistered("Stats"));
    EXPECT_FALSE(checks::Logged("already registered"));
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

TEST_F(ControlTreeTest, AKeeperOfControlsAtTheRootOfAScreenOutlivesItUntilShutdown)
{
    // Registers the widget classes before the keeper and menu screens are read.
    RegisterWidgetClasses();
    TemplateLib::RegisterTemplate("kept body", Element("<RecordingControl name='kept'/>"));
    WriteScreen("keeper.xml", "<LongLifeStorageControl><messageReceiver name='Keep'/><template name='kept body'/>"
                              "</LongLifeStorageControl>");
    WriteScreen("menu.xml", "<LongLifeParentControl><storage receiverName='Keep'/></LongLifeParentControl>");
    WriteScreen("other.xml", "<RecordingControl name='other'/>");
    LoadControlTree("keeper.xml");
    LoadControlTree("menu.xml");
    EXPECT_TRUE(MessageServer::IsReceiverRegistered("Keep")) << "the screen went, its keeper stays";
    // The kept control is moved so its identity can be checked after another screen comes and
    // goes.
    RecordingControl::Live()["kept"]->SetScreenPos(Point(7, 9));
    LoadControlTree("other.xml");
    LoadControlTree("menu.xml");
    EXPECT_EQ(RecordingControl::Live()["kept"]->GetPosition(), Point(7, 9)) << "the same control, shown again";
    // Only the root's release at the end unregisters Keep and destroys the kept control.
    Core::ReleaseRootContainer();
    EXPECT_FALSE(MessageServer::IsReceiverRegistered("Keep"));
    EXPECT_TRUE(RecordingControl::Live().empty());
    EXPECT_FALSE(checks::Logged("ERROR"));
}

} // namespace
