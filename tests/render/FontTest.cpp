/*
 * Tests bitmap fonts through the render device. Each test writes font files into the ResourceTest
 * folder and registers them by loading a Resources XML with a Fonts element. It then measures,
 * lays out or prints text and inspects widths, glyph rects, pixels, upload counters and the log.
 * Measuring reads only the metrics text, while a font's sheet is decoded and uploaded when the
 * font is first made current, and an alias shares that sheet. Broken metrics, unknown names and
 * over-long strings are expected to log assertion reports and carry on.
 */
#include "ResourceTestSupport.h"

#include "Utilites/String.h"
#include "render/BitmapFont.h"
#include "render/ImageBuffer.h"
#include "render/OldTexture.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

using namespace Render;
using resource_test::ResourceTest;
using texture_test::BLACK_RGB;
using texture_test::RED_RGB;
using texture_test::Rgb;

namespace {

class FontTest : public ResourceTest {
protected:
    // Registers the standard font under the name with tracking 1.
    void LoadStandardFont(const std::string& name = "Test")
    {
        resource_test::WriteStandardFont(_folder, name);
        Load("<Resources><Fonts><font name=\"" + name + "\" track=\"1\"/></Fonts></Resources>");
        // A failed ASSERT in this void helper returns only from the helper; the calling test goes
        // on.
        ASSERT_TRUE(device.DoesFontExist(name));
    }

    std::string Metrics(const std::string& from, const std::string& to)
    {
        std::string metrics = resource_test::StandardMetrics();
        bool replaced = false;
        // ReplaceAll reports through replaced whether from occurred. The EXPECT makes a case whose
        // text is absent from the standard metrics fail, instead of silently testing unchanged
        // metrics.
        String::ReplaceAll(metrics, from, to, replaced);
        EXPECT_TRUE(replaced) << from;
        return metrics;
    }
};

TEST_F(FontTest, MetricsAreStoredConvertedAndMeasureAsLaidOut)
{
    CreateDevice(false);
    resource_test::WriteStandardFont(_folder, "Test");
    BitmapFont font("Test", 1, 0);
    ASSERT_TRUE(font.IsLoaded());
    int code, A, B, C, x, y;
    font.GetCharInfo(0, code, A, B, C, x, y);
    EXPECT_EQ(std::vector<int>({code, A, B, C, x, y}), std::vector<int>({65, 0, 11, -1, 36, 108}));
    device.LoadFont(font);

    EXPECT_EQ(device.GetFontHeight("Test"), 18);
    EXPECT_EQ(device.GetFont("Test").spaceSize, 4);
    // Each glyph's advance plus the tracking of 1: a takes 7, the space 4 + 1 = 5 and b 8, 20 in
    // all. These are the same sums the line-end test writes out for its alias.
    EXPECT_EQ(device.GetStringWidth("a b", "Test"), 20);
    device.SetCurrentFont("Test");
    device.FillStringBuffer("a b");
    // The buffer width stops at b's right edge, 19, without the advance after it. The space gives
    // no glyph, hence a count of 2.
    EXPECT_EQ(device.GetStringBufferWidth(), 19);
    EXPECT_EQ(device.GetStringBufferGlyphCount(), 2);

    std::vector<GlyphRect> rects;
    device.GetGlyphRects("a b", "Test", rects);
    ASSERT_EQ(rects.size(), 2u);
    // Rects start at x 0. a covers 0 to 5, and b starts one pixel past a's 7 and the space's 5, at
    // 13, and ends at 19; top 18 is the font height.
    EXPECT_EQ(std::vector<float>({rects[0].left, rects[0].right, rects[1].left, rects[1].right, rects[1].top}),
        std::vector<float>({0, 5, 13, 19, 18}));

    // Characters without a glyph are skipped; the no-break space counts as a
    // space even while spaces are ignored.
    EXPECT_EQ(device.GetStringWidth("xyz", "Test"), 0);
    PermanentStorage::SetGlobalBool("temp:ignoreSpaces", true);
    // With spaces ignored, the 5 the space took is gone: 20 - 5 = 15.
    EXPECT_EQ(device.GetStringWidth("a b", "Test"), 15);
    // The literal is split after the escape because \xA0b would be read as one longer hex escape.
    EXPECT_EQ(device.GetStringWidth("a\xC2\xA0"
                                    "b",
                  "Test"),
        20);
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

// The drawn text: red exactly in the two glyph columns, centred on x 100
// (shift -9 for the width 19), the quads from y 99 to 120.
TEST_F(FontTest, PrintedTextIsRedOnlyInsideItsGlyphColumns)
{
    CreateDevice(false);
    LoadStandardFont();
    BeginFrame();
    device.PushColor(Color(255, 0, 0));
    device.SetCurrentFont("Test");
    device.PrintString(100.0f, 100.0f, "a b", 1.0f, TEXT_ALIGN_CENTER, false);
    device.PopColor();
    // Rows 98 and 121 sit just outside the quads' rows 99 to 120, and the other rows are inside
    // them.
    for (int row : {98, 99, 110, 120, 121}) {
        for (int x = 85; x < 116; ++x) {
            // 100 - 9 = 91, so a's rect 0 to 5 lands on columns 91 to 95 and b's 13 to 19 on 104
            // to 109; the space between prints nothing.
            bool inGlyph = row >= 99 && row <= 120 && ((x >= 91 && x < 96) || (x >= 104 && x < 110));
            EXPECT_EQ(PixelAt(x, row), inGlyph ? RED_RGB : BLACK_RGB) << "x " << x << " row " << row;
        }
    }
    EndFrame();
}

// Measuring needs the metrics alone: the sheet is decoded when text is first
// drawn in the font or an alias, once for both.
TEST_F(FontTest, ASheetIsDecodedAtTheFirstTextDrawnInItsFontOrAnAlias)
{
    CreateDevice(false);
    resource_test::WriteStandardFont(_folder, "Test");
    Load("<Resources><Fonts><font name=\"Test\" track=\"1\"/><font name=\"Alias\" aliasOf=\"Test\"/>"
         "</Fonts></Resources>");
    EXPECT_EQ(device.GetStringWidth("a b", "Test"), 20);
    // Measuring alone uploads nothing.
    EXPECT_EQ(OldTexture::GetUploadedBytes(), 0);

    // One 256 x 128 sheet at 4 bytes a pixel: 131072 bytes.
    const int sheetBytes = 256 * 128 * 4;
    device.SetCurrentFont("Alias");
    // Making the alias current decodes and uploads the sheet of the font it names.
    EXPECT_EQ(OldTexture::GetUploadedBytes(), sheetBytes);
    device.SetCurrentFont("Test");
    // Making Test itself current adds nothing, because the sheet loaded through the alias is
    // shared.
    EXPECT_EQ(OldTexture::GetUploadedBytes(), sheetBytes);
    device.FillStringBuffer("a b");
    EXPECT_EQ(device.GetStringBufferGlyphCount(), 2);
    EXPECT_FALSE(checks::Logged("Assertion failed"));
}

// A picture being made in the shared pixel buffer (a text picture takes its
// glyphs one by one) outlives the first text drawn in a font whose sheet is
// decoded only then.
TEST_F(FontTest, DecodingASheetAtItsFirstTextLeavesTheSharedPictureAsItWas)
{
    CreateDevice(false);
    resource_test::WriteStandardFont(_folder, "Test");
    Load("<Resources><Fonts><font name=\"Test\" track=\"1\"/></Fonts></Resources>");
    const std::size_t sheetBytes = 256 * 128 * 4;
    // A known pattern over as many bytes as the sheet takes: byte i holds i * 7 truncated to 8
    // bits.
    for (std::size_t i = 0; i < sheetBytes; ++i) {
        SharedPixelBuffer[i] = static_cast<unsigned char>(i * 7);
    }
    device.SetCurrentFont("Test");
    // The sheet really was decoded and uploaded here.
    ASSERT_EQ(OldTexture::GetUploadedBytes(), static_cast<int>(sheetBytes));
    std::size_t changed = 0;
    for (std::size_t i = 0; i < sheetBytes; ++i) {
        changed += SharedPixelBuffer[i] != static_cast<unsigned char>(i * 7);
    }
    // Every byte still matches, so the picture in progress survives the decode.
    EXPECT_EQ(changed, 0u);
}

// A sheet whose header reads but whose pixels do not: the font measures, and
// the first text drawn in it reports the picture once and draws nothing.
TEST_F(FontTest, ASheetThatCannotBeDecodedIsReportedAtTheFirstTextDrawnOnly)
{
    CreateDevice(false);
    resource_test::WriteStandardFont(_folder, "Cut");
    const std::string sheet = _folder + "fonts/Cut.png";
    // Keep only the sheet's first 60 bytes; truncate returns 0 on success.
    ASSERT_EQ(::truncate(sheet.c_str(), 60), 0);
    Load("<Resources><Fonts><font name=\"Cut\" track=\"1\"/></Fonts></Resources>");
    ASSERT_TRUE(device.DoesFontExist("Cut"));
    // The width comes from the metrics alone, the same 20 as for a whole sheet, and nothing about
    // the sheet is logged yet.
    EXPECT_EQ(device.GetStringWidth("a b", "Cut"), 20);
    EXPECT_FALSE(checks::Logged("Cut.png"));

    device.SetCurrentFont("Cut");
    EXPECT_TRUE(checks::Logged("Cut.png")) << testing_support::ReadLog();
    // The font whose sheet failed is not made current, and nothing is uploaded.
    EXPECT_EQ(device.GetCurrentFont(), nullptr);
    EXPECT_EQ(OldTexture::GetUploadedBytes(), 0);
    testing_support::ClearLog();
    device.SetCurrentFont("Cut");
    // After the log is cleared, a second attempt reports nothing and still leaves no current font,
    // so the failure is reported once.
    EXPECT_FALSE(checks::Logged("Cut.png"));
    EXPECT_EQ(device.GetCurrentFont(), nullptr);
}

TEST_F(FontTest, BrokenMetricsAreReportedAndRegisterNoFont)
{
    CreateDevice(false);
    // The standard metrics contain this exact line, and the NoSpace and TwoSpaces cases rewrite
    // its ending.
    const std::string glyphLine = "char = 97; A = 1; B = 3; C = 2; x = 100; y = 40; \n";
    struct Case {
        const char* name;
        std::string metrics;
        int sheetWidth;
        const char* report;
    };
    // Each case alters one thing in otherwise valid files and names the assertion it must raise. A
    // glyph line must end in a single space after its last semicolon, and a lone carriage return
    // is refused. The height must equal ascent + descent + 2 * yOffset, and the sheet width must
    // be a power of two. A number must be written as ToString writes it, so 0100 is refused, and
    // code 32 cannot have a glyph.
    const std::vector<Case> cases = {
        {"Huge", Metrics("numChars = 3", "numChars = 2147483647"), 256, "String::IsHeadCut(line, \"char = \")"},
        {"NoSpace", Metrics(glyphLine, "char = 97; A = 1; B = 3; C = 2; x = 100; y = 40;\n"), 256, "line == \" \""},
        {"TwoSpaces", Metrics(glyphLine, "char = 97; A = 1; B = 3; C = 2; x = 100; y = 40;  \n"), 256,
            "line == \" \""},
        {"LoneCr", Metrics("yOffset = 2\n", "yOff\rset = 2\n"), 256, "c != 13"},
        {"Height", Metrics("height = 22", "height = 23"), 256, "_fontHeight == ascent + descent + 2 * _yOffset"},
        {"Wide", resource_test::StandardMetrics(), 300, "(bitmapWidth & (bitmapWidth - 1)) == 0"},
        {"NoText", "", 256, "f != NULL"},
        {"Space", Metrics("char = 98;", "char = 32;"), 256, "value != 32"},
        {"Code", Metrics("char = 98;", "char = 1114112;"), 256, "value <= D3DFont::MAX_CHAR_CODE"},
        {"Zero", Metrics("x = 100;", "x = 0100;"), 256, "image == ToString(value)"},
        {"NoSemicolon", Metrics("y = 40; \n", "y = 40 \n"), 256, "semiPos != std::string::npos"},
        {"Extra", Metrics("\n\n", "\nchar = 99; A = 0; B = 1; C = 0; x = 0; y = 1; \n"), 256, "line == \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty metrics are passed as null, and the expected report is then f != NULL.
        resource_test::WriteFont(_folder, c.name, resource_test::StandardSheet(c.sheetWidth),
            c.metrics.empty() ? nullptr : c.metrics.c_str());
        // The log is cleared after the files are written, so only this case's load can produce the
        // report.
        testing_support::ClearLog();
        Load(std::string("<Resources><Fonts><font name=\"") + c.name + "\" track=\"1\"/></Fonts></Resources>");
        EXPECT_TRUE(checks::LoggedReport(std::string("Assertion failed: ") + c.report)) << testing_support::ReadLog();
        EXPECT_FALSE(device.DoesFontExist(c.name));
        // A refused font uploads nothing.
        EXPECT_EQ(OldTexture::GetUploadedBytes(), 0);
    }
}

TEST_F(FontTest, WindowsLineEndsAndAMissingEndLineAreAccepted)
{
    CreateDevice(false);
    std::string crlf = resource_test::StandardMetrics();
    bool replaced = false;
    // Every line end becomes a carriage return and line feed.
    String::ReplaceAll(crlf, "\n", "\r\n", replaced);
    std::string noEndLine = resource_test::StandardMetrics();
    // Drops the last character of the metrics.
    noEndLine.pop_back();
    resource_test::WriteFont(_folder, "Crlf", resource_test::StandardSheet(), crlf.c_str());
    resource_test::WriteFont(_folder, "Short", resource_test::StandardSheet(), noEndLine.c_str());
    Load("<Resources><Fonts><font name=\"Crlf\" track=\"1\" spaceSize=\"7\"/><font name=\"Short\" track=\"0\"/>"
         "<font name=\"Alias\" aliasOf=\"Crlf\"/></Fonts></Resources>");
    EXPECT_FALSE(checks::Logged("Assertion failed"));
    EXPECT_EQ(device.GetFont("Crlf").spaceSize, 7);
    // Short has tracking 0, so its width is 3 less than the 20 measured with tracking 1, one for
    // each of the three characters.
    EXPECT_EQ(device.GetStringWidth("a b", "Short"), 5 + 1 + 4 + 1 + 6);
    // The alias measures with Crlf's spaceSize of 7 and its tracking of 1: 20 + (7 - 4) = 23.
    EXPECT_EQ(device.GetStringWidth("a b", "Alias"), 5 + 1 + 1 + 7 + 1 + 1 + 6 + 1);

    // An alias of an unregistered font is reported and not registered.
    Load("<Resources><Fonts><font name=\"Other\" aliasOf=\"Nowhere\"/></Fonts></Resources>");
    EXPECT_TRUE(checks::Logged("_fonts.find(oldName) != _fonts.end()"));
    EXPECT_FALSE(device.DoesFontExist("Other"));
}

TEST_F(FontTest, AStringBeyondTheBufferDrawsItsFirst333GlyphsWithOneReport)
{
    CreateDevice(false);
    LoadStandardFont();
    device.SetCurrentFont("Test");
    device.FillStringBuffer(std::string(400, 'a'));
    // 400 glyphs do not fit the string buffer. The buffer keeps the first 333 and logs the
    // overflow once, not once per glyph left out.
    EXPECT_EQ(device.GetStringBufferGlyphCount(), 333);
    EXPECT_EQ(texture_test::CountInLog("vi + 5 < sizeof(_stringBufferData) / sizeof(_stringBufferData[0])"), 1);
}

TEST_F(FontTest, UnknownFontsAreReportedByEveryLookupButTheExistenceTest)
{
    CreateDevice(false);
    // The vector starts non-empty to show that the lookup clears it even for an unknown font.
    std::vector<GlyphRect> rects{GlyphRect{1, 2, 3, 4}};
    device.GetGlyphRects("a", "Nope", rects);
    EXPECT_TRUE(rects.empty());
    EXPECT_TRUE(checks::Logged("_fonts.find(fontName) != _fonts.end()"));
    EXPECT_FALSE(device.DoesFontExist("Nope"));
    // An unknown font measures as 0.
    EXPECT_EQ(device.GetStringWidth("a", "Nope"), 0);
    testing_support::ClearLog();
    device.SetCurrentFont("Nope");
    // SetCurrentFont reports with its own variable name in the assertion text.
    EXPECT_TRUE(checks::Logged("_fonts.find(font_name) != _fonts.end()"));
    EXPECT_EQ(device.GetCurrentFont(), nullptr);
}

TEST_F(FontTest, ReadCharDecodesOnlyWhatTheTextHolds)
{
    struct Case {
        bool utf8;
        std::string text;
        int code;
        std::size_t next;
        const char* report;
    };
    // With utf8 false, one byte is read as the code. With UTF-8 on, the lead byte sets how many
    // bytes follow. A sequence cut short returns 0 with i at the end of the text, and an unknown
    // lead byte returns 0 after one byte. A bad continuation byte is reported, yet its low bits
    // are still joined, (0x10 << 6) | 0x01 = 0x401, with i past both bytes.
    const std::vector<Case> cases = {
        {false, "\xD0\x96", 0xD0, 1, nullptr},
        {true, "A", 65, 1, nullptr},
        {true, "\xD0\x96", 0x416, 2, nullptr},
        {true, "\xF0\x9F\x98\x80", 0x1F600, 4, nullptr},
        {true, "\xE2\x82", 0, 2, "Assertion failed: i < s.length()"},
        {true, "\xFF", 0, 1, "Error: unknown UTF8 prefix"},
        {true, "\xD0" "A", (0x10 << 6) | 0x01, 2, "Assertion failed: (ch & _1100_0000) == _1000_0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testing_support::ClearLog();
        device.SetUtf8Text(c.utf8);
        std::size_t i = 0;
        // ReadChar returns the code and advances i past the bytes it read.
        EXPECT_EQ(device.ReadChar(c.text, i), c.code);
        EXPECT_EQ(i, c.next);
        if (c.report) {
            EXPECT_TRUE(checks::Logged(c.report));
        } else {
            EXPECT_FALSE(checks::Logged("ERROR"));
        }
    }
    // Turns UTF-8 reading off so the setting does not reach later tests.
    device.SetUtf8Text(false);
}

} // namespace
