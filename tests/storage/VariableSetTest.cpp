#include "ReportedChecks.h"
#include "TestEnvironment.h"

#include "Utilites/Float.h"
#include "Utilites/HtmlLog.h"
#include "storage/IntImageVariable.h"
#include "storage/PermanentVariableSet.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <gtest/gtest.h>

#include <vector>

using testing_support::ClearLog;
using testing_support::ReadLog;

namespace {

// Counts how often it was told that its value was replaced.
class CountingListener : public PermanentValueListener {
public:
    void OnValueChanged() override { ++changes; }
    int changes = 0;
};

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

HardPointer<XmlDocumentRead> Parse(const std::string& text)
{
    AssertThrowGuard guard;
    return XmlDocumentRead::FromText("test.xml", text);
}

} // namespace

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

TEST(IntImageVariable, ShowsAndParsesTheSourceAsText)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    HardPointer<Variable<int>> source(new SimpleVariable<int>(-42));
    IntImageVariable image(source);
    EXPECT_EQ(image.Get(), "-42");
    EXPECT_FALSE(image.IsChanged());
    image.Set("17");
    EXPECT_TRUE(image.IsChanged());
    EXPECT_EQ(source->Get(), 17);
    EXPECT_FALSE(image.IsChanged());

    ClearLog();
    image.Set("12x");
    EXPECT_NE(ReadLog(), "");
    EXPECT_EQ(source->Get(), 17);
}

TEST(PermanentVariableSet, WritesSavedNamesInByteOrder)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    PermanentVariableSet set;
    for (const char* name : {"temp:x", "tempo", "Temp:y", "tem", "apple", "Zoo"}) {
        set.SetInt(name, 1);
    }
    EXPECT_EQ(WrittenNames(set), (std::vector<std::string>{"Temp:y", "Zoo", "apple", "tem", "tempo"}));
}

TEST(PermanentVariableSet, SetReplacesAnyTypeAndTypedGetsCheck)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    ClearLog();
    PermanentVariableSet set;
    set.SetInt("a", 3);
    set.SetString("a", "three");
    EXPECT_EQ(set.GetString("a"), "three");
    EXPECT_EQ(ReadLog(), "");
    EXPECT_EQ(set.GetInt("a"), 0);
    EXPECT_TRUE(checks::Logged("Assertion failed: _type == INT_TYPE"));

    ClearLog();
    EXPECT_EQ(set.GetFloat("missing"), 0.0f);
    EXPECT_TRUE(checks::Logged("Error: Float variable missing does not exist"));
    EXPECT_FALSE(set.IsDefined("missing"));

    ClearLog();
    set.Undef("missing");
    EXPECT_TRUE(checks::Logged("Assertion failed: i != _variables.end()"));
}

TEST(PermanentVariableSet, OrDefStoresTheFirstDefaultOnly)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    ClearLog();
    PermanentVariableSet set;
    EXPECT_EQ(set.GetIntOrDef("n", 7), 7);
    EXPECT_EQ(set.GetIntOrDef("n", 9), 7);
    EXPECT_EQ(set.GetStringOrDef("s", "x"), "x");
    EXPECT_TRUE(set.GetBoolOrDef("b", true));
    EXPECT_FLOAT_EQ(set.GetFloatOrDef("f", 0.5f), 0.5f);
    EXPECT_EQ(ReadLog(), "");
    set.GetBoolOrDef("n", true);
    EXPECT_TRUE(checks::Logged("Assertion failed: _type == BOOL_TYPE"));
    EXPECT_EQ(set.GetInt("n"), 7);
}

TEST(PermanentVariableSet, ListenerIsToldOnceOnEverySetAndThenDropped)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    HardPointer<CountingListener> listener(new CountingListener);
    PermanentVariableSet set;
    set.SetInt("Score", 5);
    set.AddListener("Score", listener.Get());
    EXPECT_EQ(listener->GetReferenceCount(), 1);
    set.SetInt("Score", 5);
    EXPECT_EQ(listener->changes, 1);
    EXPECT_EQ(listener->GetReferenceCount(), 0);
    set.SetInt("Score", 6);
    EXPECT_EQ(listener->changes, 1);

    // Undefining, clearing and removing tell the listener the same way.
    set.AddListener("Score", listener.Get());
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
    set.AddListener("Score", listener.Get());
    EXPECT_TRUE(checks::Logged("Assertion failed: _listeners.find(listener) == _listeners.end()"));
    EXPECT_EQ(listener->GetReferenceCount(), 1);
    set.Clear();
    EXPECT_EQ(listener->changes, 5);
}

TEST(PermanentVariableSet, ReadsEveryTypeAndWritesItBack)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    ClearLog();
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
    EXPECT_EQ(set.GetString("s"), "a & b");
    WeakPointer<XmlElement> state = set.GetXml("x");
    ASSERT_TRUE(state != NULL);
    EXPECT_EQ(state->GetAttributeValue("level"), "3");

    HardPointer<XmlElement> written(new XmlElement("Player"));
    set.Write(*written);
    WeakPointer<XmlElement> b = written->FindFirstChildElement();
    EXPECT_EQ(b->GetAttributeValue("type"), "bool");
    WeakPointer<XmlElement> f = b->FindNextElement();
    EXPECT_EQ(f->GetAttributeValue("value"), Float::ToImage(1.234568f));
    WeakPointer<XmlElement> x = f->FindNextElement()->FindNextElement()->FindNextElement();
    EXPECT_EQ(x->GetAttributeValue("name"), "x");
    EXPECT_FALSE(x->HasAttribute("value"));
    ASSERT_TRUE(x->FindFirstChildElement() != NULL);
    EXPECT_EQ(x->FindFirstChildElement()->PeekName(), "state");
    // The stored element is copied, not moved into the document.
    EXPECT_TRUE(x->FindFirstChildElement() != state);
}

TEST(PermanentVariableSet, BadVariablesAreReportedAndNotKept)
{
    testing_support::NoObjectsLeftCheck noLeaks;
    struct Case {
        const char* variable;
        const char* report;
    };
    const Case cases[] = {
        {"<Variable name=\"d\" type=\"double\" value=\"1\"/>", "Assertion failed: false"},
        {"<Variable name=\"d\" type=\"xml\"/>", "Assertion failed: stored != NULL"},
        // A damaged number would otherwise read as 0.
        {"<Variable name=\"d\" type=\"int\" value=\"12x\"/>", "Assertion failed: '0' <= *i && *i <= '9'"},
        {"<Variable name=\"d\" type=\"int\" value=\"\"/>", "Assertion failed: i != image.end()"},
        {"<Value name=\"d\" type=\"int\" value=\"1\"/>", "variableXml->GetName() == \"Variable\""},
    };
    for (const Case& c : cases) {
        ClearLog();
        HardPointer<XmlDocumentRead> document = Parse(std::string("<Globals>") + c.variable + "</Globals>");
        PermanentVariableSet set;
        set.Read(*document->GetRoot());
        EXPECT_TRUE(checks::Logged(c.report)) << c.variable << "\n" << ReadLog();
        if (std::string(c.variable).find("<Value") == std::string::npos) {
            EXPECT_FALSE(set.IsDefined("d")) << c.variable;
        }
    }

    ClearLog();
    HardPointer<XmlDocumentRead> twice = Parse(
        "<Globals><Variable name=\"n\" type=\"int\" value=\"1\"/><Variable name=\"n\" type=\"int\" value=\"2\"/>"
        "</Globals>");
    PermanentVariableSet set;
    set.Read(*twice->GetRoot());
    EXPECT_TRUE(checks::Logged("Assertion failed: _variables.find(variableName) == _variables.end()"));
    EXPECT_EQ(set.GetInt("n"), 1);
}
