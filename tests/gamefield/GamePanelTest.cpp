// The game panel beside the board: which items the level's kind of painted
// cells shows, the picture in place of a counter that has run out, the
// texts following their variables, and index lists naming no item.
#include "TextTestSupport.h"

#include "controls/ControlCoreClasses.h"
#include "gamefield/GamePanelControl.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"

#include <gtest/gtest.h>

using texture_test::RED_RGB;
using texture_test::Rgb;

namespace {

// Five items, indexed 0 to 4 in file order; the modes list item indexes, so "Silver only" shows
// items 0 and 2 and "Both" shows 0, 1 and 2, while items 3 and 4 are in no mode. The panel stands
// at (100, 50), so an item at y = 150 is drawn at screen y = 200.
const char* const PANEL =
    "<GamePanelControl><messageReceiver name=\"GamePanel\"/><position x=\"100\" y=\"50\"/><items>"
    "<item x=\"0\" y=\"50\" variable=\"levelText\" type=\"string\" font=\"Gen\"/>"
    "<item x=\"0\" y=\"100\" variable=\"goldenCount\" type=\"string\" font=\"Gen\" textureId=\"golden_icon\"/>"
    "<item x=\"0\" y=\"150\" variable=\"silverCount\" type=\"string\" font=\"Gen\" textureId=\"silver_icon\"/>"
    "<item x=\"0\" y=\"200\" variable=\"moves\" type=\"int\" font=\"Gen\" textureId=\"silver_icon\"/>"
    "<item x=\"0\" y=\"250\" variable=\"score\" type=\"int\" font=\"Gen\" effectX=\"3\" effectY=\"-4\"/>"
    "</items><modes silverOnly=\"0,2\" both=\"0,1,2\"/></GamePanelControl>";

class GamePanelTest : public text_test::TextTest {
protected:
    // Both icons are the same 10 x 10 red picture, and the log is cleared so set-up reports do not
    // count.
    void SetUp() override
    {
        TextTest::SetUp();
        RegisterControlCoreClasses();
        image_test_files::Picture red;
        red.width = 10;
        red.height = 10;
        red.pixels.assign(100, image_test_files::Rgba{255, 0, 0, 255});
        WritePng("red.png", red);
        Load("<Resources><Textures upload=\"refcount\" storage=\"disk-preload\" filter=\"point\">"
             "<texture id=\"silver_icon\" path=\"red.png\"/>"
             "<texture id=\"golden_icon\" path=\"red.png\"/></Textures></Resources>");
        testing_support::ClearLog();
    }

    // Each call replaces the fixture's held document with the new text's.
    HardPointer<GamePanelControl> MakePanel(const std::string& text = PANEL)
    {
        _document = XmlDocumentRead::FromText("panel", text);
        return HardPointer<GamePanelControl>(new GamePanelControl(WeakPointer<Control>(), _document->GetRoot()));
    }

    // One flag per item, in item order.
    static std::vector<bool> Shown(const GamePanelControl& panel)
    {
        std::vector<bool> shown;
        for (const GamePanelItem& item : panel.GetItems()) {
            shown.push_back(item.isActive);
        }
        return shown;
    }

    // Update before Draw, so the texts take the variables' current values.
    void Draw(GamePanelControl& panel)
    {
        panel.Update(0.02f);
        BeginTextFrame();
        panel.Draw();
    }

    // Whether anything lit stands in the 40 x 20 block centred on the point.
    bool IsLit(int x, int y)
    {
        // Lit means any pixel whose colour sum is above zero; a 40 x 20 block takes a whole short
        // text.
        text_test::ScreenBlock block(x - 20, y - 10, 40, 20);
        return !block.Find([](const Rgb& c) { return c.r + c.g + c.b > 0; }).empty();
    }

    HardPointer<XmlDocumentRead> _document;
};

// Modes can be switched back and forth; each message sets the whole list again.
TEST_F(GamePanelTest, TheLevelsKindOfPaintedCellsChoosesTheItems)
{
    HardPointer<GamePanelControl> panel = MakePanel();
    ASSERT_EQ(panel->GetItems().size(), 5u);
    EXPECT_EQ(Shown(*panel), std::vector<bool>(5, false)) << "nothing before the field tells";
    EXPECT_EQ(panel->GetItems()[4].effectOffset, Point(3, -4));
    panel->AcceptMessage("Silver only");
    EXPECT_EQ(Shown(*panel), (std::vector<bool>{true, false, true, false, false}));
    panel->AcceptMessage("Both");
    EXPECT_EQ(Shown(*panel), (std::vector<bool>{true, true, true, false, false}));
    panel->AcceptMessage("Silver only");
    EXPECT_EQ(Shown(*panel), (std::vector<bool>{true, false, true, false, false}));
    EXPECT_EQ(testing_support::ReadLog().find("ERROR"), std::string::npos) << testing_support::ReadLog();

    // An unknown mode hides every item and is logged.
    panel->AcceptMessage("Gold only");
    EXPECT_EQ(Shown(*panel), std::vector<bool>(5, false));
    EXPECT_TRUE(checks::Logged("Gold only")) << "reported as not handled";
}

TEST_F(GamePanelTest, IndexesNamingNoItemAreReportedAndSkipped)
{
    std::string text = PANEL;
    // The 16 characters of silverOnly="0,2" become a list where 9 is past the five items, x is no
    // number and -1 is negative; " 2" with its space still shows item 2.
    text.replace(text.find("silverOnly=\"0,2\""), 16, "silverOnly=\"9, 2,x,-1\"");
    // The 12 characters of both="0,1,2" become an empty list.
    text.replace(text.find("both=\"0,1,2\""), 12, "both=\"\"");
    HardPointer<GamePanelControl> panel = MakePanel(text);
    panel->AcceptMessage("Silver only");
    EXPECT_EQ(Shown(*panel), (std::vector<bool>{false, false, true, false, false}));
    EXPECT_TRUE(checks::Logged("names no item '9'"));
    EXPECT_TRUE(checks::Logged("names no item 'x'"));
    EXPECT_TRUE(checks::Logged("names no item '-1'"));
    testing_support::ClearLog();
    panel->AcceptMessage("Both");
    EXPECT_EQ(Shown(*panel), std::vector<bool>(5, false)) << "an empty list shows nothing";
    EXPECT_EQ(testing_support::ReadLog().find("ERROR"), std::string::npos);

    // A panel without items takes modes without a report.
    HardPointer<GamePanelControl> empty = MakePanel("<GamePanelControl><messageReceiver name=\"Empty\"/>"
                                                    "<items/></GamePanelControl>");
    empty->AcceptMessage("Both");
    EXPECT_TRUE(empty->GetItems().empty());
    EXPECT_EQ(testing_support::ReadLog().find("ERROR"), std::string::npos) << "no items need no modes";

    std::string noModes = PANEL;
    // Everything from "<modes" up to the closing tag goes, and the receiver gets its own name,
    // "Broken", instead of "GamePanel".
    noModes.erase(noModes.find("<modes"), noModes.find("</GamePanelControl>") - noModes.find("<modes"));
    noModes.replace(noModes.find("GamePanel\""), 10, "Broken\"");
    HardPointer<GamePanelControl> broken = MakePanel(noModes);
    EXPECT_TRUE(checks::Logged("no element 'modes'"));
    broken->AcceptMessage("Both");
    EXPECT_EQ(Shown(*broken), std::vector<bool>(5, false));
}

TEST_F(GamePanelTest, ACounterThatRanOutShowsItsPicture)
{
    HardPointer<GamePanelControl> panel = MakePanel();
    // "x0" is a counter run out: item 2 shows its picture instead of its text.
    PermanentStorage::SetLocalString("silverCount", "x0");
    PermanentStorage::SetLocalString("goldenCount", "x1");
    panel->AcceptMessage("Both");
    Draw(*panel);
    // Item 2 stands at (100, 200); the 10 x 10 picture covers 95 to 104, so (95, 195) is red and
    // (106, 200) is not.
    EXPECT_EQ(PixelAt(100, 200), RED_RGB) << "the 10 x 10 picture centred on the silver item";
    EXPECT_EQ(PixelAt(95, 195), RED_RGB);
    EXPECT_FALSE(PixelAt(106, 200) == RED_RGB);
    EXPECT_TRUE(IsLit(100, 150)) << "x1 is written";
    EXPECT_FALSE(PixelAt(100, 150) == RED_RGB);
    EndFrame();

    // A changed variable shows from the next frame on, without a message.
    PermanentStorage::SetLocalString("silverCount", "x3");
    // The counters swap: now item 1 at y = 150 shows its picture, and item 2 writes "x3".
    PermanentStorage::SetLocalString("goldenCount", "x0");
    Draw(*panel);
    EXPECT_EQ(PixelAt(100, 150), RED_RGB);
    EXPECT_FALSE(PixelAt(100, 200) == RED_RGB);
    EXPECT_TRUE(IsLit(100, 200));
    EndFrame();
    EXPECT_EQ(panel->GetItems()[2].text, "x3");
}

TEST_F(GamePanelTest, AnIntCounterAtZeroShowsThePictureOrElseTheDigit)
{
    std::string text = PANEL;
    // Only items 3 and 4 are shown: moves, an int with a picture, and score, an int without one.
    text.replace(text.find("both=\"0,1,2\""), 12, "both=\"3,4\"");
    HardPointer<GamePanelControl> panel = MakePanel(text);
    // Item 3 at y = 250 on screen; its 0 shows the picture.
    PermanentStorage::SetLocalInt("moves", 0);
    panel->AcceptMessage("Both");
    Draw(*panel);
    EXPECT_EQ(PixelAt(100, 250), RED_RGB);
    EXPECT_TRUE(IsLit(100, 300)) << "the score 0 without a picture is written";
    EXPECT_FALSE(PixelAt(100, 300) == RED_RGB);
    EndFrame();
    EXPECT_EQ(panel->GetItems()[4].text, "0");
    // Update alone refreshes the text, with no draw and no message.
    PermanentStorage::SetLocalInt("score", 1250);
    panel->Update(0.02f);
    EXPECT_EQ(panel->GetItems()[4].text, "1250");
}

} // namespace
