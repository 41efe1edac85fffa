// The tank screen under the real window's input: the program on the game's
// own data, driven by replayed events.

#include "ProgramFixture.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using app_test::ErrorEntries;
using app_test::GameDataProgramTest;
using app_test::StoredInt;

// The Tank button's middle on the main screen, then F4, the tank screen's
// Back button and Escape on the main screen (window coordinates, y down).
const char* const TANK_SESSION = "0 move 400 192\n1 left-down\n2 left-up\n"
                                 "40 key-down F4\n41 key-up F4\n"
                                 "60 move 130 48\n61 left-down\n62 left-up\n"
                                 "100 key-down Escape\n101 key-up Escape\n";

// F4 on the tank screen takes the current tank's equipment away only while
// the settings say the game is being developed.
TEST_F(GameDataProgramTest, TankDeveloperKeyTakesTheEquipmentAway)
{
    const std::string settings = testing_support::ReadFile(_workFolder + "settings.xml");
    const std::string off = "dev=\"false\"";
    ASSERT_NE(settings.find(off), std::string::npos);
    // A bought bottom at every start: the key alone can take it away.
    Write("start.lua", "PermanentStorage.SetLocalInt(\"1 Dno\", 1)\n" +
                           testing_support::ReadFile(_workFolder + "start.lua"));
    for (bool dev : {false, true}) {
        std::string changed = settings;
        changed.replace(changed.find(off), off.size(), dev ? "dev=\"true\"" : off);
        Write("settings.xml", changed);
        EXPECT_EQ(RunEvents(TANK_SESSION, MainScreenFrame()), 0);
        const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
        EXPECT_EQ(StoredInt(storage, "1 Dno"), dev ? 0 : 1) << (dev ? "developing" : "playing");
        EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>{});
        EXPECT_TRUE(Logged("Application shutdown!"));
    }
}

} // namespace
