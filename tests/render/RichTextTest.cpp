/*
 * Tests the rich text renderer in several areas: text formats and how they derive, the attribute
 * parser for brace markup, line runs built from markup, and blocks built from nested XML and text
 * resources. It also checks positions on screen by reading back pixels, hash markers bound to
 * stored values, and hit testing of single runs. The fixture installs rich text services whose
 * mouse position is just the _mouse field, so a test sets _mouse before calling MouseMove. Faults
 * are checked twice: once through checks::FirstFailure, which returns the first failure message,
 * and once unguarded, to see what the code keeps after reporting.
 */
#include "TextTestSupport.h"

#include "Utilites/String.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/RichTextServices.h"
#include "render/StaticTextDiv.h"
#include "render/StaticTextImage.h"
#include "render/StaticTextSpan.h"
#include "render/TextFormat.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Render;
using text_test::Rgb;
using text_test::ScreenBlock;

namespace {

class RichTextTest : public text_test::TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        RichTextServices services;
        // The event is ignored and the position is read when the call happens, so a change to
        // _mouse takes effect on the next hit test.
        services.mousePosition = [this](const WeakPointer<MouseMoveEvent>&) { return _mouse; };
        SetRichTextServices(services);
    }

    void TearDown() override
    {
        // The services are removed before the base teardown so that no lambda capturing this can
        // outlive the fixture.
        SetRichTextServices(RichTextServices());
        _documents.clear();
        TextTest::TearDown();
    }

    // The first element of the text (kept alive by the test).
    WeakPointer<XmlElement> Element(const std::string& xml)
    {
        // Every parsed document stays in _documents until TearDown, so the weak root returned
        // here, and the elements made from it, stay valid for the whole test.
        _documents.push_back(XmlDocumentRead::FromText("text", xml));
        return _documents.back()->GetRoot();
    }

    HardPointer<StaticTextDiv> Div(const std::string& xml)
    {
        return HardPointer<StaticTextDiv>(new StaticTextDiv(Element(xml)));
    }

    // A left-aligned line of the markup in the font "Gen".
    HardPointer<StaticTextLine> Line(const std::string& markup)
    {
        // Font scale and height scale are 1 and the vertical alignment is "bottom", so the line's
        // height is the plain height of Gen.
        HardPointer<TextFormat> format(new TextFormat("Gen", 1.0f, 1.0f, "left", "bottom"));
        return HardPointer<StaticTextLine>(new StaticTextLine(Element("<line>" + markup + "</line>"), format));
    }

    static int Width(const std::string& text, const std::string& font = "Gen")
    {
        return device.GetStringWidth(text, font);
    }

    Point _mouse;
    std::vector<HardPointer<XmlDocumentRead>> _documents;
};

TEST_F(RichTextTest, FormatsDeriveWithoutChangingTheirParent)
{
    TextFormat base("Gen", 1.0f, 1.5f, "left", "top");
    // The 8 on the next line (17 x 0.5 = 8.5) confirms a base height of 17 for Gen; Flat's 20
    // comes from 18 x 1.12 = 20.16.
    EXPECT_EQ(base.GetLineHeight(), 25); // 17 x 1.5 = 25.5, truncated
    EXPECT_EQ(TextFormat("Gen", 1.0f, 0.5f, "right", "middle").GetLineHeight(), 8);
    EXPECT_EQ(TextFormat("Flat", 1.0f, 1.12f, "center", "bottom").GetLineHeight(), 20);

    // Only the font: the line height stays; a height scale then recomputes
    // it from the new font.
    HardPointer<TextFormat> flat = base.WithFont("Flat");
    EXPECT_EQ(flat->GetFontName(), "Flat");
    EXPECT_EQ(flat->GetLineHeight(), 25);
    // The height scale recomputes from Flat's own height: 18 x 0.5 = 9.
    EXPECT_EQ(flat->WithHeightScale(0.5f)->GetLineHeight(), 9);
    EXPECT_TRUE(flat->IsLeftAlign() && flat->IsTopAlign());
    // Each With call returns a new format, and the checks on base that follow show the original
    // left unchanged.
    HardPointer<TextFormat> moved = flat->WithFontScale(2.0f)->WithDy(-3);
    EXPECT_FLOAT_EQ(moved->GetFontScale(), 2.0f);
    EXPECT_EQ(moved->GetDy(), -3);
    EXPECT_EQ(base.GetFontName(), "Gen");
    EXPECT_EQ(base.GetDy(), 0);

    // A height scale is refused once a format has a nonzero dy.
    EXPECT_EQ(checks::FirstFailure([&] { moved->WithHeightScale(2.0f); }), "Assertion failed: _dy == 0");
    EXPECT_EQ(checks::FirstFailure([&] { base.WithFont("Nope"); }),
        "Assertion failed: Render::device.DoesFontExist(newFontName)");
    testing_support::ClearLog();
    // Unguarded, a font that does not exist is only reported and the derived format keeps the old
    // font name.
    EXPECT_EQ(base.WithFont("Nope")->GetFontName(), "Gen");
    EXPECT_EQ(checks::FirstFailure([] { TextFormat("Gen", 1.0f, 1.0f, "middle", "top"); }),
        "Assertion failed: align == \"left\" || align == \"center\" || align == \"right\"");
    EXPECT_EQ(checks::FirstFailure([] { TextFormat("Gen", 1.0f, 1.0f, "left", "center"); }),
        "Assertion failed: valign == \"top\" || valign == \"middle\" || valign == \"bottom\"");
}

TEST_F(RichTextTest, AttributeTextsParseOrAreReported)
{
    using Map = std::map<std::string, std::string>;
    // An empty text gives an empty map; otherwise each pair must begin with exactly one space.
    EXPECT_EQ(StaticTextSpanOrLink::ParseAttributes(""), Map());
    EXPECT_EQ(StaticTextSpanOrLink::ParseAttributes(" a='1' b=\"x'y\""), (Map{{"a", "1"}, {"b", "x'y"}}));
    // Names may hold an underscore, digits, a dot, a dash and a colon, and a value may be empty.
    EXPECT_EQ(StaticTextSpanOrLink::ParseAttributes(" _n.1-x:y=''"), (Map{{"_n.1-x:y", ""}}));

    struct Case {
        const char* text;
        const char* failure;
    };
    // The faults are, in order: a trailing space, a double space, a space before '=', an unquoted
    // value, an unclosed quote, a repeated name, a missing leading space and a name that starts
    // with a digit.
    const Case faults[] = {
        {" a='1' ", "Assertion failed: i != attributes.end()"},
        {" a='1'  b='2'", "Assertion failed: XmlUtil::IsFirstNameLetter(*i)"},
        {" a ='1'", "Assertion failed: *i == '='"},
        {" a=1", "Assertion failed: *i == '\\'' || *i == '\"'"},
        {" a='1", "Assertion failed: i != attributes.end()"},
        {" a='1' a='2'", "Assertion failed: map.find(attributeName) == map.end()"},
        {"a='1'", "Assertion failed: *i == ' '"},
        {" 1a='1'", "Assertion failed: XmlUtil::IsFirstNameLetter(*i)"},
    };
    for (const Case& c : faults) {
        EXPECT_EQ(checks::FirstFailure([&] { StaticTextSpanOrLink::ParseAttributes(c.text); }), c.failure) << c.text;
    }
    // Without a guard the reader stops at the fault and keeps what it read.
    EXPECT_EQ(StaticTextSpanOrLink::ParseAttributes(" a='1'  b='2'"), (Map{{"a", "1"}}));
}

TEST_F(RichTextTest, MarkupGivesRunsOfTheirKindsAndFormats)
{
    // The text resource is what "textResource:Intro" in the markup below stands for.
    ResourceManager::AddString("Intro", "Вступление");
    WritePng("coin.png", resource_test::CoordinatePicture(12, 9));
    Load("<Resources><Textures upload=\"always\" storage=\"disk-preload\"><texture id=\"coin\" path=\"coin.png\"/>"
         "</Textures></Resources>");

    // The expected runs are "Hello ", "world", "! ", "ab", the coin image and the Intro text,
    // which makes six.
    HardPointer<StaticTextLine> line =
        Line("Hello {span color='#FF0000'}world{/span}! {span fontName='Flat' fontScale='2' dy='-3'}ab{/span}"
             "{image dy='4' size='2'}coin{/image}{span}textResource:Intro{/span}");
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();
    const auto& runs = line->GetRuns();
    ASSERT_EQ(runs.size(), 6u);
    std::vector<FPoint> outline;
    Point point;
    line->AppendOutline(outline, point);
    // AppendOutline adds four points per run (6 x 4 = 24), so the image's corners are points 16 to
    // 19.
    EXPECT_EQ(outline.size(), 24u);

    // A null entry marks the run that must not be a text span, which is the image.
    const char* texts[] = {"Hello ", "world", "! ", "ab", nullptr, "Вступление"};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto* span = dynamic_cast<const StaticTextSpan*>(runs[i].Get());
        EXPECT_EQ(span != nullptr, texts[i] != nullptr) << i;
        if (span != nullptr) {
            EXPECT_EQ(span->GetText(), texts[i]);
        }
    }
    const auto& plain = dynamic_cast<const StaticTextSpan&>(*runs[0]);
    // A span with no color attribute draws in opaque white.
    EXPECT_TRUE(plain.GetColor() == Color(255, 255, 255, 255));
    EXPECT_EQ(plain.GetWidth(), Width("Hello "));
    EXPECT_TRUE(dynamic_cast<const StaticTextSpan&>(*runs[1]).GetColor() == Color(255, 0, 0));
    const auto& big = dynamic_cast<const StaticTextSpan&>(*runs[3]);
    EXPECT_EQ(big.GetFormat().GetFontName(), "Flat");
    EXPECT_FLOAT_EQ(big.GetFormat().GetFontScale(), 2.0f);
    EXPECT_EQ(big.GetFormat().GetDy(), -3);
    // The span's font scale of 2 doubles the width Flat gives for "ab".
    EXPECT_EQ(big.GetWidth(), 2 * Width("ab", "Flat"));
    // The line's own format is left as it was.
    EXPECT_EQ(line->GetFormat().GetFontName(), "Gen");
    // Only "dy" counts for an image; its size is its texture's.
    const auto* image = dynamic_cast<const StaticTextImage*>(runs[4].Get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 12);
    EXPECT_EQ(image->GetHeight(), 9);
    // The image starts after the three white runs and the doubled "ab".
    const float imageLeft = static_cast<float>(Width("Hello world! ") + 2 * Width("ab", "Flat"));
    EXPECT_EQ(outline[16].x, imageLeft);
    // With the point starting at 0, the image's lower corner lies at its dy of 4 and its upper
    // corner at 4 + 9 = 13, each less 17, the line height of Gen.
    EXPECT_EQ(outline[16].y, 4.0f - 17.0f);
    EXPECT_EQ(outline[19].y, 13.0f - 17.0f);
}

TEST_F(RichTextTest, MarkupFaultsAreReportedWithoutACrash)
{
    struct Case {
        const char* markup;
        const char* failure;
    };
    // The faults cover braces that do not match, spans that are left open, nested or empty, bad
    // attribute text, an unknown attribute or tag, a control character and marker forms that are
    // malformed.
    const Case faults[] = {
        {"a}b", "Assertion failed: closeBracePos == std::string::npos"},
        {"ab{span", "Assertion failed: closeBracePos != std::string::npos"},
        {"x}{span}y{/span}", "Assertion failed: openBracePos < closeBracePos"},
        {"{span}open", "Assertion failed: openBracePos != std::string::npos"},
        {"{span}x{/link}", "Assertion failed: closing == \"{/\" + tag + \"}\""},
        {"{span}a{span}b{/span}{/span}", "Assertion failed: closing == \"{/\" + tag + \"}\""},
        {"{span}{/span}", "Assertion failed: text != \"\""},
        {"{spanx}a{/span}", "Assertion failed: *i == ' '"},
        {"{span  color='#FF0000'}a{/span}", "Assertion failed: XmlUtil::IsFirstNameLetter(*i)"},
        {"{span size='2'}a{/span}", "Error: Unknown attribute 'size' of a text span"},
        {"{bold}a{/bold}", "Error: Unknown text tag in '{bold}'"},
        {"a\tb", "Assertion failed: c >= 32"},
        {"#nocolon#", "Assertion failed: colonPos != std::string::npos"},
        {"#local-float:x/1#", "Error: Unknown kind of text marker 'local-float:x/1'"},
        {"a #local-int:x/1", "Assertion failed: endPos != std::string::npos"},
    };
    for (const Case& c : faults) {
        EXPECT_EQ(checks::FirstFailure([&] { Line(c.markup); }), c.failure) << c.markup;
    }
    // An empty line text is refused; without a guard every fault is only
    // reported and the line keeps what it read before it.
    EXPECT_EQ(checks::FirstFailure([&] { Div("<div fontName=\"Gen\"/>"); }), "Assertion failed: _lines.size() > 0");
    testing_support::ClearLog();
    HardPointer<StaticTextLine> line = Line("ok {span}x{/link}");
    // Only "ok " becomes a run; the span with the mismatched closing tag is dropped.
    EXPECT_EQ(line->GetRuns().size(), 1u);
    EXPECT_TRUE(checks::Logged("closing == \"{/\" + tag + \"}\""));
    HardPointer<StaticTextLine> marker = Line("#nocolon# and #local-float:x/1#");
    std::vector<FPoint> outline;
    Point point;
    // AppendOutline prepares the text, and the malformed markers stay in it as plain text in a
    // single run.
    marker->AppendOutline(outline, point);
    EXPECT_EQ(dynamic_cast<const StaticTextSpan&>(*marker->GetRuns()[0]).GetText(),
        "#nocolon# and #local-float:x/1#");
}

TEST_F(RichTextTest, BlocksTakeContentFromChildrenResourcesAndMarkup)
{
    // The resource's own markup gives the title line two runs: the plain text and the green span.
    ResourceManager::AddString("Title", "Заголовок {span color='#00FF00'}зелёный{/span}");
    HardPointer<StaticTextDiv> div = Div("<div fontName=\"Gen\" heightScale=\"2\" align=\"left\">"
                                         "<line>one</line>"
                                         "<line resourceName=\"Title\"/>"
                                         "<line/>"
                                         "<div fontName=\"Flat\"><line heightScale=\"1\">ab</line></div>"
                                         "<div resourceName=\"hack:{span}Intro{/span} textResource:Title\"/>"
                                         "</div>");
    EXPECT_FALSE(checks::Logged("ERROR")) << testing_support::ReadLog();
    const auto& lines = div->GetLines();
    ASSERT_EQ(lines.size(), 5u);
    // A height scale of 2 on Gen gives 17 x 2 = 34.
    EXPECT_EQ(lines[0]->GetHeight(), 34);
    const auto& title = dynamic_cast<const StaticTextLine&>(*lines[1]);
    EXPECT_EQ(title.GetRuns().size(), 2u);
    // A line with neither text nor resource is a blank line of its height.
    EXPECT_TRUE(dynamic_cast<const StaticTextLine&>(*lines[2]).GetRuns().empty());
    EXPECT_EQ(lines[2]->GetHeight(), 34);
    // A nested font keeps the line height until a height scale recomputes it.
    const auto& nested = dynamic_cast<const StaticTextDiv&>(*lines[3]);
    EXPECT_EQ(nested.GetFormat().GetFontName(), "Flat");
    EXPECT_EQ(nested.GetFormat().GetLineHeight(), 34);
    // The nested div keeps the 34 of its parent even with the font Flat; the line's height scale
    // of 1 recomputes that line to Flat's 18.
    EXPECT_EQ(lines[3]->GetHeight(), 18);
    // "hack:" is markup as it stands: plain text is not looked up.
    const auto& hackDiv = dynamic_cast<const StaticTextDiv&>(*lines[4]);
    ASSERT_EQ(hackDiv.GetLines().size(), 1u);
    const auto& hack = dynamic_cast<const StaticTextLine&>(*hackDiv.GetLines()[0]);
    // The span with "Intro" and the plain text " textResource:Title" make the two runs.
    ASSERT_EQ(hack.GetRuns().size(), 2u);
    std::vector<FPoint> outline;
    Point point;
    // The outline is taken first so that the spans' texts are prepared before GetText reads them.
    div->AppendOutline(outline, point);
    EXPECT_EQ(dynamic_cast<const StaticTextSpan&>(*hack.GetRuns()[1]).GetText(), " textResource:Title");
    // Three Gen lines of 34, the nested Flat line of 18 and the one-line "hack:" div of 34.
    EXPECT_EQ(div->GetHeight(), 34 * 3 + 18 + 34);

    // A template or text resource needs the template library, which lies
    // above: without it the block is reported.
    EXPECT_EQ(checks::FirstFailure([&] { Div("<div fontName=\"Gen\" resourceName=\"Title\"/>"); }),
        "Error: Text block 'Title' cannot be read: no template library");
    EXPECT_EQ(checks::FirstFailure([&] { Div("<div fontName=\"Gen\"><span/></div>"); }),
        "Error: A text block holds 'span': only \"line\" and \"div\" are allowed");
    // A div with no fontName has no format to give its lines, and it fails with this null object
    // check.
    EXPECT_EQ(checks::FirstFailure([&] { Div("<div align=\"left\"><line>x</line></div>"); }),
        "Assertion failed: _object != NULL");
    EXPECT_EQ(checks::FirstFailure([&] { Div("<block fontName=\"Gen\"><line>x</line></block>"); }),
        "Assertion failed: div->GetName() == \"div\"");
    EXPECT_EQ(checks::FirstFailure([&] { Div("<div fontName=\"Gen\"><line>{link}x{/link}</line></div>"); }),
        "Error: Text link 'x' cannot react: no control framework");
}

// "text:" and a text in the written-text form: that text as it stands, one
// run, nothing of it read as markup, a marker or a resource.
TEST_F(RichTextTest, AWrittenTextShowsAsItStands)
{
    // The texts hold braces, a marker, brackets and percent signs; EscapeWrittenText encodes them
    // for the attribute, and the span must give back the original text.
    for (const std::string written : {"{image}coin{/image}", "#local-int:Money/0#", "A[y]B } {", "100% %5B"}) {
        SCOPED_TRACE(written);
        HardPointer<StaticTextDiv> div =
            Div("<div fontName=\"Gen\" resourceName=\"text:" + utils::EscapeWrittenText(written) + "\"/>");
        ASSERT_EQ(div->GetLines().size(), 1u);
        const auto& line = dynamic_cast<const StaticTextLine&>(*div->GetLines()[0]);
        ASSERT_EQ(line.GetRuns().size(), 1u);
        std::vector<FPoint> outline;
        Point point;
        div->AppendOutline(outline, point);
        const auto& span = dynamic_cast<const StaticTextSpan&>(*line.GetRuns()[0]);
        EXPECT_EQ(span.GetText(), written);
        EXPECT_EQ(span.GetWidth(), Width(written));
    }
    // The marker was never evaluated, so no local variable was created and nothing was logged.
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Money"));
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// Right-aligned lines "aaaa" over "b" in a font whose opaque cells are a
// line high: the wide upper line shows alone left of the lower one. A block
// with valign "top" at y = 100 lies above the anchor, its lines' lower edges
// at 120 and 100.
TEST_F(RichTextTest, BlocksLieAroundTheirAnchorByTheirVerticalAlignment)
{
    struct Case {
        const char* valign;
        int upperLine;
        int lowerLine;
    };
    // Starting from "top" at 120 and 100, "middle" moves the block down by half its height of 40,
    // and "bottom" moves it down by all of it.
    const Case cases[] = {{"top", 120, 100}, {"middle", 100, 80}, {"bottom", 80, 60}};
    // With right alignment, "aaaa" begins at 400 minus its width. Two pixels further in, only the
    // upper line has ink, because "b" begins further right.
    const int upperOnly = 400 - Width("aaaa", "Flat") + 2;
    const int lower = 400 - Width("b", "Flat") + 2;
    for (const Case& c : cases) {
        HardPointer<StaticTextDiv> div = Div(std::string("<div fontName=\"Flat\" heightScale=\"1.12\" align=\"right\" "
                                                         "valign=\"") +
                                             c.valign + "\"><line>aaaa</line><line>b</line></div>");
        // Each Flat line is 18 x 1.12 = 20 high, and there are two.
        ASSERT_EQ(div->GetHeight(), 40);
        BeginTextFrame();
        Point point(400, 100);
        div->Draw(point);
        EXPECT_EQ(point.x, 400);
        ScreenBlock block(340, 40, 70, 120);
        auto lowestInk = [&block](int x) {
            // The scan goes upward from the block's bottom and gives the first row whose red
            // channel shows ink, or -1 if there is none.
            for (int y = block.Bottom(); y < block.Top(); ++y) {
                if (block.At(x, y).r > 0) {
                    return y;
                }
            }
            return -1;
        };
        EXPECT_EQ(lowestInk(upperOnly), c.upperLine) << c.valign;
        EXPECT_EQ(lowestInk(lower), c.lowerLine) << c.valign;
        EndFrame();

        // The outline leaves the block's vertical alignment out.
        std::vector<FPoint> outline;
        Point anchor(400, 100);
        div->AppendOutline(outline, anchor);
        // The outline holds four points for each of the two lines.
        ASSERT_EQ(outline.size(), 8u);
        EXPECT_EQ(outline[0].y, 80.0f);
        EXPECT_EQ(outline[4].y, 60.0f);
        EXPECT_EQ(outline[5].x, 400.0f);
        // The outline leaves the anchor moved down by the block's height of 40, from 100 to 60,
        // and the block's right edge stays at x 400.
        EXPECT_EQ(anchor, Point(400, 60));
    }
}

TEST_F(RichTextTest, ACentredLineShowsRedInkOnlyInsideItsRedRun)
{
    HardPointer<StaticTextDiv> div =
        Div("<div fontName=\"Gen\"><line>Hello {span color='#FF0000'}world{/span}!</line></div>");
    const int w1 = Width("Hello ");
    const int w2 = Width("world");
    const int w = w1 + w2 + Width("!");
    // The div sets no alignment and the line is centred on x 400, so it begins at 400 - w / 2.
    const int left = 400 - w / 2;
    BeginTextFrame();
    Point point(400, 300);
    div->Draw(point);
    ScreenBlock block(300, 260, 200, 80);
    auto isRed = [](const Rgb& c) { return c.r > 0 && c.g == 0 && c.b == 0; };
    // White ink has all three channels equal and nonzero, which keeps it apart from the red of the
    // span.
    auto isWhiteInk = [](const Rgb& c) { return c.r > 0 && c.g == c.r && c.b == c.r; };
    std::vector<Point> red = block.Find(isRed);
    EXPECT_GT(red.size(), 40u);
    for (const Point& p : red) {
        EXPECT_TRUE(left + w1 <= p.x && p.x < left + w1 + w2) << p.x;
        // The cell lies on the line's lower edge (with half its padding below).
        EXPECT_TRUE(300 - 17 - 1 <= p.y && p.y < 300 - 17 - 1 + 21) << p.y;
    }
    for (const Point& p : block.Find(isWhiteInk)) {
        EXPECT_TRUE((left <= p.x && p.x < left + w1) || (left + w1 + w2 <= p.x && p.x < left + w)) << p.x;
    }
    // The loop above passes trivially on an empty result, so there must be at least some white
    // ink.
    EXPECT_FALSE(block.Find(isWhiteInk).empty());
    EndFrame();
}

TEST_F(RichTextTest, RussianAndEnglishLinesFitTheirMeasuredWidths)
{
    // A character advances by A + B + C + tracking whatever its bytes.
    auto advance = [](int code) { return 1 + generated_font::GeneratedGlyphWidth(code) + 1; };
    // These are the six code points of "Привет", each advancing by its generated width plus 2.
    const int russian = advance(0x41F) + advance(0x440) + advance(0x438) + advance(0x432) + advance(0x435) +
                        advance(0x442);
    EXPECT_EQ(Width("Привет"), russian);
    for (const char* text : {"Привет, мир!", "Hello, world!"}) {
        HardPointer<StaticTextLine> line = Line(text);
        const int width = Width(text);
        BeginTextFrame();
        Point point(100, 200);
        line->Draw(point);
        ScreenBlock block(60, 170, 250, 60);
        std::vector<Point> ink = block.Find([](const Rgb& c) { return c.r > 0; });
        EXPECT_FALSE(ink.empty());
        int right = 0;
        for (const Point& p : ink) {
            EXPECT_GE(p.x, 100) << text;
            right = std::max(right, p.x);
        }
        EXPECT_LT(right, 100 + width) << text;
        // The rightmost ink must lie within the last four pixels before the measured width ends,
        // for Cyrillic and Latin text alike.
        EXPECT_GT(right, 100 + width - 4) << text;
        EndFrame();
    }
}

TEST_F(RichTextTest, MarkersShowStoredValuesAndFollowTheirChanges)
{
    // The markers are an integer with the default 0 and the active player's name, which SetUp
    // stores as "Tester".
    HardPointer<StaticTextLine> line = Line("Score: #local-int:Money/0# coins, #active-player-name#");
    auto prepared = [&line]() {
        std::vector<FPoint> outline;
        Point point;
        line->AppendOutline(outline, point);
        const auto& span = dynamic_cast<const StaticTextSpan&>(*line->GetRuns()[0]);
        return std::make_pair(span.GetText(), span.GetWidth());
    };
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Money"));
    // The first preparation also defines Money with its default, as the next check shows.
    EXPECT_EQ(prepared().first, "Score: 0 coins, Tester");
    EXPECT_EQ(PermanentStorage::GetLocalInt("Money"), 0);
    EXPECT_EQ(prepared().second, Width("Score: 0 coins, Tester"));

    PermanentStorage::SetLocalInt("Money", 1500);
    EXPECT_EQ(prepared(), std::make_pair(std::string("Score: 1500 coins, Tester"), Width("Score: 1500 coins, Tester")));
    PermanentStorage::CreatePlayer("Маша");
    // After Маша is created, the name marker reads Маша and Money reads 0 again, since the stored
    // 1500 does not show for her.
    EXPECT_EQ(prepared().first, "Score: 0 coins, Маша");

    // Without a default the variable must exist.
    EXPECT_NE(checks::FirstFailure([&] {
        HardPointer<StaticTextLine> missing = Line("#local-string:Nick#");
        std::vector<FPoint> outline;
        Point point;
        missing->AppendOutline(outline, point);
    }),
        "");
    PermanentStorage::SetLocalString("Nick", "Рыбка");
    HardPointer<StaticTextLine> nick = Line("#local-string:Nick# #local-string:Tank/Первый#");
    std::vector<FPoint> outline;
    Point point;
    nick->AppendOutline(outline, point);
    // Tank was never set, so its default "Первый" is shown.
    EXPECT_EQ(dynamic_cast<const StaticTextSpan&>(*nick->GetRuns()[0]).GetText(), "Рыбка Первый");
}

TEST_F(RichTextTest, RunsAreHitInsideTheirBoxesOnly)
{
    // The second run is raised by dy 5, so its cell lies five pixels above the first run's cell.
    HardPointer<StaticTextLine> line = Line("ab{span dy='5'}cd{/span}");
    const int w1 = Width("ab");
    const int w2 = Width("cd");
    // The line hit-tests from its right end leftwards, each run at its cell.
    struct Case {
        Point mouse;
        bool inFirst;
        bool inSecond;
    };
    const Case cases[] = {
        {{0, 99}, true, false},              // one pixel below the lower edge: inside
        {{w1 - 1, 99 + 16}, true, false},    // the top row of the first cell
        {{w1 - 1, 99 + 17}, false, false},   // above it
        {{w1, 110}, false, true},            // the right edge of the first is the second
        {{w1, 103}, false, false},           // below the raised second run
        {{w1, 104}, false, true},
        {{w1 + w2, 110}, false, false},      // the right edge of the row
        {{-1, 105}, false, false},
    };
    for (const Case& c : cases) {
        _mouse = c.mouse;
        int width = 0;
        for (const auto& run : line->GetRuns()) {
            // Prepare adds each run's width to width; this measuring must come before MouseMove.
            run->Prepare(width);
        }
        EXPECT_EQ(width, w1 + w2);
        Point point(width, 100);
        bool inside[2] = {false, false};
        // Runs are visited from the right. Each MouseMove moves the point left by its run's width,
        // so the second run leaves it at w1 and the first at 0.
        line->GetRuns()[1]->MouseMove(point, WeakPointer<MouseMoveEvent>(), inside[1]);
        EXPECT_EQ(point, Point(w1, 100));
        line->GetRuns()[0]->MouseMove(point, WeakPointer<MouseMoveEvent>(), inside[0]);
        EXPECT_EQ(point, Point(0, 100));
        EXPECT_EQ(inside[0], c.inFirst) << c.mouse.x << ", " << c.mouse.y;
        EXPECT_EQ(inside[1], c.inSecond) << c.mouse.x << ", " << c.mouse.y;
    }
    // A run used without being measured first is reported.
    Point point;
    bool inside = false;
    EXPECT_EQ(checks::FirstFailure([&] { line->GetRuns()[0]->MouseMove(point, WeakPointer<MouseMoveEvent>(), inside); }),
        "Assertion failed: _isDrawReady");
}

} // namespace
