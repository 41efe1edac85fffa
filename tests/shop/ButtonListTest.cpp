// The shop's item strip on item files written by the tests: loading by tank
// type, stars, utility and the bookkeeping of the category indicators, the
// sell price, scrolling and snapping, hover hints, the purchases the strip
// starts and the description popup it builds; bad item files are reported
// and the rest of the shop still sells. Pictures are plain test pictures,
// texts the generated font, the tank and the bars test receivers.

#include "TextTestSupport.h"
#include "WidgetsTestSupport.h"

#include "Utilites/FileUtils.h"
#include "Utilites/Float.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "controls/ScriptCalls.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "shop/ButtonList.h"
#include "shop/TankVariables.h"
#include "storage/PermanentStorage.h"
#include "widgets/ButtonSet.h"
#include "widgets/SlideBar.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <limits>
#include <map>

using namespace widgets_test;
using controls_test::TestReceiver;

namespace {

// Cells of 60 x 100 (pitch 63) in a strip at (10, 100), 320 wide: five
// visible. Cell i of an unscrolled strip spans x 14 + 63 i to 74 + 63 i.
const int CELL_WIDTH = 60;
// Also the size of the cell background textures SetUp adds.
const int CELL_HEIGHT = 100;
const int LIST_X = 10;
const int LIST_Y = 100;

// CellLeft(0) is 10 + 3 + 1 = 14 with the gap of 3 that the pitch of 63 implies, and CellLeft(2)
// is 14 + 126 = 140.
int CellLeft(int index) { return LIST_X + ButtonList::CELL_GAP + 1 + index * (CELL_WIDTH + ButtonList::CELL_GAP); }

// The strip at (10, 100), 320 by 100, with its minus and plus buttons sending to "New Shop". The
// file pattern resolves to the Shop1.xml, Shop2.xml and Shop*_2.xml names the tests write.
const char* const CONTENT =
    "<Content x='10' y='100' width='320' height='100' file='Shop*.xml'>"
    "<MinusButton x='0' y='78' normal='minus_normal' active='minus_active' pressed='minus_pressed' receiver='New Shop'/>"
    "<PlusButton x='20' y='78' normal='plus_normal' active='plus_active' pressed='plus_pressed' receiver='New Shop'/>"
    "<textures/></Content>";

// Every tab gets these thresholds; the indicator's three segments are 1000, 2000 and 4000 long.
const char* const UTILITY = "<utility first='1000' second='2000' third='4000'/>";

// Ids count up from prefix0 and costs from cost. Items("fish", 2, 100, "fish") gives fish0 at 100
// and fish1 at 101. Comforts get an icon because a comfort without one is not sold.
std::string Items(const std::string& element, int count, int cost, const std::string& prefix)
{
    std::string items;
    for (int i = 0; i < count; ++i) {
        items += "<" + element + " id='" + prefix + std::to_string(i) + "' cost='" + std::to_string(cost + i) + "'" +
                 (element == "comfort" ? " icon='icon'" : "") + "/>";
    }
    return items;
}

// With the default prices, an item of 100 has two stars and one of 60 has one.
std::string Tab(const std::string& name, const std::string& items,
    const std::string& prices = "<starsPrice _1='50' _2='100' _3='200' _4='400' _5='800'/>")
{
    return "<" + name + ">" + prices + UTILITY + items + "</" + name + ">";
}

// n fish "fish0".., beauty "plant0".. and comforts "comfort0".., costs
// from 100 up by one.
std::string ItemFile(int fish, int beauty, int comforts)
{
    return "<Shop>" + Tab("Fish", Items("fish", fish, 100, "fish")) + Tab("Beauty", Items("item", beauty, 100, "plant")) +
           Tab("Comfort", Items("comfort", comforts, 100, "comfort")) + "</Shop>";
}

// Fixture with plain test pictures, the generated font under every font name the strip uses, and
// test receivers for each message target. Script calls are captured as "function: text" in
// _scriptCalls.
class ButtonListTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        AddTexture("icon_background", Solid(CELL_WIDTH, CELL_HEIGHT, GREY));
        AddTexture("fish_icon_background", Solid(CELL_WIDTH, CELL_HEIGHT, BLUE));
        AddTexture("icon", Solid(20, 20, RED));
        AddTexture("tab", Solid(30, 60, GREEN));
        AddTexture("tr_line_center", Solid(4, 8, WHITE));
        AddTexture("tr_line_side", Solid(4, 8, WHITE));
        AddButtonTextures("minus");
        AddButtonTextures("plus");
        generated_font::WriteGeneratedFont(_folder, "Gen");
        ResourceManager::LoadResources(
            Parse("<Resources><Fonts><font name=\"Gen\" track=\"1\"/></Fonts></Resources>")->GetRoot());
        for (const char* font : {"Blue_11", "White_14", "Yellow_17", "Orange_17", "Red_17"}) {
            // The five font names the strip and popup use all point to the generated font, so text
            // widths and heights can be measured in the tests.
            Render::device.AddFontAlias(font, "Gen");
        }
        ResourceManager::AddString("MoneyPrefix", "$");
        ResourceManager::AddString("MoneySuffix", "");
        // "[cost]" makes the price text the bare number.
        ResourceManager::AddString("Price", "[cost]");
        ResourceManager::AddString("Bought", "Bought");
        TemplateLib::RegisterTemplate("ShopItemDescription", Element("<DescriptionControl/>"));
        for (const char* name : {"Aquarium bottom", "New Shop", "FishIndicator", "BeautyIndicator",
                 "ComfortIndicator", "NotEnouthMoney", "Money effect", "Over shop screen", "CupRenderElement",
                 "TutorialControl", "Description"}) {
            _receivers[name] = HardPointer<TestReceiver>(new TestReceiver(name));
        }
        // The aquarium answers recount requests with the fish counts in _tankFish.
        _receivers["Aquarium bottom"]->_onMessage = [this](const std::string& message) { AnswerRecount(message); };
        // The popup list keeps its copy of the popup template so tests can read the popup's texts.
        _receivers["Over shop screen"]->_onMessage = [this](const std::string& message) {
            if (message == "template tav-template") {
                _popup = TemplateLib::CopyTemplate("tav-template", true);
            }
        };
        Core::ScriptCallHooks hooks;
        hooks.callWithText = [this](const std::string& function, const std::string& text) {
            _scriptCalls.push_back(function + ": " + text);
        };
        // Reset in TearDown, since these hooks capture the fixture.
        Core::SetScriptCallHooks(hooks);
        // The default money; tests that need another amount set it themselves.
        PermanentStorage::SetLocalInt("Money", 1000);
        PermanentStorage::SetGlobalBool("temp:ignoreSpaces", false);
        for (const char* sample : {"over_shop_icon", "not_allow", "beauty_take"}) {
            Sound::GetSoundSystem().LoadSample(sample, std::string(sample) + ".wav", 4);
        }
        // The tab set's value is the strip's tab; tests switch tabs through it and then run a
        // frame.
        _tabs = HardPointer<ButtonSet>(new ButtonSet(Element(
            "<ButtonSet pressed00='tab' pressed01='tab' pressed02='tab' pressed10='tab' pressed11='tab' "
            "pressed12='tab' pressed20='tab' pressed21='tab' pressed22='tab' width='30' height='20'/>")));
        _slideBar = HardPointer<SlideBar>(
            new SlideBar(Element("<SlideBar normal='tab' active='tab' length='300' height='10'/>")));
    }

    void TearDown() override
    {
        _list = nullptr;
        _popup = nullptr;
        // The strip goes first, before the tab set and slide bar it holds.
        _tabs = nullptr;
        _slideBar = nullptr;
        _receivers.clear();
        // Only the templates this fixture registered are removed, the kinds through the names
        // AddKinds recorded.
        TemplateLib::UnregisterTemplate("ShopItemDescription");
        for (const std::string& name : _templates) {
            TemplateLib::UnregisterTemplate(name);
        }
        Core::SetScriptCallHooks(Core::ScriptCallHooks());
        WidgetsTest::TearDown();
    }

    // Fish and beauty kinds need a control template with an icon.
    void AddKinds(const std::string& prefix, int count)
    {
        for (int i = 0; i < count; ++i) {
            const std::string name = prefix + std::to_string(i) + "ControlTemplate";
            if (TemplateLib::HasTemplate(name)) {
                continue;
            }
            TemplateLib::RegisterTemplate(name, Element("<FishControl><icon textureId='icon'/></FishControl>"));
            _templates.push_back(name);
        }
    }

    // The strip on the item file written as "Shop1.xml" (tank 1, type 1).
    WeakPointer<ButtonList> Open(const std::string& file, int tab = ButtonList::FISH_TAB,
        const std::string& fileName = "Shop1.xml")
    {
        WriteFile(fileName, file);
        _tabs->SetValue(tab);
        _list = HardPointer<ButtonList>(new ButtonList(Element(CONTENT), _tabs, _slideBar));
        _list->AcceptCommand("reload data");
        _list->SetLastTab(tab);
        return _list;
    }

    // Name texts are added only when missing, so a name a test set before, such as "First fish",
    // is kept.
    WeakPointer<ButtonList> OpenStandard(int fish, int beauty, int comforts, int tab = ButtonList::FISH_TAB)
    {
        AddKinds("fish", fish);
        AddKinds("plant", beauty);
        for (const auto& kind : {std::make_pair("fish", fish), std::make_pair("plant", beauty),
                 std::make_pair("comfort", comforts)}) {
            for (int i = 0; i < kind.second; ++i) {
                const std::string name = kind.first + std::to_string(i) + "Name";
                if (!ResourceManager::HasString(name)) {
                    ResourceManager::AddString(name, name);
                }
            }
        }
        return Open(ItemFile(fish, beauty, comforts), tab);
    }

    // A "recount <key>" message names a stored XML request; substr(8) drops "recount ". Each child
    // element gets an "amount" from _tankFish under its element name, and a name not in the map
    // gets 0.
    void AnswerRecount(const std::string& message)
    {
        if (message.rfind("recount ", 0) != 0) {
            return;
        }
        WeakPointer<XmlElement> request = PermanentStorage::GetLocalXml(message.substr(8));
        for (WeakPointer<XmlElement> kind = request->FindFirstChildElement(); kind != NULL;
             kind = kind->FindNextElement()) {
            kind->SetIntAttribute("amount", _tankFish[kind->GetName()]);
        }
    }

    // Messages the named receiver has taken since the last ClearReceived.
    std::vector<std::string>& Received(const std::string& name) { return _receivers[name]->_received; }
    void ClearReceived()
    {
        for (auto& receiver : _receivers) {
            receiver.second->_received.clear();
        }
        // Script calls are cleared together with the messages.
        _scriptCalls.clear();
    }
    bool HasReceived(const std::string& name, const std::string& message)
    {
        const std::vector<std::string>& messages = Received(name);
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }

    // A mouse move over the list, then a frame.
    void Hover(int x, int y, float dt = 0.02f)
    {
        // Moving the mouse alone changes nothing until the frame after it, so Hover always runs
        // one.
        _list->OnMouseMove(x, y);
        _list->Update(dt);
    }
    // A press and release where the mouse is, the strip updated between.
    void Click(int x, int y)
    {
        Hover(x, y);
        // The frame between press and release lets the strip see the press; the release comes
        // without a further frame.
        _list->OnMouseDown();
        _list->Update(0.02f);
        _list->OnMouseUp();
    }

    static void ExpectNoErrors()
    {
        const std::string log = testing_support::ReadLog();
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    }

    // Thresholds go in by value so each case owns its array while GetStars reads it.
    static int Stars(int value, std::vector<int> thresholds) { return ButtonList::GetStars(value, thresholds.data()); }

    HardPointer<ButtonList> _list;
    HardPointer<ButtonSet> _tabs;
    HardPointer<SlideBar> _slideBar;
    std::map<std::string, HardPointer<TestReceiver>> _receivers;
    // Counts that AnswerRecount reports for each fish id.
    std::map<std::string, int> _tankFish;
    std::vector<std::string> _templates;
    std::vector<std::string> _scriptCalls;
    HardPointer<XmlElement> _popup;
};

// ---------------------------------------------------------------- arithmetic

TEST_F(ButtonListTest, StarsAreTheHighestThresholdTheCostReaches)
{
    // sparse is what starsPrice with only _2=50 and _4=200 becomes, each missing price repeating
    // the one before. The stars are the highest index whose threshold the cost reaches. For
    // example, 60 reaches 50 at index 3 but not 200, so three stars; 0 reaches the 0 at index 1,
    // so one; -1 reaches none, so -1.
    const std::vector<int> sparse = {0, 0, 50, 50, 200, 200};
    const std::vector<int> full = {0, 50, 100, 200, 400, 800};
    struct Case {
        std::vector<int> thresholds;
        int cost;
        int stars;
    };
    for (const Case& c : std::vector<Case>{{sparse, 0, 1}, {sparse, 60, 3}, {sparse, 250, 5}, {sparse, -1, -1},
             {full, 0, 0}, {full, 49, 0}, {full, 50, 1}, {full, 799, 4}, {full, 800, 5}, {full, 100000, 5}}) {
        EXPECT_EQ(Stars(c.cost, c.thresholds), c.stars) << "cost " << c.cost;
    }
}

TEST_F(ButtonListTest, MissingStarPricesRepeatTheOneBefore)
{
    AddKinds("fish", 3);
    ResourceManager::AddString("fish0Name", "First fish");
    // The lowest cost an item may have is 1: below the missing "_1" (0) it
    // still has one star.
    const std::string fish = "<fish id='fish0' cost='1'/><fish id='fish1' cost='60'/><fish id='fish2' cost='250'/>";
    // Items of 1, 60 and 250 get one, three and five stars against the sparse list.
    Open("<Shop>" + Tab("Fish", fish, "<starsPrice _2='50' _4='200'/>") + Tab("Beauty", "") + Tab("Comfort", "") +
         "</Shop>");
    const std::vector<ButtonList::Item>& items = _list->GetItems(ButtonList::FISH_TAB);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].stars, 1);
    EXPECT_EQ(items[1].stars, 3);
    EXPECT_EQ(items[2].stars, 5);
    EXPECT_EQ(PermanentStorage::GetLocalString("temp:FirstFishName"), "First fish");
    // The utility thresholds are read back as written in UTILITY.
    EXPECT_EQ(_list->GetUtilityThresholds(ButtonList::FISH_TAB), (std::vector<int>{1000, 2000, 4000}));
}

TEST_F(ButtonListTest, IndicatorRunsThroughThreeSegments)
{
    const std::vector<int> thresholds = {1000, 2000, 4000};
    // The segments are 1000, 2000 and 4000 long, one indicator unit each. A sum of 5000 fills the
    // first two segments (3000) and 2000 of the third's 4000, giving 2.5; anything from 7000 on
    // stays 3.
    const std::pair<int, float> cases[] = {{0, 0.0f}, {500, 0.5f}, {1000, 1.0f}, {2000, 1.5f}, {3000, 2.0f},
        {5000, 2.5f}, {7000, 3.0f}, {100000, 3.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(ButtonList::IndicatorFromSum(c.first, thresholds), c.second) << "sum " << c.first;
    }
}

TEST_F(ButtonListTest, SellPriceIsFourFifthsRoundedToFive)
{
    // Four fifths to the nearest five: 30 gives 24, so 25; 10 gives 8, so 10; 7 gives 5.6, so 5.
    const std::pair<int, int> cases[] = {{100, 80}, {30, 25}, {10, 10}, {0, 0}, {75, 60}, {7, 5}, {1000, 800}};
    for (const auto& c : cases) {
        EXPECT_EQ(ButtonList::GetSellPrice(c.first), c.second) << "cost " << c.first;
    }
}

TEST_F(ButtonListTest, ThirdCopyCountsHalfAndItsSaleTakesBackWhatItAdded)
{
    AddKinds("fish", 2);
    ResourceManager::AddString("fish0Name", "First fish");
    Open("<Shop>" + Tab("Fish", "<fish id='fish0' cost='100'/><fish id='fish1' cost='75'/>") + Tab("Beauty", "") +
         Tab("Comfort", "") + "</Shop>");
    // Each step: tab 0 item, buy or sell, then FishCost and the count.
    struct Step {
        int index;
        bool buy;
        int sum;
        int count;
    };
    // fish0 at 100 books 100, 200, and then 50 for its third copy; selling takes back 50 and then
    // 100. fish1 at 75 books 175 and 250, and its third copy adds 37, making 287; the sale takes
    // 37 back. Every sum is below 1000, so the indicator is sum / 1000.
    const Step steps[] = {{0, true, 100, 1}, {0, true, 200, 2}, {0, true, 250, 3}, {0, false, 200, 2},
        {0, false, 100, 1}, {1, true, 175, 1}, {1, true, 250, 2}, {1, true, 287, 3}, {1, false, 250, 2}};
    for (const Step& step : steps) {
        const float indicator = _list->AccountPurchase(ButtonList::FISH_TAB, step.index, step.buy);
        EXPECT_EQ(PermanentStorage::GetLocalInt("1 FishCost"), step.sum);
        EXPECT_EQ(_list->GetItems(ButtonList::FISH_TAB)[step.index].GetCount(), step.count);
        EXPECT_FLOAT_EQ(indicator, step.sum / 1000.0f);
    }
    // The counts are kept under each item's id, apart from the tank.
    EXPECT_EQ(PermanentStorage::GetLocalInt("fish0Amount"), 1);
    EXPECT_EQ(PermanentStorage::GetLocalInt("fish1Amount"), 2);    ExpectNoErrors();
}

// Sums and counts that a damaged profile brings to the int limits stop there
// instead of wrapping round to the other end.
TEST_F(ButtonListTest, CostSumsAndCountsStopAtTheIntLimits)
{
    OpenStandard(1, 0, 1);
    const int max = std::numeric_limits<int>::max();
    const int min = std::numeric_limits<int>::min();
    PermanentStorage::SetLocalInt("1 FishCost", max - 10);
    PermanentStorage::SetLocalInt("fish0Amount", max);
    // A sum of max - 10 plus 100 stays at max, far beyond 7000, so the indicator is 3. A count
    // already at max is not raised.
    EXPECT_FLOAT_EQ(_list->AccountPurchase(ButtonList::FISH_TAB, 0, true), 3.0f);
    EXPECT_EQ(PermanentStorage::GetLocalInt("1 FishCost"), max);
    EXPECT_EQ(PermanentStorage::GetLocalInt("fish0Amount"), max);
    PermanentStorage::SetLocalInt("1 ComfortCost", max);
    _list->AccountPurchase(ButtonList::COMFORT_TAB, 0, true);
    EXPECT_EQ(PermanentStorage::GetLocalInt("1 ComfortCost"), max);
    // A sale from min + 10 stops at min, and the count goes from 1 to 0.
    PermanentStorage::SetLocalInt("1 FishCost", min + 10);
    PermanentStorage::SetLocalInt("fish0Amount", 1);
    _list->AccountPurchase(ButtonList::FISH_TAB, 0, false);
    EXPECT_EQ(PermanentStorage::GetLocalInt("1 FishCost"), min);
    EXPECT_EQ(PermanentStorage::GetLocalInt("fish0Amount"), 0);
}

TEST_F(ButtonListTest, SalesThatCannotBeBookedChangeNothing)
{
    OpenStandard(2, 0, 2);
    // One comfort is bought first so the comfort sums show that a failed booking leaves them as
    // they were.
    _list->AccountPurchase(ButtonList::COMFORT_TAB, 0, true);
    testing_support::ClearLog();
    struct Case {
        int tab;
        int index;
        bool buy;
    };
    // A fish nobody owns, a comfort, an index and a tab that do not exist.
    for (const Case& c : {Case{0, 1, false}, Case{2, 0, false}, Case{0, 5, true}, Case{7, 0, true}}) {
        // Starts below 0 so the check shows BookPurchase writes an indicator even when it books
        // nothing.
        float indicator = -1.0f;
        EXPECT_FALSE(_list->BookPurchase(c.tab, c.index, c.buy, indicator)) << c.tab << " " << c.index;
        EXPECT_GE(indicator, 0.0f);
    }
    EXPECT_EQ(PermanentStorage::GetLocalInt("1 FishCost"), 0);
    EXPECT_EQ(PermanentStorage::GetLocalInt("fish1Amount"), 0);
    EXPECT_EQ(PermanentStorage::GetLocalInt("1 ComfortCost"), 100);
    EXPECT_EQ(PermanentStorage::GetLocalInt("1 comfort0"), 1);
    const std::string log = testing_support::ReadLog();
    EXPECT_NE(log.find("'fish1' is sold with none owned"), std::string::npos) << log;
    EXPECT_NE(log.find("No shop item 5 on tab 0"), std::string::npos) << log;
}

TEST_F(ButtonListTest, UtilityFollowsTheCupAndHalvesFromTheSecondCopy)
{
    OpenStandard(1, 0, 1);
    struct Case {
        const char* cup;
        int owned;
        float fishUtility;
    };
    // The fish costs 100; thresholds 1000, 2000, 4000.
    for (const Case& c : {Case{"None", 0, 0.1f}, Case{"None", 1, 0.1f}, Case{"None", 2, 0.05f},
             Case{"Bronze", 0, 0.05f}, Case{"Silver", 0, 0.025f}, Case{"Gold", 3, 0.0125f}}) {
        PermanentStorage::SetLocalString("1 Cup", c.cup);
        PermanentStorage::SetLocalInt("fish0Amount", c.owned);
        EXPECT_FLOAT_EQ(_list->GetUtility(ButtonList::FISH_TAB, 0), c.fishUtility) << c.cup << " " << c.owned;
        PermanentStorage::SetLocalInt("1 comfort0", 0);
        EXPECT_GT(_list->GetUtility(ButtonList::COMFORT_TAB, 0), 0.0f);
        PermanentStorage::SetLocalInt("1 comfort0", 1);
        EXPECT_EQ(_list->GetUtility(ButtonList::COMFORT_TAB, 0), 0.0f) << c.cup;
    }
}

// ---------------------------------------------------------------- loading

TEST_F(ButtonListTest, LaterTanksReadTheSecondFileOfTheirTypeAndBookIntoTheirOwnVariables)
{
    AddKinds("fish", 3);
    ResourceManager::AddString("fish0Name", "First fish");
    WriteFile("Shop2.xml", ItemFile(1, 0, 0));
    PermanentStorage::SetLocalString("Current Tank", "4");
    PermanentStorage::SetLocalString("4 Tank Type", "2");
    // Tank 4 of type 2 reads Shop2_2.xml with three fish, not the one-fish Shop2.xml written
    // above.
    Open(ItemFile(3, 0, 0), ButtonList::FISH_TAB, "Shop2_2.xml");
    EXPECT_EQ(_list->GetItems(ButtonList::FISH_TAB).size(), 3u);
    _list->AccountPurchase(ButtonList::FISH_TAB, 2, true);
    // fish2 costs 102 and is booked into tank 4's own sum; tank 1's sum is never created.
    EXPECT_EQ(PermanentStorage::GetLocalInt("4 FishCost"), 102);
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("1 FishCost"));

    // Tank 2 of type 2 reads the first file.
    PermanentStorage::SetLocalString("Current Tank", "2");
    PermanentStorage::SetLocalString("2 Tank Type", "2");
    _list->AcceptCommand("reload data");
    // Tank 2 of type 2 reads Shop2.xml, so one fish.
    EXPECT_EQ(_list->GetItems(ButtonList::FISH_TAB).size(), 1u);
}

// A fourth tank full of fish is given away and bought again: the new tank's
// first fish of 100 (thresholds 1000, 2000, 4000) fills a tenth of its bar,
// whatever the tank before it under that number had booked.
TEST_F(ButtonListTest, ATankBoughtAgainBooksItsFirstFishFromNothing)
{
    AddKinds("fish", 1);
    ResourceManager::AddString("fish0Name", "First fish");
    ResourceManager::AddString("Tank1DefaultName", "Pond");
    // The tank type's default picture is written where TankVariables looks for it, before any tank
    // is added.
    const std::string picture = _folder + TankVariables::DefaultPicturePath("1");
    utils::CreateDirectories(picture);
    testing_support::WriteFile(picture, "picture");
    // Three tanks, one of each type, already exist, so each AddTank(1) makes tank 4.
    PermanentStorage::SetLocalInt("_Id", 1);
    PermanentStorage::SetLocalInt("Tank Count", 3);
    for (const char* tank : {"1", "2", "3"}) {
        PermanentStorage::SetLocalString(std::string(tank) + " Tank Type", tank);
    }
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(TankVariables::AddTank(1), 4);
        PermanentStorage::SetLocalString("Current Tank", "4");
        Open(ItemFile(1, 0, 0), ButtonList::FISH_TAB, "Shop1_2.xml");
        // The first fish of 100 is booked from 0, so 100 / 1000 = 0.1, in the second round as in
        // the first, after 21 fish had been booked into tank 4.
        const float first = _list->AccountPurchase(ButtonList::FISH_TAB, 0, true);
        EXPECT_FLOAT_EQ(first, 0.1f) << "round " << round;
        EXPECT_EQ(PermanentStorage::GetLocalInt("4 FishCost"), 100) << "round " << round;
        for (int fish = 0; fish < 20; ++fish) {
            _list->AccountPurchase(ButtonList::FISH_TAB, 0, true);
        }
        // The strip is released and another tank made current before tank 4 is deleted.
        _list = nullptr;
        PermanentStorage::SetLocalString("Current Tank", "1");
        ASSERT_TRUE(TankVariables::DeleteTank(4));
    }
    ExpectNoErrors();
}

TEST_F(ButtonListTest, FishCountsComeFromTheTankAndTheRequestGoes)
{
    // fish1 has 4 stored but the tank reports 0, and the tank's 0 is the count the strip uses.
    _tankFish = {{"fish0", 2}, {"fish1", 0}, {"fish2", 5}};
    PermanentStorage::SetLocalInt("fish1Amount", 4);
    OpenStandard(3, 0, 0);
    const std::vector<ButtonList::Item>& fish = _list->GetItems(ButtonList::FISH_TAB);
    EXPECT_EQ(fish[0].GetCount(), 2);
    EXPECT_EQ(fish[1].GetCount(), 0);
    EXPECT_EQ(fish[2].GetCount(), 5);
    // The tank's count is written back to the stored amount.
    EXPECT_EQ(PermanentStorage::GetLocalInt("fish2Amount"), 5);
    EXPECT_TRUE(HasReceived("Aquarium bottom", "recount FishesTemporary"));
    // The request is stored under FishesTemporary for the recount and removed afterwards.
    EXPECT_FALSE(PermanentStorage::IsLocalNameDefined("FishesTemporary"));
}

// Each broken file is reported by what it lacks; what it has is still sold
// and the strip keeps working.
TEST_F(ButtonListTest, BrokenItemFilesAreReportedAndTheRestIsSold)
{
    AddKinds("fish", 2);
    AddKinds("plant", 1);
    ResourceManager::AddString("fish0Name", "First fish");
    struct Case {
        std::string file;
        std::string report;
        std::size_t fish, beauty, comforts;
        // Of the first fish sold.
        float utility;
    };
    const std::string fish = Tab("Fish", Items("fish", 2, 100, "fish"));
    const std::string beauty = Tab("Beauty", Items("item", 1, 100, "plant"));
    const std::string comfort = Tab("Comfort", Items("comfort", 2, 100, "comfort"));
    // A 100-cost fish is worth 0.1 and a 5-cost one 0.005 (5 / 1000). A fish tab left empty, by an
    // unread file, an empty tab or a fish without a template, gives a utility of 0 for index 0 and
    // is never indexed. The comfort tab is empty whenever its utility, an item or the tab itself
    // is bad.
    const Case cases[] = {
        {"<Shop>" + fish + beauty + "</Shop>", "has no \"Comfort\"", 2, 1, 0, 0.1f},
        {"<Shop>" + Tab("Fish", "<fish id='fish0'/><fish id='fish1' cost='5'/>") + beauty + comfort + "</Shop>",
            "Shop item file 'Shop1.xml': item 'fish0' is not sold: it has no \"cost\"", 1, 1, 2, 0.005f},
        // Costs that are no price: nothing, a payment to the player, more
        // than the tank's sums can hold, no number.
        {"<Shop>" + Tab("Fish", "<fish id='fish0' cost='0'/><fish id='fish1' cost='5'/>") + beauty + comfort +
                "</Shop>",
            "Shop item file 'Shop1.xml': item 'fish0' is not sold: its cost 0 is not above 0", 1, 1, 2, 0.005f},
        {"<Shop>" + Tab("Fish", "<fish id='fish0' cost='-40'/><fish id='fish1' cost='5'/>") + beauty + comfort +
                "</Shop>",
            "item 'fish0' is not sold: its cost -40 is not above 0", 1, 1, 2, 0.005f},
        {"<Shop>" + Tab("Fish", "<fish id='fish0' cost='2147483647'/><fish id='fish1' cost='5'/>") + beauty +
                comfort + "</Shop>",
            "item 'fish0' is not sold: its cost 2147483647 is above the 1000000 an item may cost", 1, 1, 2, 0.005f},
        {"<Shop>" + Tab("Fish", "<fish id='fish0' cost='12x'/><fish id='fish1' cost='5'/>") + beauty + comfort +
                "</Shop>",
            "item 'fish0' is not sold: its cost \"12x\" is no whole number", 1, 1, 2, 0.005f},
        // An id used twice, in one tab or in two: the first item is sold.
        {"<Shop>" +
                Tab("Fish", "<fish id='fish0' cost='5'/><fish id='fish0' cost='1000'/><fish id='fish1' cost='5'/>") +
                beauty + comfort + "</Shop>",
            "item 'fish0' is not sold: an item before it has its id", 2, 1, 2, 0.005f},
        {"<Shop>" + fish + beauty + Tab("Comfort", "<comfort id='plant0' cost='5' icon='icon'/>") + "</Shop>",
            "item 'plant0' is not sold: an item before it has its id", 2, 1, 0, 0.1f},
        {"<Shop>" + Tab("Fish", "") + beauty + comfort + "</Shop>", "sells no fish", 0, 1, 2, 0.0f},
        {"<Shop>" + Tab("Fish", "<fish id='nokind' cost='5'/>") + beauty + comfort + "</Shop>",
            "'nokind' has no template nokindControlTemplate", 0, 1, 2, 0.0f},
        {"<Shop>" + fish + beauty + "<Comfort><starsPrice/><utility first='0' second='1' third='1'/></Comfort></Shop>",
            "needs a \"first\" above 0", 2, 1, 0, 0.1f},
        {"<Shop>" + fish + beauty + Tab("Comfort", "<comfort id='c' cost='5'/>") + "</Shop>",
            "item 'c' is not sold: it has no icon", 2, 1, 0, 0.1f},
        {"<Shop><Fish", "could not be read", 0, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        testing_support::ClearLog();
        // The file is written under the same name each time, and each Open builds a new strip on
        // it.
        Open(c.file);
        EXPECT_NE(testing_support::ReadLog().find(c.report), std::string::npos) << testing_support::ReadLog();
        EXPECT_EQ(_list->GetItems(ButtonList::FISH_TAB).size(), c.fish);
        EXPECT_EQ(_list->GetItems(ButtonList::BEAUTY_TAB).size(), c.beauty);
        EXPECT_EQ(_list->GetItems(ButtonList::COMFORT_TAB).size(), c.comforts);
        // The empty tab is never indexed.
        EXPECT_FLOAT_EQ(_list->GetUtility(ButtonList::FISH_TAB, 0), c.utility);
        // A hover, a step right and a draw on every broken file show the strip keeps working.
        Hover(CellLeft(0) + 30, LIST_Y + 50);
        _list->AcceptCommand("right");
        _list->Draw();
    }
    // A sound file after all the broken ones sells all it has again.
    Open(ItemFile(2, 1, 2));
    EXPECT_EQ(_list->GetItems(ButtonList::COMFORT_TAB).size(), 2u);
}

// ---------------------------------------------------------------- scrolling

TEST_F(ButtonListTest, StepsMoveOneCellAndStopAtTheEnds)
{
    OpenStandard(10, 0, 0);
    // Ten items, five visible: five cells beyond, so each step is 1/5 of the way, and a sixth step
    // stays at 1. The slide bar follows each step.
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
    for (float pos : expected) {
        _list->AcceptCommand("right");
        EXPECT_NEAR(_list->GetPos(), pos, 1e-5f);
        EXPECT_NEAR(_slideBar->GetValue(), pos, 1e-5f);
        EXPECT_TRUE(_list->IsScrolling());
    }
    // Ten frames of 0.05 s bring the strip to rest.
    for (int i = 0; i < 10; ++i) {
        _list->Update(0.05f);
    }
    EXPECT_FALSE(_list->IsScrolling());
    for (int i = 0; i < 6; ++i) {
        // Six steps left bring the position back to exactly 0.
        _list->AcceptCommand("left");
    }
    EXPECT_EQ(_list->GetPos(), 0.0f);
    ExpectNoErrors();
}

TEST_F(ButtonListTest, FirstStepEasesTheStripOnePitchOverAFifthOfASecond)
{
    OpenStandard(10, 0, 0);
    _list->AcceptCommand("right");
    // The cell under a fixed point: at first still the first, then the one
    // the strip moves on to.
    Hover(CellLeft(0) + 30, LIST_Y + 50, 0.0f);
    EXPECT_EQ(_list->GetHovered(), 0);
    // Twelve frames of 0.02 s is 0.24 s, past the fifth of a second, so the strip has moved one
    // pitch and cell 1 lies under the point.
    for (int i = 0; i < 12; ++i) {
        _list->Update(0.02f);
    }
    Hover(CellLeft(0) + 30, LIST_Y + 50, 0.0f);
    EXPECT_EQ(_list->GetHovered(), 1);
}

TEST_F(ButtonListTest, SlideValuesSnapToTheNearestCellTiesToTheLeft)
{
    struct Case {
        int items;
        float slide;
        float pos;
    };
    // With ten items there are five steps beyond: 0.33 is 1.65 cells, so 2 (0.4); 0.5 is 2.5, a
    // tie, so the left cell 2 (0.4); 0.95 is 4.75, so 5 (1.0). Six items give one step, so 0.6
    // rounds to 1. Five or three items cannot scroll and stay at 0.
    for (const Case& c : {Case{10, 0.33f, 0.4f}, Case{10, 0.5f, 0.4f}, Case{10, 0.95f, 1.0f}, Case{10, 0.0f, 0.0f},
             Case{6, 0.6f, 1.0f}, Case{5, 0.7f, 0.0f}, Case{3, 0.7f, 0.0f}}) {
        OpenStandard(c.items, 0, 0);
        _slideBar->SetValue(c.slide);
        _list->Update(0.02f);
        EXPECT_NEAR(_list->GetPos(), c.pos, 1e-5f) << c.items << " items, slide " << c.slide;
        // The bar keeps the dragged value until the mouse is released, and then snaps to the
        // strip's position.
        EXPECT_EQ(_slideBar->GetValue(), c.slide);
        _list->OnMouseUp();
        EXPECT_NEAR(_slideBar->GetValue(), c.pos, 1e-5f);
    }
}

TEST_F(ButtonListTest, EachTabKeepsItsPosition)
{
    OpenStandard(10, 10, 0);
    for (int i = 0; i < 3; ++i) {
        // Three steps on fish leave it at 0.6.
        _list->AcceptCommand("right");
    }
    _tabs->SetValue(ButtonList::BEAUTY_TAB);
    _list->Update(0.02f);
    // The beauty tab opens at its own position, 0, not at fish's 0.6.
    EXPECT_EQ(_list->GetPos(), 0.0f);
    _list->AcceptCommand("right");
    _tabs->SetValue(ButtonList::FISH_TAB);
    _list->Update(0.02f);
    EXPECT_NEAR(_list->GetPos(), 0.6f, 1e-5f);
    // The one step taken on beauty is kept as 0.2 while fish is shown.
    EXPECT_NEAR(_list->GetSavedPosition(ButtonList::BEAUTY_TAB), 0.2f, 1e-5f);
}

// ---------------------------------------------------------------- hover and hints

TEST_F(ButtonListTest, HoveredCellPreviewsItsGainAndCrossingAGapKeepsIt)
{
    OpenStandard(3, 0, 0);
    const int y = LIST_Y + 50;
    // 56 units in is still inside the 60-wide cell 0; its fish of 100 previews 100 / 1000 = 0.1.
    Hover(CellLeft(0) + 56, y);
    EXPECT_EQ(_list->GetHovered(), 0);
    EXPECT_EQ(Received("FishIndicator").back(), "hint value add " + Float::ToImage(0.1f));
    EXPECT_EQ(CountPlays("over_shop_icon"), 1);
    // Across the three-unit gap to the right: no clearing on the way.
    Hover(CellLeft(1) - 2, y);
    EXPECT_EQ(_list->GetHovered(), -1);
    Hover(CellLeft(1) + 4, y);
    EXPECT_EQ(_list->GetHovered(), 1);
    EXPECT_FALSE(HasReceived("FishIndicator", "hint value add 0.0"));
    // Cell 1 costs 101, so 0.101.
    EXPECT_EQ(Received("FishIndicator").back(), "hint value add " + Float::ToImage(0.101f));
    // Resting in a gap clears all three bars.
    Hover(CellLeft(2) - 2, y);
    Hover(CellLeft(2) - 2, y);
    ClearReceived();
    // Thirty frames of 0.02 s at rest in the gap clear the fish, beauty and comfort bars.
    for (int i = 0; i < 30; ++i) {
        _list->Update(0.02f);
    }
    EXPECT_TRUE(HasReceived("FishIndicator", "hint value add 0.0"));
    EXPECT_TRUE(HasReceived("BeautyIndicator", "hint value add 0.0"));
    EXPECT_TRUE(HasReceived("ComfortIndicator", "hint value add 0.0"));
}

TEST_F(ButtonListTest, MinusCornerOfAFishCellClearsTheFishHint)
{
    OpenStandard(2, 0, 0);
    Hover(CellLeft(0) + 40, LIST_Y + 60);
    ClearReceived();
    // Ten units from the cell's corner at (CellLeft, LIST_Y) sends exactly one clearing hint.
    Hover(CellLeft(0) + 10, LIST_Y + 10);
    EXPECT_EQ(Received("FishIndicator"), std::vector<std::string>{"hint value add 0.0"});
    // Moving within that corner sends nothing further; back in the middle, the 0.1 preview
    // returns.
    Hover(CellLeft(0) + 12, LIST_Y + 12);
    Hover(CellLeft(0) + 40, LIST_Y + 60);
    EXPECT_EQ(Received("FishIndicator").back(), "hint value add " + Float::ToImage(0.1f));
}

// ---------------------------------------------------------------- purchases

TEST_F(ButtonListTest, FishCellClickAsksTheShopForPlusUnlessItBeganInTheMinusCorner)
{
    OpenStandard(2, 0, 0);
    struct Case {
        int dx, dy;
        bool buys;
    };
    // Distances from the lower-left corner: about 28, 42 and 56.
    for (const Case& c : {Case{20, 20, false}, Case{30, 30, true}, Case{40, 40, true}}) {
        ClearReceived();
        Click(CellLeft(1) + c.dx, LIST_Y + c.dy);
        EXPECT_EQ(HasReceived("New Shop", "plus"), c.buys) << c.dx << ", " << c.dy;
        EXPECT_EQ(_list->GetPressed(), -1);
    }
    // A press on one cell released over another buys nothing.
    ClearReceived();
    // Pressed over cell 0 and released over cell 1.
    Hover(CellLeft(0) + 40, LIST_Y + 50);
    _list->OnMouseDown();
    Hover(CellLeft(1) + 40, LIST_Y + 50);
    _list->OnMouseUp();
    EXPECT_FALSE(HasReceived("New Shop", "plus"));
}

TEST_F(ButtonListTest, ComfortClickBuysOnceWithExactlyEnoughMoney)
{
    OpenStandard(1, 0, 2, ButtonList::COMFORT_TAB);
    // Exactly one more than the 101 that comfort1 costs (100 + 1); the purchase spends it all.
    PermanentStorage::SetLocalInt("Money", 101);
    Click(CellLeft(1) + 30, LIST_Y + 50);
    EXPECT_EQ(PermanentStorage::GetLocalInt("Money"), 0);
    EXPECT_EQ(PermanentStorage::GetLocalInt("1 comfort1"), 1);
    EXPECT_EQ(PermanentStorage::GetLocalInt("1 ComfortCost"), 101);
    // 101 is under the first threshold of 1000, so the bar reads 0.101.
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("1 ComfortIndicator"), 0.101f);
    EXPECT_EQ(PermanentStorage::GetLocalString("1 LastItemBougth"), "comfort comfort1");
    EXPECT_EQ(PermanentStorage::GetLocalInt("1 SameItemsBougthCounter"), 1);
    EXPECT_TRUE(HasReceived("Aquarium bottom", "comfort 189,297"));
    EXPECT_TRUE(HasReceived("New Shop", "CheckForDialogs"));
    ASSERT_EQ(Received("Money effect").size(), 1u);
    // The money effect text starts with the "$" prefix and the empty suffix around 101.
    EXPECT_EQ(Received("Money effect")[0].rfind("- $101,", 0), 0u) << Received("Money effect")[0];
    EXPECT_EQ(_scriptCalls, std::vector<std::string>{"MoveShopPanels: out"});
    // The panels come back and the cup is checked later.
    for (int i = 0; i < 50; ++i) {
        _list->Update(0.1f);
    }
    EXPECT_EQ(_scriptCalls.back(), "MoveShopPanels: in");
    EXPECT_TRUE(HasReceived("CupRenderElement", "CheckForNewCup"));

    // Owned: a second click does nothing at all.
    PermanentStorage::SetLocalInt("Money", 1000);
    ClearReceived();
    // comfort1 is owned now, so the click takes no money, starts no effect, shows no panel and
    // makes no script call.
    Click(CellLeft(1) + 30, LIST_Y + 50);
    EXPECT_EQ(PermanentStorage::GetLocalInt("Money"), 1000);
    EXPECT_TRUE(Received("Money effect").empty());
    EXPECT_TRUE(Received("NotEnouthMoney").empty());
    EXPECT_TRUE(_scriptCalls.empty());    ExpectNoErrors();
}

TEST_F(ButtonListTest, TooLittleMoneyShowsThePanelAndChangesNothing)
{
    OpenStandard(1, 1, 1, ButtonList::COMFORT_TAB);
    // One less than the 100 the first comfort and the first plant cost.
    PermanentStorage::SetLocalInt("Money", 99);
    for (int tab : {ButtonList::COMFORT_TAB, ButtonList::BEAUTY_TAB}) {
        ClearReceived();
        _tabs->SetValue(tab);
        _list->Update(0.02f);
        Click(CellLeft(0) + 30, LIST_Y + 50);
        // On both tabs the panel is rebuilt from its template; nothing is picked up.
        EXPECT_EQ(Received("NotEnouthMoney"), (std::vector<std::string>{"clear children list",
                                                  "template NotEnouthMoneyTemplate", "create top instance"}));
        EXPECT_EQ(_list->GetItemInHand(), -1);
    }
    // Both refusals play the sound: once on comfort, once on beauty.
    EXPECT_EQ(CountPlays("not_allow"), 2);
    EXPECT_EQ(PermanentStorage::GetLocalInt("Money"), 99);
    EXPECT_EQ(PermanentStorage::GetLocalInt("1 comfort0"), 0);
    EXPECT_EQ(PermanentStorage::GetLocalInt("1 ComfortCost"), 0);
}

TEST_F(ButtonListTest, BeautyPressPicksTheItemUpAndTheTutorialSetsItsPrice)
{
    AddKinds("fish", 1);
    AddKinds("plant", 1);
    ResourceManager::AddString("fish0Name", "First fish");
    Open("<Shop>" + Tab("Fish", Items("fish", 1, 100, "fish")) +
             Tab("Beauty", "<item id='plant0' cost='500'/>") + Tab("Comfort", "") + "</Shop>",
        ButtonList::BEAUTY_TAB);
    struct Case {
        int money;
        bool inTutorial;
        int price;
    };
    // -1: the cost is paid.
    for (const Case& c : {Case{600, false, -1}, Case{200, true, 150}, Case{120, true, 120}, Case{500, true, -1}}) {
        PermanentStorage::SetLocalInt("Money", c.money);
        PermanentStorage::SetLocalBool("temp:inTutorial", c.inTutorial);
        _list->EmptyHand();
        Click(CellLeft(0) + 30, LIST_Y + 50);
        EXPECT_EQ(_list->GetItemInHand(), 0) << c.money;
        EXPECT_EQ(_list->TakeTutorialPrice(), c.price) << c.money;
        EXPECT_EQ(_list->TakeTutorialPrice(), -1);
    }
    // Each of the four presses picks the plant up, one sound each.
    EXPECT_EQ(CountPlays("beauty_take"), 4);

    // A price the tutorial set is for its own pick-up: the item never
    // placed, the next pick-up the money covers pays the cost.
    PermanentStorage::SetLocalInt("Money", 200);
    PermanentStorage::SetLocalBool("temp:inTutorial", true);
    _list->EmptyHand();
    Click(CellLeft(0) + 30, LIST_Y + 50);
    // Left untaken after the tutorial's pick-up.
    EXPECT_TRUE(_list->HasTutorialPrice());
    PermanentStorage::SetLocalInt("Money", 600);
    PermanentStorage::SetLocalBool("temp:inTutorial", false);
    _list->EmptyHand();
    Click(CellLeft(0) + 30, LIST_Y + 50);
    EXPECT_EQ(_list->GetItemInHand(), 0);
    // The pick-up outside the tutorial, with enough money, leaves no tutorial price behind.
    EXPECT_EQ(_list->TakeTutorialPrice(), -1);
    // A tab switch empties the hand.
    _tabs->SetValue(ButtonList::FISH_TAB);
    _list->Update(0.02f);
    EXPECT_EQ(_list->GetItemInHand(), -1);
}

// ---------------------------------------------------------------- description

TEST_F(ButtonListTest, DescriptionIsSizedToItsTexts)
{
    AddKinds("fish", 1);
    ResourceManager::AddString("fish0Name", "A rather long fish name that is wider than the frame");
    ResourceManager::AddString("comfort0Name", "Pump");
    ResourceManager::AddString("comfort0Desc", "Moves the water");
    ResourceManager::AddString("2 Compressor1Name", "Bubbler of the second type");
    // Tank 1 is of type 2 and reads Shop2.xml, so the compressor takes its name from "2
    // Compressor1Name".
    PermanentStorage::SetLocalString("1 Tank Type", "2");
    // With 100, the fish of 120 is too dear and the comforts of 60 are not.
    PermanentStorage::SetLocalInt("Money", 100);
    Open("<Shop>" + Tab("Fish", "<fish id='fish0' cost='120'/>") + Tab("Beauty", "") +
         Tab("Comfort", "<comfort id='comfort0' cost='60' icon='icon'/><comfort id='Compressor1' cost='60' icon='icon'/>") +
         "</Shop>", ButtonList::FISH_TAB, "Shop2.xml");
    const int name = Render::device.GetFontHeight("Yellow_17");
    const int text = Render::device.GetFontHeight("White_14");
    const int price = Render::device.GetFontHeight("Orange_17");
    const int nameWidth = Render::device.GetStringWidth(ResourceManager::GetString("fish0Name"), "Yellow_17") + 20;
    // The fish name is wider than the 190 minimum, so the popup takes the name's width + 20.
    ASSERT_GT(nameWidth, 190);
    struct Case {
        int tab, index, owned;
        std::string stars, height, width, cost, font;
    };
    // The height is the name line + 30, then the description line + 15 if there is one, then the
    // price line + 10, then 36, or 14 when the item is owned. The width is 190 unless the name
    // needs more. The price font is Red_17 when the cost exceeds the money and Orange_17
    // otherwise.
    const Case cases[] = {
        // One-line name, no description, 2 stars (120 of 100, 200), too dear.
        {0, 0, 0, "2", std::to_string(name + 30 + price + 10 + 36), std::to_string(nameWidth), "120", "Red_17"},
        {2, 0, 0, "1", std::to_string(name + 30 + text + 15 + price + 10 + 36), "190", "60", "Orange_17"},
        // Owned: "Bought", no stars, no price.
        {2, 0, 1, "-1", std::to_string(name + 30 + text + 15 + price + 10 + 14), "190", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        // Only the owned case sets comfort0 as owned; the others reset it to 0.
        PermanentStorage::SetLocalInt("1 comfort0", c.owned);
        _tabs->SetValue(c.tab);
        _list->Update(0.02f);
        ClearReceived();
        Hover(CellLeft(c.index) + 30, LIST_Y + 50);
        std::vector<std::string> expected = {"clear children list", "template tav-template",
            "defineText [stars] " + c.stars, "defineText [height] " + c.height, "defineText [width] " + c.width};
        if (!c.cost.empty()) {
            expected.push_back("defineText [cost] " + c.cost);
            expected.push_back("defineText [priceFont] " + c.font);
        }
        expected.push_back("create top instance");
        EXPECT_EQ(Received("Over shop screen"), expected) << testing_support::ReadLog();
        ASSERT_TRUE(_popup);
        // The copy is made with true, and the template is gone from the library afterwards.
        EXPECT_FALSE(TemplateLib::HasTemplate("tav-template"));
        // Leaving above the strip drops the hover, so each case builds its own popup.
        Hover(CellLeft(c.index) + 30, LIST_Y - 20);
        _list->OnMouseLeave();
        _list->Update(0.02f);
    }
    // The compressor's name is the tank type's own.
    ClearReceived();
    Hover(CellLeft(1) + 30, LIST_Y + 50);
    ASSERT_TRUE(_popup);
    // The popup's first text, reached through its "children" element, is the compressor's type-2
    // name.
    const std::string popup = _popup->GetChildElement("children")->GetFirstChildElement()->GetFirstChildElement()
                                  ->GetFirstChildElement()->GetText();
    EXPECT_EQ(popup, "Bubbler of the second type");    ExpectNoErrors();
}

TEST_F(ButtonListTest, NoDescriptionInTheTutorialOrWhileScrolling)
{
    OpenStandard(8, 0, 0);
    // In the tutorial, hovering shows no description.
    PermanentStorage::SetLocalBool("temp:inTutorial", true);
    Hover(CellLeft(0) + 30, LIST_Y + 50);
    EXPECT_TRUE(Received("Over shop screen").empty());
    PermanentStorage::SetLocalBool("temp:inTutorial", false);
    // A step right starts a scroll, and a hover during it shows nothing.
    _list->AcceptCommand("right");
    Hover(CellLeft(2) + 30, LIST_Y + 50);
    EXPECT_TRUE(Received("Over shop screen").empty());
    // Shown once the strip has come to rest.
    for (int i = 0; i < 20; ++i) {
        _list->Update(0.02f);
    }
    EXPECT_TRUE(HasReceived("Over shop screen", "create top instance"));
}

} // namespace
