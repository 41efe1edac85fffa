/*
 * Answers what the program needs to know about the user's desktop without starting any program:
 * the first display's size (which a test can override), whether a program is on $PATH, and the
 * argument lists that set the wallpaper. WallpaperDesktop picks the first name in the
 * ':'-separated list that WallpaperTool knows, and WallpaperCommands builds that desktop's
 * commands from the same choice. On Xfce the caller runs XfceListCommand first, passes its output
 * through XfceImageProperties, and hands the result to WallpaperCommands.
 */
#include "platform/Desktop.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The size shared by GetDesktopDisplaySize and SetDesktopDisplaySizeForTesting; the default 0 x 0
// means no test size is set.
DisplaySize& TestDisplaySize()
{
    static DisplaySize size;
    return size;
}

// Empty parts are kept: "a::b" gives "a", "", "b", and an empty text gives one empty part, which
// callers must skip or treat as unknown.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        std::string::size_type end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// The RFC 3986 unreserved characters plus '/', so that FileUri keeps the path's separators
// literal.
bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

// The desktops whose wallpaper lives in the GNOME settings schema (with its
// separate key for the dark style).
bool UsesGnomeBackground(const std::string& desktop)
{
    return desktop == "GNOME" || desktop == "Unity" || desktop == "Budgie";
}

const char* const XFCE_CHANNEL = "xfce4-desktop";
// The property of the first monitor's picture on the first workspace, under
// the name older Xfce versions give it.
const char* const XFCE_FIRST_IMAGE = "/backdrop/screen0/monitor0/workspace0/last-image";

std::vector<std::string> Gsettings(const std::string& schema, const std::string& key, const std::string& value)
{
    return {"gsettings", "set", schema, key, value};
}

} // namespace

DisplaySize GetDesktopDisplaySize()
{
    // The test size counts only when both sides are positive; a half-set size asks the display.
    if (TestDisplaySize().width > 0 && TestDisplaySize().height > 0) {
        return TestDisplaySize();
    }
    DisplaySize size;
    const bool wasInitialised = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    // Video is started only for this question when it was not running, and is quit again below, so
    // the caller's SDL state is left as it was; a failed start answers 0 x 0.
    if (!wasInitialised && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return size;
    }
    SDL_DisplayMode mode;
    // On failure the size stays 0 x 0.
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        size.width = mode.w;
        size.height = mode.h;
    }
    if (!wasInitialised) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return size;
}

void SetDesktopDisplaySizeForTesting(DisplaySize size) { TestDisplaySize() = size; }

bool IsProgramOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    // A name containing '/' is a path, not a program name to search for.
    if (path == nullptr || name.empty() || name.find('/') != std::string::npos) {
        return false;
    }
    for (const std::string& folder : Split(path, ':')) {
        // An empty entry is the current folder, which is never searched on
        // the program's behalf.
        if (!folder.empty() && IsExecutableFile(folder + "/" + name)) {
            return true;
        }
    }
    return false;
}

bool IsExecutableFile(const std::string& path)
{
    struct stat info;
    // S_ISREG rules out directories, which can also pass the X_OK check.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string FileUri(const std::string& absolutePath)
{
    std::string uri = "file://";
    for (unsigned char c : absolutePath) {
        if (IsUnreserved(c)) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            // Each other byte becomes '%' and two upper-case hex digits, e.g. a space becomes
            // "%20"; the buffer holds those three characters and the terminator.
            std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

std::string WallpaperDesktop(const std::string& desktops)
{
    // For "ubuntu:GNOME", "ubuntu" has no tool, so "GNOME" is chosen.
    for (const std::string& desktop : Split(desktops, ':')) {
        if (!WallpaperTool(desktop).empty()) {
            return desktop;
        }
    }
    return std::string();
}

std::string WallpaperTool(const std::string& desktop)
{
    if (UsesGnomeBackground(desktop) || desktop == "X-Cinnamon" || desktop == "Cinnamon" || desktop == "MATE") {
        return "gsettings";
    }
    if (desktop == "KDE") {
        return "plasma-apply-wallpaperimage";
    }
    if (desktop == "XFCE") {
        return "xfconf-query";
    }
    return std::string();
}

std::vector<std::string> XfceListCommand() { return {"xfconf-query", "--channel", XFCE_CHANNEL, "--list"}; }

std::vector<std::string> XfceImageProperties(const std::string& listing)
{
    const std::string head = "/backdrop/";
    const std::string tail = "/last-image";
    std::vector<std::string> properties;
    for (std::string line : Split(listing, '\n')) {
        // Trailing whitespace, including a '\r' from CRLF output, is trimmed so that the
        // "/last-image" test matches.
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) {
            line.pop_back();
        }
        // The strictly greater size rules out "/backdrop//last-image" with nothing between the two
        // parts; a repeated line keeps only its first place.
        if (line.size() > head.size() + tail.size() && line.compare(0, head.size(), head) == 0
            && line.compare(line.size() - tail.size(), tail.size(), tail) == 0
            && std::find(properties.begin(), properties.end(), line) == properties.end()) {
            properties.push_back(line);
        }
    }
    return properties;
}

std::vector<std::vector<std::string>> WallpaperCommands(const std::string& desktops, const std::string& picturePath,
    const std::vector<std::string>& xfceProperties)
{
    // An unknown desktop gives an empty name, which matches no branch and ends in the empty list.
    const std::string desktop = WallpaperDesktop(desktops);
    if (UsesGnomeBackground(desktop)) {
        const char* schema = "org.gnome.desktop.background";
        // Both the light and the dark keys are set so that the picture shows in either style.
        return {Gsettings(schema, "picture-uri", FileUri(picturePath)),
                Gsettings(schema, "picture-uri-dark", FileUri(picturePath)),
                Gsettings(schema, "picture-options", "stretched")};
    }
    if (desktop == "X-Cinnamon" || desktop == "Cinnamon") {
        const char* schema = "org.cinnamon.desktop.background";
        return {Gsettings(schema, "picture-uri", FileUri(picturePath)), Gsettings(schema, "picture-options", "stretched")};
    }
    if (desktop == "MATE") {
        const char* schema = "org.mate.background";
        // MATE's key takes the plain path, not a file URI.
        return {Gsettings(schema, "picture-filename", picturePath), Gsettings(schema, "picture-options", "stretched")};
    }
    if (desktop == "KDE") {
        return {{"plasma-apply-wallpaperimage", picturePath}};
    }
    if (desktop == "XFCE") {
        std::vector<std::vector<std::string>> commands;
        // Without listed properties, only the first monitor's picture on the first workspace is
        // set.
        for (const std::string& property : xfceProperties.empty() ? std::vector<std::string>{XFCE_FIRST_IMAGE}
                                                                 : xfceProperties) {
            // --create and --type make the property when the listing did not have it.
            commands.push_back({"xfconf-query", "--channel", XFCE_CHANNEL, "--property", property, "--create",
                "--type", "string", "--set", picturePath});
        }
        return commands;
    }
    return {};
}

} // namespace platform
