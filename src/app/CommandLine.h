#pragma once

#include "app/Application.h"

#include <string>

// The program's switches. A first argument of exactly "-screensaver" or
// "/screensaver" runs the screensaver. As an XScreenSaver display hack it
// draws in an existing window instead of opening its own (with two dashes or
// one, as XScreenSaver writes them; the last one given counts):
//   --root            the root window (or the screensaver's virtual root)
//   --window-id ID    the X window ID, decimal or 0x hexadecimal
// Other arguments that do not start with "--" are the system's and are
// ignored. For tests and benchmarks:
//   --frames N        the run ends once N frames have been drawn
//   --fixed-step S    the clock advances S seconds per frame (S > 0)
//   --seed N          seeds the random generator with N (0 .. 2^32 - 1)
//   --events FILE     replays the input events of the file (EventReplay)
struct CommandLine {
    // options.hostWindow holds the window of --root or --window-id.
    ApplicationOptions options;
    std::string eventsFile;
    bool screensaver = false;
};

// False with the problem in *error when an argument is unknown or a value is
// missing or malformed.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string* error);

// The usage line for the log.
const char* GetCommandLineUsage();
