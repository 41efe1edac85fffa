/*
 * Starts other programs with posix_spawnp, which searches PATH, with a fixed child setup and never
 * through a shell. StartProcess does not wait for its child. It keeps the pid, and children that
 * have ended are reaped without blocking at the next spawn. ReadProgramOutput pipes the child's
 * standard output and reads it with poll until the pipe ends, the size limit is reached or a
 * shared deadline passes. It kills the child on a timeout or overflow, then waits for the exit
 * status. A test starter replaces only StartProcess, and OpenLink through it, after an address has
 * passed IsWebLink.
 */
#include "platform/Process.h"

#include "platform/ErrorText.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Passed to posix_spawnp so that each child inherits the game's environment.
extern char** environ;

namespace platform {

namespace {

// An empty function means the real spawn is used, as tested by its bool conversion.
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
    // waitpid returns 0 while the child runs, so that pid is kept. It returns the pid once the
    // child is reaped, or -1 when the pid is no longer a child, and both remove it.
    children.erase(std::remove_if(children.begin(), children.end(),
                       [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
        children.end());
}

// The child starts with default signal handling, no blocked signals, no input
// and none of the game's open files; given an output, its standard output
// goes there and its standard error nowhere.
class SpawnSettings {
public:
    // An output of -1 lets the child keep the game's standard output and error. File actions run
    // in the order they are added, so the output is duplicated onto descriptor 1 before every
    // descriptor above 2 is closed.
    explicit SpawnSettings(int output = -1)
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
        if (output >= 0) {
            posix_spawn_file_actions_adddup2(&_actions, output, STDOUT_FILENO);
            posix_spawn_file_actions_addopen(&_actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        }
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

// The child's process id, or -1 when it cannot be started (reported in
// *error).
pid_t SpawnChild(const std::vector<std::string>& arguments, int output, std::string* error)
{
    // The pointers borrow from arguments, which must stay alive until posix_spawnp returns.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    SpawnSettings settings(output);
    pid_t pid = 0;
    // posix_spawnp returns the error number instead of setting errno, hence strerror(result).
    int result = posix_spawnp(&pid, argv[0], settings.Actions(), settings.Attributes(), argv.data(), environ);
    if (result != 0) {
        SetError(error, "Cannot start " + arguments[0] + ": " + std::strerror(result));
        return -1;
    }
    return pid;
}

bool Spawn(const std::vector<std::string>& arguments, std::string* error)
{
    // Reaping before each start keeps the list from growing with ended children.
    CollectEndedChildren();
    const pid_t pid = SpawnChild(arguments, -1, error);
    if (pid < 0) {
        return false;
    }
    StartedChildren().push_back(pid);
    return true;
}

// Reads the pipe until its end, the limit or the deadline; false when the
// deadline passed first.
bool ReadUntilEnd(int pipe, std::string& output, std::chrono::steady_clock::time_point deadline)
{
    char buffer[4096];
    for (;;) {
        // The remaining time is recomputed on every pass, so retries after EINTR do not extend the
        // deadline. Less than 1 ms left counts as passed.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd reading{pipe, POLLIN, 0};
        const int ready = ::poll(&reading, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            return false;
        }
        if (ready < 0) {
            // The output cannot be read further; the exit status tells the rest.
            return true;
        }
        const ssize_t size = ::read(pipe, buffer, sizeof buffer);
        if (size < 0 && errno == EINTR) {
            continue;
        }
        // A read of 0 means every writer has closed the pipe, and a read error also ends reading.
        if (size <= 0) {
            return true;
        }
        // Appends no more than the limit allows: with 1048000 bytes held and 4096 read, only 576
        // are kept.
        output.append(buffer, std::min(static_cast<std::size_t>(size), PROGRAM_OUTPUT_LIMIT - output.size()));
        if (output.size() >= PROGRAM_OUTPUT_LIMIT) {
            return true;
        }
    }
}

// The child's exit status once it has ended, or -1 when it is still running
// at the deadline (it is ended then) or ended by a signal.
int WaitForChild(pid_t pid, std::chrono::steady_clock::time_point deadline)
{
    int status = 0;
    for (;;) {
        // Polls every 5 ms instead of blocking, so the deadline can be checked.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (done < 0 && errno != EINTR) {
            return -1;
        }
        // A child still running at the deadline is killed and then reaped with a blocking wait.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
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
    // Arguments are checked first, so the test starter never sees an empty program name.
    if (TestStarter()) {
        return TestStarter()(arguments, error);
    }
    return Spawn(arguments, error);
}

bool ReadProgramOutput(const std::vector<std::string>& arguments, std::string* output, std::string* error)
{
    output->clear();
    if (arguments.empty() || arguments[0].empty()) {
        SetError(error, "No program to run");
        return false;
    }
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        SetError(error, "Cannot run " + arguments[0] + ": " + std::strerror(errno));
        return false;
    }
    const pid_t pid = SpawnChild(arguments, pipe[1], error);
    ::close(pipe[1]);
    if (pid < 0) {
        ::close(pipe[0]);
        return false;
    }
    // Reading and waiting share this one deadline, so the whole run lasts about 5 s at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(PROGRAM_OUTPUT_SECONDS);
    const bool ended = ReadUntilEnd(pipe[0], *output, deadline);
    const bool cut = output->size() >= PROGRAM_OUTPUT_LIMIT;
    ::close(pipe[0]);
    // A killed child ends by a signal, so WaitForChild gives -1 for it.
    if (!ended || cut) {
        ::kill(pid, SIGKILL);
    }
    const int status = WaitForChild(pid, deadline);
    // A timeout is reported before the size limit, and both before the exit status. Status -1,
    // which means killed or lost, reports a failure without a number.
    if (!ended) {
        SetError(error, arguments[0] + " did not end within " + std::to_string(PROGRAM_OUTPUT_SECONDS) + " s");
        return false;
    }
    if (cut) {
        SetError(error, arguments[0] + " wrote more than " + std::to_string(PROGRAM_OUTPUT_LIMIT) + " bytes");
        return false;
    }
    if (status != 0) {
        SetError(error, arguments[0] + " failed" + (status > 0 ? " with exit status " + std::to_string(status) : ""));
        return false;
    }
    return true;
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
    // The address is passed as a single argument, and only after IsWebLink has accepted it.
    return StartProcess({"xdg-open", address}, error);
}

} // namespace platform
