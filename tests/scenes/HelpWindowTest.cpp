// Help bubbles and the dark help background, built from UI text as the
// shell builds them, on the widgets tests' device: the arrows' lines and
// pieces, the rules an arrow must keep, which clicks the darkness lets
// through to the buttons beneath, and its pixels read back.
#include "GeneratedFont.h"
#include "WidgetsTestSupport.h"

#include "controls/MessageServer.h"
#include "render/ResourceManager.h"
#include "scenes/HelpBackgroundControl.h"
#include "scenes/HelpWindowControl.h"
#include "scenes/SceneClasses.h"

#include <string>
#include <vector>

using namespace widgets_test;

namespace {

using Side = HelpWindowControl::Side;
using Part = HelpWindowControl::ArrowPart;

// Builds an arrow element with one point child per given point, kept in the given order; the
// bubble reads the last point as the one nearest its frame.
std::string Arrow(const std::vector<Point>& points)
{
    std::string text = "<arrow>";
    for (const Point& p : points) {
        text += "<point x='" + std::to_string(p.x) + "' y='" + std::to_string(p.y) + "'/>";
    }
    return text + "</arrow>";
}

// Wraps one bubble of the given size, centred on the given point, in a container root. The arrows
// text is inserted as it stands, so several arrows can be passed by joining their strings.
std::string Bubble(const Point& centre, int width, int height, const std::string& arrows)
{
    return "<ControlContainer><HelpWindowControl width='" + std::to_string(width) + "' height='" +
           std::to_string(height) + "'><position x='" + std::to_string(centre.x) + "' y='" +
           std::to_string(centre.y) + "'/>" + arrows + "</HelpWindowControl></ControlContainer>";
}

// Compares a Rect field by field, so a failed check can print the offending x and y itself.
bool SameRect(const Rect& a, const Rect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::string Describe(const Part& part)
{
    // Indexed by the part's kind, so the order here must match the kinds' order: head, shaft,
    // bend.
    static const char* const KINDS[] = {"head", "shaft", "bend"};
    // Formats a part as "kind (from) (to)" with " u" or " v" added for each flipped axis, for
    // example "bend (300, 200) (300, 200) v".
    return std::string(KINDS[part.kind]) + " (" + std::to_string(part.from.x) + ", " + std::to_string(part.from.y) +
           ") (" + std::to_string(part.to.x) + ", " + std::to_string(part.to.y) + ")" + (part.uFlipped ? " u" : "") +
           (part.vFlipped ? " v" : "");
}

// Keeps the parts' order, so comparing the vectors checks both the pieces and their sequence along
// the arrow.
std::vector<std::string> Describe(const std::vector<Part>& parts)
{
    std::vector<std::string> lines;
    for (const Part& part : parts) {
        lines.push_back(Describe(part));
    }
    return lines;
}

class HelpWindowTest : public WidgetsTest {
protected:
    // The base setup runs first; the scene classes must be registered before any screen naming a
    // HelpWindowControl is loaded. The "help_window" texture gives the bubble something to draw.
    void SetUp() override
    {
        WidgetsTest::SetUp();
        RegisterSceneClasses();
        AddTexture("help_window", Solid(128, 64, WHITE));
    }

    // Loads the screen and returns its root as a bubble; callers assert it is not null before
    // using it.
    WeakPointer<HelpWindowControl> BubbleOf(const std::string& screen)
    {
        Load(screen);
        return Root<HelpWindowControl>();
    }
};

// One arrow case: the bubble's centre and size, the arrow's points, and the notch side, notch rect
// and part descriptions expected from them.
struct BubbleCase {
    const char* name;
    Point centre;
    int width, height;
    std::vector<Point> points;
    Side side;
    Rect notch;
    std::vector<std::string> parts;
};

TEST_F(HelpWindowTest, ArrowsLeaveThroughTheSideOfTheirLastPointWithTheirBendsCut)
{
    // Heads are always 24 long and end at the first shaft, and shafts stop 4 short of each bend.
    // In "straight down", the bubble of height 60 centred on y 300 has its edge at 270. The head
    // runs 170 to 194 and the shaft 194 to 270. In "right, down, right", the bends at (250, 400)
    // and (250, 310) cut the shafts to end at 246, 396, 314 and 254. The last shaft reaches 300,
    // the left edge, at 400 less 100.
    const std::vector<BubbleCase> cases = {
        {"straight down", Point(400, 300), 200, 60, {Point(420, 170)}, Side::BOTTOM, Rect(116, 0, 8, 16),
            {"head (420, 170) (420, 194)", "shaft (420, 194) (420, 270)"}},
        // Up, then left into the right side: the bend at (300, 200) joins the
        // shaft below it and the one to its left.
        {"up and left", Point(100, 200), 100, 60, {Point(300, 100), Point(300, 200)}, Side::RIGHT,
            Rect(26, -100, 8, 16),
            {"head (300, 100) (300, 124)", "shaft (300, 124) (300, 196)", "bend (300, 200) (300, 200) v",
                "shaft (296, 200) (150, 200)"}},
        {"straight up", Point(400, 300), 200, 60, {Point(380, 400)}, Side::TOP, Rect(76, 44, 8, 16),
            {"head (380, 400) (380, 376)", "shaft (380, 376) (380, 330)"}},
        // Right, down, then right again into the left side: two bends.
        {"right, down, right", Point(400, 300), 200, 60, {Point(150, 400), Point(250, 400), Point(250, 310)},
            Side::LEFT, Rect(36, -16, 8, 16),
            {"head (150, 400) (174, 400)", "shaft (174, 400) (246, 400)", "bend (250, 400) (250, 400) v",
                "shaft (250, 396) (250, 314)", "bend (250, 310) (250, 310) u", "shaft (254, 310) (300, 310)"}},
    };
    // SCOPED_TRACE tags each failure with the case's name, since all cases share one test.
    for (const BubbleCase& c : cases) {
        SCOPED_TRACE(c.name);
        WeakPointer<HelpWindowControl> bubble = BubbleOf(Bubble(c.centre, c.width, c.height, Arrow(c.points)));
        ASSERT_TRUE(bubble != NULL);
        EXPECT_EQ(bubble->GetNotchSide(), c.side);
        // On failure the notch's x and y are printed, because SameRect alone would only report
        // false.
        EXPECT_TRUE(SameRect(bubble->GetNotchRect(), c.notch))
            << bubble->GetNotchRect().x << ", " << bubble->GetNotchRect().y;
        EXPECT_EQ(Describe(bubble->GetArrowParts()), c.parts);
        // Drawing a frame must add nothing to the log, so an arrow that was accepted also draws
        // without a report.
        DrawFrame();
        EndFrame();
        EXPECT_EQ(testing_support::ReadLog(), "");
    }
}

// Each arrow that breaks a rule is reported and left out; the good arrow
// before it stays and decides the side.
TEST_F(HelpWindowTest, ArrowsThatBreakTheRulesAreReportedAndLeftOut)
{
    // Each bad arrow is appended after a good one at (420, 170). For "less than 25 below", the
    // forbidden rect is (275, 245, 250, 110) and contains (420, 250). For "beside a corner", (600,
    // 400) is 200 across and 100 down from the centre, beyond both 84 and 14, the half sizes less
    // 16.
    const struct {
        const char* name;
        std::string arrow;
        std::string report;
    } cases[] = {
        {"less than 25 below", Arrow({Point(420, 250)}),
            "Assertion failed: !Rect(pos.x-25-w_2,pos.y-25-h_2,width+50,height+50).DoesContain(posBack)"},
        {"beside a corner", Arrow({Point(600, 400)}), "Assertion failed: abs(dp.y) < h_2-16 || abs(dp.x) < w_2-16"},
        {"a slanted step", Arrow({Point(300, 100), Point(310, 200)}),
            "Assertion failed: points.size() == 1 || points[points.size()-1].x == points[points.size()-2].x || "
            "points[points.size()-1].y == points[points.size()-2].y"},
        // The last point continues straight into the frame: no right angle
        // toward it.
        {"straight into the frame", Arrow({Point(200, 310), Point(250, 310)}),
            "Assertion failed: p1.x == p2.x || p1.y == p2.y"},
        {"no point", "<arrow/>", "Error: HelpWindowControl: an \"arrow\" without \"point\" is left out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing before each load means LoggedReport can only match this case's report.
        testing_support::ClearLog();
        WeakPointer<HelpWindowControl> bubble =
            BubbleOf(Bubble(Point(400, 300), 200, 60, Arrow({Point(420, 170)}) + c.arrow));
        ASSERT_TRUE(bubble != NULL);
        EXPECT_TRUE(checks::LoggedReport(c.report)) << testing_support::ReadLog();
        // Only the good first arrow is kept, and its side stays BOTTOM.
        EXPECT_EQ(bubble->GetArrows().size(), 1u);
        EXPECT_EQ(bubble->GetNotchSide(), Side::BOTTOM);
        // Cleared again so the final check covers drawing alone, not the load's report.
        testing_support::ClearLog();
        DrawFrame();
        EndFrame();
        EXPECT_EQ(testing_support::ReadLog(), "") << "nothing more while drawn";
    }
}

TEST_F(HelpWindowTest, TheTextLiesAtTheBubblesCentre)
{
    // Writes the generated font "Gen" into the test folder and registers it, so the text element
    // can find both its font and its string.
    generated_font::WriteGeneratedFont(_folder, "Gen");
    HardPointer<XmlDocumentRead> fonts = Parse("<Resources><Fonts><font name=\"Gen\" track=\"1\"/></Fonts></Resources>");
    ResourceManager::LoadResources(fonts->GetRoot());
    ResourceManager::AddString("HelpText", "Hello");
    // Drops whatever setup and resource loading logged, so the final check sees only the bubble's
    // own reports.
    testing_support::ClearLog();
    WeakPointer<HelpWindowControl> bubble = BubbleOf(
        "<ControlContainer><HelpWindowControl width='100' height='60'><position x='300' y='200'/>"
        "<text resourceName='HelpText' fontName='Gen'/></HelpWindowControl></ControlContainer>");
    ASSERT_TRUE(bubble != NULL);
    ASSERT_TRUE(bubble->GetText() != NULL);
    EXPECT_EQ(bubble->GetText()->GetScreenPos(), Point(300, 200));
    // A bubble with no arrow has no notch side.
    EXPECT_EQ(bubble->GetNotchSide(), Side::NONE);
    DrawFrame();
    EndFrame();
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// ------------------------------------------------------------------ background

// Buttons (40 x 20) beneath the darkness: in the rectangular hole, on the
// clear and the opaque half of a texture hole, the same mirrored, and on
// the dark.
const char* const BACKGROUND_SCREEN = R"(<ControlContainer><FixedChildrenListControl>
  <HelpBackgroundControl>
    <hole x="100" y="100" width="100" height="60"/>
    <hole texture="mask" x="400" y="100"/>
    <hole texture="mask" x="400" y="300" flipX="true"/>
    <hole show="false" x="600" y="400" width="100" height="100"/>
    <hole x="100" y="400" width="100" height="60"/>
    <hole x="150" y="430" width="100" height="60"/>
  </HelpBackgroundControl>
  <MessageButtonControl><position x="120" y="120"/>
    <textures normalId="b_normal" activeId="b_active" pressedId="b_pressed" disabledId="b_disabled"/>
    <message value="in the hole" receiver="Recorder"/></MessageButtonControl>
  <MessageButtonControl><position x="410" y="120"/>
    <textures normalId="b_normal" activeId="b_active" pressedId="b_pressed" disabledId="b_disabled"/>
    <message value="clear half" receiver="Recorder"/></MessageButtonControl>
  <MessageButtonControl><position x="450" y="120"/>
    <textures normalId="b_normal" activeId="b_active" pressedId="b_pressed" disabledId="b_disabled"/>
    <message value="opaque half" receiver="Recorder"/></MessageButtonControl>
  <MessageButtonControl><position x="450" y="320"/>
    <textures normalId="b_normal" activeId="b_active" pressedId="b_pressed" disabledId="b_disabled"/>
    <message value="mirrored clear half" receiver="Recorder"/></MessageButtonControl>
  <MessageButtonControl><position x="410" y="320"/>
    <textures normalId="b_normal" activeId="b_active" pressedId="b_pressed" disabledId="b_disabled"/>
    <message value="mirrored opaque half" receiver="Recorder"/></MessageButtonControl>
  <MessageButtonControl><position x="300" y="200"/>
    <textures normalId="b_normal" activeId="b_active" pressedId="b_pressed" disabledId="b_disabled"/>
    <message value="dark" receiver="Recorder"/></MessageButtonControl>
  <StaticTextureControl><texture textureId="white"/></StaticTextureControl>
</FixedChildrenListControl></ControlContainer>)";

// 100 x 60: clear on the left half, opaque grey on the right.
Picture MaskPicture()
{
    // Starts fully grey, then clears columns 0 to 49. A texture hole placed at x 400 is therefore
    // clear from 400 to 449 and grey from 450 onward.
    Picture picture = Solid(100, 60, GREY);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 50; ++x) {
            picture.At(x, y) = CLEAR;
        }
    }
    return picture;
}

class HelpBackgroundTest : public HelpWindowTest {
protected:
    void SetUp() override
    {
        // Registers "b_normal" and the other button textures, the mask, and a full-screen white
        // texture. The white texture comes last in the list, so a lit hole reads back white. All
        // of these must exist before the screen is loaded.
        HelpWindowTest::SetUp();
        AddButtonTextures("b");
        AddTexture("mask", MaskPicture());
        AddTexture("white", Solid(800, 600, WHITE));
        Load(BACKGROUND_SCREEN);
        // The background is the list's first child, so it lies beneath the buttons in child order.
        _background = Child<HelpBackgroundControl>(0);
        ASSERT_TRUE(_background != NULL);
    }

    void TearDown() override
    {
        // Drops the recorder before the base teardown runs.
        _recorder = nullptr;
        HelpWindowTest::TearDown();
    }

    // Moves first, so the button under the point sees the hover before the press and release.
    void Click(int x, int y)
    {
        Move(x, y);
        Press(x, y);
        Release(x, y);
    }

    // Named "Recorder" to match each button's message receiver; its _received list collects the
    // messages in order.
    HardPointer<controls_test::TestReceiver> _recorder{new controls_test::TestReceiver("Recorder")};
    WeakPointer<HelpBackgroundControl> _background;
};

TEST_F(HelpBackgroundTest, OnlyClicksInTheHolesReachTheButtonsBeneath)
{
    const struct {
        Point at;
        const char* button;
        bool passes;
    } cases[] = {
        {Point(140, 130), "in the hole", true},
        {Point(430, 130), "clear half", true},
        {Point(470, 130), "opaque half", false},
        {Point(470, 330), "mirrored clear half", true},
        {Point(430, 330), "mirrored opaque half", false},
        {Point(320, 210), "dark", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Cleared so each case sees only its own message.
        _recorder->_received.clear();
        Move(c.at.x, c.at.y);
        Press(c.at.x, c.at.y);
        // A press on darkness is captured by the background. A press in a hole leaves capture
        // free, so the button beneath takes it.
        EXPECT_EQ(_background->IsMouseCapturedByThis(), !c.passes);
        Release(c.at.x, c.at.y);
        // Releasing ends any capture, so the next case starts free.
        EXPECT_FALSE(_background->IsMouseCapturedByThis());
        EXPECT_EQ(_recorder->_received, c.passes ? std::vector<std::string>{c.button} : std::vector<std::string>());
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(HelpBackgroundTest, DarkButTheHolesWhichFadeFromBlackAtTheirEdges)
{
    // The pixels are read while the frame is still open, before EndFrame.
    DrawFrame();
    const struct {
        const char* name;
        Point at;
        std::uint32_t colour;
    } cases[] = {
        {"dark", Point(320, 250), 0x000000},
        {"a hole not shown", Point(650, 450), 0x000000},
        {"a hole's middle", Point(180, 110), 0xFFFFFF},
        {"8 in from a hole's left column", Point(108, 150), 0xFFFFFF},
        {"8 in from a hole's top row", Point(180, 151), 0xFFFFFF},
        {"a texture hole's clear half", Point(405, 105), 0xFFFFFF},
        {"a texture hole's opaque half", Point(480, 130), 0x808080},
        // Two overlapping holes: light in either and in both.
        {"the first hole only", Point(120, 415), 0xFFFFFF},
        {"the second hole only", Point(230, 475), 0xFFFFFF},
        {"both holes", Point(175, 445), 0xFFFFFF},
        {"beside both", Point(220, 415), 0x000000},
        {"above the first, left of the second", Point(130, 475), 0x000000},
    };
    for (const auto& c : cases) {
        // Pixel gives 0xRRGGBB, so the mask's grey half reads 0x808080 over the white texture.
        EXPECT_EQ(Pixel(c.at.x, c.at.y), c.colour) << c.name << std::hex << " " << Pixel(c.at.x, c.at.y);
    }
    // The edges themselves: black (within the rounding of the blend).
    for (const Point& edge : {Point(100, 150), Point(180, 100), Point(180, 159), Point(199, 110)}) {
        // Masking with 0xFF reads only the low byte, and 0x20 allows for rounding in the blend.
        EXPECT_LE(Pixel(edge.x, edge.y) & 0xFF, 0x20u) << edge.x << ", " << edge.y;
    }
    EndFrame();
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
