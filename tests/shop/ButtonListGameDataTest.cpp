// The item strip on the game's own data: the item file of every tank type,
// for the first tanks and the later ones, sells every item with its icon,
// its name and its description; the popup of every item is filled in full;
// the prices keep the promises of the data (a won level buys a fish, a
// dozen purchases win the bronze cup); the strip draws the real cells.

#include "WidgetsTestSupport.h"

#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "controls/TemplateLib.h"
#include "render/ResourceManager.h"
#include "shop/ButtonList.h"
#include "storage/PermanentStorage.h"
#include "widgets/ButtonSet.h"
#include "widgets/SlideBar.h"
#include "xml/XmlElement.h"

#include <algorithm>
#include <unistd.h>

using namespace widgets_test;
using controls_test::TestReceiver;

namespace {

// Each entry is linked from GAME_DATA_FOLDER into the test folder in SetUp: the textures, fonts,
// texts and templates, the four resource files, and the six item files. The six are a first file
// and a "_2" file for each of the three tank types, so the strip reads them by the same names it
// uses in the game.
const char* const LINKED[] = {"textures", "fonts", "text", "ui", "resources.xml", "fish_resources.xml",
    "plant_resources.xml", "shop_resources.xml", "Shop1.xml", "Shop2.xml", "Shop3.xml", "Shop1_2.xml",
    "Shop2_2.xml", "Shop3_2.xml"};

// The strip as the shop lays it out, at the origin.
const char* const SHOP_STRIP =
    "<Content x='0' y='0' width='419' height='96' file='Shop*.xml'>"
    "<MinusButton x='3' y='3' normal='shop_minus_normal' active='shop_minus_active' pressed='shop_minus_pressed' "
    "receiver='New Shop' onPressedMsg='minus'/>"
    "<PlusButton x='55' y='3' normal='shop_plus_normal' active='shop_plus_active' pressed='shop_plus_pressed' "
    "receiver='New Shop' onPressedMsg='plus'/></Content>";

// Fixture that loads the game's own resources, texts and templates, then builds strips with
// OpenTank on a tab set and a slide bar of its own; the strip's message targets are test
// receivers.
class ButtonListGameDataTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        // Runs first, since the links below are made inside _folder.
        WidgetsTest::SetUp();
        for (const char* entry : LINKED) {
            const std::string target = std::string(GAME_DATA_FOLDER) + entry;
            // A link that cannot be made stops SetUp and reports the entry, so no test runs on
            // partial data.
            ASSERT_EQ(::symlink(target.c_str(), (_folder + entry).c_str()), 0) << entry;
        }
        // Set before any resource or text file is read.
        PermanentStorage::SetGlobalBool("temp:ignoreSpaces", false);
        // resources.xml is loaded before the three category resource files and the texts, and the
        // texts before the templates that EveryItemsPopupIsFilledInFull copies.
        ResourceManager::LoadResourceFile("resources.xml");
        for (const char* resources : {"fish_resources.xml", "plant_resources.xml", "shop_resources.xml"}) {
            ResourceManager::LoadResourceFile(resources);
        }
        ResourceManager::LoadText("text/texts.xml");
        for (const char* templates : {"ui/fish_templates.xml", "ui/plant_templates.xml", "ui/shop_templates.xml"}) {
            TemplateLib::LoadTemplate(templates);
        }
        // No tank: the stored fish counts stand.
        for (const char* name : {"New Shop", "FishIndicator", "BeautyIndicator", "ComfortIndicator", "Description"}) {
            // Kept in _receivers so every receiver lives until TearDown clears the vector.
            _receivers.push_back(HardPointer<TestReceiver>(new TestReceiver(name)));
        }
        // The popup list fills its template as the real one does.
        _popupList = HardPointer<TestReceiver>(new TestReceiver("Over shop screen"));
        // Every message the strip sends to the popup list goes to FillPopup; the lambda captures
        // this, and TearDown releases _popupList before the fixture goes.
        _popupList->_onMessage = [this](const std::string& message) { FillPopup(message); };
        // The hover sound the strip plays is loaded so the hovers in the popup test have a sample.
        Sound::GetSoundSystem().LoadSample("over_shop_icon", "over_shop_icon.wav", 2);
        // The player's money is 300 for every test here.
        PermanentStorage::SetLocalInt("Money", 300);
        // All nine pressed textures are the game's icon_background; the set's value chooses the
        // strip's tab, as the popup and drawing tests use it.
        _tabs = HardPointer<ButtonSet>(new ButtonSet(Element(
            "<ButtonSet pressed00='icon_background' pressed01='icon_background' pressed02='icon_background' "
            "pressed10='icon_background' pressed11='icon_background' pressed12='icon_background' "
            "pressed20='icon_background' pressed21='icon_background' pressed22='icon_background' width='30' "
            "height='20'/>")));
        // The bar's value from 0 to 1 is the strip's scroll position, which the popup test sets
        // directly.
        _slideBar = HardPointer<SlideBar>(new SlideBar(
            Element("<SlideBar normal='shop_plus_normal' active='shop_plus_active' length='300' height='10'/>")));
        // Cleared last, so ExpectNoErrors sees only what the test itself logs and not the loading
        // above.
        testing_support::ClearLog();
    }

    // The strip is released before the tab set and slide bar it was built on, and the popup before
    // the receiver that built it; templates are unregistered before the base teardown.
    void TearDown() override
    {
        _list = nullptr;
        _tabs = nullptr;
        _slideBar = nullptr;
        _popup = nullptr;
        _popupList = nullptr;
        _receivers.clear();
        TemplateLib::UnregisterAll();
        WidgetsTest::TearDown();
    }

    // Follows the strip's popup protocol: "template tav-template" copies the template, and each
    // "defineText ..." fills one placeholder; substr(11) drops the eleven characters of
    // "defineText ". "create top instance" counts the popup only if every placeholder was filled.
    // Messages that arrive before any template is copied are ignored through the _popup check.
    void FillPopup(const std::string& message)
    {
        if (message == "template tav-template") {
            _popup = TemplateLib::CopyTemplate("tav-template", true);
        } else if (message.rfind("defineText ", 0) == 0 && _popup) {
            TemplateLib::DefineTextFromMessage(_popup, message.substr(11));
        } else if (message == "create top instance" && _popup) {
            _popupsFilled += TemplateLib::CheckFullyInstantiated(_popup) ? 1 : 0;
        }
    }

    // The current tank and its type are stored before the strip is built, and "reload data" then
    // reads that tank's item file. For example, tank "4" of type "1" reads Shop1_2.xml, as the
    // loading tests in ButtonListTest show for type 2.
    void OpenTank(const std::string& tank, const std::string& type)
    {
        PermanentStorage::SetLocalString("Current Tank", tank);
        PermanentStorage::SetLocalString(tank + " Tank Type", type);
        // Assigning replaces any strip from an earlier case, which the HardPointer releases.
        _list = HardPointer<ButtonList>(new ButtonList(Element(SHOP_STRIP), _tabs, _slideBar));
        _list->AcceptCommand("reload data");
    }

    void ExpectNoErrors()
    {
        const std::string log = testing_support::ReadLog();
        // Any "ERROR" logged since the last ClearLog fails the test, and the whole log is printed.
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    }

    HardPointer<ButtonList> _list;
    HardPointer<ButtonSet> _tabs;
    HardPointer<SlideBar> _slideBar;
    std::vector<HardPointer<TestReceiver>> _receivers;
    HardPointer<TestReceiver> _popupList;
    // The latest copy of "tav-template"; each new "template" message replaces it.
    HardPointer<XmlElement> _popup;
    // Counts popups found fully instantiated when shown; the popup test compares it with the
    // number of hovers.
    int _popupsFilled = 0;
};

// Tanks 1 to 3 read the first file of types 1 to 3, and tanks 4 to 6 the "_2" file of the same
// types. The guppy goes from 100, 125 and 150 to 150, 190 and 225.
TEST_F(ButtonListGameDataTest, EveryTankTypeSellsEveryItemWithItsIconNameAndDescription)
{
    struct Case {
        const char* tank;
        const char* type;
        int guppyCost;
    };
    // The later tanks read the "_2" file of their type, dearer.
    for (const Case& c : {Case{"1", "1", 100}, Case{"2", "2", 125}, Case{"3", "3", 150}, Case{"4", "1", 150},
             Case{"5", "2", 190}, Case{"6", "3", 225}}) {
        SCOPED_TRACE(std::string("tank ") + c.tank + " of type " + c.type);
        OpenTank(c.tank, c.type);
        // Fish, beauty and comfort counts that every one of the six files is expected to hold; the
        // ASSERT stops the case before a short tab is indexed.
        const std::size_t sizes[] = {7, 4, 7};
        for (int tab = 0; tab < ButtonList::TAB_COUNT; ++tab) {
            ASSERT_EQ(_list->GetItems(tab).size(), sizes[tab]);
            for (const ButtonList::Item& item : _list->GetItems(tab)) {
                EXPECT_TRUE(ResourceManager::FindTexture(item.iconTextureId) != NULL) << item.iconTextureId;
                // Compressor names are kept per tank type: for type 2, "Compressor1" takes its
                // name from "2 Compressor1Name", as DescriptionIsSizedToItsTexts also shows. Its
                // description key is not per type.
                const bool isCompressor = item.id.rfind("Compressor", 0) == 0;
                EXPECT_TRUE(ResourceManager::HasString((isCompressor ? std::string(c.type) + " " : "") + item.id + "Name"))
                    << item.id;
                EXPECT_TRUE(ResourceManager::HasString(item.id + "Desc")) << item.id;
                EXPECT_GE(item.stars, 1) << item.id;
                EXPECT_GT(item.cost, 0) << item.id;
            }
        }
        EXPECT_EQ(_list->GetItems(ButtonList::FISH_TAB)[0].id, "guppy");
        EXPECT_EQ(_list->GetItems(ButtonList::FISH_TAB)[0].cost, c.guppyCost);
        // The strip stores the first fish's name under temp:FirstFishName when it loads.
        EXPECT_EQ(PermanentStorage::GetLocalString("temp:FirstFishName"), "Guppy");
        ExpectNoErrors();
    }
}

// Hovers every cell of every tab once, each scrolled into view first, and expects each popup to be
// filled in full.
TEST_F(ButtonListGameDataTest, EveryItemsPopupIsFilledInFull)
{
    OpenTank("1", "1");
    int shown = 0;
    for (int tab = 0; tab < ButtonList::TAB_COUNT; ++tab) {
        _tabs->SetValue(tab);
        const int count = static_cast<int>(_list->GetItems(tab).size());
        for (int i = 0; i < count; ++i) {
            // Each cell in turn at the strip's left, the mouse on its middle.
            const int beyond = count - ButtonList::VISIBLE_CELLS;
            // beyond is the number of cells past the visible ones. The item is brought to the left
            // edge, or as far left as scrolling allows. For example, with beyond 2, item 1 gives
            // first 1 (slide 0.5, column 0) and item 5 gives first 2 (slide 1.0, column 3).
            const int first = beyond > 0 ? std::min(i, beyond) : 0;
            _slideBar->SetValue(beyond > 0 ? static_cast<float>(first) / static_cast<float>(beyond) : 0.0f);
            // Twenty frames of 0.02 s is 0.4 s. That is past the fifth of a second a step takes to
            // ease, so the strip is at rest, and the strip shows no description while it scrolls.
            for (int frame = 0; frame < 20; ++frame) {
                _list->Update(0.02f);
            }
            const int column = i - first;
            // The strip is at the origin, with cells 4 units in and a pitch of 83. The point is 40
            // units into the cell's column, at y 48, half the strip's 96 height.
            _list->OnMouseMove(4 + column * 83 + 40, 48);
            _list->Update(0.02f);
            ASSERT_EQ(_list->GetHovered(), i) << "tab " << tab;
            ++shown;
            // Leaving above the strip and then a frame drops the hover, so the next cell builds
            // its popup anew.
            _list->OnMouseMove(4 + column * 83 + 40, -20);
            _list->OnMouseLeave();
            _list->Update(0.02f);
        }
    }
    // One complete popup per hovered cell: a missing text in any item's popup makes
    // CheckFullyInstantiated fail and the count fall short.
    EXPECT_EQ(_popupsFilled, shown);
    ExpectNoErrors();
}

// The first level won pays about a hundred coins; five fish, four plants
// and three comforts fill all three bars of the cheapest tank.
TEST_F(ButtonListGameDataTest, ADozenPurchasesWinTheBronzeCup)
{
    OpenTank("1", "1");
    // The first guppy must cost no more than the hundred coins the first level is said to pay.
    EXPECT_LE(_list->GetItems(ButtonList::FISH_TAB)[0].cost, 100);
    const int counts[] = {5, 4, 3};
    const char* const indicators[] = {"1 FishIndicator", "1 BeautyIndicator", "1 ComfortIndicator"};
    for (int tab = 0; tab < ButtonList::TAB_COUNT; ++tab) {
        // The cheapest first.
        std::vector<std::pair<int, int>> byCost;
        for (std::size_t i = 0; i < _list->GetItems(tab).size(); ++i) {
            byCost.emplace_back(_list->GetItems(tab)[i].cost, static_cast<int>(i));
        }
        std::sort(byCost.begin(), byCost.end());
        float indicator = 0.0f;
        for (int n = 0; n < counts[tab]; ++n) {
            // Each booking returns the tab's indicator after it, so the last one is the bar's
            // value after all the purchases.
            indicator = _list->AccountPurchase(tab, byCost[n].second, true);
        }
        // Stored under the tank's indicator name, as the game would after buying.
        PermanentStorage::SetLocalFloat(indicators[tab], indicator);
        // A value from 1 up to but not including 2 means the sum reached the first utility
        // threshold but not the first two together. IndicatorRunsThroughThreeSegments shows the
        // segments' lengths are the thresholds.
        EXPECT_GE(indicator, 1.0f) << "tab " << tab;
        EXPECT_LT(indicator, 2.0f) << "tab " << tab;
    }
    ExpectNoErrors();
}

TEST_F(ButtonListGameDataTest, StripDrawsTheRealCells)
{
    OpenTank("1", "1");
    // Set before the draw so the cells are drawn with this tank value in place.
    PermanentStorage::SetLocalInt("1 Sunlight", 1);
    const struct {
        int tab;
        Rgba colour;
    } cases[] = {{ButtonList::FISH_TAB, {120, 170, 220, 255}}, {ButtonList::COMFORT_TAB, {226, 206, 160, 255}}};
    for (const auto& c : cases) {
        _tabs->SetValue(c.tab);
        _list->Update(0.02f);
        BeginFrame();
        _list->Draw();
        // Inside the second cell, above the icon and below the rim.
        const std::uint32_t pixel = Pixel(4 + 83 + 40, 84);
        EndFrame();
        // The pixel is compared as 0xRRGGBB with the alpha left out; for the fish tab, 120, 170
        // and 220 give 0x78AADC.
        EXPECT_EQ(pixel, (std::uint32_t(c.colour.r) << 16) | (std::uint32_t(c.colour.g) << 8) | c.colour.b)
            << std::hex << pixel;
    }
    ExpectNoErrors();
}

} // namespace
