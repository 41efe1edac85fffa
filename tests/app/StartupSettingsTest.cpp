// The start-up settings file read attribute by attribute: a bad value costs
// only its own setting and is named; a file that cannot be read, or is no
// settings file, gives the defaults, whose locale finds the game's texts.
// The code page follows the locale unless it holds the language's letters.
#include "TestEnvironment.h"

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
    {"WrongRoot", "<Storage title=\"T\" dev=\"true\" locale=\"ru\"/>", false,
        {"is no settings file (its root is not <Settings>): the default settings are used"}, "Brimora Vantic Splash",
        true, false, "en", 0},
};

class StartupSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(StartupSettingsTest, ABadValueCostsOnlyItsOwnSettingAndIsNamed)
{
    const SettingsCase& c = GetParam();
    const std::string fileName = testing_support::MakeTempFolder(c.name) + "settings.xml";
    testing_support::WriteFile(fileName, c.file);
    StartupSettings settings;
    std::string problem = "left from before";
    EXPECT_EQ(ReadStartupSettings(fileName, settings, &problem), c.isClean) << problem;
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

} // namespace
