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

// "file://" and the absolute path, every byte but unreserved ones and '/'
// percent-encoded.
std::string FileUri(const std::string& absolutePath);

// The commands (each an argument list, never a shell line) that make the
// picture the wallpaper, stretched over the screen, on the first desktop of
// the list ($XDG_CURRENT_DESKTOP: names separated by ':') that has a known
// setting tool; empty when none has one.
std::vector<std::vector<std::string>> WallpaperCommands(const std::string& desktops, const std::string& picturePath);

} // namespace platform
