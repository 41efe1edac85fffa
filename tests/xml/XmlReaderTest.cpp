/*
 * Checks the reader behind Parse: each accepted text must write back to its source form, read
 * units keep their spacing, quotes and reference spellings, and each rejected text must fail with
 * a message naming the failed check and the source line. A failed parse throws
 * AssertionFailedException, and ParseFailure turns that into a string so that tables of cases can
 * compare messages. Every test holds a NoObjectsLeftCheck for its whole body.
 */
#include "XmlTestSupport.h"

#include "xml/XmlInText.h"
#include "xml/XmlRead.h"

#include <gtest/gtest.h>

using testing_support::ClearLog;
using testing_support::NoObjectsLeftCheck;
using xml_test::Logged;
using xml_test::Parse;
using xml_test::WriteToText;

namespace {

// The message of a failed parse; empty when the text parsed.
std::string ParseFailure(const std::string& text)
{
    // Parse throws on the first failed check; catching here gives the caller the message instead
    // of an aborted test.
    try {
        Parse(text);
    } catch (const AssertionFailedException& e) {
        return e.GetMessage();
    }
    // No exception means success, so a test can require a clean parse by comparing the result with
    // the empty string.
    return std::string();
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(XmlReader, ReadTreeWritesBackItsSourceForm)
{
    NoObjectsLeftCheck noLeaks;
    // Each text is already in the form the writer gives a read document, covering declarations,
    // comments outside the root, odd spacing inside tags, references and raw UTF-8 bytes, so any
    // round-trip difference shows a lost unit.
    const std::string texts[] = {
        "<a/>",
        "<?xml version='1.0'?>\n<a/>",
        "<?xml version = \"1.0\"  encoding=\"utf-8\" ?>\n<!-- head -->\n<root>\n\t<e  k = 'v' >x</e >\n</root>\n<!-- "
        "tail -->\n",
        "<r>&#65;&#x42;&lt;&gt;&amp;&quot;&apos; plain &#x0D;</r>",
        "<r a=\"1&amp;2\" b='\"' c=\"\"/>",
        "<r>\n\t<empty/>\n\t<e>text</e>\n\t<!--c-->\n</r>",
        "<r>caf\xC3\xA9</r>",
    };
    for (const std::string& text : texts) {
        HardPointer<XmlDocumentRead> document = Parse(text);
        EXPECT_EQ(WriteToText(*document), text);
    }
}

TEST(XmlReader, TagsThatTouchedAreSeparatedOnWrite)
{
    NoObjectsLeftCheck noLeaks;
    // Tags read with no whitespace between them are written with a line break and one tab per
    // level, so a read document does not always write back byte for byte.
    EXPECT_EQ(WriteToText(*Parse("<a><b/><c>x</c></a>")), "<a>\n\t<b/>\n\t<c>x</c>\n</a>");
}

TEST(XmlReader, KeepsSpacingAndQuotesInItsUnits)
{
    NoObjectsLeftCheck noLeaks;
    // The doubled space before k, the spaces around '=', the single quote and the space before
    // each '>' are all read into units of the element and its attribute.
    HardPointer<XmlDocumentRead> document = Parse("<r><e  k = 'v' >x</e ><s/></r>");
    WeakPointer<XmlElement> e = document->GetRoot()->FindChildElement("e");
    // FindChildElement returns the general element type, so the read-specific getters need a
    // downcast through XmlNode.
    WeakPointer<XmlElementRead> read = WeakPointer<XmlNode>(e).DynamicCast<XmlElementRead>();
    ASSERT_TRUE(read != NULL);
    EXPECT_EQ(read->GetSpaceBeforeClose(), " ");
    EXPECT_EQ(read->GetSpaceBeforeEndClose(), " ");
    EXPECT_FALSE(read->IsEmptyElementTag());
    XmlAttributeRead* k = dynamic_cast<XmlAttributeRead*>(e->FindAttribute("k").Get());
    ASSERT_TRUE(k != nullptr);
    EXPECT_EQ(k->GetSpaceBefore(), "  ");
    EXPECT_EQ(k->GetQuote(), '\'');
    ASSERT_TRUE(k->GetEq() != NULL);
    EXPECT_EQ(k->GetEq()->GetSpaceBefore()->GetValue(), " ");
    EXPECT_EQ(k->GetEq()->GetSpaceAfter()->GetValue(), " ");
    EXPECT_EQ(k->GetValue(), "v");

    WeakPointer<XmlElement> s = document->GetRoot()->FindChildElement("s");
    // An element read as <s/> records that tag form and has no children.
    EXPECT_TRUE(WeakPointer<XmlNode>(s).DynamicCast<XmlElementRead>()->IsEmptyElementTag());
    EXPECT_TRUE(s->FindFirstChild() == NULL);
}

TEST(XmlReader, ReferencesDecodeAndKeepTheirForm)
{
    NoObjectsLeftCheck noLeaks;
    HardPointer<XmlDocumentRead> document = Parse("<r>&#65;&#x42;&lt;</r>");
    WeakPointer<XmlNode> child = document->GetRoot()->FindFirstChild();
    WeakPointer<XmlTextRead> text = child.DynamicCast<XmlTextRead>();
    EXPECT_EQ(text->GetText(), "AB<");
    // Each reference is its own component, in source order, and keeps its original spelling while
    // GetText returns the decoded characters.
    ASSERT_EQ(text->GetComponents().size(), 3u);
    const char* forms[] = {"&#65;", "&#x42;", "&lt;"};
    for (std::size_t i = 0; i < 3; ++i) {
        XmlCharReferenceRead* unit = dynamic_cast<XmlCharReferenceRead*>(text->GetComponents()[i].Get());
        ASSERT_TRUE(unit != nullptr);
        EXPECT_EQ(unit->GetValue(), forms[i]);
    }
    EXPECT_EQ(document->GetRoot()->GetText(), "AB<");
}

TEST(XmlReader, EmptyElementGainsAnEndTagWithChildren)
{
    NoObjectsLeftCheck noLeaks;
    HardPointer<XmlDocumentRead> document = Parse("<r><e/></r>");
    // Adding a child to an element read as <e/> makes the writer emit separate start and end tags,
    // indented as for a built tree.
    document->GetRoot()->FindChildElement("e")->AppendChild(HardPointer<XmlNode>(new XmlElement("x")));
    EXPECT_EQ(WriteToText(*document), "<r>\n\t<e>\n\t\t<x/>\n\t</e>\n</r>");
}

TEST(XmlReader, LineEndsBecomeLineFeeds)
{
    NoObjectsLeftCheck noLeaks;
    // Both CR LF and a lone CR become LF, in attribute values and in text, and the written form
    // keeps only the LF.
    HardPointer<XmlDocumentRead> document = Parse("<r a='1\r\n2'>\r\n\t<e>x\ry</e>\r\n</r>");
    EXPECT_EQ(document->GetRoot()->GetAttributeValue("a"), "1\n2");
    EXPECT_EQ(document->GetRoot()->FindChildElement("e")->GetText(), "x\ny");
    EXPECT_EQ(WriteToText(*document), "<r a='1\n2'>\n\t<e>x\ny</e>\n</r>");
}

TEST(XmlReader, BadInputNamesTheCheckAndTheLine)
{
    NoObjectsLeftCheck noLeaks;
    // Each case pairs a rejected text with the text of the check expected to fail and the line
    // reported for it.
    struct Case {
        const char* text;
        const char* check;
        int line;
    } cases[] = {
        {"", "Assertion failed: GetCurrent() == c", 1},
        {"<r>\r\n<a>\r\n<b x='1' y='2'z='3'/>", "Assertion failed: in->IsSpace()", 3},
        {"<r a='<'/>", "Assertion failed: false", 1},
        {"<r a=1/>", "Assertion failed: in->IsQuote()", 1},
        {"<r a/>", "Assertion failed: in->GetCurrent() == '='", 1},
        {"<r a='1' a='2'/>", "Assertion failed: GetAttribute(newAttribute->GetName()) == NULL", 1},
        {"<r>&#256;</r>", "Assertion failed: 0 <= value && value <= 255", 1},
        {"<r>&#x100;</r>", "Assertion failed: 0 <= value && value <= 255", 1},
        {"<r>&#X41;</r>", "Assertion failed: in->IsDec()", 1},
        {"<r>&#x;</r>", "Assertion failed: in->IsHex()", 1},
        {"<r>&nbsp;</r>", "Assertion failed: false", 1},
        {"<r>&amp</r>", "Assertion failed: GetCurrent() == c", 1},
        {"<r>\n<!-- a -- b -->\n</r>", "Assertion failed: GetCurrent() == c", 2},
        {"<r><!-- a ---></r>", "Assertion failed: GetCurrent() == c", 1},
        {"<r><![CDATA[x]]></r>", "Assertion failed: GetCurrent() == c", 1},
        {"<!DOCTYPE r><r/>", "Assertion failed: GetCurrent() == c", 1},
        {"<r><?pi x?></r>", "Assertion failed: IsFirstNameLetter()", 1},
        {"<?pi x?><r/>", "Assertion failed: GetCurrent() == c", 1},
        {"<?xml version='1.1'?><r/>", "Assertion failed: GetCurrent() == c", 1},
        {"<?xml version='1.0' standalone='yes'?><r/>", "Assertion failed: GetCurrent() == c", 1},
        {"<?xml version='1.0\"?><r/>", "Assertion failed: in->GetCurrent() == _versionQuote", 1},
        {"<?xml version='1.0' encoding='8bit'?><r/>", "Assertion failed: in->IsFirstEncodingLetter()", 1},
        {" <?xml version='1.0'?><r/>", "Assertion failed: IsFirstNameLetter()", 1},
        {"<r/>\n<s/>", "Assertion failed: in->GetCurrent() == in->END", 2},
        {"<r>\n\ntext", "Assertion failed: false", 3},
        {"<r>\x01</r>", "Assertion failed: false", 1},
        {"<r a='\x01'/>", "Assertion failed: false", 1},
        {"\xEF\xBB\xBF<r/>", "Assertion failed: GetCurrent() == c", 1},
        {"<r>\n\n\n\n\n\n</s>", "Error: Имя закрывающего тега s\nне соответствует имени открывающего тега r", 7},
    };
    for (const Case& c : cases) {
        std::string message = ParseFailure(c.text);
        EXPECT_TRUE(Contains(message, "Ошибка в строке " + std::to_string(c.line) + " файла\ntext.xml\n" + c.check))
            << c.text << "\n---\n"
            << message;
    }
}

TEST(XmlReader, SevenBitEncodingIsChecked)
{
    NoObjectsLeftCheck noLeaks;
    // With US-ASCII declared, a byte above 127 fails a check; the same byte is accepted under
    // iso-8859-1 and with no declaration, and comes back unchanged.
    std::string message = ParseFailure("<?xml version='1.0' encoding='US-ASCII'?><r>caf\xE9</r>");
    EXPECT_TRUE(Contains(message, "Assertion failed: 0 <= c && c <= 127")) << message;
    HardPointer<XmlDocumentRead> latin = Parse("<?xml version='1.0' encoding='iso-8859-1'?><r>caf\xE9</r>");
    EXPECT_EQ(latin->GetRoot()->GetText(), "caf\xE9");
    EXPECT_EQ(latin->GetDeclaration()->GetEncoding(), "iso-8859-1");
    HardPointer<XmlDocumentRead> plain = Parse("<r>caf\xE9</r>");
    EXPECT_EQ(plain->GetRoot()->GetText(), "caf\xE9");
    // A document without a declaration still has a declaration object, which reports that none was
    // present.
    EXPECT_FALSE(plain->GetDeclaration()->IsPresent());
}

TEST(XmlReader, TrailingCommentsAreKept)
{
    NoObjectsLeftCheck noLeaks;
    HardPointer<XmlDocumentRead> document = Parse("<r/>\n<!-- after -->\n");
    // A comment after the root is kept with the misc part that follows it, its value including the
    // spaces inside the delimiters.
    ASSERT_EQ(document->GetMiscAfter()->GetComments().size(), 1u);
    EXPECT_EQ(document->GetMiscAfter()->GetComments()[0]->GetValue(), " after ");
}

TEST(XmlReader, NestingDepthIsBounded)
{
    NoObjectsLeftCheck noLeaks;
    // Builds depth start tags followed by as many end tags; depth 2 gives <e><e></e></e>.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += "<e>";
        }
        for (int i = 0; i < depth; ++i) {
            text += "</e>";
        }
        return text;
    };
    // Exactly MAX_DEPTH nested elements parse, and one more fails the depth check.
    EXPECT_EQ(ParseFailure(nested(XmlInText::MAX_DEPTH)), "");
    std::string message = ParseFailure(nested(XmlInText::MAX_DEPTH + 1));
    EXPECT_TRUE(Contains(message, "Assertion failed: _depth < MAX_DEPTH")) << message;
    // A hostile file: far deeper than any stack would take.
    message = ParseFailure(nested(1000000));
    // The very deep text fails the same depth check, so the parse stops at the limit instead of
    // reading the whole input.
    EXPECT_TRUE(Contains(message, "Assertion failed: _depth < MAX_DEPTH"));
}

TEST(XmlReader, ChecksAlwaysEndTheParse)
{
    NoObjectsLeftCheck noLeaks;
    ClearLog();
    // The throw depth is taken before the parse and compared after it, so a parse ended by an
    // exception must leave it as it found it.
    int depth = AssertThrowDepth();
    // Without a guard of the caller the first failed check still ends the read.
    EXPECT_THROW(Parse("<r>&bad;</r>"), AssertionFailedException);
    EXPECT_EQ(AssertThrowDepth(), depth);
    // The failure is also written to the log with its line header.
    EXPECT_TRUE(Logged("Ошибка в строке 1 файла"));
}
