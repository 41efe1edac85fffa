/*
 * Tests Text, the record read from a "text" XML element, and the manager's shared id space for
 * texts and strings. The fixture registers one font 20 pixels high so that line heights come out
 * as round multiples, and Read parses a snippet and hands its root element to Text::Read. Each
 * test then checks the lines, the derived width and height, the "div" element built from a record,
 * and what the log shows for missing or repeated parts.
 */
#include "ResourceTestSupport.h"

#include "Utilites/String.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/Text.h"
#include "xml/XmlText.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

using namespace Render;
using resource_test::ResourceTest;

namespace {

class TextRecordTest : public ResourceTest {
protected:
    void SetUp() override
    {
        ResourceTest::SetUp();
        CreateDevice(false);
        // A font 20 pixels high: ascent 16 + descent 4.
        std::string metrics = resource_test::StandardMetrics();
        bool replaced = false;
        // These two edits give the font the height of 20 that the assertion below expects.
        String::ReplaceAll(metrics, "ascent = 14\n", "ascent = 16\n", replaced);
        String::ReplaceAll(metrics, "height = 22\n", "height = 24\n", replaced);
        resource_test::WriteFont(_folder, "Twenty", resource_test::StandardSheet(), metrics.c_str());
        Load("<Resources><Fonts><font name=\"Twenty\" track=\"1\"/></Fonts></Resources>");
        ASSERT_EQ(device.GetFontHeight("Twenty"), 20);
        // Clearing the log here means the "ERROR" checks in the tests see only their own output.
        testing_support::ClearLog();
    }

    Text Read(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        Text text;
        // Text::Read takes the root element directly, and the filled Text is returned to the test
        // by value.
        text.Read(document.RootElement());
        return text;
    }
};

TEST_F(TextRecordTest, LinesTakeTheirHeightsScalesAndColours)
{
    Text text = Read("<text id=\"t\" height=\"1.5\">"
                     "<string font=\"Twenty\" text=\"ab\" color=\"255 0 0\"/>"
                     "<other text=\"skipped\"/>"
                     "<string font=\"Twenty\" text=\"a b\" scale=\"0.5\" height=\"2.0\"/>"
                     "</text>");
    ASSERT_EQ(text.lines.size(), 2u);
    // Worked: the font height 20 times the record's height 1.5 gives 30; the second line's own
    // height 2.0 on top of that gives 20 × 1.5 × 2.0 = 60, and its scale 0.5 does not enter.
    EXPECT_EQ(text.lines[0].lineHeight, 30);
    EXPECT_EQ(text.lines[1].lineHeight, 60);
    // The record's height equals the second line's 60, not the sum of 90, while its width below
    // matches the wider line.
    EXPECT_EQ(text.height, 60);
    // "ab" is 7 + 8 = 15 wide, "a b" 20 at scale 0.5 is 10.
    EXPECT_EQ(text.width, 15);
    EXPECT_TRUE(text.lines[0].color == Color(255, 0, 0));
    // A string without a color attribute is white.
    EXPECT_TRUE(text.lines[1].color == Color(255, 255, 255));
    EXPECT_EQ(text.lines[1].originalText, "a b");
    EXPECT_FALSE(checks::Logged("ERROR"));

    // The div carries the font and the record's height scale as attributes, and has one "line"
    // child per line holding that line's text.
    HardPointer<XmlElement> div = Text::ToDivElement(text);
    EXPECT_EQ(div->GetName(), "div");
    EXPECT_EQ(div->GetAttributeValue("fontName"), "Twenty");
    EXPECT_EQ(div->GetAttributeValue("heightScale"), "1.5");
    std::vector<std::string> lines;
    for (WeakPointer<XmlElement> line = div->FindFirstChildElement(); line != NULL; line = line->FindNextElement()) {
        EXPECT_EQ(line->GetName(), "line");
        lines.push_back(line->GetText());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"ab", "a b"}));
}

TEST_F(TextRecordTest, MissingPartsTakeTheirDefaultsOrAreReported)
{
    // An empty record has no lines, so its div has no font name to carry.
    Text empty = Read("<text/>");
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
    EXPECT_TRUE(empty.lines.empty());
    EXPECT_EQ(Text::ToDivElement(empty)->HasAttribute("fontName"), false);

    Text text = Read("<text><string font=\"Twenty\"/><string text=\"x\"/></text>");
    ASSERT_EQ(text.lines.size(), 2u);
    // A string without text is kept as an empty line, and the missing text is reported as a failed
    // assertion.
    EXPECT_EQ(text.lines[0].text, "");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));
    // Without a font attribute the line falls back to "White_14". That font is not registered in
    // this fixture, so looking it up is reported.
    EXPECT_EQ(text.lines[1].font, "White_14");
    EXPECT_TRUE(checks::Logged("_fonts.find(fontName) != _fonts.end()"));
}

// The text table's records and strings: one id space, a repeat reported; a
// stored record becomes the template library's "div".
TEST_F(TextRecordTest, TheManagerKeepsStringsAndTextsInOneIdSpace)
{
    ResourceManager::AddText("greeting", Read("<text><string font=\"Twenty\" text=\"Hi\" height=\"1.5\"/></text>"));
    ResourceManager::AddString("title", "Aquarium");
    ASSERT_NE(ResourceManager::FindTextResource("greeting"), nullptr);
    EXPECT_EQ(ResourceManager::CreateTextDivElement("greeting")->GetAttributeValue("heightScale"), "1.5");
    // An id that was added as a string yields no div.
    EXPECT_FALSE(ResourceManager::CreateTextDivElement("title"));
    EXPECT_TRUE(ResourceManager::HasString("title"));
    // HasString and FindTextResource each see only their own kind, though both kinds share one
    // check for repeats.
    EXPECT_FALSE(ResourceManager::HasString("greeting"));
    EXPECT_EQ(ResourceManager::FindTextResource("title"), nullptr);

    // Adding a string under an id that a text already holds is reported.
    ResourceManager::AddString("greeting", "Hello");
    EXPECT_TRUE(checks::Logged("String or Text resource 'greeting' already loaded"));
    testing_support::ClearLog();
    // Repeating a string id is reported too, and the new value replaces the old one, as the next
    // check shows.
    ResourceManager::AddString("title", "Tank");
    EXPECT_TRUE(checks::Logged("String or Text resource 'title' already loaded"));
    EXPECT_EQ(ResourceManager::GetString("title"), "Tank");

    int flag = 0;
    // With a flag pointer a missing id is quiet: the flag is set to -1 and the result is empty.
    // Without the pointer the miss is logged.
    EXPECT_EQ(ResourceManager::GetString("missing", &flag), "");
    EXPECT_EQ(flag, -1);
    EXPECT_FALSE(checks::Logged("String resource 'missing' not found"));
    EXPECT_EQ(ResourceManager::GetString("missing"), "");
    EXPECT_TRUE(checks::Logged("String resource 'missing' not found"));

    HardPointer<XmlElement> cached(new XmlElement("div"));
    // The element cache is separate from the texts. Having a text "greeting" puts no div under
    // that id until StoreElementResource does, and after that the same pointer comes back.
    EXPECT_FALSE(ResourceManager::FindElementResource("greeting"));
    ResourceManager::StoreElementResource("greeting", cached);
    EXPECT_TRUE(ResourceManager::FindElementResource("greeting") == cached);
}

} // namespace
