// Tab sets: the stacking order per player, bringing a rear tab to the front
// with a press, the one-shot notice, and the tabs' own look under the mouse.

#include "WidgetsTestSupport.h"

#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "storage/PermanentStorage.h"
#include "widgets/TabControls.h"

#include <list>

using namespace widgets_test;
using controls_test::TestReceiver;

namespace {

using Order = std::list<int>;

// Three 80 x 30 tabs at x 100, 150 and 200: (215, 115) lies on the second
// and the third, (120, 115) on the first alone.
std::string Tab(int x)
{
    // Each tab is drawn from 80 x 30 pictures at y 100, so neighbouring tabs overlap by 30.
    return "<OneTabControl><position x=\"" + std::to_string(x) + "\" y=\"100\"/>"
           "<textures frontId=\"tab_front\" rearId=\"tab_rear\" activeId=\"tab_active\"/></OneTabControl>";
}

class TabSetTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        AddTexture("tab_front", Solid(80, 30, RED));
        AddTexture("tab_rear", Solid(80, 30, GREY));
        AddTexture("tab_active", Solid(80, 30, GREEN));
        Sound::GetSoundSystem().LoadSample("tab_change", "tab_change.wav", 4);
        // Cleared after the sound is loaded, so each test's log starts empty.
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        // The watcher is dropped before the base fixture tears down.
        _watcher = nullptr;
        WidgetsTest::TearDown();
    }

    void LoadTabs()
    {
        // The tab set's receiver name "Tabs" also names its stored order, "Tabs tab order".
        Load("<ControlContainer><TabSetControl><messageReceiver name=\"Tabs\"/><tabs>" + Tab(100) + Tab(150) +
             Tab(200) + "</tabs></TabSetControl></ControlContainer>");
    }

    WeakPointer<TabSetControl> Tabs() const { return Root<TabSetControl>(); }

    void ClickAt(int x, int y)
    {
        Move(x, y);
        Press(x, y);
        Release(x, y);
    }

    HardPointer<TestReceiver> _watcher{new TestReceiver("Watcher")};
};

// Orders that are too short, repeat a tab or name a tab that does not exist fall back to 0 1 2
// without a report; only a token that is not a number is reported.
TEST_F(TabSetTest, TheOrderComesFromThePlayerAndABrokenOneGivesTheDefault)
{
    struct Case {
        const char* stored;
        Order order;
        bool isReported;
    };
    const Case cases[] = {
        {nullptr, {0, 1, 2}, false},
        {"2 0 1", {2, 0, 1}, false},
        {"1 0", {0, 1, 2}, false},
        {"1 1 0", {0, 1, 2}, false},
        {"0 1 3", {0, 1, 2}, false},
        {"2 x 0", {0, 1, 2}, true},
    };
    for (const Case& c : cases) {
        // Needed on every pass, because dropping the previous tab set writes its order back.
        PermanentStorage::UndefLocalName("Tabs tab order");
        if (c.stored != nullptr) {
            PermanentStorage::SetLocalString("Tabs tab order", c.stored);
        }
        testing_support::ClearLog();
        LoadTabs();
        EXPECT_EQ(Tabs()->GetOrder(), c.order) << (c.stored ? c.stored : "none");
        EXPECT_EQ(testing_support::ReadLog() != "", c.isReported) << (c.stored ? c.stored : "none");
        // Dropping the container destroys the tab set before the next case loads.
        _container = nullptr;
    }
}

TEST_F(TabSetTest, APressOnARearTabBringsItToTheFrontOnceWithItsSoundAndNotice)
{
    LoadTabs();
    MessageServer::SendMessage("Tabs", "report tab change to Watcher");
    MessageServer::SendMessage("Tabs", "set change message tabs changed");

    ClickAt(120, 115);
    EXPECT_EQ(Tabs()->GetOrder(), (Order{0, 1, 2})) << "the front tab stays";
    EXPECT_EQ(CountPlays("tab_change"), 0);

    // At (215, 115) tabs 1 and 2 overlap, and only tab 1, the nearer to the front, reacts.
    Move(215, 115);
    EXPECT_EQ(Tabs()->GetTabs()[1]->GetState(), OneTabControl::ACTIVE_STATE) << "the rear tab on top lights up";
    EXPECT_EQ(Tabs()->GetTabs()[2]->GetState(), OneTabControl::REAR_STATE);
    Press(215, 115);
    EXPECT_EQ(Tabs()->GetOrder(), (Order{1, 0, 2})) << "at the press, before the release";
    Release(215, 115);
    EXPECT_EQ(CountPlays("tab_change"), 1);
    EXPECT_EQ(_watcher->_received, std::vector<std::string>{"tabs changed"});

    // Tab 0 comes back to the front with its sound, but the notice was already sent and does not
    // go out again.
    ClickAt(120, 115);
    EXPECT_EQ(Tabs()->GetOrder(), (Order{0, 1, 2}));
    EXPECT_EQ(CountPlays("tab_change"), 2);
    EXPECT_EQ(_watcher->_received.size(), 1u) << "the notice goes out once";
    EXPECT_EQ(testing_support::ReadLog(), "");

    // Between its operations every tab shows as a rear one; the stored
    // order is written when the tab set goes.
    EXPECT_EQ(Tabs()->GetTabs()[0]->GetState(), OneTabControl::REAR_STATE);
    ClickAt(215, 115);
    // Destroying the tab set writes the order 1 0 2 that the last click left.
    _container = nullptr;
    EXPECT_EQ(PermanentStorage::GetLocalString("Tabs tab order"), "1 0 2");
}

TEST_F(TabSetTest, TheFrontTabIsDrawnOnTop)
{
    LoadTabs();
    ClickAt(215, 115);
    // The mouse is moved off every tab so none shows its lit picture.
    Move(500, 500);
    DrawFrame();
    // After the click the order is 1 0 2, so tab 1 is drawn over both of its neighbours.
    EXPECT_EQ(Pixel(160, 110), 0xFF0000u) << "the second tab, now in front, over the first";
    EXPECT_EQ(Pixel(210, 110), 0xFF0000u) << "and over the third";
    EXPECT_EQ(Pixel(110, 110), 0x808080u);
    EndFrame();
}

TEST_F(TabSetTest, TheChangeMessageNeedsItsReceiverFirst)
{
    LoadTabs();
    // Setting a change message before any receiver is registered is reported.
    MessageServer::SendMessage("Tabs", "set change message early");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _reportTo != \"\""));

    LoadTabs();
    testing_support::ClearLog();
    MessageServer::SendMessage("Tabs", "report tab change to Watcher");
    ClickAt(215, 115);
    // With a receiver but no message, the click sends nothing and the receiver stays set.
    EXPECT_TRUE(_watcher->_received.empty()) << "no message set: nothing sent, nothing cleared";
    MessageServer::SendMessage("Tabs", "report tab change to Watcher");
    // Registering a second receiver while the first is still set is reported.
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: _reportTo == \"\""));
}

} // namespace
