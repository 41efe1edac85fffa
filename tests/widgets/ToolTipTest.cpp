// Tool tips in control trees built from UI files: where the frame and the
// texts go in each placement mode, the nine-patch as it is drawn, and which
// texts a tool tip measures. The texts' outlines are made exact with
// pictures inside the text (an image span outlines its picture), in the
// generated font.

#include "TextTestSupport.h"
#include "WidgetsTestSupport.h"

#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "widgets/StaticTextControl.h"
#include "widgets/ToolTipControl.h"
#include "xml/XmlDocumentRead.h"

using namespace widgets_test;

namespace {

// The frame picture: 64 x 64, each border strip in a colour of its own.
const int FRAME = 64;
// The border widths in picture pixels. Tip passes the same four values in its fixed element, so
// the drawn strips can be checked against them.
const int FIXED_LEFT = 10;
const int FIXED_RIGHT = 12;
const int FIXED_TOP = 8;
const int FIXED_BOTTOM = 16;
const Rgba LEFT_STRIP{200, 0, 0, 255};
const Rgba RIGHT_STRIP{0, 200, 0, 255};
const Rgba TOP_STRIP{0, 0, 200, 255};
const Rgba BOTTOM_STRIP{200, 200, 0, 255};
const Rgba MIDDLE{0, 200, 200, 255};

// Packs the colour as 0xRRGGBB with alpha dropped, the form Pixel returns. For example, MIDDLE {0,
// 200, 200} gives 0x00C8C8.
std::uint32_t PixelValue(const Rgba& colour) { return colour.r << 16 | colour.g << 8 | colour.b; }

// Gives rectangles and points as text, so a failed comparison prints both values readably.
std::string Text(const Rect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

std::string Text(const Point& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

Picture FramePicture()
{
    // The top and bottom rows are tested first, so the corners belong to the top and bottom
    // strips. Rows 0-7 are top, rows 48-63 are bottom, columns 0-9 are left, columns 52-63 are
    // right, and the rest stays MIDDLE.
    Picture picture = Solid(FRAME, FRAME, MIDDLE);
    for (int yFromTop = 0; yFromTop < FRAME; ++yFromTop) {
        for (int x = 0; x < FRAME; ++x) {
            if (yFromTop < FIXED_TOP) {
                picture.At(x, yFromTop) = TOP_STRIP;
            } else if (yFromTop >= FRAME - FIXED_BOTTOM) {
                picture.At(x, yFromTop) = BOTTOM_STRIP;
            } else if (x < FIXED_LEFT) {
                picture.At(x, yFromTop) = LEFT_STRIP;
            } else if (x >= FRAME - FIXED_RIGHT) {
                picture.At(x, yFromTop) = RIGHT_STRIP;
            }
        }
    }
    return picture;
}

// A tool tip of the mode at the position, holding one text that outlines a
// clear picture of the size with its lower left corner at (left, bottom)
// of the children's origin (the generated font's line is 17 high).
std::string Tip(const std::string& mode, int x, int y, const std::string& picture, int left, int bottom,
    const std::string& indents = "left='10' right='10' top='8' bottom='8'", const std::string& extra = "")
{
    // The text control's y is bottom + 17 so that the 17-high line ends at bottom. For example,
    // bottom 2 gives y 19. The fixed element repeats FIXED_LEFT, FIXED_RIGHT, FIXED_TOP and
    // FIXED_BOTTOM.
    return "<ToolTipControl mode='" + mode + "'><position x='" + std::to_string(x) + "' y='" + std::to_string(y) +
           "'/><texture textureId='frame'/><indent " + indents +
           "/><fixed left='10' right='12' top='8' bottom='16'/><children><StaticTextControl><position x='" +
           std::to_string(left) + "' y='" + std::to_string(bottom + 17) +
           "'/><div fontName='Gen' align='left'><line>{image}" + picture +
           "{/image}</line></div></StaticTextControl></children>" + extra + "</ToolTipControl>";
}

std::string Screen(const std::string& body)
{
    // Puts the body in a list, so a single tip is child 0.
    return "<ControlContainer><FixedChildrenListControl>" + body + "</FixedChildrenListControl></ControlContainer>";
}

class ToolTipTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        PermanentStorage::SetGlobalBool("temp:ignoreSpaces", false);
        // Writes the generated font "Gen" into the test folder and registers it with track 1,
        // which the tips' text controls name in fontName.
        generated_font::WriteGeneratedFont(_folder, "Gen");
        HardPointer<XmlDocumentRead> fonts =
            Parse("<Resources><Fonts><font name=\"Gen\" track=\"1\"/></Fonts></Resources>");
        ResourceManager::LoadResources(fonts->GetRoot());
        AddTexture("frame", FramePicture());
        for (const auto& [id, width, height] : {std::make_tuple("w100", 100, 20), std::make_tuple("w101", 101, 20),
                 std::make_tuple("w130", 130, 24), std::make_tuple("w40", 40, 10)}) {
            // Clear pictures used as image spans. A span outlines exactly its picture, so "w100"
            // gives a 100 x 20 text outline.
            AddTexture(id, Solid(width, height, CLEAR));
        }
        // Drops anything logged during setup, so each test's log checks see only its own reports.
        testing_support::ClearLog();
    }

    WeakPointer<ToolTipControl> LoadTip(const std::string& tip)
    {
        Load(Screen(tip));
        return Child<ToolTipControl>(0);
    }
};

// One placement case: the expected frame, the content origin and the extra control's origin after
// loading, and after the mouse move when there is one.
struct Placement {
    const char* what;
    std::string tip;
    Point mouse; // (-1, -1): no move
    Rect frame;
    Point content;
    Point extra;
};

TEST_F(ToolTipTest, TheFrameAndTheTextsGoWhereEachModePutsThem)
{
    const Point none(-1, -1);
    // First case: the outline is 100 x 20, and the indents add 10 + 10 across and 8 + 8 up, giving
    // 120 x 36. Its right top corner at (700, 500) puts it at (580, 464). The content origin is
    // frame plus indent minus outline start: (580 + 10 - 5, 464 + 8 - 0) = (585, 472). In the two
    // right-edge cases the frame ends at 790 (670 + 120, 640 + 150), and the 121-wide centred
    // frame starts at 400 - 60 = 340.
    const Placement cases[] = {
        {"at the parent's right top corner: 120 x 36 around the text 5..105 x 0..20",
            Tip("parent-right-top", 700, 500, "w100", 5, 0), none, Rect(580, 464, 120, 36), Point(585, 472),
            Point(0, 0)},
        {"below the cursor, pushed left at the right edge", Tip("mouse-moving-down-right", 0, 0, "w100", 5, 0),
            Point(780, 300), Rect(670, 234, 120, 36), Point(675, 242), Point(0, 0)},
        {"above the cursor near the bottom", Tip("mouse-moving-down-right", 0, 0, "w100", 5, 0), Point(100, 40),
            Rect(100, 50, 120, 36), Point(105, 58), Point(0, 0)},
        {"150 x 40 at the right edge", Tip("mouse-moving-down-right", 0, 0, "w130", 0, 0), Point(700, 300),
            Rect(640, 230, 150, 40), Point(650, 238), Point(0, 0)},
        {"centred with integer halves: 121 wide", Tip("parent-center-middle", 400, 300, "w101", 0, 0), none,
            Rect(340, 282, 121, 36), Point(350, 290), Point(400, 290)},
        {"centred on the anchor's bottom line", Tip("parent-center-bottom", 400, 300, "w101", 3, 2), none,
            Rect(340, 300, 121, 36), Point(347, 306), Point(347, 308)},
        {"the outline's offset moves the texts, not the frame",
            Tip("parent-right-top", 700, 500, "w100", -20, 7, "left='4' right='6' top='3' bottom='5'"), none,
            Rect(590, 472, 110, 28), Point(614, 470), Point(0, 0)},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.what);
        WeakPointer<ToolTipControl> tip = LoadTip(c.tip);
        // ASSERT stops the whole test, so one failed load ends the remaining cases too.
        ASSERT_TRUE(tip != NULL);
        // A mouse x of -1 marks the anchored modes, which are placed without a move.
        if (c.mouse.x >= 0) {
            Move(c.mouse.x, c.mouse.y);
        }
        EXPECT_EQ(Text(tip->GetFrame()), Text(c.frame));
        EXPECT_EQ(Text(tip->GetContentPos()), Text(c.content));
        EXPECT_EQ(Text(tip->GetScreenPos()), Text(c.content)) << "the children lie relative to the content's origin";
        EXPECT_EQ(Text(tip->GetExtraPos()), Text(c.extra));
        // The log is not cleared between cases, so a report from any case fails every later one as
        // well.
        EXPECT_EQ(testing_support::ReadLog(), "");
    }
}

TEST_F(ToolTipTest, TheBorderStripsKeepTheirPixelSizeAndTheMiddleStretches)
{
    // 120 x 60 at (580, 440): the text 100 x 20 clear, indents 10 and 20.
    LoadTip(Tip("parent-right-top", 700, 500, "w100", 0, 0, "left='10' right='10' top='20' bottom='20'"));
    DrawFrame();
    const int x0 = 580;
    const int y0 = 440;
    const int column = x0 + 60;
    for (int row = 0; row < 60; ++row) {
        // Rows count up from y0: 16 bottom rows, then the middle, stretched from the picture's 40
        // rows to 36, then 8 top rows.
        const Rgba expected = row < FIXED_BOTTOM ? BOTTOM_STRIP : row < 60 - FIXED_TOP ? MIDDLE : TOP_STRIP;
        EXPECT_EQ(Pixel(column, y0 + row), PixelValue(expected)) << "row " << row;
    }
    for (int x = 0; x < 120; ++x) {
        // The side strips stay 10 and 12 pixels wide, while the middle stretches from 42 to 98
        // columns.
        const Rgba expected = x < FIXED_LEFT ? LEFT_STRIP : x < 120 - FIXED_RIGHT ? MIDDLE : RIGHT_STRIP;
        EXPECT_EQ(Pixel(x0 + x, y0 + 30), PixelValue(expected)) << "column " << x;
    }
    // The pixels just left of and just above the frame stay empty: nothing is drawn outside it.
    EXPECT_EQ(Pixel(x0 - 1, y0 + 30), 0u);
    EXPECT_EQ(Pixel(x0 + 60, y0 + 60), 0u);
    EndFrame();
}

TEST_F(ToolTipTest, TheExtraControlLiesAtItsOwnOriginAndIsNotMeasured)
{
    Point seen;
    // Records where the extra control is drawn. Its screen position is only meaningful during its
    // own draw.
    controls_test::RecordingControl::Reactions()["extra"] = [&seen](controls_test::RecordingControl& control,
                                                                const std::string& entry) {
        if (entry == "draw") {
            seen = control.GetScreenPos();
        }
    };
    const std::string extra = "<extra><FixedChildrenListControl><RecordingControl name='extra'><position x='1' "
                              "y='2'/></RecordingControl><StaticTextControl><div fontName='Gen'><line>extra</line>"
                              "</div></StaticTextControl></FixedChildrenListControl></extra>";
    WeakPointer<ToolTipControl> tip = LoadTip(Tip("parent-center-middle", 400, 300, "w101", 0, 0,
        "left='10' right='10' top='8' bottom='8'", extra));
    ASSERT_TRUE(tip != NULL);
    // Only the one text among the children counts. The extra's text is not measured.
    EXPECT_EQ(tip->GetInscribableCount(), 1u);
    DrawFrame();
    EndFrame();
    // The extra's origin is (400, 290), as in the centred placement case, plus its own position
    // (1, 2).
    EXPECT_EQ(Text(seen), "401,292");
    EXPECT_EQ(Text(tip->GetScreenPos()), "350,290") << "the children's origin is back after the extra's turn";
}

// The texts of a tool tip: one of its own and one inside a template
// instance, with a text outside any tool tip around it.
TEST_F(ToolTipTest, TextsBuiltWithTheChildrenAreMeasuredAndOthersAreNot)
{
    // The template's text at y 57 outlines w40 (40 x 10) from 57 - 17 = 40 up to 50.
    TemplateLib::RegisterTemplate("Tip line", Element("<StaticTextControl><position x='0' y='57'/>"
                                                      "<div fontName='Gen' align='left'><line>{image}w40{/image}"
                                                      "</line></div></StaticTextControl>"));
    const std::string outside = "<StaticTextControl><div fontName='Gen' align='left'><line>outside</line></div>"
                                "</StaticTextControl>";
    const std::string tip = "<ToolTipControl mode='parent-right-top'><position x='700' y='500'/>"
                            "<texture textureId='frame'/><indent left='0' right='0' top='0' bottom='0'/>"
                            "<fixed left='10' right='12' top='8' bottom='16'/><children>"
                            "<StaticTextControl><position x='0' y='17'/><div fontName='Gen' align='left'>"
                            "<line>{image}w100{/image}</line></div></StaticTextControl>"
                            "<FixedChildrenListControl><TemplateInstanceControl><base templateName='Tip line'/>"
                            "</TemplateInstanceControl></FixedChildrenListControl></children></ToolTipControl>";
    Load(Screen(outside + tip + outside));
    // Child 1 is the tip between the two outside texts. It counts its own text and the template's,
    // but neither outside one.
    WeakPointer<ToolTipControl> measured = Child<ToolTipControl>(1);
    ASSERT_TRUE(measured != NULL);
    EXPECT_EQ(measured->GetInscribableCount(), 2u);
    // 0..100 x 0..20 and 0..40 x 40..50.
    EXPECT_EQ(Text(measured->GetContentRect()), "0,0 100x50");
    // With zero indents the frame is the 100 x 50 content, and its right top at (700, 500) gives
    // (600, 450).
    EXPECT_EQ(Text(measured->GetFrame()), "600,450 100x50");
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ToolTipTest, ATipWhoseChildrenFailUnderAGuardLeavesTheNextTipItsTexts)
{
    const std::string broken = "<ControlContainer><ToolTipControl mode='parent-right-top'>"
                               "<texture textureId='frame'/><indent left='10' right='10' top='8' bottom='8'/>"
                               "<fixed left='10' right='12' top='8' bottom='16'/><children>"
                               "<StaticTextControl><div fontName='Gen'><line>first</line></div></StaticTextControl>"
                               "<TemplateInstanceControl><base templateName='Missing'/><changes/>"
                               "</TemplateInstanceControl></children></ToolTipControl></ControlContainer>";
    // Loading fails on the missing template. FirstFailure returns the first failure text raised
    // while the lambda runs.
    const std::string failure = checks::FirstFailure([&] { LoadTree(broken); });
    EXPECT_EQ(failure, "Error: Template Missing not found");

    WeakPointer<ToolTipControl> tip = LoadTip(Tip("parent-right-top", 700, 500, "w100", 5, 0));
    ASSERT_TRUE(tip != NULL);
    // The failed tip's "first" text must not carry over into this tip's count. Its frame matches
    // the first placement case.
    EXPECT_EQ(tip->GetInscribableCount(), 1u);
    EXPECT_EQ(Text(tip->GetFrame()), "580,464 120x36");
    EXPECT_FALSE(checks::Logged("_globalChildren.size() == 0")) << testing_support::ReadLog();
}

TEST_F(ToolTipTest, ATipInsideATipIsReportedAndBothKeepTheirOwnTexts)
{
    const std::string inner = Tip("parent-right-top", 0, 0, "w40", 0, 0);
    const std::string outer = "<ToolTipControl mode='parent-right-top'><position x='700' y='500'/>"
                              "<texture textureId='frame'/><indent left='10' right='10' top='8' bottom='8'/>"
                              "<fixed left='10' right='12' top='8' bottom='16'/><children>" +
                              inner +
                              "<StaticTextControl><position x='0' y='17'/><div fontName='Gen' align='left'>"
                              "<line>{image}w100{/image}</line></div></StaticTextControl></children>"
                              "</ToolTipControl>";
    WeakPointer<ToolTipControl> tip = LoadTip(outer);
    ASSERT_TRUE(tip != NULL);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _globalChildren.size() == 0")) << testing_support::ReadLog();
    // The outer tip counts only its own w100 text. The inner tip's w40 text stays with the inner
    // tip, so the frame is the 120 x 36 of the first placement case.
    EXPECT_EQ(tip->GetInscribableCount(), 1u);
    EXPECT_EQ(Text(tip->GetFrame()), "580,464 120x36");

    // Nothing is left open for the next one.
    testing_support::ClearLog();
    WeakPointer<ToolTipControl> next = LoadTip(Tip("parent-right-top", 700, 500, "w100", 5, 0));
    ASSERT_TRUE(next != NULL);
    EXPECT_EQ(next->GetInscribableCount(), 1u);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

struct BadTip {
    const char* what;
    std::string tip;
    Point mouse;
    std::string report;
};

TEST_F(ToolTipTest, BadTipsAreReportedAndStillPlaced)
{
    const std::string frameParts = "<texture textureId='frame'/><indent left='10' right='10' top='8' bottom='8'/>";
    // Cases: 32 + 32 = 64 is not narrower than the 64-wide picture. 100 + 341 + 340 = 781 wide,
    // ending at 790 as in the placement cases, would start at 9, which is below 10. 20 + 280 + 280
    // = 580 high fits under 590 only if it starts below 10.
    const BadTip cases[] = {
        {"no text", "<ToolTipControl mode='mouse-moving-down-right'>" + frameParts +
                        "<fixed left='10' right='12' top='8' bottom='16'/></ToolTipControl>",
            Point(100, 300), "Assertion failed: points.size() > 0"},
        {"an unknown mode",
            "<ToolTipControl mode='at-the-side'>" + frameParts + "<fixed left='10' right='12' top='8' bottom='16'/>"
                "<children><StaticTextControl><div fontName='Gen'><line>a</line></div></StaticTextControl>"
                "</children></ToolTipControl>",
            Point(-1, -1),
            "Assertion failed: _mode == \"mouse-moving-down-right\" || _mode == \"parent-center-middle\" || "
            "_mode == \"parent-center-bottom\" || _mode == \"parent-right-top\""},
        {"borders as wide as the picture",
            "<ToolTipControl mode='mouse-moving-down-right'>" + frameParts +
                "<fixed left='32' right='32' top='8' bottom='16'/></ToolTipControl>",
            Point(-1, -1), "Assertion failed: _fixedLeft + _fixedRight < textureWidth"},
        {"too wide for the screen", Tip("mouse-moving-down-right", 0, 0, "w100", 0, 0,
                                        "left='341' right='340' top='8' bottom='8'"),
            Point(400, 300), "Assertion failed: x0 >= 10"},
        {"too high above the cursor", Tip("mouse-moving-down-right", 0, 0, "w100", 0, 0,
                                          "left='10' right='10' top='280' bottom='280'"),
            Point(400, 300), "Assertion failed: y0 + drawingHeight < 590"},
    };
    for (const BadTip& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with an empty log, so the report found belongs to that case.
        testing_support::ClearLog();
        WeakPointer<ToolTipControl> tip = LoadTip(c.tip);
        ASSERT_TRUE(tip != NULL);
        if (c.mouse.x >= 0) {
            Move(c.mouse.x, c.mouse.y);
        }
        EXPECT_TRUE(checks::LoggedReport(c.report)) << testing_support::ReadLog();
        // Drawing after each report checks that a badly placed tip can still be drawn.
        DrawFrame();
        EndFrame();
    }
}

} // namespace
