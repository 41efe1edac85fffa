// The shop of the tank screen in the application, on the game's own data:
// the purchase and sale of a fish with the money and the tank's
// bookkeeping, a purchase the money does not cover, the protocol errors the
// shop refuses without moving money, the tank's own shop state across a
// rebuild of the screen, a purchase that wins the cup, and the fish's wish
// for the best item.
#include "ApplicationFixture.h"

#include "app/ControlTree.h"
#include "app/ScriptMap.h"
#include "aquarium/AquariumClasses.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "scenes/SceneClasses.h"
#include "shop/ButtonList.h"
#include "shop/ShopClasses.h"
#include "shop/ShopControl.h"
#include "storage/PermanentStorage.h"

#include "../controls/RecordingAudioDevice.h"
#include "ControlsTestSupport.h"

#include <algorithm>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace app_test {
namespace {

class ShopScreenTest : public ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        EnterACopyOfTheGame();
        if (HasFatalFailure()) {
            return;
        }
        RegisterAquariumClasses();
        RegisterShopClasses();
        RegisterSceneClasses();
        PermanentStorage::SetLocalBool("Story seen", true);
        PermanentStorage::SetLocalBool("Main screen help seen", true);
        // The tank's lesson would hold the shop to its own steps.
        PermanentStorage::SetLocalBool("Want tutorial", false);
        PermanentStorage::SetGlobalBool("splashes", false);
        _fixedStep = 1.0f / 60.0f;
    }

    // The tank screen with the shop on the tab, the player holding the money.
    void OpenShop(int money, int tab)
    {
        PermanentStorage::SetLocalInt("Money", money);
        Start();
        ASSERT_TRUE(_app->IsGameStarted());
        Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
        sound.Shutdown();
        _sound = std::make_shared<sound_testing::RecordingAudioDevice::Record>();
        sound.Init(std::make_unique<sound_testing::RecordingAudioDevice>(_sound, 24,
            Sound::SoundSystemImpl::TRACK_CHANNELS));
        for (const char* sample : {"not_allow", "fish_buy", "fish_sell"}) {
            sound.LoadSample(sample, std::string(sample) + ".wav", 4);
        }
        ScriptMap::RunLuaString("ShowShop()");
        Frames(40);
        Shop().AcceptMessage("set tab " + std::to_string(tab));
        Frames(2);
    }

    static ShopControl& Shop()
    {
        WeakPointer<ShopControl> shop = MessageServer::GetReceiver("New Shop").DynamicCast<ShopControl>();
        EXPECT_TRUE(shop != NULL);
        return *shop;
    }

    static int Int(const std::string& name) { return PermanentStorage::GetLocalIntOrDef(name, -1); }
    static int Cost(int tab, int index) { return Shop().GetList().GetItems(tab)[index].cost; }
    int Plays(const std::string& sample) const { return _sound->CountCalls("Play sound/" + sample + ".wav "); }

    // The number of fish of the kind in the tank, as the tank counts them.
    static int FishInTank(const std::string& kind)
    {
        HardPointer<XmlElement> counts(new XmlElement("Fishes"));
        counts->AppendChild(HardPointer<XmlElement>(new XmlElement(kind)));
        PermanentStorage::SetLocalXml("Fish count", counts);
        MessageServer::SendMessage("Aquarium bottom", "recount Fish count");
        const int amount = PermanentStorage::GetLocalXml("Fish count")->GetFirstChildElement()->GetIntAttribute("amount");
        PermanentStorage::UndefLocalName("Fish count");
        return amount;
    }

    std::shared_ptr<sound_testing::RecordingAudioDevice::Record> _sound;
};

TEST_F(ShopScreenTest, AFishIsBoughtAndSoldOnceWithItsMoneyAndBookkeeping)
{
    OpenShop(1000, ButtonList::FISH_TAB);
    ShopControl& shop = Shop();
    ASSERT_EQ(shop.GetList().GetItems(ButtonList::FISH_TAB)[0].id, "guppy");
    const int cost = Cost(ButtonList::FISH_TAB, 0);
    const int price = ButtonList::GetSellPrice(cost);
    shop.GetList().SetHovered(0);
    shop.AcceptMessage("plus");
    EXPECT_EQ(Int("Money"), 1000 - cost);
    EXPECT_EQ(Int("guppyAmount"), 1);
    EXPECT_EQ(Int("1 FishCost"), cost);
    EXPECT_EQ(PermanentStorage::GetLocalString("1 LastItemBougth"), "fish guppy");
    EXPECT_EQ(Int("1 SameItemsBougthCounter"), 1);
    EXPECT_GT(PermanentStorage::GetLocalFloat("1 FishIndicator"), 0.0f);
    EXPECT_EQ(FishInTank("guppy"), 1);
    EXPECT_EQ(Plays("fish_buy"), 1);

    // The minus of its cell opens the dialog; the confirm sells it.
    shop.AcceptMessage("minus");
    Frames(2);
    EXPECT_EQ(MessageServer::SendMessageReply("Shop modal dialog", "get state"), "starting");
    shop.AcceptMessage("minus confirmed guppy");
    EXPECT_EQ(Int("Money"), 1000 - cost + price);
    EXPECT_EQ(Int("guppyAmount"), 0);
    EXPECT_EQ(Int("1 FishCost"), 0);
    EXPECT_EQ(Plays("fish_sell"), 1);
    testing_support::ClearLog();

    // A second confirm while the dialog fades, or of a fish it did not
    // offer, pays nothing.
    for (const char* confirm : {"minus confirmed guppy", "minus confirmed shark"}) {
        shop.AcceptMessage(confirm);
        EXPECT_EQ(Int("Money"), 1000 - cost + price) << confirm;
        EXPECT_EQ(Int("guppyAmount"), 0) << confirm;
    }
    EXPECT_TRUE(checks::Logged("The shop has no open sale of the fish 'guppy'; nothing is paid"));
    EXPECT_TRUE(checks::Logged("The shop has no open sale of the fish 'shark'; nothing is paid"));
    Frames(60);
    EXPECT_EQ(FishInTank("guppy"), 0);
    EXPECT_EQ(Plays("fish_sell"), 1);
}

// A shop whose file lacks its tip settings is named, opens and sells; the
// tip a third purchase in a row would bring does not show.
TEST_F(ShopScreenTest, AShopWithoutItsTipSettingsIsNamedAndSellsWithoutTips)
{
    const std::string file = _folder + "game/data/ui/shop_screen_templates.xml";
    std::string text = testing_support::ReadFile(file);
    const std::size_t at = text.find("<SpecialMessage ");
    ASSERT_NE(at, std::string::npos);
    text.erase(at, text.find("/>", at) + 2 - at);
    testing_support::WriteFile(file, text);
    OpenShop(1000, ButtonList::FISH_TAB);
    EXPECT_TRUE(checks::Logged("ShopControl has no element \"SpecialMessage\"")) << testing_support::ReadLog();
    ShopControl& shop = Shop();
    shop.GetList().SetHovered(0);
    for (int purchase = 0; purchase < 3; ++purchase) {
        shop.AcceptMessage("plus");
        Frames(2);
    }
    EXPECT_EQ(Int("guppyAmount"), 3);
    EXPECT_EQ(Int("1 SameItemsBougthCounter"), 3);
    EXPECT_FALSE(MessageServer::IsReceiverRegistered("SpecialMessage"));
}

TEST_F(ShopScreenTest, APurchaseTheMoneyDoesNotCoverChangesNothing)
{
    OpenShop(10, ButtonList::FISH_TAB);
    ShopControl& shop = Shop();
    shop.GetList().SetHovered(0);
    const std::string lastItem = PermanentStorage::GetLocalStringOrDef("1 LastItemBougth", "None");
    shop.AcceptMessage("plus");
    Frames(2);
    EXPECT_EQ(Int("Money"), 10);
    EXPECT_EQ(Int("guppyAmount"), 0);
    EXPECT_EQ(PermanentStorage::GetLocalStringOrDef("1 LastItemBougth", "None"), lastItem);
    EXPECT_EQ(FishInTank("guppy"), 0);
    EXPECT_EQ(Plays("not_allow"), 1);
    EXPECT_EQ(MessageServer::SendMessageReply("NotEnouthMoney", "name of top"), "NotEnouthMoneyTemplate");
    EXPECT_EQ(Plays("fish_buy"), 0);
    EXPECT_EQ(ErrorReports(), 0) << testing_support::ReadLog();
}

TEST_F(ShopScreenTest, MessagesWithoutTheirItemAreReportedAndMoveNoMoney)
{
    OpenShop(500, ButtonList::BEAUTY_TAB);
    ShopControl& shop = Shop();
    testing_support::ClearLog();
    struct Case {
        std::vector<std::string> messages;
        const char* report;
    };
    const Case cases[] = {
        {{"placed"}, "Assertion failed: _beauty >= 0"},
        {{"confirmed item sell fern"}, "Assertion failed: _beauty >= 0"},
        {{"item sell rock"}, "Assertion failed: i < _content->_content[1].size()"},
        {{"minus confirmed guppy"}, "The shop has no open sale of the fish 'guppy'"},
        {{"buy everything"}, "The shop does not know the message 'buy everything'"},
        // A fern the player does not own (the count says none) is not paid
        // for: the books refuse the sale before any money moves.
        {{"item sell fern", "confirmed item sell fern"}, "Shop item 'fern' is sold with none owned"},
    };
    for (const Case& c : cases) {
        const std::string message = c.messages.back();
        for (const std::string& each : c.messages) {
            shop.AcceptMessage(each);
        }
        EXPECT_TRUE(checks::Logged(c.report)) << message;
        EXPECT_EQ(Int("Money"), 500) << message;
    }
    Frames(10);
    EXPECT_EQ(Int("Money"), 500);
}

TEST_F(ShopScreenTest, EachTankKeepsItsShopTabAndScrollAcrossARebuild)
{
    PermanentStorage::SetLocalString("Current Tank", "2");
    PermanentStorage::SetLocalString("2 Tank Type", "1");
    OpenShop(1000, ButtonList::FISH_TAB);
    Shop().GetSlideBar().SetValue(0.5f);
    Frames(30);
    const float shown = Shop().GetSlideBar().GetValue();
    Shop().GetList().SetHovered(1);
    Shop().AcceptMessage("plus");
    EXPECT_EQ(Int("2 FishCost"), Cost(ButtonList::FISH_TAB, 1));
    EXPECT_EQ(Int("1 FishCost"), -1);

    // The tank screen again, as after a restart: the fish tab at its place.
    ScriptMap::RunLuaString("ShowShop()");
    Frames(40);
    EXPECT_EQ(Shop().GetTab(), 0) << "the fish tab";
    EXPECT_FLOAT_EQ(Shop().GetSlideBar().GetValue(), shown);
    EXPECT_EQ(ErrorReports(), 0) << testing_support::ReadLog();
}

// Indicator bars that pass on every message they are sent, noting the cup
// marks' "overcup" ones, in order, with the bar's name.
class OvercupSpies {
public:
    explicit OvercupSpies(std::vector<std::string>& said)
    {
        for (const char* name : {"FishIndicator", "BeautyIndicator", "ComfortIndicator"}) {
            WeakPointer<MessageReceiver> bar = MessageServer::GetReceiver(name);
            EXPECT_TRUE(bar != NULL) << name;
            MessageServer::UnregisterReceiver(name, bar);
            _bars.push_back(bar);
            _spies.push_back(std::make_unique<controls_test::TestReceiver>(name));
            _spies.back()->_onMessage = [&said, bar, name](const std::string& message) {
                if (message.rfind("overcup", 0) == 0) {
                    said.push_back(std::string(name) + ": " + message);
                }
                if (bar.IsAlive()) {
                    bar->AcceptMessage(message);
                }
            };
        }
    }

    ~OvercupSpies()
    {
        for (std::size_t i = 0; i < _spies.size(); ++i) {
            const std::string name = _spies[i]->GetReceiverName();
            _spies[i].reset();
            if (_bars[i].IsAlive()) {
                MessageServer::RegisterReceiver(name, _bars[i]);
            }
        }
    }

private:
    std::vector<WeakPointer<MessageReceiver>> _bars;
    std::vector<std::unique_ptr<controls_test::TestReceiver>> _spies;
};

// A purchase that carries the last indicator below the mark over it wins
// bronze once: the bars move their cup marks one after another, and the
// shop's script hears of the cup once.
TEST_F(ShopScreenTest, APurchaseOverTheMarkWinsBronzeAndTellsTheBarsInOrder)
{
    PermanentStorage::SetLocalInt("1 FishCost", 990);
    PermanentStorage::SetLocalFloat("1 FishIndicator", 0.99f);
    for (const char* tab : {"Beauty", "Comfort"}) {
        PermanentStorage::SetLocalFloat(std::string("1 ") + tab + "Indicator", 1.0f);
    }
    OpenShop(1000, ButtonList::FISH_TAB);
    ASSERT_EQ(PermanentStorage::GetLocalString("1 Cup"), "None");
    std::vector<std::string> said;
    {
        OvercupSpies spies(said);
        Shop().GetList().SetHovered(0);
        Shop().AcceptMessage("plus");
        EXPECT_GE(PermanentStorage::GetLocalFloat("1 FishIndicator"), 1.0f);
        EXPECT_EQ(PermanentStorage::GetLocalString("1 Cup"), "Bronze");
        // The reveal, and time for a second award that must not come.
        Frames(250);
    }
    // The orders, then the moves they delay (each bar sends its own).
    const std::vector<std::string> inOrder{"FishIndicator: overcup 2.25", "BeautyIndicator: overcup 2.5",
        "ComfortIndicator: overcup 2.75", "FishIndicator: overcup_now", "BeautyIndicator: overcup_now",
        "ComfortIndicator: overcup_now"};
    EXPECT_EQ(said, inOrder);
    EXPECT_EQ(PermanentStorage::GetLocalString("1 Cup"), "Bronze");
    const std::string log = testing_support::ReadLog();
    int wins = 0;
    for (std::size_t at = log.find("Shop: Won a cup"); at != std::string::npos; at = log.find("Shop: Won a cup", at + 1)) {
        ++wins;
    }
    EXPECT_EQ(wins, 1) << log;
    EXPECT_EQ(ErrorReports(), 0) << log;
}

TEST_F(ShopScreenTest, FishWishForTheBestAffordableItem)
{
    OpenShop(1000, ButtonList::BEAUTY_TAB);
    const std::string wish = MessageServer::SendMessageReply("New Shop", "get hint icon");
    EXPECT_TRUE(wish.rfind("fish ", 0) == 0 || wish.rfind("beauty ", 0) == 0 || wish.rfind("comfort ", 0) == 0)
        << wish;
    // Every indicator full for the tank's cup: nothing to wish for.
    for (const char* name : {"1 FishIndicator", "1 BeautyIndicator", "1 ComfortIndicator"}) {
        PermanentStorage::SetLocalFloat(name, 1.0f);
    }
    EXPECT_EQ(MessageServer::SendMessageReply("New Shop", "get hint icon"), "");
    // Nothing affordable: nothing either.
    PermanentStorage::SetLocalFloat("1 FishIndicator", 0.0f);
    PermanentStorage::SetLocalInt("Money", 0);
    EXPECT_EQ(MessageServer::SendMessageReply("New Shop", "get hint icon"), "");
}

// The fish's wish among the game's goods (Shop1.xml; a utility is the cost
// over the tab's mark of the current cup: 1000, 500, 600 below bronze,
// 4000, 2400, 750 from silver on): only items that cost less than the money,
// are not owned and belong to a tab below its cup, and of those only the
// ones within four fifths of the best, are wished for; a best below 0.05
// only for a player who has not had a first fish wish.
TEST_F(ShopScreenTest, FishWishAmongTheBestItemsLeftToBuy)
{
    struct Item {
        int tab;
        const char* id;
    };
    struct Case {
        const char* name;
        int money;
        float fishAndComfortIndicators;
        float beautyIndicator;
        bool isFeedOwned;
        const char* cup;
        bool hadFirstFishWish;
        bool inTutorial;
        std::vector<Item> wishes;
    };
    const int beauty = ButtonList::BEAUTY_TAB;
    const int comfort = ButtonList::COMFORT_TAB;
    const Case cases[] = {
        // guppy 0.1 and shell 0.16: the guppy is below four fifths of the shell.
        {"the best only", 101, 0.0f, 0.0f, false, "None", false, false, {{beauty, "shell"}}},
        {"a cost equal to the money is out", 80, 0.0f, 0.0f, false, "None", false, false, {}},
        // fern 0.24 and Feed 0.25 stay, shell 0.16 and tetra 0.15 do not.
        {"two near the best", 151, 0.0f, 0.0f, false, "None", false, false, {{beauty, "fern"}, {comfort, "Feed"}}},
        {"a tab at its cup is out", 151, 0.0f, 1.0f, false, "None", false, false, {{comfort, "Feed"}}},
        {"an owned comfort is out", 151, 0.0f, 0.0f, true, "None", false, false, {{beauty, "fern"}}},
        {"nothing affordable", 50, 0.0f, 0.0f, false, "None", false, false, {}},
        // From silver on: shell 0.033 the best, below 0.05 (the indicators
        // at 2.0 are below the gold cup).
        {"a small best", 101, 2.0f, 2.0f, false, "Silver", false, false, {}},
        {"a small best for the first wish", 101, 2.0f, 2.0f, false, "Silver", true, false, {{beauty, "shell"}}},
        {"the tutorial wishes the first beauty item", 0, 0.0f, 0.0f, false, "None", false, true, {{beauty, "fern"}}},
    };
    OpenShop(0, ButtonList::BEAUTY_TAB);
    const ButtonList& list = Shop().GetList();
    for (const Case& c : cases) {
        PermanentStorage::SetLocalInt("Money", c.money);
        PermanentStorage::SetLocalFloat("1 FishIndicator", c.fishAndComfortIndicators);
        PermanentStorage::SetLocalFloat("1 BeautyIndicator", c.beautyIndicator);
        PermanentStorage::SetLocalFloat("1 ComfortIndicator", c.fishAndComfortIndicators);
        PermanentStorage::SetLocalInt("1 Feed", c.isFeedOwned ? 1 : 0);
        PermanentStorage::SetLocalString("1 Cup", c.cup);
        PermanentStorage::SetLocalBool("FirstFishWish", c.hadFirstFishWish);
        PermanentStorage::SetLocalBool("temp:inTutorial", c.inTutorial);
        std::set<std::string> expected;
        for (const Item& item : c.wishes) {
            const std::vector<ButtonList::Item>& items = list.GetItems(item.tab);
            const auto found = std::find_if(
                items.begin(), items.end(), [&](const ButtonList::Item& i) { return i.id == item.id; });
            ASSERT_NE(found, items.end()) << item.id;
            const char* const words[] = {"fish ", "beauty ", "comfort "};
            expected.insert(words[item.tab] + found->iconTextureId);
        }
        // The pick is random: enough questions to meet every candidate.
        std::set<std::string> wished;
        for (int i = 0; i < 60; ++i) {
            wished.insert(MessageServer::SendMessageReply("New Shop", "get hint icon"));
        }
        if (expected.empty()) {
            expected.insert("");
        }
        EXPECT_EQ(wished, expected) << c.name;
    }
    EXPECT_EQ(ErrorReports(), 0) << testing_support::ReadLog();
}

} // namespace
} // namespace app_test
