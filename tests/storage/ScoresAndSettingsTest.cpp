/*
 * Tests the score table, the settings parser and the text settings. Scores are loaded from
 * scores.xml in the current folder and queried by name. Settings are parsed from a stream that
 * SettingsFile opens over an in-memory string; each line goes through utils::ReadNvp, and the
 * results can be queried by type or published as temp: globals in PermanentStorage. The text
 * settings are read back from those globals.
 */
#include "StorageFixture.h"

#include "storage/ScoreTable.h"
#include "storage/SettingsVariableParser.h"
#include "storage/TextSettings.h"

#include <cstdio>
#include <unistd.h>

using storage_testing::InFolder;
using storage_testing::StorageTest;
using testing_support::WriteFile;

namespace {

// A settings stream over the given text.
class SettingsFile {
public:
    // _text is declared before _file, so it is built first and fmemopen reads this object's own
    // copy; reordering the members would hand fmemopen an unbuilt string.
    explicit SettingsFile(const std::string& text)
        : _text(text)
        , _file(::fmemopen(&_text[0], _text.size(), "r"))
    {
    }
    ~SettingsFile()
    {
        // fmemopen can fail and return null, so only an opened stream is closed.
        if (_file) {
            std::fclose(_file);
        }
    }
    std::FILE* Get() const { return _file; }

private:
    std::string _text;
    std::FILE* _file;
};

const char* const STORAGE = "<Storage><Globals/><ActivePlayer name=\"Anna\"/></Storage>";

} // namespace

TEST_F(StorageTest, ScoresAreReadFromTheCurrentFolder)
{
    WriteFile(_folder + "scores.xml",
              "<scores>\n"
              "  <scoreItem name=\"a\" score=\"1\" bonus=\"2.5\"/>\n"
              "  <other name=\"a\" score=\"9\"/>\n"
              "  <scoreItem name=\"a\" score=\"7\" spontaneBonus=\"3\"/>\n"
              "  <scoreItem name=\"b\" bonus=\"1.5e+000\"/>\n"
              "</scores>");
    // LoadScores is run inside _folder so that it finds scores.xml there.
    InFolder(_folder, [] { LoadScores(); });
    // A later scoreItem with the same name replaces the earlier one whole, so a has score 7 and
    // loses bonus 2.5; the other element is ignored and missing attributes read 0.
    EXPECT_EQ(GetScore("a"), 7.0f);
    EXPECT_EQ(GetBonus("a"), 0.0f);
    EXPECT_EQ(GetSpontaneBonus("a"), 3.0f);
    EXPECT_EQ(GetScore("b"), 0.0f);
    EXPECT_EQ(GetBonus("b"), 1.5f);

    testing_support::ClearLog();
    EXPECT_EQ(GetScore("missing"), 0.0f);
    // The first query for an unknown name logs the failed lookup and adds the name, so the
    // following query logs nothing.
    EXPECT_TRUE(checks::Logged("scores.find(tag) != scores.end()"));
    // The missing item is added once: the next query is no failure.
    testing_support::ClearLog();
    EXPECT_EQ(GetBonus("missing"), 0.0f);
    EXPECT_FALSE(checks::Logged("scores.find(tag)"));
}

TEST_F(StorageTest, MissingScoresFileThrowsFromTheReading)
{
    bool thrown = false;
    InFolder(_folder, [&] {
        try {
            // Inside the guard, the failed assertion is expected to surface as
            // AssertionFailedException.
            AssertThrowGuard guard;
            LoadScores();
        } catch (const AssertionFailedException&) {
            thrown = true;
        }
    });
    EXPECT_TRUE(thrown);
}

TEST(SettingsVariableParser, SplitsNamesAndValues)
{
    struct Case {
        std::string line;
        bool ok;
        std::string name;
        std::string value;
    };
    // The name is the first word after leading spaces, and the value starts after the equals signs
    // with its trailing spaces kept; x:y == z shows the name ending at the colon. Failed lines
    // leave both outputs empty.
    for (const Case& c : std::vector<Case>{{"  speed = 1.5", true, "speed", "1.5"},
                                           {"a = 1", true, "a", "1"},
                                           {"b=two words ", true, "b", "two words "},
                                           {"x:y == z", true, "x", "z"},
                                           {"n = =", false, "", ""},
                                           {"n", false, "", ""},
                                           {"n 1", false, "", ""},
                                           {"== 5", false, "", ""},
                                           {"", false, "", ""}}) {
        std::string name;
        std::string value;
        EXPECT_EQ(utils::ReadNvp(c.line, name, value), c.ok) << c.line;
        EXPECT_EQ(name, c.name) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}

TEST_F(StorageTest, SettingsAreReadToTheFirstEmptyLineAndPublished)
{
    WriteStorage(STORAGE);
    PermanentStorage::Load();
    // Reading stops at the empty line, so c is never read; bad line is reported and skipped, which
    // leaves two variables.
    SettingsFile file("a = 1\nb=two words \nbad line\n\nc = 3\n");
    testing_support::ClearLog();
    SettingsVariableParser parser(file.Get());
    EXPECT_TRUE(checks::Logged("utils::ReadNvp(str, name, value)"));
    EXPECT_EQ(parser.GetVariables().size(), 2u);
    EXPECT_EQ(parser.GetInt("a"), 1);
    EXPECT_EQ(parser.GetString("b"), "two words ");
    EXPECT_EQ(parser.GetString("c"), "");
    EXPECT_EQ(parser.GetInt("c"), 0);
    EXPECT_FALSE(parser.GetBool("c"));
    EXPECT_EQ(parser.GetFloat("c"), 0.0f);

    // Each variable read is published as a global string named temp: plus its name.
    parser.DefineVariables();
    EXPECT_EQ(PermanentStorage::GetGlobalString("temp:a"), "1");
    EXPECT_EQ(PermanentStorage::GetGlobalString("temp:b"), "two words ");
    EXPECT_FALSE(PermanentStorage::IsGlobalNameDefined("temp:c"));
}

TEST_F(StorageTest, SettingsTypedQueries)
{
    SettingsFile file("on = true\nspeed = 2.5\nname = x\n");
    SettingsVariableParser parser(file.Get());
    EXPECT_TRUE(parser.GetBool("on"));
    EXPECT_EQ(parser.GetFloat("speed"), 2.5f);
    EXPECT_EQ(parser.GetString("name"), "x");

    SettingsFile empty("\n");
    testing_support::ClearLog();
    SettingsVariableParser nothing(empty.Get());
    // A stream with no variables is reported.
    EXPECT_TRUE(checks::Logged("_variables.size() != 0"));
}

TEST_F(StorageTest, TextSettingsComeFromTheTemporaryGlobals)
{
    WriteStorage(STORAGE);
    PermanentStorage::Load();
    PermanentStorage::SetGlobalInt("temp:codepage", 1251);
    PermanentStorage::SetGlobalString("temp:locale", "ru");
    PermanentStorage::SetGlobalBool("temp:ignoreSpaces", true);
    EXPECT_EQ(GetCodePage(), 1251);
    EXPECT_EQ(GetCurrentLocale(), "ru");
    EXPECT_TRUE(IsIgnoreSpaces());
}
