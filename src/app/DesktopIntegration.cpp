/*
 * Installs the game as XScreenSaver's selected hack and sets desktop wallpapers. Screensaver calls
 * read ~/.xscreensaver (a missing file reads as empty), find the launcher in a fixed order of
 * places, check that it can reach a game program, and write the text rewritten by
 * XScreenSaverConfig. Wallpaper calls plan the desktop tool's commands first and only then make or
 * point at the picture; the BMP variant composes a centred picture over a scaled background. Each
 * refusal records one reason in a shared static, cleared at the start of each install and read
 * back with GetDesktopRefusal.
 */
#include "app/DesktopIntegration.h"

#include "Utilites/FileUtils.h"
#include "Utilites/HostServices.h"
#include "Utilites/HtmlLog.h"
#include "platform/Desktop.h"
#include "platform/Process.h"
#include "platform/UserFolders.h"
#include "platform/XScreenSaverConfig.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Core {

// Refusal reasons as GetDesktopRefusal returns them; it returns an empty string after an install
// that refused nothing.
const char* const REFUSED_NO_XSCREENSAVER = "no xscreensaver";
const char* const REFUSED_NO_GAME_PROGRAM = "no game program";
const char* const REFUSED_UNKNOWN_DESKTOP = "unknown desktop";
const char* const REFUSED_NO_DESKTOP_TOOL = "no desktop tool";
const char* const REFUSED_FAILED = "failed";

const char* const SCREENSAVER_FILE = "brimora-screensaver";
const char* const SCREENSAVER_TITLE = "Brimora Vantic Splash";
const char* const WALLPAPER_FILE = "brimora_wallpaper.bmp";
// Places relative to the launcher's folder, tried in this order.
const char* const SCREENSAVER_PROGRAM_PLACES[2] = {"aquarium", "../build/release/src/aquarium"};

namespace {

const char* const GREEN = "Green";
const char* const WALLPAPER_BACKGROUND = "textures/loading/background.jpg";
// The background is scaled this much larger than the display on each side
// and then cut back, so that its blurred border stays off the screen.
constexpr int BACKGROUND_MARGIN = 20;

void LogGreen(const std::string& text) { HtmlLog::Instance().Write(text, GREEN); }

// One string for the whole process: each Refuse overwrites it, so after several failures the last
// reason is kept.
std::string& LastRefusal()
{
    static std::string refusal;
    return refusal;
}

// Notes why the install at hand was refused; answers false for the caller
// to return.
bool Refuse(const char* reason)
{
    LastRefusal() = reason;
    return false;
}

std::string ProgramPath()
{
    std::vector<char> buffer(4096);
    // readlink writes no terminating NUL and truncates silently; a result filling the whole buffer
    // may be cut, so it yields an empty path like a failure.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) {
        return std::string();
    }
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

bool IsXScreenSaverInstalled()
{
    if (platform::IsProgramOnPath("xscreensaver")) {
        return true;
    }
    LogError("XScreenSaver is not installed (no \"xscreensaver\" on PATH): the screensaver settings are left alone");
    return false;
}

std::string ConfigFileName()
{
    const char* home = std::getenv("HOME");
    // HOME must be an absolute path; unset or relative gives an empty name, which ReadConfig
    // reports.
    return home != nullptr && home[0] == '/' ? std::string(home) + "/.xscreensaver" : std::string();
}

// The settings file's text; a missing file reads as empty. False (reported)
// when XScreenSaver is not installed, there is no home folder or the file
// cannot be read.
bool ReadConfig(const std::string& fileName, std::string& text)
{
    if (!IsXScreenSaverInstalled()) {
        return false;
    }
    if (fileName.empty()) {
        LogError("No home folder: the XScreenSaver settings cannot be found");
        return false;
    }
    std::ifstream file(fileName, std::ios::binary);
    if (!file) {
        // A missing settings file is not an error: the install then writes a new one from empty
        // text.
        if (errno == ENOENT) {
            text.clear();
            return true;
        }
        LogError("Can not read file " + fileName);
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    // Only a hard stream error fails here; the end-of-file state left by reading the whole buffer
    // is expected.
    return !file.bad();
}

bool WriteConfig(const std::string& fileName, const platform::XScreenSaverConfig& config)
{
    const std::string text = config.GetText();
    // The whole rewritten text replaces the file; on failure the file is reported and the caller
    // refuses.
    if (!utils::ReplaceFileContent(fileName, text.data(), text.size())) {
        LogError("Can not write to file " + fileName);
        return false;
    }
    return true;
}

// The launcher's folder with its links resolved, as the launcher sees it.
std::string LauncherFolder(const std::string& launcher)
{
    // realpath with a null buffer allocates the result, freed below; when it fails (for example a
    // missing launcher) the path is used as given.
    char* resolved = ::realpath(launcher.c_str(), nullptr);
    const std::string path = resolved != nullptr ? resolved : launcher;
    std::free(resolved);
    // Keeps the trailing slash: "/opt/x/launcher" gives "/opt/x/"; with no slash at all rfind's
    // npos plus one is 0 and the folder is empty.
    return path.substr(0, path.rfind('/') + 1);
}

// Whether the launcher is there and finds a program to start; false with
// the reason in the log.
bool CanLauncherStartTheGame(const std::string& launcher)
{
    if (!platform::IsExecutableFile(launcher)) {
        LogError("The screensaver launcher " + launcher + " is missing or cannot be run: nothing is installed");
        return Refuse(REFUSED_FAILED);
    }
    const std::string folder = LauncherFolder(launcher);
    std::string places;
    // The first executable place wins; otherwise each tried path is joined for the log, normalised
    // so that "/opt/x/../build/release/src/aquarium" reads "/opt/build/release/src/aquarium".
    for (const char* place : SCREENSAVER_PROGRAM_PLACES) {
        if (platform::IsExecutableFile(folder + place)) {
            return true;
        }
        places += (places.empty() ? "" : " or ") + std::filesystem::path(folder + place).lexically_normal().string();
    }
    LogError("The screensaver launcher " + launcher + " finds no game program (no " + places +
             "; tools/play.sh builds it): nothing is installed");
    return Refuse(REFUSED_NO_GAME_PROGRAM);
}

std::string CurrentDesktops()
{
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return desktop != nullptr ? desktop : "";
}

// The Xfce desktop's picture properties of every monitor and workspace;
// none (the default one is set then) when they cannot be listed.
std::vector<std::string> ListXfceImageProperties()
{
    std::string listing;
    std::string error;
    // Without the listing the property list is empty, which the commands treat as the default
    // monitor.
    if (!platform::ReadProgramOutput(platform::XfceListCommand(), &listing, &error)) {
        WriteToLog("The Xfce desktop's settings cannot be listed (" + error + "): its first monitor gets the wallpaper");
        return {};
    }
    return platform::XfceImageProperties(listing);
}

// The commands of the desktop's own tool that will make the picture the
// wallpaper; none, with the one refusal in the log, when this desktop has
// no known tool or its tool is not installed.
std::vector<std::vector<std::string>> PlanWallpaper(const std::string& path)
{
    const std::string desktops = CurrentDesktops();
    // The variable may list several desktops; an empty answer means none of them has a known
    // wallpaper tool.
    const std::string desktop = platform::WallpaperDesktop(desktops);
    if (desktop.empty()) {
        LogError("The wallpaper cannot be set on this desktop (XDG_CURRENT_DESKTOP \"" + desktops + "\")");
        Refuse(REFUSED_UNKNOWN_DESKTOP);
        return {};
    }
    const std::string tool = platform::WallpaperTool(desktop);
    if (!platform::IsProgramOnPath(tool)) {
        LogError("The wallpaper cannot be set on this desktop (" + desktop + "): its tool \"" + tool +
                 "\" is not installed");
        Refuse(REFUSED_NO_DESKTOP_TOOL);
        return {};
    }
    // Only the Xfce tool needs the per-monitor properties, so the listing command runs for no
    // other desktop.
    return platform::WallpaperCommands(desktops, path, tool == "xfconf-query" ? ListXfceImageProperties()
                                                                              : std::vector<std::string>());
}

// Starts the desktop's own commands that make the file the wallpaper.
void ApplyWallpaper(const std::vector<std::vector<std::string>>& commands)
{
    // Every command is started even after one fails; each failure is logged and leaves the refusal
    // "failed".
    for (const std::vector<std::string>& command : commands) {
        std::string error;
        if (!platform::StartProcess(command, &error)) {
            LogError("Failed to start " + command.front() + ": " + error);
            Refuse(REFUSED_FAILED);
        }
    }
}

struct Pixels {
    int width = 0;
    int height = 0;
    // Four bytes per pixel, rows of width pixels with no padding.
    std::vector<unsigned char> bytes; // B, G, R, A, bottom row first
};

// The picture of the file, as it stands in the shared buffer after loading.
bool LoadPixels(const std::string& fileName, Pixels& pixels)
{
    ImageBuffer image;
    if (!image.Load(fileName)) {
        return false;
    }
    pixels.width = image.width;
    pixels.height = image.height;
    // The loader leaves the pixels in the shared buffer, so they are copied out before another
    // load overwrites them; an empty image fails.
    pixels.bytes.assign(SharedPixelBuffer, SharedPixelBuffer + image.ByteSize());
    return image.ByteSize() > 0;
}

// Bilinear scaling to width x height (pixel centres matched).
Pixels Scale(const Pixels& source, int width, int height)
{
    Pixels result;
    result.width = width;
    result.height = height;
    result.bytes.resize(static_cast<std::size_t>(width) * height * 4);
    // The source step per target pixel; scaling 100 to 50 columns gives sx = 2, so target x = 0
    // samples fx = 0.5*2 - 0.5 = 0.5, halfway between columns 0 and 1.
    const float sx = static_cast<float>(source.width) / static_cast<float>(width);
    const float sy = static_cast<float>(source.height) / static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        const float fy = std::max(0.0f, (static_cast<float>(y) + 0.5f) * sy - 0.5f);
        const int y0 = std::min(static_cast<int>(fy), source.height - 1);
        const int y1 = std::min(y0 + 1, source.height - 1);
        const float wy = fy - static_cast<float>(y0);
        for (int x = 0; x < width; ++x) {
            // When enlarging, the first centres fall before 0 and are clamped; x1 is clamped to
            // the last column, so edge pixels repeat instead of reading past the row.
            const float fx = std::max(0.0f, (static_cast<float>(x) + 0.5f) * sx - 0.5f);
            const int x0 = std::min(static_cast<int>(fx), source.width - 1);
            const int x1 = std::min(x0 + 1, source.width - 1);
            const float wx = fx - static_cast<float>(x0);
            for (int c = 0; c < 4; ++c) {
                auto at = [&source, c](int px, int py) {
                    return static_cast<float>(source.bytes[(static_cast<std::size_t>(py) * source.width + px) * 4 + c]);
                };
                const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * wx;
                const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * wx;
                result.bytes[(static_cast<std::size_t>(y) * width + x) * 4 + c] =
                    static_cast<unsigned char>(top + (bottom - top) * wy + 0.5f);
            }
        }
    }
    return result;
}

// The background scaled to the display plus its margins, cut to the display
// (the same number of rows off the first and the last), with the picture in
// the middle; a picture larger than the display is clipped.
Pixels Compose(const Pixels& background, const Pixels& picture, int width, int height)
{
    // For a 1920x1080 display the background is scaled to 1960x1120, and row y of the result
    // copies 1920 pixels of scaled row y + 20 starting at column 20.
    const Pixels scaled = Scale(background, width + 2 * BACKGROUND_MARGIN, height + 2 * BACKGROUND_MARGIN);
    Pixels result;
    result.width = width;
    result.height = height;
    result.bytes.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row =
            &scaled.bytes[(static_cast<std::size_t>(y + BACKGROUND_MARGIN) * scaled.width + BACKGROUND_MARGIN) * 4];
        unsigned char* to = &result.bytes[static_cast<std::size_t>(y) * width * 4];
        std::copy(row, row + static_cast<std::size_t>(width) * 4, to);
    }
    const int left = (width - picture.width) / 2;
    // Rows run bottom first, so this is the picture's lowest row: an 800x600 picture on 1920x1080
    // starts at column 560, row 240.
    const int bottom = (height - picture.height) / 2;
    for (int y = std::max(0, -bottom); y < picture.height && bottom + y < height; ++y) {
        // A picture wider than the display gives a negative left; firstX skips its columns left of
        // the screen and lastX those right of it.
        const int firstX = std::max(0, -left);
        const int lastX = std::min(picture.width, width - left);
        // firstX and lastX are the same for every row, so an empty span ends the whole loop.
        if (firstX >= lastX) {
            break;
        }
        const unsigned char* from = &picture.bytes[(static_cast<std::size_t>(y) * picture.width + firstX) * 4];
        unsigned char* to = &result.bytes[(static_cast<std::size_t>(bottom + y) * width + left + firstX) * 4];
        std::copy(from, from + static_cast<std::size_t>(lastX - firstX) * 4, to);
    }
    return result;
}

} // namespace

std::string GetRegistryScreensaverPath()
{
    std::string folder;
    // The user setting "InstallPath" names a folder; a trailing slash is dropped before the file
    // name is appended.
    if (!platform::ReadUserSetting("InstallPath", &folder) || folder.empty()) {
        return std::string();
    }
    if (folder.back() == '/') {
        folder.pop_back();
    }
    const std::string path = folder + "/" + SCREENSAVER_FILE;
    if (!utils::FileExists(path)) {
        return std::string();
    }
    LogGreen("GetRegistryScreensaverPath: answer == " + path);
    return path;
}

std::string GetScreensaverPath1()
{
    const std::string path = ProgramPath();
    LogGreen("GetScreensaverPath1: path == " + path);
    const std::string::size_type slashPos = path.rfind('/');
    if (slashPos == std::string::npos) {
        return std::string();
    }
    // The screensaver launcher is looked for beside the running program.
    const std::string answer = path.substr(0, slashPos + 1) + SCREENSAVER_FILE;
    if (!utils::FileExists(answer)) {
        return std::string();
    }
    LogGreen("GetScreensaverPath1: answer == " + answer);
    return answer;
}

std::string GetScreensaverPath2()
{
    // The last resort checks nothing, so GetScreensaverPath never returns an empty path.
    const std::string path = utils::GetCurrentDirectoryString() + "/" + SCREENSAVER_FILE;
    LogGreen("GetScreensaverPath2: path == " + path);
    LogGreen("GetScreensaverPath2: answer == " + path);
    return path;
}

std::string GetScreensaverPath()
{
    // Order: the installed folder, then the program's folder, then the current directory.
    for (std::string (*way)() : {&GetRegistryScreensaverPath, &GetScreensaverPath1}) {
        const std::string path = way();
        if (!path.empty()) {
            return path;
        }
    }
    return GetScreensaverPath2();
}

bool InstallScreensaver()
{
    LastRefusal().clear();
    const std::string fileName = ConfigFileName();
    std::string text;
    if (!ReadConfig(fileName, text)) {
        // A read failure is reported as "no xscreensaver" only when the program is missing; a
        // missing home or an unreadable file gives "failed".
        return Refuse(platform::IsProgramOnPath("xscreensaver") ? REFUSED_FAILED : REFUSED_NO_XSCREENSAVER);
    }
    const std::string launcher = GetScreensaverPath();
    if (!CanLauncherStartTheGame(launcher)) {
        return false;
    }
    platform::XScreenSaverConfig config(text);
    // The launcher enters the settings in the same shell-word form that uninstall and the enabled
    // check compare against.
    config.Install(SCREENSAVER_TITLE, platform::ShellWord(launcher));
    // Refuse returns false, so a failed write both records "failed" and answers false.
    return WriteConfig(fileName, config) || Refuse(REFUSED_FAILED);
}

bool UninstallScreensaver()
{
    const std::string fileName = ConfigFileName();
    std::string text;
    if (!ReadConfig(fileName, text)) {
        return false;
    }
    platform::XScreenSaverConfig config(text);
    // Answers false when another screensaver is selected; the file is then left untouched.
    if (!config.Uninstall(platform::ShellWord(GetScreensaverPath()))) {
        WriteToLog("UninstallScreensaver: another screensaver is selected; nothing changed");
        return false;
    }
    return WriteConfig(fileName, config);
}

bool IsScreensaverEnabled()
{
    std::string text;
    if (!ReadConfig(ConfigFileName(), text)) {
        return false;
    }
    const std::string selected = platform::XScreenSaverConfig(text).GetSelectedCommand();
    // An empty selection never matches, even if the launcher path's shell word were empty.
    return !selected.empty() && selected == platform::ShellWord(GetScreensaverPath());
}

void InstallWallpaper(const std::string& file)
{
    LastRefusal().clear();
    // The picture is looked up under the current directory and must be a regular file, not a
    // folder.
    const std::string path = utils::GetCurrentDirectoryString() + "/" + file;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        LogError("No wallpaper picture " + path);
        Refuse(REFUSED_FAILED);
        return;
    }
    ApplyWallpaper(PlanWallpaper(path));
}

// The picture is made only when the desktop will take it, and kept with the
// user's data, where the desktop finds it again at the next login.
void InstallWallpaperAsBmp(const std::string& picture)
{
    LastRefusal().clear();
    const std::string folder = platform::GetUserDataFolder();
    if (folder.empty()) {
        LogError("No home folder: the wallpaper has no place to be kept");
        Refuse(REFUSED_FAILED);
        return;
    }
    const std::string target = folder + WALLPAPER_FILE;
    // Planning first means no BMP is made when the desktop has no known or installed tool;
    // PlanWallpaper has already recorded that refusal.
    const std::vector<std::vector<std::string>> commands = PlanWallpaper(target);
    if (commands.empty()) {
        return;
    }
    const platform::DisplaySize display = platform::GetDesktopDisplaySize();
    if (display.width <= 0 || display.height <= 0) {
        LogError("The display size is unknown: no wallpaper is made");
        Refuse(REFUSED_FAILED);
        return;
    }
    Pixels pixels;
    Pixels background;
    // Both the picture and the background must load; the background path is relative to the
    // current directory.
    if (!LoadPixels(picture, pixels) || !LoadPixels(WALLPAPER_BACKGROUND, background)) {
        Refuse(REFUSED_FAILED);
        return;
    }
    const Pixels wallpaper = Compose(background, pixels, display.width, display.height);
    // The data folder may not exist yet on a first run, so it is created before the BMP is
    // written.
    utils::CreateDirectories(folder);
    if (!ImageLoader::WriteBmp(target, wallpaper.bytes.data(), wallpaper.width, wallpaper.height)) {
        Refuse(REFUSED_FAILED);
        return;
    }
    ApplyWallpaper(commands);
}

// Returns a copy of the reason of the last refusal.
std::string GetDesktopRefusal() { return LastRefusal(); }

} // namespace Core
