/*
 * Turns the argument list into a CommandLine. The result is first reset to defaults, then
 * arguments are walked from index 1. A screensaver switch counts only in first place,
 * "--root"/"-root" and the window-ID switches rebuild the host window, and other arguments without
 * "--" are skipped. The four test switches each consume the next argument as their value. The
 * first unknown switch, missing value or bad value stops the walk with false and a message.
 */
#include "app/CommandLine.h"

#include "platform/ForeignWindow.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// True only when from_chars consumes the whole text and at least one character: "12x" stops at 'x'
// (last != end), "" leaves last == text, and " 5" fails because from_chars skips no spaces.
template <class T>
bool ReadWhole(const char* text, T& value)
{
    const char* end = text + std::strlen(text);
    auto [last, error] = std::from_chars(text, end, value);
    return error == std::errc() && last == end && last != text;
}

// Answers false so that callers can write "return Fail(...)"; a null error just drops the message.
bool Fail(std::string* error, const std::string& problem)
{
    if (error) {
        *error = problem;
    }
    return false;
}

} // namespace

const char* GetCommandLineUsage()
{
    return "Usage: aquarium [-screensaver [--root | --window-id ID]] [--frames N] [--fixed-step SECONDS] [--seed N] "
           "[--events FILE]";
}

bool ParseCommandLine(int argc, const char* const* argv, CommandLine& line, std::string* error)
{
    // Resetting first means a reused CommandLine keeps nothing from an earlier parse.
    line = CommandLine();
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // Only at i == 1: a later "-screensaver" has no "--" and is not "-window-id", so it is
        // skipped as a system argument.
        if (i == 1 && (name == "-screensaver" || name == "/screensaver")) {
            line.screensaver = true;
            continue;
        }
        if (name == "--root" || name == "-root") {
            // A fresh HostWindow clears any ID left by an earlier "--window-id", so the last
            // window switch given decides.
            line.options.hostWindow = platform::HostWindow();
            line.options.hostWindow.kind = platform::HostWindow::Kind::Root;
            line.options.hostWindow.origin = "--root";
            continue;
        }
        // Single-dash arguments other than "-window-id" (and "-root", handled above) are passed
        // over without error.
        if (name.compare(0, 2, "--") != 0 && name != "-window-id") {
            continue;
        }
        // Any other "--" switch is an error, even one that would need no value.
        if (name != "--frames" && name != "--fixed-step" && name != "--seed" && name != "--events"
            && name != "--window-id" && name != "-window-id") {
            return Fail(error, "Unknown argument \"" + name + "\"");
        }
        // For example "--seed" as the last argument has no value to read.
        if (i + 1 >= argc) {
            return Fail(error, name + " needs a value");
        }
        // The pre-increment consumes the value, so the loop never treats it as a switch.
        const char* value = argv[++i];
        bool valid = true;
        if (name == "--window-id" || name == "-window-id") {
            line.options.hostWindow = platform::HostWindow();
            valid = platform::ParseWindowId(value, line.options.hostWindow.id);
            line.options.hostWindow.kind = platform::HostWindow::Kind::Id;
            line.options.hostWindow.origin = "--window-id";
        } else if (name == "--frames") {
            valid = ReadWhole(value, line.options.frameLimit) && line.options.frameLimit >= 0;
        } else if (name == "--fixed-step") {
            double step = 0.0;
            // Accepts 0 < step <= 1, for example "0.02"; "0" and "1.5" are rejected.
            valid = ReadWhole(value, step) && step > 0.0 && step <= 1.0;
            line.options.fixedStep = static_cast<float>(step);
        } else if (name == "--seed") {
            unsigned long long seed = 0;
            // Read into a 64-bit type first so that "4294967296" parses but fails the 32-bit range
            // check; text starting with '-' is refused before parsing.
            valid = value[0] != '-' && ReadWhole(value, seed) && seed <= std::numeric_limits<std::uint32_t>::max();
            line.options.hasSeed = true;
            line.options.seed = static_cast<std::uint32_t>(seed);
        } else {
            line.eventsFile = value;
            valid = !line.eventsFile.empty();
        }
        if (!valid) {
            return Fail(error, "Bad value \"" + std::string(value) + "\" for " + name);
        }
    }
    return true;
}
