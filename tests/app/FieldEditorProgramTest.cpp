// The field's level editor in the running program, on the game's own data:
// a developer opens the editor with F5, paints a level with the mouse,
// saves it under a typed name and plays it with F5 again. What the program
// leaves behind tells: the level file, the game in play in the player's
// storage, the log.
#include "ProgramFixture.h"
#include "TestEnvironment.h"

#include "Utilites/Int.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

using app_test::ErrorEntries;
using app_test::GameDataProgramTest;
using app_test::StoredField;

// The field of ui/field.xml is centred on (376, 290) of the logical screen
// and its cells are 38 units; the window shows the 800 x 600 screen
// unscaled with y down.
const int FIELD_X = 376;
const int FIELD_Y = 290;
const int CELL = 38;
const int SCREEN_HEIGHT = 600;

// The level played first: 5 x 4 cells whose pieces are random, silver in
// the bottom row (a level without paint is won at once). The second level
// is never touched.
const int COLUMNS = 5;
const int ROWS = 4;
const std::string FIRST_LEVEL = "<Level id=\"01\" time=\"60\"><Line>aaaaa</Line><Line>aaaaa</Line>"
                                "<Line>aaaaa</Line><Line>adada</Line></Level>";
// The same board with a born top row: a load fills it with random pieces.
const std::string FED_LEVEL = "<Level id=\"01\" time=\"60\"><Line>AAAAA</Line><Line>aaaaa</Line>"
                              "<Line>aaaaa</Line><Line>adada</Line></Level>";
const std::string SECOND_LEVEL = "<Level id=\"02\" time=\"50\"><Line>AAA</Line><Line>ada</Line></Level>";

// A window position of the logical screen's point.
std::string At(int x, int y) { return Int::ToString(x) + " " + Int::ToString(SCREEN_HEIGHT - y); }

// The middle of a cell of a board of that many columns and rows, centred
// on the field's place (half the board, truncated, left of and below it).
std::string Cell(int columns, int rows, int column, int row, int dx = 0)
{
    const int left = FIELD_X - columns * CELL / 2;
    const int bottom = FIELD_Y - rows * CELL / 2;
    return At(left + column * CELL + CELL / 2 + dx, bottom + (rows - 1 - row) * CELL + CELL / 2);
}

// The palette's button of the place in the "FieldEditor" group: the first
// at (8, 560), each further one 30 units lower, 28 units square.
std::string PaletteButton(int place) { return At(8 + 14, 560 - 30 * place + 14); }
// Places of the buttons: the tools' values, then the commands from 16 on.
const int BORN_TOOL = 1;
const int GOLDEN_TOOL = 3;
const int CHIP_TOOL_COLOUR_2 = 8;
const int SAVE_COMMAND = 11 + (18 - 16);
const int SET_TIME_COMMAND = 11 + (20 - 16);
const int CHIP_KINDS_COMMAND = 11 + (21 - 16);

std::string Click(const std::string& at) { return "move " + at + "\nleft-down\nleft-up\n"; }
// A press that paints the one cell: the captured move inside it paints.
std::string Dab(const std::string& at, const std::string& nudged)
{
    return "move " + at + "\nleft-down\nmove " + nudged + "\nleft-up\n";
}

// The input lines by frame, as the event file numbers them.
std::string NumberedEvents(const std::vector<std::pair<long, std::string>>& input)
{
    std::string events;
    for (const auto& [frame, lines] : input) {
        long at = frame;
        std::size_t start = 0;
        for (std::size_t end = lines.find('\n'); end != std::string::npos; end = lines.find('\n', start), ++at) {
            events += Int::ToString(static_cast<int>(at)) + " " + lines.substr(start, end - start) + "\n";
            start = end + 1;
        }
    }
    return events;
}

const std::string START_GAME = "move 400 272\nleft-down\nleft-up\n";
// The name dialog's OK: its lower left corner at (230, 176), 150 x 44.
const std::string NAME_OK = Click(At(305, 198));
// The OK of a message box of 120 units of text: 150 x 44 from (325, 218).
const std::string BOX_OK = Click(At(400, 240));

// The developer's session; the key lines open and close the editor.
std::string Session(const std::string& editorKey)
{
    std::string drag = "move " + Cell(COLUMNS, ROWS, 0, 0) + "\nleft-down\nmove " + Cell(COLUMNS, ROWS, 0, 0, 2) + "\n";
    for (int column = 1; column <= COLUMNS; ++column) {
        drag += "move " + Cell(COLUMNS, ROWS, column, 0) + "\n";
    }
    drag += "left-up\n";
    // After the drag the board has a column more and stands centred again.
    const int wider = COLUMNS + 1;
    return NumberedEvents({
        {0, START_GAME},
        {160, editorKey},
        {200, Click(PaletteButton(BORN_TOOL))},
        {210, drag},
        {230, Click(PaletteButton(GOLDEN_TOOL))},
        {240, Dab(Cell(wider, ROWS, 2, 2), Cell(wider, ROWS, 2, 2, 2))},
        {250, Click(PaletteButton(CHIP_TOOL_COLOUR_2))},
        {260, Dab(Cell(wider, ROWS, 3, 2), Cell(wider, ROWS, 3, 2, 2))},
        {270, Click(PaletteButton(SAVE_COMMAND))},
        {300, "text edited\n"},
        {320, NAME_OK},
        {360, editorKey},
        {500, "close\n"},
    });
}

const std::string F5 = "key-down F5\nkey-up F5\n";
const std::string SHIFT_F5 = "key-down Left Shift\nkey-down F5\nkey-up F5\nkey-up Left Shift\n";

// The level of that id in the level file's text, the blanks between its
// elements left out; "" when the file has none.
std::string LevelOf(const std::string& file, const std::string& id)
{
    std::smatch match;
    const std::regex level("<Level id=\"" + id + "\"[^>]*>[\\s\\S]*?</Level>");
    if (!std::regex_search(file, match, level)) {
        return std::string();
    }
    return std::regex_replace(std::string(match[0]), std::regex(">\\s+<"), "><");
}

// The texts of the level's rows of that name ("Line" or "Chip").
std::vector<std::string> Rows(const std::string& level, const std::string& name)
{
    std::vector<std::string> rows;
    const std::regex row("<" + name + ">([^<]*)</" + name + ">");
    for (std::sregex_iterator r(level.begin(), level.end(), row), end; r != end; ++r) {
        rows.push_back((*r)[1]);
    }
    return rows;
}

// The stored game in play: its level's name and its cells, row by row, as
// the attribute texts of each cell.
struct StoredGame {
    std::string level;
    std::vector<std::vector<std::string>> cells;
};

// Whether a stored position is a cell without a piece: its colour is -1
// (a piece has 0 or more, a position without a cell -2).
bool IsEmptyCell(const std::string& cell) { return cell.find("color=\"-1\"") != std::string::npos; }

StoredGame StoredGameOf(const std::string& storage)
{
    StoredGame game;
    const std::string field = StoredField(storage);
    std::smatch match;
    if (std::regex_search(field, match, std::regex("levelName=\"([^\"]*)\""))) {
        game.level = match[1];
    }
    const std::regex line("<Line>([\\s\\S]*?)</Line>");
    const std::regex cell("<Cell ([^/]*)/>");
    for (std::sregex_iterator l(field.begin(), field.end(), line), end; l != end; ++l) {
        const std::string text = (*l)[1];
        game.cells.emplace_back();
        for (std::sregex_iterator c(text.begin(), text.end(), cell); c != end; ++c) {
            game.cells.back().push_back((*c)[1]);
        }
    }
    return game;
}

class FieldEditorProgramTest : public GameDataProgramTest {
protected:
    void SetUp() override
    {
        GameDataProgramTest::SetUp();
        _mainScreenFrame = MainScreenFrame();
        Write("QvLevels.xml", "<Levels>" + FIRST_LEVEL + SECOND_LEVEL + "</Levels>");
        // A player without the field's hints: a hint balloon holds the
        // field's input until it is dismissed.
        std::string storage = testing_support::ReadFile(_workFolder + "StorageDefault.xml");
        const std::size_t end = storage.rfind("</Storage>");
        ASSERT_NE(end, std::string::npos);
        storage.insert(end, "<Player name=\"Player\"><Variable name=\"Show game field hints\" type=\"bool\" "
                            "value=\"false\"/></Player>\n");
        Write("StorageDefault.xml", storage);
    }

    void SetDeveloperMode(bool developer)
    {
        std::string settings = testing_support::ReadFile(_workFolder + "settings.xml");
        const std::string off = "dev=\"false\"";
        ASSERT_NE(settings.find(off), std::string::npos) << settings;
        settings.replace(settings.find(off), off.size(), developer ? "dev=\"true\"" : off);
        Write("settings.xml", settings);
    }

    // The session's events from a fresh start; the storage it leaves.
    std::string RunSession(const std::string& events)
    {
        EXPECT_EQ(RunEvents(events, _mainScreenFrame, 550, {"--seed", "5"}), 0);
        EXPECT_TRUE(Logged("Application shutdown!")) << Log();
        return testing_support::ReadFile(_dataFolder + "Storage.xml");
    }

    std::string LevelFile() const { return testing_support::ReadFile(_workFolder + "QvLevels.xml"); }

    long _mainScreenFrame = 0;
};

GAME_PROGRAM_STARTS_PER_CASE(FieldEditorProgramTest, 3);

TEST_F(FieldEditorProgramTest, ADeveloperPaintsSavesAndPlaysALevel)
{
    SetDeveloperMode(true);
    const std::string storage = RunSession(Session(F5));
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();

    const std::string file = LevelFile();
    EXPECT_EQ(LevelOf(file, "01"), FIRST_LEVEL) << file;
    EXPECT_EQ(LevelOf(file, "02"), SECOND_LEVEL) << file;
    const std::string edited = LevelOf(file, "edited");
    ASSERT_NE(edited, "") << file;
    // A column more, born along the top row; the golden cell; one chip, of
    // colour 2 ("3"), and none of the random pieces of the level it came
    // from.
    EXPECT_EQ(Rows(edited, "Line"), (std::vector<std::string>{"AAAAAA", "aaaaa0", "aagaa0", "adada0"})) << edited;
    EXPECT_EQ(Rows(edited, "Chip"), (std::vector<std::string>{"000000", "000000", "000300", "000000"})) << edited;

    // F5 played the edited level: the game in play is its board (the
    // preset chip has fallen into play with the others by now).
    const StoredGame game = StoredGameOf(storage);
    EXPECT_EQ(game.level, "edited") << StoredField(storage);
    ASSERT_EQ(game.cells.size(), 4u) << StoredField(storage);
    EXPECT_EQ(game.cells[0].size(), 6u);
    EXPECT_NE(game.cells[2][2].find("painted=\"2\""), std::string::npos) << game.cells[2][2];
    // Its born row has filled the board around the preset chip.
    for (const auto& row : game.cells) {
        for (const std::string& cell : row) {
            EXPECT_FALSE(IsEmptyCell(cell)) << cell << "\n" << StoredField(storage);
        }
    }
}

// Opening the editor loads the level without the random pieces of that
// load: leaving it untouched writes nothing, and saving it at once writes
// its rows without chips.
TEST_F(FieldEditorProgramTest, AnUntouchedLevelIsNeitherRewrittenNorSavedWithItsPieces)
{
    SetDeveloperMode(true);
    // The first level with a born row: it is loaded full of pieces.
    Write("QvLevels.xml", "<Levels>" + FED_LEVEL + SECOND_LEVEL + "</Levels>");
    const std::string before = LevelFile();
    RunSession(NumberedEvents({{0, START_GAME}, {160, F5}, {260, F5}, {500, "close\n"}}));
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    EXPECT_EQ(LevelFile(), before);

    for (const char* left : {"Storage.xml", "Storage.xml.bak"}) {
        std::remove((_dataFolder + left).c_str());
    }
    RunSession(NumberedEvents({{0, START_GAME}, {160, F5}, {270, Click(PaletteButton(SAVE_COMMAND))}, {300, "text copy\n"},
        {320, NAME_OK}, {360, F5}, {500, "close\n"}}));
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    const std::string file = LevelFile();
    EXPECT_EQ(LevelOf(file, "01"), FED_LEVEL) << file;
    const std::string copy = LevelOf(file, "copy");
    EXPECT_EQ(Rows(copy, "Line"), (std::vector<std::string>{"AAAAA", "aaaaa", "aaaaa", "adada"})) << file;
    EXPECT_EQ(Rows(copy, "Chip"), std::vector<std::string>()) << file;
}

// A time that is no whole number is refused with a box over the time
// dialog; its OK leaves the dialog for another try, whose time is saved.
TEST_F(FieldEditorProgramTest, ARefusedLevelTimeIsToldAndTheDialogTakesAnother)
{
    SetDeveloperMode(true);
    AddAfter("start.lua", "local screensaver = PermanentStorage.GetGlobalBoolOrDef(\"temp:ScreensaverMode\", false)",
        "local okDialog = OkDialog\n"
        "function OkDialog(dialog, size, text, receiver, message)\n"
        "    WriteToLog('Box ' .. text)\n"
        "    okDialog(dialog, size, text, receiver, message)\n"
        "end\n");
    RunSession(NumberedEvents({{0, START_GAME}, {160, F5}, {200, Click(PaletteButton(SET_TIME_COMMAND))},
        {230, "text abc\n"}, {240, NAME_OK}, {280, BOX_OK}, {320, "text 90\n"}, {330, NAME_OK}, {360, F5},
        {500, "close\n"}}));
    EXPECT_EQ(Count("Box EditorTimeRefused"), 1) << Log();
    const std::vector<std::string> errors = ErrorEntries(Log());
    ASSERT_EQ(errors.size(), 1u) << Log();
    EXPECT_NE(errors[0].find("'abc' is no level time"), std::string::npos) << errors[0];
    const std::string level = LevelOf(LevelFile(), "01");
    EXPECT_NE(level.find("time=\"90\""), std::string::npos) << LevelFile();
}

// Escape on the chip kinds dialog is its OK, and goes no further: the kinds
// ticked are the level's, and the editor beneath answers again. Play, the
// editor, the chip kinds command, the box of kind 8 (which no chip set
// holds; the boxes 32 units square, the first from (208, 260), 44 apart)
// ticked, Escape; then the save command, a name and its OK, and F5.
TEST_F(FieldEditorProgramTest, EscapeOnTheChipKindsDialogIsItsOk)
{
    SetDeveloperMode(true);
    RunSession(NumberedEvents({{0, START_GAME}, {160, F5}, {200, Click(PaletteButton(CHIP_KINDS_COMMAND))},
        {240, Click(At(208 + 8 * 44 + 16, 276))}, {250, "key-down Escape\nkey-up Escape\n"},
        {290, Click(PaletteButton(SAVE_COMMAND))}, {320, "text kinds\n"}, {340, NAME_OK}, {380, F5},
        {500, "close\n"}}));
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    std::smatch chips;
    const std::string level = LevelOf(LevelFile(), "kinds");
    ASSERT_TRUE(std::regex_search(level, chips, std::regex("chips=\"([0-9]+)\""))) << LevelFile();
    EXPECT_EQ(chips[1].str().back(), '8') << level;
}

// A key that the chip kinds dialog takes goes no further either: F5 on it
// neither leaves the editor beneath nor reports a key taken twice. Play, the
// editor, the chip kinds command, F5, Escape; then the save command, a name
// and its OK, which only the editor answers.
TEST_F(FieldEditorProgramTest, AKeyTheChipKindsDialogTakesLeavesTheEditorBeneathAlone)
{
    SetDeveloperMode(true);
    RunSession(NumberedEvents({{0, START_GAME}, {160, F5}, {200, Click(PaletteButton(CHIP_KINDS_COMMAND))},
        {240, F5}, {250, "key-down Escape\nkey-up Escape\n"}, {290, Click(PaletteButton(SAVE_COMMAND))},
        {320, "text still\n"}, {340, NAME_OK}, {380, F5}, {500, "close\n"}}));
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    EXPECT_NE(LevelOf(LevelFile(), "still"), "") << LevelFile();
}

TEST_F(FieldEditorProgramTest, WithoutDeveloperModeOrWithShiftF5OpensNoEditor)
{
    struct Case {
        const char* what;
        bool developer;
        const std::string& key;
    };
    const Case cases[] = {
        {"F5 without developer mode", false, F5},
        {"Shift+F5 in developer mode", true, SHIFT_F5},
    };
    const std::string before = testing_support::ReadFile(_workFolder + "QvLevels.xml");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetDeveloperMode(c.developer);
        for (const char* left : {"Storage.xml", "Storage.xml.bak"}) {
            std::remove((_dataFolder + left).c_str());
        }
        const std::string storage = RunSession(Session(c.key));
        EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
        EXPECT_EQ(LevelFile(), before);
        // The presses played the first level (they may even have won it);
        // no column was added to it.
        const StoredGame game = StoredGameOf(storage);
        EXPECT_EQ(StoredField(storage).find("edited"), std::string::npos) << StoredField(storage);
        ASSERT_EQ(game.cells.size(), static_cast<std::size_t>(ROWS)) << StoredField(storage);
        for (const auto& row : game.cells) {
            EXPECT_EQ(row.size(), static_cast<std::size_t>(COLUMNS)) << StoredField(storage);
        }
    }
}

} // namespace
