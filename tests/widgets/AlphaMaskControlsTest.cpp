// Alpha containers (fixed, nested, fading on command), the picture that
// rises under the mouse with its shadow, and masks that let the mouse reach
// their children only through a rectangle or a picture's clear pixels.

#include "WidgetsTestSupport.h"

#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "widgets/AlphaControls.h"
#include "widgets/RaisingTextureControl.h"

using namespace widgets_test;

namespace {

// Pixels are read as 0xRRGGBB, so red is bits 16 to 23; with white drawn over black it gives the
// blended share of white.
int Red(std::uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }

class AlphaMaskControlsTest : public WidgetsTest {
protected:
    // Each test starts from a log emptied after the fixture's own setup, so the final empty-log
    // checks see only what the test itself reported.
    void SetUp() override
    {
        WidgetsTest::SetUp();
        AddTexture("white", Solid(10, 10, WHITE));
        Sound::GetSoundSystem().LoadSample("button_up_moving", "button_up_moving.wav", 4);
        testing_support::ClearLog();
    }

    // Returns the newest journal entry of the named control. An entry belongs to it when it starts
    // with the name and a space, so "slow" never matches an entry for "slower". The result is
    // empty when the control recorded nothing.
    std::string LastMoveOf(const std::string& name) const
    {
        std::string last;
        for (const std::string& move : controls_test::JournalOf("move")) {
            if (move.compare(0, name.size() + 1, name + " ") == 0) {
                last = move;
            }
        }
        return last;
    }
};

TEST_F(AlphaMaskControlsTest, NestedAlphasMultiplyAndAZeroAlphaStillPassesTheMouse)
{
    Load(R"(<ControlContainer><FixedChildrenListControl><children>
            <FixedAlphaControl alphaMul="0.5"><children><FixedAlphaControl alphaMul="0.5"><children>
              <StaticTextureControl><position x="100" y="100"/><texture textureId="white"/></StaticTextureControl>
            </children></FixedAlphaControl></children></FixedAlphaControl>
            <ZeroAlphaControl><children>
              <StaticTextureControl><position x="200" y="100"/><texture textureId="white"/></StaticTextureControl>
              <RecordingControl name="hidden"/></children></ZeroAlphaControl>
            </children></FixedChildrenListControl></ControlContainer>)");
    DrawFrame();
    // 0.25 × 255 is 63.75, hence 64 within a tolerance of 2.
    EXPECT_NEAR(Red(Pixel(105, 105)), 64, 2) << "a quarter of white over black";
    EXPECT_EQ(Pixel(205, 105), 0x000000u);
    EndFrame();
    Move(205, 105);
    // The entry ends in "handled" because the unseen white picture in front of the recording
    // control already took the move.
    EXPECT_EQ(LastMoveOf("hidden"), "hidden 205,105 handled") << "the invisible picture still takes the mouse";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(AlphaMaskControlsTest, AFaderGlidesToItsTargetsAndHidesItsChildrenFromTheMouseAtZero)
{
    Load(R"(<ControlContainer><FixedChildrenListControl><children>
            <AlphaChangeControl><messageReceiver name="Slow"/><speed value="0.5"/><children>
              <RecordingControl name="slow"/></children></AlphaChangeControl>
            <AlphaChangeControl><messageReceiver name="Jump"/><speed value="0"/><children>
              <StaticTextureControl><position x="100" y="100"/><texture textureId="white"/></StaticTextureControl>
            </children></AlphaChangeControl>
            </children></FixedChildrenListControl></ControlContainer>)");
    // Child 0 is the fader named Slow. It starts at alpha 0, which keeps its recording child from
    // the mouse.
    WeakPointer<AlphaChangeControl> slow = Child<AlphaChangeControl>(0);
    MessageServer::SendMessage("Slow", "change alpha to 1");
    Move(10, 10);
    EXPECT_TRUE(controls_test::JournalOf("move").empty()) << "no mouse before the first update";
    // At speed 0.5, each half-second update adds 0.25, so two of them reach 0.5.
    Update(0.5f);
    Update(0.5f);
    EXPECT_FLOAT_EQ(slow->GetCurrentAlpha(), 0.5f);
    Move(10, 10);
    EXPECT_EQ(LastMoveOf("slow"), "slow 10,10");
    // Another 0.5 reaches the target of 1 exactly, and the next update holds it there rather than
    // passing it.
    Update(1.0f);
    EXPECT_EQ(slow->GetCurrentAlpha(), 1.0f);
    Update(1.0f);
    EXPECT_EQ(slow->GetCurrentAlpha(), 1.0f);

    // Speed 0 sets the new alpha at once, with no update between the message and the draw.
    MessageServer::SendMessage("Jump", "change alpha to 0.3");
    BeginFrame();
    _container->Draw();
    EXPECT_NEAR(Red(Pixel(105, 105)), 76, 2) << "0.3 of white in the very next draw";
    EndFrame();

    // A target that is no number is logged with the receiver's name and the value, and the old
    // target of 1 is kept.
    MessageServer::SendMessage("Slow", "change alpha to half");
    EXPECT_TRUE(checks::Logged("Alpha 'half' of 'Slow' is no number"));
    EXPECT_EQ(slow->GetDestinationAlpha(), 1.0f) << "the target stays";
}

TEST_F(AlphaMaskControlsTest, ARaisingPictureLiftsUnderTheMouseOverItsShadowAndSoundsOnce)
{
    // A 40 x 20 red plate at (100, 100), clear 8 pixels into one corner, stands in front of a
    // recording control and a 200 x 200 white page.
    AddTexture("plate", WithClearCorner(Solid(40, 20, RED), 8));
    AddTexture("paper", Solid(200, 200, WHITE));
    Load(R"(<ControlContainer><FixedChildrenListControl><children>
            <RaisingTextureControl><position x="100" y="100"/><texture textureId="plate"/>
              <shift value="4"/><shadow alpha="1"/></RaisingTextureControl>
            <RecordingControl name="behind"/>
            <StaticTextureControl><texture textureId="paper"/></StaticTextureControl>
            </children></FixedChildrenListControl></ControlContainer>)");
    WeakPointer<RaisingTextureControl> plate = Child<RaisingTextureControl>(0);
    // The clear corner does not count as the plate, so the plate stays at rest.
    Move(103, 103); // the clear corner
    EXPECT_EQ(plate->GetShift(), 0);
    Move(120, 110);
    EXPECT_EQ(plate->GetShift(), 4);
    // With shift 4 the plate moves from (100, 100) by -4 in x and +4 in y.
    EXPECT_EQ(plate->GetScreenPos(), Point(96, 104)) << "up and to the left";
    EXPECT_EQ(LastMoveOf("behind"), "behind 120,110 handled");
    Move(121, 111);
    Move(118, 110);
    EXPECT_EQ(CountPlays("button_up_moving"), 1) << "once as it rises";

    // Lifted, the plate spans x 96 to 135 and y 104 to 123, and its shadow spans x 104 to 143 and
    // y 96 to 115. So (139, 101) is shadow only, and (139, 117) lies outside both, on the white
    // page.
    DrawFrame();
    EXPECT_EQ(Pixel(97, 122), 0xFF0000u) << "the risen picture";
    EXPECT_EQ(Pixel(139, 101), 0x000000u) << "its shadow, shift right and below its rest";
    EXPECT_EQ(Pixel(139, 117), 0xFFFFFFu) << "above the shadow";
    EndFrame();

    Move(300, 300);
    EXPECT_EQ(plate->GetShift(), 0);
    EXPECT_EQ(plate->GetScreenPos(), Point(100, 100));
    Move(120, 110);
    EXPECT_EQ(CountPlays("button_up_moving"), 2);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(AlphaMaskControlsTest, MasksLetTheMouseThroughTheirOpeningOnly)
{
    // A 30 x 30 mask, opaque but for a clear 10 x 10 hole in its middle.
    Picture mask = Solid(30, 30, GREY);
    // The hole takes pixels 10 to 19 on both axes; at the mask's place (300, 100) it covers x 310
    // to 319.
    for (int y = 10; y < 20; ++y) {
        for (int x = 10; x < 20; ++x) {
            mask.At(x, y) = CLEAR;
        }
    }
    AddTexture("mask", mask);
    Load(R"(<ControlContainer><FixedChildrenListControl><children>
            <RectangleChildrenMaskControl><position x="100" y="100"/><mask x="10" y="10" width="20" height="20"/>
              <children><RecordingControl name="boxed" capture="true"/></children></RectangleChildrenMaskControl>
            <TextureChildrenMaskControl><position x="300" y="100"/><mask textureId="mask"/>
              <children><RecordingControl name="holed" capture="true"/></children></TextureChildrenMaskControl>
            <RecordingControl name="behind" capture="true"/>
            </children></FixedChildrenListControl></ControlContainer>)");
    // These are the expected newest journal entries for each mouse point; "handled" marks a move
    // that a mask kept from its child.
    struct Case {
        Point mouse;
        const char* boxed;
        const char* holed;
    };
    // The rectangle's opening is x and y 110 to 129 on screen, its offset (10, 10) added to (100,
    // 100), so 115 is inside and 130 is outside.
    const Case cases[] = {
        {Point(115, 115), "boxed 115,115", "holed 115,115 handled"},
        {Point(130, 115), "boxed 130,115 handled", "holed 130,115 handled"}, // the right edge is outside
        {Point(315, 115), "boxed 315,115 handled", "holed 315,115"},        // the hole
        {Point(305, 115), "boxed 305,115 handled", "holed 305,115 handled"}, // the opaque part
        {Point(340, 115), "boxed 340,115 handled", "holed 340,115 handled"}, // outside the picture
    };
    for (const Case& c : cases) {
        Move(c.mouse.x, c.mouse.y);
        EXPECT_EQ(LastMoveOf("boxed"), c.boxed);
        EXPECT_EQ(LastMoveOf("holed"), c.holed);
        EXPECT_EQ(LastMoveOf("behind"), "behind " + std::to_string(c.mouse.x) + "," + std::to_string(c.mouse.y))
            << "the marks are given back";
    }
    // A press on the mask's opaque part reaches the child taken: the control
    // behind takes it.
    Move(305, 115);
    Press(305, 115);
    EXPECT_EQ(LastMoveOf("holed"), "holed 305,115 captured handled");
    Release(305, 115);
    // Through the hole, the child gets the press unmarked and captures the mouse, so the control
    // behind sees the press as already taken.
    Move(315, 115);
    Press(315, 115);
    EXPECT_EQ(LastMoveOf("behind"), "behind 315,115 captured") << "the child took it through the hole";
    Release(315, 115);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
