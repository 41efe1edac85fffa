// The start-up settings file read attribute by attribute, whatever its
// root's name: a bad value costs only its own setting and is named; a file
// that cannot be read gives the defaults, whose locale finds the game's
// texts. The code page follows the locale unless it holds the language's
// letters. A locale the game has no texts for, or that is not the plain
// name of its texts, gives way to "en".
#include "TestEnvironment.h"

#include "Utilites/FileUtils.h"
#include "app/Startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SettingsCase {
    const char* name;
    const char* file;
    // What the reader answers, the problems it names (each part must stand
    // in them; "" for none) and settings that show what was kept.
    bool isClean;
    std::vector<std::string> named;
    std::string title;
    bool useAppData;
    bool dev;
    std::string locale;
    int codepage;
};

const SettingsCase SETTINGS_CASES[] = {
    {"Sound", "<Settings title=\"T\" useAppData=\"false\" dev=\"true\" locale=\"ru\" codepage=\"1251\"/>", true, {},
        "T", false, true, "ru", 1251},
    {"BadValues",
        "<Settings title=\"T\" useAppData=\"maybe\" dev=\"true\" locale=\"ru\" codepage=\"12x\" ignoreSpaces=\"1\"/>",
        false,
        {"\"useAppData\" = \"maybe\" is neither \"true\" nor \"false\": its default, \"true\", is used",
            "\"codepage\" = \"12x\" is no whole number: its default, \"0\", is used", "\"ignoreSpaces\" = \"1\""},
        "T", true, true, "ru", 1251},
    // The shipped settings with the locale switched: typed Russian letters
    // need a code page that holds them.
    {"RussianWithTheShippedCodePage", "<Settings locale=\"ru\" codepage=\"1252\"/>", true, {},
        "Brimora Vantic Splash", true, false, "ru", 1251},
    {"RussianWithoutCodePage", "<Settings locale=\"ru\"/>", true, {}, "Brimora Vantic Splash", true, false, "ru",
        1251},
    {"RussianKeepsKoi8", "<Settings locale=\"ru\" codepage=\"20866\"/>", true, {}, "Brimora Vantic Splash", true,
        false, "ru", 20866},
    // UTF-8 holds the letters, but not a byte each, as typed text arrives.
    {"RussianWithUtf8", "<Settings locale=\"ru\" codepage=\"65001\"/>", true, {}, "Brimora Vantic Splash", true,
        false, "ru", 1251},
    {"EnglishKeepsACyrillicCodePage", "<Settings locale=\"en\" codepage=\"1251\"/>", true, {},
        "Brimora Vantic Splash", true, false, "en", 1251},
    {"EmptyLocale", "<Settings dev=\"true\" locale=\"\"/>", false,
        {"\"locale\" = \"\" is empty: its default, \"en\", is used"}, "Brimora Vantic Splash", true, true, "en", 0},
    {"Empty", "", false, {"the default settings are used"}, "Brimora Vantic Splash", true, false, "en", 0},
    {"Cut", "<Settings title=\"T\" dev=\"true\" locale=\"ru\" code", false, {"the default settings are used"},
        "Brimora Vantic Splash", true, false, "en", 0},
    // The root may have any name.
    {"AnotherRoot", "<Config title=\"T\" dev=\"true\" locale=\"ru\" codepage=\"x\"/>", false,
        {"\"codepage\" = \"x\" is no whole number"}, "T", true, true, "ru", 1251},
    {"StorageRoot", "<Storage><Globals/></Storage>", true, {}, "Brimora Vantic Splash", true, false, "en", 0},
    // A locale is the plain name of its folder and of its column in the text
    // tables, in the case of both: any other gives way to "en".
    {"UpperCaseLocale", "<Settings locale=\"EN\"/>", true,
        {"The game has no texts for the locale \"EN\" (there is no folder \"local/EN\"): \"en\" is used"},
        "Brimora Vantic Splash", true, false, "en", 0},
    {"CapitalisedLocale", "<Settings locale=\"Ru\" codepage=\"1251\"/>", true,
        {"The game has no texts for the locale \"Ru\" (there is no folder \"local/Ru\"): \"en\" is used"},
        "Brimora Vantic Splash", true, false, "en", 1251},
    {"DotLocale", "<Settings locale=\".\"/>", false,
        {"\"locale\" = \".\" is not a plain name (letters, digits, '-' and '_'): its default, \"en\", is used"},
        "Brimora Vantic Splash", true, false, "en", 0},
    {"PathLocale", "<Settings dev=\"true\" locale=\"../local/ru\"/>", false,
        {"\"locale\" = \"../local/ru\" is not a plain name (letters, digits, '-' and '_'): its default, \"en\", "
         "is used"},
        "Brimora Vantic Splash", true, true, "en", 0},
};

class StartupSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(StartupSettingsTest, ABadValueCostsOnlyItsOwnSettingAndIsNamed)
{
    const SettingsCase& c = GetParam();
    // The game's working folder, with its texts for "en" and "ru".
    const std::string folder = testing_support::MakeTempFolder(c.name);
    for (const char* locale : {"en", "ru"}) {
        utils::CreateDirectories(folder + "local/" + locale + "/");
    }
    const std::string fileName = folder + "settings.xml";
    testing_support::WriteFile(fileName, c.file);
    StartupSettings settings;
    std::string problem = "left from before";
    testing_support::ClearLog();
    EXPECT_EQ(ReadStartupSettings(fileName, settings, &problem), c.isClean) << problem;
    UseLocaleWithTexts(folder, settings, problem);
    // The log's folder is not known yet when the settings are read: every
    // problem is in the answer, for the caller to log once it is.
    EXPECT_EQ(testing_support::ReadLog(), "");
    if (c.named.empty()) {
        EXPECT_EQ(problem, "");
    }
    for (const std::string& part : c.named) {
        EXPECT_NE(problem.find(part), std::string::npos) << part << "\n" << problem;
    }
    EXPECT_EQ(settings.title, c.title);
    EXPECT_EQ(settings.useAppData, c.useAppData);
    EXPECT_EQ(settings.dev, c.dev);
    EXPECT_EQ(settings.locale, c.locale);
    EXPECT_EQ(settings.codepage, c.codepage);
}

INSTANTIATE_TEST_SUITE_P(Files, StartupSettingsTest, ::testing::ValuesIn(SETTINGS_CASES),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// A value of megabytes is named by a short piece of it.
TEST(StartupSettings, AHugeValueIsQuotedByAShortPiece)
{
    const std::string fileName = testing_support::MakeTempFolder("HugeSettingsValue") + "settings.xml";
    testing_support::WriteFile(fileName, "<Settings codepage=\"" + std::string(6 * 1024 * 1024, '1') + "x\"/>");
    StartupSettings settings;
    std::string problem;
    EXPECT_FALSE(ReadStartupSettings(fileName, settings, &problem));
    EXPECT_NE(problem.find("\"codepage\" = \"" + std::string(64, '1') + "... (6291457 bytes)\" is no whole number"),
        std::string::npos)
        << problem.substr(0, 300);
    EXPECT_LT(problem.size(), 400u);
    EXPECT_EQ(settings.codepage, 0);
}

// The texts of a locale are in its folder "local/" + locale of the working
// folder; a locale without one takes "en", where the game has texts for
// "en", keeping the code page. Without any texts the locale stays as it is.
TEST(StartupSettings, ALocaleWithoutTextsGivesWayToEnglish)
{
    const struct {
        const char* name;
        std::vector<std::string> folders;
        const char* locale;
        int codepage;
        const char* used;
        int usedCodepage;
        const char* named;
    } cases[] = {
        {"Unknown", {"en", "ru"}, "de", 1252, "en", 1252,
            "The game has no texts for the locale \"de\" (there is no folder \"local/de\"): \"en\" is used"},
        {"UnknownWithACyrillicCodePage", {"en", "ru"}, "de", 1251, "en", 1251, "\"en\" is used"},
        {"Known", {"en", "ru"}, "ru", 1251, "ru", 1251, ""},
        {"English", {"en"}, "en", 1252, "en", 1252, ""},
        {"NoTextsAtAll", {}, "de", 0, "de", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = testing_support::MakeTempFolder(std::string("Locale") + c.name);
        for (const std::string& locale : c.folders) {
            utils::CreateDirectories(folder + "local/" + locale + "/");
        }
        StartupSettings settings;
        settings.locale = c.locale;
        settings.codepage = c.codepage;
        std::string problems = "an earlier problem";
        UseLocaleWithTexts(folder, settings, problems);
        EXPECT_EQ(settings.locale, c.used);
        EXPECT_EQ(settings.codepage, c.usedCodepage);
        if (*c.named == '\0') {
            EXPECT_EQ(problems, "an earlier problem");
        } else {
            EXPECT_EQ(problems.find("an earlier problem\n"), 0u) << problems;
            EXPECT_NE(problems.find(c.named), std::string::npos) << problems;
        }
    }
}

} // namespace
