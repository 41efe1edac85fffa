// The scripts' screensaver and wallpaper calls on a private home folder:
// the XScreenSaver settings file edited in place, the wallpaper composed
// and handed to the desktop's own tool through a recording starter.
#include "app/DesktopIntegration.h"
#include "app/ScriptMap.h"

#include "ControlsTestSupport.h"
#include "ProgramFixture.h"
#include "LuaEval.h"
#include "ImageTestFiles.h"
#include "ReportedChecks.h"
#include "ScopedEnvironment.h"
#include "TestEnvironment.h"

#include "Utilites/FileUtils.h"
#include "Utilites/HostServices.h"
#include "platform/Desktop.h"
#include "platform/Process.h"
#include "platform/UserFolders.h"
#include "platform/XScreenSaverConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

// The file is read in binary so every byte is compared as written. A file that cannot be opened
// yields an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The base fixture supplies the temporary folder "_folder" and WriteFile. Here it adds a private
// home, a recording process starter and a fresh script state.
class DesktopIntegrationTest : public controls_test::ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        _home = _folder + "home";
        ::mkdir(_home.c_str(), 0755);
        ::mkdir((_folder + "bin").c_str(), 0755);
        // HOME and the XDG folders point into the temporary folder, so the settings file and the
        // wallpaper never touch the real user's files.
        _environment.Set("HOME", _home.c_str());
        _environment.Set("XDG_CONFIG_HOME", (_home + "/.config").c_str());
        // Passing nullptr unsets the variable, so a test names the desktop itself or sees the
        // empty one.
        _environment.Set("XDG_CURRENT_DESKTOP", nullptr);
        _environment.Set("XDG_DATA_HOME", (_folder + "xdg-data").c_str());
        // The launcher in the current folder (the game's data folder), the
        // program beside it.
        _launcher = utils::GetCurrentDirectoryString() + "/" + Core::SCREENSAVER_FILE;
        WriteProgram(_launcher);
        WriteProgram(utils::GetCurrentDirectoryString() + "/aquarium");
        // The starter records each command line and reports success without running anything.
        // _started therefore lists, in order, every program the code asked to start.
        platform::SetProcessStarterForTesting([this](const std::vector<std::string>& arguments, std::string*) {
            _started.push_back(arguments);
            return true;
        });
        // The script bindings are registered after the starter is replaced, and the log is cleared
        // last so setup reports never reach a test.
        ScriptMap::CreateLuaState();
        ScriptMap::RegisterBindings();
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        // The display size override is reset to the default DisplaySize as well, so a size set by
        // one test does not carry over to the next.
        ScriptMap::CloseLuaState();
        platform::SetProcessStarterForTesting(nullptr);
        platform::SetDesktopDisplaySizeForTesting(platform::DisplaySize());
        ControlsTest::TearDown();
    }

    // A file of its own folder, which is made when missing.
    static void WriteAt(const std::string& path, const std::string& text)
    {
        // The folder part keeps the last slash. For a path with no slash, rfind gives npos and
        // npos + 1 wraps to 0, so the folder is empty.
        utils::CreateDirectories(path.substr(0, path.rfind('/') + 1));
        image_test_files::Write(path, text);
    }

    // Mode 0755 makes the script executable. The default body is only a shell header, so a started
    // stub does nothing and exits 0.
    static void WriteProgram(const std::string& path, const std::string& script = "#!/bin/sh\n")
    {
        WriteAt(path, script);
        ::chmod(path.c_str(), 0755);
    }

    // A stub "xscreensaver" on PATH, or none at all; PATH holds only the
    // test's own programs.
    void SetXScreenSaverInstalled(bool installed)
    {
        // PATH is set in both cases, so "not installed" means a PATH whose only folder lacks the
        // stub, rather than the host's own PATH.
        if (installed) {
            WriteProgram(_folder + "bin/xscreensaver");
        }
        _environment.Set("PATH", (_folder + "bin").c_str());
    }

    // The stub of a desktop's tool on PATH (which holds only the test's own
    // programs).
    void InstallTool(const std::string& name, const std::string& script = "#!/bin/sh\n")
    {
        WriteProgram(_folder + "bin/" + name, script);
        _environment.Set("PATH", (_folder + "bin").c_str());
    }

    std::string Wallpaper() const { return platform::GetUserDataFolder() + Core::WALLPAPER_FILE; }

    // A picture of the load screen's background and an 800 x 600 picture to
    // show on it, in the current folder.
    static void WritePictures()
    {
        using image_test_files::Picture;
        ::mkdir("textures", 0755);
        ::mkdir("textures/loading", 0755);
        // The background is 64 x 48 opaque blue and the picture 800 x 600 opaque red. The
        // wallpaper checks below tell them apart by the red and blue channels.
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
    // A settings file with other hacks, but none of ours, does not count as enabled.
    EXPECT_EQ(Eval("IsScreensaverEnabled()"), "false");
    EXPECT_EQ(Eval("InstallScreensaver()"), "true");
    // Our entry is inserted at the top of the program list and "selected" becomes 0 so it is
    // chosen. The other lines are kept byte for byte, so "Cubes", once at index 1, now sits at
    // index 2 unselected.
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
    // Neither an installer's folder nor the program's own holds the launcher:
    // places looked at, not failures.
    EXPECT_NE(testing_support::ReadLog().find("GetScreensaverPath2: answer == " + _launcher), std::string::npos);
    EXPECT_EQ(app_test::ErrorEntries(testing_support::ReadLog()), std::vector<std::string>());

    // Uninstalling takes our entry out and leaves the screen blanking.
    EXPECT_EQ(Eval("UninstallScreensaver()"), "true");
    platform::XScreenSaverConfig after(Settings());
    EXPECT_EQ(after.GetCommands(), (std::vector<std::string>{"maze -root", "cubes -root"}));
    EXPECT_EQ(after.GetSelectedCommand(), "");
    EXPECT_NE(Settings().find("mode:\t\tblank\n"), std::string::npos);
    EXPECT_EQ(Eval("UninstallScreensaver()"), "false");
}

// The launcher starts the program beside it, else the checkout's release
// build (tools/datagen/screensaver.py writes the same places into it); an
// install that would leave XScreenSaver nothing to start answers false.
TEST_F(DesktopIntegrationTest, InstallingNeedsALauncherThatFindsTheGame)
{
    SetXScreenSaverInstalled(true);
    // An installer's folder (asked first) holding a launcher of a checkout.
    const std::string checkout = _folder + "checkout/";
    // The settings file's InstallPath makes the checkout's data folder the first place asked for a
    // launcher.
    WriteAt(platform::GetUserConfigFolder() + platform::SETTINGS_FILE, "InstallPath=" + checkout + "data\n");
    const std::string launcher = checkout + "data/" + Core::SCREENSAVER_FILE;
    const std::string beside = checkout + "data/aquarium";
    const std::string release = checkout + "build/release/src/aquarium";
    // The refusal logged, and the reason the player is told.
    const struct {
        const char* layout;
        std::vector<std::string> programs;
        std::string refusal;
        const char* reason;
    } cases[] = {
        {"a program beside the launcher", {launcher, beside}, "", ""},
        {"the checkout's release build", {launcher, release}, "", ""},
        {"no program", {launcher}, "finds no game program (no " + beside + " or " + release, "no game program"},
        {"a launcher that cannot run", {release}, "is missing or cannot be run", "failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        // Every case starts from an empty checkout and no settings file, so a refused case can be
        // checked for writing nothing.
        std::filesystem::remove_all(checkout);
        std::filesystem::remove(_home + "/.xscreensaver");
        // The launcher is written without execute permission and becomes runnable only when a case
        // lists it among its programs. The last case lists only the release build, so its launcher
        // cannot be run.
        WriteAt(launcher, "#!/bin/sh\n");
        for (const std::string& program : c.programs) {
            WriteProgram(program);
        }
        testing_support::ClearLog();
        EXPECT_EQ(Eval("InstallScreensaver()"), c.refusal.empty() ? "true" : "false");
        EXPECT_EQ(Eval("DesktopRefusal()"), c.reason);
        if (c.refusal.empty()) {
            // A successful install selects the checkout's launcher, not the one in the current
            // folder, because the installer's folder is asked first.
            EXPECT_EQ(platform::XScreenSaverConfig(Settings()).GetSelectedCommand(), launcher);
            continue;
        }
        EXPECT_FALSE(utils::FileExists(_home + "/.xscreensaver")) << "nothing is installed";
        // The refusal is the log's one report: the places looked at on the
        // way to the launcher are no failures.
        const std::string log = testing_support::ReadLog();
        const std::vector<std::string> errors = app_test::ErrorEntries(log);
        // Exactly one error entry is allowed per refused case: the refusal itself, naming the
        // launcher and the reason.
        ASSERT_EQ(errors.size(), 1u) << log;
        EXPECT_NE(errors[0].find("The screensaver launcher " + launcher + " " + c.refusal), std::string::npos) << log;
    }
}

TEST_F(DesktopIntegrationTest, OnlyTheExactCommandCountsAsOurs)
{
    SetXScreenSaverInstalled(true);
    std::string upper = _launcher;
    // The final six characters of the launcher path are replaced, giving a command that differs
    // only in its tail. It must not count as ours.
    upper.replace(upper.size() - 6, 6, "SAVER");
    WriteSettings("mode: one\nselected: 0\nprograms: \\\n  \"Us\" " + upper + " \\n\\\n  maze -root\n");
    EXPECT_EQ(Eval("IsScreensaverEnabled()"), "false");
    // Our command selected under mode "random" does not count either: only mode "one" with our
    // entry selected does.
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
    // PATH now holds only the test's bin folder without the stub, so every screensaver call
    // refuses and no settings file is created.
    SetXScreenSaverInstalled(false);
    EXPECT_EQ(Eval("InstallScreensaver()"), "false");
    EXPECT_EQ(Eval("DesktopRefusal()"), "no xscreensaver");
    EXPECT_EQ(Eval("IsScreensaverEnabled()"), "false");
    EXPECT_EQ(Eval("UninstallScreensaver()"), "false");
    EXPECT_FALSE(utils::FileExists(_home + "/.xscreensaver"));
    EXPECT_NE(testing_support::ReadLog().find("XScreenSaver is not installed"), std::string::npos);
}

TEST_F(DesktopIntegrationTest, AFirstInstallWritesANewSettingsFile)
{
    SetXScreenSaverInstalled(true);
    // With no settings file, install writes a new one whose only program is the launcher,
    // selected.
    EXPECT_EQ(Eval("InstallScreensaver()"), "true");
    platform::XScreenSaverConfig written(Settings());
    EXPECT_EQ(written.GetCommands(), std::vector<std::string>{_launcher});
    EXPECT_EQ(written.GetSelectedCommand(), _launcher);
}

TEST_F(DesktopIntegrationTest, ALauncherPathWithBlanksIsQuotedForTheShell)
{
    EXPECT_EQ(platform::ShellWord("/opt/game/brimora-screensaver"), "/opt/game/brimora-screensaver");
    // Single quotes wrap a word holding blanks or shell characters, and an apostrophe becomes '\''
    // : close the quote, an escaped quote, reopen. A plain path is returned unchanged.
    EXPECT_EQ(platform::ShellWord("/home/a b/it's;x"), "'/home/a b/it'\\''s;x'");
    platform::XScreenSaverConfig config("programs: maze -root\n");
    // Install puts the given command first and selects it, ahead of the hack already listed.
    config.Install("T", "'/a b/c'");
    EXPECT_EQ(config.GetCommands(), (std::vector<std::string>{"'/a b/c'", "maze -root"}));
    EXPECT_EQ(config.GetSelectedCommand(), "'/a b/c'");
}

TEST_F(DesktopIntegrationTest, TheWallpaperIsComposedOnTheBackgroundAndGivenToTheDesktop)
{
    WritePictures();
    platform::SetDesktopDisplaySizeForTesting({1024, 768});
    _environment.Set("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    InstallTool("gsettings");

    ScriptMap::RunLuaString("InstallWallpaperAsBmp('tank.png')");
    const std::string bmp = ReadAll(Wallpaper());
    // A 54-byte header plus 3 bytes per pixel. A row of 1024 * 3 = 3072 bytes is already a
    // multiple of 4, so the rows carry no padding.
    ASSERT_EQ(bmp.size(), 54u + 1024u * 768u * 3u);
    // BMP rows run from the bottom up and store blue, green, red. The lambda turns a pixel into
    // {red, green, blue}.
    auto pixel = [&bmp](int x, int rowFromBottom) {
        const std::size_t at = 54 + (static_cast<std::size_t>(rowFromBottom) * 1024 + x) * 3;
        return std::vector<int>{static_cast<unsigned char>(bmp[at + 2]), static_cast<unsigned char>(bmp[at + 1]),
                                static_cast<unsigned char>(bmp[at])};
    };
    // The 800 x 600 picture is centred: (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84 give its
    // first pixel, and 112 + 799 = 911 and 84 + 599 = 683 its last.
    EXPECT_EQ(pixel(112, 84), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixel(911, 683), (std::vector<int>{255, 0, 0}));
    // The pixels just outside the picture are the blue background, scaled up, so red is low and
    // blue high, with a margin for JPEG error.
    EXPECT_LT(pixel(111, 84)[0], 30);
    EXPECT_GT(pixel(111, 84)[2], 200);
    EXPECT_LT(pixel(112, 83)[0], 30);
    EXPECT_LT(pixel(912, 684)[0], 30);
    const std::string uri = platform::FileUri(Wallpaper());
    // Three commands are started for GNOME. The first two set the light and dark picture URIs to
    // the same file address.
    ASSERT_EQ(_started.size(), 3u);
    EXPECT_EQ(_started[0],
              (std::vector<std::string>{"gsettings", "set", "org.gnome.desktop.background", "picture-uri", uri}));
    EXPECT_EQ(_started[1],
              (std::vector<std::string>{"gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark", uri}));
    EXPECT_EQ(testing_support::ReadLog().find("ERROR"), std::string::npos);
    EXPECT_EQ(Eval("DesktopRefusal()"), "");

    // A picture larger than the display is clipped to it.
    platform::SetDesktopDisplaySizeForTesting({640, 480});
    // A 640 x 480 display takes a 640 x 480 image, with 1920-byte rows that need no padding.
    ScriptMap::RunLuaString("InstallWallpaperAsBmp('tank.png')");
    EXPECT_EQ(ReadAll(Wallpaper()).size(), 54u + 640u * 480u * 3u);
}

// A request the desktop cannot take is refused before the picture is made,
// with one entry in the log that says why.
TEST_F(DesktopIntegrationTest, ARefusedWallpaperWritesNothingAndIsReportedOnce)
{
    WritePictures();
    platform::SetDesktopDisplaySizeForTesting({1024, 768});
    // The refusal logged, and the reason the player is told.
    const struct {
        const char* desktop;
        const char* refusal;
        const char* reason;
    } cases[] = {
        {"Sway", "The wallpaper cannot be set on this desktop (XDG_CURRENT_DESKTOP \"Sway\")", "unknown desktop"},
        {nullptr, "The wallpaper cannot be set on this desktop (XDG_CURRENT_DESKTOP \"\")", "unknown desktop"},
        {"GNOME", "its tool \"gsettings\" is not installed", "no desktop tool"},
        {"XFCE", "its tool \"xfconf-query\" is not installed", "no desktop tool"},
    };
    // PATH now holds only the test's bin folder with no tools, so GNOME's gsettings and Xfce's
    // xfconf-query are both missing.
    SetXScreenSaverInstalled(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop ? c.desktop : "no desktop");
        // A nullptr entry unsets the variable, which the refusal shows as empty quotes.
        _environment.Set("XDG_CURRENT_DESKTOP", c.desktop);
        testing_support::ClearLog();
        ScriptMap::RunLuaString("InstallWallpaperAsBmp('tank.png')");
        const std::vector<std::string> errors = app_test::ErrorEntries(testing_support::ReadLog());
        ASSERT_EQ(errors.size(), 1u) << testing_support::ReadLog();
        EXPECT_NE(errors[0].find(c.refusal), std::string::npos) << errors[0];
        EXPECT_EQ(Eval("DesktopRefusal()"), c.reason);
        EXPECT_FALSE(utils::FileExists(Wallpaper()));
    }
    // No case starts any command: each refusal comes before any tool is run.
    EXPECT_TRUE(_started.empty());
}

// Xfce keeps a picture per monitor and workspace: each one listed is set.
TEST_F(DesktopIntegrationTest, OnXfceEveryMonitorAndWorkspaceListedGetsThePicture)
{
    WritePictures();
    platform::SetDesktopDisplaySizeForTesting({1024, 768});
    _environment.Set("XDG_CURRENT_DESKTOP", "XFCE");
    // Only the last-image properties of this listing are set. The image-style and desktop-icons
    // lines are skipped.
    const std::string listing = "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
                                "/backdrop/screen0/monitorHDMI-1/workspace0/image-style\n"
                                "/backdrop/screen0/monitorHDMI-1/workspace1/last-image\n"
                                "/backdrop/screen0/monitoreDP-1/workspace0/last-image\n"
                                "/desktop-icons/style\n";
    // The stub answers the listing only when asked for exactly that.
    InstallTool("xfconf-query", "#!/bin/sh\n"
                                "[ \"$*\" = \"--channel xfce4-desktop --list\" ] || exit 1\n"
                                "printf '%s' '" + listing + "'\n");
    auto set = [this](const std::string& property) {
        return std::vector<std::string>{"xfconf-query", "--channel", "xfce4-desktop", "--property", property,
            "--create", "--type", "string", "--set", Wallpaper()};
    };
    ScriptMap::RunLuaString("InstallWallpaperAsBmp('tank.png')");
    EXPECT_TRUE(utils::FileExists(Wallpaper()));
    EXPECT_EQ(_started, (Commands{set("/backdrop/screen0/monitorHDMI-1/workspace0/last-image"),
                            set("/backdrop/screen0/monitorHDMI-1/workspace1/last-image"),
                            set("/backdrop/screen0/monitoreDP-1/workspace0/last-image")}));
    EXPECT_EQ(app_test::ErrorEntries(testing_support::ReadLog()), std::vector<std::string>());

    // Without a listing the first monitor of the first workspace is set.
    InstallTool("xfconf-query", "#!/bin/sh\nexit 1\n");
    _started.clear();
    ScriptMap::RunLuaString("InstallWallpaperAsBmp('tank.png')");
    EXPECT_EQ(_started, Commands{set("/backdrop/screen0/monitor0/workspace0/last-image")});
    EXPECT_NE(testing_support::ReadLog().find("The Xfce desktop's settings cannot be listed"), std::string::npos)
        << testing_support::ReadLog();
}

TEST_F(DesktopIntegrationTest, AnUnknownDesktopStartsNothingAndTheRefusalIsLogged)
{
    // The file is not a real picture. InstallWallpaper hands the path on as it stands, without
    // decoding it.
    WriteFile("shell.jpg", "not really a picture");
    _environment.Set("XDG_CURRENT_DESKTOP", "Sway");
    ScriptMap::RunLuaString("InstallWallpaper('shell.jpg')");
    EXPECT_TRUE(_started.empty());
    EXPECT_NE(testing_support::ReadLog().find("The wallpaper cannot be set on this desktop"), std::string::npos);

    _environment.Set("XDG_CURRENT_DESKTOP", "KDE");
    InstallTool("plasma-apply-wallpaperimage");
    ScriptMap::RunLuaString("InstallWallpaper('shell.jpg')");
    // A missing file and the folder "." start nothing. Only the first KDE call is recorded, with
    // the path made absolute.
    ScriptMap::RunLuaString("InstallWallpaper('missing.jpg')");
    ScriptMap::RunLuaString("InstallWallpaper('.')");
    ASSERT_EQ(_started.size(), 1u);
    const std::string shown = utils::GetCurrentDirectoryString() + "/shell.jpg";
    EXPECT_EQ(_started[0], (std::vector<std::string>{"plasma-apply-wallpaperimage", shown}));
}

TEST_F(DesktopIntegrationTest, FileAddressesEncodeEveryByteOutsideTheSafeSet)
{
    // Space, percent and hash are each percent-encoded: "a b" becomes "a%20b", "%x" becomes "%25x"
    // and "#1" becomes "%231".
    EXPECT_EQ(platform::FileUri("/home/a b/%x/tank#1.bmp"), "file:///home/a%20b/%25x/tank%231.bmp");
    // Xfce's command ends with the plain path rather than a file address. An empty desktop name
    // yields no commands.
    EXPECT_EQ(platform::WallpaperCommands("XFCE", "/p.bmp").at(0).back(), "/p.bmp");
    EXPECT_TRUE(platform::WallpaperCommands("", "/p.bmp").empty());
}

} // namespace
