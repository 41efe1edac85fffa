// The controls of the intro and its neighbours: slides that cross-fade and
// skip on a click, the intro's text blocks, the end picture that shrinks
// into its frame, the sequential layout, the backgrounds chosen in turn, the
// stretched background and the flashing line. Read back from frames drawn
// on the headless device where the drawing is the point.

#include "WidgetsTestSupport.h"

#include "Utilites/Math.h"
#include "Utilites/Random.h"
#include "controls/InputEvents.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "widgets/BackgroundControls.h"
#include "widgets/EndIntroControl.h"
#include "widgets/FlashingStringControl.h"
#include "widgets/FrameChangerControl.h"
#include "widgets/IntroTextControl.h"
#include "widgets/SequentialControls.h"

#include <cmath>

using namespace widgets_test;
using controls_test::TestReceiver;

namespace {

// One pixel's colour split into signed ints, so Near can subtract channels without unsigned
// wrap-around.
struct Channels {
    int r, g, b;
};

// Red comes from bits 16 to 23, green from 8 to 15 and blue from 0 to 7; any byte above is
// dropped, so 0xFF00FF00 gives {0, 255, 0}.
Channels Split(std::uint32_t pixel)
{
    return Channels{static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
                    static_cast<int>(pixel & 0xFF)};
}

// True only when every channel is within the tolerance of the expected one: with tolerance 3,
// 0x7E8001 matches {128, 127, 0}, since the differences are 2, 1 and 1.
bool Near(std::uint32_t pixel, Channels expected, int tolerance = 4)
{
    const Channels c = Split(pixel);
    return std::abs(c.r - expected.r) <= tolerance && std::abs(c.g - expected.g) <= tolerance &&
           std::abs(c.b - expected.b) <= tolerance;
}

// Expected channels for the fixture's solid red, green and blue pictures and for places where
// nothing is drawn.
const Channels BLACK_CHANNELS{0, 0, 0};
const Channels RED_CHANNELS{255, 0, 0};
const Channels GREEN_CHANNELS{0, 255, 0};
const Channels BLUE_CHANNELS{0, 0, 255};

// 30 x 30 in nine 10 x 10 parts: a red rim around a clear middle.
Picture Border()
{
    // Starts fully red, then clears x and y 10 to 19, so every 10 x 10 part but the middle one
    // stays red.
    Picture picture = Solid(30, 30, RED);
    for (int y = 10; y < 20; ++y) {
        for (int x = 10; x < 20; ++x) {
            picture.At(x, y) = CLEAR;
        }
    }
    return picture;
}

class IntroScreensTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        // A fixed seed keeps any random choice made while loading the same in every run.
        Math::SeedRandom(3);
        // Solid 20 x 20 pictures, so any pixel they cover reads exactly red or green.
        AddTexture("red", Solid(20, 20, RED));
        AddTexture("green", Solid(20, 20, GREEN));
    }

    // The root control's own step of dt: the tree would take at most a
    // second a step, and no step of no time.
    void Step(float dt) { _container->GetRoot()->Update(dt); }

    // A frame drawn as the tree stands.
    void DrawOnly()
    {
        // Leaves the frame open so pixels can be read; every caller has to end it with EndFrame.
        BeginFrame();
        _container->Draw();
    }

    // A frame drawn after a step of dt; the pixel at (x, y).
    std::uint32_t PixelAfter(float dt, int x, int y)
    {
        // The pixel is read after the step and the draw but before EndFrame closes the frame.
        Step(dt);
        DrawOnly();
        const std::uint32_t pixel = Pixel(x, y);
        EndFrame();
        return pixel;
    }

    // Sends a fresh mouse-down straight to the frame changer, not through the container, and
    // reports whether the control captured it.
    bool PressFrames(const WeakPointer<FrameChangerControl>& frames)
    {
        HardPointer<MouseDownEvent> press(new MouseDownEvent(false));
        frames->OnMouseDown(press);
        return press->IsMouseCaptured();
    }
};

TEST_F(IntroScreensTest, SlidesCrossFadeThenShowAloneThenFadeOutOverNothing)
{
    // One second of cross-fade; slide 0 stays for 2 s and slide 1 for 3 s.
    Load("<ControlContainer><FrameChangerControl replaceTime=\"1\">"
         "<frame pause=\"2\"><children><StaticTextureControl><texture textureId=\"red\"/></StaticTextureControl>"
         "</children></frame>"
         "<frame pause=\"3\"><children><StaticTextureControl><texture textureId=\"green\"/></StaticTextureControl>"
         "</children></frame></FrameChangerControl></ControlContainer>");
    WeakPointer<FrameChangerControl> frames = Root<FrameChangerControl>();
    struct Phase {
        float dt;
        Channels seen;
        int frame;
    };
    // The steps add up to 0.5, 1.5, 2.5, 4.0 and 5.0 s; the last finds the current frame at 2, one
    // past the last slide.
    const Phase phases[] = {
        {0.5f, RED_CHANNELS, 0},          // slide 0 alone
        {1.0f, {128, 127, 0}, 0},      // slide 1 under slide 0 at half alpha
        {1.0f, GREEN_CHANNELS, 1},        // slide 1 alone
        {1.5f, {0, 128, 0}, 1},        // slide 1 half faded over nothing
        {1.0f, BLACK_CHANNELS, 2},        // nothing
    };
    // Each phase goes through PixelAfter, so the pixel and the frame index come from the same
    // moment.
    for (const Phase& phase : phases) {
        EXPECT_TRUE(Near(PixelAfter(phase.dt, 10, 10), phase.seen, 3)) << std::hex << Pixel(10, 10);
        EXPECT_EQ(frames->GetCurrentFrame(), phase.frame);
    }
    // Slide 1's time runs from the update that finds slide 0 in its last
    // second: by the change it has run five updates of a quarter.
    Load("<ControlContainer><FrameChangerControl replaceTime=\"1\"><frame pause=\"2\"/><frame pause=\"3\"/>"
         "</FrameChangerControl></ControlContainer>");
    frames = Root<FrameChangerControl>();
    // Nine checks at 0, 0.25, up to 2.0 s all find slide 0; the ninth step brings the time to 2.25
    // s and the change.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(frames->GetCurrentFrame(), 0);
        Step(0.25f);
    }
    EXPECT_EQ(frames->GetCurrentFrame(), 1);
    // 3 s less five quarter-second updates leaves 1.75 s on slide 1 when it becomes current.
    EXPECT_EQ(frames->GetPause(1), 1.75f);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(IntroScreensTest, AClickSkipsASkippableSlideAndIsCapturedWhileSlidesHaveTime)
{
    // Both slides last 5 s and only the first carries skiped, the attribute as the control reads
    // it.
    Load("<ControlContainer><FrameChangerControl>"
         "<frame pause=\"5\" skiped=\"true\"/><frame pause=\"5\"/>"
         "</FrameChangerControl></ControlContainer>");
    WeakPointer<FrameChangerControl> frames = Root<FrameChangerControl>();
    // Half a second passes first, so the click lands on a slide that has started.
    Step(0.5f);
    EXPECT_TRUE(PressFrames(frames));
    EXPECT_EQ(frames->GetCurrentFrame(), 1);
    EXPECT_TRUE(PressFrames(frames)) << "time left on a slide that is not skipped";
    EXPECT_EQ(frames->GetCurrentFrame(), 1);
    // 5.1 s outlasts slide 1's 5 s pause, so the frame moves past the last slide and a click is no
    // longer captured.
    Step(5.1f);
    EXPECT_EQ(frames->GetCurrentFrame(), 2);
    EXPECT_FALSE(PressFrames(frames)) << "every slide over";

    // A pause of a million seconds: a bounded number of steps, then the
    // rest at once; the click still moves on.
    Load("<ControlContainer><FrameChangerControl>"
         "<frame pause=\"1000000\" skiped=\"true\"><children><RecordingControl name=\"long\"/></children></frame>"
         "<frame pause=\"1\"/></FrameChangerControl></ControlContainer>");
    frames = Root<FrameChangerControl>();
    // From here only the updates made by the skip itself are counted.
    controls_test::Journal().clear();
    EXPECT_TRUE(PressFrames(frames));
    EXPECT_EQ(frames->GetCurrentFrame(), 1);
    // The journal holds exactly MAX_SKIP_STEPS + 1 updates of the child "long", though its pause
    // would fit far more.
    EXPECT_EQ(controls_test::JournalOf("update").size(), static_cast<std::size_t>(FrameChangerControl::MAX_SKIP_STEPS + 1));
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(IntroScreensTest, TextBlocksWaitFadeInAlongTheirPathAndFadeOut)
{
    // The intro builds each text block from this template, filling [x], [y], [resourceName],
    // [font] and [align] from its text element; here a block is a plain picture, so green on
    // screen marks the first block.
    TemplateLib::RegisterTemplate("IntroTextElementTemplate",
                                  Element("<StaticTextureControl><position x=\"[x]\" y=\"[y]\"/>"
                                          "<texture textureId=\"[resourceName]\"/>"
                                          "<look font=\"[font]\" align=\"[align]\"/></StaticTextureControl>"));
    // The first block stands still at (100, 100) and lives 1 s; the second glides along a
    // two-point spline and lives 2 s; both start at once (timeView 0) and fade in for 1 s.
    Load("<ControlContainer><IntroTextControl><messageReceiver name=\"Intro\"/>"
         "<textElement><text resourceName=\"green\" x=\"100\" y=\"100\" font=\"Gen\" align=\"center\"/>"
         "<attributes timeView=\"0\" timeLife=\"1\" showTime=\"1\"/></textElement>"
         "<textElement><text resourceName=\"red\" x=\"0\" y=\"0\" font=\"Gen\" align=\"left\"/>"
         "<splinePath><point x=\"10\" y=\"0\"/><point x=\"5\" y=\"0\"/></splinePath>"
         "<attributes timeView=\"0\" timeLife=\"2\" showTime=\"1\"/></textElement>"
         "</IntroTextControl></ControlContainer>");
    WeakPointer<IntroTextControl> intro = Root<IntroTextControl>();
    ASSERT_EQ(intro->GetElements().size(), 2u);
    // References into the control's element list, read again after each step.
    const IntroTextControl::TextElement& plain = intro->GetElements()[0];
    const IntroTextControl::TextElement& gliding = intro->GetElements()[1];

    // Nothing runs before "start"; other commands are taken silently.
    MessageServer::SendMessage("Intro", "stop");
    // A second passes after "stop" with nothing drawn, and the block still waits.
    EXPECT_EQ(PixelAfter(1.0f, 105, 105), 0u);
    EXPECT_EQ(plain.GetPhase(), IntroTextControl::TextElement::PHASE_WAITING);
    MessageServer::SendMessage("Intro", "start");
    // With no wait, the first update after "start" begins the fade-in; the
    // gliding block enters from 10 to the right of its place.
    Step(0.0f);
    EXPECT_EQ(plain.GetPhase(), IntroTextControl::TextElement::PHASE_FADING_IN);
    EXPECT_EQ(gliding.GetOffset().x, 10.0f);
    EXPECT_EQ(gliding.GetOffset().y, 0.0f);
    Step(0.25f);
    EXPECT_GT(plain.GetAlpha(), 0.0f);
    EXPECT_LT(plain.GetAlpha(), 1.0f);
    EXPECT_GT(gliding.GetOffset().x, 0.0f);
    EXPECT_LT(gliding.GetOffset().x, 10.0f);
    // At the fade-in's end it stands exactly in place.
    Step(0.75f);
    EXPECT_EQ(gliding.GetPhase(), IntroTextControl::TextElement::PHASE_FADING_IN);
    // A phase time of exactly 1.0 still counts as the fade-in; the block reads as shown only after
    // a later step.
    EXPECT_EQ(gliding.GetPhaseTime(), 1.0f);
    EXPECT_EQ(gliding.GetOffset().x, 0.0f);
    EXPECT_EQ(gliding.GetOffset().y, 0.0f);
    // A zero step draws the finished fade-in without moving time on.
    EXPECT_TRUE(Near(PixelAfter(0.0f, 105, 105), GREEN_CHANNELS));
    // Then shown for its life, and a second's fade that ends at alpha 0.
    Step(0.5f);
    EXPECT_EQ(plain.GetPhase(), IntroTextControl::TextElement::PHASE_SHOWN);
    // PixelAfter steps the second before drawing, so this frame already shows the fade-out
    // finished.
    EXPECT_EQ(PixelAfter(1.0f, 105, 105), 0u);
    EXPECT_EQ(plain.GetPhase(), IntroTextControl::TextElement::PHASE_FADING_OUT);
    EXPECT_EQ(plain.GetPhaseTime(), 1.0f);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(IntroScreensTest, TheEndPictureShrinksIntoItsFrameAndClosesOnce)
{
    // The 30 x 30 border frames the shrinking picture; its red outer ten units are what the edge
    // checks find.
    AddTexture("border", Border());
    // An 800 x 600 blue scene fills the child, so any point of the picture reads blue.
    AddTexture("scene", Solid(800, 600, BLUE));
    // Receives the onClose message; its _received list records each one.
    HardPointer<TestReceiver> script(new TestReceiver("Script"));
    // Over effectTime 2 s the centre moves from (400, 300) to (200, 150) and the scale from 1 to
    // 0.5.
    Load("<ControlContainer><EndIntroControl effectTime=\"2\"><messageReceiver name=\"End\"/>"
         "<path><point x=\"400\" y=\"300\"/><point x=\"200\" y=\"150\"/></path>"
         "<scale><key value=\"1\"/><key value=\"0.5\"/></scale>"
         "<child><FixedChildrenListControl><RecordingControl name=\"scene\"/>"
         "<StaticTextureControl><texture textureId=\"scene\"/></StaticTextureControl>"
         "</FixedChildrenListControl></child>"
         "<onClose receiver=\"Script\" message=\"intro over\"/></EndIntroControl></ControlContainer>");
    WeakPointer<EndIntroControl> end = Root<EndIntroControl>();

    // Hidden and still until "run", even with the effect asked for.
    controls_test::Journal().clear();
    // "play effect" before "run" neither updates nor draws the child, so the scene's journal stays
    // empty and the progress stays 0.
    MessageServer::SendMessage("End", "play effect");
    EXPECT_EQ(PixelAfter(1.0f, 400, 300), 0u);
    EXPECT_EQ(controls_test::JournalOf("update"), std::vector<std::string>());
    EXPECT_EQ(controls_test::JournalOf("draw"), std::vector<std::string>());
    EXPECT_EQ(end->GetEffectProgress(), 0.0f);

    MessageServer::SendMessage("End", "run");
    EXPECT_TRUE(Near(PixelAfter(1.0f, 400, 300), BLUE_CHANNELS)) << "halfway: the picture, scaled";
    // After 1 s of the 2 s effect the progress is eased: t = 1 - cos(π/4) ≈ 0.2929, not the linear
    // 0.5.
    const float t = 1.0f - std::cos(Math::PI / 4.0f);
    EXPECT_NEAR(end->GetEffectProgress(), t, 1e-4f);
    // Centre (400 - 200 t, 300 - 150 t), scale 1 - t / 2: the picture ends
    // at W = 800 s, H = 600 s from the origin, and the frame's outer ten
    // units lie inside those edges.
    const float s = 1.0f - t / 2.0f;
    // With t ≈ 0.2929, s ≈ 0.8536, so width = int(682.8) = 682 and height = int(512.1) = 512; the
    // centre at about (341.4, 256.1) puts the left edge at 0.
    const int width = static_cast<int>(800.0f * s);
    const int height = static_cast<int>(600.0f * s);
    DrawOnly();
    EXPECT_TRUE(Near(Pixel(width - 4, 250), RED_CHANNELS)) << "right edge of the frame";
    EXPECT_TRUE(Near(Pixel(width - 16, 250), BLUE_CHANNELS)) << "the picture inside it";
    EXPECT_TRUE(Near(Pixel(width + 4, 250), BLACK_CHANNELS)) << "nothing beyond";
    EXPECT_TRUE(Near(Pixel(300, height - 4), RED_CHANNELS)) << "top edge";
    EXPECT_TRUE(Near(Pixel(4, 250), RED_CHANNELS)) << "left edge, at its rest size";
    EndFrame();

    // Nothing reaches Script while the effect still runs.
    EXPECT_TRUE(script->_received.empty());
    // The second second brings the progress to 1 and sends "intro over".
    Step(1.0f);
    EXPECT_EQ(script->_received, std::vector<std::string>{"intro over"});
    EXPECT_EQ(end->GetEffectProgress(), 1.0f);
    // Later steps send nothing more: the close message goes out once.
    Step(1.0f);
    EXPECT_EQ(script->_received.size(), 1u);
    EXPECT_EQ(testing_support::ReadLog(), "");

    // Once the effect is over, a new "play effect" and a "close" each log an assertion report.
    MessageServer::SendMessage("End", "play effect");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _counter == NULL"));
    MessageServer::SendMessage("End", "close");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));
    _container = nullptr;
}

TEST_F(IntroScreensTest, SequentialChildrenArePlacedInTheOrderTheyFinish)
{
    // The parent places its sequential children from (10, 500), 40 further down each time (dy
    // -40); b, inside a FixedChildrenListControl, still takes the second place.
    Load("<ControlContainer><SequentialParentControl><sequence x1=\"10\" y1=\"500\" dx=\"0\" dy=\"-40\"/>"
         "<children><SequentialChildControl><children><RecordingControl name=\"a\"/></children>"
         "</SequentialChildControl>"
         "<FixedChildrenListControl><SequentialChildControl><children><RecordingControl name=\"b\"/>"
         "</children></SequentialChildControl></FixedChildrenListControl>"
         "<SequentialChildControl><children><RecordingControl name=\"c\"/></children></SequentialChildControl>"
         "</children></SequentialParentControl></ControlContainer>");
    const std::map<std::string, controls_test::RecordingControl*>& live = controls_test::RecordingControl::Live();
    EXPECT_EQ(live.at("a")->GetScreenPos(), Point(10, 500));
    EXPECT_EQ(live.at("b")->GetScreenPos(), Point(10, 460));
    EXPECT_EQ(live.at("c")->GetScreenPos(), Point(10, 420));

    // A sequential child outside a parent, or with a position, is reported.
    Load("<ControlContainer><SequentialChildControl><position x=\"5\" y=\"0\"/></SequentialChildControl>"
         "</ControlContainer>");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: GetInParentPos() == Point(0, 0)"));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: children.size() > 0"));
}

TEST_F(IntroScreensTest, HolidayBackgroundsComeInTurnAndASelectedOneIsTheLastOfItsId)
{
    // The holiday comes from local storage; each Load below rebuilds the selector, and the turn
    // among the three reef backgrounds carries over in storage, passing snow by.
    PermanentStorage::SetLocalString("currentgamebackground", "reef");
    const std::string screen =
        "<ControlContainer><BackgroundSelectorControl selectedId=\"\">"
        "<background holiday=\"reef\"><RecordingControl name=\"reef0\"/></background>"
        "<background holiday=\"snow\"><RecordingControl name=\"snow\"/></background>"
        "<background holiday=\"reef\"><RecordingControl name=\"reef1\"/></background>"
        "<background holiday=\"reef\"><RecordingControl name=\"reef2\"/></background>"
        "</BackgroundSelectorControl></ControlContainer>";
    for (const char* expected : {"reef0", "reef1", "reef2", "reef0"}) {
        Load(screen);
        // Each load builds a single background.
        ASSERT_EQ(Root<BackgroundSelectorControl>()->GetChildren().size(), 1u);
        EXPECT_EQ(controls_test::RecordingControl::Live().count(expected), 1u) << expected;
    }
    // After the fourth load, which showed reef0 again, the stored turn reads 1.
    EXPECT_EQ(PermanentStorage::GetLocalInt("Last reef background"), 1);

    // Two backgrounds carry id b; the last one wins and both of its controls become the selector's
    // children.
    Load("<ControlContainer><BackgroundSelectorControl selectedId=\"b\">"
         "<background backgroundId=\"b\"><RecordingControl name=\"first\"/></background>"
         "<background backgroundId=\"c\"><RecordingControl name=\"other\"/></background>"
         "<background backgroundId=\"b\"><RecordingControl name=\"last\"/><RecordingControl name=\"second\"/>"
         "</background></BackgroundSelectorControl></ControlContainer>");
    EXPECT_EQ(Root<BackgroundSelectorControl>()->GetChildren().size(), 2u);
    EXPECT_EQ(controls_test::RecordingControl::Live().count("last"), 1u);
    controls_test::Journal().clear();
    DrawFrame(0.1f);
    EndFrame();
    // Children update in their order and draw in reverse: second draws before last.
    EXPECT_EQ(controls_test::Journal(), (std::vector<std::string>{"last update 0.1", "second update 0.1",
                                                                   "second draw", "last draw"}));
    EXPECT_EQ(testing_support::ReadLog(), "");

    // A holiday without a background builds none.
    PermanentStorage::SetLocalString("currentgamebackground", "lanterns");
    // The same screen with the holiday lanterns, which matches neither reef nor snow.
    Load(screen);
    EXPECT_TRUE(Root<BackgroundSelectorControl>()->GetChildren().empty());
    EXPECT_TRUE(checks::Logged("No background for the holiday 'lanterns'"));
}

TEST_F(IntroScreensTest, AStretchedBackgroundCoversTheScreenWhereverItStands)
{
    // The picture stands at (300, 200) yet is stretched across the whole screen, so the corners
    // (2, 2) and (797, 597) read red.
    Load("<ControlContainer><StretchBackgroundControl><position x=\"300\" y=\"200\"/>"
         "<messageReceiver name=\"Back\"/><texture id=\"red\"/></StretchBackgroundControl></ControlContainer>");
    DrawFrame(0.1f);
    EXPECT_TRUE(Near(Pixel(2, 2), RED_CHANNELS));
    EXPECT_TRUE(Near(Pixel(797, 597), RED_CHANNELS));
    EndFrame();
    MessageServer::SendMessage("Back", "show");
    // The control takes no "show" message; the message server logs that it went unhandled.
    EXPECT_TRUE(checks::Logged("Сообщение show не обработано получателем Back"));
}

TEST_F(IntroScreensTest, ALineFlashesOncePeakingHalfwayAndTooBrightAFlashIsTamed)
{
    ResourceManager::AddString("Hello", "Hello");
    // The maxAlpha value is left open; each Load below closes it with its own value.
    const std::string line = "<ControlContainer><FlashingStringControl><messageReceiver name=\"Line\"/>"
                             "<line fontName=\"Gen\" align=\"left\" resourceName=\"Hello\"/>"
                             "<flash color=\"#FFFF00\" period=\"0.5\" maxAlpha=\"";
    Load(line + "0.6\"/></FlashingStringControl></ControlContainer>");
    WeakPointer<FlashingStringControl> text = Root<FlashingStringControl>();
    EXPECT_EQ(text->GetText(), "Hello");
    EXPECT_EQ(text->GetFlashAlpha(), 0.0f);
    MessageServer::SendMessage("Line", "flash");
    // Half of the 0.5 s period is the flash's peak, at maxAlpha.
    Step(0.25f);
    EXPECT_NEAR(text->GetFlashAlpha(), 0.6f, 1e-5f);
    MessageServer::SendMessage("Line", "flash");
    EXPECT_NEAR(text->GetFlashAlpha(), 0.6f, 1e-5f) << "a flash during a flash changes nothing";
    // The full period ends the flash.
    Step(0.25f);
    EXPECT_FALSE(text->IsFlashing());
    EXPECT_EQ(testing_support::ReadLog(), "");

    Load(line + "1.5\"/></FlashingStringControl></ControlContainer>");
    // A maxAlpha above 1 is reported and then held to 1: the peak reads 1.0, and drawing it logs
    // no range check.
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _maxAlpha <= 1.0f"));
    MessageServer::SendMessage("Line", "flash");
    Step(0.25f);
    EXPECT_NEAR(Root<FlashingStringControl>()->GetFlashAlpha(), 1.0f, 1e-5f);
    DrawOnly();
    EndFrame();
    EXPECT_FALSE(checks::Logged("0.0f <= value && value <= 1.0f"));
}

} // namespace
