// The screensaver's settings screen in the running program on a copy of the
// game's data: reached from the tank screen, a tank picked after scrolling
// the row with its button, the choice saved; the screensaver and wallpaper
// buttons refused, each saying why.
// (Installing and running the screensaver: ScreensaverRunTest.)
#include "ProgramFixture.h"

#include "ScopedEnvironment.h"
#include "TestEnvironment.h"

#include "Utilites/Float.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace app_test {
namespace {

// In window coordinates (y down), counted from the main screen: the main
// screen's Tank button, (400, 408) on the logical screen; the tank screen's
// Screensaver button, (670, 552).
const char* const TO_THE_SCREEN = "0 move 400 192\n1 left-down\n2 left-up\n"
                                  "40 move 670 48\n41 left-down\n42 left-up\n";
// Back on the settings screen, (640, 78); then Escape on the tank screen and
// on the main screen, which ends the program.
const char* const BACK_AND_OUT = "200 move 640 522\n201 left-down\n202 left-up\n"
                                 "240 key-down Escape\n241 key-up Escape\n"
                                 "270 key-down Escape\n271 key-up Escape\n";

class ScreensaverProgramTest : public GameDataProgramTest {
protected:
    // The player of a first run, with five tanks of the three kinds.
    void GiveFiveTanks()
    {
        EXPECT_EQ(Run({"--frames", "10", "--fixed-step", "0.02"}), 0);
        const std::string storageFile = _dataFolder + "Storage.xml";
        std::string storage = testing_support::ReadFile(storageFile);
        const std::size_t player = storage.find("<Player ");
        ASSERT_NE(player, std::string::npos) << storage;
        std::string tanks = "<Variable name=\"Tank Count\" type=\"int\" value=\"5\"/>";
        for (int tank = 1; tank <= 5; ++tank) {
            tanks += "<Variable name=\"" + std::to_string(tank) + " Tank Type\" type=\"string\" value=\"" +
                     std::to_string((tank - 1) % 3 + 1) + "\"/>";
        }
        storage.insert(storage.find('>', player) + 1, tanks);
        testing_support::WriteFile(storageFile, storage);
        std::remove((storageFile + ".bak").c_str());
    }
};

GAME_PROGRAM_STARTS_PER_CASE(ScreensaverProgramTest, 3);

TEST_F(ScreensaverProgramTest, ThePlayerScrollsToTheFifthTankPicksItAndComesBack)
{
    const long mainScreenFrame = MainScreenFrame();
    GiveFiveTanks();
    // Twice the max scroll button, (694, 325); then the third visible slot,
    // (577, 320): the fifth tank.
    EXPECT_EQ(RunEvents(std::string(TO_THE_SCREEN) +
                            "80 move 694 275\n81 left-down\n82 left-up\n"
                            "120 left-down\n121 left-up\n"
                            "160 move 577 280\n161 left-down\n162 left-up\n" +
                            BACK_AND_OUT,
                  mainScreenFrame),
        0);
    const std::string storage = testing_support::ReadFile(_dataFolder + "Storage.xml");
    EXPECT_EQ(StoredValue(storage, false, "Screensaver Tank"), "5") << storage;
    EXPECT_EQ(utils::StringToFloat(StoredValue(storage, false, "Screensaver options scroll")), 1.0f) << storage;
    // The slots show the tanks' own names: each built-in tank has one, the
    // tanks added later their kind's.
    const std::vector<std::string> names = {"Coral tank", "Lagoon", "Sunny tank", "Coral tank", "Lagoon"};
    for (int tank = 1; tank <= 5; ++tank) {
        EXPECT_EQ(StoredValue(storage, false, "Tank " + std::to_string(tank) + " name"), names[tank - 1]) << tank;
    }
    // Back leads to the tank screen, and Escape from there to the main screen.
    const std::string log = Log();
    ASSERT_TRUE(Logged("Main screen: back")) << log;
    EXPECT_LT(log.find("Tank screen: screensaver"), log.find("Screensaver screen: back"));
    EXPECT_LT(log.find("Screensaver screen: back"), log.find("Tank screen: back"));
    EXPECT_LT(log.find("Tank screen: back"), log.find("Main screen: back"));
    EXPECT_EQ(ErrorEntries(log), std::vector<std::string>()) << log;
    // The player's own pictures of the tanks, made from their kinds' defaults.
    const std::string pictures = _dataFolder + "textures/choose_tank/tanks/" +
                                 std::to_string(StoredInt(storage, "_Id")) + "_tank_";
    for (int tank = 1; tank <= 5; ++tank) {
        EXPECT_TRUE(std::filesystem::is_regular_file(pictures + std::to_string(tank) + ".jpg")) << tank;
    }
}

// Each refusal is told on screen with its reason: no XScreenSaver, or no
// game program for its launcher to start (the copy of the game's data has
// none beside it and no build); a desktop without a known wallpaper command,
// or without its tool. The box closes by its OK or by Escape, which leaves
// the screen where it is. Nothing is written for nothing.
TEST_F(ScreensaverProgramTest, ARefusedScreensaverOrWallpaperIsToldOnScreenWithItsReason)
{
    const long mainScreenFrame = MainScreenFrame();
    // Only the test's own programs on the path.
    const std::string path = _folder + "path";
    std::filesystem::create_directories(path);
    testing_support::ScopedEnvironment environment;
    environment.Set("PATH", path.c_str());
    const struct {
        const char* machine;
        bool hasXScreenSaver;
        const char* desktop;
        const char* screensaverBox;
        const char* wallpaperBox;
        const char* screensaverLog;
        const char* wallpaperLog;
    } cases[] = {
        {"no XScreenSaver, no desktop", false, nullptr, "ScreensaverNeedsXScreenSaver", "WallpaperUnknownDesktop",
            "XScreenSaver is not installed", "The wallpaper cannot be set on this desktop (XDG_CURRENT_DESKTOP \"\")"},
        {"XScreenSaver, GNOME without its tool", true, "GNOME", "ScreensaverNeedsProgram", "WallpaperNeedsTool",
            "finds no game program", "its tool \"gsettings\" is not installed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        std::filesystem::remove(path + "/xscreensaver");
        if (c.hasXScreenSaver) {
            testing_support::WriteFile(path + "/xscreensaver", "#!/bin/sh\n");
            std::filesystem::permissions(path + "/xscreensaver", std::filesystem::perms::owner_all);
        }
        environment.Set("XDG_CURRENT_DESKTOP", c.desktop);
        // The Screensaver button, (160, 78); the message box's OK, (400,
        // 220); the Wallpaper button, (400, 78); the box's OK again; the
        // Wallpaper button once more and Escape; then Back and out.
        EXPECT_EQ(RunEvents(std::string(TO_THE_SCREEN) +
                                "80 move 160 522\n81 left-down\n82 left-up\n"
                                "120 move 400 380\n121 left-down\n122 left-up\n"
                                "160 move 400 522\n161 left-down\n162 left-up\n"
                                "180 move 400 380\n181 left-down\n182 left-up\n"
                                "220 move 400 522\n221 left-down\n222 left-up\n"
                                "260 key-down Escape\n261 key-up Escape\n"
                                "300 move 640 522\n301 left-down\n302 left-up\n"
                                "340 key-down Escape\n341 key-up Escape\n"
                                "370 key-down Escape\n371 key-up Escape\n",
                      mainScreenFrame, 420),
            0);
        const std::string log = Log();
        EXPECT_TRUE(Logged(std::string("Screensaver screen: ") + c.screensaverBox)) << log;
        EXPECT_EQ(Count(std::string("Screensaver screen: ") + c.wallpaperBox), 2) << log;
        // The boxes closed: the buttons under them took their clicks, Back
        // once.
        EXPECT_LT(log.find("Screensaver screen: wallpaper"), log.find(c.wallpaperBox));
        EXPECT_EQ(Count("Screensaver screen: back"), 1) << log;
        EXPECT_TRUE(Logged("Main screen: back")) << log;
        // The log keeps the details, each refusal in one report (finding
        // the launcher logs the places it looks at, no failures): the
        // screensaver's, then the wallpaper's at each of its two tries.
        const std::vector<std::string> errors = ErrorEntries(log);
        ASSERT_EQ(errors.size(), 3u) << log;
        EXPECT_NE(errors[0].find(c.screensaverLog), std::string::npos) << log;
        EXPECT_NE(errors[1].find(c.wallpaperLog), std::string::npos) << log;
        EXPECT_NE(errors[2].find(c.wallpaperLog), std::string::npos) << log;
        // Nothing in the home folder: no XScreenSaver settings; no wallpaper
        // picture made for nothing.
        EXPECT_TRUE(std::filesystem::is_empty(_folder + "home"));
        EXPECT_FALSE(std::filesystem::exists(_dataFolder + "brimora_wallpaper.bmp"));
    }
}

} // namespace
} // namespace app_test
