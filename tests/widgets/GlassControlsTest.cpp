// Glass layers in front of a button and a key listener: what reaches them
// through each kind, and what each kind sends; the fast-move glass; the
// screen fades and their one message.

#include "WidgetsTestSupport.h"

#include "widgets/ButtonControl.h"
#include "widgets/ScreenFades.h"

using namespace widgets_test;

namespace {

// Runs a message button at (100, 100) and a Return key listener behind each kind of glass and
// counts what reaches them and what the glass itself sends. SetUp adds the button textures, a grey
// mask with a clear hole and a white 800 x 600 paper. LoadBehindGlass puts the glass first in the
// list, so the button is child 1. The move glass, the darkening's single message and the two fades
// each get their own test.
const int VK_RETURN = 13;

class GlassControlsTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        AddButtonTextures("b");
        // A 200 x 200 mask with a clear hole around the button.
        Picture mask = Solid(200, 200, GREY);
        // The hole clears columns 80..159 and rows 70..109 of the picture; the mask case expects
        // the point (120, 110) to reach the button through it.
        for (int y = 200 - 130; y < 200 - 90; ++y) {
            for (int x = 80; x < 160; ++x) {
                mask.At(x, y) = CLEAR;
            }
        }
        AddTexture("holes", mask);
        AddTexture("paper", Solid(800, 600, WHITE));
    }

    // The glass over a message button at (100, 100) (40 x 20) and a key
    // listener for Return.
    void LoadBehindGlass(const std::string& glass)
    {
        Load("<ControlContainer><FixedChildrenListControl><children>" + glass +
             R"(<MessageButtonControl><position x="100" y="100"/>
                <textures normalId="b_normal" activeId="b_active" pressedId="b_pressed"/>
                <message value="clicked" receiver="Button"/></MessageButtonControl>
              <KeyListeningControl><keys><key value="VK_RETURN" receiver="Keys" message="key"/></keys>
              </KeyListeningControl></children></FixedChildrenListControl></ControlContainer>)");
    }
};

struct GlassCase {
    const char* glass;
    bool buttonLights;
    bool buttonClicks;
    bool keyArrives;
    // What the glass sent for the press and the key.
    std::size_t glassMessages;
};

// The plain glass stops everything. The mask and transparent kinds let the mouse reach the button.
// The message kinds send "go on" twice, once for the press and once for the key. No kind lets the
// Return key reach the listener.
const GlassCase GLASS_CASES[] = {
    {"<ZGlassControl/>", false, false, false, 0},
    {R"(<MaskZGlassControl><texture textureId="holes"/></MaskZGlassControl>)", true, true, false, 0},
    {R"(<MessageZGlassControl><message value="go on" receiver="Glass"/></MessageZGlassControl>)", false, false,
     false, 2},
    {R"(<MessageMoveZGlassControl><message value="go on" receiver="Glass"/></MessageMoveZGlassControl>)", false,
     false, false, 2},
    {R"(<MessageTransparentControl><message value="go on" receiver="Glass"/></MessageTransparentControl>)", true,
     true, false, 2},
};

TEST_F(GlassControlsTest, EachGlassKeepsFromTheControlsBehindItWhatItCatches)
{
    for (const GlassCase& c : GLASS_CASES) {
        SCOPED_TRACE(c.glass);
        controls_test::TestReceiver button("Button");
        controls_test::TestReceiver keys("Keys");
        controls_test::TestReceiver glass("Glass");
        LoadBehindGlass(c.glass);
        WeakPointer<ButtonControl> target = Child<ButtonControl>(1);
        Move(120, 110);
        EXPECT_EQ(target->GetState() == ButtonControl::ACTIVE_STATE, c.buttonLights);
        Press(120, 110);
        Release(120, 110);
        EXPECT_EQ(button._received.size(), c.buttonClicks ? 1u : 0u);
        Key(VK_RETURN);
        EXPECT_EQ(keys._received.size(), c.keyArrives ? 1u : 0u);
        EXPECT_EQ(glass._received.size(), c.glassMessages);
        EXPECT_EQ(testing_support::ReadLog(), "");
        // Each case releases its screen while its receivers still exist, before the loop ends and
        // they go.
        _container = nullptr;
    }
}

TEST_F(GlassControlsTest, TheMaskGlassHoldsTheMouseOffOutsideItsHoles)
{
    LoadBehindGlass(R"(<MaskZGlassControl><position x="0" y="-50"/><texture textureId="holes"/></MaskZGlassControl>)");
    Move(120, 110); // the mask moved down: the button lies on its opaque part
    EXPECT_EQ(Child<ButtonControl>(1)->GetState(), ButtonControl::NORMAL_STATE);
}

TEST_F(GlassControlsTest, TheMoveGlassSendsForAFastMoveOnly)
{
    controls_test::TestReceiver glass("Glass");
    Load(R"(<ControlContainer><MessageMoveZGlassControl><message value="go on" receiver="Glass"/>
            </MessageMoveZGlassControl></ControlContainer>)");
    Move(300, 300); // the first: nothing to compare with
    // The comments give the squared distance moved: 50² = 2500 sends nothing, while 40² + 40² =
    // 3200 sends "go on".
    Move(300, 350); // 2500
    EXPECT_TRUE(glass._received.empty());
    Move(340, 390); // 3200
    EXPECT_EQ(glass._received, std::vector<std::string>{"go on"});
    // A repeated position moves 0, so nothing more is sent.
    Move(340, 390); // the position repeated every frame
    EXPECT_EQ(glass._received.size(), 1u);
}

TEST_F(GlassControlsTest, ADarkeningSendsOnceWhenItEndsWhateverTheSteps)
{
    for (float step : {0.01f, 0.3f, 2.0f}) {
        SCOPED_TRACE(step);
        controls_test::TestReceiver done("Done");
        Load(R"(<ControlContainer><DarkeningControl><message value="dark" receiver="Done"/></DarkeningControl>
                </ControlContainer>)");
        double time = 0.0;
        double sentAt = -1.0;
        // sentAt is the first elapsed time at which "dark" has arrived. With a 0.5 s darkening it
        // must fall in [0.5, 0.5 + step), whether the step is 0.01, 0.3 or 2.0. The 1e-4 allows
        // for the summed float steps.
        while (time < 3.0) {
            Update(step);
            time += step;
            if (sentAt < 0.0 && !done._received.empty()) {
                sentAt = time;
            }
        }
        EXPECT_EQ(done._received, std::vector<std::string>{"dark"});
        EXPECT_GE(sentAt, 0.5 - 1e-4);
        EXPECT_LT(sentAt, 0.5 + step + 1e-4);
        _container = nullptr;
    }
}

TEST_F(GlassControlsTest, TheFadesCoverTheScreenFromBlackOrToBlack)
{
    struct Case {
        const char* fade;
        std::uint32_t end;
    };
    const Case cases[] = {
        {"<BrighteningControl/>", 0xFFFFFFu},
        {R"(<DarkeningControl><message value="null" receiver="null"/></DarkeningControl>)", 0x000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fade);
        Load(std::string("<ControlContainer><FixedChildrenListControl><children>") + c.fade +
             R"(<StaticTextureControl><texture textureId="paper"/></StaticTextureControl>
                </children></FixedChildrenListControl></ControlContainer>)");
        // After 0.25 s, half of the 0.5 s fade, the blue byte over white paper is near 128. At 0.5
        // s it reaches white for brightening and black for darkening, and stays there after
        // another second.
        DrawFrame(0.25f);
        EXPECT_NEAR(static_cast<int>(Pixel(400, 300) & 0xFF), 128, 3) << "half way";
        EndFrame();
        DrawFrame(0.25f);
        EXPECT_EQ(Pixel(400, 300), c.end);
        EndFrame();
        DrawFrame(1.0f);
        EXPECT_EQ(Pixel(799, 599), c.end) << "and it stays";
        EndFrame();
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
