/*
 * Tests how ZOrderControl turns its settings into a swimming volume and keeps its clients in the
 * storage variable "1 Aquarium bottom". Each test fills that variable with StoreContent, builds
 * the tank with MakeTank, and then compares ClientIds against what StoredContent reads back. Test
 * clients appear there as "TestTankControl:id", and other elements by their tag. A commit writes
 * the tank's clients into the variable, and so does releasing the tank, so some tests set the tank
 * to nullptr before reading the store.
 */
#include "AquariumTestSupport.h"

#include "aquarium/ZOrderControl.h"
#include "controls/MessageServer.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

namespace aquarium_test {
namespace {

using Ids = std::vector<std::string>;

class TankManagerTest : public AquariumTest {};

TEST_F(TankManagerTest, SettingsGiveTheSwimmingVolume)
{
    HardPointer<ZOrderControl> tank = MakeTank(TankXml("", "<safe minX=\"200\" maxX=\"600\"/>"));
    EXPECT_TRUE(tank->IsTank());
    EXPECT_EQ(tank->GetMinZ(), 0.1f);
    EXPECT_EQ(tank->GetSwimY(true), 20.0f);
    EXPECT_EQ(tank->GetSwimY(false), 210.0f);
    EXPECT_EQ(tank->GetInvisibleRange(), (std::vector<int>{100, 700}));
    EXPECT_EQ(tank->GetStateVariableName(), "1 Aquarium bottom");
    // With no fish, the X range is the safe bounds of 200..600 rather than the tank's own 10..790.
    EXPECT_EQ(tank->GetMinX(), 200.0f) << "no fish: the safe bounds";
    EXPECT_EQ(tank->GetMaxX(), 600.0f);
    EXPECT_EQ(testing_support::ReadLog(), "");
    tank = nullptr;

    // Six clients of depth 0.5 are one more than five, so the safe bounds give way to the whole
    // tank even though they are still set.
    std::string six;
    for (int i = 0; i < 6; ++i) {
        six += ClientXml("f" + std::to_string(i), 0.5f);
    }
    StoreContent(six);
    tank = MakeTank(TankXml("", "<safe minX=\"200\" maxX=\"600\"/>"));
    EXPECT_EQ(tank->GetFishCount(), 6);
    EXPECT_EQ(tank->GetMinX(), 10.0f) << "more than five fish: the whole tank";
    EXPECT_EQ(tank->GetMaxX(), 790.0f);
    tank = nullptr;

    tank = MakeTank();
    EXPECT_EQ(tank->GetMinX(), 10.0f) << "without safe bounds";
}

TEST_F(TankManagerTest, MinimumHeightIsChecked)
{
    // minY is 19, one below the limit of 20 that the reported assertion names.
    MakeTank("<ZOrderControl minZ=\"0\" minY=\"19\" maxY=\"400\" minX=\"0\" maxX=\"800\" invisibleMinX=\"0\" "
             "invisibleMaxX=\"800\"><messageReceiver name=\"Aquarium bottom\"/><caustica><animation "
             "animationId=\"caustic\"/><causticBottom widthBottom=\"800\" height=\"100\" light=\"0\"/><causticTop "
             "offset=\"0\" widthTop=\"800\" widthBottom=\"800\" height=\"100\" light=\"0\"/></caustica>"
             "</ZOrderControl>");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: MIN_Y >= 20"));
}

TEST_F(TankManagerTest, NewPlayerGetsAnEmptyTankAndTheVariable)
{
    HardPointer<ZOrderControl> tank = MakeTank();
    EXPECT_TRUE(tank->GetClients().empty());
    // An empty Ids list means the variable exists and holds an empty state. Where nothing is
    // written at all, the store reads "(none)", as in the no-storage test below.
    EXPECT_EQ(StoredContent(), Ids{}) << "created holding an empty state";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// The clients come back in stored order; a commit writes them in client
// order with the shop's state last, and so does the tank when it goes.
TEST_F(TankManagerTest, ContentIsStoredAtCommitAndRebuilt)
{
    StoreContent(ClientXml("a", 0.5f) + ClientXml("b", 0.2f) + ClientXml("c", 0.9f, 0, 0, "#ff0000", 40, "WaterPlant") +
                 "<shopState page=\"2\"/>");
    HardPointer<ZOrderControl> tank = MakeTank();
    EXPECT_EQ(ClientIds(*tank), (Ids{"a", "b", "c"}));
    EXPECT_EQ(tank->GetFishCount(), 2) << "water plants are not fish";
    ASSERT_EQ(tank->GetFishMap().count("Guppy"), 1u);
    EXPECT_EQ(tank->GetFishMap().at("Guppy").size(), 2u);
    EXPECT_EQ(tank->GetPlantPoints().size(), 1u);

    // Drawing sorts by depth from the front: c (0.9), a (0.5), b (0.2).
    DrawFrame(*tank);
    EXPECT_EQ(ClientIds(*tank), (Ids{"c", "a", "b"})) << "sorted front to back by the draw";
    // The variable is emptied before the commit, so the four entries can only come from the live
    // clients and the shop state, not from the old value.
    PermanentStorage::SetLocalXml("1 Aquarium bottom", Element("<ZOrderControlState/>"));
    ASSERT_TRUE(PermanentStorage::Commit());
    EXPECT_EQ(StoredContent(), (Ids{"TestTankControl:c", "TestTankControl:a", "TestTankControl:b", "shopState"}));

    // "clear" drops the clients but leaves the store alone; the release then writes an empty tank
    // holding only shopState.
    tank->AcceptMessage("clear");
    EXPECT_TRUE(tank->GetClients().empty());
    EXPECT_EQ(StoredContent().size(), 4u) << "clearing does not touch the store";
    tank = nullptr;
    EXPECT_EQ(StoredContent(), Ids{"shopState"}) << "the last save as the tank goes";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(TankManagerTest, ContentSurvivesARestartOfTheProgram)
{
    StoreContent(ClientXml("a", 0.5f) + ClientXml("b", 0.7f));
    HardPointer<ZOrderControl> tank = MakeTank();
    tank = nullptr;
    // Shutting down and loading again means the second tank can only get a and b from the store,
    // since the first tank was released before that.
    ASSERT_TRUE(PermanentStorage::Shutdown());
    PermanentStorage::Load();
    PermanentStorage::SetGlobalString("temp:locale", "en");
    tank = MakeTank();
    EXPECT_EQ(ClientIds(*tank), (Ids{"a", "b"}));
}

TEST_F(TankManagerTest, WithoutStorageTheDefaultLayoutIsShownAndNothingWritten)
{
    // With useStorage off, the clients come from defaultLayout, and neither the commit nor the
    // release writes the variable.
    HardPointer<ZOrderControl> tank =
        MakeTank(TankXml("useStorage=\"false\"", "<defaultLayout>" + ClientXml("d", 0.3f) + "</defaultLayout>"));
    EXPECT_EQ(ClientIds(*tank), Ids{"d"});
    ASSERT_TRUE(PermanentStorage::Commit());
    tank = nullptr;
    EXPECT_EQ(StoredContent(), Ids{"(none)"});
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// Leaving the tank stores the clients in reverse, each told "unMount".
TEST_F(TankManagerTest, SaveContentStoresInReverseAndLoadContentDropsPlants)
{
    StoreContent(ClientXml("a", 0.5f) + ClientXml("p", 0.5f, 0, 0, "#00ff00", 40, "WaterPlant"));
    HardPointer<ZOrderControl> tank = MakeTank();
    // The clients were loaded as a then p, so storing them in reverse gives p then a.
    MessageServer::SendMessage("Aquarium bottom", "Save Content");
    EXPECT_EQ(StoredContent(), (Ids{"TestTankControl:p", "TestTankControl:a"}));
    for (TestTankControl* client : TestTankControl::Live()) {
        EXPECT_EQ(client->_commands, Ids{"unMount"});
    }
    MessageServer::SendMessage("Aquarium bottom", "Load Content");
    EXPECT_EQ(ClientIds(*tank), (Ids{"p", "a"}));
    // Live()[0] is p, the first one built by the reload; only the plant is told "drop".
    EXPECT_EQ(TestTankControl::Live()[0]->_commands, Ids{"drop"}) << "the plant";
    EXPECT_EQ(TestTankControl::Live()[1]->_commands, Ids{});
}

// Content this version cannot build is reported, the rest loads, and the
// next save writes it back unchanged before the shop's state.
TEST_F(TankManagerTest, HostileContentIsReportedAndKept)
{
    // The store mixes an unknown element, a known control that is no tank client, and a shopState
    // that is not last. The last of these triggers the reported assertion, yet b after it still
    // loads.
    StoreContent(ClientXml("a", 0.5f) + "<BogusControl keep=\"yes\"><inner value=\"1\"/></BogusControl>" +
                 "<shopState page=\"1\"/>" + "<RecordingControl name=\"R\"/>" + ClientXml("b", 0.3f));
    HardPointer<ZOrderControl> tank = MakeTank();
    EXPECT_TRUE(checks::Logged("Tank content: 'BogusControl' is no tank client; kept unchanged"));
    EXPECT_TRUE(checks::Logged("Tank content: 'RecordingControl' is no tank client; kept unchanged"));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: ss->GetNextElement() == NULL"));
    EXPECT_EQ(ClientIds(*tank), (Ids{"a", "b"}));
    RunFrames(*tank, 2);
    EXPECT_EQ(TestTankControl::Live()[0]->_updates, 2);

    ASSERT_TRUE(PermanentStorage::Commit());
    // The kept elements are written after the clients and before shopState, with their attributes
    // and children as they were.
    EXPECT_EQ(StoredContent(),
        (Ids{"TestTankControl:a", "TestTankControl:b", "BogusControl", "RecordingControl", "shopState"}));
    WeakPointer<XmlElement> bogus = PermanentStorage::GetLocalXml("1 Aquarium bottom")->FindChildElement("BogusControl");
    EXPECT_EQ(bogus->GetAttributeValue("keep"), "yes");
    EXPECT_EQ(bogus->FindChildElement("inner")->GetAttributeValue("value"), "1");
}

TEST_F(TankManagerTest, ClientsLeavingInOneUpdateAreAllRemovedAfterIt)
{
    // x and y carry leave="true", so they ask to leave during the update, and both are gone once
    // it ends.
    StoreContent(ClientXml("a", 0.5f) + "<TestTankControl id=\"x\" depth=\"0.4\" colour=\"#ffffff\" leave=\"true\"/>" +
                 ClientXml("b", 0.3f) + "<TestTankControl id=\"y\" depth=\"0.2\" colour=\"#ffffff\" leave=\"true\"/>");
    HardPointer<ZOrderControl> tank = MakeTank();
    tank->Update(0.05f);
    EXPECT_EQ(ClientIds(*tank), (Ids{"a", "b"}));
    EXPECT_EQ(tank->GetFishMap().at("Guppy").size(), 4u) << "the kinds keep them until the next reload";
    // The client at index 1 saw exactly one update, so the removals waited until the whole update
    // was over.
    EXPECT_EQ(TestTankControl::Live()[1]->_updates, 1) << "each left after its own update";

    // Removals still queued when the content is built anew go with the old
    // clients: the new ones all stay, though the allocator puts them where
    // old ones stood (a queued pointer compares by address).
    for (const WeakPointer<ZOrderClientControl>& client : std::vector<WeakPointer<ZOrderClientControl>>(
             tank->GetClients().begin(), tank->GetClients().end())) {
        // Each removal is queued twice before the reload, and none of them is carried out until
        // the next Update, by which time the old clients are already gone.
        tank->RemoveFish(client);
        tank->RemoveFish(client);
    }
    StoreContent(ClientXml("c", 0.5f) + ClientXml("d", 0.3f));
    tank->AcceptMessage("Load Content");
    ASSERT_EQ(ClientIds(*tank), (Ids{"c", "d"}));
    tank->Update(0.05f);
    EXPECT_EQ(ClientIds(*tank), (Ids{"c", "d"})) << "rebuilding the content drops the requests";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// Three squares over one another: the earlier of the two at the front depth
// is on top, frame after frame.
TEST_F(TankManagerTest, DepthOrderDecidesWhatIsOnTop)
{
    // The blue square is at depth 0.2; green and red are both at 0.8. Pixel (430,430) lies where
    // green and red overlap, and green winning means the earlier client of equal depth stays in
    // front, while (405,405) is covered by blue alone.
    StoreContent(ClientXml("back", 0.2f, 400, 400, "#0000ff") + ClientXml("first", 0.8f, 410, 410, "#00ff00") +
                 ClientXml("second", 0.8f, 420, 420, "#ff0000"));
    HardPointer<ZOrderControl> tank = MakeTank();
    for (int frame = 0; frame < 100; ++frame) {
        RunFrames(*tank, 1);
        ASSERT_EQ(ReadPixelAt(430, 430), (Rgb{0, 255, 0})) << "frame " << frame;
        ASSERT_EQ(ReadPixelAt(405, 405), (Rgb{0, 0, 255})) << "frame " << frame;
    }
    EXPECT_EQ(ClientIds(*tank), (Ids{"first", "second", "back"}));
}

TEST_F(TankManagerTest, ShopStateIsKeptWithTheContent)
{
    HardPointer<ZOrderControl> tank = MakeTank();
    // Before any shop state is stored, "set" writes an empty shopState into the variable.
    tank->AcceptMessage("shop set in Shop state");
    EXPECT_EQ(PermanentStorage::GetLocalXml("Shop state")->PeekName(), "shopState") << "an empty state at first";
    PermanentStorage::SetLocalXml("Shop state", Element("<shopState page=\"3\"/>"));
    // "get" takes page 3 from the variable; two commits in a row still leave a single shopState
    // holding that page.
    tank->AcceptMessage("shop get from Shop state");
    ASSERT_TRUE(PermanentStorage::Commit());
    ASSERT_TRUE(PermanentStorage::Commit());
    EXPECT_EQ(StoredContent(), Ids{"shopState"});
    EXPECT_EQ(PermanentStorage::GetLocalXml("1 Aquarium bottom")->FindChildElement("shopState")->GetAttributeValue("page"),
        "3");
}

TEST_F(TankManagerTest, ChangeAquariumSwitchesToTheCurrentTankOnce)
{
    StoreContent(ClientXml("one", 0.5f));
    // Tank 2 gets a type and its own stored content before the tank is built, so "Change Aquarium"
    // has a saved state to switch to.
    PermanentStorage::SetLocalString("2 Tank Type", "1");
    PermanentStorage::SetLocalXml("2 Aquarium bottom",
        Element("<ZOrderControlState>" + ClientXml("two", 0.5f) + "</ZOrderControlState>"));
    HardPointer<ZOrderControl> tank = MakeTank();
    PermanentStorage::SetLocalString("Current Tank", "2");
    // Switching saves tank 1 under its own variable and rebuilds from "2 Aquarium bottom".
    tank->AcceptMessage("Change Aquarium");
    EXPECT_EQ(ClientIds(*tank), Ids{"two"});
    EXPECT_EQ(tank->GetStateVariableName(), "2 Aquarium bottom");
    EXPECT_EQ(StoredContent(), Ids{"TestTankControl:one"}) << "the first tank saved as it was left";
    // The second switch, with the current tank unchanged, builds nothing, which leaves one live
    // client.
    tank->AcceptMessage("Change Aquarium");
    EXPECT_EQ(TestTankControl::Live().size(), 1u);
}

} // namespace
} // namespace aquarium_test
