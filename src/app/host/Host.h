#pragma once

#include <string>

// The few services of the application shell that the foundation and the
// graphics layer rely on before the application object exists: the data
// folder, the loading flag and the main window's message boxes.
namespace Core {

// The folder of the per-user files; ends with a path separator, or is empty
// (then the files live in the current folder). Set once at start-up, before
// the log is opened.
const std::string& GetDataFolder();
void SetDataFolder(const std::string& folder);

// True while the start-up script runs (the load phase).
bool IsLoading();
void SetLoading(bool loading);

} // namespace Core

namespace utils {

// Creates every folder named by the text before each separator ('\\' or '/')
// of the path. Errors, an existing folder included, are ignored.
void CreateDirectories(const std::string& path);

} // namespace utils

class Window {
public:
    // Shows a modal box on the main window and answers the button code. While
    // any box is open the window procedure runs no game logic.
    static int MessageBox(void* windowHandle, const std::string& text, const std::string& caption, unsigned type);
    static int& OpenMessageBoxCount();
};
