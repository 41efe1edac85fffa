#include "platform/Desktop.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

DisplaySize& TestDisplaySize()
{
    static DisplaySize size;
    return size;
}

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

std::vector<std::string> Gsettings(const std::string& schema, const std::string& key, const std::string& value)
{
    return {"gsettings", "set", schema, key, value};
}

} // namespace

DisplaySize GetDesktopDisplaySize()
{
    if (TestDisplaySize().width > 0 && TestDisplaySize().height > 0) {
        return TestDisplaySize();
    }
    DisplaySize size;
    const bool wasInitialised = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!wasInitialised && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return size;
    }
    SDL_DisplayMode mode;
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
    if (path == nullptr || name.empty() || name.find('/') != std::string::npos) {
        return false;
    }
    for (const std::string& folder : Split(path, ':')) {
        // An empty entry is the current folder, which is never searched on
        // the program's behalf.
        if (folder.empty()) {
            continue;
        }
        const std::string file = folder + "/" + name;
        struct stat info;
        if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(file.c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

std::string FileUri(const std::string& absolutePath)
{
    std::string uri = "file://";
    for (unsigned char c : absolutePath) {
        if (IsUnreserved(c)) {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

std::vector<std::vector<std::string>> WallpaperCommands(const std::string& desktops, const std::string& picturePath)
{
    for (const std::string& desktop : Split(desktops, ':')) {
        if (UsesGnomeBackground(desktop)) {
            const char* schema = "org.gnome.desktop.background";
            return {Gsettings(schema, "picture-uri", FileUri(picturePath)),
                    Gsettings(schema, "picture-uri-dark", FileUri(picturePath)),
                    Gsettings(schema, "picture-options", "stretched")};
        }
        if (desktop == "X-Cinnamon" || desktop == "Cinnamon") {
            const char* schema = "org.cinnamon.desktop.background";
            return {Gsettings(schema, "picture-uri", FileUri(picturePath)),
                    Gsettings(schema, "picture-options", "stretched")};
        }
        if (desktop == "MATE") {
            const char* schema = "org.mate.background";
            return {Gsettings(schema, "picture-filename", picturePath),
                    Gsettings(schema, "picture-options", "stretched")};
        }
        if (desktop == "KDE") {
            return {{"plasma-apply-wallpaperimage", picturePath}};
        }
        if (desktop == "XFCE") {
            return {{"xfconf-query", "--channel", "xfce4-desktop", "--property",
                     "/backdrop/screen0/monitor0/workspace0/last-image", "--create", "--type", "string", "--set",
                     picturePath}};
        }
    }
    return {};
}

} // namespace platform
