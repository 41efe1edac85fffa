// The screensaver on the game's own data as a player meets it: installed
// from the settings screen, started by XScreenSaver through the launcher in
// a window of XScreenSaver's (a real X server, Xvfb), showing the fish of
// the tank the player chose until SIGTERM; and, in a window of its own, ended
// by a key, a click or a mouse move. It never saves the player's storage.
#include "ProgramFixture.h"

#include "ScopedEnvironment.h"
#include "TestEnvironment.h"
#include "TestXServer.h"
#include "WaitFor.h"

#include "platform/XScreenSaverConfig.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>

namespace app_test {
namespace {

const auto SAVER_BOUND = std::chrono::seconds(120);
const int SAVER_WINDOW_WIDTH = 400;
const int SAVER_WINDOW_HEIGHT = 300;

// Counted from the main screen, in window coordinates (y down): the main
// screen's Tank button, the tank screen's Screensaver button, then the
// settings screen's Screensaver (install) button, the message box's OK, Back,
// and Escape on the tank screen and on the main screen.
const char* const INSTALL = "0 move 400 192\n1 left-down\n2 left-up\n"
                            "40 move 670 48\n41 left-down\n42 left-up\n"
                            "80 move 160 522\n81 left-down\n82 left-up\n"
                            "120 move 400 380\n121 left-down\n122 left-up\n"
                            "160 move 640 522\n161 left-down\n162 left-up\n"
                            "200 key-down Escape\n201 key-up Escape\n"
                            "230 key-down Escape\n231 key-up Escape\n";

// The flat body colours of the two fish kinds (tools/datagen/fish.py), and
// whether a pixel shows one of them: a guppy's orange, a tetra's blue, both
// far from every colour of the empty tank.
bool IsGuppy(const Colour& c) { return c.r > 200 && c.g > 90 && c.g < 190 && c.b < 80; }
bool IsTetra(const Colour& c) { return c.b > 190 && c.r < 90 && c.g < 150; }

// The player's variable of that name in the storage text, replaced by the
// element (or only removed when it is empty).
void ReplaceVariable(std::string& storage, const std::string& name, const std::string& element)
{
    const std::regex variable("<Variable name=\"" + name +
                              "\" type=\"[a-z]+\"(?: value=\"[^\"]*\")?(?:/>|>[\\s\\S]*?</Variable>)");
    storage = std::regex_replace(storage, variable, "");
    const std::size_t player = storage.find("<Player ");
    storage.insert(storage.find('>', player) + 1, element);
}

std::string TankContent(const std::string& kind)
{
    std::string fish;
    for (int i = 0; i < 8; ++i) {
        fish += StoredFish(kind, 150 + 60 * i, 120 + 20 * (i % 4), 280 - 4 * i);
    }
    return "<ZOrderControlState>" + fish + "</ZOrderControlState>";
}

class ScreensaverRunTest : public GameDataProgramTest {
protected:
    void TearDown() override
    {
        EndProgram(_program);
        GameDataProgramTest::TearDown();
    }

    std::string Storage() const { return testing_support::ReadFile(_dataFolder + "Storage.xml"); }

    // The player's storage: two tanks with fish, tetras in the first and
    // guppies in the second, and the tank the screensaver shows.
    void StoreTwoTanks(const std::string& screensaverTank)
    {
        std::string storage = Storage();
        ASSERT_NE(storage.find("<Player "), std::string::npos) << storage;
        ReplaceVariable(storage, "Screensaver Tank",
            "<Variable name=\"Screensaver Tank\" type=\"string\" value=\"" + screensaverTank + "\"/>");
        for (const auto& [tank, kind] : {std::pair<const char*, const char*>{"1", "tetra"}, {"2", "guppy"}}) {
            const std::string name = std::string(tank) + " Aquarium bottom";
            ReplaceVariable(storage, name,
                "<Variable name=\"" + name + "\" type=\"xml\">" + TankContent(kind) + "</Variable>");
        }
        testing_support::WriteFile(_dataFolder + "Storage.xml", storage);
        std::filesystem::remove(_dataFolder + "Storage.xml.bak");
        KeepStorage();
    }

    // Guppy and tetra pixels of the window now.
    std::pair<int, int> CountFish(unsigned long window)
    {
        int guppies = 0;
        int tetras = 0;
        for (const Colour& c : _x.ReadWindow(window, SAVER_WINDOW_WIDTH, SAVER_WINDOW_HEIGHT)) {
            guppies += IsGuppy(c) ? 1 : 0;
            tetras += IsTetra(c) ? 1 : 0;
        }
        return {guppies, tetras};
    }

    // The storage file and its backup as they were before the run.
    void KeepStorage()
    {
        _storage = Storage();
        _backup = testing_support::ReadFile(_dataFolder + "Storage.xml.bak");
    }

    void ExpectNothingSaved()
    {
        EXPECT_EQ(Storage(), _storage);
        EXPECT_EQ(testing_support::ReadFile(_dataFolder + "Storage.xml.bak"), _backup);
        EXPECT_TRUE(Logged("Application shutdown!")) << Log();
    }

    TestXServer _x;
    testing_support::ScopedEnvironment _environment;
    std::string _storage;
    std::string _backup;
    pid_t _program = -1;
};

// The launcher finds the program where tools/play.sh builds it (the install
// refuses while nothing is built there), and runs it as XScreenSaver runs a
// display hack: its entry's command through the shell, in the window named
// by $XSCREENSAVER_WINDOW.
GAME_PROGRAM_STARTS_PER_CASE(ScreensaverRunTest, 6);

TEST_F(ScreensaverRunTest, TheInstalledLauncherShowsTheChosenTankInXScreenSaversWindowUntilSigterm)
{
    const long mainScreen = MainScreenFrame();
    const std::string bin = _folder + "bin/";
    std::filesystem::create_directories(bin);
    testing_support::WriteFile(bin + "xscreensaver", "#!/bin/sh\n");
    std::filesystem::permissions(bin + "xscreensaver", std::filesystem::perms::owner_all);
    _environment.Set("PATH", (bin + ":/usr/bin:/bin").c_str());
    const std::string settings = _folder + "home/.xscreensaver";

    // Nothing built where the launcher looks: the box says so.
    ASSERT_EQ(RunEvents(INSTALL, mainScreen), 0);
    EXPECT_TRUE(Logged("Screensaver screen: ScreensaverNeedsProgram")) << Log();
    EXPECT_TRUE(Logged("finds no game program")) << Log();
    EXPECT_FALSE(std::filesystem::exists(settings));

    const std::string release = _folder + "game/build/release/src/";
    std::filesystem::create_directories(release);
    std::filesystem::create_symlink(GAME_PROGRAM, release + "aquarium");
    ASSERT_EQ(RunEvents(INSTALL, mainScreen), 0);
    EXPECT_TRUE(Logged("Screensaver screen: ScreensaverInstalled")) << Log();
    const std::string command = platform::XScreenSaverConfig(testing_support::ReadFile(settings)).GetSelectedCommand();
    EXPECT_EQ(command, platform::ShellWord(_workFolder + "brimora-screensaver"));

    StoreTwoTanks("2");
    ASSERT_TRUE(_x.Start());
    const unsigned long window = _x.MakeWindow(SAVER_WINDOW_WIDTH, SAVER_WINDOW_HEIGHT);
    _environment.Set("DISPLAY", _x.GetName().c_str());
    _environment.Set("SDL_VIDEODRIVER", "x11");
    _environment.Set("XSCREENSAVER_WINDOW", Hex(window).c_str());
    _program = StartCommand({"/bin/sh", "-c", "exec " + command}, _folder + "home");
    int status = -1;
    std::pair<int, int> fish;
    const bool shown = testing_support::WaitFor(
        [&] {
            fish = CountFish(window);
            return fish.first > 100 || HasEnded(_program, &status);
        },
        SAVER_BOUND);
    ASSERT_TRUE(shown && _program > 0) << "guppy pixels " << fish.first << ", exit " << status << "\n" << Log();
    EXPECT_EQ(fish.second, 0) << "the first tank's tetras";
    EXPECT_EQ(_x.TopLevelWindows(), std::vector<unsigned long>{window}) << "no window of its own";

    ASSERT_EQ(::kill(_program, SIGTERM), 0);
    EXPECT_EQ(WaitForEnd(_program, SAVER_BOUND), 0) << Log();
    EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
    ExpectNothingSaved();
}

// In a window of its own the screensaver runs until the player comes back:
// a key, a click or a mouse move beyond a small jitter ends it.
TEST_F(ScreensaverRunTest, AKeyAClickOrAMouseMoveEndsTheScreensaver)
{
    // The game's whole load takes longer than the screensaver's: its end is a
    // frame the screensaver has passed its load by.
    const long loaded = MainScreenFrame();
    ASSERT_EQ(Run({"--frames", "1", "--fixed-step", "0.02"}), 0);
    KeepStorage();
    const struct {
        const char* input;
        std::string events;
        bool ends;
    } cases[] = {
        {"a key", "10 key-down Space\n", true},
        {"a click", "10 move 300 300\n12 left-down\n", true},
        {"a mouse move", "10 move 300 300\n12 move 340 300\n", true},
        {"a jitter of the mouse", "10 move 300 300\n12 move 303 305\n14 move 306 310\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(RunEvents(c.events, loaded, 60, {"-screensaver"}), 0);
        EXPECT_EQ(Logged("Screensaver: done"), c.ends) << Log();
        EXPECT_FALSE(Logged("Interruption of loading")) << "the screensaver had loaded";
        EXPECT_EQ(ErrorEntries(Log()), std::vector<std::string>()) << Log();
        ExpectNothingSaved();
    }
}

} // namespace
} // namespace app_test
