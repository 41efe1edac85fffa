// The shop's advice block: how full an indicator is within the tank's cup,
// which advice the tank's state asks for, how the countdowns and the quiet
// time ration the tips, and the tip panel sent to the run-time template list
// (its height from the lines the text cuts into in the generated font).

#include "GeneratedFont.h"
#include "TestEnvironment.h"
#include "ReportedChecks.h"
#include "WidgetsTestSupport.h"

#include "Utilites/Float.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "render/ResourceManager.h"
#include "shop/ShopControlParts.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"

#include <algorithm>
#include <memory>

using namespace widgets_test;

namespace {

const char* const TIP_TEMPLATE =
    "<SpecialMessage><children><StaticTextControl><div fontName='Gen'/></StaticTextControl></children>"
    "</SpecialMessage>";

class ShopControlPartsTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        generated_font::WriteGeneratedFont(_folder, "Gen");
        HardPointer<XmlDocumentRead> fonts =
            Parse("<Resources><Fonts><font name=\"Gen\" track=\"1\"/></Fonts></Resources>");
        ResourceManager::LoadResources(fonts->GetRoot());
        TemplateLib::RegisterTemplate("SpecialMessageTemplate", Element(TIP_TEMPLATE));
        for (const char* id : ShopControl::Parts::ADVICE_IDS) {
            ResourceManager::AddString(id, std::string("Advice ") + id);
        }
        PermanentStorage::SetLocalString("Current Tank", "1");
        // The tip list makes the tip, which registers as "SpecialMessage".
        _tips.reset(new controls_test::TestReceiver("ShopTipsScreen2"));
        _tips->_onMessage = [this](const std::string& message) {
            if (message == "create top instance") {
                _tip.reset(new controls_test::TestReceiver("SpecialMessage"));
            }
        };
    }

    void TearDown() override
    {
        _parts.reset();
        _tip.reset();
        _tips.reset();
        TemplateLib::UnregisterTemplate("SpecialMessageTemplate");
        WidgetsTest::TearDown();
    }

    ShopControl::Parts& Build()
    {
        _parts.reset(new ShopControl::Parts(Element("<SpecialMessage textWidth='120' x='30' y='40' "
                                                    "visibleTime='2.5'/>")));
        return *_parts;
    }

    static void SetTank(float fish, float beauty, float comfort, const std::string& cup = "None")
    {
        PermanentStorage::SetLocalFloat("1 FishIndicator", fish);
        PermanentStorage::SetLocalFloat("1 BeautyIndicator", beauty);
        PermanentStorage::SetLocalFloat("1 ComfortIndicator", comfort);
        PermanentStorage::SetLocalString("1 Cup", cup);
    }

    static void SetLast(const std::string& item, int run)
    {
        PermanentStorage::SetLocalString("1 LastItemBougth", item);
        PermanentStorage::SetLocalInt("1 SameItemsBougthCounter", run);
    }

    // The tip shown so far (its first message after "create top
    // instance" is "show"), and the tip's text lines taken out of the list.
    bool TipShown() const { return _tip != nullptr; }
    void CloseTip()
    {
        _tip.reset();
        _tips->_received.clear();
    }

    std::unique_ptr<controls_test::TestReceiver> _tips;
    std::unique_ptr<controls_test::TestReceiver> _tip;
    std::unique_ptr<ShopControl::Parts> _parts;
};

TEST_F(ShopControlPartsTest, CupFillIsTheShareOfTheCurrentCupLevel)
{
    struct Case {
        float value;
        const char* cup;
        float fill;
    };
    const Case cases[] = {{2.4f, "None", 2.4f}, {2.4f, "Bronze", 1.0f}, {2.4f, "Silver", 0.4f},
                          {2.4f, "Gold", 1.0f}, {0.5f, "Bronze", 0.0f}, {1.25f, "Bronze", 0.25f},
                          {3.0f, "Silver", 1.0f}};
    for (const Case& c : cases) {
        EXPECT_NEAR(ShopControl::Parts::GetCupFill(c.value, c.cup), c.fill, 1e-6f) << c.value << " " << c.cup;
    }
    SetTank(0.0f, 0.0f, 0.0f, "Silver");
    EXPECT_NEAR(Build().GetCupFill(2.4f), 0.4f, 1e-6f);
}

TEST_F(ShopControlPartsTest, AdviceFollowsTheRunAndTheBalanceOfTheFills)
{
    struct Case {
        float fish, beauty, comfort;
        const char* cup;
        const char* last;
        int run;
        int advice;
    };
    const Case cases[] = {
        // A run of three is told as such, or not at all (a comfort).
        {0.1f, 0.1f, 0.1f, "None", "fish guppy", 3, 0},
        {0.1f, 0.1f, 0.1f, "None", "beauty fern", 4, 1},
        {0.9f, 0.0f, 0.0f, "None", "comfort Feed", 3, -1},
        // One category ahead after its own purchase.
        {0.9f, 0.3f, 0.4f, "None", "fish guppy", 1, 2},
        {0.3f, 0.9f, 0.4f, "None", "beauty fern", 1, 3},
        {0.3f, 0.4f, 0.9f, "None", "comfort Feed", 1, 4},
        // Just at the margin is not ahead.
        {0.75f, 0.5f, 0.5f, "None", "fish guppy", 1, -1},
        // One category behind, after a purchase of another.
        {0.1f, 0.5f, 0.6f, "None", "beauty fern", 1, 5},
        {0.6f, 0.1f, 0.5f, "None", "fish guppy", 1, 6},
        {0.5f, 0.6f, 0.1f, "None", "beauty fern", 1, 7},
        // Fills, not values: at Bronze 1.9 is 0.9.
        {1.9f, 1.3f, 1.4f, "Bronze", "fish guppy", 1, 2},
        // Everything full for the cup: nothing.
        {1.0f, 1.2f, 3.0f, "None", "fish guppy", 5, -1},
        {2.0f, 2.5f, 2.1f, "Bronze", "fish guppy", 1, -1},
        // Nothing bought yet.
        {0.0f, 0.0f, 0.0f, "None", "None", 0, -1},
    };
    for (const Case& c : cases) {
        SetTank(c.fish, c.beauty, c.comfort, c.cup);
        SetLast(c.last, c.run);
        EXPECT_EQ(Build().ChooseAdvice(), c.advice) << c.fish << " " << c.beauty << " " << c.comfort << " " << c.cup
                                                    << " " << c.last << " " << c.run;
    }
}

TEST_F(ShopControlPartsTest, CountdownsAndQuietTimeRationTheTips)
{
    SetTank(0.3f, 0.1f, 0.1f);
    ShopControl::Parts& parts = Build();
    // The third guppy in a row: told at once.
    SetLast("fish guppy", 3);
    parts.CheckForAdvice();
    ASSERT_TRUE(TipShown());
    EXPECT_NE(std::find(_tips->_received.begin(), _tips->_received.end(),
                        "defineText [visibleTime] " + Float::ToImage(2.5f)),
              _tips->_received.end());
    EXPECT_EQ(_tip->_received, std::vector<std::string>{"show"});
    EXPECT_EQ(parts.GetCountdown(0), ShopControl::Parts::COUNTDOWN_RESET);
    EXPECT_FLOAT_EQ(parts.GetQuietTime(), ShopControl::Parts::QUIET_TIME);
    CloseTip();
    // Within the quiet time nothing is counted, nor shown.
    SetLast("fish guppy", 4);
    parts.Update(599.0f);
    parts.CheckForAdvice();
    EXPECT_FALSE(TipShown());
    EXPECT_EQ(parts.GetCountdown(0), ShopControl::Parts::COUNTDOWN_RESET);

    // A category ahead waits for its fifth chance.
    parts.Update(2.0f);
    SetTank(0.9f, 0.3f, 0.4f);
    SetLast("fish tetra", 1);
    for (int chance = 1; chance <= 4; ++chance) {
        parts.CheckForAdvice();
        EXPECT_FALSE(TipShown()) << chance;
    }
    EXPECT_EQ(parts.GetCountdown(2), 1);
    parts.CheckForAdvice();
    EXPECT_TRUE(TipShown());
    EXPECT_EQ(parts.GetCountdown(2), ShopControl::Parts::COUNTDOWN_RESET);
}

TEST_F(ShopControlPartsTest, TipsTurnedOffStillRationTheAdvice)
{
    PermanentStorage::SetLocalBool("Show shop tips", false);
    SetTank(0.1f, 0.1f, 0.1f);
    SetLast("beauty fern", 3);
    ShopControl::Parts& parts = Build();
    parts.CheckForAdvice();
    EXPECT_FALSE(TipShown());
    EXPECT_TRUE(_tips->_received.empty());
    EXPECT_EQ(parts.GetCountdown(1), ShopControl::Parts::COUNTDOWN_RESET);
    EXPECT_FLOAT_EQ(parts.GetQuietTime(), ShopControl::Parts::QUIET_TIME);
}

// A shop without tip settings (its element missing, named by the shop)
// shows no tip, but rations its advice as ever.
TEST_F(ShopControlPartsTest, WithoutTipSettingsNoTipShowsAndTheAdviceIsRationed)
{
    SetTank(0.1f, 0.1f, 0.1f);
    SetLast("beauty fern", 3);
    _parts.reset(new ShopControl::Parts(WeakPointer<XmlElement>()));
    _parts->CheckForAdvice();
    EXPECT_FALSE(TipShown());
    EXPECT_TRUE(_tips->_received.empty());
    EXPECT_EQ(_parts->GetCountdown(1), ShopControl::Parts::COUNTDOWN_RESET);
    EXPECT_FLOAT_EQ(_parts->GetQuietTime(), ShopControl::Parts::QUIET_TIME);
    EXPECT_FALSE(_parts->ShowTip(ShopControl::Parts::ADVICE_IDS[0], 0));
}

TEST_F(ShopControlPartsTest, TipPanelIsSizedByItsLines)
{
    // Three lines of "|"-separated text: two line gaps.
    ResourceManager::AddString("three lines", "one|two|three");
    ShopControl::Parts& parts = Build();
    ASSERT_TRUE(parts.ShowTip("three lines", 7));
    const int lh = 2 * generated_font::LINE_HEIGHT;
    const std::vector<std::string> expected = {
        "template tav-template",
        "defineText [height] " + std::to_string(lh + 138),
        "defineText [titleY] " + std::to_string(lh + 118),
        "defineText [x] 30",
        "defineText [y] 47",
        "defineText [textX] 155",
        "defineText [textY] " + std::to_string(lh + 95),
        "defineText [visibleTime] " + Float::ToImage(2.5f),
        "defineText [parent] ShopTipsScreen2",
        "create top instance",
    };
    EXPECT_EQ(_tips->_received, expected);
    EXPECT_FALSE(TemplateLib::HasTemplate("tav-template"));
    // One tip at a time.
    _tips->_received.clear();
    EXPECT_FALSE(parts.ShowTip("three lines", 0));
    EXPECT_TRUE(_tips->_received.empty());
}

TEST_F(ShopControlPartsTest, EmptyTipTextIsReportedAndNotShown)
{
    ResourceManager::AddString("empty", "");
    testing_support::ClearLog();
    EXPECT_FALSE(Build().ShowTip("empty", 0));
    EXPECT_TRUE(checks::Logged("The tip 'empty' has no text to show"));
    EXPECT_TRUE(_tips->_received.empty());
    EXPECT_FALSE(TipShown());
}

// The game's tip template takes every parameter the shop defines for a tip:
// one it lacks fails the template's check each time a tip is shown.
TEST_F(ShopControlPartsTest, TheGameTipTemplateTakesEveryParameterOfATip)
{
    ResourceManager::AddString("tip", "one|two");
    ASSERT_TRUE(Build().ShowTip("tip", 0));
    const std::string templates =
        testing_support::ReadFile(std::string(GAME_DATA_FOLDER) + "ui/shop_screen_templates.xml");
    const std::size_t begin = templates.find("templateName=\"SpecialMessageTemplate\"");
    ASSERT_NE(begin, std::string::npos);
    const std::string tip = templates.substr(begin, templates.find("</Template>", begin) - begin);
    for (const std::string& message : _tips->_received) {
        const std::string head = "defineText ";
        if (message.compare(0, head.size(), head) == 0) {
            const std::string parameter = message.substr(head.size(), message.find(']') + 1 - head.size());
            EXPECT_NE(tip.find(parameter), std::string::npos) << parameter;
        }
    }
}

} // namespace
