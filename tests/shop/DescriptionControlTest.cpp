// The description panel in a control tree built from a UI file: the
// stretched background, its fades on "show", "fast" and "hide", and the
// rating of five stars, read back from the headless device.

#include "WidgetsTestSupport.h"

#include "controls/MessageServer.h"
#include "shop/DescriptionControl.h"
#include "shop/ShopClasses.h"

using namespace widgets_test;

namespace {

using Lines = std::vector<std::string>;

// A 400 x 300 panel at (100, 100) over a 90 x 120 picture; stars 20 wide,
// 30 apart, 50 above the panel's foot, the line at 80.
std::string PanelScreen(int stars, const std::string& actions = "")
{
    return "<ControlContainer><FixedChildrenListControl><DescriptionControl><position x='100' y='100'/>"
           "<messageReceiver name='Description'/>"
           "<AlphaChanger><key value='0'/><key value='0.5'/><key value='1'/></AlphaChanger>"
           "<resizeable texture='panel' lineY='80' width='400' height='300'/>"
           "<stars amount='" +
           std::to_string(stars) + "' y='50' interval='30'/>" + actions +
           "<children><RecordingControl name='text'/></children></DescriptionControl>"
           "</FixedChildrenListControl></ControlContainer>";
}

class DescriptionControlTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        RegisterShopClasses();
        AddTexture("panel", Solid(90, 120, BLUE));
        AddTexture("info_line", Solid(100, 4, WHITE));
        AddTexture("shop_star", Solid(20, 20, RED));
        AddTexture("star_empty", Solid(20, 20, GREEN));
        testing_support::ClearLog();
    }

    DescriptionControl& Show(const std::string& screen)
    {
        Load(screen);
        return *Child<DescriptionControl>(0);
    }

    static void Say(const std::string& message) { MessageServer::SendMessage("Description", message); }

    // A frame drawn without an update, left open for reading.
    void DrawOnly()
    {
        BeginFrame();
        _container->Draw();
    }

    // The main colour of a pixel: "lit" (red), "empty" (green), "panel"
    // (blue), "line" (white), "none" (black) or "?".
    std::string ColourAt(int x, int y) const
    {
        const std::uint32_t p = Pixel(x, y);
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        const auto high = [](int c) { return c >= 250; };
        const auto low = [](int c) { return c <= 5; };
        if (high(r) && high(g) && high(b)) {
            return "line";
        }
        if (high(r) && low(g) && low(b)) {
            return "lit";
        }
        if (low(r) && high(g) && low(b)) {
            return "empty";
        }
        if (low(r) && low(g) && high(b)) {
            return "panel";
        }
        return low(r) && low(g) && low(b) ? "none" : "?";
    }
};

// The corner thirds and the head rows keep the picture's size; the middle
// column and the fifth row take up the rest of the panel.
TEST_F(DescriptionControlTest, TheBackgroundStretchesBetweenItsCorners)
{
    DescriptionControl& panel = Show(PanelScreen(3));
    const float columns[] = {0, 30, 370, 400};
    const float rows[] = {0, 20, 40, 60, 80, 280, 300};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 7; ++j) {
            const FPoint vertex = panel.GetMesh()->GetVertex(i, j);
            EXPECT_FLOAT_EQ(vertex.x, columns[i]) << i << "," << j;
            EXPECT_FLOAT_EQ(vertex.y, rows[j]) << i << "," << j;
        }
    }
    Say("show");
    Say("fast");
    DrawOnly();
    EXPECT_EQ(ColourAt(495, 395), "panel") << "the far corner";
    EXPECT_EQ(ColourAt(505, 395), "none");
    EXPECT_EQ(ColourAt(495, 405), "none");
    EndFrame();
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// The fades: "show" from invisible, "fast" ends a fade at once, "hide"
// reverses a fade-in from the alpha it reached and lasts one update on an
// invisible panel. The time scales are 5 (0.2 s) unless given.
TEST_F(DescriptionControlTest, FadesInAndOut)
{
    using State = DescriptionControl;
    struct Step {
        const char* message;  // or nullptr for an update of dt
        float dt;
        DescriptionControl::State state;
        float t;
    };
    struct Case {
        const char* name;
        std::string actions;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"fade in", "",
            {{"show", 0, State::SHOWING_STATE, 0}, {nullptr, 0.1f, State::SHOWING_STATE, 0.5f},
                {nullptr, 0.15f, State::VISIBLE_STATE, 1}}},
        {"fast in", "", {{"show", 0, State::SHOWING_STATE, 0}, {"fast", 0, State::VISIBLE_STATE, 1}}},
        {"fade out", "",
            {{"show", 0, State::SHOWING_STATE, 0}, {"fast", 0, State::VISIBLE_STATE, 1},
                {"hide", 0, State::HIDING_STATE, 0}, {nullptr, 0.1f, State::HIDING_STATE, 0.5f},
                {"fast", 0, State::INVISIBLE_STATE, 0}}},
        {"reversed", "",
            {{"show", 0, State::SHOWING_STATE, 0}, {nullptr, 0.06f, State::SHOWING_STATE, 0.3f},
                {"hide", 0, State::HIDING_STATE, 0.7f}, {"hide", 0, State::HIDING_STATE, 0.7f},
                {nullptr, 0.1f, State::INVISIBLE_STATE, 1}}},
        {"hidden", "",
            {{"hide", 0, State::HIDING_STATE, 1}, {nullptr, 0.01f, State::INVISIBLE_STATE, 1},
                {"fast", 0, State::INVISIBLE_STATE, 1}}},
        {"own times", "<actionsTime showTimeScale='2' hideTimeScale='10'/>",
            {{"show", 0, State::SHOWING_STATE, 0}, {nullptr, 0.25f, State::SHOWING_STATE, 0.5f},
                {"hide", 0, State::HIDING_STATE, 0.5f}, {nullptr, 0.025f, State::HIDING_STATE, 0.75f}}},
    };
    for (const Case& c : cases) {
        DescriptionControl& panel = Show(PanelScreen(3, c.actions));
        int n = 0;
        for (const Step& step : c.steps) {
            const float before = panel.GetAlpha();
            if (step.message != nullptr) {
                Say(step.message);
            } else {
                Update(step.dt);
            }
            EXPECT_EQ(panel.GetState(), step.state) << c.name << " step " << n;
            EXPECT_NEAR(panel.GetProgress(), step.t, 1e-5f) << c.name << " step " << n;
            if (step.message != nullptr && std::string(step.message) == "hide" && before > 0.0f) {
                EXPECT_NEAR(panel.GetAlpha(), before, 1e-5f) << c.name << ": the fade turns where it was";
            }
            ++n;
        }
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// A fade draws at the curve's alpha; invisible, neither the panel nor its
// texts are drawn or updated. "show" on a shown panel is refused.
TEST_F(DescriptionControlTest, DrawsAtTheFadesAlpha)
{
    DescriptionControl& panel = Show(PanelScreen(-1));
    controls_test::Journal().clear();
    DrawFrame(0.1f);
    EXPECT_EQ(Pixel(300, 200), 0x000000u);
    EndFrame();
    EXPECT_EQ(controls_test::JournalOf("update"), Lines{});
    EXPECT_EQ(controls_test::JournalOf("draw"), Lines{});

    Say("show");
    DrawFrame(0.1f);
    EXPECT_NEAR(Pixel(300, 200) & 0xFF, 128, 3) << "half-way in: the curve's 0.5";
    EndFrame();
    EXPECT_EQ(controls_test::JournalOf("update"), Lines{"text 0.1"});
    EXPECT_EQ(controls_test::JournalOf("draw"), Lines{"text"});

    Say("fast");
    Say("show");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _state == INVISIBLE_STATE"));
    EXPECT_EQ(panel.GetState(), DescriptionControl::VISIBLE_STATE);
}

// The rating: a line and five places centred on the panel's middle, the
// first "amount" lit; none of it below 0, never more than five lit.
TEST_F(DescriptionControlTest, TheRatingShowsFiveStars)
{
    struct Case {
        int amount;
        Lines stars;
        bool line;
    };
    const Case cases[] = {
        {-1, {"panel", "panel", "panel", "panel", "panel"}, false},
        {0, {"empty", "empty", "empty", "empty", "empty"}, true},
        {3, {"lit", "lit", "lit", "empty", "empty"}, true},
        {7, {"lit", "lit", "lit", "lit", "lit"}, true},
    };
    for (const Case& c : cases) {
        Show(PanelScreen(c.amount));
        Say("show");
        Say("fast");
        controls_test::Journal().clear();
        DrawOnly();
        Lines stars;
        // Star i's corner: 100 + 400 / 2 - 20 / 2 - 2 * 30 + (i - 1) * 30.
        for (int i = 1; i <= 5; ++i) {
            stars.push_back(ColourAt(230 + (i - 1) * 30 + 10, 160));
        }
        EXPECT_EQ(ColourAt(259, 181), c.line ? "line" : "panel") << c.amount;
        EXPECT_EQ(ColourAt(291, 160), stars[2]) << "the third star centred";
        EXPECT_EQ(ColourAt(309, 160), stars[2]);
        EndFrame();
        EXPECT_EQ(stars, c.stars) << c.amount;
        EXPECT_EQ(controls_test::JournalOf("draw"), Lines{"text"}) << "the texts drawn in every case";
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
