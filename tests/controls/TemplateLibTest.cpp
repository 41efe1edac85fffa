// The template library: placeholders and their filling, the instance check
// and its dump file, the fallback to string resources, registration and
// template files, and the controls built from templates.

#include "ControlsTestSupport.h"

#include "controls/ControlFactory.h"
#include "controls/TemplateLib.h"
#include "render/LoadScreen.h"
#include "render/ResourceManager.h"
#include "xml/XmlElement.h"

#include "../xml/XmlTestSupport.h"

using namespace controls_test;

namespace {

// The element as one line of text, for comparisons.
std::string OneLine(const WeakPointer<XmlElement>& element)
{
    // Newlines and tabs are dropped but spaces are kept, so pretty-printed output can be compared
    // as one string with the expectations below.
    std::string text = xml_test::WriteToText(*element);
    std::string oneLine;
    for (char c : text) {
        if (c != '\n' && c != '\t') {
            oneLine += c;
        }
    }
    return oneLine;
}

} // namespace

// SetTextParameter fills the placeholder in attribute values, in text and in a defineText's
// instance attribute, so "p[a]q[a]" becomes "pxqx". It leaves comments and the defineText's
// template attribute as they are.
TEST_F(ControlsTest, TextParameterIsReplacedEverywhereOnce)
{
    HardPointer<XmlElement> tree = Element("<e v=\"p[a]q[a]\"><t>say [a]<!-- [a] --></t>"
                                           "<defineText template=\"[a]\" instance=\"[a]\"/></e>");
    TemplateLib::SetTextParameter(tree, "[a]", "x");
    EXPECT_EQ(OneLine(tree), "<e v=\"pxqx\"><t>say x<!-- [a] --></t><defineText template=\"[a]\" instance=\"x\"/></e>");
    // By now every "[a]" that can be filled has been filled, so a second call finds nothing to
    // change and its first failure is the isChanged check.
    EXPECT_EQ(checks::FirstFailure([&tree] { TemplateLib::SetTextParameter(tree, "[a]", "y"); }),
              "Assertion failed: isChanged");
}

TEST_F(ControlsTest, InstanceCheckAcceptsOnlyFrameIdAndDeclarations)
{
    struct Case {
        const char* element;
        const char* report;
    };
    // A null report means the element counts as complete. Text may hold no bracket at all, not
    // even [frameId]. An attribute may hold only a whole [frameId], so "[a][frameId]" and
    // "[frameId][a]" both fail. A defineText's template must start with '['. Element parameters
    // such as _content_ count as left over.
    const Case cases[] = {
        {"<e a=\"[frameId]\" b=\"plain\"><t>text</t></e>", nullptr},
        {"<e><defineText template=\"[title]\" instance=\"ok\"/></e>", nullptr},
        {"<e>[frameId]</e>", "Assertion failed: textValue.find('[') == std::string::npos"},
        {"<e>a]</e>", "Assertion failed: textValue.find(']') == std::string::npos"},
        {"<e a=\"[a][frameId]\"/>", "Assertion failed: startPos < endPos"},
        {"<e a=\"[frameId][a]\"/>", "Assertion failed: startPos < endPos"},
        {"<e a=\"[title]\"/>", "Assertion failed: substr == \"[frameId]\""},
        {"<e a=\"x]\"/>", "Assertion failed: startPos != std::string::npos && endPos != std::string::npos"},
        {"<e><_content_/></e>", "Assertion failed: !IsElementParameter(elementName)"},
        {"<defineText template=\"x[title]\"/>", "Assertion failed: attrValue.rfind('[') == 0"},
    };
    for (const Case& c : cases) {
        testing_support::ClearLog();
        HardPointer<XmlElement> element = Element(c.element);
        bool isComplete = TemplateLib::CheckFullyInstantiated(element);
        EXPECT_EQ(isComplete, c.report == nullptr) << c.element;
        // Each case must leave the assertion depth at zero, whether its check passed or failed.
        EXPECT_EQ(AssertThrowDepth(), 0) << c.element;
        if (c.report != nullptr) {
            EXPECT_TRUE(checks::LoggedReport(c.report)) << c.element;
            // Besides the specific check, every failing case also logs the general template error
            // that points to not-fully-instantiated.xml.
            EXPECT_TRUE(checks::Logged(
                "Error: шаблон не полностью инстанциирован - см. [ и ] в not-fully-instantiated.xml"))
                << c.element;
        }
    }
}

TEST_F(ControlsTest, PlaceholderLeftIsDumpedForTheReader)
{
    HardPointer<XmlElement> element = Element("<panel caption=\"[caption]\"><line>ok</line></panel>");
    EXPECT_FALSE(TemplateLib::CheckFullyInstantiated(element));
    // The dump is written into the test's folder and holds the whole element, including the parts
    // that were already filled.
    std::string dump = testing_support::ReadFile(_folder + "not-fully-instantiated.xml");
    EXPECT_NE(dump.find("<panel caption=\"[caption]\">"), std::string::npos) << dump;
    EXPECT_NE(dump.find("<line>ok</line>"), std::string::npos) << dump;
}

TEST_F(ControlsTest, ChangesApplyAttributesThenChildrenInOrder)
{
    TemplateLib::RegisterTemplate("icon", Element("<icon id=\"[kind]\"/>"));
    HardPointer<XmlElement> instance = Element("<panel title=\"[title]\" caption=\"[caption]\">"
                                               "<text>[greeting]</text><_icon_/><_extra_/><_shared_/>"
                                               "<defineText template=\"[later]\" instance=\"[caption]\"/>"
                                               "</panel>");
    HardPointer<XmlElement> changes = Element("<changes caption=\"Hello\">"
                                              "<defineText template=\"[greeting]\" instance=\"Hi [title]\"/>"
                                              "<defineElement template=\"_icon_\"><img src=\"[kind]\"/></defineElement>"
                                              "<defineElement template=\"_extra_\" remove=\"true\"/>"
                                              "<defineElement template=\"_shared_\" instanceTemplateName=\"icon\"/>"
                                              "<changes title=\"Shop\" kind=\"fish\"/>"
                                              "</changes>");
    // The attributes of changes are applied first: caption becomes "Hello", which also fills the
    // [later] definition's instance. The children follow in order. [greeting] becomes "Hi
    // [title]". _icon_ becomes the img. _extra_ is removed. _shared_ becomes a copy of the
    // registered icon. Last, the nested changes fills [title] and [kind] in everything inserted
    // before it.
    TemplateLib::ApplyChanges(instance, changes);
    EXPECT_EQ(OneLine(instance), "<panel title=\"Shop\" caption=\"Hello\"><text>Hi Shop</text><img src=\"fish\"/>"
                              "<icon id=\"fish\"/><defineText template=\"[later]\" instance=\"Hello\"/></panel>");
    // After all the changes, no placeholder other than a defineText declaration is left, so the
    // check passes.
    EXPECT_TRUE(TemplateLib::CheckFullyInstantiated(instance));
    // The registered body is untouched.
    EXPECT_EQ(OneLine(TemplateLib::GetTemplate("icon")), "<icon id=\"[kind]\"/>");
    TemplateLib::ApplyChanges(instance, WeakPointer<XmlElement>());
}

TEST_F(ControlsTest, ChangeErrorsAreReported)
{
    ResourceManager::AddString("hello", "Hello there");
    struct Case {
        const char* changes;
        const char* report;
    };
    // In the one case without a report, instanceResourceName looks up the string "hello", and
    // t="[t]" becomes "Hello there". A defineText with no instance and an unknown child both hit a
    // plain false assertion. Naming a placeholder or element that is absent fails isChanged. A
    // template that is not in the _x_ form fails the element-parameter check.
    const Case cases[] = {
        {"<changes><defineText template=\"[t]\" instanceResourceName=\"hello\"/></changes>", nullptr},
        {"<changes><defineText template=\"[t]\" instanceResourceName=\"nope\"/></changes>",
         "Error: String resource 'nope' not found"},
        {"<changes><defineText template=\"[t]\"/></changes>", "Assertion failed: false"},
        {"<changes><unknown/></changes>", "Assertion failed: false"},
        {"<changes missing=\"1\"/>", "Assertion failed: isChanged"},
        {"<changes><defineElement template=\"_gone_\" remove=\"true\"/></changes>", "Assertion failed: isChanged"},
        {"<changes><defineElement template=\"plain\"><x/></defineElement></changes>",
         "Assertion failed: IsElementParameter(what)"},
    };
    for (const Case& c : cases) {
        testing_support::ClearLog();
        HardPointer<XmlElement> instance = Element("<e t=\"[t]\"/>");
        TemplateLib::ApplyChanges(instance, Element(c.changes));
        if (c.report != nullptr) {
            EXPECT_TRUE(checks::LoggedReport(c.report)) << c.changes;
        } else {
            EXPECT_EQ(testing_support::ReadLog(), "") << c.changes;
            EXPECT_EQ(OneLine(instance), "<e t=\"Hello there\"/>");
        }
    }
}

TEST_F(ControlsTest, NamesFallBackToStringResources)
{
    ResourceManager::AddString("greeting", "Hi");
    // A name with no registered template falls back to the string resource, wrapped as
    // <div><line>…</line></div>.
    WeakPointer<XmlElement> shared = TemplateLib::GetTemplate("greeting");
    EXPECT_EQ(OneLine(shared), "<div><line>Hi</line></div>");
    // Repeated lookups give the same element, and so does ResourceManager's element lookup, so the
    // wrapper is shared and not rebuilt.
    EXPECT_TRUE(TemplateLib::GetTemplate("greeting") == shared);
    EXPECT_TRUE(ResourceManager::FindElementResource("greeting") == shared);

    HardPointer<XmlElement> copy = TemplateLib::CopyTemplate("greeting", true);
    EXPECT_FALSE(copy == shared);
    EXPECT_EQ(OneLine(copy), "<div><line>Hi</line></div>");
    EXPECT_EQ(testing_support::ReadLog(), "");

    // With the second argument false, an unknown name gives null without any report. With true, it
    // logs an error and returns a wrapper with an empty line.
    EXPECT_TRUE(TemplateLib::CopyTemplate("unknown", false) == NULL);
    EXPECT_EQ(testing_support::ReadLog(), "");
    HardPointer<XmlElement> missing = TemplateLib::CopyTemplate("unknown", true);
    EXPECT_TRUE(checks::Logged("Error: Template unknown not found"));
    EXPECT_EQ(OneLine(missing), "<div><line></line></div>");

    // GetTemplate on an unknown name reports the missing string resource, not a missing template.
    EXPECT_TRUE(TemplateLib::GetTemplate("unknown") == NULL);
    EXPECT_TRUE(checks::Logged("Error: String resource 'unknown' not found"));
}

TEST_F(ControlsTest, RegistrationTakesALoadScreenStepPerTemplate)
{
    int steps = 0;
    Core::SetLoadScreenHook([&steps] { ++steps; });
    WriteFile("templates.xml", "<Templates>"
                               "<Template templateName=\"a\"><A/></Template>"
                               "<Template templateName=\"b\"><B x=\"[x]\"/></Template>"
                               "<Template templateName=\"c\"><C/></Template>"
                               "</Templates>");
    TemplateLib::LoadTemplate("templates.xml");
    // The hook runs once per Template entry, so the three templates in the file give three steps.
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(TemplateLib::HasTemplate("b"));
    EXPECT_EQ(testing_support::ReadLog(), "");

    TemplateLib::LoadTemplate("templates.xml");
    // Loading the same file again hits the duplicate-name check, and the step count stays at 3.
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _allTemplates.find(templateName) == _allTemplates.end()"));
    EXPECT_EQ(steps, 3);

    WriteFile("templates.xml", "<Templates><Template templateName=\"b\"><B2/></Template></Templates>");
    // ReloadTemplate replaces the body of an already registered name instead of reporting a
    // duplicate.
    TemplateLib::ReloadTemplate("templates.xml");
    EXPECT_EQ(OneLine(TemplateLib::GetTemplate("b")), "<B2/>");

    testing_support::ClearLog();
    TemplateLib::UnregisterTemplate("zzz");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: i != _allTemplates.end()"));
    WriteFile("bad.xml", "<Templates><Other/></Templates>");
    TemplateLib::LoadTemplate("bad.xml");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: child->GetName() == \"Template\""));
    TemplateLib::LoadTemplate("no-such-file.xml");
    EXPECT_TRUE(checks::Logged("no-such-file.xml"));
}

TEST_F(ControlsTest, ParameterNamesAndTemplateSyntax)
{
    struct Name {
        const char* name;
        bool isText;
        bool isElement;
    };
    // Bracketed names and dotted names such as "a.b" count as text parameters. Only names with an
    // underscore at both ends count as element parameters.
    const Name names[] = {
        {"[a]", true, false}, {"[caption]", true, false}, {"a.b", true, false}, {"plain", false, false},
        {"_content_", false, true}, {"_a_", false, true},
    };
    for (const Name& n : names) {
        EXPECT_EQ(TemplateLib::IsTextParameter(n.name), n.isText) << n.name;
        EXPECT_EQ(TemplateLib::IsElementParameter(n.name), n.isElement) << n.name;
    }
    EXPECT_EQ(testing_support::ReadLog(), "");

    struct Bad {
        std::function<void()> action;
        const char* report;
    };
    // Each action is expected to fail first at the check shown. The name checks need at least
    // three characters: a bracket at each end for text parameters, and a single underscore at each
    // end for element parameters. CheckTemplate needs every bracket paired in order, and an
    // element parameter with neither attributes nor children.
    const Bad bad[] = {
        {[] { TemplateLib::IsTextParameter("[]"); }, "Assertion failed: name.length() >= 3"},
        {[] { TemplateLib::IsTextParameter("x[a]"); }, "Assertion failed: openPos == 0"},
        {[] { TemplateLib::IsTextParameter("[a]x"); }, "Assertion failed: closePos == name.length() - 1"},
        {[] { TemplateLib::IsElementParameter(""); }, "Assertion failed: name.length() > 0"},
        {[] { TemplateLib::IsElementParameter("_a"); }, "Assertion failed: name.length() >= 3"},
        {[] { TemplateLib::IsElementParameter("__a_"); }, "Assertion failed: name[1] != '_'"},
        {[] { TemplateLib::IsElementParameter("_ab"); }, "Assertion failed: name[name.length() - 1] == '_'"},
        {[this] { TemplateLib::CheckTemplate(Element("<e a=\"x[b\"/>")); },
         "Assertion failed: closePos != std::string::npos"},
        {[this] { TemplateLib::CheckTemplate(Element("<e a=\"x]b\"/>")); },
         "Assertion failed: openPos != std::string::npos"},
        {[this] { TemplateLib::CheckTemplate(Element("<e>]x[</e>")); }, "Assertion failed: openPos < closePos"},
        {[this] { TemplateLib::CheckTemplate(Element("<e a=\"[]\"/>")); }, "Assertion failed: param.length() >= 3"},
        {[this] { TemplateLib::CheckTemplate(Element("<e><_p_ a=\"1\"/></e>")); },
         "Assertion failed: xe->GetFirstAttribute() == NULL"},
        {[this] { TemplateLib::CheckTemplate(Element("<e><_p_>x</_p_></e>")); },
         "Assertion failed: xe->GetFirstChildNode() == NULL"},
        {[] { TemplateLib::RegisterTemplate("a[b]", HardPointer<XmlElement>(new XmlElement("e"))); },
         "Assertion failed: templateName.find('[') == std::string::npos"},
        {[] { TemplateLib::RegisterTemplate("empty", HardPointer<XmlElement>()); }, "Assertion failed: xe != NULL"},
    };
    for (const Bad& b : bad) {
        EXPECT_EQ(checks::FirstFailure(b.action), b.report);
    }
    // These forms fit the rules above: two placeholders in one value, a lone bracket inside a
    // comment, and a bare element parameter.
    TemplateLib::CheckTemplate(Element("<e a=\"[x] and [y]\"><!-- [ --><_p_/></e>"));
    // UnregisterAll clears any template that the cases above may have registered, before the next
    // test runs.
    TemplateLib::UnregisterAll();
}

TEST_F(ControlsTest, LocaleIsSubstitutedOnlyWhereItOccurs)
{
    HardPointer<XmlElement> without = Element("<e a=\"[frameId]\">text</e>");
    // An element without [locale] is left exactly as it was, including its [frameId].
    TemplateLib::SubstituteLocale(without);
    EXPECT_EQ(OneLine(without), "<e a=\"[frameId]\">text</e>");
    HardPointer<XmlElement> with = Element("<e path=\"local/[locale]/x.xml\"><f>[locale]</f></e>");
    TemplateLib::SubstituteLocale(with);
    // With this test's locale, "en" replaces [locale] in both attributes and text.
    EXPECT_EQ(OneLine(with), "<e path=\"local/en/x.xml\"><f>en</f></e>");
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ControlsTest, TemplateDefinitionsLiveWithTheirScreen)
{
    // Registered outside the tree, button outlives the container, unlike the templates defined
    // inside it.
    TemplateLib::RegisterTemplate("button", Element("<RecordingControl name=\"[name]\"><position x=\"[x]\"/>"
                                                     "</RecordingControl>"));
    // okButton sets name=ok on top of button, and its instance fills x with 12. plain has an
    // inline base whose [n] becomes "p". direct has no base, and its instance is placed by the
    // instance's own position element.
    HardPointer<ControlContainer> container = LoadTree(
        "<ControlContainer><FixedChildrenListControl>"
        "<Template templateName=\"okButton\"><base templateName=\"button\"/><changes name=\"ok\"/></Template>"
        "<Template templateName=\"plain\"><base><RecordingControl name=\"[n]\"/></base></Template>"
        "<Template templateName=\"direct\"><RecordingControl name=\"direct\"/></Template>"
        "<TemplateInstanceControl><base templateName=\"okButton\"/><changes x=\"12\"/></TemplateInstanceControl>"
        "<TemplateInstanceControl><base templateName=\"plain\"/><changes n=\"p\"/></TemplateInstanceControl>"
        "<TemplateInstanceControl><position x=\"3\"/><base templateName=\"direct\"/></TemplateInstanceControl>"
        "</FixedChildrenListControl></ControlContainer>");
    EXPECT_EQ(RecordingControl::Live().at("ok")->GetScreenPos(), Point(12, 0));
    EXPECT_EQ(RecordingControl::Live().at("direct")->GetScreenPos(), Point(3, 0));
    EXPECT_EQ(RecordingControl::Live().count("p"), 1u);
    EXPECT_TRUE(TemplateLib::HasTemplate("okButton"));
    EXPECT_EQ(testing_support::ReadLog(), "");
    // Releasing the container unregisters the templates defined in its tree.
    container = nullptr;
    EXPECT_FALSE(TemplateLib::HasTemplate("okButton"));
    EXPECT_FALSE(TemplateLib::HasTemplate("plain"));
    EXPECT_TRUE(TemplateLib::HasTemplate("button"));
}

// The element a control was built from, to tell a shared body from a copy.
const XmlElement* builtFrom = nullptr;

// Records the element each probe is built from, so the test can tell the registered body from a
// copy.
HardPointer<Control> CreateElementProbe(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
{
    builtFrom = xe.Get();
    return ControlFactory::Construct<RecordingControl>(parent, xe);
}

TEST_F(ControlsTest, InstanceWithoutChangesSharesTheBody)
{
    ControlFactory::RegisterControl("ElementProbe", CreateElementProbe);
    TemplateLib::RegisterTemplate("shared", Element("<ElementProbe name=\"s\"/>"));
    TemplateLib::RegisterTemplate("leftover", Element("<ElementProbe name=\"[who]\"/>"));
    HardPointer<ControlContainer> container =
        LoadTree("<ControlContainer><TemplateInstanceControl><base templateName=\"shared\"/>"
                 "</TemplateInstanceControl></ControlContainer>");
    // An instance without changes is built from the registered body itself.
    EXPECT_EQ(builtFrom, TemplateLib::GetTemplate("shared").Get());

    container = LoadTree("<ControlContainer><TemplateInstanceControl><base templateName=\"shared\"/><changes/>"
                         "</TemplateInstanceControl></ControlContainer>");
    // Even an empty changes element gives a copy to build from.
    EXPECT_NE(builtFrom, TemplateLib::GetTemplate("shared").Get());

    // A placeholder left is reported when the instance is built.
    container = LoadTree("<ControlContainer><TemplateInstanceControl><base templateName=\"leftover\"/>"
                         "</TemplateInstanceControl></ControlContainer>");
    // The unfilled [who] is reported when the instance is built, not when the template is
    // registered.
    EXPECT_TRUE(checks::Logged("шаблон не полностью инстанциирован"));
}
