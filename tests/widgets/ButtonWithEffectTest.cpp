// The button with an entrance: its text lines, its delay and swing-in, the
// shadow it casts and the lift under the mouse (read back), the variable it
// sets while hovered and the message of a click.

#include "WidgetsTestSupport.h"

#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "widgets/ButtonWithEffectControl.h"

using namespace widgets_test;

namespace {

class ButtonWithEffectTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        AddTexture("face", WithClearCorner(Solid(40, 20, RED), 8));
        AddTexture("dot", Solid(4, 4, GREEN));
        AddTexture("paper", Solid(400, 300, WHITE));
    }

    // The button at (100, 100) over white paper.
    WeakPointer<ButtonWithEffectControl> LoadButton(const std::string& attributes, const std::string& settings)
    {
        Load(R"(<ControlContainer><FixedChildrenListControl><children><ButtonWithEffectControl )" + attributes +
             R"(><position x="100" y="100"/><textures normalId="face" activeId="face" pressedId="face"/>
                <message value="clicked" receiver="Button"/>)" + settings +
             R"(</ButtonWithEffectControl><StaticTextureControl><texture textureId="paper"/></StaticTextureControl>
                </children></FixedChildrenListControl></ControlContainer>)");
        return Child<ButtonWithEffectControl>(0);
    }
};

TEST_F(ButtonWithEffectTest, TextValuesSplitIntoLinesAtTheEscapes)
{
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {R"(a\nb)", {"a", "b"}},       {R"(a\n)", {"a"}},      {R"(a\n\nb)", {"a", "", "b"}},
        {R"(a\)", {"a"}},              {R"(x\qy)", {"xqy"}},   {"", {}},
        {R"(\n)", {""}},               {R"(a\\nb)", {"a\\nb"}},
    };
    for (const auto& [value, lines] : cases) {
        EXPECT_EQ(ButtonWithEffectControl::SplitLines(value), lines) << value;
    }
}

// A caption from the text table is the language's text, split as a value
// is; an id the table lacks is named in the log and leaves no lines.
TEST_F(ButtonWithEffectTest, ATextResourceCaptionIsTheTablesTextSplitAsAValue)
{
    ResourceManager::AddString("Caption", R"(Авторы\nигры)");
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Caption", {"Авторы", "игры"}}, {"Missing", {}}};
    for (const auto& [id, lines] : cases) {
        WeakPointer<ButtonWithEffectControl> button =
            LoadButton("", std::string(R"(<text font="Gen" resourceName=")") + id + "\"/>");
        EXPECT_EQ(button->GetLines(), lines) << id;
    }
    EXPECT_TRUE(checks::Logged("String resource 'Missing' not found"));
}

TEST_F(ButtonWithEffectTest, TheButtonWaitsSwingsInAndThenCastsItsShadowAndLiftsUnderTheMouse)
{
    WeakPointer<ButtonWithEffectControl> button = LoadButton("", R"(<image id="dot" x="20" y="10" align="center"/>)");
    DrawFrame(0.1f);
    EXPECT_EQ(Pixel(120, 110), 0xFFFFFFu) << "nothing during the default delay of 0.2 s";
    EndFrame();
    Update(0.15f);
    EXPECT_EQ(button->GetDelay(), 0.0f);
    EXPECT_EQ(button->GetShowProgress(), 0.0f) << "the update that ends the delay does nothing else";
    Update(0.25f);
    EXPECT_FLOAT_EQ(button->GetShowProgress(), 0.5f) << "half of the default half second";
    EXPECT_FLOAT_EQ(button->GetSwingAngle(button->GetShowProgress()), -5.0f);
    Move(120, 110);
    EXPECT_EQ(button->GetState(), ButtonControl::NORMAL_STATE) << "moves wait for the entrance";
    DrawFrame(0.25f);
    EXPECT_EQ(button->GetShowProgress(), 1.0f);
    EXPECT_EQ(Pixel(120, 110), 0x00FF00u) << "the picture centred on the face";
    EXPECT_EQ(Pixel(130, 101), 0xFF0000u) << "the face rests on its shadow";
    EndFrame();

    controls_test::TestReceiver receiver("Button");
    Move(130, 110);
    DrawFrame(0.05f);
    EXPECT_FLOAT_EQ(button->GetHoverProgress(), 0.5f);
    EndFrame();
    DrawFrame(0.05f);
    EXPECT_EQ(button->GetHoverProgress(), 1.0f) << "a tenth of a second at the default speed";
    EXPECT_NEAR(static_cast<int>(Pixel(130, 101) & 0xFF), 128, 3) << "the half-black shadow where it rested";
    EXPECT_EQ(Pixel(130, 122), 0xFF0000u) << "the face 3 up";
    EXPECT_EQ(Pixel(142, 110), 0xFF0000u) << "and 3 right";
    EndFrame();
    Press(130, 110);
    Release(130, 110);
    EXPECT_EQ(receiver._received, std::vector<std::string>{"clicked"});
    Move(300, 250);
    DrawFrame(0.2f);
    EXPECT_EQ(button->GetHoverProgress(), 0.0f);
    EXPECT_EQ(Pixel(130, 101), 0xFF0000u) << "back on its shadow";
    EndFrame();
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ButtonWithEffectTest, AButtonWithoutShiftNeverLeavesItsShadowAndItsOwnDelayAndSpeedHold)
{
    WeakPointer<ButtonWithEffectControl> button = LoadButton(R"(shift="0" speed="5")", R"(<show delay="1" speed="4"/>)");
    Update(0.6f);
    Update(0.4f);
    EXPECT_EQ(button->GetDelay(), 0.0f);
    Update(0.25f);
    EXPECT_EQ(button->GetShowProgress(), 1.0f);
    Move(130, 110);
    DrawFrame(0.1f);
    EXPECT_FLOAT_EQ(button->GetHoverProgress(), 0.5f);
    EndFrame();
    DrawFrame(0.1f);
    EXPECT_EQ(Pixel(130, 101), 0xFF0000u);
    EndFrame();
}

TEST_F(ButtonWithEffectTest, TheHoverVariableFollowsTheMouseOnlyAfterTheEntrance)
{
    WeakPointer<ButtonWithEffectControl> button =
        LoadButton("", R"(<show delay="0.1" speed="10"/><variable name="Menu hint" onOverValue="shop"/>)");
    auto hint = [] { return PermanentStorage::GetLocalStringOrDef("Menu hint", "(none)"); };
    Update(0.1f);
    Move(130, 110);
    EXPECT_EQ(hint(), "(none)") << "the entrance is not over";
    Update(0.1f);
    EXPECT_EQ(button->GetShowProgress(), 1.0f);
    Move(131, 110);
    EXPECT_EQ(hint(), "shop");
    Move(300, 250);
    EXPECT_EQ(hint(), "");
    Move(131, 110);
    EXPECT_EQ(hint(), "shop");
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// The variable names the button only while the mouse is over it: a value
// stored by a session or a screen that ended with the mouse on the button
// is cleared when the button is built (another button's value is left) or
// at the next move elsewhere, and one set while hovered is cleared when
// the button goes.
TEST_F(ButtonWithEffectTest, TheHoverVariableNamesTheButtonOnlyWhileTheMouseIsOverIt)
{
    const std::string variable = R"(<show delay="0.1" speed="10"/><variable name="Menu hint" onOverValue="shop"/>)";
    const std::pair<const char*, const char*> stored[] = {{"shop", ""}, {"help", "help"}};
    for (const auto& [before, after] : stored) {
        PermanentStorage::SetLocalString("Menu hint", before);
        LoadButton("", variable);
        EXPECT_EQ(PermanentStorage::GetLocalString("Menu hint"), after) << before;
    }
    PermanentStorage::SetLocalString("Menu hint", "");
    LoadButton("", variable);
    Update(0.1f);
    Update(0.1f);
    // The value another player's session left, found on a change of
    // players: the next move away from the button clears it.
    PermanentStorage::SetLocalString("Menu hint", "shop");
    Move(300, 250);
    EXPECT_EQ(PermanentStorage::GetLocalString("Menu hint"), "");
    Move(131, 110);
    EXPECT_EQ(PermanentStorage::GetLocalString("Menu hint"), "shop");
    Load(R"(<ControlContainer><StaticTextureControl><texture textureId="paper"/></StaticTextureControl>
            </ControlContainer>)");
    EXPECT_EQ(PermanentStorage::GetLocalString("Menu hint"), "") << "the button went while hovered";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
