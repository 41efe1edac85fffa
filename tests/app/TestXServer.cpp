/*
 * Starts a private Xvfb server in a forked child that is killed if the test process dies, learns
 * its display number through a pipe, and connects to it. Windows made through that connection are
 * drawn into by the program under test, and their pixels are read back as 0..255 colours. Start
 * must succeed before any other member is called, since every call uses the stored display. The
 * free functions wait for or kill a child program by pid and set it to -1 once reaped, so later
 * calls do nothing.
 */
#include "TestXServer.h"

#include "WaitFor.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace app_test {

namespace {

const unsigned long MAGENTA = 0xFF00FF;
// The longest wait for Xvfb to report its display number.
const auto BOUND = std::chrono::seconds(60);

// Shifts pixel and mask right until the mask's lowest bit is set, then scales the masked value to
// 0..255. For example, mask 0xFF0000 and pixel 0x80FF00 become 0xFF and 0x80, giving 128. A zero
// mask returns 0 at once, because the shift loop would never end.
int Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) {
        return 0;
    }
    while ((mask & 1) == 0) {
        mask >>= 1;
        pixel >>= 1;
    }
    return static_cast<int>((pixel & mask) * 255 / mask);
}

Colour ColourOf(XImage* image, int x, int y)
{
    const unsigned long pixel = XGetPixel(image, x, y);
    return Colour{Channel(pixel, image->red_mask), Channel(pixel, image->green_mask), Channel(pixel, image->blue_mask)};
}

} // namespace

bool Near(const Colour& a, const Colour& b)
{
    // Within 8 inclusive in all three channels.
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

TestXServer::~TestXServer()
{
    if (_display) {
        XCloseDisplay(_display);
    }
    // _server is -1 before Start and after a failed fork, so only a real child is signalled and
    // reaped.
    if (_server > 0) {
        ::kill(_server, SIGTERM);
        ::waitpid(_server, nullptr, 0);
    }
}

// Xvfb tells its display number once it takes connections.
::testing::AssertionResult TestXServer::Start()
{
    // With -displayfd, Xvfb writes its display number and a newline to the pipe's write end. The
    // parent reads until that newline arrives, the pipe reaches end of file, or BOUND passes.
    int pipe[2];
    if (::pipe(pipe) != 0) {
        return ::testing::AssertionFailure() << "no pipe for Xvfb";
    }
    _server = ::fork();
    if (_server < 0) {
        return ::testing::AssertionFailure() << "no process for Xvfb";
    }
    // In the child, execlp replaces the process with Xvfb. _exit(127) runs only if that exec
    // fails.
    if (_server == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(pipe[0]);
        const std::string fd = std::to_string(pipe[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
            static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipe[1]);
    std::string number;
    pollfd reading{pipe[0], POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + BOUND;
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        // The 100 ms poll timeout lets the deadline be checked again. The number may arrive in
        // pieces, so reads are appended.
        if (::poll(&reading, 1, 100) > 0) {
            char text[16];
            const ssize_t size = ::read(pipe[0], text, sizeof text);
            if (size <= 0) {
                break;
            }
            number.append(text, static_cast<std::size_t>(size));
        }
    }
    ::close(pipe[0]);
    if (number.find('\n') == std::string::npos) {
        return ::testing::AssertionFailure() << "Xvfb did not start (tools/setup.sh --tests installs it)";
    }
    // For example, "1\n" gives ":1".
    _name = ":" + number.substr(0, number.find('\n'));
    _display = XOpenDisplay(_name.c_str());
    if (!_display) {
        return ::testing::AssertionFailure() << "cannot connect to Xvfb on " << _name;
    }
    return ::testing::AssertionSuccess();
}

unsigned long TestXServer::MakeWindow(int width, int height)
{
    const Window window = XCreateSimpleWindow(_display, DefaultRootWindow(_display), 0, 0,
        static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, MAGENTA);
    XMapWindow(_display, window);
    // XSync waits until the server has handled the create and map requests before the window id is
    // returned.
    XSync(_display, False);
    return window;
}

void TestXServer::ResizeWindow(unsigned long window, int width, int height)
{
    XResizeWindow(_display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(_display, False);
}

void TestXServer::DestroyWindow(unsigned long window)
{
    XDestroyWindow(_display, window);
    XSync(_display, False);
}

void TestXServer::MarkVirtualRoot(unsigned long window)
{
    // The property's value is the window's own id, given as one 32-bit item.
    const Window self = window;
    XChangeProperty(_display, window, XInternAtom(_display, "__SWM_VROOT", False), XA_WINDOW, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*>(&self), 1);
    XSync(_display, False);
}

Colour TestXServer::ReadPixel(unsigned long window, int x, int y)
{
    XImage* image = XGetImage(_display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    // A null image yields -1 in every channel.
    if (!image) {
        return Colour{-1, -1, -1};
    }
    const Colour colour = ColourOf(image, 0, 0);
    XDestroyImage(image);
    return colour;
}

std::vector<Colour> TestXServer::ReadWindow(unsigned long window, int width, int height)
{
    std::vector<Colour> pixels;
    XImage* image = XGetImage(_display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
        AllPlanes, ZPixmap);
    if (!image) {
        return pixels;
    }
    // Pixels are stored row-major, so (x, y) is at index y * width + x.
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back(ColourOf(image, x, y));
        }
    }
    XDestroyImage(image);
    return pixels;
}

std::vector<unsigned long> TestXServer::TopLevelWindows()
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<unsigned long> windows;
    // A failed query leaves the list empty.
    if (XQueryTree(_display, DefaultRootWindow(_display), &root, &parent, &children, &count)) {
        windows.assign(children, children + count);
        XFree(children);
    }
    return windows;
}

std::string Hex(unsigned long window)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

bool HasEnded(pid_t& program, int* status)
{
    // A non-positive pid counts as ended and leaves *status untouched.
    if (program <= 0) {
        return true;
    }
    int result = 0;
    // With WNOHANG, any result other than the pid (0 while running, -1 on error) means not ended.
    if (::waitpid(program, &result, WNOHANG) != program) {
        return false;
    }
    program = -1;
    *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return true;
}

int WaitForEnd(pid_t& program, std::chrono::seconds bound)
{
    // This stays -1 when the pid was already non-positive, because HasEnded then sets nothing.
    int status = -1;
    if (testing_support::WaitFor([&] { return HasEnded(program, &status); }, bound)) {
        return status;
    }
    // When the bound passes, the program is killed and reaped so it does not outlive the test.
    EndProgram(program);
    return -1;
}

void EndProgram(pid_t& program)
{
    if (program > 0) {
        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
        // Setting -1 makes a second call do nothing.
        program = -1;
    }
}

} // namespace app_test
