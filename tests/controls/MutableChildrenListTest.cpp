// The pile of children built and removed by messages: preparing and filling
// a template, creating at every place, erasing, replacing, saving and
// restoring the pile, and what is refused while the children are walked.

#include "ControlsTestSupport.h"

#include "controls/MessageServer.h"
#include "controls/MutableChildrenListControl.h"
#include "controls/TemplateLib.h"
#include "xml/XmlElement.h"

using namespace controls_test;

namespace {

// Fixture whose container root is a MutableChildrenListControl answering messages sent to "Pile".
// The "item" template takes its name from [title], while "fixed" has a set name.
class PileTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        TemplateLib::RegisterTemplate("item", Element("<RecordingControl name=\"[title]\"/>"));
        TemplateLib::RegisterTemplate("fixed", Element("<RecordingControl name=\"fixed\"/>"));
        _container = LoadTree("<ControlContainer><MutableChildrenListControl><messageReceiver name=\"Pile\"/>"
                              "</MutableChildrenListControl></ControlContainer>");
        _pile = _container->GetRoot().DynamicCast<MutableChildrenListControl>();
    }

    void TearDown() override
    {
        _pile = nullptr;
        _container = nullptr;
        ControlsTest::TearDown();
    }

    void Send(const std::string& message) { MessageServer::SendMessage("Pile", message); }

    // Prepares "item" with the name and creates it with the message.
    void Create(const std::string& name, const std::string& createMessage)
    {
        // A create message only builds a prepared template. Preparing and filling must come first,
        // and creating uses the template up.
        Send("template item");
        Send("defineText [title] " + name);
        Send(createMessage);
    }

    // The names of the children from the bottom up.
    std::vector<std::string> Names() const
    {
        // Index 0 is the bottom child.
        std::vector<std::string> names;
        for (std::size_t i = 0; i < _pile->GetChildCount(); ++i) {
            names.push_back(_pile->GetChildAt(i).DynamicCast<RecordingControl>()->GetName());
        }
        return names;
    }

    HardPointer<ControlContainer> _container;
    WeakPointer<MutableChildrenListControl> _pile;
};

} // namespace

TEST_F(PileTest, PushEraseAndPopBringTheSameChildBack)
{
    Create("Hello world", "create top instance");
    EXPECT_EQ(Names(), std::vector<std::string>{"Hello world"});
    // The raw address is kept to check that pop brings back the same object, not a new copy.
    Control* child = _pile->GetChildAt(0).Get();
    // Push saves the current list, erase empties it, and pop restores the saved list.
    Send("push");
    Send("erase top child");
    EXPECT_EQ(_pile->GetChildCount(), 0u);
    Send("pop");
    ASSERT_EQ(_pile->GetChildCount(), 1u);
    EXPECT_EQ(_pile->GetChildAt(0).Get(), child);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(PileTest, InstancesGoWhereTheyAreAsked)
{
    Create("a", "create instance before 0");
    Create("b", "create top instance");
    Create("c", "create bottom instance");
    Create("d", "create instance before 1");
    // Traced: a gives [a]; b on top gives [a,b]; c at the bottom gives [c,a,b]; d before 1 gives
    // [c,d,a,b]; e before 4 is at the end, since an index equal to the size is allowed.
    Create("e", "create instance before 4");
    EXPECT_EQ(Names(), (std::vector<std::string>{"c", "d", "a", "b", "e"}));
    // The reply is the template's name, "item", not the name filled into the child.
    EXPECT_EQ(MessageServer::SendMessageReply("Pile", "name of top"), "item");

    Send("template fixed");
    // Replacing at 2 puts fixed where a was.
    Send("create instance replacing 2");
    EXPECT_EQ(Names(), (std::vector<std::string>{"c", "d", "fixed", "b", "e"}));
    Send("erase child at 0");
    // Erasing at 0 removes c; the bottom is then d, which the next message removes.
    Send("erase bottom child");
    EXPECT_EQ(Names(), (std::vector<std::string>{"fixed", "b", "e"}));
    Send("template fixed");
    Send("create instance before 0");
    // fixed went in at the bottom, so the top is still e, built from "item".
    EXPECT_EQ(MessageServer::SendMessageReply("Pile", "name of top"), "item");

    // The top child is drawn last and gets input first.
    Journal().clear();
    // Children are drawn from the bottom up, two fixed then b then e.
    _container->Draw();
    EXPECT_EQ(JournalOf("draw"), (std::vector<std::string>{"fixed", "fixed", "b", "e"}));
    // The top child e receives the move first.
    EXPECT_EQ(JournalOf("move").front(), "e 0,0");
    EXPECT_EQ(testing_support::ReadLog(), "");

    Send("clear children list");
    EXPECT_EQ(_pile->GetChildCount(), 0u);
    // Clearing destroys the children, so no recording control is left alive.
    EXPECT_TRUE(RecordingControl::Live().empty());
}

TEST_F(PileTest, BadMessagesAreReported)
{
    Create("a", "create top instance");
    Create("b", "create top instance");
    struct Case {
        std::vector<std::string> messages;
        const char* report;
    };
    // Each case runs with "item" already chosen and filled, so every message list starts from a
    // prepared template. Each report is the first fault the list makes.
    const Case cases[] = {
        {{"template item", "defineText [title] x", "create instance before 3"},
         "Assertion failed: index <= (int)_children.size()"},
        {{"create instance before -1"}, "Assertion failed: index >= 0"},
        {{"defineText [title]x"}, "Assertion failed: spacePos == closePos + 1"},
        {{"defineText title x"}, "Assertion failed: openPos == 0"},
        {{"defineText [] x"}, "Assertion failed: openPos + 1 < closePos"},
        {{"defineText [missing] x"}, "Assertion failed: isChanged"},
        {{"create top instance", "create top instance"}, "Assertion failed: _currentTemplate != NULL"},
        {{"template item", "template item"}, "Assertion failed: _currentTemplate == NULL"},
        {{"create top instance", "erase child at 5"}, "Assertion failed: index < (int)_children.size()"},
        {{"create instance replacing 7"}, "Assertion failed: index < (int)_children.size()"},
        {{"pop"}, "Assertion failed: _stackOfLists.size() > 0"},
        {{"jump"}, "Error: Сообщение jump не обработано получателем Pile"},
        {{"template"}, "Error: Сообщение template не обработано получателем Pile"},
    };
    for (const Case& c : cases) {
        testing_support::ClearLog();
        // The pile holds a and b from the start of the test, so "before 3" in the first case is
        // past its size of 2.
        Send("template item");
        Send("defineText [title] placeholder");
        for (const std::string& message : c.messages) {
            Send(message);
        }
        EXPECT_TRUE(checks::LoggedReport(c.report)) << c.messages.back();
        // Whatever is left prepared is used up before the next case.
        Send("create top instance");
        Send("clear children list");
    }
    testing_support::ClearLog();
    // Erasing the top of an empty pile logs nothing.
    Send("erase top child");
    EXPECT_EQ(testing_support::ReadLog(), "");
    // Asking the name of the top of an empty pile replies with an empty string and reports the
    // assertion.
    EXPECT_EQ(MessageServer::SendMessageReply("Pile", "name of top"), "");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _children.size() > 0"));
    // A reply to an unknown request is empty, and the assertion is reported.
    EXPECT_EQ(MessageServer::SendMessageReply("Pile", "anything"), "");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));
}

TEST_F(PileTest, UnknownTemplateGivesAnEmptyLine)
{
    Send("template nowhere");
    // The unknown template is reported, yet a template is still prepared: create makes one child
    // whose name of top is "nowhere".
    EXPECT_TRUE(checks::Logged("Error: Template nowhere not found"));
    Send("create top instance");
    EXPECT_EQ(_pile->GetChildCount(), 1u);
    EXPECT_EQ(MessageServer::SendMessageReply("Pile", "name of top"), "nowhere");
}

TEST_F(PileTest, ChildrenAreNotRemovedWhileWalked)
{
    Create("a", "create top instance");
    Create("b", "create top instance");
    Control* a = _pile->GetChildAt(0).Get();
    // A child asks to erase the top child (itself) while the pile updates it.
    RecordingControl::Reactions()["b"] = [](RecordingControl&, const std::string& entry) {
        if (entry.compare(0, 6, "update") == 0) {
            MessageServer::SendMessage("Pile", "erase top child");
            MessageServer::SendMessage("Pile", "erase child at 0");
            MessageServer::SendMessage("Pile", "clear children list");
            MessageServer::SendMessage("Pile", "template fixed");
            MessageServer::SendMessage("Pile", "create instance replacing 0");
        }
    };
    _container->Update(0.1f);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: !_isControlFlowInside"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(_pile->GetChildAt(0).Get(), a);
    // The walk went on unchanged, and both children were updated once.
    EXPECT_EQ(JournalOf("update"), (std::vector<std::string>{"a 0.1", "b 0.1"}));

    // Creating during a walk is allowed; the new child joins the next walk.
    RecordingControl::Reactions()["b"] = [](RecordingControl&, const std::string& entry) {
        if (entry.compare(0, 6, "update") == 0) {
            MessageServer::SendMessage("Pile", "create top instance");
        }
    };
    Journal().clear();
    _container->Update(0.1f);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "fixed"}));
    // The new child joins after the walk, so it was not updated in this frame.
    EXPECT_EQ(JournalOf("update"), (std::vector<std::string>{"a 0.1", "b 0.1"}));
}

TEST_F(PileTest, PopDuringAWalkWaitsForItsEnd)
{
    Create("a", "create top instance");
    Send("push");
    Create("b", "create top instance");
    // a is drawn while the pushed list holds only a and the current list holds a and b. Pop comes
    // during a's draw, and b must live until the walk ends.
    RecordingControl::Reactions()["a"] = [](RecordingControl&, const std::string& entry) {
        if (entry == "draw") {
            MessageServer::SendMessage("Pile", "pop");
            EXPECT_EQ(RecordingControl::Live().count("b"), 1u);
        }
    };
    _container->Draw();
    EXPECT_EQ(Names(), std::vector<std::string>{"a"});
    EXPECT_EQ(RecordingControl::Live().count("b"), 0u);
    // b was drawn after the pop because the walk finished over the old list.
    EXPECT_EQ(JournalOf("draw"), (std::vector<std::string>{"a", "b"}));
}

TEST_F(PileTest, PreparedTemplateLeftAtReleaseIsReported)
{
    Send("template item");
    // The weak pointer is cleared first. Releasing the container destroys the pile while a
    // template is still prepared.
    _pile = nullptr;
    _container = nullptr;
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _currentTemplate == NULL"));
}
