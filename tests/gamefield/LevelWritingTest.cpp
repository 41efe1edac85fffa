// The editor's writer: the board as a level of the level file, sorted by
// id, and levels deleted again.
#include "FieldTestSupport.h"

#include "app/ScriptMap.h"
#include "gamefield/FieldEditor.h"
#include "platform/MessageBox.h"
#include "xml/XmlElement.h"

#include <gtest/gtest.h>

using namespace field_test;

namespace {

// Drives the level editor's writer through the field and reads QvLevels.xml back as XML to check
// what was written. A test builds a board with MakeBoard or MakeField, sets the id, time and chips
// through the field's editor, then calls SaveLevel, with or without asking first, or DeleteLevel.
// Levels parses the file fresh each time, Level finds a level by id and RowsOf collects its rows
// of one element name, so every check sees the file as it is on disk. The checks cover the cell
// codes and preset chips written, the byte order of ids, the overwrite question put to the Lua
// dialog, deleting, and that a board without a level writes nothing.
class LevelWritingTest : public FieldTest {
protected:
    HardPointer<XmlDocumentRead> Levels() { return XmlDocumentRead::FromText("levels", Read("QvLevels.xml")); }

    WeakPointer<XmlElement> Level(const HardPointer<XmlDocumentRead>& levels, const std::string& id)
    {
        levels->GetRoot()->VisitAll();
        for (WeakPointer<XmlElement> level = levels->GetRoot()->FindFirstChildElement(); level != NULL;
             level = level->FindNextElement()) {
            // A level without an id compares as the empty string, so it never matches a non-empty
            // id.
            if (level->GetStringAttributeOr("id", "") == id) {
                return level;
            }
        }
        // An empty pointer means the file holds no level with that id.
        return WeakPointer<XmlElement>();
    }

    static std::vector<std::string> RowsOf(const WeakPointer<XmlElement>& level, const std::string& name)
    {
        std::vector<std::string> rows;
        // Rows come back in document order, so index 0 is the first row in the file.
        for (WeakPointer<XmlElement> row = level->FindChildElement(name); row != NULL; row = row->FindNextElement(name)) {
            rows.push_back(row->GetText());
        }
        return rows;
    }
};

TEST_F(LevelWritingTest, ABoardIsWrittenWithItsCellCodesAndPresetChips)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"*1.", "_cB"});
    // Paint value 2 goes on cell (0,1) before saving, to check that paint survives the round trip.
    field->GetCell(0, 1)._paint = 2;
    field->GetEditor()->SetEditedId("fresh");
    field->GetEditor()->SetEditedTime(77);
    field->GetEditor()->SetEditedChips("035");
    // False writes without asking, even if the id already exists.
    field->SaveLevel(false);
    HardPointer<XmlDocumentRead> levels = Levels();
    WeakPointer<XmlElement> level = Level(levels, "fresh");
    ASSERT_NE(level, nullptr) << Read("QvLevels.xml");
    EXPECT_EQ(level->GetIntAttribute("time"), 77);
    EXPECT_EQ(level->GetAttributeValue("chips"), "035");
    EXPECT_EQ(RowsOf(level, "Line"), (std::vector<std::string>{"AA0", "gab"}));
    EXPECT_EQ(RowsOf(level, "Chip"), (std::vector<std::string>{"010", "032"}));
    // After saving, the field plays the level it wrote.
    EXPECT_EQ(field->GetLevelName(), "fresh");

    std::string name = "fresh";
    // Loading the written level back gives the same chip, lock and paint, so writer and reader
    // agree on the codes.
    field->LoadLevel(name);
    EXPECT_TRUE(field->GetCell(1, 0).IsChip());
    EXPECT_EQ(field->GetCell(2, 1)._locks, 1);
    EXPECT_EQ(field->GetCell(0, 1)._paint, 2);
}

TEST_F(LevelWritingTest, ABoardWithoutPiecesIsWrittenWithoutChipRows)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"**", "__"});
    field->GetEditor()->SetEditedId("bare");
    field->SaveLevel(false);
    HardPointer<XmlDocumentRead> levels = Levels();
    WeakPointer<XmlElement> level = Level(levels, "bare");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(RowsOf(level, "Line").size(), 2u);
    // With no preset chips the level gets no Chip rows at all.
    EXPECT_TRUE(RowsOf(level, "Chip").empty());
}

TEST_F(LevelWritingTest, LevelsAreKeptInTheByteOrderOfTheirIds)
{
    HardPointer<RifGameFieldControl> field = MakeBoard({"1"});
    WriteLevels("<Level id=\"board\" time=\"5\"><Line>A</Line></Level><Level id=\"9\" time=\"5\"><Line>A</Line></Level>");
    field->GetEditor()->SetEditedId("10");
    field->SaveLevel(false);
    std::vector<std::string> ids;
    field->ListLevelIds(ids);
    // Ids are compared byte by byte: '1' comes before '9', and digits before the lower-case 'b',
    // so "10" precedes "9".
    EXPECT_EQ(ids, (std::vector<std::string>{"10", "9", "board"}));
}

TEST_F(LevelWritingTest, OverwritingAsksFirstAndWithoutAskingReplacesTheLevel)
{
    // Replaces the Lua dialog with one that joins its five arguments with '|' into a global, so
    // the question can be read back.
    ScriptMap::RunLuaString("asked = '' function YesNoDialog(a, b, c, d, e) asked = a .. '|' .. b .. '|' .. c .. '|' .. d .. '|' .. e end");
    HardPointer<RifGameFieldControl> field = MakeBoard({"1a"});
    const std::string before = Read("QvLevels.xml");
    field->GetEditor()->SetEditedId("board");
    // The id "board" already exists, so asking first opens the question and writes nothing.
    field->SaveLevel(true);
    EXPECT_EQ(Read("QvLevels.xml"), before) << "nothing is written while the question is open";
    ScriptMap::RunLuaString("function Answer() return asked end");
    // The arguments are the dialog name, its text, the answering object and the messages for yes
    // and for no.
    EXPECT_EQ(ScriptMap::CallLuaFunctionString("Answer"),
              "Overwrite confirmation modal dialog|hack:Overwrite?|GameField|Overwrite level yes pressed|"
              "Overwrite level no pressed");

    field->GetEditor()->SetEditedTime(99);
    // Without asking, the existing level is replaced: still one id, now with time 99.
    field->SaveLevel(false);
    std::vector<std::string> ids;
    field->ListLevelIds(ids);
    EXPECT_EQ(ids, std::vector<std::string>{"board"});
    HardPointer<XmlDocumentRead> levels = Levels();
    EXPECT_EQ(Level(levels, "board")->GetIntAttribute("time"), 99);
}

TEST_F(LevelWritingTest, DeletingALevelTheFileDoesNotHoldShowsTheMessageBoxAndWritesNothing)
{
    HardPointer<RifGameFieldControl> field = MakeField();
    const std::string before = Read("QvLevels.xml");
    platform::ClearRecordedMessageBoxes();
    // Deleting an id the file does not hold shows one message box and leaves the file untouched.
    field->DeleteLevel("nowhere");
    ASSERT_EQ(platform::RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::RecordedMessageBoxes()[0].text, "Level not found!");
    EXPECT_EQ(platform::RecordedMessageBoxes()[0].caption, "File QvLevels.xml error!");
    EXPECT_EQ(Read("QvLevels.xml"), before);

    // Deleting a held level removes only it and keeps the previous file as QvLevels.xml.bak.
    field->DeleteLevel("unfed");
    std::vector<std::string> ids;
    field->ListLevelIds(ids);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "unfed"), 0);
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_NE(Read("QvLevels.xml.bak"), "") << "the previous file is kept as the backup";
}

TEST_F(LevelWritingTest, AnEmptyBoardWritesNothing)
{
    HardPointer<RifGameFieldControl> field = MakeField();
    WriteLevels("<Level id=\"wide\" time=\"9\"><Line>AAAAAAAAAAAAAAAAAAA</Line></Level>");
    std::string name = "wide";
    // The wide level is refused, so the field holds no level when saving is asked for.
    field->LoadLevel(name);
    ASSERT_FALSE(field->HasLevel());
    const std::string before = Read("QvLevels.xml");
    field->GetEditor()->SetEditedId("new");
    field->SaveLevel(false);
    // A field without a level writes nothing, even with an id set.
    EXPECT_EQ(Read("QvLevels.xml"), before);
}

} // namespace
