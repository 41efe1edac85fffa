#pragma once

#include "app/Application.h"

#include <string>

// The program's switches:
//   --frames N        the run ends once N frames have been drawn
//   --fixed-step S    the clock advances S seconds per frame (S > 0)
//   --seed N          seeds the random generator with N (0 .. 2^32 - 1)
//   --events FILE     replays the input events of the file (EventReplay)
struct CommandLine {
    ApplicationOptions options;
    std::string eventsFile;
};

// False with the problem in *error when an argument is unknown or a value is
// missing or malformed.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string* error);

// The usage line for the log.
const char* GetCommandLineUsage();
