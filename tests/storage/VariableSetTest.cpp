/*
 * Tests the variable classes and the named variable set: change flags on simple and int-image
 * variables, the order names are written in, typed reads that log a mismatch, getters that store
 * their default, listeners told once and then dropped, and reading XML and writing it back. Each
 * test starts a NoObjectsLeftCheck that lasts for its whole body, and it clears the log before the
 * calls whose reports it checks with checks::Logged or ReadLog. Values that cannot be read go
 * through a fixed order: Read stores them without a word, ReportUnreadableValues logs them, typed
 * reads return the type's fallback, and Write puts back the file's text until a Set replaces it.
 */
#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include "Utilites/Float.h"
#include "Utilites/HtmlLog.h"
#include "storage/IntImageVariable.h"
#include "storage/PermanentVariableSet.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include "../xml/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using testing_support::ClearLog;
using testing_support::ReadLog;

namespace {

// Counts how often it was told that its value was replaced.
class CountingListener : public PermanentValueListener {
public:
    // The listener test reads this count after each step; since the set tells a listener once and
    // then drops it, the test has to add the listener again before every further check.
    void OnValueChanged() override { ++changes; }
    int changes = 0;
};

// Writes the set under a fresh Player element and collects each child element's name attribute in
// the order Write put them out, so tests can check ordering and duplicates without comparing whole
// XML texts.
std::vector<std::string> WrittenNames(const PermanentVariableSet& set)
{
    HardPointer<XmlElement> parent(new XmlElement("Player"));
    set.Write(*parent);
    std::vector<std::string> names;
    for (WeakPointer<XmlElement> v = parent->FindFirstChildElement(); v != NULL; v = v->FindNextElement()) {
        names.push_back(v->GetAttributeValue("name"));
    }
    return names;
}

// Parses test text as a document labelled test.xml, with an AssertThrowGuard held only while
// FromText runs.
HardPointer<XmlDocumentRead> Parse(const std::string& text)
{
    AssertThrowGuard guard;
    return XmlDocumentRead::FromText("test.xml", text);
}

} // namespace

// A new variable starts out changed, each Get clears the flag, a Set to the same value leaves the
// flag as it is, and a Set to a new value raises it until the next Get. Setting 6 twice shows that
// the second, equal Set does not clear a change that is still pending.
TEST(SimpleVariable, ChangedFlagFollowsRealChangesOnly)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    HardPointer<Variable<int>> variable(new SimpleVariable<int>(5));
    EXPECT_TRUE(variable->IsChanged());
    EXPECT_EQ(variable->Get(), 5);
    EXPECT_FALSE(variable->IsChanged());
    variable->Set(5);
    EXPECT_FALSE(variable->IsChanged());
    variable->Set(6);
    EXPECT_TRUE(variable->IsChanged());
    variable->Set(6);
    EXPECT_TRUE(variable->IsChanged());
    EXPECT_EQ(variable->Get(), 6);
    EXPECT_FALSE(variable->IsChanged());
}

// The image shows the source int as decimal text, so -42 reads as "-42", and it parses text it is
// given back into the source; its change flag follows the same rule that Get clears it.
TEST(IntImageVariable, ShowsAndParsesTheSourceAsText)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    HardPointer<Variable<int>> source(new SimpleVariable<int>(-42));
    IntImageVariable image(source);
    EXPECT_EQ(image.Get(), "-42");
    EXPECT_FALSE(image.IsChanged());
    // After Set("17") the image counts as changed until the next Get, and the source already holds
    // 17.
    image.Set("17");
    EXPECT_TRUE(image.IsChanged());
    EXPECT_EQ(source->Get(), 17);
    EXPECT_FALSE(image.IsChanged());

    ClearLog();
    // Text with trailing characters is refused: something is logged and the source keeps its 17.
    image.Set("12x");
    EXPECT_NE(ReadLog(), "");
    EXPECT_EQ(source->Get(), 17);
}

// Lowercase "temp:" names are not written: "temp:x" is left out while "Temp:y" stays, so that
// prefix test is case-sensitive.
TEST(PermanentVariableSet, WritesSavedNamesInByteOrder)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    PermanentVariableSet set;
    for (const char* name : {"temp:x", "tempo", "Temp:y", "tem", "apple", "Zoo"}) {
        set.SetInt(name, 1);
    }
    // Byte order puts uppercase before lowercase ('T' 0x54, 'Z' 0x5A, then 'a' 0x61), and a name
    // before its longer extensions, so "tem" comes before "tempo".
    EXPECT_EQ(WrittenNames(set), (std::vector<std::string>{"Temp:y", "Zoo", "apple", "tem", "tempo"}));
}

TEST(PermanentVariableSet, SetReplacesAnyTypeAndTypedGetsCheck)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    ClearLog();
    // The owner text given here shows up in every report, as "of player \"Anna\""; the set built
    // without one in the next test is named "of the globals".
    PermanentVariableSet set("player \"Anna\"");
    set.SetInt("a", 3);
    // A Set of another type replaces the int without any report, because only reads check the
    // stored type.
    set.SetString("a", "three");
    EXPECT_EQ(set.GetString("a"), "three");
    EXPECT_EQ(ReadLog(), "");
    // A value read as another type is named with its owner.
    EXPECT_EQ(set.GetInt("a"), 0);
    EXPECT_TRUE(checks::Logged("Error: Int variable a of player \"Anna\" is stored as \"string\": it reads as 0"));
    // A String read of an "xml" value gives empty text, and an XML read of a string gives NULL;
    // each logs the mismatch together with the stored type's name.
    set.SetXml("x", HardPointer<XmlElement>(new XmlElement("state")));
    EXPECT_EQ(set.GetString("x"), "");
    EXPECT_TRUE(checks::Logged("String variable x of player \"Anna\" is stored as \"xml\": it reads as an empty text"));
    EXPECT_TRUE(set.GetXml("a") == NULL);
    EXPECT_TRUE(checks::Logged("XML variable a of player \"Anna\" is stored as \"string\": it reads as no element"));
    // A failed typed read leaves the stored value as it was.
    EXPECT_EQ(set.GetString("a"), "three") << "kept as it was";

    ClearLog();
    // A missing name reads as the fallback and is logged, but the read does not define it, as
    // IsDefined shows next.
    EXPECT_EQ(set.GetFloat("missing"), 0.0f);
    EXPECT_TRUE(checks::Logged("Error: Float variable missing does not exist"));
    EXPECT_FALSE(set.IsDefined("missing"));

    ClearLog();
    // Undef of a name that does not exist trips the assertion on the map lookup, which the log
    // records instead of ending the test.
    set.Undef("missing");
    EXPECT_TRUE(checks::Logged("Assertion failed: i != _variables.end()"));
}

TEST(PermanentVariableSet, OrDefStoresTheFirstDefaultOnly)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    ClearLog();
    PermanentVariableSet set;
    // The first OrDef call stores 7, so the second call returns 7 and ignores its 9.
    EXPECT_EQ(set.GetIntOrDef("n", 7), 7);
    EXPECT_EQ(set.GetIntOrDef("n", 9), 7);
    EXPECT_EQ(set.GetStringOrDef("s", "x"), "x");
    EXPECT_TRUE(set.GetBoolOrDef("b", true));
    EXPECT_FLOAT_EQ(set.GetFloatOrDef("f", 0.5f), 0.5f);
    // A getter that stores its default reports nothing.
    EXPECT_EQ(ReadLog(), "");
    // Once "n" exists as an int, a Bool read gives false and logs the mismatch; the default true
    // is used only when the name is missing.
    EXPECT_FALSE(set.GetBoolOrDef("n", true));
    EXPECT_TRUE(checks::Logged("Error: Bool variable n of the globals is stored as \"int\": it reads as false"));
    // The mismatched read left the int 7 in place.
    EXPECT_EQ(set.GetInt("n"), 7);
}

TEST(PermanentVariableSet, ListenerIsToldOnceOnEverySetAndThenDropped)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    HardPointer<CountingListener> listener(new CountingListener);
    PermanentVariableSet set;
    set.SetInt("Score", 5);
    // The reference count is 1 while the listener is registered and falls to 0 once the set drops
    // it.
    set.AddListener("Score", listener.Get());
    EXPECT_EQ(listener->GetReferenceCount(), 1);
    // Setting the same value 5 still tells the listener, once, and then drops it, so the Set of 6
    // below reaches nobody.
    set.SetInt("Score", 5);
    EXPECT_EQ(listener->changes, 1);
    EXPECT_EQ(listener->GetReferenceCount(), 0);
    set.SetInt("Score", 6);
    EXPECT_EQ(listener->changes, 1);

    // Undefining, clearing and removing tell the listener the same way.
    set.AddListener("Score", listener.Get());
    // Undef, ClearListeners and RemoveListener each tell a registered listener once, which brings
    // the count from 1 up to 4.
    set.Undef("Score");
    EXPECT_EQ(listener->changes, 2);
    set.SetInt("Score", 1);
    set.AddListener("Score", listener.Get());
    set.ClearListeners();
    EXPECT_EQ(listener->changes, 3);
    set.AddListener("Score", listener.Get());
    set.RemoveListener("Score", listener.Get());
    EXPECT_EQ(listener->changes, 4);

    ClearLog();
    set.AddListener("Score", listener.Get());
    // Adding the same listener twice trips the set's assertion, and the reference count stays at
    // 1, so it is registered only once.
    set.AddListener("Score", listener.Get());
    EXPECT_TRUE(checks::Logged("Assertion failed: _listeners.find(listener) == _listeners.end()"));
    EXPECT_EQ(listener->GetReferenceCount(), 1);
    // Clear tells the remaining listener, the fifth notice.
    set.Clear();
    EXPECT_EQ(listener->changes, 5);
}

TEST(PermanentVariableSet, ReadsEveryTypeAndWritesItBack)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    ClearLog();
    // The comment and the text between elements must not become variables or be reported, which
    // the empty log after Read checks.
    HardPointer<XmlDocumentRead> document = Parse(
        "<Player>\n"
        "<Variable name=\"i\" type=\"int\" value=\"-12\"/>\n"
        "<!-- comments and text between variables are skipped -->\n"
        "<Variable name=\"b\" type=\"bool\" value=\"true\"/>\n"
        "<Variable name=\"f\" type=\"float\" value=\"1.234568e+00/0x3f9e0652\"/>\n"
        "<Variable name=\"s\" type=\"string\" value=\"a &amp; b\"/>\n"
        "<Variable name=\"x\" type=\"xml\"><state level=\"3\"><fish/></state></Variable>\n"
        "</Player>");
    PermanentVariableSet set;
    set.Read(*document->GetRoot());
    EXPECT_EQ(ReadLog(), "");
    EXPECT_EQ(set.GetInt("i"), -12);
    EXPECT_TRUE(set.GetBool("b"));
    // Only the decimal part is read.
    EXPECT_FLOAT_EQ(set.GetFloat("f"), 1.234568f);
    // The &amp; entity is decoded by the parser, so the stored string is "a & b".
    EXPECT_EQ(set.GetString("s"), "a & b");
    WeakPointer<XmlElement> state = set.GetXml("x");
    ASSERT_TRUE(state != NULL);
    EXPECT_EQ(state->GetAttributeValue("level"), "3");

    HardPointer<XmlElement> written(new XmlElement("Player"));
    set.Write(*written);
    // Write goes in byte order: b, f, i, s, x. So the first child is b, the second f, and three
    // further steps from f lead to x.
    WeakPointer<XmlElement> b = written->FindFirstChildElement();
    EXPECT_EQ(b->GetAttributeValue("type"), "bool");
    WeakPointer<XmlElement> f = b->FindNextElement();
    // The float is written as Float::ToImage of the value that was read, not as the text in the
    // file.
    EXPECT_EQ(f->GetAttributeValue("value"), Float::ToImage(1.234568f));
    WeakPointer<XmlElement> x = f->FindNextElement()->FindNextElement()->FindNextElement();
    EXPECT_EQ(x->GetAttributeValue("name"), "x");
    // An xml variable is written with its element as a child instead of a value attribute.
    EXPECT_FALSE(x->HasAttribute("value"));
    ASSERT_TRUE(x->FindFirstChildElement() != NULL);
    EXPECT_EQ(x->FindFirstChildElement()->PeekName(), "state");
    // The stored element is copied, not moved into the document.
    EXPECT_TRUE(x->FindFirstChildElement() != state);
}

// A value the game cannot read (a type it does not know, an "xml" value
// without its element) is reported once with its name and owner, reads as
// nothing and is written back as the file holds it, until the game sets a
// value of its own.
TEST(PermanentVariableSet, ValuesTheGameCannotReadAreReportedByNameAndWrittenBackAsRead)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    // Each case gives a variable element, a substring expected in its report, and a substring
    // expected when it is read as an int.
    struct Case {
        const char* variable;
        const char* report;
        const char* readAsInt;
    };
    const Case cases[] = {
        {"<Variable name=\"d\" type=\"colour\" value=\"12,40,7\"/>",
            "Error: Variable d of player \"Anna\" has the type \"colour\", which the game does not read: it is "
            "saved as it stands",
            "Int variable d of player \"Anna\" is stored as \"colour\": it reads as 0"},
        {"<Variable name=\"d\" type=\"palette\" shade=\"dark\"><colour r=\"1\"/>text</Variable>",
            "Variable d of player \"Anna\" has the type \"palette\"",
            "Int variable d of player \"Anna\" is stored as \"palette\""},
        {"<Variable name=\"d\" type=\"xml\"/>",
            "Error: XML variable d of player \"Anna\" holds no element: it reads as no element and is saved as it "
            "stands",
            "Int variable d of player \"Anna\" is stored as \"xml\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        ClearLog();
        // Each variable is wrapped in a Player root, so the written set can be compared with that
        // root as a whole.
        HardPointer<XmlDocumentRead> document = Parse(std::string("<Player>") + c.variable + "</Player>");
        PermanentVariableSet set("player \"Anna\"");
        set.Read(*document->GetRoot());
        EXPECT_EQ(ReadLog(), "") << "reading alone reports nothing";
        set.ReportUnreadableValues();
        EXPECT_TRUE(checks::Logged(c.report)) << ReadLog();
        ASSERT_TRUE(set.IsDefined("d"));
        EXPECT_TRUE(set.IsUnreadable("d"));
        // Even the "xml" case without an element gives NULL here.
        EXPECT_TRUE(set.GetXml("d") == NULL);
        ClearLog();
        // The name is defined, so GetIntOrDef returns the fallback 0, not the default 5, and logs
        // the type mismatch.
        EXPECT_EQ(set.GetIntOrDef("d", 5), 0);
        EXPECT_TRUE(checks::Logged(c.readAsInt)) << ReadLog();

        // Written back as read, read back the same way, and written the same again.
        HardPointer<XmlElement> written(new XmlElement("Player"));
        // Write has to bring back unknown attributes such as shade and mixed content such as the
        // colour child and "text"; the second Read and Write checks that the result survives a
        // second round as well.
        set.Write(*written);
        PermanentVariableSet again("player \"Anna\"");
        again.Read(*written);
        EXPECT_TRUE(again.IsUnreadable("d"));
        HardPointer<XmlElement> rewritten(new XmlElement("Player"));
        again.Write(*rewritten);
        // The expected text comes from an XmlElement built from the parsed root, and both sides
        // are compared through the same text writer.
        XmlElement expected(document->GetRoot());
        EXPECT_EQ(xml_test::WriteToText(*written), xml_test::WriteToText(expected));
        EXPECT_EQ(xml_test::WriteToText(*rewritten), xml_test::WriteToText(expected));

        // A value set by the game replaces it.
        set.SetInt("d", 3);
        EXPECT_FALSE(set.IsUnreadable("d"));
        EXPECT_EQ(set.GetInt("d"), 3);
    }

    ClearLog();
    // A child element named Value instead of Variable trips the assertion on the element name,
    // which is logged.
    HardPointer<XmlDocumentRead> document = Parse("<Globals><Value name=\"d\" type=\"int\" value=\"1\"/></Globals>");
    PermanentVariableSet set;
    set.Read(*document->GetRoot());
    EXPECT_TRUE(checks::Logged("variableXml->GetName() == \"Variable\""));
}

// A name stored twice keeps its first value; the report names the variable,
// the owner and what is left out.
TEST(PermanentVariableSet, ASecondValueOfANameIsReportedByNameAndTheFirstStays)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    ClearLog();
    HardPointer<XmlDocumentRead> twice = Parse(
        "<Player><Variable name=\"LevelNumber\" type=\"int\" value=\"4\"/>"
        "<Variable name=\"LevelNumber\" type=\"int\" value=\"2\"/>"
        "<Variable name=\"LevelNumber\" type=\"xml\"><state/></Variable></Player>");
    PermanentVariableSet set("player \"Anna\"");
    // Every later copy of the name gets its own report, with its type and its value text.
    set.Read(*twice->GetRoot());
    EXPECT_TRUE(checks::Logged("Error: Variable LevelNumber of player \"Anna\" is stored twice: the first value is "
                               "kept, the second (type \"int\", value \"2\") is left out"))
        << ReadLog();
    // An xml copy has no value attribute, so its report shows an empty value.
    EXPECT_TRUE(checks::Logged("the second (type \"xml\", value \"\") is left out")) << ReadLog();
    EXPECT_EQ(set.GetInt("LevelNumber"), 4);
    // Only the first copy is kept, so a single name is written.
    EXPECT_EQ(WrittenNames(set), std::vector<std::string>{"LevelNumber"});
}

// A number its type cannot hold is kept as the text it was read from: it
// reads as the type's fallback, is reported once with its name, owner and
// text, and is written back unchanged until a new value is set.
TEST(PermanentVariableSet, UnreadableNumbersReadAsTheFallbackAndAreWrittenBackAsRead)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    struct Case {
        const char* type;
        const char* text;
        const char* report;
    };
    // The int cases are above the range (99999999999999), one below INT_MIN (-2147483649),
    // trailing characters, a leading zero ("01") and empty text. The bool and float cases are text
    // that is not a bool, 1e39 above the float maximum, and text that does not parse.
    const Case unreadable[] = {
        {"int", "99999999999999", "Int variable v of player \"Anna\" holds \"99999999999999\", which is no int: "
                                  "it reads as 0 and is saved as it stands"},
        {"int", "-2147483649", "holds \"-2147483649\", which is no int"},
        {"int", "12x", "holds \"12x\", which is no int"},
        {"int", "01", "holds \"01\", which is no int"},
        {"int", "", "holds \"\", which is no int"},
        {"bool", "yes", "Bool variable v of player \"Anna\" holds \"yes\", which is no bool: it reads as false"},
        {"float", "1e39", "Float variable v of player \"Anna\" holds \"1e39\", which is no float: it reads as 0"},
        {"float", "-1e999/0x00000000", "holds \"-1e999/0x00000000\", which is no float"},
        {"float", "abc", "holds \"abc\", which is no float"},
    };
    for (const Case& c : unreadable) {
        SCOPED_TRACE(std::string(c.type) + " '" + c.text + "'");
        ClearLog();
        HardPointer<XmlDocumentRead> document = Parse(std::string("<Player><Variable name=\"v\" type=\"") + c.type +
                                                      "\" value=\"" + c.text + "\"/></Player>");
        PermanentVariableSet set("player \"Anna\"");
        set.Read(*document->GetRoot());
        EXPECT_EQ(ReadLog(), "") << "reading alone reports nothing";
        set.ReportUnreadableValues();
        EXPECT_TRUE(checks::Logged(c.report)) << ReadLog();
        ClearLog();

        ASSERT_TRUE(set.IsDefined("v"));
        EXPECT_TRUE(set.IsUnreadable("v"));
        // The type from the file is kept even though its value cannot be read.
        EXPECT_EQ(PermanentValue::TypeName(set.GetType("v")), std::string(c.type));
        // A name that is not defined still takes the default, unlike the unreadable "v" below,
        // which returns 0 instead of 7.
        EXPECT_EQ(set.GetIntOrDef("w", 5), 5);
        if (std::string(c.type) == "int") {
            EXPECT_EQ(set.GetInt("v"), 0);
            EXPECT_EQ(set.GetIntOrDef("v", 7), 0);
        } else if (std::string(c.type) == "bool") {
            EXPECT_FALSE(set.GetBool("v"));
        } else {
            EXPECT_EQ(set.GetFloat("v"), 0.0f);
        }
        // The report is given once by ReportUnreadableValues; typed reads of an unreadable value
        // add no more reports.
        EXPECT_EQ(ReadLog(), "") << "reading the value reports nothing more";

        // Written back as read, and read back the same way again.
        HardPointer<XmlElement> written(new XmlElement("Player"));
        set.Write(*written);
        WeakPointer<XmlElement> v = written->FindFirstChildElement();
        EXPECT_EQ(v->GetAttributeValue("type"), c.type);
        // The value is written back as exactly the text it was read from.
        EXPECT_EQ(v->GetAttributeValue("value"), c.text);
        PermanentVariableSet again;
        again.Read(*written);
        EXPECT_TRUE(again.IsUnreadable("v"));

        // A value set by the program replaces the text.
        set.SetInt("v", 3);
        EXPECT_FALSE(set.IsUnreadable("v"));
        HardPointer<XmlElement> rewritten(new XmlElement("Player"));
        set.Write(*rewritten);
        EXPECT_EQ(rewritten->FindFirstChildElement()->GetAttributeValue("value"), "3");
    }

    // The edges of each range stay ordinary values.
    ClearLog();
    HardPointer<XmlDocumentRead> edges = Parse(
        "<Globals><Variable name=\"max\" type=\"int\" value=\"2147483647\"/>"
        "<Variable name=\"min\" type=\"int\" value=\"-2147483648\"/>"
        "<Variable name=\"big\" type=\"float\" value=\"3.4028235e+38/0x7F7FFFFF\"/>"
        "<Variable name=\"inf\" type=\"float\" value=\"inf/0x7F800000\"/>"
        "<Variable name=\"tiny\" type=\"float\" value=\"1e-50\"/></Globals>");
    PermanentVariableSet set;
    set.Read(*edges->GetRoot());
    set.ReportUnreadableValues();
    EXPECT_EQ(ReadLog(), "");
    for (const char* name : {"max", "min", "big", "inf", "tiny"}) {
        EXPECT_FALSE(set.IsUnreadable(name)) << name;
    }
    EXPECT_EQ(set.GetInt("max"), 2147483647);
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    EXPECT_EQ(set.GetInt("min"), -2147483647 - 1);
    EXPECT_EQ(set.GetFloat("big"), std::numeric_limits<float>::max());
    EXPECT_EQ(set.GetFloat("inf"), std::numeric_limits<float>::infinity());
}
