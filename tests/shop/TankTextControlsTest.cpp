// The small tank texts: the active tank's name (following "Current Tank",
// defaulting to its type's name, squeezed past 140 units) and a tank's
// indicator percentages toward its next cup.

#include "TextTestSupport.h"
#include "WidgetsTestSupport.h"

#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "shop/ShopClasses.h"
#include "shop/SqueezedLine.h"
#include "shop/TankIndicatorPercentControl.h"
#include "shop/TankNameControl.h"
#include "storage/PermanentStorage.h"

#include <algorithm>

using namespace widgets_test;

namespace {

// Each test sees tank 1 of type 1 and tank 2 of type 3, with default names only for those two
// types; the shop classes are registered first so that Load can build the shop controls from XML.
class TankTextControlsTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        RegisterShopClasses();
        ResourceManager::AddString("Tank1DefaultName", "Reef");
        ResourceManager::AddString("Tank3DefaultName", "Deep");
        PermanentStorage::SetLocalString("1 Tank Type", "1");
        PermanentStorage::SetLocalString("2 Tank Type", "3");
    }
};

TEST_F(TankTextControlsTest, NameFollowsTheActiveTankAndDefaultsToItsType)
{
    PermanentStorage::SetLocalString("Tank 1 name", "Home");
    Load("<ControlContainer><TankNameControl><font name='White_17'/></TankNameControl></ControlContainer>");
    WeakPointer<TankNameControl> name = Root<TankNameControl>();
    // This test sets no "Current Tank", and the control reports tank "1".
    EXPECT_EQ(name->GetTankId(), "1");
    PermanentStorage::SetLocalString("Current Tank", "2");
    // The switch to tank 2 shows only after an update. Tank 2 has no stored name, so its type 3's
    // default "Deep" is written into storage, while tank 1's own "Home" stays as it was.
    Update(0.02f);
    EXPECT_EQ(name->GetTankId(), "2");
    EXPECT_EQ(PermanentStorage::GetLocalString("Tank 2 name"), "Deep");
    EXPECT_EQ(PermanentStorage::GetLocalString("Tank 1 name"), "Home");
    // A whole frame is drawn and ended so the control's draw path runs on the switched tank.
    DrawFrame();
    EndFrame();
}

TEST_F(TankTextControlsTest, NameWithoutFontIsReported)
{
    // Without a font child, the load logs the failed check "fontXml != NULL", yet a frame must
    // still draw and end.
    Load("<ControlContainer><TankNameControl/></ControlContainer>");
    EXPECT_TRUE(checks::Logged("fontXml != NULL"));
    DrawFrame();
    EndFrame();
}

TEST_F(TankTextControlsTest, LongNamesAreSqueezedByWholeCharacters)
{
    // Width and character count of a line, checked against NAME_WIDTH: up to 140 wide, or an empty
    // line, gives no overlap, and 141 wide over 10 characters gives 1.
    struct Case {
        int width;
        int characters;
        int overlap;
    } cases[] = {{140, 10, 0}, {141, 10, 1}, {0, 0, 0}, {200, 10, 7}, {150, 3, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(SqueezedLine::Overlap(c.width, c.characters, TankNameControl::NAME_WIDTH), c.overlap)
            << c.width << " " << c.characters;
    }
}

TEST_F(TankTextControlsTest, PercentagesCountTowardTheNextCup)
{
    // For example, 1.5 at "Bronze" is 150 percent but shows 50, and 0.9 at "Bronze" shows 0 in
    // red; at "Gold" even 0.1 shows 100 in green.
    struct Case {
        const char* cup;
        float indicator;
        int shown;
        const char* font;
    } cases[] = {
        {"None", 0.456f, 45, "white"}, {"None", 1.2f, 100, "green"},   {"None", 0.0f, 0, "red"},
        {"Bronze", 1.5f, 50, "white"}, {"Bronze", 0.9f, 0, "red"},     {"Silver", 3.5f, 100, "green"},
        {"Gold", 0.1f, 100, "green"},  {"Platinum", 1.5f, 150, "green"},
    };
    // Tank 2's indicators and cup are stored before Load, so the control named by tankId='2' finds
    // values to read.
    PermanentStorage::SetLocalFloat("2 FishIndicator", 0.0f);
    PermanentStorage::SetLocalFloat("2 BeautyIndicator", 0.0f);
    PermanentStorage::SetLocalFloat("2 ComfortIndicator", 0.0f);
    PermanentStorage::SetLocalString("2 Cup", "None");
    Load("<ControlContainer><TankIndicatorPercentControl tankId='2' vstart='0' vspace='20'>"
         "<fonts red='red' white='white' green='green'/></TankIndicatorPercentControl></ControlContainer>");
    WeakPointer<TankIndicatorPercentControl> percent = Root<TankIndicatorPercentControl>();
    for (const Case& c : cases) {
        // static_cast truncates, so 0.456 becomes 45, not 46.
        const int shown = TankIndicatorPercentControl::Shown(static_cast<int>(c.indicator * 100.0f), c.cup);
        EXPECT_EQ(shown, c.shown) << c.cup << " " << c.indicator;
        EXPECT_EQ(percent->FontFor(shown), c.font) << c.cup << " " << c.indicator;
    }
}

// A tool tip sizes itself around the points of its texts: the percentages
// give the box of their three right-aligned lines, the widest line's width
// left of the position and from the first line up to the last line's top.
TEST_F(TankTextControlsTest, PercentagesGiveATipTheBoxOfTheirLines)
{
    generated_font::WriteGeneratedFont(_folder, "Gen");
    ResourceManager::LoadResources(
        Parse("<Resources><Fonts><font name=\"Gen\" track=\"1\"/></Fonts></Resources>")->GetRoot());
    PermanentStorage::SetLocalFloat("2 ComfortIndicator", 0.0f);
    PermanentStorage::SetLocalFloat("2 BeautyIndicator", 0.456f);
    PermanentStorage::SetLocalFloat("2 FishIndicator", 1.2f);
    PermanentStorage::SetLocalString("2 Cup", "None");
    // With vstart 4 and vspace 20, the three lines sit at y 204, 224 and 244 under a position of
    // (300, 200).
    Load("<ControlContainer><TankIndicatorPercentControl tankId='2' vstart='4' vspace='20'>"
         "<position x='300' y='200'/><fonts red='Gen' white='Gen' green='Gen'/>"
         "</TankIndicatorPercentControl></ControlContainer>");
    std::vector<FPoint> points;
    Root<TankIndicatorPercentControl>()->CollectTextPoints(points);
    ASSERT_FALSE(points.empty());
    // "bottom" is the smallest y and "top" the largest.
    float left = points[0].x, right = left, bottom = points[0].y, top = bottom;
    for (const FPoint& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    int widest = 0;
    // The stored indicators give these lines: comfort 0 gives "0%", beauty 0.456 gives "45%" and
    // fish 1.2 gives "100%".
    for (const char* line : {"0%", "45%", "100%"}) {
        widest = std::max(widest, Render::device.GetStringWidth(line, "Gen"));
    }
    ASSERT_GT(widest, 0);
    // Right-aligned lines end at x 300, so the widest one starts its own width to the left of it.
    EXPECT_EQ(left, 300.0f - static_cast<float>(widest));
    EXPECT_EQ(right, 300.0f);
    EXPECT_EQ(bottom, 204.0f);
    // The box reaches the last line's top: its y of 244 plus the font's height.
    EXPECT_EQ(top, 244.0f + static_cast<float>(Render::device.GetFontHeight("Gen")));
    // Sizing the box must log nothing.
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
