// The level editor on a fixture board: presses, drags and right presses go
// through the root container, the cells and the board's size are read back;
// the commands run with the dialogs recorded by script functions.
#include "FieldTestSupport.h"
#include "ReportedChecks.h"

#include "app/ScriptMap.h"
#include "controls/ControlContainer.h"
#include "controls/InputEvents.h"
#include "controls/Message.h"
#include "controls/MessageServer.h"
#include "gamefield/FieldEditor.h"
#include "gamefield/GameTimeCounter.h"
#include "platform/MessageBox.h"
#include "platform/VirtualKeys.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"
#include "xml/XmlOutText.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace field_test;

namespace {

// Short names for the two colours that mark no cell and an empty cell.
const int NO = GameFieldCell::NO_CELL;
const int EMPTY = GameFieldCell::EMPTY_CELL;

// A receiver that records what it is sent and answers queries from a table.
class AnsweringReceiver : public MessageReceiver {
public:
    explicit AnsweringReceiver(const std::string& name) : MessageReceiver(name) {}
    void AcceptMessage(const std::string& message) override { received.push_back(message); }
    // Queries are recorded like messages; a query without an answer gets an empty string, and the
    // map's operator[] also adds the key to answers.
    std::string QueryMessage(const std::string& message) override
    {
        received.push_back(message);
        return answers[message];
    }
    std::vector<std::string> received;
    std::map<std::string, std::string> answers;
};

class FieldEditorTest : public FieldTest {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        // Developer mode is on because the editor's keys act only in developer mode.
        PermanentStorage::SetGlobalBool("temp:dev", true);
        // Lua functions named like the editor's dialogs append each call's five arguments to
        // calls, which Calls() reads back.
        ScriptMap::RunLuaString("calls = '' "
                                "function EditorEditBoxDialog(a, b, c, d, e) calls = calls .. 'edit:' .. a .. '|' .. b .. '|' .. c .. '|' .. d .. '|' .. e .. ';' end "
                                "function YesNoDialog(a, b, c, d, e) calls = calls .. 'yesno:' .. a .. '|' .. b .. '|' .. c .. '|' .. d .. '|' .. e .. ';' end "
                                "function Calls() return calls end");
        // Receivers under the names of the editor's list and edit boxes record what the editor
        // sends them and answer its queries.
        for (const char* name : {"File listbox", "Level name edit", "Level time edit"}) {
            _receivers[name] = HardPointer<AnsweringReceiver>(new AnsweringReceiver(name));
        }
    }

    void TearDown() override
    {
        // The receivers and the screen are released before FieldTest's tear-down, and developer
        // mode is switched off for later tests.
        _receivers.clear();
        _screen = nullptr;
        PermanentStorage::SetGlobalBool("temp:dev", false);
        FieldTest::TearDown();
    }

    // The fixture board as the root of a screen, editing with the tool.
    RifGameFieldControl& OpenEditor(const std::vector<std::string>& rows, int tool)
    {
        // The field MakeBoard returns is not kept; the field edited is the one the container
        // builds from field.xml, and Arrange gives it the rows.
        MakeBoard(rows);
        HardPointer<XmlDocumentRead> document =
            XmlDocumentRead::FromText("screen.xml", "<ControlContainer>" + Read("field.xml") + "</ControlContainer>");
        _screen = HardPointer<ControlContainer>(new ControlContainer(document->GetRoot()));
        Arrange(Field(), rows);
        Field().GetEditor()->SetEditing(true);
        Field().GetEditor()->SetTool(tool);
        return Field();
    }

    // The container's root must be the field; any other root makes the reference dynamic_cast
    // throw std::bad_cast.
    RifGameFieldControl& Field() { return dynamic_cast<RifGameFieldControl&>(*_screen->GetRoot()); }

    // The screen centre of a board position (may lie off the board).
    Point Centre(int column, int row)
    {
        Point corner = Field().GetScreenPos();
        // On a 5-row board, row 2 lies 38 * 2 + 19 = 95 above the corner, so Centre(7, 2) is
        // (corner.x + 285, corner.y + 95).
        return Point(corner.x + 38 * column + 19, corner.y + 38 * (Field().GetSizeY() - 1 - row) + 19);
    }

    void Drag(const Point& from, const Point& to)
    {
        // Move, press, move and move again: the pointer is over the start before the press, and
        // the last move carries the drag to its target; the release is left to Release so that
        // tests can check the board mid-drag.
        _screen->OnMouseMove(from.x, from.y);
        _screen->OnMouseDown(from.x, from.y);
        _screen->OnMouseMove(from.x, from.y);
        _screen->OnMouseMove(to.x, to.y);
    }
    void Release(const Point& at) { _screen->OnMouseUp(at.x, at.y); }
    void RightPress(const Point& at)
    {
        _screen->OnMouseMove(at.x, at.y);
        _screen->OnRightButtonDown();
    }
    // A key reaches the screen as a KeyPress message whose argument is the negated key code.
    void Key(int code) { _screen->OnMessage(Message("KeyPress", std::to_string(-code))); }

    std::string Calls() { return ScriptMap::CallLuaFunctionString("Calls"); }
    AnsweringReceiver& Receiver(const std::string& name) { return *_receivers[name]; }

    HardPointer<ControlContainer> _screen;
    std::map<std::string, HardPointer<AnsweringReceiver>> _receivers;
};

// Five rows of five empty cells.
const std::vector<std::string> FIVE = {"_____", "_____", "_____", "_____", "_____"};

TEST_F(FieldEditorTest, DraggingPaintsAndGrowsTheBoardTowardsThePointer)
{
    // With the golden tool, both the start cell (2, 2) and the target (7, 2) get paint 2.
    RifGameFieldControl& field = OpenEditor(FIVE, FieldEditor::TOOL_GOLDEN);
    Point corner = field.GetScreenPos();
    Point target = Centre(7, 2);
    Drag(Centre(2, 2), target);
    // Dragging three columns past the right edge widens the board to 8; only the cell under the
    // pointer is made, and cells 5 and 6 stay no cell.
    EXPECT_EQ(field.GetSizeX(), 8);
    EXPECT_EQ(field.GetSizeY(), 5);
    EXPECT_EQ(field.GetCell(5, 2)._color, NO);
    EXPECT_EQ(field.GetCell(6, 2)._color, NO);
    EXPECT_EQ(field.GetCell(7, 2)._color, EMPTY);
    EXPECT_EQ(field.GetCell(7, 2)._paint, 2);
    EXPECT_EQ(field.GetCell(2, 2)._paint, 2) << "the drag paints from where it began";
    EXPECT_EQ(field.GetScreenPos(), corner) << "the board stays put during the drag";
    Release(target);
    // On release the board recentres on its start position: 8 * 38 / 2 = 152 and 5 * 38 / 2 = 95,
    // so from (400, 300) the corner moves to (248, 205).
    EXPECT_EQ(field.GetScreenPos(), field.GetStartPosition() - Point(8 * 38 / 2, 5 * 38 / 2));
}

TEST_F(FieldEditorTest, ADragAcrossThePaletteChangesTheToolAndPaintsNothing)
{
    RifGameFieldControl& field = OpenEditor(FIVE, FieldEditor::TOOL_GOLDEN);
    // Button 0 of the palette holds the plain cell tool.
    const FieldEditor::EditorButton& plain = field.GetEditor()->GetButtons()[0];
    ASSERT_EQ(plain.value, FieldEditor::TOOL_CELL);
    const Point corner = field.GetScreenPos();
    const Point onButton(plain.x + 1, plain.y + 1);
    // A press and a small drag that both stay on the button only pick its tool.
    Drag(onButton, Point(onButton.x + 2, onButton.y + 2));
    EXPECT_EQ(field.GetEditor()->GetTool(), FieldEditor::TOOL_CELL);
    EXPECT_EQ(field.GetSizeX(), 5) << "the board never grows towards the palette";
    EXPECT_EQ(field.GetSizeY(), 5);
    EXPECT_EQ(field.GetScreenPos(), corner);
    Release(onButton);
}

TEST_F(FieldEditorTest, GrowthStopsAtTheBoardLimits)
{
    // Each case drags from row 5 to a row off a 12-row board, with the row count it expects and
    // how far the board's lower edge moves.
    struct Case {
        const char* what;
        int row;
        int sizeY;
        int bottomShift;
    };
    // Rows counted from the top: -1 is above the board, 12 below it.
    const Case cases[] = {
        {"above a 12-row board: nothing grows", -1, 12, 0},
        {"below a 12-row board: 13 rows, the bottom edge moves down", 12, 13, -38},
    };
    for (const Case& c : cases) {
        // Each case opens a fresh editor, so the first drag leaves nothing behind for the second.
        OpenEditor(std::vector<std::string>(12, "___"), FieldEditor::TOOL_CELL);
        int bottom = Field().GetScreenPos().y;
        Drag(Centre(1, 5), Centre(1, c.row));
        EXPECT_EQ(Field().GetSizeY(), c.sizeY) << c.what;
        // Growing downwards adds a row at the bottom, so the board's lower edge moves 38 units
        // down the screen.
        EXPECT_EQ(Field().GetScreenPos().y, bottom + c.bottomShift) << c.what;
        Release(Centre(1, 5));
    }
}

TEST_F(FieldEditorTest, ChipToolsNeverMakeACellButTheBoardStillGrows)
{
    // Chip 2's tool recolours existing cells to colour 2 and leaves missing cells missing.
    RifGameFieldControl& field = OpenEditor({"__.", "___"}, FieldEditor::TOOL_FIRST_CHIP + 2);
    Drag(Centre(0, 0), Centre(2, 0));
    EXPECT_EQ(field.GetCell(0, 0)._color, 2);
    EXPECT_EQ(field.GetCell(2, 0)._color, NO);
    Release(Centre(2, 0));
    // The second drag reaches column 4 and widens the board to five columns, but the new cells
    // stay no cell.
    Drag(Centre(1, 1), Centre(4, 1));
    EXPECT_EQ(field.GetSizeX(), 5);
    EXPECT_EQ(field.GetCell(4, 1)._color, NO);
    EXPECT_EQ(field.GetCell(1, 1)._color, 2);
    EXPECT_EQ(field.GetCell(0, 0)._color, 2) << "a second stroke keeps the first one's chips";
}

// The editor's loads (the reload that starts editing, a level opened from
// the list) hold no random pieces, only the level's preset chips, so that
// only painted chips are written; F5 on a level left as loaded writes
// nothing.
TEST_F(FieldEditorTest, ALevelLoadedForEditingHoldsOnlyItsPresetChips)
{
    RifGameFieldControl& field = OpenEditor({"__"}, FieldEditor::TOOL_FIRST_CHIP);
    WriteLevels("<Level id=\"fed\" time=\"30\"><Line>AAA</Line><Line>aba</Line></Level>"
                "<Level id=\"presets\" time=\"30\"><Line>AAA</Line><Line>aba</Line><Chip>020</Chip>"
                "<Chip>003</Chip></Level>");
    const std::string before = Read("QvLevels.xml");
    // Reads the colours row by row from the top, with '_' for any colour below 0.
    auto chips = [&field]() {
        std::string colours;
        for (int y = 0; y < field.GetSizeY(); ++y) {
            for (int x = 0; x < field.GetSizeX(); ++x) {
                colours += field.GetCell(x, y)._color >= 0 ? static_cast<char>('0' + field.GetCell(x, y)._color) : '_';
            }
        }
        return colours;
    };

    // The first load is played, not edited: editing is off, so every cell gets a piece.
    field.GetEditor()->SetEditing(false);
    std::string fed = "fed";
    field.LoadLevel(fed);
    EXPECT_EQ(chips().find('_'), std::string::npos) << "played: full of pieces " << chips();
    // F1 + 4 is F5; in developer mode it turns editing on and reloads the level.
    Key(platform::vk::F1 + 4);
    ASSERT_TRUE(field.IsEditing());
    // Sixty frames of 1/60 s let the reload finish.
    for (int frame = 0; frame < 60; ++frame) {
        _screen->Update(1.0f / 60.0f);
    }
    EXPECT_EQ(chips(), "______") << "the reload that starts editing";
    // F5 again leaves editing; since nothing was changed, the level file must match its earlier
    // text exactly.
    Key(platform::vk::F1 + 4);
    EXPECT_FALSE(field.IsEditing());
    EXPECT_EQ(Read("QvLevels.xml"), before) << "nothing was edited";

    Key(platform::vk::F1 + 4);
    // The list's active entry is "presets"; its Chip rows "020" and "003" show as colour 1 at (1,
    // 0) and colour 2 at (2, 1), and each chip 0 as '_'.
    Receiver("File listbox").answers["get active"] = "presets";
    field.AcceptMessage("File listbox double click");
    EXPECT_EQ(chips(), "_1___2") << "a level opened from the list";
    // A press without moving paints colour 0, the first chip, on (0, 0) and keeps the other chips.
    Drag(Centre(0, 0), Centre(0, 0));
    Release(Centre(0, 0));
    EXPECT_EQ(chips(), "01___2") << "a press paints and empties nothing";
}

TEST_F(FieldEditorTest, RightPressesEraseOneStepAndTheBoardShrinksAndRecentres)
{
    RifGameFieldControl& field = OpenEditor({"_..", "___", "___"}, FieldEditor::TOOL_GOLDEN);
    // Cell (0, 0) starts golden, paint 2; each right press lowers its paint one step.
    field.GetCell(0, 0)._paint = 2;
    std::vector<int> paints;
    for (int press = 0; press < 2; ++press) {
        RightPress(Centre(0, 0));
        paints.push_back(field.GetCell(0, 0)._paint);
    }
    EXPECT_EQ(paints, (std::vector<int>{1, 0}));
    EXPECT_EQ(field.GetSizeY(), 3);
    // At paint 0 the next press removes the cell; the top row then holds no cells and is dropped,
    // so the board shrinks to 2 rows and the old row 1 becomes row 0.
    RightPress(Centre(0, 0));
    EXPECT_EQ(field.GetSizeY(), 2) << "the emptied top row goes";
    EXPECT_EQ(field.GetSizeX(), 3);
    EXPECT_EQ(field.GetCell(0, 0)._color, EMPTY) << "the rows moved up";
    // Recentred: 3 * 38 / 2 = 57 and 2 * 38 / 2 = 38, so the corner moves to (343, 262).
    EXPECT_EQ(field.GetScreenPos(), field.GetStartPosition() - Point(3 * 38 / 2, 2 * 38 / 2));

    // Five units below and to the left of the corner is off the board.
    RightPress(field.GetScreenPos() - Point(5, 5));
    EXPECT_EQ(field.GetSizeY(), 2) << "a press off the board erases nothing";
}

TEST_F(FieldEditorTest, TheSaveButtonAsksForTheNameAndAnExistingIdIsReplacedInPlaceAfterYes)
{
    RifGameFieldControl& field = OpenEditor({"_a", "__"}, FieldEditor::TOOL_CELL);
    field.GetEditor()->SetEditedId("board");
    // The save button's position, or (0, 0) when it has no texture; the ASSERT below checks that
    // its value is 18.
    Point save = field.GetEditor()->GetButtons()[1].texture ? Point(field.GetEditor()->GetButtons()[1].x + 1,
                                                                   field.GetEditor()->GetButtons()[1].y + 1)
                                                             : Point();
    ASSERT_EQ(field.GetEditor()->GetButtons()[1].value, 18);
    // A press and release on the button opens the name dialog with the edit box's name, the prompt
    // and the two messages the dialog sends back.
    Drag(save, save);
    Release(save);
    EXPECT_EQ(Calls(), "edit:Game field modal dialog|Level name edit|ENTER LEVEL NAME|Enter level name ok "
                       "pressed|Enter level name cancel pressed;");
    // The edit box is given the current id and then the focus.
    EXPECT_EQ(Receiver("Level name edit").received,
        (std::vector<std::string>{"set value board", "capture focus"}));

    std::vector<std::string> idsBefore;
    field.ListLevelIds(idsBefore);
    const std::string before = Read("QvLevels.xml");
    // The name is trimmed, so " board " matches the existing id and the editor asks before
    // overwriting.
    Receiver("Level name edit").answers["get value"] = " board ";
    field.AcceptMessage("Enter level name ok pressed");
    EXPECT_NE(Calls().find("yesno:Overwrite confirmation modal dialog|hack:Overwrite?|GameField|Overwrite level yes "
                           "pressed|Overwrite level no pressed;"),
        std::string::npos);
    EXPECT_EQ(Read("QvLevels.xml"), before) << "nothing is written before the answer";

    field.GetEditor()->SetEditedTime(77);
    int levelFileWrites = 0;
    // The hook counts writes to the level file and returns the full size, so each write succeeds.
    XmlOutText::SetWriteFaultHook([&levelFileWrites](const std::string& name, std::size_t size) {
        levelFileWrites += name.find("QvLevels.xml") != std::string::npos;
        return size;
    });
    field.AcceptMessage("Overwrite level yes pressed");
    XmlOutText::SetWriteFaultHook(nullptr);
    // The write happens only after "yes", and only once.
    EXPECT_EQ(levelFileWrites, 1) << "the old level is replaced in the one write";
    std::vector<std::string> ids;
    field.ListLevelIds(ids);
    // The same ids in the same order: the level was replaced where it stood.
    EXPECT_EQ(ids, idsBefore) << "the level keeps its place";
    EXPECT_NE(Read("QvLevels.xml").find("time=\"77\""), std::string::npos);
}

TEST_F(FieldEditorTest, BadNamesAndTimesAreRefusedAndKeepTheOldValues)
{
    RifGameFieldControl& field = OpenEditor({"__"}, FieldEditor::TOOL_CELL);
    field.GetEditor()->SetEditedTime(45);
    // Letters, zero, a negative number, an empty string and a number followed by text are each
    // refused with a report.
    for (const char* text : {"abc", "0", "-5", "", "12x"}) {
        Receiver("Level time edit").answers["get value"] = text;
        field.AcceptMessage("Set level time ok pressed");
        EXPECT_TRUE(checks::LoggedReport("Error: '" + std::string(text) +
                                         "' is no level time: a whole number of seconds above 0 is needed"))
            << text;
        EXPECT_EQ(field.GetEditor()->GetEditedTime(), 45) << text;
    }
    Receiver("Level time edit").answers["get value"] = "60";
    field.AcceptMessage("Set level time ok pressed");
    EXPECT_EQ(field.GetEditor()->GetEditedTime(), 60);

    const std::string before = Read("QvLevels.xml");
    field.GetEditor()->SetEditedId("kept");
    // Spaces alone trim to nothing: the name is refused after a single query, and both the id and
    // the file stay as they were.
    Receiver("Level name edit").answers["get value"] = "   ";
    Receiver("Level name edit").received.clear();
    field.AcceptMessage("Enter level name ok pressed");
    EXPECT_TRUE(checks::LoggedReport("Error: The level needs a name"));
    EXPECT_EQ(std::count(Receiver("Level name edit").received.begin(), Receiver("Level name edit").received.end(),
                  "get value"),
        1);
    EXPECT_EQ(field.GetEditor()->GetEditedId(), "kept");
    EXPECT_EQ(Read("QvLevels.xml"), before);
}

TEST_F(FieldEditorTest, TheChipBoxesGiveTheChipKindsInAscendingOrder)
{
    RifGameFieldControl& field = OpenEditor({"__"}, FieldEditor::TOOL_CELL);
    // Edited chips "14" tick boxes 1 and 4 and clear the rest; editor_chip2 is read with default
    // true, so it is false only if it was cleared.
    field.GetEditor()->SetEditedChips("14");
    field.AcceptMessage("Editor select level chips");
    EXPECT_TRUE(PermanentStorage::GetLocalBoolOrDef("editor_chip4", false));
    EXPECT_FALSE(PermanentStorage::GetLocalBoolOrDef("editor_chip2", true));
    for (int i = 0; i < 9; ++i) {
        // Boxes 0, 3 and 5 are ticked, set out of order; OK gives them back in ascending order.
        PermanentStorage::SetLocalBool("editor_chip" + std::to_string(i), i == 5 || i == 0 || i == 3);
    }
    field.AcceptMessage("Select level chips ok");
    EXPECT_EQ(field.GetEditor()->GetEditedChips(), "035");
}

TEST_F(FieldEditorTest, DeletingFromAnEmptyListDoesNothing)
{
    OpenEditor({"__"}, FieldEditor::TOOL_CELL);
    const std::string before = Read("QvLevels.xml");
    // The list reports that it is empty: no confirmation dialog opens and nothing is written.
    Receiver("File listbox").answers["is empty"] = "true";
    Field().AcceptMessage("Editor delete level");
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Read("QvLevels.xml"), before);
}

TEST_F(FieldEditorTest, AFailedWriteIsReportedAndTheFileKeepsEveryLevel)
{
    RifGameFieldControl& field = OpenEditor({"_a"}, FieldEditor::TOOL_CELL);
    std::vector<std::string> idsBefore;
    field.ListLevelIds(idsBefore);
    // Every write returns 0 bytes, so every write fails.
    XmlOutText::SetWriteFaultHook([](const std::string&, std::size_t) { return std::size_t(0); });
    platform::ClearRecordedMessageBoxes();
    // Two saves are tried, the name "fresh" and then an overwrite of "board"; the test expects a
    // message box for each and the ids unchanged.
    Receiver("Level name edit").answers["get value"] = "fresh";
    field.AcceptMessage("Enter level name ok pressed");
    field.GetEditor()->SetEditedId("board");
    field.AcceptMessage("Overwrite level yes pressed");
    XmlOutText::SetWriteFaultHook(nullptr);
    EXPECT_EQ(platform::RecordedMessageBoxes().size(), 2u);
    std::vector<std::string> ids;
    field.ListLevelIds(ids);
    EXPECT_EQ(ids, idsBefore);
}

TEST_F(FieldEditorTest, OpeningALevelFromTheListMovesTheLevelNumberByItsPlace)
{
    RifGameFieldControl& field = OpenEditor({"__"}, FieldEditor::TOOL_CELL);
    std::string levels;
    for (const char* id : {"l1", "l2", "l3", "l4", "l5"}) {
        levels += std::string("<Level id=\"") + id + "\" time=\"30\"><Line>aaa</Line><Line>aaa</Line></Level>";
    }
    WriteLevels(levels);
    std::vector<std::string> ids;
    field.ListLevelIds(ids);
    ASSERT_EQ(ids.size(), 5u);
    std::string first = ids[0];
    field.LoadLevel(first);
    // The level number is 7 while the first level is played; opening the fourth moves it by the
    // three places between them, to 10.
    PermanentStorage::SetLocalInt("LevelNumber", 7);
    // Opening a level resets the timer's progress.
    field.GetTimeCounter()->SetProgress(0.6f);
    Receiver("File listbox").answers["get active"] = ids[3];
    field.AcceptMessage("File listbox double click");
    EXPECT_EQ(PermanentStorage::GetLocalInt("LevelNumber"), 10);
    EXPECT_EQ(field.GetTimeCounter()->GetProgress(), 0.0f);
    EXPECT_EQ(field.GetLevelName(), ids[3]);
    EXPECT_EQ(field.GetEditor()->GetEditedId(), ids[3]);
}

TEST_F(FieldEditorTest, ANewLevelLeftEmptyWritesNothingAndF5PlaysThePreviousLevelAgain)
{
    RifGameFieldControl& field = OpenEditor({"_a.", "___"}, FieldEditor::TOOL_CELL);
    const std::string level = field.GetLevelName();
    const std::string before = Read("QvLevels.xml");
    // A new level is named "noname" and has no cells.
    field.AcceptMessage("Editor new level");
    EXPECT_EQ(field.GetEditor()->GetEditedId(), "noname");
    EXPECT_EQ(field.GetSizeX() * field.GetSizeY(), 0);
    // F5 leaves editing without writing the empty level and returns to the level played before.
    Key(platform::vk::F1 + 4);
    EXPECT_FALSE(field.IsEditing());
    EXPECT_EQ(Read("QvLevels.xml"), before);
    EXPECT_EQ(field.GetLevelName(), level);
    // The level comes back once the restart's fade is through (a second of
    // the field's time is more than enough).
    for (int frame = 0; frame < 60; ++frame) {
        _screen->Update(1.0f / 60.0f);
    }
    // The board matches the rows the editor was opened with: 3 by 2, with no cell at (2, 0).
    EXPECT_EQ(field.GetSizeX(), 3);
    EXPECT_EQ(field.GetSizeY(), 2);
    EXPECT_EQ(field.GetCell(2, 0)._color, NO) << "the file's board";
    EXPECT_NE(field.GetCell(1, 1)._color, NO);
}

TEST_F(FieldEditorTest, KeysActOnlyInDeveloperModeAndWithoutModifiers)
{
    RifGameFieldControl& field = OpenEditor({"__"}, FieldEditor::TOOL_CELL);
    field.GetEditor()->SetEditing(false);
    // With developer mode off, F5 does nothing.
    PermanentStorage::SetGlobalBool("temp:dev", false);
    Key(platform::vk::F1 + 4);
    EXPECT_FALSE(field.IsEditing());
    PermanentStorage::SetGlobalBool("temp:dev", true);
    // Shift+F5, passed as a KeyDownEvent through OnMouseMove, is ignored because of its modifier;
    // plain F5 in developer mode starts editing.
    HardPointer<KeyDownEvent> shifted(new KeyDownEvent(0, 0, false, platform::vk::F1 + 4, KEY_MODIFIER_SHIFT));
    field.OnMouseMove(shifted);
    EXPECT_FALSE(field.IsEditing()) << "Shift+F5";
    Key(platform::vk::F1 + 4);
    EXPECT_TRUE(field.IsEditing());
}

} // namespace
