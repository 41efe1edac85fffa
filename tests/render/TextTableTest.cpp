/*
 * Tests loading a text table: a spreadsheet XML workbook whose rows give an id, a parameter cell
 * and one column per language. Cell and Workbook write such a file from rows of cells, with an
 * optional "ss:Index" jump, and LoadTable writes it and hands it to ResourceManager::LoadText. The
 * locale is read from the global string "temp:locale", which SetUp sets to "ru". A row without
 * parameters becomes a string, and one with parameters becomes a Text with one line per line
 * break. The last tests load the game's own table from GAME_DATA_FOLDER and check
 * LocaleClass::SubstituteLocale on bracketed path parts.
 */
#include "GeneratedFont.h"
#include "ResourceTestSupport.h"

#include "render/LocaleClass.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "Utilites/Utf8.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

#include <string>
#include <vector>

#include <unistd.h>

using namespace Render;
using resource_test::ResourceTest;

namespace {

// One cell of a generated row: its text, and an "ss:Index" when not 0.
struct Cell {
    std::string text;
    // 0 means the cell follows the previous one with no jump; any other value is written as the
    // cell's 1-based column.
    int index = 0;
};

std::string CellXml(const Cell& cell)
{
    std::string xml = "<Cell";
    if (cell.index != 0) {
        xml += " ss:Index=\"" + std::to_string(cell.index) + "\"";
    }
    // The text is pasted in unescaped, so cells here can carry entities such as "&#10;" for a line
    // break inside a cell.
    return xml + "><Data ss:Type=\"String\">" + cell.text + "</Data></Cell>";
}

// An XML Spreadsheet 2003 workbook with one worksheet of the rows, laid out
// the way the spreadsheet program writes it.
std::string Workbook(const std::vector<std::vector<Cell>>& rows, const std::string& worksheet = "ss:Worksheet")
{
    // The worksheet tag is a parameter because the loader is tested both with and without the
    // "ss:" prefix. Each workbook written here holds one Table.
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n"
                      "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
                      " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
                      " <" + worksheet + " ss:Name=\"Texts\">\n  <Table>\n";
    for (const std::vector<Cell>& row : rows) {
        xml += "   <Row>\n";
        for (const Cell& cell : row) {
            xml += "    " + CellXml(cell) + "\n";
        }
        xml += "   </Row>\n";
    }
    return xml + "  </Table>\n </" + worksheet + ">\n</Workbook>\n";
}

// The header row has "id" in column 1, "params" in 2, "en" in 3 and "ru" in 4, so with the locale
// "ru" the loader reads column 4.
const std::vector<Cell> HEAD{{"id"}, {"params"}, {"en"}, {"ru"}};

class TextTableTest : public ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        CreateDevice(false);
        generated_font::WriteGeneratedFont(_folder, "Gen");
        Load("<Resources><Fonts><font name=\"Gen\" track=\"1\"/></Fonts></Resources>");
        ASSERT_TRUE(device.DoesFontExist("Gen"));
        // The loader takes the locale from this global string, so tests that need another language
        // change it before LoadTable.
        PermanentStorage::SetGlobalString("temp:locale", "ru");
        testing_support::ClearLog();
    }

    void LoadTable(const std::string& name, const std::string& content)
    {
        Write(name, content);
        ResourceManager::LoadText(name);
    }
};

TEST_F(TextTableTest, RowsBecomeStringsAndTextsOfTheLocaleColumn)
{
    // Greeting's parameters mix ";" and a line break as separators, and spell the name "Font" with
    // a capital. The "ignored" row starts at column 2 and so has no id. Jump's text jumps straight
    // to column 4, past the empty cells.
    LoadTable("texts.xml",
        Workbook({HEAD,
            {{"Hello"}, {""}, {"Hi"}, {"Привет"}},
            {{"Greeting"}, {"Font=Gen;scale=0.8\nheight=1.5"}, {"Hello&#10;World"}, {"Здравствуй,&#10;мир!"}},
            {{"Broken"}, {"font=Gen"}, {"two&#10;&#10;lines&#10;"}, {"две&#10;&#10;строки&#10;"}},
            {{"ignored", 2}, {"only in column 3"}, {"без id"}},
            {{"Jump"}, {"Прыжок", 4}},
            {{"Spaces"}, {""}, {"a"}, {"  два  пробела "}},
            {{"Red"}, {"color=255\t0\t0 font=Gen"}, {"red"}, {"красный"}}}));

    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();
    EXPECT_EQ(ResourceManager::GetString("Hello"), "Привет");
    EXPECT_EQ(ResourceManager::GetString("Hello"), "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    EXPECT_EQ(ResourceManager::GetString("Jump"), "Прыжок");
    // Leading, trailing and doubled spaces survive because whitespace condensing is off while the
    // loader reads (see the checks in the bad-table test).
    EXPECT_EQ(ResourceManager::GetString("Spaces"), "  два  пробела ");
    // The row without an id yields neither a string nor a text, although its column 4 holds a
    // value.
    EXPECT_FALSE(ResourceManager::HasString("ignored"));
    EXPECT_EQ(ResourceManager::FindTextResource("ignored"), nullptr);

    const Text* greeting = ResourceManager::FindTextResource("Greeting");
    ASSERT_NE(greeting, nullptr);
    ASSERT_EQ(greeting->lines.size(), 2u);
    EXPECT_EQ(greeting->lines[0].text, "Здравствуй,");
    EXPECT_EQ(greeting->lines[1].text, "мир!");
    for (const TextResource& line : greeting->lines) {
        EXPECT_EQ(line.font, "Gen");
        EXPECT_FLOAT_EQ(line.scale, 0.8f);
        EXPECT_EQ(line.lineHeight, 25); // 17 x 1.5, truncated
    }

    // No extra line after a final break; an empty line between two is kept.
    const Text* broken = ResourceManager::FindTextResource("Broken");
    ASSERT_NE(broken, nullptr);
    ASSERT_EQ(broken->lines.size(), 3u);
    EXPECT_EQ(broken->lines[1].text, "");
    EXPECT_EQ(broken->lines[2].text, "строки");

    // Parameters are cut at blanks: the colour's numbers are written with tabs.
    const Text* red = ResourceManager::FindTextResource("Red");
    ASSERT_NE(red, nullptr);
    ASSERT_EQ(red->lines.size(), 1u);
    EXPECT_TRUE(red->lines[0].color == Color(255, 0, 0));
}

TEST_F(TextTableTest, IndexJumpsSetTheColumnAndTheNextCellFollowsIt)
{
    PermanentStorage::SetGlobalString("temp:locale", "de");
    // Here the locale column "de" sits at column 5, with column 4 left empty. Each later cell
    // without an index takes the column after the previous one, so "один" lands in 6, and Three's
    // "drei" follows its jump to 4 into 5. The sheet tag is written without the "ss:" prefix.
    LoadTable("texts.xml", Workbook({{{"id"}, {"params"}, {"en"}, {"de", 5}, {"ru"}},
                               {{"One"}, {"", 2}, {"one", 5}, {"один"}},
                               {{"Two"}, {"zwei", 5}},
                               {{"Three"}, {"x", 4}, {"drei"}}},
        "Worksheet"));
    // One's "one" was given index 5 explicitly, so it is read even though the cell before it
    // jumped only to 2.
    EXPECT_EQ(ResourceManager::GetString("One"), "one");
    EXPECT_EQ(ResourceManager::GetString("Two"), "zwei");
    EXPECT_EQ(ResourceManager::GetString("Three"), "drei");
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();
}

TEST_F(TextTableTest, BadTablesAreReportedAndLoadNothing)
{
    LoadTable("first.xml", Workbook({HEAD, {{"Hello"}, {""}, {"Hi"}, {"Привет"}}}));
    // The second file repeats "Hello" twice. The first repeat is a plain string and replaces the
    // value. The second has parameters and so would be a text, which is not created.
    LoadTable("second.xml", Workbook({HEAD, {{"Hello"}, {""}, {"Hi!"}, {"Привет!"}},
                                 {{"Hello"}, {"font=Gen"}, {"Hi"}, {"Привет"}}}));
    EXPECT_TRUE(checks::Logged("String or Text resource 'Hello' already loaded"));
    // A repeated string takes the new text, a repeated text is not made.
    EXPECT_EQ(ResourceManager::GetString("Hello"), "Привет!");
    EXPECT_EQ(ResourceManager::FindTextResource("Hello"), nullptr);

    // A locale without a column gives way to "en" for the rest of the run,
    // where the table has that column; without it nothing is loaded.
    testing_support::ClearLog();
    PermanentStorage::SetGlobalString("temp:locale", "xx");
    LoadTable("third.xml", Workbook({{{"id"}, {"params"}, {"de"}, {"ru"}}, {{"Other"}, {""}, {"a"}, {"о"}}}));
    // There is exactly one error: the unknown locale is reported once. Since this table has no
    // "en" column, no row is read and the stored locale stays "xx".
    EXPECT_EQ(checks::CountOf(testing_support::ReadLog(), "ERROR"), 1u);
    EXPECT_TRUE(checks::LoggedReport("Error: Unknown language xx"));
    EXPECT_FALSE(ResourceManager::HasString("Other"));
    EXPECT_EQ(PermanentStorage::GetGlobalString("temp:locale"), "xx");
    testing_support::ClearLog();
    LoadTable("fourth.xml", Workbook({HEAD, {{"Other"}, {""}, {"o"}, {"о"}}}));
    EXPECT_EQ(checks::CountOf(testing_support::ReadLog(), "ERROR"), 1u);
    EXPECT_TRUE(checks::LoggedReport("Error: Unknown language xx: the texts of \"en\" are used"));
    EXPECT_EQ(ResourceManager::GetString("Other"), "o");
    // The fallback is written back into the global string, so it holds "en" from here on.
    EXPECT_EQ(PermanentStorage::GetGlobalString("temp:locale"), "en");

    PermanentStorage::SetGlobalString("temp:locale", "ru");
    struct Case {
        const char* content;
        const char* failure;
    };
    // Each case stops at a different structural check, in this order: the root must be "Workbook",
    // then a worksheet with or without the prefix, then a Table, then a head row.
    const Case cases[] = {
        {"<Book/>", "Assertion failed: docHandle.FirstChildElement(\"Workbook\").Element()"},
        {"<Workbook><Sheet/></Workbook>", "Assertion failed: worksheet != NULL"},
        {"<Workbook><Worksheet/></Workbook>", "Assertion failed: table != NULL"},
        {"<Workbook><ss:Worksheet><Table/></ss:Worksheet></Workbook>", "Assertion failed: head != NULL"},
    };
    for (const Case& c : cases) {
        Write("bad.xml", c.content);
        // FirstFailure runs the load and returns the text of its first failure. The load ends
        // there.
        EXPECT_EQ(checks::FirstFailure([] { ResourceManager::LoadText("bad.xml"); }), c.failure);
        // The condensing is global: it is back on after the load ended early.
        EXPECT_TRUE(TiXmlBase::IsWhiteSpaceCondensed());
    }
    // A missing file and a cut-off document fail at some check whose text is not pinned down here,
    // and condensing must be back on after them too.
    EXPECT_NE(checks::FirstFailure([] { ResourceManager::LoadText("missing.xml"); }), "");
    EXPECT_NE(checks::FirstFailure([this] { LoadTable("cut.xml", "<Workbook><Worksheet>"); }), "");
    EXPECT_TRUE(TiXmlBase::IsWhiteSpaceCondensed());
}

// The game's table: every row of both languages loads with the game's fonts.
TEST_F(TextTableTest, TheGameTableLoadsInBothLanguages)
{
    // The game's table is read by a path relative to the game data folder, so the working
    // directory is switched there and switched back to the fixture's folder at the end.
    ASSERT_EQ(::chdir(GAME_DATA_FOLDER), 0);
    for (const char* locale : {"en", "ru"}) {
        // Releasing everything before each locale means the second load does not meet the first
        // load's ids as repeats, and its fonts are registered afresh.
        ResourceManager::ReleaseAll();
        // The table's parameters refer to fonts by name, so these fonts are registered before each
        // load.
        Load("<Resources><Fonts><font name=\"Green_34\" track=\"1\"/><font name=\"White_14\" track=\"0\"/>"
             "<font name=\"Orange_21\" track=\"1\" spaceSize=\"7\"/><font name=\"White_17\" track=\"0\"/>"
             "</Fonts></Resources>");
        PermanentStorage::SetGlobalString("temp:locale", locale);
        ResourceManager::LoadText("text/texts.xml");
        EXPECT_FALSE(checks::Logged("ERROR")) << locale << testing_support::ReadLog();
        EXPECT_TRUE(utils::IsValidUtf8(ResourceManager::GetString("MenuPlay")));
        const Text* greeting = ResourceManager::FindTextResource("Greeting");
        ASSERT_NE(greeting, nullptr);
        ASSERT_EQ(greeting->lines.size(), 2u);
        // The line keeps the placeholder exactly as it stands in the table.
        EXPECT_NE(greeting->lines[0].text.find("#active-player-name#"), std::string::npos);
        EXPECT_EQ(greeting->lines[0].font, "Green_34");
        const Text* motto = ResourceManager::FindTextResource("Motto");
        ASSERT_NE(motto, nullptr);
        EXPECT_TRUE(motto->lines[0].color == Color(255, 210, 74));
    }
    // The "ru" load is the last one in the loop, so the Russian word is expected here.
    EXPECT_EQ(ResourceManager::GetString("MenuExit"), "Выход");
    ASSERT_EQ(::chdir(_folder.c_str()), 0);
}

// The texts the game's message box shows stay inside its panel (440 units
// wide, tools/datagen/options.py), in every language: each line is at most
// as wide as the panel less a margin on each side.
TEST_F(TextTableTest, TheMessageBoxTextsFitInsideTheirPanel)
{
    // The width allowed is 440 − 2 × 20 = 400 units per line.
    const int panelWidth = 440;
    const int margin = 20;
    ASSERT_EQ(::chdir(GAME_DATA_FOLDER), 0);
    for (const char* locale : {"en", "ru"}) {
        ResourceManager::ReleaseAll();
        Load("<Resources><Fonts><font name=\"Orange_21\" track=\"1\" spaceSize=\"7\"/></Fonts></Resources>");
        PermanentStorage::SetGlobalString("temp:locale", locale);
        ResourceManager::LoadText("text/texts.xml");
        for (const char* id : {"ScreensaverInstalled", "ScreensaverNotInstalled", "TimeIsUp"}) {
            // A text of several lines, or a string of one.
            std::vector<std::string> lines;
            // An id found as a Text is measured line by line. Otherwise it is looked up as a
            // string, which logs if the id is missing.
            if (const Text* text = ResourceManager::FindTextResource(id)) {
                for (const TextResource& line : text->lines) {
                    lines.push_back(line.text);
                }
            } else {
                lines.push_back(ResourceManager::GetString(id));
            }
            for (const std::string& line : lines) {
                EXPECT_LE(Render::device.GetStringWidth(line, "Orange_21"), panelWidth - 2 * margin)
                    << locale << " " << id << ": " << line;
            }
        }
    }
    ASSERT_EQ(::chdir(_folder.c_str()), 0);
}

TEST(LocaleClassTest, ReplacesOnlyTheParameterAmongBracketedParts)
{
    struct Case {
        const char* text;
        const char* result;
        bool changed;
    };
    // The parameter is replaced only where a whole bracketed part matches it exactly. "[locales]"
    // and "[Locale]" are left alone, other bracketed parts such as "[frameId]" are skipped, and
    // the flag tells whether anything was replaced.
    const Case cases[] = {
        {"local/[locale]/x.xml", "local/en/x.xml", true},
        {"[frameId]/[locale]/[locale]", "[frameId]/en/en", true},
        {"plain.xml", "plain.xml", false},
        {"[locales]/[Locale]", "[locales]/[Locale]", false},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        bool changed = false;
        LocaleClass::SubstituteLocale(text, "[locale]", "en", changed);
        EXPECT_EQ(text, c.result);
        EXPECT_EQ(changed, c.changed) << c.text;
    }
    // The replacement is not searched again.
    std::string text = "[locale]";
    bool changed = false;
    // A replacement that itself contains the parameter is inserted once: the result is
    // "[locale]x", not a repeat.
    LocaleClass::SubstituteLocale(text, "[locale]", "[locale]x", changed);
    EXPECT_EQ(text, "[locale]x");

    // Each malformed text trips a different bracket check: a "]" before its "[", a "[" never
    // closed, and a "[" inside another bracketed part.
    const Case faults[] = {
        {"a]b[locale]", "Assertion failed: openPos < closePos", false},
        {"[locale]/[a", "Assertion failed: closePos != std::string::npos", false},
        {"[a[locale]]", "Assertion failed: openPos != std::string::npos", false},
    };
    for (const Case& c : faults) {
        std::string faulty = c.text;
        EXPECT_EQ(checks::FirstFailure([&] { LocaleClass::SubstituteLocale(faulty, "[locale]", "en", changed); }),
            c.result);
    }
    // Without a guard the report ends the walk: nothing is read past the text.
    testing_support::ClearLog();
    std::string reversed = "x][locale]";
    // Without the guard the assertion is only logged, and the text comes back unchanged.
    LocaleClass::SubstituteLocale(reversed, "[locale]", "en", changed);
    EXPECT_EQ(reversed, "x][locale]");
    EXPECT_TRUE(checks::Logged("openPos < closePos"));
}

} // namespace
