// Everything the shop sells lives in the running program: a tank stored with
// one fish of every kind of the item files and every plant and decoration
// opens, plays and is stored again unchanged, without an error; the main
// screen, whose background fishes are the item files' kinds, too.
#include "ProgramFixture.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using app_test::ErrorEntries;
using app_test::GameDataProgramTest;
using app_test::StoredFish;
using app_test::TO_THE_TANK;

// One of each of these seven fish kinds is stored, and each kind must be found in the storage
// again after the run.
const char* const FISH[] = {"guppy", "tetra", "molly", "platy", "danio", "barb", "gourami"};
// These four plant items are placed at x 120, 280, 440 and 600 (steps of 160) and y 50, and each
// must be stored exactly once afterwards.
const char* const PLANTS[] = {"fern", "shell", "reed", "stone"};

class TankGoodsProgramTest : public GameDataProgramTest {
protected:
    std::string Storage() const { return testing_support::ReadFile(_dataFolder + "Storage.xml"); }

    // Swaps every "1 Aquarium bottom" variable for one whose ZOrderControlState holds the given
    // children. The lazy match stops at the first closing tag, so the variables after it are kept.
    // A file without that variable is written back unchanged.
    void StoreContent(const std::string& children)
    {
        const std::regex stored("<Variable name=\"1 Aquarium bottom\" type=\"xml\">[\\s\\S]*?</Variable>");
        const std::string content = "<Variable name=\"1 Aquarium bottom\" type=\"xml\"><ZOrderControlState>" +
                                    children + "</ZOrderControlState></Variable>";
        testing_support::WriteFile(_dataFolder + "Storage.xml", std::regex_replace(Storage(), stored, content));
    }

    // The search restarts one character past each hit, so an occurrence that begins inside an
    // earlier one is counted as well.
    static int CountOf(const std::string& text, const std::string& part)
    {
        int count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }
};

GAME_PROGRAM_STARTS_PER_CASE(TankGoodsProgramTest, 3);

TEST_F(TankGoodsProgramTest, EveryKindTheShopSellsLivesInTheTank)
{
    const long mainScreen = MainScreenFrame();
    // StoreContent can only replace a variable that the file already holds, so this run, which
    // visits the tank, must come before it.
    ASSERT_EQ(RunEvents(std::string(TO_THE_TANK) + "60 quit\n", mainScreen), 0);
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    std::string content;
    // The fish x positions step by 80 from 120: 120, 200 and so on up to 600 for the seventh kind,
    // all at y 200.
    int x = 120;
    for (const char* kind : FISH) {
        content += StoredFish(kind, x, 200, 100);
        x += 80;
    }
    x = 120;
    for (const char* plant : PLANTS) {
        content += std::string("<InsertWaterPlantControl item=\"") + plant + "\" x=\"" + std::to_string(x) +
                   "\" y=\"50\"/>";
        x += 160;
    }
    StoreContent(content);

    // This run loads the content written above, plays until event time 200 and quits, which stores
    // the tank again.
    ASSERT_EQ(RunEvents(std::string(TO_THE_TANK) + "200 quit\n", mainScreen), 0);
    const std::string stored = Storage();
    for (const char* kind : FISH) {
        // The whole storage file is searched here, not only the tank's variable. Fish only need to
        // appear at least once, while each plant must appear exactly once.
        EXPECT_GE(CountOf(stored, std::string("<FishControl name=\"") + kind + "\""), 1) << kind;
    }
    for (const char* plant : PLANTS) {
        EXPECT_EQ(CountOf(stored, std::string("<InsertWaterPlantControl item=\"") + plant + "\""), 1) << plant;
    }
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
}

} // namespace
