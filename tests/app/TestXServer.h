#pragma once

// A real X server of a test's own (Xvfb on a free display number) and the
// test's connection to it: windows the test makes for the program to draw
// in, and their pixels read back from the server. The header keeps Xlib's
// names out of the tests that include it.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

struct _XDisplay;

namespace app_test {

struct Colour {
    int r, g, b;
};

// Each channel within a few units of the other's.
bool Near(const Colour& a, const Colour& b);

class TestXServer {
public:
    TestXServer() = default;
    ~TestXServer();
    TestXServer(const TestXServer&) = delete;
    TestXServer& operator=(const TestXServer&) = delete;

    // Starts the server and connects to it; it ends with the test program
    // if nothing else ends it. A failure says what is missing.
    ::testing::AssertionResult Start();
    // The display's name, for $DISPLAY.
    const std::string& GetName() const { return _name; }
    _XDisplay* GetDisplay() const { return _display; }

    // A plain window on the root, mapped, its background magenta.
    unsigned long MakeWindow(int width, int height);
    void ResizeWindow(unsigned long window, int width, int height);
    void DestroyWindow(unsigned long window);
    // Marks the window as the virtual root a screensaver lays over the root.
    void MarkVirtualRoot(unsigned long window);
    // A pixel of the window (y down); -1 in each channel when it cannot be
    // read.
    Colour ReadPixel(unsigned long window, int x, int y);
    // Every pixel of the window, row by row from the top; empty when the
    // window cannot be read.
    std::vector<Colour> ReadWindow(unsigned long window, int width, int height);
    // The windows on the screen's root.
    std::vector<unsigned long> TopLevelWindows();

private:
    pid_t _server = -1;
    std::string _name;
    _XDisplay* _display = nullptr;
};

// A window id as XScreenSaver writes it: "0x" and hexadecimal digits.
std::string Hex(unsigned long window);

// Whether the started program has ended; its exit status (-1 after a
// signal) is then in *status and the id is set to -1.
bool HasEnded(pid_t& program, int* status);
// The program's exit status once it has ended by itself within the bound;
// -1, and the program is killed, when it has not.
int WaitForEnd(pid_t& program, std::chrono::seconds bound);
// Kills a program still running and waits for it.
void EndProgram(pid_t& program);

} // namespace app_test
