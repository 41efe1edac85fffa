// The player's tank content across starts of the program: written when the
// game ends, read back by the next start, kept when it holds what this
// version cannot build.
#include "ProgramFixture.h"
#include "TestEnvironment.h"

#include "Utilites/HtmlLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace {

using app_test::ErrorEntries;
using app_test::GameDataProgramTest;
using app_test::ReplayKey;
using app_test::StoredFish;
using app_test::TO_THE_TANK;

const char* const FERN = "<InsertWaterPlantControl item=\"fern\" x=\"220\" y=\"60\" mirror=\"true\"/>";
// The shell's middle is at (520, 55) on the screen.
const char* const SHELL = "<InsertWaterPlantControl item=\"shell\" x=\"520\" y=\"40\"/>";

class TankContentProgramTest : public GameDataProgramTest {
protected:
    void SetUp() override
    {
        GameDataProgramTest::SetUp();
        _mainScreen = MainScreenFrame();
        // A first start that visits the tank makes the player's storage.
        ASSERT_EQ(RunEvents(std::string(TO_THE_TANK) + "60 quit\n", _mainScreen), 0);
        ASSERT_NE(Storage().find("<Variable name=\"1 Aquarium bottom\" type=\"xml\">"), std::string::npos) << Storage();
    }

    std::string Storage() const { return testing_support::ReadFile(_dataFolder + "Storage.xml"); }

    static std::string Variable(const std::string& content)
    {
        return "<Variable name=\"1 Aquarium bottom\" type=\"xml\">" + content + "</Variable>";
    }

    // Stores the tank's content in the player's storage file.
    void StoreContent(const std::string& children)
    {
        const std::regex stored("<Variable name=\"1 Aquarium bottom\" type=\"xml\">[\\s\\S]*?</Variable>");
        const std::string storage = std::regex_replace(
            Storage(), stored, Variable("<ZOrderControlState>" + children + "</ZOrderControlState>"));
        testing_support::WriteFile(_dataFolder + "Storage.xml", storage);
    }

    // The stored tank content, its elements one a line as the file holds
    // them.
    std::string StoredContent() const
    {
        const std::string storage = Storage();
        std::smatch match;
        const std::regex stored("<Variable name=\"1 Aquarium bottom\" type=\"xml\">([\\s\\S]*?)</Variable>");
        return std::regex_search(storage, match, stored) ? std::string(match[1]) : "";
    }

    static int CountOf(const std::string& text, const std::string& part)
    {
        int count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }

    // The plant elements of the content, sorted (the tank stores its
    // clients in drawing order).
    static std::vector<std::string> Plants(const std::string& content)
    {
        std::vector<std::string> plants;
        const std::regex plant("<InsertWaterPlantControl[^>]*/>");
        for (std::sregex_iterator it(content.begin(), content.end(), plant), end; it != end; ++it) {
            plants.push_back(it->str());
        }
        std::sort(plants.begin(), plants.end());
        return plants;
    }

    long _mainScreen = 0;
};

// Fish, a school and plants, ended by a quit event and started again: the
// same kinds and counts of fish and the plants unchanged; the last run
// ends while the player holds the shell, which stays where it stood.
GAME_PROGRAM_STARTS_PER_CASE(TankContentProgramTest, 4);

TEST_F(TankContentProgramTest, TheTankSurvivesQuitAndRestartAlsoDuringAPlantDrag)
{
    StoreContent(StoredFish("guppy", 300, 150, 120) + StoredFish("guppy", 500, 200, 60) +
                 StoredFish("tetra", 400, 250, 200) + FERN + SHELL + "<shopState page=\"2\"/>");
    ASSERT_EQ(RunEvents(std::string(TO_THE_TANK) + "60 quit\n", _mainScreen), 0);
    const std::string first = StoredContent();
    EXPECT_EQ(CountOf(first, "<FishControl name=\"guppy\""), 2) << first;
    EXPECT_EQ(CountOf(first, "<FishControl name=\"tetra\""), 1) << first;
    EXPECT_EQ(CountOf(first, "<FishControl"), 3) << "the school's followers are not stored";
    const std::vector<std::string> plants = Plants(first);
    EXPECT_EQ(plants, (std::vector<std::string>{FERN, SHELL}));
    // The shop of the tank screen keeps its own tab and scroll positions there.
    EXPECT_EQ(CountOf(first, "<shopState "), 1) << first;
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();

    // The player presses on the shell and drags it up when the game ends.
    ASSERT_EQ(RunEvents(std::string(TO_THE_TANK) +
                            "60 move 520 545\n61 left-down\n62 move 540 480\n63 move 560 300\n64 quit\n",
                  _mainScreen),
        0);
    const std::string second = StoredContent();
    EXPECT_EQ(CountOf(second, "<FishControl name=\"guppy\""), 2) << second;
    EXPECT_EQ(CountOf(second, "<FishControl name=\"tetra\""), 1) << second;
    EXPECT_EQ(Plants(second), plants) << second;
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    EXPECT_TRUE(Logged("Application shutdown!"));
}

// Content no version of the game wrote: a plant of an unknown item, a fish
// of an unknown kind, values out of range and the shop's state amid the
// clients. The game starts, names each problem, shows what it can and
// writes the rest back as it was.
TEST_F(TankContentProgramTest, HostileTankContentIsReportedAndKept)
{
    const std::string rock = "<InsertWaterPlantControl item=\"rock\" x=\"100\" y=\"60\"/>";
    const std::string far = "<InsertWaterPlantControl item=\"fern\" x=\"90000\" y=\"60\"/>";
    const std::string shark = "<FishControl name=\"shark\"/>";
    StoreContent(rock + StoredFish("guppy", 300, 150, 5000) + "<shopState page=\"1\"/>" + shark + far + FERN +
                 StoredFish("tetra", 400, 250, 200));
    ASSERT_EQ(RunEvents(std::string(TO_THE_TANK) + "60 quit\n", _mainScreen), 0);
    EXPECT_TRUE(Logged("Application shutdown!"));
    for (const char* problem : {"rockControlTemplate", "sharkControlTemplate", "5000", "'90000'",
             "ss->GetNextElement() == NULL"}) {
        EXPECT_TRUE(Logged(problem)) << problem << "\n" << Log();
    }
    const std::string stored = StoredContent();
    EXPECT_EQ(CountOf(stored, rock), 1) << stored;
    EXPECT_EQ(CountOf(stored, far), 1) << stored;
    EXPECT_EQ(CountOf(stored, shark), 1) << stored;
    EXPECT_EQ(CountOf(stored, FERN), 1) << "the good plant";
    EXPECT_EQ(CountOf(stored, "<FishControl name=\"guppy\""), 1) << "the repaired fish";
    EXPECT_EQ(CountOf(stored, "<FishControl name=\"tetra\""), 1) << stored;
    EXPECT_EQ(CountOf(stored, "<shopState "), 1) << stored;
}

// Resources without the shell's glint picture and a player with a shell in
// the tank: a click on Tank opens the tank, the shell stands there without
// its glint through the glint's times, Escape closes the tank, and the log
// names the missing picture once and nothing else; the shell stays stored.
TEST_F(TankContentProgramTest, AShellWithoutItsGlintPictureIsNamedAndTheTankOpensAndCloses)
{
    std::string resources = testing_support::ReadFile(_workFolder + "plant_resources.xml");
    const std::size_t glint = resources.find("<texture id=\"shell_glint\"");
    ASSERT_NE(glint, std::string::npos);
    resources.erase(glint, resources.find("/>", glint) + 2 - glint);
    Write("plant_resources.xml", resources);
    StoreContent(SHELL);
    ASSERT_EQ(RunEvents(std::string(TO_THE_TANK) + ReplayKey(250, "Escape"), _mainScreen, 320), 0) << Log();
    const std::string log = Log();
    EXPECT_EQ(Count(HtmlLog::Escape("Error: Texture 'shell_glint' not found")), 1) << log;
    EXPECT_EQ(ErrorEntries(log).size(), 1u) << log;
    EXPECT_TRUE(Logged("Tank screen: back")) << log;
    EXPECT_TRUE(Logged("Application shutdown!")) << log;
    EXPECT_EQ(Plants(StoredContent()), std::vector<std::string>{SHELL});
}

} // namespace
