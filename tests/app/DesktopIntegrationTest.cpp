// The scripts' screensaver and wallpaper calls on a private home folder:
// the XScreenSaver settings file edited in place, the wallpaper composed
// and handed to the desktop's own tool through a recording starter.
#include "app/DesktopIntegration.h"
#include "app/ScriptMap.h"

#include "ControlsTestSupport.h"
#include "LuaEval.h"
#include "ImageTestFiles.h"
#include "ReportedChecks.h"
#include "ScopedEnvironment.h"
#include "TestEnvironment.h"

#include "Utilites/FileUtils.h"
#include "Utilites/HostServices.h"
#include "platform/Desktop.h"
#include "platform/Process.h"
#include "platform/XScreenSaverConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

using Commands = std::vector<std::vector<std::string>>;

// A settings file as XScreenSaver writes it, with two hacks, the second
// selected.
const char* const SETTINGS = "# XScreenSaver Preferences File\n"
                             "timeout:\t0:10:00\n"
                             "mode:\t\tone\n"
                             "selected:\t1\n"
                             "\n"
                             "programs:\t\t\t\t\t\t\t\t      \\\n"
                             "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
                             "  GL: \t\t\t\"Cubes\" cubes -root\t\t\t\t    \\n\\\n"
                             "\n"
                             "\n"
                             "pointerHysteresis:\t10\n";

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class DesktopIntegrationTest : public controls_test::ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        _home = _folder + "home";
        ::mkdir(_home.c_str(), 0755);
        ::mkdir((_folder + "bin").c_str(), 0755);
        _environment.Set("HOME", _home.c_str());
        _environment.Set("XDG_CONFIG_HOME", (_home + "/.config").c_str());
        _environment.Set("XDG_CURRENT_DESKTOP", nullptr);
        // The launcher in the current folder (the game's data folder).
        WriteFile(Core::SCREENSAVER_FILE, "#!/bin/sh\n");
        _launcher = utils::GetCurrentDirectoryString() + "/" + Core::SCREENSAVER_FILE;
        platform::SetProcessStarterForTesting([this](const std::vector<std::string>& arguments, std::string*) {
            _started.push_back(arguments);
            return true;
        });
        ScriptMap::CreateLuaState();
        ScriptMap::RegisterBindings();
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        ScriptMap::CloseLuaState();
        platform::SetProcessStarterForTesting(nullptr);
        platform::SetDesktopDisplaySizeForTesting(platform::DisplaySize());
        ControlsTest::TearDown();
    }

    // A stub "xscreensaver" first on PATH, or none at all.
    void SetXScreenSaverInstalled(bool installed)
    {
        const std::string stub = _folder + "bin/xscreensaver";
        if (installed) {
            WriteFile("bin/xscreensaver", "#!/bin/sh\n");
            ::chmod(stub.c_str(), 0755);
        }
        _environment.Set("PATH", (_folder + "bin").c_str());
    }

    static std::string Eval(const std::string& expression) { return testing_support::EvalLua(expression); }

    std::string Settings() const { return ReadAll(_home + "/.xscreensaver"); }
    void WriteSettings(const std::string& text) { image_test_files::Write(_home + "/.xscreensaver", text); }

    std::string _home;
    std::string _launcher;
    Commands _started;
    testing_support::ScopedEnvironment _environment;
};

TEST_F(DesktopIntegrationTest, InstallingSelectsOurLauncherAndKeepsEveryOtherLine)
{
    SetXScreenSaverInstalled(true);
    WriteSettings(SETTINGS);
    EXPECT_EQ(Eval("IsScreensaverEnabled()"), "false");
    EXPECT_EQ(Eval("InstallScreensaver()"), "true");
    const std::string expected = std::string("# XScreenSaver Preferences File\n"
                                             "timeout:\t0:10:00\n"
                                             "mode:\t\tone\n"
                                             "selected:\t\t0\n"
                                             "\n"
                                             "programs:\t\t\t\t\t\t\t\t      \\\n"
                                             "\t\t\t\t\"Brimora Vantic Splash\"  ") +
                                 _launcher +
                                 "\t\t\t\t\\n\\\n"
                                 "\t\t\t\tmaze -root\t\t\t\t    \\n\\\n"
                                 "  GL: \t\t\t\"Cubes\" cubes -root\t\t\t\t    \\n\\\n"
                                 "\n"
                                 "\n"
                                 "pointerHysteresis:\t10\n";
    EXPECT_EQ(Settings(), expected);
    EXPECT_EQ(Eval("IsScreensaverEnabled()"), "true");
    // Installing again changes nothing.
    EXPECT_EQ(Eval("InstallScreensaver()"), "true");
    EXPECT_EQ(Settings(), expected);
    // Neither an installer's folder nor the program's own holds the launcher.
    EXPECT_NE(testing_support::ReadLog().find("GetScreensaverPath2: answer == " + _launcher), std::string::npos);

    // Uninstalling takes our entry out and leaves the screen blanking.
    EXPECT_EQ(Eval("UninstallScreensaver()"), "true");
    platform::XScreenSaverConfig after(Settings());
    EXPECT_EQ(after.GetCommands(), (std::vector<std::string>{"maze -root", "cubes -root"}));
    EXPECT_EQ(after.GetSelectedCommand(), "");
    EXPECT_NE(Settings().find("mode:\t\tblank\n"), std::string::npos);
    EXPECT_EQ(Eval("UninstallScreensaver()"), "false");
}

TEST_F(DesktopIntegrationTest, OnlyTheExactCommandCountsAsOurs)
{
    SetXScreenSaverInstalled(true);
    std::string upper = _launcher;
    upper.replace(upper.size() - 6, 6, "SAVER");
    WriteSettings("mode: one\nselected: 0\nprograms: \\\n  \"Us\" " + upper + " \\n\\\n  maze -root\n");
    EXPECT_EQ(Eval("IsScreensaverEnabled()"), "false");
    WriteSettings("mode: random\nselected: 0\nprograms: \\\n  \"Us\" " + _launcher + " \\n\\\n  maze -root\n");
    EXPECT_EQ(Eval("IsScreensaverEnabled()"), "false");
    // Another selected screensaver is not removed.
    const std::string other = "mode: one\nselected: 1\nprograms: \\\n  \"Us\" " + _launcher + " \\n\\\n  maze -root\n";
    WriteSettings(other);
    EXPECT_EQ(Eval("UninstallScreensaver()"), "false");
    EXPECT_EQ(Settings(), other);
}

TEST_F(DesktopIntegrationTest, WithoutXScreenSaverNothingIsWrittenAndTheLogSaysWhy)
{
    SetXScreenSaverInstalled(false);
    EXPECT_EQ(Eval("InstallScreensaver()"), "false");
    EXPECT_EQ(Eval("IsScreensaverEnabled()"), "false");
    EXPECT_EQ(Eval("UninstallScreensaver()"), "false");
    EXPECT_FALSE(utils::FileExists(_home + "/.xscreensaver"));
    EXPECT_NE(testing_support::ReadLog().find("XScreenSaver is not installed"), std::string::npos);
}

TEST_F(DesktopIntegrationTest, AFirstInstallWritesANewSettingsFile)
{
    SetXScreenSaverInstalled(true);
    EXPECT_EQ(Eval("InstallScreensaver()"), "true");
    platform::XScreenSaverConfig written(Settings());
    EXPECT_EQ(written.GetCommands(), std::vector<std::string>{_launcher});
    EXPECT_EQ(written.GetSelectedCommand(), _launcher);
}

TEST_F(DesktopIntegrationTest, ALauncherPathWithBlanksIsQuotedForTheShell)
{
    EXPECT_EQ(platform::ShellWord("/opt/game/brimora-screensaver"), "/opt/game/brimora-screensaver");
    EXPECT_EQ(platform::ShellWord("/home/a b/it's;x"), "'/home/a b/it'\\''s;x'");
    platform::XScreenSaverConfig config("programs: maze -root\n");
    config.Install("T", "'/a b/c'");
    EXPECT_EQ(config.GetCommands(), (std::vector<std::string>{"'/a b/c'", "maze -root"}));
    EXPECT_EQ(config.GetSelectedCommand(), "'/a b/c'");
}

TEST_F(DesktopIntegrationTest, TheWallpaperIsComposedOnTheBackgroundAndGivenToTheDesktop)
{
    using image_test_files::Picture;
    ::mkdir("textures", 0755);
    ::mkdir("textures/loading", 0755);
    Picture background;
    background.width = 64;
    background.height = 48;
    background.pixels.assign(64 * 48, image_test_files::Rgba{0, 0, 255, 255});
    image_test_files::Write("textures/loading/background.jpg", image_test_files::EncodeJpeg(background, false));
    Picture picture;
    picture.width = 800;
    picture.height = 600;
    picture.pixels.assign(800 * 600, image_test_files::Rgba{255, 0, 0, 255});
    image_test_files::Write("tank.png", image_test_files::EncodePng(picture, image_test_files::PngForm::Rgba));
    platform::SetDesktopDisplaySizeForTesting({1024, 768});
    _environment.Set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");

    ScriptMap::RunLuaString("InstallWallpaperAsBmp('tank.png')");
    const std::string bmp = ReadAll(Core::GetDataFolder() + Core::WALLPAPER_FILE);
    ASSERT_EQ(bmp.size(), 54u + 1024u * 768u * 3u);
    auto pixel = [&bmp](int x, int rowFromBottom) {
        const std::size_t at = 54 + (static_cast<std::size_t>(rowFromBottom) * 1024 + x) * 3;
        return std::vector<int>{static_cast<unsigned char>(bmp[at + 2]), static_cast<unsigned char>(bmp[at + 1]),
                                static_cast<unsigned char>(bmp[at])};
    };
    EXPECT_EQ(pixel(112, 84), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixel(911, 683), (std::vector<int>{255, 0, 0}));
    EXPECT_LT(pixel(111, 84)[0], 30);
    EXPECT_GT(pixel(111, 84)[2], 200);
    EXPECT_LT(pixel(112, 83)[0], 30);
    EXPECT_LT(pixel(912, 684)[0], 30);
    const std::string uri = platform::FileUri(Core::GetDataFolder() + Core::WALLPAPER_FILE);
    ASSERT_EQ(_started.size(), 3u);
    EXPECT_EQ(_started[0],
              (std::vector<std::string>{"gsettings", "set", "org.gnome.desktop.background", "picture-uri", uri}));
    EXPECT_EQ(_started[1],
              (std::vector<std::string>{"gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark", uri}));
    EXPECT_EQ(testing_support::ReadLog().find("ERROR"), std::string::npos);

    // A picture larger than the display is clipped to it.
    platform::SetDesktopDisplaySizeForTesting({640, 480});
    ScriptMap::RunLuaString("InstallWallpaperAsBmp('tank.png')");
    EXPECT_EQ(ReadAll(Core::GetDataFolder() + Core::WALLPAPER_FILE).size(), 54u + 640u * 480u * 3u);
}

TEST_F(DesktopIntegrationTest, AnUnknownDesktopStartsNothingAndTheRefusalIsLogged)
{
    WriteFile("shell.jpg", "not really a picture");
    _environment.Set("XDG_CURRENT_DESKTOP", "Sway");
    ScriptMap::RunLuaString("InstallWallpaper('shell.jpg')");
    EXPECT_TRUE(_started.empty());
    EXPECT_NE(testing_support::ReadLog().find("The wallpaper cannot be set on this desktop"), std::string::npos);

    _environment.Set("XDG_CURRENT_DESKTOP", "KDE");
    ScriptMap::RunLuaString("InstallWallpaper('shell.jpg')");
    ScriptMap::RunLuaString("InstallWallpaper('missing.jpg')");
    ScriptMap::RunLuaString("InstallWallpaper('.')");
    ASSERT_EQ(_started.size(), 1u);
    const std::string shown = utils::GetCurrentDirectoryString() + "/shell.jpg";
    EXPECT_EQ(_started[0], (std::vector<std::string>{"plasma-apply-wallpaperimage", shown}));
}

TEST_F(DesktopIntegrationTest, FileAddressesEncodeEveryByteOutsideTheSafeSet)
{
    EXPECT_EQ(platform::FileUri("/home/a b/%x/tank#1.bmp"), "file:///home/a%20b/%25x/tank%231.bmp");
    EXPECT_EQ(platform::WallpaperCommands("XFCE", "/p.bmp").at(0).back(), "/p.bmp");
    EXPECT_TRUE(platform::WallpaperCommands("", "/p.bmp").empty());
}

} // namespace
