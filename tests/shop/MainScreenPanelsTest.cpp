// The main screen's panels built from UI files: the cup chaser's steps, its
// reset away from its position, and the stretch panel widening its mesh for
// a caption or a money text that does not fit.

#include "ReportedChecks.h"
#include "TextTestSupport.h"
#include "WidgetsTestSupport.h"

#include "controls/ScriptCalls.h"
#include "controls/SoundSystem.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "render/TextureMesh.h"
#include "shop/CupAnimationControl.h"
#include "shop/MoneyText.h"
#include "shop/ShopClasses.h"
#include "shop/StretchPanelControl.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"

using namespace widgets_test;

namespace {

// The chaser's screen position equals its active position, so it runs; frames sit 50 px apart at y
// 0, each with its own texture changer, and frames = 0 gives a chaser with none.
std::string CupScreen(const std::string& stateChangeTime, int frames)
{
    std::string text = "<ControlContainer><FixedChildrenListControl><CupAnimationControl stateChangeTime='" +
                       stateChangeTime + "'><position x='100' y='100'/><activeScreenPos x='100' y='100'/>";
    for (int i = 0; i < frames; ++i) {
        text += "<frame x='" + std::to_string(50 * i) +
                "' y='0' normalTextureId='cup_dark' activeTextureId='cup_lit' textureChangeTime='0.1'/>";
    }
    return text + "</CupAnimationControl></FixedChildrenListControl></ControlContainer>";
}

class MainScreenPanelsTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        RegisterShopClasses();
        generated_font::WriteGeneratedFont(_folder, "Gen");
        HardPointer<XmlDocumentRead> fonts =
            Parse("<Resources><Fonts><font name=\"Gen\" track=\"1\"/></Fonts></Resources>");
        ResourceManager::LoadResources(fonts->GetRoot());
        ResourceManager::AddString("MoneyPrefix", "$");
        ResourceManager::AddString("MoneySuffix", "");
        ResourceManager::AddString("Caption", "Your coins");
        AddTexture("cup_dark", Solid(40, 48, GREY));
        AddTexture("cup_lit", Solid(40, 48, RED));
        // The panel picture is 120 px wide, so div='3' cuts it into three 40 px columns with
        // column boundaries 0 .. 3.
        AddTexture("panel", Solid(120, 60, BLUE));
        testing_support::ClearLog();
    }

    // Which frames are lit or lighting: their changer's last texture asked.
    static std::string Lit(const WeakPointer<CupAnimationControl>& cups)
    {
        // A frame whose changer still has textures queued is judged by the last of them, otherwise
        // by its current texture; '1' means that texture is the frame's active one, so a cup
        // counts as lit as soon as it starts lighting.
        std::string lit;
        for (const auto& frame : cups->GetFrames()) {
            const auto& next = frame.changer->GetNextTextures();
            const WeakPointer<Render::Texture> shown =
                next.empty() ? frame.changer->GetCurrentTexture().Get() : next.back().Get();
            lit += shown == frame.active.Get() ? '1' : '0';
        }
        return lit;
    }

    // A stretch panel at (300, 200) over the 120 x 60 three-column panel,
    // the caption in column 1 and the money in column 2.
    static std::string PanelScreen(int textWidth, int moneyWidth)
    {
        // The width attributes give the room each text gets; the tests pass the measured string
        // width minus an overflow, so a width of measured - 30 makes that text 30 px too wide.
        return "<ControlContainer><FixedChildrenListControl><StretchPanelControl><position x='300' y='200'/>"
               "<texture textureId='panel' div='3'/>"
               "<text x='40' y='50' col='1' width='" +
               std::to_string(textWidth) +
               "' font='Gen' id='Caption' variable='Ignored'/>"
               "<invisibleText x='80' y='20' col='2' width='" +
               std::to_string(moneyWidth) +
               "'><options variableName='Money' oldValueStoreTo='Panel money' font='Gen'/>"
               "<CountingFlare flareLife='1' flareOnce='true' minFlarePause='0' maxFlarePause='0' "
               "beforeFirstFlare='0'/></invisibleText></StretchPanelControl></FixedChildrenListControl>"
               "</ControlContainer>";
    }

    WeakPointer<StretchPanelControl> Panel(int textWidth, int moneyWidth)
    {
        Load(PanelScreen(textWidth, moneyWidth));
        // Loading replaces the whole tree, and the panel is its first child.
        return Child<StretchPanelControl>(0);
    }
};

TEST_F(MainScreenPanelsTest, TheCupsLightOneByOneAndDarkenTogether)
{
    Load(CupScreen("0.5", 3));
    WeakPointer<CupAnimationControl> cups = Child<CupAnimationControl>(0);
    // With a 0.5 s step, the first 0.5 s lights nothing, 0.01 s more lights the first cup, and
    // each further 0.5 s lights the next; the step after all three are lit darkens them together,
    // and then the cycle starts again.
    const struct {
        float dt;
        const char* lit;
    } steps[] = {{0.5f, "000"}, {0.01f, "100"}, {0.5f, "110"}, {0.5f, "111"}, {0.5f, "000"}, {0.5f, "100"}};
    for (const auto& step : steps) {
        Update(step.dt);
        EXPECT_EQ(Lit(cups), step.lit) << "after " << step.dt;
    }
}

TEST_F(MainScreenPanelsTest, ALongUpdateTakesSeveralStepsAndKeepsTheRest)
{
    Load(CupScreen("0.5", 3));
    WeakPointer<CupAnimationControl> cups = Child<CupAnimationControl>(0);
    // An update of 1.2 s at 0.5 s per step takes two steps (state 2) and carries 0.2 s in the
    // timer, leaving the first two cups lit.
    cups->Update(1.2f);
    EXPECT_EQ(cups->GetState(), 2);
    EXPECT_NEAR(cups->GetTimer(), 0.2f, 1e-5f);
    EXPECT_EQ(Lit(cups), "110");
}

TEST_F(MainScreenPanelsTest, OnePixelOffTheActivePositionDarkensAllAndRestarts)
{
    Load(CupScreen("0.5", 3));
    WeakPointer<CupAnimationControl> cups = Child<CupAnimationControl>(0);
    Update(1.2f);
    // One pixel away from the active position, the next update darkens every cup and puts the
    // chaser back to state 0.
    cups->SetScreenPos(Point(101, 100));
    Update(0.6f);
    EXPECT_EQ(cups->GetState(), 0);
    EXPECT_EQ(Lit(cups), "000");
    cups->SetScreenPos(Point(100, 100));
    // The updates of 0.1 and 0.41 add up to 0.51, just past one step, so only the first cup
    // lights.
    Update(0.1f);
    Update(0.41f);
    EXPECT_EQ(Lit(cups), "100");
}

TEST_F(MainScreenPanelsTest, ABadStepTimeIsReportedAndTheChaserStandsStill)
{
    // A step time of zero or below is reported, and no step is ever taken, however long the
    // update.
    for (const char* time : {"0", "-1"}) {
        Load(CupScreen(time, 3));
        WeakPointer<CupAnimationControl> cups = Child<CupAnimationControl>(0);
        Update(1.0f);
        EXPECT_EQ(cups->GetState(), 0) << time;
    }
    EXPECT_TRUE(checks::Logged("_stateChangeTime > 0.0f"));
    // Without frames every step only starts the cycle again.
    Load(CupScreen("0.5", 0));
    Update(2.0f);
    EXPECT_EQ(Child<CupAnimationControl>(0)->GetState(), 0);
    // Drawing must still work when the chaser has no frames.
    DrawFrame();
    EndFrame();
}

TEST_F(MainScreenPanelsTest, TheStretchPanelWidensForItsTexts)
{
    PermanentStorage::SetLocalInt("Money", 12345);
    const int caption = Render::device.GetStringWidth("Your coins", "Gen");
    const int money = Render::device.GetStringWidth(MoneyText(12345), "Gen");
    // For a caption 30 px too wide, the caption and the money move 30 right and the panel 30 left;
    // for money 21 px too wide, the money moves 10 right and the panel 21 left; both add up: 80 +
    // 30 + 10 = 120 and 300 - 51 = 249; an overflow of -5 (5 px spare) moves nothing.
    const struct {
        int textShort, moneyShort;
        int textX, moneyX, panelX;
        const char* what;
    } cases[] = {
        {-5, -5, 40, 80, 300, "both fit"},
        {30, -5, 70, 110, 270, "caption 30 too wide"},
        {-5, 21, 40, 90, 279, "money 21 too wide"},
        {30, 21, 70, 120, 249, "both too wide"},
    };
    for (const auto& c : cases) {
        WeakPointer<StretchPanelControl> panel = Panel(caption - c.textShort, money - c.moneyShort);
        EXPECT_EQ(panel->GetText().x, c.textX) << c.what;
        EXPECT_EQ(panel->GetMoney().x, c.moneyX) << c.what;
        EXPECT_EQ(panel->GetScreenPos().x, c.panelX) << c.what;
        ASSERT_NE(panel->GetMesh(), nullptr);
        Render::TextureMesh& mesh = *panel->GetMesh();
        for (int column = 0; column <= 3; ++column) {
            // Column boundaries from 1 on are pushed out by the caption's overflow, and those from
            // 2 on also by the money's, so each vertex sits that far right of its unstretched
            // point; a text that fits adds nothing.
            const int shift = (column >= 1 ? std::max(c.textShort, 0) : 0) + (column >= 2 ? std::max(c.moneyShort, 0) : 0);
            for (int row = 0; row <= 1; ++row) {
                EXPECT_FLOAT_EQ(mesh.GetVertex(column, row).x, mesh.GetPoint(column, row).x + shift)
                    << c.what << " column " << column;
            }
        }
    }
    // With exact widths, the caption shows the string that its id names.
    EXPECT_EQ(Panel(caption, money)->GetText().text, "Your coins");
}

TEST_F(MainScreenPanelsTest, AClickIsSwallowedAndReportedOnlyInDeveloperMode)
{
    PermanentStorage::SetLocalInt("Money", 5);
    std::vector<std::string> calls;
    Core::ScriptCallHooks hooks;
    // The hook collects every script call with text across both rounds, so the expected counts are
    // cumulative: 0, then 1.
    hooks.callWithText = [&calls](const std::string& function, const std::string& text) {
        calls.push_back(function + ": " + text);
    };
    Core::SetScriptCallHooks(hooks);
    for (bool developer : {false, true}) {
        PermanentStorage::SetGlobalBool("temp:dev", developer);
        // The point (310, 210) lies inside the 120 x 60 panel at (300, 200), and widths of 500
        // leave the panel unstretched.
        WeakPointer<StretchPanelControl> panel = Panel(500, 500);
        Move(310, 210);
        Press(310, 210);
        Release(310, 210);
        EXPECT_EQ(calls.size(), developer ? 1u : 0u);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"MainScreenAndShopFunc: Main screen or shop money pressed"}));
}

// A part of the panel that its file lacks is named with the panel, and the
// panel goes without it: no picture (nothing to draw or click), no caption
// or no money, which then take no room. It is still updated, drawn and
// clicked.
TEST_F(MainScreenPanelsTest, AMissingPartIsNamedAndThePanelGoesWithoutIt)
{
    PermanentStorage::SetLocalInt("Money", 12345);
    const int caption = Render::device.GetStringWidth("Your coins", "Gen");
    const int money = Render::device.GetStringWidth(MoneyText(12345), "Gen");
    // Removing only the options leaves the invisibleText element in place, so the report names
    // invisibleText as the one lacking the element.
    const std::string options = "<options variableName='Money' oldValueStoreTo='Panel money' font='Gen'/>";
    // In the texture case both texts stay, so the panel still moves 20 px left without a mesh; a
    // missing caption or money measures 0 and adds no stretch.
    const struct {
        std::string from, to;
        std::string report;
        bool hasMesh;
        int textWidth, moneyWidth;
    } cases[] = {
        {"<texture", "/>", "StretchPanelControl has no element \"texture\"", false, caption, money},
        {"<text ", "/>", "StretchPanelControl has no element \"text\"", true, 0, money},
        {"<invisibleText", "</invisibleText>", "StretchPanelControl has no element \"invisibleText\"", true,
            caption, 0},
        {options, "", "StretchPanelControl: \"invisibleText\" has no element \"options\"", true, caption, 0},
    };
    for (const auto& c : cases) {
        testing_support::ClearLog();
        // Both texts too wide by 10: each missing one leaves its stretch out.
        std::string screen = PanelScreen(caption - 10, money - 10);
        const std::size_t from = screen.find(c.from);
        ASSERT_NE(from, std::string::npos) << c.from;
        // The erase runs from c.from to the end of the first c.to after it; with an empty c.to,
        // find returns the position just past c.from, so only that text goes.
        screen.erase(from, screen.find(c.to, from + c.from.size()) + c.to.size() - from);
        Load(screen);
        WeakPointer<StretchPanelControl> panel = Child<StretchPanelControl>(0);
        EXPECT_TRUE(checks::Logged("'test.xml', line 1: " + c.report)) << testing_support::ReadLog();
        EXPECT_EQ(panel->GetMesh() != nullptr, c.hasMesh) << c.report;
        EXPECT_EQ(panel->GetText().GetTextWidth(), c.textWidth) << c.report;
        EXPECT_EQ(panel->GetMoney().GetTextWidth(), c.moneyWidth) << c.report;
        // Each text still present was 10 px too wide: with two present the panel lands at 300 - 20
        // = 280, with one at 290.
        const int shift = (c.textWidth > 0 ? 10 : 0) + (c.moneyWidth > 0 ? 10 : 0);
        EXPECT_EQ(panel->GetScreenPos().x, 300 - shift) << c.report;
        // Each variant must still come through an update, a draw and a click inside the panel.
        Update(0.5f);
        DrawFrame();
        EndFrame();
        Move(310, 210);
        Press(310, 210);
        Release(310, 210);
    }
}

TEST_F(MainScreenPanelsTest, ADivisionBelowOneIsReportedAndCountsAsOne)
{
    PermanentStorage::SetLocalInt("Money", 5);
    // Both texts sit in column 0 with a width of 500, so nothing stretches, and only the division
    // is at issue.
    Load("<ControlContainer><FixedChildrenListControl><StretchPanelControl><texture textureId='panel' div='0'/>"
         "<text col='0' width='500' font='Gen' id='Caption'/><invisibleText col='0' width='500'>"
         "<options variableName='Money' oldValueStoreTo='Panel money' font='Gen'/></invisibleText>"
         "</StretchPanelControl></FixedChildrenListControl></ControlContainer>");
    ASSERT_NE(Child<StretchPanelControl>(0)->GetMesh(), nullptr);
    // A div of '0' is reported and yields a single column.
    EXPECT_EQ(Child<StretchPanelControl>(0)->GetMesh()->GetColumns(), 1);
    EXPECT_TRUE(checks::Logged("\"div\" must be at least 1"));
    DrawFrame();
    EndFrame();
}

} // namespace
