// The list box: its values, the rows it builds into its scroll panel, the
// active value under clicks, keys and scrolling.

#include "TextTestSupport.h"
#include "WidgetsTestSupport.h"

#include "Utilites/Int.h"
#include "Utilites/String.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "platform/VirtualKeys.h"
#include "render/ResourceManager.h"
#include "render/StaticTextSpan.h"
#include "storage/PermanentStorage.h"
#include "widgets/ListboxControl.h"
#include "widgets/StaticTextControl.h"
#include "xml/XmlDocumentRead.h"

using namespace widgets_test;
using controls_test::RecordingControl;
using controls_test::TestReceiver;

namespace {

using Texts = std::vector<std::string>;
namespace vk = platform::vk;

// Rows 20 apart; the active value may stand in rows 1 to 5, so the panel's
// checkpoints start one row above the top (-20).
const int ROW = 20;

// Each test works on the listbox loaded in SetUp, named Box, whose rows are RecordingControls
// named by kind and value.
class ListboxTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        // The listbox expands this template into its scroll panel, filling [scrollY],
        // [vScrollName], [difference], [amount] and [mutableListName]; the checkpoints start at
        // -20 so the first value can stand in row 1.
        TemplateLib::RegisterTemplate("Rows scroll", Element(
            "<VScrollPanelControl speed=\"1000\" storageMode=\"object\"><position x=\"0\" y=\"[scrollY]\"/>"
            "<messageReceiver name=\"[vScrollName]\"/><checkpoints base=\"-20\" difference=\"[difference]\" "
            "amount=\"[amount]\"/><children><MutableChildrenListControl><messageReceiver name=\"[mutableListName]\"/>"
            "</MutableChildrenListControl></children></VScrollPanelControl>"));
        // "active row" and "normal row" differ only in the name's prefix, so a row's name shows
        // which template built it.
        for (const char* kind : {"active", "normal"}) {
            TemplateLib::RegisterTemplate(std::string(kind) + " row",
                Element(std::string("<RecordingControl name=\"") + kind + " [value]\" capture=\"true\" "
                        "listbox=\"[listboxId]\"><position x=\"0\" y=\"[y]\"/></RecordingControl>"));
        }
        // Rows go down 20 apart (itemDistance -20), the active value stays within rows 1 to 5, and
        // a double click sends "chosen" to Chooser.
        Load("<ControlContainer><ListboxControl><messageReceiver name=\"Box\"/>"
             "<templates activeItemTemplate=\"active row\" normalItemTemplate=\"normal row\" "
             "scrollTemplate=\"Rows scroll\"/><dimensions itemDistance=\"-20\" minActiveIndex=\"1\" "
             "maxActiveIndex=\"5\"/><doubleClickMessage value=\"chosen\" receiver=\"Chooser\"/></ListboxControl>"
             "</ControlContainer>");
        // The empty view's one checkpoint at 0 lies below these rows' range.
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        // The reactions map is shared by every recording control, so it is emptied before the next
        // test; the receivers are released before the base TearDown.
        RecordingControl::Reactions().clear();
        _chooser = nullptr;
        _minButton = nullptr;
        _maxButton = nullptr;
        WidgetsTest::TearDown();
    }

    WeakPointer<ListboxControl> Box() const { return Root<ListboxControl>(); }

    // Values become v0 up to v(count - 1), all normal; clearing first leaves no earlier values.
    void Fill(int count)
    {
        MessageServer::SendMessage("Box", "clear");
        // The empty view rests at 0, a row below these checkpoints: reported.
        testing_support::ClearLog();
        for (int i = 0; i < count; ++i) {
            MessageServer::SendMessage("Box", "add normal v" + Int::ToString(i));
        }
    }

    // The panel answers under the listbox's name plus " vScroll"; its reply is parsed as an
    // integer.
    int ScrollY() const { return Int::Parse(MessageServer::SendMessageReply("Box vScroll", "get Y")); }
    // The window row the value stands in.
    int RowOf(int index) const { return (index * ROW - ScrollY()) / ROW; }
    std::string Active() const { return MessageServer::SendMessageReply("Box", "get active"); }

    // Each frame is 0.02 s through the tree; the tests run 20 or 40 of them before reading the
    // scroll.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Update(0.02f);
        }
    }

    // Records the double-click message the listbox sends.
    HardPointer<TestReceiver> _chooser{new TestReceiver("Chooser")};
    // The panel tells its end buttons when it reaches or leaves an end.
    HardPointer<TestReceiver> _minButton{new TestReceiver("Box vScroll min button")};
    HardPointer<TestReceiver> _maxButton{new TestReceiver("Box vScroll max button")};
};

TEST_F(ListboxTest, ValuesAreKeptInByteOrderAndShownAsRows)
{
    EXPECT_EQ(MessageServer::SendMessageReply("Box", "is empty"), "true");
    for (const char* value : {"B", "a", "C"}) {
        MessageServer::SendMessage("Box", std::string("add normal ") + value);
        EXPECT_EQ(MessageServer::SendMessageReply("Box", "is empty"), "false");
    }
    // Values are ordered by byte: the upper-case B and C sort before the lower-case a.
    EXPECT_EQ(Texts(Box()->GetValues().begin(), Box()->GetValues().end()), (Texts{"B", "C", "a"}));
    MessageServer::SendMessage("Box", "set active C");
    EXPECT_EQ(RecordingControl::Live().count("normal B"), 1u);
    EXPECT_EQ(RecordingControl::Live().count("active C"), 1u);
    // a, the third value, stands two rows down, at y -40.
    EXPECT_EQ(RecordingControl::Live()["normal a"]->GetPosition().y, -2 * ROW);
    EXPECT_EQ(testing_support::ReadLog(), "");

    // Clearing removes the rows as well as the values.
    MessageServer::SendMessage("Box", "clear");
    EXPECT_EQ(MessageServer::SendMessageReply("Box", "is empty"), "true");
    EXPECT_EQ(RecordingControl::Live().count("normal B"), 0u);
}

// Values (player names from a damaged or foreign store) that hold template
// parameters, markup or live-value markers: the rows, made as the game's
// are ("text:[value]"; their button sends "click on [value]"), show them
// as written and send them back unchanged.
TEST_F(ListboxTest, RowsShowAndSendBackValuesAsWritten)
{
    // Spaces count in the texts below; a generated font Gen is written to the test folder and
    // loaded for the rows' text.
    PermanentStorage::SetGlobalBool("temp:ignoreSpaces", false);
    generated_font::WriteGeneratedFont(_folder, "Gen");
    ResourceManager::LoadResources(Parse("<Resources><Fonts><font name=\"Gen\" track=\"1\"/></Fonts></Resources>")
                                       ->GetRoot());
    // One template for active and normal rows: a recording control to click, and a text whose
    // resource is the value itself.
    TemplateLib::RegisterTemplate("written row",
        Element("<FixedChildrenListControl><position x=\"0\" y=\"[y]\"/><children>"
                "<RecordingControl name=\"row [value]\" capture=\"true\" listbox=\"[listboxId]\"/>"
                "<StaticTextControl><div fontName=\"Gen\" align=\"left\" resourceName=\"text:[value]\"/>"
                "</StaticTextControl></children></FixedChildrenListControl>"));
    Load("<ControlContainer><ListboxControl><messageReceiver name=\"Names\"/>"
         "<templates activeItemTemplate=\"written row\" normalItemTemplate=\"written row\" "
         "scrollTemplate=\"Rows scroll\"/><dimensions itemDistance=\"-20\" minActiveIndex=\"1\" "
         "maxActiveIndex=\"5\"/></ListboxControl></ControlContainer>");
    // Each value holds something a row could take for markup: a live-value marker, template
    // parameters, image tags or a percent escape.
    const Texts names = {"#local-int:Money/0#", "A[y]B", "[listboxId]", "{image}coin{/image}", "100%25 %"};
    for (const std::string& name : names) {
        MessageServer::SendMessage("Names", "add normal " + name);
    }
    testing_support::ClearLog();
    MessageServer::SendMessage("Names", "set active " + names[0]);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // The row's name holds the value in its escaped written form, so the lookup escapes it the
        // same way.
        RecordingControl* row = RecordingControl::Live()["row " + utils::EscapeWrittenText(name)];
        ASSERT_TRUE(row != nullptr);
        // The text is the second child of the row's FixedChildrenListControl, beside the recording
        // control.
        const auto& parts = row->GetParent().DynamicCast<FixedChildrenListControl>()->GetChildren();
        WeakPointer<StaticTextControl> text = parts.at(1).DynamicCast<StaticTextControl>();
        ASSERT_TRUE(text != NULL);
        std::vector<FPoint> outline;
        text->CollectTextPoints(outline);
        // The first line of the first div must hold one span whose text equals the value
        // unchanged.
        const auto& line = dynamic_cast<const Render::StaticTextLine&>(*text->GetDivs().at(0)->GetLines().at(0));
        ASSERT_EQ(line.GetRuns().size(), 1u);
        EXPECT_EQ(dynamic_cast<const Render::StaticTextSpan&>(*line.GetRuns()[0]).GetText(), name);
    }
    // The row's button sends "click on " + its value as it came.
    const std::string clicked = utils::EscapeWrittenText(names[1]);
    // On mouse-up this row sends the click with its escaped value; the listbox has to turn it back
    // into the value as written.
    RecordingControl::Reactions()["row " + clicked] = [clicked](RecordingControl&, const std::string& entry) {
        if (entry == "up") {
            MessageServer::SendMessage("Names", "click on " + clicked);
        }
    };
    _container->OnMouseDown(10, 10);
    _container->OnMouseUp(10, 10);
    EXPECT_EQ(MessageServer::SendMessageReply("Names", "get active"), names[1]);
    // The marker names a local int Money; it was never read, so storage has no such name.
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Money")) << "no live value was read";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ListboxTest, TheActiveValueStandsInTheMiddleUnlessAnEndOfTheListKeepsItNearer)
{
    Fill(10);
    // Indices 0 to 2 stay near the top in rows 1 to 3, 3 to 7 stand in the middle row 3, and 8 and
    // 9 in rows 4 and 5; for v5 in row 3 the scroll is 100 - 60 = 40.
    const int expectedRows[] = {1, 2, 3, 3, 3, 3, 3, 3, 4, 5};
    for (int k = 0; k < 10; ++k) {
        MessageServer::SendMessage("Box", "set active v" + Int::ToString(k));
        EXPECT_EQ(RowOf(k), expectedRows[k]) << "v" << k;
    }
    // Scroll positions run from -20 (v0 in row 1) to 80 (v9 in row 5): six checkpoints 20 apart.
    EXPECT_EQ(MessageServer::SendMessageReply("Box vScroll", "get count"), "set count 6");
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ListboxTest, RemovingTheActiveValueActivatesTheNextOneAndTheLastValueStays)
{
    Fill(10);
    // v9 has no next value, so removing it activates v8; removing v3 activates v4.
    MessageServer::SendMessage("Box", "set active v9");
    MessageServer::SendMessage("Box", "remove active");
    EXPECT_EQ(Active(), "v8");
    MessageServer::SendMessage("Box", "set active v3");
    MessageServer::SendMessage("Box", "remove active");
    EXPECT_EQ(Active(), "v4");
    EXPECT_EQ(Box()->GetValues().size(), 8u);
    EXPECT_EQ(testing_support::ReadLog(), "");

    // The only value can't be removed: the report is logged and v0 stays active.
    Fill(1);
    MessageServer::SendMessage("Box", "set active v0");
    MessageServer::SendMessage("Box", "remove active");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _values.size() > 1"));
    EXPECT_EQ(Active(), "v0");

    // Unknown values and questions without an active value are refused.
    testing_support::ClearLog();
    // An unknown value leaves v0 active; after clearing, asking for the active value returns an
    // empty reply and is reported.
    MessageServer::SendMessage("Box", "set active nobody");
    EXPECT_EQ(Active(), "v0");
    MessageServer::SendMessage("Box", "clear");
    EXPECT_EQ(Active(), "");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _activeValue != \"\""));
}

TEST_F(ListboxTest, ADoubleClickMakesTheRowActiveBeforeItsMessage)
{
    Fill(3);
    MessageServer::SendMessage("Box", "set active v0");
    // The reaction sends the row's click on mouse-up, as a row's button would.
    RecordingControl::Reactions()["normal v2"] = [](RecordingControl&, const std::string& entry) {
        if (entry == "up") {
            MessageServer::SendMessage("Box", "click on v2");
        }
    };
    std::string activeWhenTold;
    // Reads the active value at the moment "chosen" arrives.
    _chooser->_onMessage = [this, &activeWhenTold](const std::string&) { activeWhenTold = Active(); };
    Move(10, 10);
    // The double click and the mouse-up together choose v2, which is made active before the
    // message goes out.
    _container->OnDoubleClick(10, 10);
    _container->OnMouseUp(10, 10);
    ASSERT_EQ(_chooser->_received, Texts{"chosen"});
    EXPECT_EQ(activeWhenTold, "v2");
    EXPECT_EQ(RecordingControl::Live().count("active v2"), 1u);

    // A single click only makes its row active.
    RecordingControl::Reactions()["normal v1"] = [](RecordingControl&, const std::string& entry) {
        if (entry == "up") {
            MessageServer::SendMessage("Box", "click on v1");
        }
    };
    _container->OnMouseDown(10, 10);
    _container->OnMouseUp(10, 10);
    EXPECT_EQ(Active(), "v1");
    EXPECT_EQ(_chooser->_received.size(), 1u);

    // A double click that hits no row chooses nothing and is not told.
    RecordingControl::Reactions().clear();
    _container->OnDoubleClick(10, 10);
    _container->OnMouseUp(10, 10);
    EXPECT_EQ(Active(), "v1");
    EXPECT_EQ(_chooser->_received.size(), 1u);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ListboxTest, KeysMoveTheActiveValueAndScrollThePanelOneRow)
{
    Fill(10);
    MessageServer::SendMessage("Box", "set active v0");
    // Next and Prior move four values; End and Home go to the last and the first.
    Key(vk::Next);
    EXPECT_EQ(Active(), "v4") << "a page is four rows";
    Key(vk::Prior);
    EXPECT_EQ(Active(), "v0");
    Key(vk::End);
    EXPECT_EQ(Active(), "v9");
    Key(vk::Home);
    EXPECT_EQ(Active(), "v0");

    MessageServer::SendMessage("Box", "set active v5");
    // v5 stands in row 3 at scroll 40; two Downs put v7 in row (140 - 40) / 20 = 5, the last
    // active row.
    const int top = ScrollY();
    Key(vk::Down);
    Key(vk::Down);
    EXPECT_EQ(ScrollY(), top) << "v7 still stands in the last active row";
    // A third Down takes v8 past row 5, so the panel scrolls one row, to 60, leaving v8 in row 5.
    Key(vk::Down);
    Frames(20);
    EXPECT_EQ(Active(), "v8");
    EXPECT_EQ(ScrollY(), top + ROW);
    EXPECT_EQ(RowOf(8), 5);
    // Five Ups reach v3, which at scroll 60 would stand above row 1, so the panel returns to 40:
    // (60 - 40) / 20 = 1.
    for (int i = 0; i < 5; ++i) {
        Key(vk::Up);
    }
    Frames(20);
    EXPECT_EQ(Active(), "v3");
    EXPECT_EQ(ScrollY(), top);
    EXPECT_EQ(RowOf(3), 1);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ListboxTest, ScrollingThePanelTakesTheActiveValueAlong)
{
    Fill(10);
    MessageServer::SendMessage("Box", "set active v0");
    // Each press and release of the min button moves the panel one checkpoint: five of them bring
    // it from -20 to 80.
    for (int i = 0; i < 5; ++i) {
        MessageServer::SendMessage("Box vScroll", "min pressed");
        MessageServer::SendMessage("Box vScroll", "min not pressed");
    }
    Frames(40);
    EXPECT_EQ(ScrollY(), 80);
    // At scroll 80, v5 is the lowest index still in row 1 or below: (100 - 80) / 20 = 1.
    EXPECT_EQ(Active(), "v5") << "pushed down from the first active row";
    EXPECT_EQ(RowOf(5), 1);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
