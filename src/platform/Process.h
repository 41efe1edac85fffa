#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Starting other programs: never through a shell, so that no text given to
// them is ever read as a command. The callers write their own log lines.
namespace platform {

// Starts the program arguments[0] (looked up on PATH) with the whole list as
// its arguments and does not wait for it. False with the reason in *error
// when it cannot be started.
bool StartProcess(const std::vector<std::string>& arguments, std::string* error = nullptr);

// Runs the program arguments[0] (looked up on PATH) with the list as its
// arguments, waits for it and gives what it wrote to its standard output.
// A program that runs longer than PROGRAM_OUTPUT_SECONDS is ended, one
// that writes more than PROGRAM_OUTPUT_LIMIT bytes is cut off there; both,
// like a start that fails or an exit status other than 0, answer false
// with the reason in *error. Its standard error is dropped.
constexpr int PROGRAM_OUTPUT_SECONDS = 5;
constexpr std::size_t PROGRAM_OUTPUT_LIMIT = 1 << 20;
bool ReadProgramOutput(const std::vector<std::string>& arguments, std::string* output, std::string* error = nullptr);

// Tests put a recording starter in place of the real one; an empty function
// restores it.
using ProcessStarter = std::function<bool(const std::vector<std::string>& arguments, std::string* error)>;
void SetProcessStarterForTesting(ProcessStarter starter);

// Whether the address is a web address OpenLink accepts: http or https, a
// host part, no spaces or control characters.
bool IsWebLink(const std::string& address);

// Opens a web address in the desktop's browser ("xdg-open" with the address
// as its one argument). Anything but an http or https address is refused.
bool OpenLink(const std::string& address, std::string* error = nullptr);

} // namespace platform
