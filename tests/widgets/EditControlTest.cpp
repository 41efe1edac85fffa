// Edit fields and text boxes fed key and character events as the window
// sends them (with the modifier keys held), measured in the generated font.

#include "GeneratedFont.h"
#include "WidgetsTestSupport.h"

#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "platform/Clipboard.h"
#include "platform/VirtualKeys.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "widgets/EditControl.h"
#include "widgets/MultilineEditControl.h"
#include "xml/XmlDocumentRead.h"

#include <map>
#include <sstream>

using namespace widgets_test;

namespace {

namespace vk = platform::vk;

// The generated font's advance of a character: A + B + C and the tracking 1.
int Advance(char c) { return 1 + generated_font::GeneratedGlyphWidth(c) + 1; }

// The XML of one field at (100, 300). It has a message receiver name, a width, the font "Gen" and
// a 2-wide red cursor, and of the disallowed-symbol sets only dos is on. The extra children go
// just before the closing tag, and the attributes default to left alignment.
std::string Field(const std::string& kind, const std::string& name, int width, const std::string& extra,
                   const std::string& attributes = "align=\"left\"")
{
    return "<" + kind + " " + attributes + "><position x=\"100\" y=\"300\"/><messageReceiver name=\"" + name +
           "\"/><width value=\"" + std::to_string(width) +
           "\"/><font name=\"Gen\"/><cursor width=\"2\" color=\"#FF0000\"/>"
           "<disallowedSymbols template=\"false\" textFormat=\"false\" dos=\"true\"/>" +
           extra + "</" + kind + ">";
}

// Fixture for edit fields. It uses code page 1252, "Gen" with a tracking of 1 and a space size of
// 4, an empty clipboard and an empty log.
class EditFieldTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        PermanentStorage::SetGlobalInt("temp:codepage", 1252);
        PermanentStorage::SetGlobalBool("temp:ignoreSpaces", false);
        generated_font::WriteGeneratedFont(_folder, "Gen");
        HardPointer<XmlDocumentRead> fonts =
            Parse("<Resources><Fonts><font name=\"Gen\" track=\"1\" spaceSize=\"4\"/></Fonts></Resources>");
        ResourceManager::LoadResources(fonts->GetRoot());
        // Emptied so that no test sees clipboard text left by an earlier one.
        platform::SetClipboardText("");
        testing_support::ClearLog();
    }

    void LoadFields(const std::string& fields)
    {
        // Fields are children of one FixedChildrenListControl, so Get(i) returns them in the order
        // they are written.
        Load("<ControlContainer><FixedChildrenListControl>" + fields + "</FixedChildrenListControl></ControlContainer>");
    }

    template <class T = EditControl>
    WeakPointer<T> Get(std::size_t index) const
    {
        return Child<T>(index);
    }

    // A key as the window sends it; answers whether a control took it.
    bool Press(int keyCode, int modifiers = KEY_MODIFIER_NONE)
    {
        // Key events travel down the tree through OnMouseMove like the other input events. The
        // answer is whether any control marked the key handled.
        HardPointer<KeyDownEvent> event(new KeyDownEvent(0, 0, false, keyCode, modifiers));
        _container->GetRoot()->OnMouseMove(event);
        return event->IsKeyHandled();
    }

    bool Type(unsigned char character, int modifiers = KEY_MODIFIER_NONE)
    {
        // Characters take the same path as keys and report through IsCharHandled.
        HardPointer<CharEvent> event(new CharEvent(0, 0, false, character, modifiers));
        _container->GetRoot()->OnMouseMove(event);
        return event->IsCharHandled();
    }

    // Runs a list of inputs: "S+Right", "C+V", "Left", "'x" (a typed
    // character); answers whether the last one was taken.
    bool Run(const std::vector<std::string>& inputs)
    {
        // Input names mapped to key codes. Letter keys use their character codes, so "C+V" is ctrl
        // with 'V'.
        static const std::map<std::string, int> keys = {
            {"Back", vk::Back}, {"Tab", vk::Tab}, {"End", vk::End}, {"Home", vk::Home}, {"Left", vk::Left},
            {"Up", vk::Up}, {"Right", vk::Right}, {"Down", vk::Down}, {"Insert", vk::Insert},
            {"Delete", vk::Delete}, {"A", 'A'}, {"C", 'C'}, {"V", 'V'}, {"X", 'X'}};
        bool handled = false;
        for (std::string input : inputs) {
            // "'x" types the character after the quote, and anything after that character is
            // ignored.
            if (input[0] == '\'') {
                handled = Type(static_cast<unsigned char>(input[1]));
                continue;
            }
            int modifiers = KEY_MODIFIER_NONE;
            // Each leading "S+" adds shift and any other letter before '+' adds ctrl, so "S+Right"
            // becomes shift with "Right". The size check keeps a bare one-letter name from being
            // read as a prefix.
            while (input.size() > 2 && input[1] == '+') {
                modifiers |= input[0] == 'S' ? KEY_MODIFIER_SHIFT : KEY_MODIFIER_CTRL;
                input = input.substr(2);
            }
            // An unknown name makes map::at throw std::out_of_range instead of sending a key.
            handled = Press(keys.at(input), modifiers);
        }
        return handled;
    }

    // The value, with the caret at the character given.
    void Prepare(const std::string& value, int caret)
    {
        // The value is set by message. Home and unshifted Rights then place the caret without a
        // selection, and they reach the field only because it holds the focus.
        MessageServer::SendMessage("Name", "set value " + value);
        Press(vk::Home);
        for (int i = 0; i < caret; ++i) {
            Press(vk::Right);
        }
    }
};

TEST_F(EditFieldTest, KeysCharactersAndTheClipboardChangeValueCaretSelectionAndClipboard)
{
    // One table row: the field, its state before the inputs, the inputs, and the value, caret,
    // selection anchor, clipboard and handled flag expected after them.
    struct Case {
        const char* name;
        // Width in units. With 'a' 6 wide, 30 holds five, so two 'a's typed into "aaaa" give
        // "aaaaa", with the sixth refused but still reported as handled.
        int width;
        const char* attributes;
        const char* value;
        int caret;
        // Put on the clipboard after the value is prepared, so the preparation cannot change it.
        const char* clipboard;
        std::vector<std::string> inputs;
        const char* expectedValue;
        int expectedCaret;
        // -1 means no selection. Otherwise it is where the selection began: caret 2 and three
        // Shift+Right give caret 5 and anchor 2.
        int expectedAnchor;
        const char* expectedClipboard;
        // Whether the last input was taken. A plain 'V', a Tab with no next receiver and a
        // character without width are left to other controls.
        bool lastHandled;
    };
    // 'a' is 6 wide, 'b' 7, 'x' 5.
    const Case cases[] = {
        {"shift+right three times selects", 200, "align=\"left\"", "abcdefg", 2, "", {"S+Right", "S+Right", "S+Right"},
         "abcdefg", 5, 2, "", true},
        {"left without shift clears it", 200, "align=\"left\"", "abcdefg", 2, "",
         {"S+Right", "S+Right", "S+Right", "Left"}, "abcdefg", 4, -1, "", true},
        {"left at 0 keeps the selection", 200, "align=\"left\"", "abc", 2, "", {"S+Left", "S+Left", "Left"}, "abc", 0, 2,
         "", true},
        {"shift+end selects to the end", 200, "align=\"left\"", "abc", 1, "", {"S+End"}, "abc", 3, 1, "", true},
        {"backspace and delete", 200, "align=\"left\"", "abcd", 2, "", {"Back", "Delete"}, "ad", 1, -1, "", true},
        {"backspace at 0 does nothing", 200, "align=\"left\"", "ab", 0, "", {"Back"}, "ab", 0, -1, "", true},
        {"a full field refuses a character and takes the key", 30, "align=\"left\"", "aaaa", 4, "", {"'a", "'a"},
         "aaaaa", 5, -1, "", true},
        {"a character without width is refused and left", 200, "align=\"left\"", "ab", 2, "", {"'\x03"}, "ab", 2, -1, "",
         false},
        {"a disallowed character is refused and left", 200, "align=\"left\"", "ab", 2, "", {"'<"}, "ab", 2, -1, "",
         false},
        {"typing replaces the selection", 200, "align=\"left\"", "abcd", 1, "", {"S+Right", "S+Right", "'x"}, "axd", 2,
         -1, "", true},
        {"the selection goes even when the character is refused", 30, "align=\"left\"", "aaaaa", 0, "",
         {"S+Right", "'b"}, "aaaa", 0, -1, "", true},
        {"ctrl+c without a selection empties the clipboard", 200, "align=\"left\"", "abc", 1, "old", {"C+C"}, "abc", 1,
         -1, "", true},
        {"ctrl+c copies the selection", 200, "align=\"left\"", "abcd", 1, "old", {"S+Right", "S+Right", "C+C"}, "abcd",
         3, 1, "bc", true},
        {"ctrl+x cuts it", 200, "align=\"left\"", "abcd", 1, "", {"S+Right", "S+Right", "C+X"}, "ad", 1, -1, "bc", true},
        {"pasting leaves out disallowed characters", 200, "align=\"left\"", "xy", 1, "a<b", {"C+V"}, "xaby", 3, -1,
         "a<b", true},
        {"pasting stops taking characters when the field is full", 30, "align=\"left\"", "aa", 2, "aaaa", {"S+Insert"},
         "aaaaa", 5, -1, "aaaa", true},
        {"ctrl+insert copies, ctrl+a selects all", 200, "align=\"left\"", "ab", 0, "", {"C+A", "C+Insert"}, "ab", 2, 0,
         "ab", true},
        {"a letter without ctrl is left to the characters", 200, "align=\"left\"", "ab", 0, "", {"V"}, "ab", 0, -1, "",
         false},
        {"password: ctrl+x deletes but leaves the clipboard", 200, "align=\"left\" password=\"true\"", "ab", 0, "old",
         {"C+A", "C+X"}, "", 0, -1, "old", true},
        {"tab without a next receiver is left", 200, "align=\"left\"", "ab", 0, "", {"Tab"}, "ab", 0, -1, "", false},
    };
    // Each case reloads the tree, so value, focus and selection never carry from one case to the
    // next.
    for (const Case& c : cases) {
        LoadFields(Field("EditControl", "Name", c.width, "", c.attributes));
        Prepare(c.value, c.caret);
        platform::SetClipboardText(c.clipboard);
        // Cleared after the preparation, so the log check covers only the inputs.
        testing_support::ClearLog();
        const bool handled = Run(c.inputs);
        WeakPointer<EditControl> field = Get(0);
        EXPECT_EQ(field->GetValue(), c.expectedValue) << c.name;
        EXPECT_EQ(field->GetCursorPos(), c.expectedCaret) << c.name;
        EXPECT_EQ(field->GetSelectionAnchor(), c.expectedAnchor) << c.name;
        EXPECT_EQ(platform::GetClipboardText(), c.expectedClipboard) << c.name;
        EXPECT_EQ(handled, c.lastHandled) << c.name;
        EXPECT_EQ(testing_support::ReadLog(), "") << c.name;
    }
}

TEST_F(EditFieldTest, TextIsCountedInCharactersAndAPasswordShowsOneAsteriskACharacter)
{
    // Set before loading, so the field is built reading code page 1251.
    PermanentStorage::SetGlobalInt("temp:codepage", 1251);
    LoadFields(Field("EditControl", "Name", 200, "", "password=\"true\""));
    // Five bytes that the caret counts as three characters. The password view shows three
    // asterisks, while "get value" returns the bytes unchanged.
    MessageServer::SendMessage("Name", "set value \xD0\xAF\xD0\xAFz");
    WeakPointer<EditControl> field = Get(0);
    EXPECT_EQ(field->GetCursorPos(), 3);
    EXPECT_EQ(field->GetDisplayText(), "***");
    EXPECT_EQ(MessageServer::SendMessageReply("Name", "get value"), "\xD0\xAF\xD0\xAFz");
    Press(vk::Left);
    // Left and Back remove the first two-byte character whole, leaving one of them and 'z'.
    Press(vk::Back);
    EXPECT_EQ(field->GetValue(), "\xD0\xAFz");
    // A character of the code page arrives as its byte.
    EXPECT_TRUE(Type(0xDF));
    EXPECT_EQ(field->GetValue(), "\xD0\xAF\xD0\xAFz");
}

TEST_F(EditFieldTest, OnlyTheFieldWithTheFocusTakesKeysAndAClickMovesTheFocus)
{
    // B has the template and textFormat sets on and dos off, unlike A.
    LoadFields(Field("EditControl", "A", 200, "") + "<EditControl align=\"left\"><position x=\"100\" y=\"200\"/>"
               "<messageReceiver name=\"B\"/><width value=\"200\"/><font name=\"Gen\"/>"
               "<cursor width=\"2\" color=\"#FF0000\"/><disallowedSymbols template=\"true\" textFormat=\"true\" "
               "dos=\"false\"/></EditControl>");
    WeakPointer<EditControl> a = Get(0);
    WeakPointer<EditControl> b = Get(1);
    // A is built first and takes the focus, so the typed 'a' goes only to A.
    EXPECT_EQ(EditControl::GetFocusOwner(), a.Get()) << "the first field built takes the focus";
    Type('a');
    EXPECT_EQ(a->GetValue(), "a");
    EXPECT_EQ(b->GetValue(), "");

    // A click at 13 units into "aaaa" puts the caret after the second 'a'
    // (12 units); dragging to 19 selects the third.
    MessageServer::SendMessage("B", "set value aaaa");
    // With 'a' 6 wide, x 113 is 13 units into "aaaa", nearest the boundary at 12, so the caret
    // goes after the second 'a'. Dragging to 19 is nearest 18, so the caret ends at 3 with the
    // anchor at 2.
    Move(113, 205);
    // Qualified because the fixture's Press(int, int) sends key codes and hides the base mouse
    // press. Unqualified, 113 would be sent as a key.
    WidgetsTest::Press(113, 205);
    EXPECT_EQ(EditControl::GetFocusOwner(), b.Get());
    EXPECT_EQ(b->GetCursorPos(), 2);
    Move(119, 205);
    Release(119, 205);
    EXPECT_EQ(b->GetCursorPos(), 3);
    EXPECT_EQ(b->GetSelectionAnchor(), 2);
    // The typed 'x' replaces the selected third 'a'.
    Type('x');
    EXPECT_EQ(b->GetValue(), "aaxa");
    EXPECT_EQ(a->GetValue(), "a");
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(EditFieldTest, TabAndShiftTabGoRoundTheRingAndSelectAll)
{
    const auto ringField = [](const std::string& name, const std::string& next) {
        return Field("EditControl", name, 200, "<nextReceiver name=\"" + next + "\"/>");
    };
    // A ring: A's next is B, B's next is C, and C's next is A.
    LoadFields(ringField("A", "B") + ringField("B", "C") + ringField("C", "A"));
    for (const char* name : {"A", "B", "C"}) {
        MessageServer::SendMessage(name, std::string("set value ") + name + name);
    }
    // The focus is put on B by message, without a click.
    MessageServer::SendMessage("B", "capture focus");
    ASSERT_EQ(EditControl::GetFocusOwner(), Get(1).Get());

    // Shift+Tab from B lands on A, the field whose next is B. It selects A's whole value "AA":
    // anchor 0, caret 2.
    EXPECT_TRUE(Press(vk::Tab, KEY_MODIFIER_SHIFT));
    EXPECT_EQ(EditControl::GetFocusOwner(), Get(0).Get()) << "C passes the request on to A, whose next is B";
    EXPECT_EQ(Get(0)->GetSelectionAnchor(), 0);
    EXPECT_EQ(Get(0)->GetCursorPos(), 2);

    EXPECT_TRUE(Press(vk::Tab));
    EXPECT_EQ(EditControl::GetFocusOwner(), Get(1).Get());
    EXPECT_EQ(testing_support::ReadLog(), "");

    // A ring without the field asked for would pass the request for ever.
    MessageServer::SendMessage("A", "capture to Z");
    // No field's next is Z. The request is logged, and the focus stays on B.
    EXPECT_TRUE(checks::Logged("No field of the Tab ring before Z takes the focus"));
    EXPECT_EQ(EditControl::GetFocusOwner(), Get(1).Get());
}

TEST_F(EditFieldTest, TheCursorMessagesAreCheckedAndTheCaretBlinksInTheCaretColour)
{
    LoadFields(Field("EditControl", "Name", 200, ""));
    // Disabling an already disabled cursor is reported as a failed assertion, and the state stays
    // disabled.
    MessageServer::SendMessage("Name", "disable cursor");
    EXPECT_FALSE(Get(0)->IsCursorEnabled());
    MessageServer::SendMessage("Name", "disable cursor");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _isCursorEnabled"));
    MessageServer::SendMessage("Name", "enable cursor");
    EXPECT_TRUE(Get(0)->IsCursorEnabled());

    // Half a period in, the caret is at its brightest: red, right after the
    // last character.
    MessageServer::SendMessage("Name", "set value ab");
    // At half a period the caret is at full brightness.
    DrawFrame(0.5f);
    // The caret's left edge follows the advances of 'a' and 'b' from x 100. y 305 is 5 units into
    // the line.
    const std::uint32_t caret = Pixel(100 + Advance('a') + Advance('b'), 305);
    EndFrame();
    EXPECT_EQ(caret, 0xFF0000u);
}

// ------------------------------------------------------------------ text box

class TextBoxTest : public EditFieldTest {
protected:
    // Default height 68 is four lines of 17 units.
    void LoadBox(int width = 300, int height = 68)
    {
        LoadFields(Field("MultilineEditControl", "Box", width, "<height value=\"" + std::to_string(height) + "\"/>"));
    }

    void TearDown() override
    {
        // The receivers are released before the base teardown runs.
        _minButton = nullptr;
        _maxButton = nullptr;
        EditFieldTest::TearDown();
    }

    WeakPointer<MultilineEditControl> Box() const { return Get<MultilineEditControl>(0); }

    // Each line's length is end minus start. An empty value still has one line of length 0.
    std::vector<int> LineLengths() const
    {
        std::vector<int> lengths;
        for (const MultilineEditControl::Line& line : Box()->GetLines()) {
            lengths.push_back(line.end - line.start);
        }
        return lengths;
    }

    // These receivers are addressed by the box's name followed by " min button" and " max button",
    // and they hear the view's position.
    HardPointer<controls_test::TestReceiver> _minButton{new controls_test::TestReceiver("Box min button")};
    HardPointer<controls_test::TestReceiver> _maxButton{new controls_test::TestReceiver("Box max button")};
};

TEST_F(TextBoxTest, LinesBreakBeforeTheCharacterThatDoesNotFitAndAfterEachReturn)
{
    struct Case {
        const char* name;
        std::string value;
        std::vector<int> lines;
    };
    // 'a' is 6 wide: sixteen fit into 100.
    const Case cases[] = {
        {"empty", "", {0}},
        {"wrapped", std::string(60, 'a'), {16, 16, 16, 12}},
        {"returns", "ab\rc\r", {2, 1, 0}},
        {"a return at a full line", std::string(16, 'a') + "\r" + "b", {16, 1}},
    };
    // Width 100 holds sixteen 'a's (96 units), and a seventeenth would need 102. So 60 'a's give
    // 16, 16, 16 and 12.
    LoadBox(100);
    for (const Case& c : cases) {
        MessageServer::SendMessage("Box", "set value " + c.value);
        EXPECT_EQ(LineLengths(), c.lines) << c.name;
        // Setting a value leaves the caret at its end, on the last line.
        EXPECT_EQ(Box()->GetCaretLine(), static_cast<int>(c.lines.size()) - 1) << c.name;
    }
}

TEST_F(TextBoxTest, EnterUpDownHomeAndEndMoveAmongTheLines)
{
    LoadBox();
    // The Return key is not taken. The '\r' character breaks the line and counts as one character,
    // so the caret is at 1.
    EXPECT_TRUE(Press(vk::Return) == false);
    EXPECT_TRUE(Type('\r'));
    EXPECT_EQ(LineLengths(), (std::vector<int>{0, 0}));
    EXPECT_EQ(Box()->GetCaretLine(), 1);
    EXPECT_EQ(Box()->GetCursorPos(), 1);

    // Up from column 10 into a short middle line cuts the column for good;
    // on the last line the column is kept.
    const std::string longLine(15, 'a');
    // Lines of 15, 4 and 15 characters. The caret starts at the end, so Home and ten Rights give
    // column 10 on the last line.
    MessageServer::SendMessage("Box", "set value " + longLine + "\raaaa\r" + longLine);
    Run({"Home", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right"});
    ASSERT_EQ(Box()->GetCaretColumn(), 10);
    Run({"Up"});
    EXPECT_EQ(Box()->GetCaretLine(), 1);
    EXPECT_EQ(Box()->GetCursorPos(), 16 + 4);
    Run({"Up"});
    EXPECT_EQ(Box()->GetCaretLine(), 0);
    EXPECT_EQ(Box()->GetCursorPos(), 4);

    MessageServer::SendMessage("Box", "set value " + longLine + "\raaaa");
    // Ctrl+Home, End and five Lefts put the caret at column 10 of the first line.
    Run({"C+Home", "End", "Left", "Left", "Left", "Left", "Left"});
    ASSERT_EQ(Box()->GetCursorPos(), 10);
    Run({"Down"});
    // Down into the 4-character last line gives 16 + 4. Up then returns to column 10, so moving
    // into the last line kept the column.
    EXPECT_EQ(Box()->GetCursorPos(), 16 + 4);
    Run({"Up"});
    EXPECT_EQ(Box()->GetCursorPos(), 10);

    // Ctrl+End counts characters; a text ending in a return ends with an
    // empty line.
    MessageServer::SendMessage("Box", "set value \xD0\xAF\xD0\xAF\r");
    Run({"C+Home", "C+End"});
    EXPECT_EQ(Box()->GetCursorPos(), 3);
    EXPECT_EQ(Box()->GetCaretLine(), 1);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(TextBoxTest, PastingTakesTheLineEndsAndLeavesOutDisallowedCharacters)
{
    LoadBox();
    platform::SetClipboardText("a<b\r\ncd\nef");
    EXPECT_TRUE(Run({"C+V"}));
    // '<' is left out, and both "\r\n" and "\n" become one '\r', giving three lines of 2.
    EXPECT_EQ(Box()->GetValue(), "ab\rcd\ref");
    EXPECT_EQ(LineLengths(), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(Box()->GetCaretLine(), 2);
}

TEST_F(TextBoxTest, TheEndButtonsHearWhetherTheViewIsAtTheTopOrShowsTheLastLine)
{
    // Four lines of 17 units fill the box; a fifth is below it.
    LoadBox(300, 68);
    // After one update the buttons hear the view's position. With everything in view, the min
    // button hears "position maximal" and the max button hears "position minimal".
    Update(0.02f);
    EXPECT_EQ(_minButton->_received, std::vector<std::string>{"position maximal"});
    EXPECT_EQ(_maxButton->_received, std::vector<std::string>{"position minimal"});
    MessageServer::SendMessage("Box", "min pressed");
    MessageServer::SendMessage("Box", "max pressed");
    EXPECT_EQ(Box()->GetTargetScroll(), 0.0f) << "everything is in view";

    MessageServer::SendMessage("Box", "set value a\rb\rc\rd\re");
    // Five lines of 17 units need 85 against a height of 68. The caret on the fifth line scrolls
    // the target by one line, 17.
    EXPECT_EQ(Box()->GetTargetScroll(), 17.0f) << "the caret's line is brought into the box";
    MessageServer::SendMessage("Box", "min pressed");
    EXPECT_EQ(Box()->GetTargetScroll(), 0.0f);
    _minButton->_received.clear();
    _maxButton->_received.clear();
    Update(0.02f);
    EXPECT_EQ(_minButton->_received, std::vector<std::string>{"position maximal"});
    // Back at the top with a line hidden below, the max button now hears "position not minimal".
    EXPECT_EQ(_maxButton->_received, std::vector<std::string>{"position not minimal"});
    MessageServer::SendMessage("Box", "max pressed");
    MessageServer::SendMessage("Box", "max pressed");
    // A second press would give 34, but the target stops at 17, where the last line is in view.
    EXPECT_EQ(Box()->GetTargetScroll(), 17.0f) << "no further than the last line";
    const float before = Box()->GetScroll();
    // The shown scroll moves toward the target over time: after 0.1 s it is between its old value
    // and 17.
    Update(0.1f);
    EXPECT_GT(Box()->GetScroll(), before);
    EXPECT_LT(Box()->GetScroll(), 17.0f);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
