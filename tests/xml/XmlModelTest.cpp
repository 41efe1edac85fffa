/*
 * Tests the in-memory XML model: the rules for names and characters, comment values, child lists
 * walked from both ends, attribute editing, typed getters and their fallback to a shared defaults
 * element, copying, unlinking and replacing nodes, conversion to and from TinyXML, and the visit
 * flag that reports parts of a read tree nobody asked for. Trees are built with the Element and
 * Text helpers or read with XmlDocumentRead. FirstFailure runs a call and returns the message of
 * its first failed check, or "" when every check passes. Most tests keep a NoObjectsLeftCheck, so
 * a node left alive after the test ends fails it.
 */
#include "XmlTestSupport.h"

#include "xml/XmlComment.h"
#include "xml/XmlDocument.h"
#include "xml/XmlElement.h"
#include "xml/XmlReadingScope.h"
#include "xml/XmlText.h"
#include "xml/XmlUtil.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <tuple>

using testing_support::ClearLog;
using testing_support::NoObjectsLeftCheck;
using xml_test::Element;
using xml_test::FirstFailure;
using xml_test::Logged;
using xml_test::Text;
using xml_test::WriteToText;

namespace {

// An element whose flag can be cleared, standing for a part of a file that
// nobody read.
class UnreadElement : public XmlElement {
public:
    // A test-only subclass whose one addition is clearing the visit flag.
    explicit UnreadElement(const std::string& name) : XmlElement(name) {}
    // Clears the protected flag that Get lookups set, so the element looks like one no reader ever
    // reached.
    void ForgetVisit() { _isVisited = false; }
};

// Joins attribute names in list order with no separator, so "ab" means a came first, then b.
std::string AttributeNames(const XmlElement& element)
{
    std::string names;
    for (WeakPointer<XmlAttribute> a = element.FindFirstAttribute(); a != NULL; a = a->FindNextAttribute()) {
        names += a->PeekName();
    }
    return names;
}

// Lists children in order, with each element given by its name and every other node (text or
// comment) given as "#".
std::string ChildNames(const XmlElement& element)
{
    std::string names;
    for (WeakPointer<XmlNode> n = element.FindFirstChild(); n != NULL; n = n->FindNextNode()) {
        names += n.IsKindOf<XmlElement>() ? n.DynamicCast<XmlElement>()->PeekName() : std::string("#");
    }
    return names;
}

// The same walk made from the last child through FindPrevNode; a correct list reads as ChildNames
// reversed, which tests the back links.
std::string ChildNamesBackwards(const XmlElement& element)
{
    std::string names;
    for (WeakPointer<XmlNode> n = element.FindLastChild(); n != NULL; n = n->FindPrevNode()) {
        names += n.IsKindOf<XmlElement>() ? n.DynamicCast<XmlElement>()->PeekName() : std::string("#");
    }
    return names;
}

} // namespace

TEST(XmlNames, CheckNameAcceptsAndRefuses)
{
    struct Case {
        const char* name;
        const char* failure;
    } cases[] = {
        {"a", ""},
        {"_x:y.z-9", ""},
        {"Level12", ""},
        {"", "Assertion failed: i != name.end()"},
        {"9lives", "Assertion failed: IsFirstNameLetter(*i)"},
        {"two words", "Assertion failed: IsSecondNameLetter(*i)"},
        {"caf\xC3\xA9", "Assertion failed: IsSecondNameLetter(*i)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirstFailure([&] { XmlUtil::CheckName(c.name); }), c.failure) << c.name;
    }
}

TEST(XmlNames, CharacterClasses)
{
    EXPECT_TRUE(XmlUtil::IsChar('\t'));
    EXPECT_TRUE(XmlUtil::IsChar('\n'));
    // Carriage return, other control bytes and NUL are refused, while tab and line feed are
    // characters.
    EXPECT_FALSE(XmlUtil::IsChar('\r'));
    EXPECT_FALSE(XmlUtil::IsChar('\x1F'));
    EXPECT_FALSE(XmlUtil::IsChar('\0'));
    // A byte above 0x7F counts as a character but may not start a name.
    EXPECT_TRUE(XmlUtil::IsChar('\xE9'));
    EXPECT_FALSE(XmlUtil::IsFirstNameLetter('\xE9'));
}

TEST(XmlComment, SetValueRefusesDashesAndNonCharacters)
{
    struct Case {
        const char* value;
        const char* failure;
    } cases[] = {
        {"", ""},
        {" a-b ", ""},
        {"a--b", "Assertion failed: value.find(\"--\") == std::string::npos"},
        {"ends-", "Assertion failed: value.rfind('-') != value.size() - 1"},
        {"cr\r", "Assertion failed: XmlUtil::IsChar(*i)"},
    };
    for (const Case& c : cases) {
        // Each case runs under its own leak check, so a comment refused in its constructor must
        // still be released.
        NoObjectsLeftCheck noLeaks;
        EXPECT_EQ(FirstFailure([&] { HardPointer<XmlComment> comment(new XmlComment(std::string(c.value))); }),
                  c.failure)
            << c.value;
    }
}

TEST(XmlElement, NamesAndValuesAreSetOnce)
{
    NoObjectsLeftCheck noLeaks;
    HardPointer<XmlElement> element = Element("a");
    // The name may be set only while it is still empty; a second SetName fails and the first name
    // stays.
    EXPECT_EQ(FirstFailure([&] { element->SetName("b"); }), "Assertion failed: _name == \"\"");
    EXPECT_EQ(element->PeekName(), "a");
    HardPointer<XmlText> text(new XmlText("x"));
    // SetValue on a text follows the same once-only rule.
    EXPECT_EQ(FirstFailure([&] { text->SetValue("y"); }), "Assertion failed: _value == \"\"");
    EXPECT_EQ(text->GetText(), "x");
}

TEST(XmlElement, EmptyElementAnswersNullNeverABarrier)
{
    NoObjectsLeftCheck noLeaks;
    HardPointer<XmlElement> element = Element("a");
    // An element with no children and no attributes returns null from every child and attribute
    // lookup; FindNextNode is null as well, since the element is in no list.
    EXPECT_TRUE(element->GetFirstChild() == NULL);
    EXPECT_TRUE(element->FindFirstChildElement() == NULL);
    EXPECT_TRUE(element->FindLastChild() == NULL);
    EXPECT_TRUE(element->FindLastChildElement() == NULL);
    EXPECT_TRUE(element->FindFirstAttribute() == NULL);
    EXPECT_TRUE(element->FindNextNode() == NULL);
}

TEST(XmlElement, ChildLookupsWalkBothWays)
{
    NoObjectsLeftCheck noLeaks;
    HardPointer<XmlElement> root = Element("root");
    root->AppendChild(Text("t"));
    root->AppendChild(HardPointer<XmlNode>(new XmlComment(std::string("c"))));
    root->AppendChild(Element("x"));
    root->AppendChild(Element("y"));
    // InsertFirstChild puts "first" ahead of the text that was appended before it.
    root->InsertFirstChild(Element("first"));
    EXPECT_EQ(ChildNames(*root), "first##xy");
    EXPECT_EQ(ChildNamesBackwards(*root), "yx##first");

    WeakPointer<XmlElement> x = root->FindChildElement("x");
    ASSERT_TRUE(x != NULL);
    // GetChildElement reaches the same element as FindChildElement; the two differ only in the
    // visit flag.
    EXPECT_TRUE(root->GetChildElement("x") == x);
    EXPECT_EQ(root->FindFirstChildElement()->PeekName(), "first");
    EXPECT_EQ(root->FindLastChildElement()->PeekName(), "y");
    EXPECT_EQ(x->FindNextElement()->PeekName(), "y");
    // The Next and Prev element lookups skip the text and comment nodes between the elements.
    EXPECT_EQ(x->FindPrevElement()->PeekName(), "first");
    // FindNextElement with a name searches only after x, so "first", which comes before it, is not
    // found.
    EXPECT_TRUE(x->FindNextElement("first") == NULL);
    EXPECT_TRUE(root->FindChildElement("missing") == NULL);
}

TEST(XmlElement, GetMarksWhatItReturnsFindDoesNot)
{
    NoObjectsLeftCheck noLeaks;
    ClearLog();
    HardPointer<XmlElement> root = Element("root");
    root->AppendChild(Text("t"));
    root->AppendChild(HardPointer<XmlNode>(new XmlComment(std::string("c"))));
    HardPointer<UnreadElement> x(new UnreadElement("x"));
    root->AppendChild(x);
    x->ForgetVisit();
    EXPECT_FALSE(root->IsVisited());
    // FindChildElement leaves root's flag cleared; only the Get form sets it.
    EXPECT_TRUE(root->FindChildElement("x") == x);
    EXPECT_FALSE(root->IsVisited());
    EXPECT_TRUE(root->GetChildElement("x") == x);
    EXPECT_TRUE(root->IsVisited());
}

TEST(XmlElement, AnUnreadNodeIsReportedWhenItsTreeIsReleased)
{
    NoObjectsLeftCheck noLeaks;
    ClearLog();
    {
        HardPointer<XmlElement> root = Element("root");
        HardPointer<UnreadElement> x(new UnreadElement("x"));
        root->AppendChild(x);
        // Released while in root's list with the flag cleared, x is reported through the failed
        // "_isVisited" check in the log.
        x->ForgetVisit();
    }
    EXPECT_TRUE(Logged("Assertion failed: _isVisited"));
    ClearLog();
    {
        // Outside any list the flag does not count.
        HardPointer<UnreadElement> alone(new UnreadElement("alone"));
        alone->ForgetVisit();
    }
    EXPECT_FALSE(Logged("_isVisited"));
}

TEST(XmlElement, SetAttributeReplacesInPlaceOrAppends)
{
    NoObjectsLeftCheck noLeaks;
    HardPointer<XmlElement> both = Element("e");
    both->SetAttribute("a", "1");
    both->SetAttribute("b", "2");
    WeakPointer<XmlAttribute> oldA = both->FindAttribute("a");
    // Setting an existing name keeps its place in the order but puts a new attribute object there,
    // so the old pointer no longer matches.
    both->SetAttribute("a", "3");
    EXPECT_EQ(AttributeNames(*both), "ab");
    EXPECT_EQ(both->GetAttributeValue("a"), "3");
    EXPECT_FALSE(both->FindAttribute("a") == oldA);

    HardPointer<XmlElement> onlyB = Element("e");
    onlyB->SetAttribute("b", "2");
    onlyB->SetAttribute("a", "1");
    // A new name is appended, so setting b then a gives "ba".
    EXPECT_EQ(AttributeNames(*onlyB), "ba");
}

TEST(XmlElement, AttributeEditing)
{
    NoObjectsLeftCheck noLeaks;
    HardPointer<XmlElement> e = Element("e");
    e->SetAttribute("a", "1");
    e->SetAttribute("b", "2");
    e->SetAttribute("c", "3");
    // AppendAttribute refuses a name that is already there; SetAttribute is the form that
    // replaces.
    EXPECT_EQ(FirstFailure([&] { e->AppendAttribute(HardPointer<XmlAttribute>(new XmlAttribute("b", "9"))); }),
              "Assertion failed: GetAttribute(newAttribute->GetName()) == NULL");
    EXPECT_EQ(e->ReplaceAttribute("b", "x")->GetValue(), "x");
    // RemoveAttribute hands back the removed attribute, and its value can still be read.
    HardPointer<XmlAttribute> removed = e->RemoveAttribute("b");
    ASSERT_TRUE(removed != NULL);
    EXPECT_EQ(removed->GetValue(), "x");
    EXPECT_EQ(AttributeNames(*e), "ac");
    EXPECT_FALSE(e->HasAttribute("b"));
    // A second removal finds nothing and fails the null check of the pointer it dereferences.
    EXPECT_EQ(FirstFailure([&] { e->RemoveAttribute("b"); }), "Assertion failed: _object != NULL");
}

TEST(XmlElement, TypedAttributes)
{
    NoObjectsLeftCheck noLeaks;
    ClearLog();
    HardPointer<XmlElement> e = Element("e");
    e->SetIntAttribute("n", -12);
    e->SetBoolAttribute("b", true);
    e->SetFloatAttribute("f", 1.5f);
    e->SetAttribute("c", "#FF8000");
    e->SetAttribute("x", "5");
    e->SetAttribute("y", "7");
    e->SetAttribute("width", "10");
    e->SetAttribute("height", "20");
    EXPECT_EQ(e->GetIntAttribute("n"), -12);
    EXPECT_TRUE(e->GetBoolAttribute("b"));
    EXPECT_FLOAT_EQ(e->GetFloatAttribute("f"), 1.5f);
    // "#FF8000" reads as r 255, g 0x80 = 128, b 0.
    Color c = e->GetColorAttribute("c");
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 128);
    EXPECT_EQ(c.b, 0);
    // GetRect takes x, y, width and height from their attributes; ReadPoint uses x and y.
    Rect r = e->GetRect();
    EXPECT_EQ(r.x, 5);
    EXPECT_EQ(r.height, 20);
    EXPECT_EQ(e->ReadPoint(), Point(5, 7));

    // Each Or getter returns its default only when the attribute is missing; the existing "n"
    // still gives -12.
    EXPECT_EQ(e->GetIntAttributeOr("missing", 4), 4);
    EXPECT_FALSE(e->GetBoolAttributeOr("missing", false));
    EXPECT_FLOAT_EQ(e->GetFloatAttributeOr("missing", 2.5f), 2.5f);
    EXPECT_EQ(e->GetStringAttributeOr("missing", "d"), "d");
    EXPECT_EQ(e->GetIntAttributeOr("n", 4), -12);

    // A missing required attribute is the pointer's dereference check; without
    // a guard the getter goes on with 0.
    EXPECT_EQ(FirstFailure([&] { e->GetIntAttribute("missing"); }), "Assertion failed: _object != NULL");
    // Outside FirstFailure the failed check is logged and the getter goes on, returning 0.
    EXPECT_EQ(e->GetIntAttribute("missing"), 0);
    EXPECT_TRUE(Logged("Assertion failed: _object != NULL"));
}

// A sprite element with its shared defaults: its own value when it has one
// that reads, the defaults' otherwise, and the defaults must then have it.
TEST(XmlElement, AttributesFallBackToTheDefaultsElement)
{
    NoObjectsLeftCheck noLeaks;
    HardPointer<XmlElement> defaults = Element("def_layer_params");
    HardPointer<XmlElement> sprite = Element("sprite");
    HardPointer<XmlElement> bare = Element("sprite");
    // Each name gets the sprite's own value and the defaults' value; bare has no attributes, so it
    // always falls back.
    for (auto [name, own, shared] : {std::make_tuple("shift", "-0.75", "2.5"), std::make_tuple("cols", "12", "4"),
             std::make_tuple("badShift", "wide", "1.25"), std::make_tuple("badCols", "05", "6"),
             std::make_tuple("hugeCols", "2147483648", "7")}) {
        sprite->SetAttribute(name, own);
        defaults->SetAttribute(name, shared);
    }

    struct Case {
        WeakPointer<XmlElement> element;
        std::string name;
        bool asInt;
        float expected;
        std::string report;
    };
    const Case cases[] = {
        {sprite, "shift", false, -0.75f, ""},
        {sprite, "cols", true, 12, ""},
        {bare, "shift", false, 2.5f, ""},
        {bare, "cols", true, 4, ""},
        {sprite, "badShift", false, 1.25f, "Error: Attribute 'badShift' is not a number: 'wide'"},
        {sprite, "badCols", true, 6, "Error: Attribute 'badCols' is not a number: '05'"},
        {sprite, "hugeCols", true, 7, "Error: Attribute 'hugeCols' is not a number: '2147483648'"},
        {bare, "missing", false, 0, "Assertion failed: _object != NULL"},
        {bare, "missing", true, 0, "Assertion failed: _object != NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.asInt ? " as int" : " as float"));
        ClearLog();
        float value = c.asInt ? static_cast<float>(XmlElement::GetIntAttributeOrFallback(defaults, c.name, c.element))
                              : XmlElement::GetFloatAttributeOrFallback(defaults, c.name, c.element);
        // Exact comparison holds here, since every expected value is exact in float.
        EXPECT_EQ(value, c.expected);
        if (c.report.empty()) {
            // A case with no report must leave the log empty, so a fallback to the defaults writes
            // nothing by itself.
            EXPECT_EQ(testing_support::ReadLog(), "");
        } else {
            EXPECT_TRUE(Logged(c.report)) << testing_support::ReadLog();
        }
    }
}

// The element's own value goes through the registered expansion; the shared
// defaults' value is taken as written.
TEST(XmlElement, ExpandedAttributeExpandsOnlyTheElementsOwnValue)
{
    NoObjectsLeftCheck noLeaks;
    HardPointer<XmlElement> defaults = Element("def_layer_params");
    defaults->SetAttribute("textureId", "plant_#local-int:Tank/1#");
    HardPointer<XmlElement> sprite = Element("sprite");
    sprite->SetAttribute("textureId", "rock_#local-int:Tank/1#");
    HardPointer<XmlElement> bare = Element("sprite");

    ClearLog();
    // With no expander registered, the check expand != nullptr fails and the own value comes back
    // unexpanded.
    EXPECT_EQ(XmlElement::GetExpandedAttributeOrFallback(defaults, "textureId", sprite), "rock_#local-int:Tank/1#");
    EXPECT_TRUE(Logged("Assertion failed: expand != nullptr"));

    // This expander replaces everything from the first '#' with "2", so "rock_#local-int:Tank/1#"
    // becomes "rock_2".
    XmlElement::SetVariableExpander([](std::string& text) { text.replace(text.find('#'), std::string::npos, "2"); });
    ClearLog();
    EXPECT_EQ(XmlElement::GetExpandedAttributeOrFallback(defaults, "textureId", sprite), "rock_2");
    // bare has no own value, so the defaults' value is returned with its '#' part untouched.
    EXPECT_EQ(XmlElement::GetExpandedAttributeOrFallback(defaults, "textureId", bare), "plant_#local-int:Tank/1#");
    EXPECT_EQ(testing_support::ReadLog(), "");
    // The expander is set for the whole class, so it is cleared here so that later tests start
    // with none.
    XmlElement::SetVariableExpander(nullptr);
}

TEST(XmlElement, ReadPointWithOnlyX)
{
    NoObjectsLeftCheck noLeaks;
    HardPointer<XmlElement> e = Element("p");
    e->SetAttribute("x", "5");
    // A missing y reads as 0.
    EXPECT_EQ(e->ReadPoint(), Point(5, 0));
}

TEST(XmlElement, GetText)
{
    NoObjectsLeftCheck noLeaks;
    HardPointer<XmlElement> one = Element("e");
    one->AppendChild(Text("hello"));
    EXPECT_EQ(one->GetText(), "hello");

    HardPointer<XmlElement> mixed = Element("e");
    mixed->AppendChild(Text("hello"));
    mixed->AppendChild(Element("x"));
    // GetText needs exactly one text child: a node after the text fails, no child at all fails the
    // null check and returns "", and an element child fails the cast to text.
    EXPECT_EQ(FirstFailure([&] { mixed->GetText(); }), "Assertion failed: p->GetNextNode() == NULL");

    HardPointer<XmlElement> empty = Element("e");
    EXPECT_EQ(FirstFailure([&] { empty->GetText(); }), "Assertion failed: _object != NULL");
    EXPECT_EQ(empty->GetText(), "");

    HardPointer<XmlElement> notText = Element("e");
    notText->AppendChild(Element("x"));
    EXPECT_EQ(FirstFailure([&] { notText->GetText(); }), "Assertion failed: object != NULL");
}

TEST(XmlElement, CopyDropsWhitespaceTextAndKeepsTheRest)
{
    NoObjectsLeftCheck noLeaks;
    HardPointer<XmlElement> source = Element("a");
    source->SetAttribute("k", "v");
    source->AppendChild(Text("\n\t"));
    HardPointer<XmlElement> child = Element("b");
    child->AppendChild(Text("x"));
    source->AppendChild(child);
    source->AppendChild(Text("  "));
    // Copying drops the whitespace-only texts "\n\t" and "  ", but keeps the attributes and the
    // text "x", and makes new child objects.
    HardPointer<XmlElement> copy(new XmlElement(WeakPointer<XmlElement>(source)));
    EXPECT_EQ(ChildNames(*copy), "b");
    EXPECT_EQ(copy->GetAttributeValue("k"), "v");
    EXPECT_EQ(copy->FindChildElement("b")->GetText(), "x");
    EXPECT_FALSE(copy->FindChildElement("b") == child);
    EXPECT_EQ(WriteToText(*copy), "<a k=\"v\">\n\t<b>x</b>\n</a>");
}

TEST(XmlNode, UnlinkAndReplace)
{
    NoObjectsLeftCheck noLeaks;
    HardPointer<XmlElement> root = Element("r");
    root->AppendChild(Element("a"));
    root->AppendChild(Element("b"));
    root->AppendChild(Element("c"));
    // Unlink moves ownership to the returned pointer, so the count is the same while b is held and
    // lower once that block ends.
    std::size_t before = testing_support::LiveObjectCount();
    {
        HardPointer<XmlNode> b = root->FindChildElement("b")->Unlink();
        ASSERT_TRUE(b != NULL);
        EXPECT_EQ(ChildNames(*root), "ac");
        EXPECT_EQ(ChildNamesBackwards(*root), "ca");
        EXPECT_EQ(testing_support::LiveObjectCount(), before);
    }
    // The caller's pointer was the only owner.
    EXPECT_LT(testing_support::LiveObjectCount(), before);

    root->FindChildElement("a")->ReplaceWith(Element("z"));
    EXPECT_EQ(ChildNames(*root), "zc");
    EXPECT_EQ(ChildNamesBackwards(*root), "cz");
    // InsertAfter and InsertBefore place siblings on either side of z: x z y c.
    root->FindChildElement("z")->InsertAfter(Element("y"));
    root->FindChildElement("z")->InsertBefore(Element("x"));
    EXPECT_EQ(ChildNames(*root), "xzyc");

    HardPointer<XmlElement> alone = Element("alone");
    // alone is in no list, so it has no next link to unlink from.
    EXPECT_EQ(FirstFailure([&] { alone->Unlink(); }), "Assertion failed: _nextNode != NULL");
    // A node that is still in a list cannot be linked into another one.
    HardPointer<XmlNode> linked = root->FindFirstChild()->Clone();
    root->AppendChild(linked);
    EXPECT_EQ(FirstFailure([&] { alone->AppendChild(linked); }), "Assertion failed: newNode->_nextNode == NULL");
    EXPECT_EQ(ChildNames(*root), "xzycx");
    EXPECT_EQ(ChildNames(*alone), "");
}

TEST(XmlElement, HundredsOfThousandsOfChildrenAreReleasedWithoutDeepRecursion)
{
    NoObjectsLeftCheck noLeaks;
    {
        HardPointer<XmlElement> root = Element("root");
        // i % 8 limits the attributes to a0..a7, which are replaced over and over while 200000
        // children pile up; releasing the root must still finish.
        for (int i = 0; i < 200000; ++i) {
            root->AppendChild(Element("child"));
            root->SetAttribute("a" + std::to_string(i % 8), "v");
        }
        EXPECT_EQ(root->FindLastChildElement()->PeekName(), "child");
    }
    {
        // The same for a read tree, whose children alternate with whitespace.
        std::string text = "<root>";
        // The reader keeps the whitespace texts as well, so this root holds about twice as many
        // nodes as elements.
        for (int i = 0; i < 200000; ++i) {
            text += "\n\t<c/>";
        }
        text += "\n</root>";
        HardPointer<XmlDocumentRead> document = xml_test::Parse(text);
        EXPECT_TRUE(document->GetRoot() != NULL);
    }
}

TEST(XmlTinyXml, ConvertsBothWays)
{
    NoObjectsLeftCheck noLeaks;
    TiXmlDocument source;
    // The source holds two attributes, an entity reference, a comment between elements and an
    // empty element.
    source.Parse("<div fontName=\"big\" heightScale=\"1.5\"><line>one &amp; two</line><!-- note --><line/></div>");
    ASSERT_FALSE(source.Error());
    HardPointer<XmlElement> element(new XmlElement(source.RootElement()));
    EXPECT_EQ(element->PeekName(), "div");
    EXPECT_EQ(AttributeNames(*element), "fontNameheightScale");
    EXPECT_EQ(ChildNames(*element), "line#line");
    EXPECT_EQ(element->FindFirstChildElement()->GetText(), "one & two");
    // An element converted from TinyXML starts out visited.
    EXPECT_TRUE(element->IsVisited());

    TiXmlDocument target;
    element->ToTinyXml(&target);
    TiXmlPrinter printer;
    // With no indent and no line breaks the whole tree prints on one line; TinyXML prints an empty
    // element as "<line />".
    printer.SetIndent("");
    printer.SetLineBreak("");
    target.Accept(&printer);
    EXPECT_EQ(std::string(printer.CStr()),
              "<div fontName=\"big\" heightScale=\"1.5\"><line>one &amp; two</line><!-- note --><line /></div>");

    // A null TinyXML element is refused with the check on its pointer.
    EXPECT_EQ(FirstFailure([] { XmlElement bad(static_cast<const TiXmlElement*>(nullptr)); }),
              "Assertion failed: element != NULL");
}

TEST(XmlTinyXml, WhitespaceTextIsNotConvertedAndZeroBytesAreRefused)
{
    NoObjectsLeftCheck noLeaks;
    HardPointer<XmlElement> element = Element("a");
    element->AppendChild(Text(" \n"));
    // The attribute value holds a zero byte between x and y.
    element->SetAttribute("k", std::string("x\0y", 3));
    TiXmlDocument target;
    // The whitespace text is left out of the conversion; the zero byte fails, because c_str() read
    // back as a string stops at the zero and no longer equals the three-byte value.
    EXPECT_EQ(FirstFailure([&] { element->ToTinyXml(&target); }), "Assertion failed: _value == _value.c_str()");
}

// A child its reader needs is named when missing: the file and line of the
// element that lacks it, the control being read and the element, once a run;
// a reader under a guard that leaves itself out on a failed check is
// refused every time. Copies keep where their elements were read.
TEST(XmlElement, AMissingRequiredChildIsNamedWithItsFileAndControlOnce)
{
    ClearLog();
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("ui/screen.xml",
        "<ControlContainer>\n"
        "  <ProgressBar>\n"
        "    <textures normal=\"bar\"/>\n"
        "  </ProgressBar>\n"
        "</ControlContainer>\n");
    WeakPointer<XmlElement> bar = document->GetRoot()->GetChildElement("ProgressBar");
    ASSERT_TRUE(bar != NULL);
    const HardPointer<XmlElement> copy(new XmlElement(bar));
    EXPECT_EQ(copy->GetSourceFile(), "ui/screen.xml");
    EXPECT_EQ(copy->GetSourceLine(), 2);
    EXPECT_EQ(Element("made")->GetSourceFile(), "");
    {
        // While this scope lives, a missing child of a nested element is reported with
        // "ProgressBar: " before that element's name, as the flash report shows.
        XmlReadingScope reading(bar.Get());
        EXPECT_TRUE(bar->GetRequiredChildElement("textures") != NULL);
        EXPECT_TRUE(bar->GetRequiredChildElement("verticalLine") == NULL);
        EXPECT_TRUE(bar->GetRequiredChildElement("textures")->GetRequiredChildElement("flash") == NULL);
        // Asking again for the same missing child returns null without logging a second report.
        EXPECT_TRUE(bar->GetRequiredChildElement("verticalLine") == NULL);
        const std::string line = "Error: 'ui/screen.xml', line 2: ProgressBar has no element \"verticalLine\"";
        // Under FirstFailure the same report is raised on every call, with file, line and element
        // name.
        EXPECT_EQ(FirstFailure([&] { bar->GetRequiredChildElement("verticalLine"); }), line);
        EXPECT_EQ(FirstFailure([&] { bar->GetRequiredChildElement("verticalLine"); }), line);
    }
    // An element with no source and outside any scope is named on its own, with no file or line.
    EXPECT_TRUE(Element("made")->GetRequiredChildElement("part") == NULL);
    const std::string log = testing_support::ReadLog();
    EXPECT_EQ(checks::CountOf(log, HtmlLog::Escape("ProgressBar has no element \"verticalLine\"")), 1u) << log;
    EXPECT_TRUE(Logged("Error: 'ui/screen.xml', line 3: ProgressBar: \"textures\" has no element \"flash\""));
    EXPECT_TRUE(Logged("Error: made has no element \"part\""));
    // Three errors are logged in all: verticalLine once, flash and part.
    EXPECT_EQ(checks::CountOf(log, "ERROR"), 3u) << log;
}
