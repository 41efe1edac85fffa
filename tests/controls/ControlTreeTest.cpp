// Building control trees from UI files: positions, the order of drawing,
// updating and input, unknown classes, construction and destruction
// messages, single-child controls and files within files.

#include "ControlsTestSupport.h"

#include "Utilites/Timer.h"
#include "controls/ControlFactory.h"
#include "controls/DefinitionContainerControl.h"
#include "controls/FixedChildrenListControl.h"
#include "controls/MessageServer.h"
#include "controls/SingleChildControl.h"
#include "controls/TemplateLib.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <sys/stat.h>

using namespace controls_test;

namespace {

// One screen covers every building rule: a positioned root list with a children element, a
// handling control A, a control B with only x given, a bare list, a positioned list, an unknown
// class, a definition messaging "Screen" on construction and destruction, and a second top-level
// element.
const char* const SCREEN =
    "<ControlContainer>\n"
    "  <FixedChildrenListControl>\n"
    "    <position x=\"100\" y=\"200\"/>\n"
    "    <children>\n"
    "      <RecordingControl name=\"A\" handle=\"true\"/>\n"
    "      <RecordingControl name=\"B\"><position x=\"7\"/></RecordingControl>\n"
    "      <FixedChildrenListControl>\n"
    "        <RecordingControl name=\"C\"/>\n"
    "      </FixedChildrenListControl>\n"
    "      <FixedChildrenListControl>\n"
    "        <position x=\"10\" y=\"20\"/>\n"
    "        <children><RecordingControl name=\"G\"><position x=\"5\" y=\"5\"/></RecordingControl></children>\n"
    "      </FixedChildrenListControl>\n"
    "      <NoSuchControl colour=\"red\"/>\n"
    "      <CreationMessageDefinition>\n"
    "        <construction receiver=\"Screen\" message=\"shown\"/>\n"
    "        <destruction receiver=\"Screen\" message=\"gone\"/>\n"
    "      </CreationMessageDefinition>\n"
    "    </children>\n"
    "  </FixedChildrenListControl>\n"
    "  <RecordingControl name=\"NotBuilt\"/>\n"
    "</ControlContainer>\n";

// Answers the absolute position of a live recording control and throws if that name was never
// built.
Point ScreenPos(const std::string& name) { return RecordingControl::Live().at(name)->GetScreenPos(); }

} // namespace

TEST_F(ControlsTest, ScreenBuildsWithPositionsOrderAndMessages)
{
    // Counted before the block, so the equality at the end proves the tree, the receiver and
    // everything they made were freed.
    std::size_t objectsBefore = testing_support::LiveObjectCount();
    {
        // The receiver must exist before the tree is built, because the construction message is
        // sent during LoadTree.
        TestReceiver screen("Screen");
        HardPointer<ControlContainer> container = LoadTree(SCREEN);
        EXPECT_EQ(screen._received, std::vector<std::string>{"shown"});

        // Positions: relative to the parent; a missing coordinate is 0.
        EXPECT_EQ(ScreenPos("A"), Point(100, 200));
        // B's x of 7 is added to the root's 100, and its missing y counts as 0.
        EXPECT_EQ(ScreenPos("B"), Point(107, 200));
        // C sits in a list with no position, which adds 0,0.
        EXPECT_EQ(ScreenPos("C"), Point(100, 200));
        // Offsets add down the tree: 100+10+5 gives 115, and 200+20+5 gives 225.
        EXPECT_EQ(ScreenPos("G"), Point(115, 225));
        // The container builds only its first element; the later RecordingControl is never
        // constructed.
        EXPECT_EQ(RecordingControl::Live().count("NotBuilt"), 0u);

        // The unknown class is wrapped at (0, 0) and reported "false".
        WeakPointer<FixedChildrenListControl> root = container->GetRoot().DynamicCast<FixedChildrenListControl>();
        // The six children are A, B, the two lists, the wrapper of the unknown class and the
        // message definition.
        ASSERT_EQ(root->GetChildren().size(), 6u);
        ASSERT_TRUE(root->GetChildren()[4].IsKindOf<DefinitionContainerControl>());
        WeakPointer<DefinitionContainerControl> wrapper = root->GetChildren()[4].DynamicCast<DefinitionContainerControl>();
        EXPECT_EQ(wrapper->GetPosition(), Point(0, 0));
        ASSERT_EQ(wrapper->GetDefinitions().size(), 1u);
        // The wrapper holds one empty definition slot for the class it could not make.
        EXPECT_TRUE(wrapper->GetDefinitions()[0] == NULL);
        EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));
        EXPECT_TRUE(checks::Logged("Unknown control or definition class \"NoSuchControl\""));

        container->Update(0.5f);
        container->Draw();
        EXPECT_EQ(JournalOf("update"), (std::vector<std::string>{"A 0.5", "B 0.5", "C 0.5", "G 0.5"}));
        // Updates run in child order, depth first; drawing runs in reverse, so the first child A
        // is drawn last.
        EXPECT_EQ(JournalOf("draw"), (std::vector<std::string>{"G", "C", "B", "A"}));

        // Input goes to every child in order; A marks the move handled and
        // the children after it still get it, with the mark.
        Journal().clear();
        container->OnMouseMove(3, 4);
        // A's own entry lacks the mark because RecordingControl formats its entry before setting
        // handled.
        EXPECT_EQ(JournalOf("move"),
                  (std::vector<std::string>{"A 3,4", "B 3,4 handled", "C 3,4 handled", "G 3,4 handled"}));

        // Releasing the container sends the destruction message and destroys every recording
        // control.
        container = nullptr;
        EXPECT_EQ(screen._received, (std::vector<std::string>{"shown", "gone"}));
        EXPECT_TRUE(RecordingControl::Live().empty());
    }
    // Checked after the block, once the receiver has gone out of scope.
    EXPECT_TRUE(MessageServer::CheckNoReceiversLeft());
    EXPECT_EQ(testing_support::LiveObjectCount(), objectsBefore);
}

TEST_F(ControlsTest, BareListBuildsItsElementsOnlyWithoutPositionAndChildren)
{
    HardPointer<ControlContainer> container = LoadTree("<ControlContainer><FixedChildrenListControl>"
                                                       "<FixedChildrenListControl><RecordingControl name=\"in bare\"/>"
                                                       "</FixedChildrenListControl>"
                                                       "<FixedChildrenListControl><position x=\"1\"/>"
                                                       "<RecordingControl name=\"beside position\"/>"
                                                       "</FixedChildrenListControl>"
                                                       "<IfControl variable=\"global:on\" default=\"true\">"
                                                       "<RecordingControl name=\"in other class\"/></IfControl>"
                                                       "</FixedChildrenListControl></ControlContainer>");
    // A list with neither a position nor a children element builds its elements directly.
    EXPECT_EQ(RecordingControl::Live().count("in bare"), 1u);
    // Once the list has a position, elements outside a children element are not built.
    EXPECT_EQ(RecordingControl::Live().count("beside position"), 0u);
    // Only the bare list takes this form; the same layout inside IfControl builds nothing.
    EXPECT_EQ(RecordingControl::Live().count("in other class"), 0u);
}

TEST_F(ControlsTest, ClassNamesMatchExactly)
{
    HardPointer<ControlContainer> container =
        LoadTree("<ControlContainer><fixedChildrenListControl><RecordingControl name=\"X\"/>"
                 "</fixedChildrenListControl></ControlContainer>");
    // A class name that differs only in case is unknown, so the root becomes the wrapper and none
    // of its elements are built.
    EXPECT_TRUE(container->GetRoot().IsKindOf<DefinitionContainerControl>());
    EXPECT_TRUE(RecordingControl::Live().empty());
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));
}

TEST_F(ControlsTest, SetScreenPosMovesOnlyTheChild)
{
    HardPointer<ControlContainer> container = LoadTree(SCREEN);
    RecordingControl& g = *RecordingControl::Live().at("G");
    // SetScreenPos stores the relative offset that reaches the target: 300-110 gives 190 and
    // 400-220 gives 180. The parent stays at 110,220.
    g.SetScreenPos(Point(300, 400));
    EXPECT_EQ(g.GetScreenPos(), Point(300, 400));
    EXPECT_EQ(g.GetPosition(), Point(190, 180));
    EXPECT_EQ(g.GetParent()->GetScreenPos(), Point(110, 220));
}

// The application's timer stands still while a screen is built, so the
// next frame does not see the time spent.
int timePauserCountSeen = -1;

// Builds an ordinary recording control, but first notes the pause counter seen during
// construction.
HardPointer<Control> CreatePauseProbe(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
{
    timePauserCountSeen = TimePauser::GetCounter();
    return ControlFactory::Construct<RecordingControl>(parent, xe);
}

TEST_F(ControlsTest, BuildingHoldsTheTimer)
{
    ControlFactory::RegisterControl("PauseProbe", CreatePauseProbe);
    HardPointer<ControlContainer> container = LoadTree("<ControlContainer><PauseProbe/></ControlContainer>");
    // The counter is above zero while building and back to 0 once LoadTree returns; the start
    // value of -1 fails the first check if the probe never ran.
    EXPECT_GT(timePauserCountSeen, 0);
    EXPECT_EQ(TimePauser::GetCounter(), 0);
}

TEST_F(ControlsTest, ChildCannotBeReplacedWhileItRuns)
{
    // R comes from a template instance, a single-child control whose child CreateChild can
    // replace.
    TemplateLib::RegisterTemplate("probe", Element("<RecordingControl name=\"R\"/>"));
    HardPointer<ControlContainer> container =
        LoadTree("<ControlContainer><TemplateInstanceControl><base templateName=\"probe\"/>"
                 "</TemplateInstanceControl></ControlContainer>");
    RecordingControl* running = RecordingControl::Live().at("R");
    HardPointer<XmlDocumentRead> other = Parse("<RecordingControl name=\"other\"/>");
    // The reaction captures other by reference; the document lives until the test ends.
    RecordingControl::Reactions()["R"] = [&other](RecordingControl& control, const std::string& entry) {
        if (entry.compare(0, 6, "update") == 0) {
            // Tries to replace R from inside R's own update, while control flow is inside the
            // single-child control.
            control.GetParent().DynamicCast<SingleChildControl>()->CreateChild(other->GetRoot());
        }
    };
    container->Update(0.1f);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: !_isControlFlowInside"));
    // After the report R stays in place: the same object is still live and the new element is not
    // built.
    EXPECT_EQ(RecordingControl::Live().at("R"), running);
    EXPECT_EQ(RecordingControl::Live().count("other"), 0u);

    // Outside the forwarding the child is replaced.
    RecordingControl::Reactions().clear();
    // Outside any entry point the replacement succeeds: R is destroyed and the new child is built.
    container->GetRoot().DynamicCast<SingleChildControl>()->CreateChild(other->GetRoot());
    EXPECT_EQ(RecordingControl::Live().count("R"), 0u);
    EXPECT_EQ(RecordingControl::Live().count("other"), 1u);
}

TEST_F(ControlsTest, XmlFileControlReadsTheLocaleFileAndSurvivesAMissingOne)
{
    ::mkdir((_folder + "en").c_str(), 0755);
    WriteFile("en/panel.xml", "<RecordingControl name=\"fromFile\"><position x=\"4\"/></RecordingControl>");
    HardPointer<ControlContainer> container =
        LoadTree("<ControlContainer><FixedChildrenListControl>"
                 "<XmlFileControl><position x=\"1\" y=\"2\"/><file name=\"[locale]/panel.xml\"/></XmlFileControl>"
                 "<XmlFileControl><file name=\"missing.xml\"/></XmlFileControl>"
                 "</FixedChildrenListControl></ControlContainer>");
    // The file's x of 4 adds to the XmlFileControl's 1,2, giving 5,2.
    EXPECT_EQ(ScreenPos("fromFile"), Point(5, 2));
    // A missing file is logged by name; the container still builds, updates and draws.
    EXPECT_TRUE(checks::Logged("missing.xml"));
    container->Update(0.1f);
    container->Draw();
    // Only fromFile draws; the control for the missing file adds no entry.
    EXPECT_EQ(JournalOf("draw"), std::vector<std::string>{"fromFile"});
}

TEST_F(ControlsTest, UndefVariableDefinitionDropsThePlayerVariableWithTheScreen)
{
    // Set before the screen is built, so the definition has a variable to drop.
    PermanentStorage::SetLocalInt("Selected item", 3);
    HardPointer<ControlContainer> container =
        LoadTree("<ControlContainer><DefinitionContainerControl><children><UndefVariableDefinition>"
                 "<variable name=\"Selected item\"/></UndefVariableDefinition></children>"
                 "</DefinitionContainerControl></ControlContainer>");
    // The variable survives building and is removed only when the screen is released.
    EXPECT_TRUE(PermanentStorage::IsLocalNameDefined("Selected item"));
    container = nullptr;
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("Selected item"));
}

TEST_F(ControlsTest, EmptyElementsAreReported)
{
    // Both factory functions report a null element instead of building from it.
    EXPECT_EQ(checks::FirstFailure([] { ControlFactory::CreateControl(WeakPointer<Control>(), WeakPointer<XmlElement>()); }),
              "Assertion failed: xe != NULL");
    EXPECT_EQ(checks::FirstFailure([] { ControlFactory::CreateDefinition(WeakPointer<XmlElement>()); }),
              "Assertion failed: xe != NULL");
}
