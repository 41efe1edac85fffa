// The developers' read-outs and the pulsing text line, with the generated
// font: frames counted per second (and a frame that would never wrap), the
// video memory text from the device's answer, the fading near the mouse,
// and the switch that shows them.

#include "TextTestSupport.h"
#include "WidgetsTestSupport.h"

#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "widgets/DebugOverlays.h"
#include "widgets/IndicatorControls.h"
#include "xml/XmlDocumentRead.h"

#include <algorithm>
#include <regex>

using namespace widgets_test;
using text_test::Rgb;
using text_test::ScreenBlock;

namespace {

// Fixture for the read-outs. Each test starts with the generated font "Gen" loaded with a tracking
// of 1 and an empty log, and ends with the memory source reset.
class DebugOverlaysTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        // Fixed before the font is loaded, so that a value left in global storage does not change
        // how every test here measures text.
        PermanentStorage::SetGlobalBool("temp:ignoreSpaces", false);
        // The font's files are written into the test folder, and the resource list below then
        // loads them under the same name.
        generated_font::WriteGeneratedFont(_folder, "Gen");
        HardPointer<XmlDocumentRead> fonts =
            Parse("<Resources><Fonts><font name=\"Gen\" track=\"1\"/></Fonts></Resources>");
        ResourceManager::LoadResources(fonts->GetRoot());
        // Cleared so that the closing ReadLog checks see only what the test itself logged, not
        // what loading the font logged.
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        // The memory source is static and outlives the control tree. Without this reset, the
        // source set in the memory-text test would still answer in every later test.
        VideoMemoryControl::SetAvailableMemorySource(nullptr);
        WidgetsTest::TearDown();
    }

    // How many lit pixels the block of the drawn frame holds.
    int Ink(int x, int y, int width, int height)
    {
        // The block is read between DrawFrame and EndFrame, as every read of the frame in these
        // tests is. A pixel counts as ink when any channel is above zero.
        DrawFrame();
        const ScreenBlock block(x, y, width, height);
        EndFrame();
        return static_cast<int>(block.Find([](const Rgb& c) { return c.r > 0 || c.g > 0 || c.b > 0; }).size());
    }
};

TEST_F(DebugOverlaysTest, TheFrameCounterShowsTheUpdatesOfTheLastWholeSecond)
{
    Load(R"(<ControlContainer><FpsControl><position x="100" y="100"/>
            <variable name="temp:dev" defaultValue="false"/><font name="Gen"/></FpsControl></ControlContainer>)");
    WeakPointer<FpsControl> fps = Root<FpsControl>();
    // Three steps of 0.3 s reach only 0.9 s, so no second has ended yet and the text stays empty.
    for (int i = 0; i < 3; ++i) {
        Update(0.3f);
        EXPECT_EQ(fps->GetText(), "") << "nothing in the first second";
    }
    // The fourth step reaches 1.2 s. The text shows the three updates before it, 0.2 s carries
    // over, and this update is the first of the new second.
    Update(0.3f);
    EXPECT_EQ(fps->GetText(), "3");
    EXPECT_NEAR(fps->GetSecondTime(), 0.2f, 1e-5);
    EXPECT_EQ(fps->GetFrameCount(), 1) << "this frame counts for the new second";

    // Straight to the control: the tree cuts steps to a second.
    fps->Update(2.5f);
    // 0.2 + 2.5 = 2.7 s ends the second. It shows the one update counted in it, and 0.7 s is left
    // over.
    EXPECT_EQ(fps->GetText(), "1");
    EXPECT_NEAR(fps->GetSecondTime(), 0.7f, 1e-5);
    // At 1e9 a float does not change when 1 is taken from it. The check therefore holds only if
    // the time left over does not come from taking away one second at a time.
    fps->Update(1e9f);
    EXPECT_LT(fps->GetSecondTime(), 1.0f) << "a frame that long wraps at once";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(DebugOverlaysTest, TheOverlaysShowOnlyWhileTheirSwitchIsOnAndKeepCountingMeanwhile)
{
    Load(R"(<ControlContainer><FixedChildrenListControl><children>
            <FpsControl><position x="200" y="100"/><variable name="temp:dev" defaultValue="false"/>
              <font name="Gen"/></FpsControl>
            <VideoMemoryControl><position x="300" y="300"/><variable name="temp:dev" defaultValue="false"/>
              <font name="Gen" align="left"/></VideoMemoryControl>
            </children></FixedChildrenListControl></ControlContainer>)");
    // Five steps of 0.25 s: the fourth reaches one second and shows the three before it, so "3" is
    // shown although the switch is off.
    for (int i = 0; i < 5; ++i) {
        Update(0.25f);
    }
    // The mouse is kept far from both texts so that no fading hides them. This move is also the
    // position the mouse line reports below.
    Move(10, 10);
    EXPECT_EQ(Ink(100, 90, 100, 40), 0);
    EXPECT_EQ(Ink(300, 290, 200, 60), 0);
    EXPECT_EQ(Child<FpsControl>(0)->GetText(), "3") << "counted while off";

    // The switch is read as frames are drawn, with no reload of the tree.
    PermanentStorage::SetGlobalBool("temp:dev", true);
    // The count is right-aligned at x 200, so its ink lies in 150..199 and none of it starts at
    // 201.
    EXPECT_GT(Ink(150, 90, 50, 40), 0) << "the count, its right end at the position";
    EXPECT_EQ(Ink(201, 90, 50, 40), 0);
    EXPECT_GT(Ink(300, 290, 200, 20), 0) << "the memory line";
    // The mouse line sits one line height further along y, the direction these tests call up.
    EXPECT_GT(Ink(300, 300 + generated_font::LINE_HEIGHT, 200, 20), 0) << "the mouse line above it";
    EXPECT_EQ(Child<VideoMemoryControl>(1)->GetMouseText(), "Mouse: 10, 10");
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(DebugOverlaysTest, TheMemoryTextGivesWholeMegabytesOfTheDevicesAnswer)
{
    // 100 * 1048576 + 1048575 bytes is one byte short of 101 MB. The expected 100 shows that the
    // rest is given in whole megabytes, rounded down.
    VideoMemoryControl::SetAvailableMemorySource([] { return std::uint64_t(100) * 1048576 + 1048575; });
    EXPECT_TRUE(std::regex_match(VideoMemoryControl::GetMemoryText(), std::regex("Video: [0-9]+MB, 100 Rest")))
        << VideoMemoryControl::GetMemoryText();
    // With no source, only the form of the text and an upper bound of 256 on the rest are checked.
    VideoMemoryControl::SetAvailableMemorySource(nullptr);
    std::smatch rest;
    const std::string text = VideoMemoryControl::GetMemoryText();
    ASSERT_TRUE(std::regex_match(text, rest, std::regex("Video: [0-9]+MB, ([0-9]+) Rest"))) << text;
    EXPECT_LE(std::stoull(rest[1].str()), 256u) << "the nominal budget less what the device holds";
}

TEST_F(DebugOverlaysTest, ReadOutsFadeAsTheMouseComesNearTheirText)
{
    Load(R"(<ControlContainer><FixedChildrenListControl><children>
            <MousePosControl><position x="100" y="100"/><font name="Gen"/></MousePosControl>
            <VideoMemoryControl><position x="300" y="300"/><variable name="temp:dev" defaultValue="true"/>
              <font name="Gen" align="left"/></VideoMemoryControl>
            <RecordingControl name="behind"/>
            </children></FixedChildrenListControl></ControlContainer>)");
    WeakPointer<MousePosControl> mouse = Child<MousePosControl>(0);
    WeakPointer<VideoMemoryControl> memory = Child<VideoMemoryControl>(1);
    // Before any move, the mouse read-out shows its prompt at full alpha, while the memory
    // read-out starts at zero.
    EXPECT_EQ(mouse->GetText(), "Please move mouse :)");
    EXPECT_EQ(mouse->GetAlpha(), 1.0f) << "before the first move";
    EXPECT_EQ(memory->GetAlpha(), 0.0f);

    Move(105, 105);
    EXPECT_EQ(mouse->GetText(), "105, 105");
    EXPECT_EQ(mouse->GetAlpha(), 0.0f) << "inside its text";
    // The mouse is put 10 units above the top of the mouse text. With an alpha of 1/3 there, and
    // 0.5 at 15 units for the memory text, the fade is the distance over 30 units, up to 1.
    const int above = 100 + Render::device.GetFontHeight("Gen") + 10;
    Move(105, above);
    EXPECT_FLOAT_EQ(mouse->GetAlpha(), 1.0f / 3.0f) << "10 units above its text";
    // The recording control listed after the read-outs still receives the move unhandled, so the
    // read-outs let moves through.
    EXPECT_EQ(controls_test::JournalOf("move").back().find("handled"), std::string::npos) << "moves are not taken";

    Move(300, 305);
    EXPECT_EQ(memory->GetAlpha(), 0.0f) << "on the left edge";
    Move(285, 305);
    EXPECT_FLOAT_EQ(memory->GetAlpha(), 0.5f) << "15 units left of it";
    Move(250, 250);
    EXPECT_EQ(memory->GetAlpha(), 1.0f);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(DebugOverlaysTest, TheClickToStartLineFadesInWithinHalfASecondAroundItsPosition)
{
    // A one-row text table: id "Start" with the English text "Abc". ss:Index puts the text in the
    // third column and skips params.
    WriteFile("texts.xml", "<Workbook><Worksheet><Table><Row><Cell><Data>id</Data></Cell><Cell><Data>params</Data>"
                           "</Cell><Cell><Data>en</Data></Cell></Row><Row><Cell><Data>Start</Data></Cell>"
                           "<Cell ss:Index=\"3\"><Data>Abc</Data></Cell></Row></Table></Worksheet></Workbook>");
    ResourceManager::LoadText("texts.xml");
    Load(R"(<ControlContainer><ClickToStartControl resourceName="Start" fontName="Gen">
            <position x="400" y="300"/></ClickToStartControl></ControlContainer>)");
    WeakPointer<ClickToStartControl> line = Root<ClickToStartControl>();
    // The fade rises linearly: 0.25 s gives 0.5, 0.5 s reaches 1, and further time keeps it at 1.
    Update(0.25f);
    EXPECT_FLOAT_EQ(line->GetFade(), 0.5f);
    Update(0.25f);
    EXPECT_EQ(line->GetFade(), 1.0f);
    Update(1.0f);
    EXPECT_EQ(line->GetFade(), 1.0f);
    DrawFrame();
    // A 120 x 60 block around the position (400, 300), wide enough to hold the whole line.
    const ScreenBlock block(340, 270, 120, 60);
    EndFrame();
    const std::vector<Point> ink = block.Find([](const Rgb& c) { return c.r > 0; });
    ASSERT_FALSE(ink.empty());
    // The start values lie outside the block, so the first ink pixel sets both ends.
    int left = 800, right = 0;
    for (const Point& p : ink) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    // The midpoint of the leftmost and rightmost red pixels must lie within 3 units of x 400, so
    // the line is centred horizontally on its position.
    EXPECT_NEAR((left + right) / 2.0, 400.0, 3.0) << "centred on its position";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
