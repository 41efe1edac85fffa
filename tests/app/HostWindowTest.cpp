// The screensaver as XScreenSaver runs it: drawing in a window of another
// program on a real X server (Xvfb, started for each test), read back from
// the server. Ends by SIGTERM or by the window's end; saves nothing.
#include "ProgramFixture.h"

#include "ScopedEnvironment.h"
#include "TestEnvironment.h"
#include "TestXServer.h"
#include "WaitFor.h"

#include "Utilites/FileUtils.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"

#include <gtest/gtest.h>

#include <csignal>

namespace app_test {

namespace {

const int HOST_WIDTH = 400;
const int HOST_HEIGHT = 300;
const auto RUN_BOUND = std::chrono::seconds(60);

const Colour RED_COLOUR{255, 0, 0}, GREEN_COLOUR{0, 255, 0}, BLUE_COLOUR{0, 0, 255}, YELLOW_COLOUR{255, 255, 0};

// A point of a window (y down) and the colour the screen's quarter there has
// when the 800 x 600 screen fills the window of that size, corners included.
struct Sample {
    const char* name;
    int x, y;
    Colour colour;
};

std::vector<Sample> Samples(int width, int height)
{
    return {{"upper left", width / 4, height / 4, BLUE_COLOUR}, {"upper right", width * 3 / 4, height / 4, YELLOW_COLOUR},
        {"lower left", width / 4, height * 3 / 4, RED_COLOUR}, {"lower right", width * 3 / 4, height * 3 / 4, GREEN_COLOUR},
        {"top left corner", 2, 2, BLUE_COLOUR}, {"bottom right corner", width - 3, height - 3, GREEN_COLOUR}};
}

// A picture of the whole logical screen, its four quarters red (lower
// left), green (lower right), blue (upper left) and yellow (upper right).
bool WriteQuartersPicture(const std::string& fileName)
{
    const int width = 800, height = 600;
    // B, G, R, A from the bottom row up.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour& c = y < height / 2 ? (x < width / 2 ? RED_COLOUR : GREEN_COLOUR) : (x < width / 2 ? BLUE_COLOUR : YELLOW_COLOUR);
            unsigned char* pixel = SharedPixelBuffer + (static_cast<std::size_t>(y) * width + x) * 4;
            pixel[0] = static_cast<unsigned char>(c.b);
            pixel[1] = static_cast<unsigned char>(c.g);
            pixel[2] = static_cast<unsigned char>(c.r);
            pixel[3] = 255;
        }
    }
    return ImageLoader::WritePng(fileName, width, height);
}

class HostWindowTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(_x.Start());
        _environment.Set("DISPLAY", _x.GetName().c_str());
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
        EndProgram(_program);
        ProgramTest::TearDown();
    }

    unsigned long MakeWindow() { return _x.MakeWindow(HOST_WIDTH, HOST_HEIGHT); }

    bool ShowsTheScreen(unsigned long window, int width, int height)
    {
        for (const Sample& sample : Samples(width, height)) {
            if (!Near(_x.ReadPixel(window, sample.x, sample.y), sample.colour)) {
                return false;
            }
        }
        return true;
    }

    // Waits until the window shows the whole screen at that size.
    ::testing::AssertionResult WaitForTheScreen(
        unsigned long window, int width = HOST_WIDTH, int height = HOST_HEIGHT)
    {
        if (testing_support::WaitFor([&] { return ShowsTheScreen(window, width, height) || Exited(); }, RUN_BOUND)
            && !Exited()) {
            return ::testing::AssertionSuccess();
        }
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        for (const Sample& sample : Samples(width, height)) {
            const Colour c = _x.ReadPixel(window, sample.x, sample.y);
            failure << sample.name << " (" << c.r << ", " << c.g << ", " << c.b << ") ";
        }
        return failure << (Exited() ? "; the program ended with " + std::to_string(_status) : "") << "\n" << Log();
    }

    // Whether the program has ended; its status is then in _status.
    bool Exited() { return HasEnded(_program, &_status); }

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

    TestXServer _x;
    testing_support::ScopedEnvironment _environment;
    std::string _storage;
    pid_t _program = -1;
    int _status = -1;
};

GAME_PROGRAM_STARTS_PER_CASE(HostWindowTest, 2);

TEST_F(HostWindowTest, TheScreensaverDrawsInTheGivenWindowUntilSigterm)
{
    const unsigned long window = MakeWindow();
    _program = Start({"-screensaver", "--window-id", Hex(window)});
    ASSERT_TRUE(WaitForTheScreen(window));
    EXPECT_EQ(_x.TopLevelWindows(), std::vector<unsigned long>{window}) << "the program opened no window of its own";
    // The window's owner may resize it (a preview does).
    _x.ResizeWindow(window, HOST_WIDTH / 2, HOST_HEIGHT / 2);
    EXPECT_TRUE(WaitForTheScreen(window, HOST_WIDTH / 2, HOST_HEIGHT / 2));

    ASSERT_EQ(::kill(_program, SIGTERM), 0);
    EXPECT_EQ(WaitForEnd(_program, RUN_BOUND), 0) << Log();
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
        const unsigned long window = MakeWindow();
        if (c.byVariable) {
            _environment.Set("XSCREENSAVER_WINDOW", Hex(window).c_str());
        } else {
            // What a screensaver lays over the root says so.
            _x.MarkVirtualRoot(window);
        }
        _program = Start(c.arguments);
        ASSERT_TRUE(WaitForTheScreen(window));
        _x.DestroyWindow(window);
        EXPECT_EQ(WaitForEnd(_program, RUN_BOUND), 0) << Log();
        ExpectACleanEnd();
        _environment.Set("XSCREENSAVER_WINDOW", nullptr);
    }
}

TEST_F(HostWindowTest, AWindowThatIsNotThereEndsTheStartWithAnError)
{
    const unsigned long gone = MakeWindow();
    _x.DestroyWindow(gone);
    _program = Start({"-screensaver", "--window-id", Hex(gone)});
    EXPECT_EQ(WaitForEnd(_program, RUN_BOUND), 1);
    EXPECT_TRUE(Logged("Cannot draw in the window " + Hex(gone) + " given by --window-id: there is no such window"))
        << Log();
    EXPECT_TRUE(_x.TopLevelWindows().empty());
    ExpectNothingSaved();

    _environment.Set("XSCREENSAVER_WINDOW", "0xnothing");
    _program = Start({"-screensaver"});
    EXPECT_EQ(WaitForEnd(_program, RUN_BOUND), 2);
    EXPECT_TRUE(Logged("Bad window id \"0xnothing\" in $XSCREENSAVER_WINDOW")) << Log();
    EXPECT_TRUE(_x.TopLevelWindows().empty());
}

} // namespace

} // namespace app_test
