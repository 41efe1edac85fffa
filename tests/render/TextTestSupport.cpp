/*
 * Implements the text tests' fixture, and ScreenBlock, which reads a rectangle of the drawn frame
 * back once and answers pixel queries from that copy.
 */
#include "TextTestSupport.h"

#include "Utilites/String.h"
#include "render/RenderDevice.h"

namespace text_test {

ScreenBlock::ScreenBlock(int x, int y, int width, int height) : _x(x), _y(y), _width(width), _height(height)
{
    namespace gfx = platform::gfx;
    const int screenHeight = Render::device.GetPresentParameters().backBufferHeight;
    std::vector<gfx::ArgbColor> pixels;
    // The logical screen counts y upwards, while the read-back rectangle counts from the top. With
    // a back buffer 600 high, y 10 and height 20 give rows 570 to 590.
    gfx::PixelRect rect{x, screenHeight - y - height, x + width, screenHeight - y};
    EXPECT_EQ(Render::device.GetDevice()->ReadPixels(rect, &pixels), gfx::Result::Ok);
    EXPECT_EQ(pixels.size(), static_cast<std::size_t>(width) * height);
    // Resizing after the check keeps At within the vector even when the read returned fewer pixels
    // than asked.
    pixels.resize(static_cast<std::size_t>(width) * height);
    for (gfx::ArgbColor c : pixels) {
        // Red, green and blue are taken from bits 16–23, 8–15 and 0–7, and alpha is dropped.
        _pixels.push_back(
            Rgb{static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>(c & 0xFF)});
    }
}

Rgb ScreenBlock::At(int x, int y) const
{
    // Rows are stored top first, so with y 10 and height 20 the logical y 29 is row 0 and y 10 is
    // row 19.
    const int row = Top() - 1 - y;
    return _pixels[static_cast<std::size_t>(row) * _width + (x - _x)];
}

void TextTest::SetUp()
{
    ResourceTest::SetUp();
    CreateDevice(false);
    generated_font::WriteGeneratedFont(_folder, "Gen");
    std::string flat = resource_test::StandardMetrics();
    bool replaced = false;
    // Flat drops the glyph offset and lowers the height to 18, which is asserted below.
    String::ReplaceAll(flat, "yOffset = 2\n", "yOffset = 0\n", replaced);
    String::ReplaceAll(flat, "height = 22\n", "height = 18\n", replaced);
    resource_test::WriteFont(_folder, "Flat", resource_test::StandardSheet(), flat.c_str());
    Load("<Resources><Fonts><font name=\"Gen\" track=\"1\"/><font name=\"Flat\" track=\"1\"/></Fonts></Resources>");
    ASSERT_TRUE(Render::device.DoesFontExist("Gen"));
    ASSERT_TRUE(Render::device.DoesFontExist("Flat"));
    ASSERT_EQ(Render::device.GetFontHeight("Gen"), generated_font::LINE_HEIGHT);
    ASSERT_EQ(Render::device.GetFontHeight("Flat"), 18);
    testing_support::ClearLog();
}

void TextTest::BeginTextFrame()
{
    BeginFrame();
    Render::device.EnableAlphaBlend(true);
    Render::device.SetBlendMode(0);
}

} // namespace text_test
