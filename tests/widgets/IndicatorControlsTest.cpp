// Small indicators: the arrow control draws the hint panels' arrow, the
// blinking picture's alpha over its period (and a period or a frame that
// would never wrap), and the glint's sweep over its column edges.

#include "TextTestSupport.h"
#include "WidgetsTestSupport.h"

#include "widgets/DirectArrow.h"
#include "widgets/IndicatorControls.h"

#include <algorithm>
#include <functional>

using namespace widgets_test;
using text_test::Rgb;
using text_test::ScreenBlock;

namespace {

// An arrow pointing along +x: a 40 x 20 wedge, red at its point, blue at
// its back, clear around it.
Picture Arrow()
{
    Picture picture = Solid(40, 20, CLEAR);
    for (int x = 0; x < 40; ++x) {
        const int half = 10 - x / 4;
        for (int y = 10 - half; y < 10 + half; ++y) {
            picture.At(x, y) = x < 20 ? BLUE : RED;
        }
    }
    return picture;
}

class IndicatorControlsTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        AddTexture("arrow", Arrow());
        AddTexture("glint", Solid(40, 10, WHITE));
    }

    // The drawn block around (200, 200) with a frame of its own.
    std::vector<Rgb> Drawn(const std::function<void()>& draw)
    {
        BeginFrame();
        draw();
        ScreenBlock block(120, 120, 160, 160);
        EndFrame();
        std::vector<Rgb> pixels;
        for (int y = block.Bottom(); y < block.Top(); ++y) {
            for (int x = block.Left(); x < block.Right(); ++x) {
                pixels.push_back(block.At(x, y));
            }
        }
        return pixels;
    }
};

TEST_F(IndicatorControlsTest, TheArrowControlDrawsTheSameArrowAsTheHintPanels)
{
    for (const char* direction : {"up", "left"}) {
        SCOPED_TRACE(direction);
        const std::string attributes = std::string(R"(textureId="arrow" direction=")") + direction + "\"";
        HardPointer<XmlElement> element = Element("<arrow x=\"200\" y=\"200\" " + attributes + "/>");
        HardPointer<DirectArrow> direct(new DirectArrow(element));
        Load("<ControlContainer><ArrowControl " + attributes + "><position x=\"200\" y=\"200\"/></ArrowControl>"
             "</ControlContainer>");
        for (float step : {0.3f, 0.45f}) {
            direct->Update(step);
            Update(step);
            const std::vector<Rgb> control = Drawn([this] { _container->Draw(); });
            const std::vector<Rgb> arrow = Drawn([&direct] { direct->Draw(); });
            EXPECT_TRUE(control == arrow);
            EXPECT_GT(std::count_if(control.begin(), control.end(), [](const Rgb& c) { return c.r > 200; }), 50)
                << "the arrow is drawn";
        }
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(IndicatorControlsTest, ABlinkingPictureSwingsOverItsPeriodAndWrapsAnyStepAtOnce)
{
    struct Case {
        const char* period;
        float step;
        int steps;
        float alpha;
    };
    const Case cases[] = {
        {"2", 0.5f, 0, 0.2f}, {"2", 0.5f, 2, 1.0f}, {"2", 0.5f, 4, 0.2f}, {"2", 0.5f, 3, 0.6f},
        {"2", 1e6f, 1, 0.2f}, // half a million periods in one frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.period) + " s, " + std::to_string(c.steps) + " x " + std::to_string(c.step));
        Load(std::string(R"(<ControlContainer><BlinkingTextureControl><texture textureId="glint"/>
                <blinking period=")") + c.period + R"(" minAlpha="0.2" maxAlpha="1"/></BlinkingTextureControl>
                </ControlContainer>)");
        // Straight to the control: the tree cuts steps to a second.
        for (int i = 0; i < c.steps; ++i) {
            Root<BlinkingTextureControl>()->Update(c.step);
        }
        EXPECT_NEAR(Root<BlinkingTextureControl>()->GetAlpha(), c.alpha, 1e-5);
        EXPECT_LT(Root<BlinkingTextureControl>()->GetPhase(), 1.0f);
    }
    EXPECT_EQ(testing_support::ReadLog(), "");

    Load(R"(<ControlContainer><BlinkingTextureControl><texture textureId="glint"/>
            <blinking period="0" minAlpha="0.2" maxAlpha="1"/></BlinkingTextureControl></ControlContainer>)");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _period > 0.0f"));
    Update(0.5f);
    EXPECT_NEAR(Root<BlinkingTextureControl>()->GetAlpha(), 1.0f, 1e-5) << "a period of a second";
}

TEST_F(IndicatorControlsTest, TheGlintSweepsItsEdgesOneAfterTheOtherAndStartsAgain)
{
    Load(R"(<ControlContainer><BlicControl><texture textureId="glint" timescale="1" countH="1" countW="4"/>
            <position x="100" y="100"/></BlicControl></ControlContainer>)");
    WeakPointer<BlicControl> glint = Root<BlicControl>();
    const float starts[] = {0.0f, 0.0f, -0.5f, -1.0f, -1.5f};
    ASSERT_EQ(glint->GetEdges().size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_FLOAT_EQ(glint->GetEdges()[k].phase, starts[k]);
    }
    // Each edge lights during the second its phase spends in [0, 1].
    Update(0.5f);
    EXPECT_FLOAT_EQ(glint->GetEdges()[0].alpha, 255.0f);
    EXPECT_EQ(glint->GetEdges()[2].alpha, 0.0f) << "lit at its start, at 0";
    EXPECT_EQ(glint->GetEdges()[4].alpha, 0.0f);
    Update(1.0f);
    DrawFrame(0.5f); // the last edge at 0.5, the one before it at 1
    EXPECT_GT(static_cast<int>(Pixel(139, 105) & 0xFF), 200) << "white added at the lit edge";
    EXPECT_LT(static_cast<int>(Pixel(131, 105) & 0xFF), 60) << "fading towards the dark one";
    EXPECT_EQ(Pixel(101, 105), 0x000000u) << "the first edges are out";
    EndFrame();
    // The last edge passes 10 after 11.5 s: everything starts again.
    for (int i = 0; i < 19; ++i) {
        Update(0.5f);
    }
    EXPECT_FLOAT_EQ(glint->GetEdges()[4].phase, 10.0f);
    Update(0.5f);
    EXPECT_FLOAT_EQ(glint->GetEdges()[4].phase, -1.5f);
    EXPECT_FLOAT_EQ(glint->GetEdges()[1].phase, 0.0f);
    EXPECT_EQ(testing_support::ReadLog(), "");

    Load(R"(<ControlContainer><BlicControl><texture textureId="glint" timescale="1" countH="1" countW="0"/>
            <position x="100" y="100"/></BlicControl></ControlContainer>)");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _countW >= 1"));
    EXPECT_EQ(Root<BlicControl>()->GetEdges().size(), 2u);

    // Its grid is drawn cell by cell every frame: at most 64 a side.
    testing_support::ClearLog();
    Load(R"(<ControlContainer><BlicControl><texture textureId="glint" timescale="1" countH="2000000000"
            countW="2000000000"/><position x="100" y="100"/></BlicControl></ControlContainer>)");
    EXPECT_EQ(Root<BlicControl>()->GetEdges().size(), 65u);
    EXPECT_TRUE(checks::Logged("BlicControl: \"countH\" 2000000000 is above 64; cut to that"));
    EXPECT_TRUE(checks::Logged("BlicControl: \"countW\" 2000000000 is above 64; cut to that"));
    DrawFrame(0.5f);
    EndFrame();
}

} // namespace
