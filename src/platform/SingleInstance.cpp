/*
 * Keeps one running copy per lock name. Acquire takes a non-blocking exclusive flock on the lock
 * file and keeps its descriptor in State for the object's life; a copy that finds the lock taken
 * creates the request file instead. WatchRaiseRequests starts a watcher thread that waits on
 * inotify for that file, deletes it and pushes a raise event to the SDL queue. StopWatching ends
 * the watcher by writing to an eventfd, and the destructor calls it before closing the lock
 * descriptor.
 */
#include "platform/SingleInstance.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace platform {

// State shared by the methods: folder ends with '/' unless it is empty, and lockFd and stopFd are
// -1 while not open.
struct SingleInstance::State {
    int lockFd = -1;
    std::string folder;
    std::string requestName;
    int stopFd = -1;
    std::thread watcher;
};

namespace {

// Takes and removes the request, then queues the event.
void DeliverRequest(const std::string& path)
{
    // Only one unlink of a given request file can succeed, so the start-up check and an inotify
    // event for the same file yield one event; if the file is absent, nothing is pushed.
    if (::unlink(path.c_str()) != 0) {
        return;
    }
    SDL_Event event;
    SDL_zero(event);
    event.type = RaiseRequestEventType();
    SDL_PushEvent(&event);
}

void Watch(int inotifyFd, int stopFd, std::string folder, std::string requestName)
{
    const std::string requestPath = folder + requestName;
    // A request left before the watch began is answered too.
    DeliverRequest(requestPath);
    // Aligned so the cast to inotify_event below reads each header at a valid address.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        // Rebuilt on each pass so the revents that poll wrote last time are cleared.
        pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        // The stop descriptor is checked before reading, so a stop ends the thread even when
        // requests are pending.
        if (fds[1].revents != 0) {
            break;
        }
        const ssize_t length = ::read(inotifyFd, buffer, sizeof buffer);
        if (length <= 0) {
            continue;
        }
        // Each record is a header followed by len bytes of name, so the cursor moves past both;
        // len is 0 for events on the folder itself, which carry no name.
        for (ssize_t at = 0; at < length;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && requestName == event->name) {
                DeliverRequest(requestPath);
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    ::close(inotifyFd);
}

// Lets names be joined directly; an empty folder stays empty, so the joined paths are then
// relative to the working folder.
std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

} // namespace

std::string GetLockFolder(const std::string& fallback)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset or relative runtime folder falls back.
    if (runtime && runtime[0] == '/') {
        return WithSlash(runtime);
    }
    return WithSlash(fallback);
}

unsigned RaiseRequestEventType()
{
    // Registered on the first call only; every later call returns the same type.
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

SingleInstance::SingleInstance() : _state(new State()) {}

SingleInstance::~SingleInstance()
{
    // Stops and joins the watcher before the lock is released by closing its descriptor.
    StopWatching();
    if (_state->lockFd >= 0) {
        ::close(_state->lockFd);
    }
}

bool SingleInstance::Acquire(const std::string& folder, const std::string& name, std::string* problem)
{
    _state->folder = WithSlash(folder);
    _state->requestName = name + ".raise";
    // For name "game" the files are "game.lock" and "game.raise" in the same folder.
    const std::string lockPath = _state->folder + name + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (problem) {
            *problem = "Cannot open the lock file " + lockPath + ": " + std::strerror(errno);
        }
        return true;
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved because close may change errno.
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK) {
            if (problem) {
                *problem = "Cannot lock " + lockPath + ": " + std::strerror(error);
            }
            return true;
        }
        // Creating and closing the file raises IN_CLOSE_WRITE in the holder's watcher; if it
        // cannot be made, this copy still reports false.
        const int request =
            ::open((_state->folder + _state->requestName).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (request >= 0) {
            ::close(request);
        }
        return false;
    }
    // The lock lasts until this descriptor is closed.
    _state->lockFd = fd;
    return true;
}

void SingleInstance::StopWatching()
{
    if (_state->watcher.joinable()) {
        const std::uint64_t one = 1;
        // Writing 1 makes the eventfd readable, which ends the watcher's poll; the thread is
        // joined only when the write went through, since otherwise join could wait forever.
        if (::write(_state->stopFd, &one, sizeof one) == static_cast<ssize_t>(sizeof one)) {
            _state->watcher.join();
        } else {
            _state->watcher.detach();
        }
    }
    if (_state->stopFd >= 0) {
        ::close(_state->stopFd);
        _state->stopFd = -1;
    }
}

bool SingleInstance::IsHeld() const { return _state->lockFd >= 0; }

void SingleInstance::WatchRaiseRequests()
{
    // Only the lock holder watches, and only one watcher at a time.
    if (!IsHeld() || _state->watcher.joinable()) {
        return;
    }
    // Registers the event type on this thread before the watcher can push it.
    RaiseRequestEventType();
    const int inotifyFd = ::inotify_init1(IN_CLOEXEC);
    if (inotifyFd < 0) {
        return;
    }
    // The folder is watched because the request file may not exist yet; IN_MOVED_TO also catches a
    // file renamed into place.
    if (::inotify_add_watch(inotifyFd, _state->folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        ::close(inotifyFd);
        return;
    }
    _state->stopFd = ::eventfd(0, EFD_CLOEXEC);
    if (_state->stopFd < 0) {
        ::close(inotifyFd);
        return;
    }
    // The thread gets its own copies of the strings and owns inotifyFd, which it closes when it
    // ends.
    _state->watcher = std::thread(Watch, inotifyFd, _state->stopFd, _state->folder, _state->requestName);
}

} // namespace platform
