#pragma once

#include <string>

// The few services of the application shell that every layer relies on,
// also before the application object exists: the data folder, the loading
// flag and message boxes. The shell sets the values and registers the box
// hook at start-up; the lower layers only read them.
namespace Core {

// The folder of the per-user files; ends with a path separator, or is empty
// (then the files live in the current folder). Set once at start-up, before
// the log is opened.
const std::string& GetDataFolder();
void SetDataFolder(const std::string& folder);

// True while the start-up script runs (the load phase).
bool IsLoading();
void SetLoading(bool loading);

// Whether the application's frame loop runs (false before it starts, after
// it ends, and without an application). The shell registers the query.
using RunningQuery = bool (*)();
void SetRunningQuery(RunningQuery query);
bool IsApplicationRunning();

// Shows a modal box on the main window and answers the button code (the
// platform's MB_ and ID codes). The shell registers its window's box, which
// keeps the game logic still while a box is open; until then the platform's
// box is shown, with the same log line in log-only mode.
using MessageBoxHook = int (*)(const std::string& text, const std::string& caption, unsigned type);
void SetMessageBoxHook(MessageBoxHook hook);
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type);

} // namespace Core
