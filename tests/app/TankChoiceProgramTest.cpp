// The tank-choice screen in the running program on a copy of the game's
// data: reached from the tank screen's "Tanks" button, a click on the second
// tank enters it, and the empty slot's offer of a third-kind tank, paid from
// the player's money, adds a fourth tank to the row.
#include "ProgramFixture.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace app_test {
namespace {

// In window coordinates (y down), counted from the main screen: the main
// screen's Tank button (400, 408 on the logical screen); the tank screen's
// Tanks button (130, 92); the second slot's picture (400, 375), which leads
// into the second tank in a second.
const char* const INTO_TANK_2 = "0 move 400 192\n1 left-down\n2 left-up\n"
                                "40 move 130 508\n41 left-down\n42 left-up\n"
                                "80 move 400 225\n81 left-down\n82 left-up\n";
// The Tanks button again (the second tank's row starts at the first); the
// max scroll button (780, 348); the third slot, now empty (640, 375); the
// offer of the third kind (580, 320) once the offers have swung in.
const char* const BUY_A_TANK = "180 move 130 508\n181 left-down\n182 left-up\n"
                               "220 move 780 252\n221 left-down\n222 left-up\n"
                               "260 move 640 225\n261 left-down\n262 left-up\n"
                               "340 move 580 280\n342 left-down\n343 left-up\n";
// Escape on the tank-choice screen, on the tank screen and on the main
// screen, which ends the program.
const char* const OUT = "440 key-down Escape\n441 key-up Escape\n"
                        "480 key-down Escape\n481 key-up Escape\n"
                        "520 key-down Escape\n521 key-up Escape\n";

class TankChoiceProgramTest : public GameDataProgramTest {
protected:
    // The player of a first run, with money for a tank.
    void GiveMoney(int money)
    {
        EXPECT_EQ(Run({"--frames", "10", "--fixed-step", "0.02"}), 0);
        const std::string storageFile = _dataFolder + "Storage.xml";
        std::string storage = testing_support::ReadFile(storageFile);
        const std::string money0 = "<Variable name=\"Money\" type=\"int\" value=\"0\"/>";
        const std::size_t at = storage.find(money0);
        ASSERT_NE(at, std::string::npos) << storage;
        storage.replace(at, money0.size(),
                        "<Variable name=\"Money\" type=\"int\" value=\"" + std::to_string(money) + "\"/>");
        testing_support::WriteFile(storageFile, storage);
        std::remove((storageFile + ".bak").c_str());
    }
};

TEST_F(TankChoiceProgramTest, TheSecondTankIsEnteredAndAFourthBought)
{
    const long mainScreenFrame = MainScreenFrame();
    GiveMoney(5000);
    EXPECT_EQ(RunEvents(std::string(INTO_TANK_2) + BUY_A_TANK + OUT, mainScreenFrame, 580), 0);
    const std::string log = Log();
    EXPECT_TRUE(Logged("Choose tank: Choose tank tank pressed 2,1")) << log;
    // The way into the second tank ends once.
    EXPECT_EQ(Count("Choose tank: End enter effect"), 1) << log;
    EXPECT_TRUE(Logged("Choose tank: ChooseTank buy button pressed")) << log;
    EXPECT_TRUE(Logged("Main screen: back")) << log;
    EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;

    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_EQ(StoredValue(storage, false, "Current Tank"), "2") << storage;
    EXPECT_EQ(StoredInt(storage, "Tank Count"), 4) << storage;
    EXPECT_EQ(StoredValue(storage, false, "2 Tank Type"), "2") << storage;
    EXPECT_EQ(StoredValue(storage, false, "4 Tank Type"), "3") << storage;
    EXPECT_EQ(StoredValue(storage, false, "4 Cup"), "None") << storage;
    EXPECT_EQ(StoredInt(storage, "Money"), 5000 - 1200) << storage;
    const std::string pictures = _dataFolder + "textures/choose_tank/tanks/" +
                                 std::to_string(StoredInt(storage, "_Id")) + "_tank_";
    // The second tank's picture is the snapshot taken when the row was opened
    // from it; the new one is its kind's default, byte for byte.
    EXPECT_TRUE(std::filesystem::is_regular_file(pictures + "2.jpg"));
    EXPECT_EQ(testing_support::ReadFile(pictures + "4.jpg"),
              testing_support::ReadFile(_workFolder + "textures/choose_tank/tanks/default3.jpg"));
}

} // namespace
} // namespace app_test
