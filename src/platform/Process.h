#pragma once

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
