// Buttons in a control tree built from a UI file, fed through the root
// container as the window feeds it: the click rules, the opaque hit area,
// disabled buttons, sounds and the cursor looks.

#include "WidgetsTestSupport.h"

#include "controls/CursorLook.h"
#include "widgets/MessageButtonControl.h"
#include "widgets/TextureControls.h"

using namespace widgets_test;

namespace {

// A 40 x 20 button at (100, 100) with a clear 8 x 8 bottom-left corner, over
// a picture that takes every press on it that nobody in front took.
const char* const SCREEN = R"(<ControlContainer>
  <FixedChildrenListControl>
    <MessageButtonControl>
      <position x="100" y="100"/>
      <textures normalId="b_normal" activeId="b_active" pressedId="b_pressed" disabledId="b_disabled"/>
      <message value="clicked" receiver="Recorder"/>
    </MessageButtonControl>
    <StaticTextureControl>
      <position x="50" y="50"/>
      <texture textureId="back"/>
    </StaticTextureControl>
  </FixedChildrenListControl>
</ControlContainer>)";

// Each test starts from SCREEN, with the button as child 0 and the picture behind as child 1;
// _cursor holds the cursor look the core last asked for.
class ButtonControlTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        AddButtonTextures("b");
        AddTexture("back", Solid(200, 200, WHITE));
        Core::SetCursorLookHook([this](Core::CursorLook look) { _cursor = look; });
        Load(SCREEN);
        _button = Child<MessageButtonControl>(0);
        _behind = Child<StaticTextureControl>(1);
        // A failed assertion here ends the setup, and the test body is then skipped.
        ASSERT_TRUE(_button != NULL && _behind != NULL);
    }

    void TearDown() override
    {
        // The fixture's hold on the receiver is dropped before the base teardown runs.
        _recorder = nullptr;
        WidgetsTest::TearDown();
    }

    // It is registered under the name the button's message is addressed to, so _received lists
    // each message the button sent.
    HardPointer<controls_test::TestReceiver> _recorder{new controls_test::TestReceiver("Recorder")};
    WeakPointer<MessageButtonControl> _button;
    WeakPointer<StaticTextureControl> _behind;
    Core::CursorLook _cursor = Core::CursorLook::Normal;
};

TEST_F(ButtonControlTest, PressOffBackAndReleaseSendsTheMessageOnce)
{
    Move(120, 110);
    // Over the opaque part, the button lights and the core is asked for the active look.
    EXPECT_EQ(_button->GetState(), ButtonControl::ACTIVE_STATE);
    EXPECT_EQ(_cursor, Core::CursorLook::Active);
    Press(120, 110);
    EXPECT_EQ(_button->GetState(), ButtonControl::PRESSED_STATE);
    EXPECT_EQ(_cursor, Core::CursorLook::Pressed);
    EXPECT_FALSE(_behind->IsMouseCapturedByThis());
    // The point (300, 300) also lies outside the back picture, which spans 50 to 249.
    Move(300, 300);
    EXPECT_EQ(_button->GetState(), ButtonControl::NORMAL_STATE);
    EXPECT_TRUE(_button->IsMouseCapturedByThis()) << "the capture stays until the release";
    // Coming back while the button is still held makes it pressed again.
    Move(125, 112);
    EXPECT_EQ(_button->GetState(), ButtonControl::PRESSED_STATE);
    Release(125, 112);
    EXPECT_EQ(_recorder->_received, std::vector<std::string>{"clicked"});
    // Released it is normal; the move after the release lights it again.
    EXPECT_EQ(_button->GetState(), ButtonControl::ACTIVE_STATE);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ButtonControlTest, PressOffAndReleaseOutsideSendsNothing)
{
    Move(120, 110);
    Press(120, 110);
    Move(300, 300);
    // Released outside, the click is dropped and the capture ends.
    Release(300, 300);
    EXPECT_TRUE(_recorder->_received.empty());
    EXPECT_EQ(_button->GetState(), ButtonControl::NORMAL_STATE);
    EXPECT_FALSE(_button->IsMouseCapturedByThis());
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ButtonControlTest, APressOnAClearCornerReachesTheControlBehind)
{
    // (103, 103) falls in the clear 8 x 8 corner, which spans 100 to 107, so the button does not
    // light.
    Move(103, 103);
    EXPECT_EQ(_button->GetState(), ButtonControl::NORMAL_STATE);
    Press(103, 103);
    // The back picture, which spans 50 to 249, takes the press instead.
    EXPECT_TRUE(_behind->IsMouseCapturedByThis());
    Release(103, 103);
    EXPECT_FALSE(_behind->IsMouseCapturedByThis());
    EXPECT_TRUE(_recorder->_received.empty());
}

TEST_F(ButtonControlTest, AClickOnADisabledButtonIsSwallowedAndChangesNothing)
{
    _button->SetDisabledState();
    Move(120, 110);
    EXPECT_EQ(_cursor, Core::CursorLook::Normal) << "no look for a disabled button";
    Press(120, 110);
    // The button still captures the press, which keeps it from the picture behind, yet it sends
    // and plays nothing.
    EXPECT_TRUE(_button->IsMouseCapturedByThis());
    EXPECT_FALSE(_behind->IsMouseCapturedByThis());
    Release(120, 110);
    EXPECT_TRUE(_recorder->_received.empty());
    EXPECT_EQ(_button->GetState(), ButtonControl::DISABLED_STATE);
    EXPECT_EQ(CountPlays("button_pressed"), 0);
}

TEST_F(ButtonControlTest, HoverAndPressPlayTheirSamples)
{
    Move(120, 110);
    Move(121, 110); // still active: no second sound
    EXPECT_EQ(CountPlays("button_active"), 1);
    // Pressing turns the lit button pressed and plays its own sample.
    Press(120, 110);
    EXPECT_EQ(CountPlays("button_pressed"), 1);
    // Dragged off and back while held: pressed again, with its sound.
    Move(300, 300);
    Move(120, 110);
    EXPECT_EQ(CountPlays("button_pressed"), 2);
    Release(120, 110);
    EXPECT_EQ(CountPlays("button_active"), 2) << "lit again after the release";
}

TEST_F(ButtonControlTest, ACoveredButtonStaysNormalAndOneWithoutADisabledPictureStaysEnabled)
{
    // The front recording control handles every move, and both of the button's sounds are the null
    // sample.
    Load(R"(<ControlContainer>
      <FixedChildrenListControl>
        <RecordingControl name="front" handle="true"/>
        <ButtonControl>
          <position x="100" y="100"/>
          <textures normalId="b_normal" activeId="b_active" pressedId="b_pressed"/>
          <sounds activeId="null" pressedId="null"/>
        </ButtonControl>
      </FixedChildrenListControl>
    </ControlContainer>)");
    // This is child 1 because the recording control that handles every move sits in front, at
    // index 0.
    WeakPointer<ButtonControl> button = Child<ButtonControl>(1);
    Move(120, 110);
    EXPECT_EQ(button->GetState(), ButtonControl::NORMAL_STATE);
    EXPECT_EQ(CountPlays("button_active"), 0);
    // Without a disabled picture the call fails its check, and the state is left as it was.
    EXPECT_EQ(checks::FirstFailure([&] { button->SetDisabledState(); }), "Assertion failed: _disabledTexture != NULL");
    EXPECT_EQ(button->GetState(), ButtonControl::NORMAL_STATE);
}

TEST_F(ButtonControlTest, AFlashingButtonPulsesFromTheNextWholePeriodAndFadesThePulseWhenLit)
{
    Load(R"(<ControlContainer><ButtonControl><position x="100" y="100"/>
      <textures normalId="b_normal" activeId="b_active" pressedId="b_pressed"/>
      <flashing period="1" maxAlpha="0.5"/></ButtonControl></ControlContainer>)");
    WeakPointer<ButtonControl> button = Root<ButtonControl>();
    const SmoothTextureChanger& changer = button->GetTextureChanger();
    // Half a period has not reached the first whole period, so the flash has not started.
    Update(0.5f);
    EXPECT_EQ(changer.GetFlashTime(), 0.0f);
    // 0.5 + 0.75 = 1.25 s: the pulse began at 1 s and is now 0.25 s in, where its alpha stands at
    // 0.25.
    Update(0.75f); // the cycle wraps
    EXPECT_NEAR(changer.GetFlashAlpha(), 0.25f, 1e-5);
    Move(120, 110);
    EXPECT_EQ(button->GetState(), ButtonControl::ACTIVE_STATE);
    // From the pulse as it stood, back to the normal picture, then lit.
    EXPECT_NEAR(changer.GetCurrentTextureShare(), 0.25f, 1e-5);
    ASSERT_EQ(changer.GetNextTextures().size(), 2u);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(ButtonControlTest, TheStatesPicturesAreShown)
{
    // Before any move the normal picture shows: red inside the button, but not at the clear
    // corner.
    DrawFrame();
    EXPECT_EQ(Pixel(120, 110), 0xFF0000u);
    EXPECT_NE(Pixel(102, 102), 0xFF0000u) << "the clear corner";
    EndFrame();
    Move(120, 110);
    // Eight frames give the change to the lit picture time to finish before the check.
    for (int i = 0; i < 8; ++i) {
        DrawFrame();
        EndFrame();
    }
    DrawFrame();
    EXPECT_EQ(Pixel(120, 110), 0x00FF00u);
    EndFrame();
}

} // namespace
