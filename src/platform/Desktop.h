#pragma once

#include <string>
#include <vector>

// What the program asks of the user's desktop: its size, whether a program
// is installed, and how the desktop's own tools set the wallpaper. Nothing
// here starts a program or writes a file; the callers do, and log.
namespace platform {

struct DisplaySize {
    int width = 0;
    int height = 0;
};

// The desktop size of the first display; 0 x 0 when it cannot be asked.
DisplaySize GetDesktopDisplaySize();
// Tests answer a size of their own; 0 x 0 asks the display again.
void SetDesktopDisplaySizeForTesting(DisplaySize size);

// Whether an executable file of that name is in one of the folders of $PATH.
bool IsProgramOnPath(const std::string& name);
// Whether the path names a regular file the user may run.
bool IsExecutableFile(const std::string& path);

// "file://" and the absolute path, every byte but unreserved ones and '/'
// percent-encoded.
std::string FileUri(const std::string& absolutePath);

// The first desktop of the list ($XDG_CURRENT_DESKTOP: names separated by
// ':') whose wallpaper setting tool is known; empty when none has one.
std::string WallpaperDesktop(const std::string& desktops);
// The program that sets the wallpaper on that desktop; empty for an unknown
// one.
std::string WallpaperTool(const std::string& desktop);

// The command that lists the Xfce desktop's settings, and the properties
// of that listing that hold a monitor's picture on a workspace (every
// "/backdrop/.../last-image", in the listing's order).
std::vector<std::string> XfceListCommand();
std::vector<std::string> XfceImageProperties(const std::string& listing);

// The commands (each an argument list, never a shell line) that make the
// picture the wallpaper, stretched over the screen, on WallpaperDesktop of
// the list; empty when there is none. On Xfce one command sets each of the
// given picture properties; without any, the first monitor's of the first
// workspace.
std::vector<std::vector<std::string>> WallpaperCommands(const std::string& desktops, const std::string& picturePath,
    const std::vector<std::string>& xfceProperties = {});

} // namespace platform
