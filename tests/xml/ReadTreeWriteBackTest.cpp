/*
 * Checks that a document read from text or from a file writes back exactly as it was read: spacing
 * inside tags, quote kinds, character references, comments and the declaration all survive, while
 * carriage returns are dropped. The helpers read a text into an XmlDocumentRead, write it through
 * XmlOutText to a file in the data folder and read that file back, so every comparison is made on
 * the bytes that reached the disk. Edits such as appending, replacing and unlinking are checked by
 * walking the child list from both ends and writing the result. The last tests read key elements
 * into a ParamSpline through the spline key readers.
 */
#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include "Utilites/Assert.h"
#include "Utilites/ObjectSmartPointer.h"
#include "Utilites/ParamSpline.h"
#include "xml/SplineKeys.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"
#include "xml/XmlOutText.h"
#include "xml/XmlRead.h"
#include "xml/XmlText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testing_support::DataFolder;
using testing_support::ReadFile;

namespace {

// Writes a document through the writer and answers what reached the file.
std::string WriteOut(WeakPointer<XmlDocument> document)
{
    // Every call reuses this one file name, so each write replaces the output of the one before.
    std::string fileName = DataFolder() + "written-back.xml";
    {
        // The writer lives only in this block, so it is released before the file is read back;
        // Close must report success.
        HardPointer<XmlOutText> out(new XmlOutText(fileName));
        document->Write(out);
        EXPECT_TRUE(out->Close());
    }
    return ReadFile(fileName);
}

// Reads the text under the name "fixture.xml" and writes it straight back, so a test can compare
// the source with the writer's output.
std::string WriteBack(const std::string& text)
{
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("fixture.xml", text);
    return WriteOut(document);
}

// Copies every character except '\r', so "a\r\nb" becomes "a\nb"; this is the expected output,
// because lines come back ending in a line feed alone.
std::string WithoutCarriageReturns(std::string text)
{
    std::string result;
    for (char c : text) {
        if (c != '\r') {
            result += c;
        }
    }
    return result;
}

// Every node of the root's child list, walked from the first and from the last.
std::vector<const XmlNode*> Forward(WeakPointer<XmlElement> parent)
{
    std::vector<const XmlNode*> nodes;
    for (WeakPointer<XmlNode> n = parent->FindFirstChild(); n != NULL; n = n->FindNextNode()) {
        nodes.push_back(n.Get());
    }
    return nodes;
}

// Walks from the last child through FindPrevNode and puts each node at the front, so an intact
// list gives the same vector as Forward; a broken back link shows up as a different order or size.
std::vector<const XmlNode*> Backward(WeakPointer<XmlElement> parent)
{
    std::vector<const XmlNode*> nodes;
    for (WeakPointer<XmlNode> n = parent->FindLastChild(); n != NULL; n = n->FindPrevNode()) {
        nodes.insert(nodes.begin(), n.Get());
    }
    return nodes;
}

} // namespace

TEST(ReadTreeWriteBack, FixtureComesBackWithLineFeedEnds)
{
    // CRLF line ends, spaces around '=' in the declaration and attributes, comments before, inside
    // and after the root, a blank line, references in both attributes and text, and end tags with
    // trailing spaces; everything except the carriage returns must come back.
    const std::string fixture =
        "<?xml version='1.0' encoding = \"UTF-8\" ?>\r\n"
        "<!-- before the root -->\r\n"
        "\r\n"
        "<Root  a = 'x&#65;&#x42;&lt;y'\tb=\"2\" >\r\n"
        "\t<Item name='one'/>\r\n"
        "  <Item name=\"two\"  >  </Item >\r\n"
        "\t<!-- inside -->\r\n"
        "\t<Text>&#65;&#x42;&lt;&amp;&quot; plain</Text>\r\n"
        "</Root   >\r\n"
        "<!-- after the root -->\r\n";
    EXPECT_EQ(WriteBack(fixture), WithoutCarriageReturns(fixture));

    // The same through a file on disk.
    std::string fileName = DataFolder() + "fixture.xml";
    // Reading the same bytes from disk through Open must give the same output as reading them from
    // memory.
    testing_support::WriteFile(fileName, fixture);
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::Open(fileName);
    EXPECT_EQ(WriteOut(document), WithoutCarriageReturns(fixture));
}

TEST(ReadTreeWriteBack, AttributeSpacingAndQuotesComeBackByteForByte)
{
    // Here <f/> follows "<e  a = 'v' >" with nothing between, so the writer puts it on a line of
    // its own, one tab in; the space text before "</e >" is kept.
    const std::string text = "<e  a = 'v' ><f/> </e >";
    // Tags that touched in the source are separated by the writer's layout.
    EXPECT_EQ(WriteBack(text), "<e  a = 'v' >\n\t<f/> </e >");
    // With no child element inside, the single space is written back and no layout is added.
    EXPECT_EQ(WriteBack("<e  a = 'v' > </e >"), "<e  a = 'v' > </e >");
}

TEST(ReadTreeWriteBack, CharacterReferencesKeepTheirFormButReadAsBytes)
{
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("refs.xml", "<t>&#65;&#x42;&lt;</t>");
    // Reading decodes &#65;, &#x42; and &lt; into "AB<", but writing keeps each reference in the
    // form it had.
    EXPECT_EQ(document->GetRoot()->GetText(), "AB<");
    EXPECT_EQ(WriteOut(document), "<t>&#65;&#x42;&lt;</t>");

    HardPointer<XmlDocumentRead> attribute = XmlDocumentRead::FromText("refs.xml", "<t v=\"&#65;&#x42;&lt;\"/>");
    EXPECT_EQ(attribute->GetRoot()->GetAttributeValue("v"), "AB<");
    EXPECT_EQ(WriteOut(attribute), "<t v=\"&#65;&#x42;&lt;\"/>");
}

TEST(ReadTreeWriteBack, DeclarationIsWrittenAsItWasRead)
{
    // A document without a declaration gets none written.
    EXPECT_EQ(WriteBack("<r/>"), "<r/>");
    EXPECT_EQ(WriteBack("<?xml version='1.0'?>\n<r/>"), "<?xml version='1.0'?>\n<r/>");
    // The declaration is kept with its mixed quotes; a line feed is added where the root followed
    // it directly.
    EXPECT_EQ(WriteBack("<?xml version=\"1.0\" encoding='utf-8'?><r/>"),
              "<?xml version=\"1.0\" encoding='utf-8'?>\n<r/>");
}

TEST(ReadTreeWriteBack, ShortEmptyElementGainsAnEndTagWithItsFirstChild)
{
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("short.xml", "<r>\n\t<e a='1'/>\n</r>");
    WeakPointer<XmlElement> e = document->GetRoot()->GetFirstChildElement();
    ASSERT_TRUE(e != NULL);
    // The short form <e a='1'/> survives as long as e has no children.
    EXPECT_EQ(WriteOut(document), "<r>\n\t<e a='1'/>\n</r>");

    // Once e has a child, it is written with a separate end tag, and the child is indented one tab
    // deeper than e.
    e->AppendChild(HardPointer<XmlNode>(new XmlElement("child")));
    EXPECT_EQ(WriteOut(document), "<r>\n\t<e a='1'>\n\t\t<child/>\n\t</e>\n</r>");
}

TEST(ReadTreeWriteBack, ReplacedNodeTakesTheOldPlaceFromBothEnds)
{
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("edit.xml", "<r><a/><b/><c/></r>");
    WeakPointer<XmlElement> root = document->GetRoot();
    WeakPointer<XmlNode> b = root->FindFirstChild()->FindNextNode();
    // Going to a and back gives b itself, now held by a hard pointer, so the test still owns the
    // node after it leaves the list.
    HardPointer<XmlNode> keepOld = b->FindPrevNode()->FindNextNode();

    HardPointer<XmlNode> replacement(new XmlElement("x"));
    WeakPointer<XmlNode> placed = b->ReplaceWith(replacement);
    EXPECT_EQ(placed.Get(), replacement.Get());

    std::vector<const XmlNode*> forward = Forward(root);
    ASSERT_EQ(forward.size(), 3u);
    EXPECT_EQ(forward[1], replacement.Get());
    // Backward matching forward shows that the replacement's previous links were set as well as
    // its next links.
    EXPECT_EQ(Backward(root), forward);
    EXPECT_EQ(WriteOut(document), "<r>\n\t<a/>\n\t<x/>\n\t<c/>\n</r>");
}

TEST(ReadTreeWriteBack, UnlinkHandsOverTheOnlyOwner)
{
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("edit.xml", "<r><a/><b/><c/></r>");
    WeakPointer<XmlElement> root = document->GetRoot();
    WeakPointer<XmlNode> b = root->FindFirstChild()->FindNextNode();
    // owner below is the only holder once b is unlinked; the live object count dropping after its
    // block shows the list no longer owned b.
    std::size_t before = Object::CountObjects();
    {
        HardPointer<XmlNode> owner = b->Unlink();
        EXPECT_EQ(owner.Get(), b.Get());
        EXPECT_FALSE(owner->IsInList());
        EXPECT_EQ(Forward(root).size(), 2u);
        EXPECT_EQ(Backward(root), Forward(root));
    }
    EXPECT_LT(Object::CountObjects(), before);
    EXPECT_EQ(WriteOut(document), "<r>\n\t<a/>\n\t<c/>\n</r>");
}

TEST(ReadTreeWriteBack, NodeInNoListCannotBeReplacedOrUnlinked)
{
    HardPointer<XmlNode> loose(new XmlElement("loose"));
    std::string failure;
    try {
        // While the guard lives, a failed check throws AssertionFailedException; its message
        // starts with the text of the check, which rfind at 0 tests.
        AssertThrowGuard guard;
        loose->Unlink();
    } catch (const AssertionFailedException& e) {
        failure = e.GetMessage();
    }
    EXPECT_EQ(failure.rfind("Assertion failed: _nextNode != NULL", 0), 0u) << failure;

    failure.clear();
    try {
        AssertThrowGuard guard;
        loose->ReplaceWith(HardPointer<XmlNode>(new XmlElement("other")));
    } catch (const AssertionFailedException& e) {
        failure = e.GetMessage();
    }
    EXPECT_EQ(failure.rfind("Assertion failed: _nextNode != NULL", 0), 0u) << failure;
}

TEST(SplineKeys, CurveIsRebuiltFromTheFirstKeyElementOn)
{
    // <other/> comes before the first key element and is skipped; both "key" and "point" elements
    // become keys, and the key (7, 7) added beforehand is dropped.
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText(
        "curve.xml", "<size><other/><key time=\"1\" value=\"10\"/><key time=\"0\" value=\"0\"/>"
                     "<point time=\"0.5\" value=\"5\"/></size>");
    ParamSpline curve;
    curve.AddKey(7.0f, 7.0f);
    ReadSplineKeys(document->GetRoot(), curve);
    ASSERT_EQ(curve.GetKeyCount(), 3);
    // Keys come back sorted by time (0, 0.5, 1), even though the file lists time 1 first.
    EXPECT_EQ(curve.GetKeys()[0].time, 0.0f);
    EXPECT_EQ(curve.GetKeys()[2].value, 10.0f);
    // 2.03125 lies between the values 0 and 5 of the first two keys, but not on the straight line
    // between them, which would give 2.5.
    EXPECT_FLOAT_EQ(curve.GetValue(0.25f), 2.03125f);
}

TEST(SplineKeys, TheVariantToTheEndAddsTheKeyOneOne)
{
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText(
        "track.xml", "<track><key time=\"0.2\" value=\"0.5\"/><key time=\"0.6\" value=\"0.8\"/></track>");
    ParamSpline curve;
    // The file's two keys plus the key (1, 1) that this reader adds after them give three keys.
    ReadSplineKeysToEnd(document->GetRoot(), curve);
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKeys()[2].time, 1.0f);
    EXPECT_EQ(curve.GetKeys()[2].value, 1.0f);
    EXPECT_EQ(curve.GetValue(1.0f), 1.0f);
}

// A curve whose element is missing (its reader names it) is left without
// keys by both forms, and no check fails on the way: an empty curve reads 0.
TEST(SplineKeys, WithoutAnElementTheCurveIsLeftEmptyWithoutAFailedCheck)
{
    // Each reader is given a null element; the two keys added first are gone afterwards, so the
    // curve is emptied even when no element is found.
    for (auto read : {&ReadSplineKeys, &ReadSplineKeysToEnd}) {
        ParamSpline curve;
        curve.AddKey(0.0f, 7.0f);
        curve.AddKey(1.0f, 7.0f);
        EXPECT_EQ(checks::FirstFailure([&] { read(WeakPointer<XmlElement>(), curve); }), "");
        EXPECT_EQ(curve.GetKeyCount(), 0);
        EXPECT_EQ(curve.GetValue(0.5f), 0.0f);
    }
}
