#include "platform/Process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

ProcessStarter& TestStarter()
{
    static ProcessStarter starter;
    return starter;
}

// Children are not waited for when they start; the ones that have ended
// are collected at the next start, so none is left a zombie for long.
std::vector<pid_t>& StartedChildren()
{
    static std::vector<pid_t> children;
    return children;
}

void CollectEndedChildren()
{
    auto& children = StartedChildren();
    children.erase(std::remove_if(children.begin(), children.end(),
                       [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
        children.end());
}

void SetError(std::string* error, const std::string& text)
{
    if (error) {
        *error = text;
    }
}

// The child starts with default signal handling, no blocked signals, no input
// and none of the game's open files.
class SpawnSettings {
public:
    SpawnSettings()
    {
        posix_spawnattr_init(&_attributes);
        posix_spawn_file_actions_init(&_actions);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigmask(&_attributes, &none);
        posix_spawnattr_setsigdefault(&_attributes, &all);
        posix_spawnattr_setflags(&_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        posix_spawn_file_actions_addopen(&_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&_actions, STDERR_FILENO + 1);
    }
    ~SpawnSettings()
    {
        posix_spawn_file_actions_destroy(&_actions);
        posix_spawnattr_destroy(&_attributes);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    const posix_spawnattr_t* Attributes() const { return &_attributes; }
    const posix_spawn_file_actions_t* Actions() const { return &_actions; }

private:
    posix_spawnattr_t _attributes;
    posix_spawn_file_actions_t _actions;
};

bool Spawn(const std::vector<std::string>& arguments, std::string* error)
{
    CollectEndedChildren();
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    SpawnSettings settings;
    pid_t pid = 0;
    int result = posix_spawnp(&pid, argv[0], settings.Actions(), settings.Attributes(), argv.data(), environ);
    if (result != 0) {
        SetError(error, "Cannot start " + arguments[0] + ": " + std::strerror(result));
        return false;
    }
    StartedChildren().push_back(pid);
    return true;
}

bool StartsWithNoCase(const std::string& text, const char* head)
{
    const std::size_t length = std::strlen(head);
    return text.size() >= length && strncasecmp(text.c_str(), head, length) == 0;
}

} // namespace

bool StartProcess(const std::vector<std::string>& arguments, std::string* error)
{
    if (arguments.empty() || arguments[0].empty()) {
        SetError(error, "No program to start");
        return false;
    }
    if (TestStarter()) {
        return TestStarter()(arguments, error);
    }
    return Spawn(arguments, error);
}

void SetProcessStarterForTesting(ProcessStarter starter) { TestStarter() = std::move(starter); }

bool IsWebLink(const std::string& address)
{
    std::size_t rest = 0;
    if (StartsWithNoCase(address, "http://")) {
        rest = 7;
    } else if (StartsWithNoCase(address, "https://")) {
        rest = 8;
    } else {
        return false;
    }
    if (address.size() == rest || address[rest] == '/') {
        return false;
    }
    return std::none_of(address.begin(), address.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

bool OpenLink(const std::string& address, std::string* error)
{
    if (!IsWebLink(address)) {
        SetError(error, "Not a web address: " + address);
        return false;
    }
    return StartProcess({"xdg-open", address}, error);
}

} // namespace platform
