#pragma once

#include <string>

// The program as the user's screensaver and its pictures as the desktop
// wallpaper; the scripts reach these as "InstallScreensaver",
// "UninstallScreensaver", "IsScreensaverEnabled", "InstallWallpaper" and
// "InstallWallpaperAsBmp".
//
// The screensaver is an XScreenSaver display hack: the launcher
// SCREENSAVER_FILE starts the game with "-screensaver" in the window
// XScreenSaver gives it, running the program it finds in the first of
// SCREENSAVER_PROGRAM_PLACES (relative to its own folder) that holds one;
// installing answers false when the launcher or every such program is
// missing. Installing adds the launcher to the "programs:"
// list of "~/.xscreensaver" and selects it there; every other line of the
// file is kept and the file is replaced in one step, so a crash leaves the
// old or the new file. Without XScreenSaver (no "xscreensaver" on PATH)
// the three answer false, log why and write nothing.
namespace Core {

extern const char* const SCREENSAVER_FILE;
extern const char* const SCREENSAVER_TITLE;
extern const char* const WALLPAPER_FILE;
// Beside the launcher (an installed game), then the release build of the
// checkout (tools/play.sh): the launcher looks in the same places.
extern const char* const SCREENSAVER_PROGRAM_PLACES[2];

// Where the launcher is: the folder "InstallPath" of the program's settings
// file (written by an installer), else the program's own folder, else the
// current folder; each way logs its steps in green. The first two answer ""
// when the launcher is not there: a place looked at, not a failure.
std::string GetRegistryScreensaverPath();
std::string GetScreensaverPath1();
std::string GetScreensaverPath2();
std::string GetScreensaverPath();

bool InstallScreensaver();
// Acts only while our launcher is the selected screensaver: removes it and
// leaves XScreenSaver blanking the screen.
bool UninstallScreensaver();
// Whether the selected screensaver's command is exactly our launcher's.
bool IsScreensaverEnabled();

// Makes the file of the current folder (an existing regular file) the
// wallpaper through the desktop's own setting tool.
void InstallWallpaper(const std::string& file);
// Centres the picture on the load screen's background scaled to the display
// (a picture larger than the display is clipped), writes it as
// WALLPAPER_FILE in the user's data folder ($XDG_DATA_HOME) and makes that
// the wallpaper. Both wallpaper calls write nothing and start nothing when
// the desktop has no known tool or its tool is missing: the log says so
// once.
void InstallWallpaperAsBmp(const std::string& picture);

// Why the last of the three installs above was refused, for the message the
// player sees ("DesktopRefusal" for the scripts): one of the REFUSED_ texts
// (REFUSED_FAILED when only the log can tell), or empty when it went
// through. UninstallScreensaver and IsScreensaverEnabled leave it alone.
std::string GetDesktopRefusal();
extern const char* const REFUSED_NO_XSCREENSAVER;
// The launcher finds no game program: the game was not built.
extern const char* const REFUSED_NO_GAME_PROGRAM;
// The desktop has no known wallpaper command.
extern const char* const REFUSED_UNKNOWN_DESKTOP;
// The desktop's own setting tool is not installed.
extern const char* const REFUSED_NO_DESKTOP_TOOL;
extern const char* const REFUSED_FAILED;

} // namespace Core
