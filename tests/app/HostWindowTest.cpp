// The screensaver as XScreenSaver runs it: drawing in a window of another
// program on a real X server (Xvfb, started for each test), read back from
// the server. Ends by SIGTERM or by the window's end; saves nothing.
#include "ProgramFixture.h"

#include "ScopedEnvironment.h"
#include "TestEnvironment.h"
#include "WaitFor.h"

#include "Utilites/FileUtils.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace app_test {

namespace {

const int WINDOW_WIDTH = 400;
const int WINDOW_HEIGHT = 300;
const unsigned long MAGENTA = 0xFF00FF;
const auto BOUND = std::chrono::seconds(60);

struct Colour {
    int r, g, b;
};

const Colour RED{255, 0, 0}, GREEN{0, 255, 0}, BLUE{0, 0, 255}, YELLOW{255, 255, 0};

// A point of a window (y down) and the colour the screen's quarter there has
// when the 800 x 600 screen fills the window of that size, corners included.
struct Sample {
    const char* name;
    int x, y;
    Colour colour;
};

std::vector<Sample> Samples(int width, int height)
{
    return {{"upper left", width / 4, height / 4, BLUE}, {"upper right", width * 3 / 4, height / 4, YELLOW},
        {"lower left", width / 4, height * 3 / 4, RED}, {"lower right", width * 3 / 4, height * 3 / 4, GREEN},
        {"top left corner", 2, 2, BLUE}, {"bottom right corner", width - 3, height - 3, GREEN}};
}

// A picture of the whole logical screen, its four quarters red (lower
// left), green (lower right), blue (upper left) and yellow (upper right).
bool WriteQuartersPicture(const std::string& fileName)
{
    const int width = 800, height = 600;
    // B, G, R, A from the bottom row up.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour& c = y < height / 2 ? (x < width / 2 ? RED : GREEN) : (x < width / 2 ? BLUE : YELLOW);
            unsigned char* pixel = SharedPixelBuffer + (static_cast<std::size_t>(y) * width + x) * 4;
            pixel[0] = static_cast<unsigned char>(c.b);
            pixel[1] = static_cast<unsigned char>(c.g);
            pixel[2] = static_cast<unsigned char>(c.r);
            pixel[3] = 255;
        }
    }
    return ImageLoader::WritePng(fileName, width, height);
}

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

bool Near(const Colour& a, const Colour& b)
{
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

class HostWindowTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        StartServer();
        ASSERT_NE(_display, nullptr);
        _environment.Set("DISPLAY", _displayName.c_str());
        _environment.Set("SDL_VIDEODRIVER", "x11");
        _environment.Set("XSCREENSAVER_WINDOW", nullptr);

        Write("Empty.xml", "<ControlContainer><FixedChildrenListControl/></ControlContainer>");
        ASSERT_TRUE(WriteQuartersPicture(_folder + "textures/quarters.png"));
        Write("quarters_resources.xml", "<Resources><Textures upload=\"always\" storage=\"disk-preload\">"
                                        "<texture id=\"quarters\" path=\"textures/quarters.png\"/>"
                                        "</Textures></Resources>");
        Write("quarters.xml", "<ControlContainer><StaticTextureControl><position x=\"0\" y=\"0\"/>"
                              "<texture textureId=\"quarters\"/></StaticTextureControl></ControlContainer>");
        Write("start.lua", "LoadResource('quarters_resources.xml')\n"
                           "LoadControlTree('quarters.xml')\n");
        // A save would drop the comment.
        _storage = "<Storage><Globals>"
                   "<Variable name=\"isCursorCustom\" type=\"bool\" value=\"true\"/>"
                   "</Globals></Storage>\n<!-- never saved by the screensaver -->\n";
        utils::CreateDirectories(_dataFolder);
        testing_support::WriteFile(_dataFolder + "Storage.xml", _storage);
    }

    void TearDown() override
    {
        if (_program > 0) {
            ::kill(_program, SIGKILL);
            ::waitpid(_program, nullptr, 0);
        }
        if (_display) {
            XCloseDisplay(_display);
        }
        if (_server > 0) {
            ::kill(_server, SIGTERM);
            ::waitpid(_server, nullptr, 0);
        }
        ProgramTest::TearDown();
    }

    // Xvfb on a free display number, which it tells once it takes
    // connections. It ends with this test program if nothing else ends it.
    void StartServer()
    {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        _server = ::fork();
        ASSERT_GE(_server, 0);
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
        ASSERT_NE(number.find('\n'), std::string::npos)
            << "Xvfb did not start (tools/setup.sh --tests installs it)";
        _displayName = ":" + number.substr(0, number.find('\n'));
        _display = XOpenDisplay(_displayName.c_str());
    }

    // A plain window of this test, mapped, its background magenta.
    Window MakeWindow()
    {
        const Window window = XCreateSimpleWindow(_display, DefaultRootWindow(_display), 0, 0, WINDOW_WIDTH,
            WINDOW_HEIGHT, 0, 0, MAGENTA);
        XMapWindow(_display, window);
        XSync(_display, False);
        return window;
    }

    Colour ReadPixel(Window window, int x, int y)
    {
        XImage* image = XGetImage(_display, window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) {
            return Colour{-1, -1, -1};
        }
        const unsigned long pixel = XGetPixel(image, 0, 0);
        const Colour colour{Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
            Channel(pixel, image->blue_mask)};
        XDestroyImage(image);
        return colour;
    }

    bool ShowsTheScreen(Window window, int width, int height)
    {
        for (const Sample& sample : Samples(width, height)) {
            if (!Near(ReadPixel(window, sample.x, sample.y), sample.colour)) {
                return false;
            }
        }
        return true;
    }

    // Waits until the window shows the whole screen at that size.
    ::testing::AssertionResult WaitForTheScreen(Window window, int width = WINDOW_WIDTH, int height = WINDOW_HEIGHT)
    {
        if (testing_support::WaitFor([&] { return ShowsTheScreen(window, width, height) || Exited(); }, BOUND)
            && !Exited()) {
            return ::testing::AssertionSuccess();
        }
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        for (const Sample& sample : Samples(width, height)) {
            const Colour c = ReadPixel(window, sample.x, sample.y);
            failure << sample.name << " (" << c.r << ", " << c.g << ", " << c.b << ") ";
        }
        return failure << (Exited() ? "; the program ended with " + std::to_string(_status) : "") << "\n" << Log();
    }

    // The windows on the screen's root.
    std::vector<Window> TopLevelWindows()
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::vector<Window> windows;
        if (XQueryTree(_display, DefaultRootWindow(_display), &root, &parent, &children, &count)) {
            windows.assign(children, children + count);
            XFree(children);
        }
        return windows;
    }

    // Whether the program has ended; its status is then in _status.
    bool Exited()
    {
        if (_program <= 0) {
            return true;
        }
        int status = 0;
        if (::waitpid(_program, &status, WNOHANG) != _program) {
            return false;
        }
        _program = -1;
        _status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
    }

    // The program's status once it has ended by itself, or -1 (and the
    // program is ended) when it has not within the bound.
    int WaitForEnd()
    {
        if (testing_support::WaitFor([&] { return Exited(); }, BOUND)) {
            return _status;
        }
        ::kill(_program, SIGKILL);
        ::waitpid(_program, nullptr, 0);
        _program = -1;
        return -1;
    }

    // After a run that ended well.
    void ExpectACleanEnd()
    {
        EXPECT_EQ(Count("ERROR"), 0) << Log();
        ExpectNothingSaved();
    }

    void ExpectNothingSaved()
    {
        EXPECT_EQ(testing_support::ReadFile(_dataFolder + "Storage.xml"), _storage);
        EXPECT_TRUE(Logged("Application shutdown!")) << Log();
        EXPECT_NE(Log().find("</Body> </Html>"), std::string::npos) << "the log is closed";
    }

    pid_t _server = -1;
    std::string _displayName;
    Display* _display = nullptr;
    testing_support::ScopedEnvironment _environment;
    std::string _storage;
    pid_t _program = -1;
    int _status = -1;
};

std::string Hex(Window window)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

TEST_F(HostWindowTest, TheScreensaverDrawsInTheGivenWindowUntilSigterm)
{
    const Window window = MakeWindow();
    _program = Start({"-screensaver", "--window-id", Hex(window)});
    ASSERT_TRUE(WaitForTheScreen(window));
    EXPECT_EQ(TopLevelWindows(), std::vector<Window>{window}) << "the program opened no window of its own";
    // The window's owner may resize it (a preview does).
    XResizeWindow(_display, window, WINDOW_WIDTH / 2, WINDOW_HEIGHT / 2);
    XSync(_display, False);
    EXPECT_TRUE(WaitForTheScreen(window, WINDOW_WIDTH / 2, WINDOW_HEIGHT / 2));

    ASSERT_EQ(::kill(_program, SIGTERM), 0);
    EXPECT_EQ(WaitForEnd(), 0) << Log();
    ExpectACleanEnd();
}

TEST_F(HostWindowTest, XScreenSaversVariableOrItsVirtualRootNameTheWindowThatEndsTheRunWhenItGoes)
{
    const struct {
        const char* way;
        bool byVariable;
        std::vector<std::string> arguments;
    } cases[] = {
        {"$XSCREENSAVER_WINDOW", true, {"-screensaver"}},
        {"--root on the virtual root", false, {"-screensaver", "--root"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        const Window window = MakeWindow();
        if (c.byVariable) {
            _environment.Set("XSCREENSAVER_WINDOW", Hex(window).c_str());
        } else {
            // What a screensaver lays over the root says so.
            const Window self = window;
            XChangeProperty(_display, window, XInternAtom(_display, "__SWM_VROOT", False), XA_WINDOW, 32,
                PropModeReplace, reinterpret_cast<const unsigned char*>(&self), 1);
            XSync(_display, False);
        }
        _program = Start(c.arguments);
        ASSERT_TRUE(WaitForTheScreen(window));
        XDestroyWindow(_display, window);
        XSync(_display, False);
        EXPECT_EQ(WaitForEnd(), 0) << Log();
        ExpectACleanEnd();
        _environment.Set("XSCREENSAVER_WINDOW", nullptr);
    }
}

TEST_F(HostWindowTest, AWindowThatIsNotThereEndsTheStartWithAnError)
{
    const Window gone = MakeWindow();
    XDestroyWindow(_display, gone);
    XSync(_display, False);
    _program = Start({"-screensaver", "--window-id", Hex(gone)});
    EXPECT_EQ(WaitForEnd(), 1);
    EXPECT_TRUE(Logged("Cannot draw in the window " + Hex(gone) + " given by --window-id: there is no such window"))
        << Log();
    EXPECT_TRUE(TopLevelWindows().empty());
    ExpectNothingSaved();

    _environment.Set("XSCREENSAVER_WINDOW", "0xnothing");
    _program = Start({"-screensaver"});
    EXPECT_EQ(WaitForEnd(), 2);
    EXPECT_TRUE(Logged("Bad window id \"0xnothing\" in $XSCREENSAVER_WINDOW")) << Log();
    EXPECT_TRUE(TopLevelWindows().empty());
}

} // namespace

} // namespace app_test
