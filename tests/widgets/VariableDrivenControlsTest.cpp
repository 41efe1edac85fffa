// Controls that follow a persistent variable: the switch builds the child of
// the value's template anew after every change (and only then), in every
// scope and type; the text control cross-fades between the texts of the
// values; an element naming a type or scope that does not exist is left
// out of its screen.

#include "WidgetsTestSupport.h"

#include "controls/FixedChildrenListControl.h"
#include "controls/TemplateLib.h"
#include "storage/PermanentStorage.h"
#include "widgets/VariableDrivenControls.h"

#include <functional>
#include <memory>

using namespace widgets_test;

namespace {

// Fixture that registers the reporter templates T0, T1 and T2 and owns the "Built" receiver that
// hears their creation and destruction.
class VariableDrivenControlsTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        for (const char* name : {"T0", "T1", "T2"}) {
            RegisterBuiltReporter(name);
        }
    }

    void TearDown() override
    {
        // The screen goes first: its children say goodbye to the receiver.
        _container = nullptr;
        _built.reset();
        WidgetsTest::TearDown();
    }

    // A template whose instance tells "Built" its name when it is made and
    // "-" and its name when it goes.
    void RegisterBuiltReporter(const std::string& name)
    {
        TemplateLib::RegisterTemplate(name, Element(
            R"(<DefinitionContainerControl><children><CreationMessageDefinition><construction receiver="Built" message=")" +
            name + R"("/><destruction receiver="Built" message="-)" + name +
            R"("/></CreationMessageDefinition></children></DefinitionContainerControl>)"));
    }

    // Wraps a variable element and its state elements in a switch element.
    static std::string Switch(const std::string& variable, const std::string& states)
    {
        return "<VariableDrivenSwitchControl>" + variable + "<states>" + states + "</states></VariableDrivenSwitchControl>";
    }

    // What "Built" heard since the last call.
    std::vector<std::string> Heard()
    {
        // Swapping the list out leaves "Built" empty, so each call returns only what arrived since
        // the previous call.
        std::vector<std::string> heard;
        heard.swap(_built->_received);
        return heard;
    }

    // Made anew for each test, so messages never carry over from one test to the next.
    std::unique_ptr<controls_test::TestReceiver> _built = std::make_unique<controls_test::TestReceiver>("Built");
};

using Messages = std::vector<std::string>;

// Worked: the empty value matches neither "shop" nor "help", so the default state's T0 is built at
// load.
TEST_F(VariableDrivenControlsTest, TheSwitchBuildsTheValuesTemplateAfreshAfterEveryChangeOnly)
{
    Load("<ControlContainer>" +
         Switch(R"(<variable type="string" scope="local" name="Menu hint" defaultValue=""/>)",
                R"(<state variableValue="shop" templateName="T1"/><state variableValue="help" templateName="T1"/>
                   <state default="true" templateName="T0"/>)") +
         "</ControlContainer>");
    EXPECT_EQ(Heard(), Messages{"T0"}) << "the child of the value at construction";
    EXPECT_EQ(PermanentStorage::GetLocalString("Menu hint"), "") << "created with its default";

    PermanentStorage::SetLocalString("Menu hint", "shop");
    // The switch reads the variable only in Update, so setting the variable alone builds nothing.
    EXPECT_EQ(Heard(), Messages{}) << "not before the update";
    Update(0.02f);
    // The old child is destroyed before the new one is built.
    EXPECT_EQ(Heard(), (Messages{"-T0", "T1"}));
    PermanentStorage::SetLocalString("Menu hint", "help");
    Update(0.02f);
    EXPECT_EQ(Heard(), (Messages{"-T1", "T1"})) << "the same template, a new instance";
    PermanentStorage::SetLocalString("Menu hint", "shop");
    // The switch compares the value at each update with the one it last read, so two sets that end
    // where they began rebuild nothing.
    PermanentStorage::SetLocalString("Menu hint", "help");
    Update(0.02f);
    EXPECT_EQ(Heard(), Messages{}) << "back to the value read: no change";
    PermanentStorage::SetLocalString("Menu hint", "other");
    Update(0.02f);
    EXPECT_EQ(Heard(), (Messages{"-T1", "T0"})) << "any other value: the default";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(VariableDrivenControlsTest, EveryScopeAndTypeHasItsSwitch)
{
    struct Case {
        const char* variable;
        const char* states;
        std::function<void()> change;
        Messages heard;
    };
    // Worked: "Lit" defaults to false, so T2 is built at load, and true swaps it for T1; "Level"
    // at 1 matches no state and there is no default, so nothing is built until 2 brings T2; "On"
    // going false matches no state, so T1 is destroyed and nothing replaces it.
    const Case cases[] = {
        {R"(<variable type="bool" scope="local" name="Lit" defaultValue="false"/>)",
         R"(<state variableValue="true" templateName="T1"/><state variableValue="false" templateName="T2"/>)",
         [] { PermanentStorage::SetLocalBool("Lit", true); }, Messages{"T2", "-T2", "T1"}},
        {R"(<variable type="int" scope="local" name="Count" defaultValue="3"/>)",
         R"(<state variableValue="3" templateName="T1"/><state variableValue="-4" templateName="T2"/>)",
         [] { PermanentStorage::SetLocalInt("Count", -4); }, Messages{"T1", "-T1", "T2"}},
        {R"(<variable type="string" scope="global" name="Mode" defaultValue=""/>)",
         R"(<state variableValue="" templateName="T1"/><state variableValue="x" templateName="T2"/>)",
         [] { PermanentStorage::SetGlobalString("Mode", "x"); }, Messages{"T1", "-T1", "T2"}},
        {R"(<variable type="int" scope="global" name="Level" defaultValue="1"/>)",
         R"(<state variableValue="2" templateName="T2"/>)", [] { PermanentStorage::SetGlobalInt("Level", 2); },
         Messages{"T2"}},
        {R"(<variable type="bool" scope="global" name="On" defaultValue="true"/>)",
         R"(<state variableValue="true" templateName="T1"/>)", [] { PermanentStorage::SetGlobalBool("On", false); },
         Messages{"T1", "-T1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        Load("<ControlContainer>" + Switch(c.variable, c.states) + "</ControlContainer>");
        c.change();
        Update(0.02f);
        EXPECT_EQ(Heard(), c.heard);
        // Dropping the screen destroys the switch, and the Heard call discards the child's
        // destruction message before the next case.
        _container = nullptr;
        Heard();
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(VariableDrivenControlsTest, AMarkerInTheSwitchsVariableNameIsReplacedOnceWhenItIsMade)
{
    // Set before the load, because the marker is read once, when the switch is made.
    PermanentStorage::SetGlobalInt("Slot", 2);
    Load("<ControlContainer>" +
         Switch(R"(<variable type="int" scope="local" name="Tank #global-int:Slot/1# fish" defaultValue="0"/>)",
                R"(<state variableValue="5" templateName="T1"/>)") +
         "</ControlContainer>");
    using Switch2 = VariableDrivenSwitchControl<Local, int>;
    // The marker is replaced by Slot's value, 2.
    EXPECT_EQ(Root<Switch2>()->GetVariableName(), "Tank 2 fish");
    PermanentStorage::SetGlobalInt("Slot", 3);
    PermanentStorage::SetLocalInt("Tank 3 fish", 5);
    Update(0.02f);
    // Heard has collected everything since the load: the value 0 matches no state and there is no
    // default, so nothing was built at load either, and the change to "Tank 3 fish" is not
    // followed.
    EXPECT_EQ(Heard(), Messages{}) << "still bound to tank 2";
    PermanentStorage::SetLocalInt("Tank 2 fish", 5);
    Update(0.02f);
    EXPECT_EQ(Heard(), Messages{"T1"});
}

TEST_F(VariableDrivenControlsTest, AnElementOfATypeOrScopeThatDoesNotExistIsReportedAndLeftOut)
{
    // The switch knows neither a float variable type nor a "player" scope.
    for (const char* variable : {R"(<variable type="float" scope="local" name="A" defaultValue="0"/>)",
                                 R"(<variable type="int" scope="player" name="A" defaultValue="0"/>)"}) {
        SCOPED_TRACE(variable);
        Load("<ControlContainer><FixedChildrenListControl><children>" +
             Switch(variable, R"(<state variableValue="0" templateName="T1"/>)") +
             R"(<RecordingControl name="after"/></children></FixedChildrenListControl></ControlContainer>)");
        EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));
        EXPECT_TRUE(checks::Logged("Element 'VariableDrivenSwitchControl' made no control: it is left out"));
        // Only the "after" recording control is in the list.
        ASSERT_EQ(Root<FixedChildrenListControl>()->GetChildren().size(), 1u) << "the rest of the screen is built";
        Update(0.02f);
        Move(1, 1);
        DrawFrame();
        EndFrame();
        // Two entries: one from the Update call and one from the update that DrawFrame makes
        // before drawing; the list that lost an element still updates, takes the move and draws.
        EXPECT_EQ(controls_test::JournalOf("update").size(), 2u);
        controls_test::Journal().clear();
        testing_support::ClearLog();
    }
}

// Fixture whose text control shows the 20 by 20 "white" or "green" picture at (100, 100) for the
// values 0 and 1; the pixel (110, 110) lies inside either picture.
class VariableTextTest : public VariableDrivenControlsTest {
protected:
    void SetUp() override
    {
        VariableDrivenControlsTest::SetUp();
        // The text template: here a picture of the "text" named.
        TemplateLib::RegisterTemplate("BuyTankDescriptionTemplate",
            Element(R"(<StaticTextureControl><position x="100" y="100"/><texture textureId="[resourceName]"/>
                       </StaticTextureControl>)"));
        AddTexture("white", Solid(20, 20, WHITE));
        AddTexture("green", Solid(20, 20, GREEN));
        // The template's "[resourceName]" takes the resourceName of the state shown, which is how
        // each value gets its own picture.
        Load(R"(<ControlContainer><VariableTextChangeControl>
                <variable type="int" scope="local" name="Menu tip" defaultValue="0"/>
                <states><state variableValue="0" resourceName="white"/><state variableValue="1" resourceName="green"/>
                </states></VariableTextChangeControl></ControlContainer>)");
    }

    using Text = VariableTextChangeControl<Local, int>;

    // The text's pixel after an update by dt.
    std::uint32_t After(float dt)
    {
        DrawFrame(dt);
        const std::uint32_t pixel = Pixel(110, 110);
        EndFrame();
        return pixel;
    }
};

// Worked: alpha falls by 7 per second from 1, to 0.65 and then 0.3 after two 0.05 s frames; the
// third frame would take it below 0, so it stops at 0, where the text is built. It then rises by
// 0.35 a frame: 0.35 of 255 is about 89, 0.7 of 255 about 178, and the sixth frame clamps 1.05 to
// 1.
TEST_F(VariableTextTest, TheFirstTextComesAfterAFadeOutAndAFadeInOfASeventhOfASecondEach)
{
    WeakPointer<Text> text = Root<Text>();
    EXPECT_EQ(After(0.05f), 0x000000u);
    EXPECT_EQ(After(0.05f), 0x000000u);
    EXPECT_NEAR(text->GetAlpha(), 0.3f, 1e-5) << "still fading out from 1";
    EXPECT_EQ(After(0.05f), 0x000000u) << "built at alpha 0";
    EXPECT_EQ(text->GetShownResourceName(), "white");
    EXPECT_NEAR(static_cast<int>(After(0.05f) & 0xFF), 89, 2);
    EXPECT_NEAR(static_cast<int>(After(0.05f) & 0xFF), 178, 2);
    EXPECT_EQ(After(0.05f), 0xFFFFFFu);
    EXPECT_EQ(text->GetAlpha(), 1.0f);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(VariableTextTest, ANewValueFadesTheOldTextOutFromWhereItWasAndShowsTheNewest)
{
    WeakPointer<Text> text = Root<Text>();
    for (int i = 0; i < 4; ++i) {
        After(0.05f);
    }
    // The four frames give 0.65, 0.3, then 0 with the text built, then 0.35 on the way in.
    EXPECT_NEAR(text->GetAlpha(), 0.35f, 1e-5) << "fading in";
    PermanentStorage::SetLocalInt("Menu tip", 1);
    After(0.02f);
    // Worked: 0.35 − 7 · 0.02 = 0.21, so the fade out starts from the alpha reached, not from 1.
    EXPECT_NEAR(text->GetAlpha(), 0.21f, 1e-5) << "out from the alpha reached";
    PermanentStorage::SetLocalInt("Menu tip", 0);
    After(0.02f);
    PermanentStorage::SetLocalInt("Menu tip", 1);
    // The value went 1, 0, 1 across these frames, and only the last value's text is shown.
    for (int i = 0; i < 6; ++i) {
        After(0.05f);
    }
    EXPECT_EQ(text->GetShownResourceName(), "green");
    EXPECT_EQ(After(0.05f), 0x00FF00u);

    // The value 7 has no state: the old text fades to 0 and stays there, and nothing new is built.
    PermanentStorage::SetLocalInt("Menu tip", 7); // no text for it
    for (int i = 0; i < 10; ++i) {
        After(0.05f);
    }
    EXPECT_EQ(text->GetAlpha(), 0.0f);
    EXPECT_EQ(After(0.05f), 0x000000u) << "the old text faded out, nothing new";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
