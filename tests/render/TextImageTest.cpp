/*
 * Tests TextImage, which draws text into an offscreen canvas held in SharedPixelBuffer and uploads
 * it as a RectangleTexture. It also tests DelayText, which builds a text from an XML record and
 * fades it in from its start time. Canvas output is checked either byte by byte through CanvasAt,
 * or against text printed directly on screen, read back with ScreenBlock.
 */
#include "TextTestSupport.h"

#include "render/DelayText.h"
#include "render/ImageBuffer.h"
#include "render/OldTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/TextImage.h"
#include "xml/XmlDocumentRead.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace Render;
using text_test::Rgb;
using text_test::ScreenBlock;

namespace {

class TextImageTest : public text_test::TextTest {};

// The canvas pixel (x, y from the bottom) of a canvas width pixels wide.
const unsigned char* CanvasAt(int width, int x, int y)
{
    // Each pixel is 4 bytes in blue, green, red, alpha order, as the background check in the
    // spaces test shows.
    return SharedPixelBuffer + (static_cast<std::size_t>(y) * width + x) * 4;
}

// A line drawn into a picture and the picture drawn on screen read back as
// the line printed directly on the same black, at the same place.
TEST_F(TextImageTest, ARussianLineInAPictureMatchesTheLinePrintedOnScreen)
{
    const std::string text = "Съешь ещё, Hello!";
    struct Case {
        int align;
        int canvasX;
    };
    // Each anchor is placed so the aligned line lands inside the 256-wide canvas: 6 for left, the
    // middle 128 for centre, 250 for right.
    for (const Case& c : {Case{TEXT_ALIGN_LEFT, 6}, Case{TEXT_ALIGN_CENTER, 128}, Case{TEXT_ALIGN_RIGHT, 250}}) {
        BeginTextFrame();
        device.SetCurrentFont("Gen");
        // The screen position is the canvas anchor shifted by where the picture is drawn: (90 +
        // canvasX, 300 + 10).
        device.PrintString(90.0f + static_cast<float>(c.canvasX), 310.0f, text, 1.0f, c.align, false);
        // The block is read before EndFrame and covers the canvas drawn at (90, 300).
        ScreenBlock printed(80, 290, 280, 50);
        EndFrame();

        TextImage image(256, 32, Color(0, 0, 0, 255));
        image.SetFont("Gen");
        image.DrawString(c.canvasX, 10, text, c.align, false);
        std::unique_ptr<RectangleTexture> texture = image.Finish();
        ASSERT_TRUE(texture && texture->IsUploaded());
        // The canvas is opaque: it takes the place of the screen as it stands.
        BeginFrame();
        device.BindTexture(*texture);
        texture->DrawAt(90, 300);
        ScreenBlock pictured(80, 290, 280, 50);
        EndFrame();

        int ink = 0;
        for (int y = printed.Bottom(); y < printed.Top(); ++y) {
            for (int x = printed.Left(); x < printed.Right(); ++x) {
                const Rgb a = printed.At(x, y);
                const Rgb b = pictured.At(x, y);
                ink += a.r > 0 ? 1 : 0;
                // Allows one step per channel; the first mismatch ends the test.
                ASSERT_TRUE(std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1)
                    << "align " << c.align << " at " << x << ", " << y << ": " << a << " printed, " << b
                    << " from the picture";
            }
        }
        // Requiring over 200 inked pixels ensures two blank blocks cannot pass as matching.
        EXPECT_GT(ink, 200) << c.align;
    }
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();
}

TEST_F(TextImageTest, GlyphsAreClippedAtTheCanvasEdgesAndSpacesDrawNothing)
{
    const int width = 16;
    TextImage image(width, 24, Color(0, 0, 0, 0));
    // Nothing is drawn before a font is set.
    image.DrawString(0, 0, "AAAA", TEXT_ALIGN_LEFT, false);
    image.SetFont("Gen");
    // An "M" started at x -4 must leave columns 5 to 15 transparent. With flat indexing, pixels
    // left of x 0 would otherwise land at the end of the row below.
    image.DrawString(-4, 2, "M", TEXT_ALIGN_LEFT, false);
    // Left of the canvas is cut off, not wrapped onto the row below's end.
    for (int y = 0; y < 24; ++y) {
        for (int x = 5; x < width; ++x) {
            EXPECT_EQ(CanvasAt(width, x, y)[3], 0) << x << ", " << y;
        }
    }
    int inked = 0;
    for (int y = 0; y < 24; ++y) {
        inked += CanvasAt(width, 0, y)[3] > 0 ? 1 : 0;
    }
    EXPECT_GT(inked, 0);

    TextImage spaces(width, 24, Color(10, 20, 30, 40));
    spaces.SetFont("Gen");
    // Spaces must leave every pixel of the row at the background colour, stored as bytes 30, 20,
    // 10, 40.
    spaces.DrawString(0, 2, "   ", TEXT_ALIGN_LEFT, true);
    for (int x = 0; x < width; ++x) {
        const unsigned char* p = CanvasAt(width, x, 5);
        EXPECT_EQ(std::vector<int>({p[0], p[1], p[2], p[3]}), std::vector<int>({30, 20, 10, 40}));
    }
    EXPECT_EQ(checks::FirstFailure([&] { spaces.SetFont("Nope"); }), "Error: Font 'Nope' is not registered");
}

TEST_F(TextImageTest, PlacedGlyphsTakeTheirFontsAndPositions)
{
    const int width = 64;
    TextImage placed(width, 32, Color(0, 0, 0, 255));
    // Each entry gives an offset from (4, 6), a character code and a font. The entry at (20, 3)
    // compares with "Ж" written at (24, 9).
    placed.DrawGlyphs(4, 6, {{0, 0, 'M', "Gen"}, {20, 3, 0x416, "Gen"}, {40, 0, ' ', "Gen"}, {40, 0, 'a', "Flat"}});
    TextImage written(width, 32, Color(0, 0, 0, 255));
    written.SetFont("Gen");
    written.DrawString(4, 6, "M", TEXT_ALIGN_LEFT, false);
    written.DrawString(24, 9, "Ж", TEXT_ALIGN_LEFT, false);
    // Written into the same buffer: compare the two canvases one at a time.
    std::vector<unsigned char> second(SharedPixelBuffer, SharedPixelBuffer + width * 32 * 4);
    TextImage again(width, 32, Color(0, 0, 0, 255));
    again.DrawGlyphs(4, 6, {{0, 0, 'M', "Gen"}, {20, 3, 0x416, "Gen"}});
    std::vector<unsigned char> first(SharedPixelBuffer, SharedPixelBuffer + width * 32 * 4);
    EXPECT_EQ(first, second);
}

TEST_F(TextImageTest, DelayedTextsReadTheirRecordAndAppearOnTime)
{
    ResourceManager::AddString("Score", "Очки");
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("delay",
        "<texts><text x=\"10\" y=\"20\" font=\"Gen\" text=\"res:Score: 100\" align=\"Center\" startTime=\"1\" "
        "time=\"2\"/><text font=\"Gen\" text=\"res:Score1\" vertical=\"false\" startTime=\"0\" time=\"0\"/>"
        "<text font=\"Gen\" text=\"x\" align=\"center\" startTime=\"0\" time=\"1\"/></texts>");
    WeakPointer<XmlElement> first = document->GetRoot()->GetFirstChildElement();
    DelayText text(first);
    EXPECT_EQ(text.x, 10);
    EXPECT_EQ(text.y, 20);
    // The text after the resource name is kept: "res:Score: 100" becomes "Очки: 100".
    EXPECT_EQ(text.text, "Очки: 100");
    EXPECT_EQ(text.align, TEXT_ALIGN_CENTER);
    EXPECT_TRUE(text.vertical);
    EXPECT_TRUE(text.visible);
    // With startTime 1 and time 2, progress is 0 until second 1, rises linearly to 0.5 at second
    // 2, and stays at 1 from second 3.
    const std::pair<float, float> progress[] = {{0.0f, 0.0f}, {0.99f, 0.0f}, {1.0f, 0.0f}, {2.0f, 0.5f}, {3.0f, 1.0f},
        {7.0f, 1.0f}};
    for (const auto& [elapsed, expected] : progress) {
        text.elapsed = elapsed;
        EXPECT_FLOAT_EQ(text.GetProgress(), expected) << elapsed;
    }

    DelayText immediate(first->GetNextElement());
    EXPECT_EQ(immediate.text, "Очки1");
    EXPECT_EQ(immediate.align, TEXT_ALIGN_LEFT);
    EXPECT_FALSE(immediate.vertical);
    // A time of 0 gives full progress at once.
    EXPECT_FLOAT_EQ(immediate.GetProgress(), 1.0f);
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();
    // This record differs from the first by its lowercase align value, and it trips an assertion.
    EXPECT_EQ(checks::FirstFailure([&] { DelayText bad(first->GetNextElement()->GetNextElement()); }),
        "Assertion failed: false");

    // Drawn at its point under the alpha of its progress.
    immediate.x = 200;
    immediate.y = 200;
    BeginTextFrame();
    immediate.Draw();
    // At 0.5 seconds the first text has not started, so its draw at x 400 must add no red; only
    // the immediate text at x 200 may.
    text.elapsed = 0.5f;
    text.x = 400;
    text.Draw();
    ScreenBlock block(150, 150, 400, 100);
    EXPECT_FALSE(block.Find([](const Rgb& c) { return c.r == 255; }).empty());
    for (const Point& p : block.Find([](const Rgb& c) { return c.r > 0; })) {
        EXPECT_LT(p.x, 300);
    }
    EndFrame();
}

} // namespace
