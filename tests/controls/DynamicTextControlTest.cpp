// The animated text: its phases and their timing, where its lines stand, and
// what each phase shows.

#include "EffectsTestSupport.h"

#include "controls/DynamicTextControl.h"

using namespace effects_test;

namespace {

class DynamicTextControlTest : public EffectsTest {
protected:
    // Every test needs a device and the 15-high block font Blocks, with its glyph A, before any
    // control is built.
    void SetUp() override
    {
        EffectsTest::SetUp();
        CreateDevice();
        LoadBlockFont("Blocks", 15, "A");
    }

    // Builds a control at (400, 300) with the single line A in Blocks; the attributes set phase
    // times, and the children can add curves.
    HardPointer<DynamicTextControl> Make(const std::string& attributes, const std::string& children = "")
    {
        return HardPointer<DynamicTextControl>(new DynamicTextControl(WeakPointer<Control>(),
            Element("<DynamicTextControl " + attributes + "><position x=\"400\" y=\"300\"/>" + children +
                    "<div fontName=\"Blocks\"><line>A</line></div></DynamicTextControl>")));
    }

    // The brightness of the text's centre column at the row, drawn alone.
    int Brightness(DynamicTextControl& text, int y)
    {
        // Each reading draws a frame of its own, so draws made earlier do not add to it.
        BeginFrame();
        text.Draw();
        int value = ReadPixelAt(400, y).r;
        EndFrame();
        return value;
    }
};

TEST_F(DynamicTextControlTest, PhasesFollowOneAnotherOnTheNextFrame)
{
    HardPointer<DynamicTextControl> text = Make("start=\"1\" idle=\"2\" finish=\"1\"");
    std::vector<int> phases;
    // With updates of 0.0625 s, the 1 s show takes 16 updates, the 2 s idle 32 and the 1 s hide
    // 16.
    for (int i = 0; i < 67; ++i) {
        text->Update(0.0625f);
        phases.push_back(text->GetPhase());
    }
    // The show ends in update 16 (exactly at 0); the idle phase advances from
    // update 17 on, the hide from update 49 on; nothing runs after update 64.
    std::vector<int> expected;
    // The counts 15 + 32 + 16 + 4 make 67 phases, one for each update.
    expected.insert(expected.end(), 15, 0);
    expected.insert(expected.end(), 32, 1);
    expected.insert(expected.end(), 16, 2);
    expected.insert(expected.end(), 4, -1);
    EXPECT_EQ(phases, expected);
}

TEST_F(DynamicTextControlTest, ALongFrameCountsATenthOfASecond)
{
    HardPointer<DynamicTextControl> text = Make("start=\"1\" idle=\"2\" finish=\"1\" pause=\"0.15\"");
    // Each 0.5 s frame counts as 0.1 s: the first two frames use up the 0.15 s pause, its leftover
    // 0.05 s is not carried on, and only the third frame moves progress, to 0.1.
    text->Update(0.5f);
    EXPECT_EQ(text->GetProgress(), 0.0f); // still pausing
    text->Update(0.5f);
    EXPECT_EQ(text->GetProgress(), 0.0f); // the pause ends; nothing else moves
    text->Update(0.5f);
    EXPECT_FLOAT_EQ(text->GetProgress(), 0.1f);
}

TEST_F(DynamicTextControlTest, TheFirstLineIsCentredOneAndAHalfFontHeightsBelow)
{
    HardPointer<DynamicTextControl> text = Make("start=\"0.5\" idle=\"2\" finish=\"1\"");
    // Ten updates carry the text past its 0.5 s show, into its idle phase.
    for (int i = 0; i < 10; ++i) {
        text->Update(0.0625f);
    }
    ASSERT_EQ(text->GetPhase(), 1);
    BeginFrame();
    text->Draw();
    int top = -1;
    int bottom = -1;
    // bottom keeps the first lit row found and top the last one.
    for (int y = 250; y <= 300; ++y) {
        if (ReadPixelAt(400, y).r > 0) {
            bottom = bottom < 0 ? y : bottom;
            top = y;
        }
    }
    EndFrame();
    EXPECT_EQ(top - bottom + 1, 15);
    // The line's centre, 277, lies 23 below 300, which is about 1.5 times the 15-high font.
    EXPECT_EQ((top + bottom) / 2, 300 - 23);
}

TEST_F(DynamicTextControlTest, APhaseIsShownFromItsBeginningUntilItsTimerMoves)
{
    HardPointer<DynamicTextControl> text = Make("start=\"1\" idle=\"1\" finish=\"1\"");
    const int row = 277;
    EXPECT_EQ(Brightness(*text, row), 0); // before the first update: invisible
    for (int i = 0; i < 8; ++i) {
        text->Update(0.0625f);
    }
    // Eight updates are half of the 1 s show, so the brightness is about half of 255.
    EXPECT_NEAR(Brightness(*text, row), 127, 2);
    for (int i = 0; i < 24; ++i) {
        text->Update(0.0625f);
    }
    ASSERT_EQ(text->GetPhase(), 2);
    EXPECT_EQ(Brightness(*text, row), 255); // the hide begins at full alpha
    for (int i = 0; i < 4; ++i) {
        text->Update(0.0625f);
    }
    // A quarter of the way through the hide, about three quarters of 255 remain, 191.
    EXPECT_NEAR(Brightness(*text, row), 191, 2);
    for (int i = 0; i < 12; ++i) {
        text->Update(0.0625f);
    }
    EXPECT_EQ(text->GetPhase(), -1);
    EXPECT_EQ(Brightness(*text, row), 0);
}

TEST_F(DynamicTextControlTest, TheAlphaFormFollowsItsCurvesAndStaysAtTheirEnd)
{
    // The alpha curve runs from 0 to 1 over a time of 1, and the control reports phase -1 until
    // its first update.
    HardPointer<DynamicTextControl> text =
        Make("time=\"1\" start=\"5\"", "<alphaSpline><k value=\"0\"/><k value=\"1\"/></alphaSpline>");
    EXPECT_EQ(text->GetPhase(), -1);
    text->Update(0.1f);
    text->Update(0.1f);
    EXPECT_FLOAT_EQ(text->GetProgress(), 0.2f);
    // Twenty more updates run past the end of the 1 s curve, and the alpha stays at the curve's
    // last key.
    for (int i = 0; i < 20; ++i) {
        text->Update(0.1f);
    }
    EXPECT_EQ(Brightness(*text, 277), 255);
    EXPECT_FALSE(checks::Logged("ERROR"));
}

TEST_F(DynamicTextControlTest, LinesComeFromTheDivOrItsTemplateAndMissingOnesAreReported)
{
    HardPointer<DynamicTextControl> text(new DynamicTextControl(WeakPointer<Control>(),
        Element("<DynamicTextControl start=\"1\" idle=\"1\" finish=\"1\"><div fontName=\"Blocks\">"
                "<line>{A}</line><other>B</other><line/></div></DynamicTextControl>")));
    // Every child of the div becomes a line whatever its tag, its text is kept unexpanded, and an
    // empty child becomes an empty string.
    EXPECT_EQ(text->GetLines(), (std::vector<std::string>{"{A}", "B", ""}));
    EXPECT_EQ(text->GetFontHeight(), 15);
    // A div with no lines fails the assertion during construction.
    EXPECT_EQ(checks::FirstFailure([this] {
        DynamicTextControl empty(WeakPointer<Control>(),
            Element("<DynamicTextControl start=\"1\" idle=\"1\" finish=\"1\"><div fontName=\"Blocks\"/>"
                    "</DynamicTextControl>"));
    }),
        "Assertion failed: lineXml != NULL");
}

} // namespace
