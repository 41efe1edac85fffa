// The tank's commands as the shop, the tutorial and the scripts send them:
// fish bought and sold, the joy at a new comfort, fish commands, scared
// fish, counts, and the bad texts that change nothing.

#include "FishTestSupport.h"
#include "TankTalkRecorder.h"

#include "Utilites/Float.h"
#include "aquarium/FishStates.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

namespace aquarium_test {
namespace {

using Lines = std::vector<std::string>;

class TankMessagesTest : public FishTest {
protected:
    // The commands each test client got, by id, in client order.
    static std::vector<Lines> Commands()
    {
        std::vector<Lines> commands;
        for (TestTankControl* client : TestTankControl::Live()) {
            commands.push_back(client->_commands);
        }
        return commands;
    }

    static int Amount(const std::string& variable, const std::string& kind)
    {
        return PermanentStorage::GetLocalXml(variable)->FindChildElement(kind)->GetIntAttributeOr("amount", -1);
    }
};

TEST_F(TankMessagesTest, AddDropsAFishInAndRecountCountsTheKinds)
{
    TankTalkRecorder talk;
    PermanentStorage::SetLocalString("current tutorial", "buy fish");
    HardPointer<ZOrderControl> tank = MakeFishTank(RestoredFishXml("tetra", 200.0f, 100.0f, 100));
    tank->AcceptMessage("add guppy");
    ASSERT_EQ(Fish(*tank).size(), 2u);
    HardPointer<FishControl> guppy = Fish(*tank)[1];
    EXPECT_EQ(guppy->GetName(), "guppy");
    EXPECT_EQ(guppy->GetStateId(), FishStates::BUY) << "dropping in";
    EXPECT_EQ(tank->GetFishCount(), 2);
    EXPECT_EQ(tank->GetFishMap().at("guppy").size(), 1u);
    EXPECT_EQ(tank->QueryMessage("iconTextureId"), "") << "a fish is never held";
    EXPECT_EQ(talk.Take(), Lines{"TutorialControl: hide"}) << "the tutorial's buying step ends";

    FishFrames(*tank, 180, 1.0f / 60.0f, false);
    EXPECT_NE(guppy->GetStateId(), FishStates::BUY) << "in the water after 3 s";
    EXPECT_LT(guppy->GetY(), tank->GetMaxY());

    PermanentStorage::SetLocalXml(
        "Fish counts", Element("<counts><guppy amount=\"7\"/><tetra/><snail amount=\"2\"/></counts>"));
    tank->AcceptMessage("recount Fish counts");
    EXPECT_EQ(Amount("Fish counts", "guppy"), 1);
    EXPECT_EQ(Amount("Fish counts", "tetra"), 1);
    EXPECT_EQ(Amount("Fish counts", "snail"), 0) << "no fish of the kind";
    EXPECT_EQ(tank->GetFishMap().size(), 3u) << "the kind looked up is listed, empty";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// The fish of the kind nearest the middle of the front floor leaves; the
// others stay, and the kind list forgets it at once.
TEST_F(TankMessagesTest, SubSellsTheFishOfTheKindNearestTheCentre)
{
    HardPointer<ZOrderControl> tank = MakeFishTank(
        RestoredFishXml("guppy", 150.0f, 60.0f, 270) + RestoredFishXml("guppy", 420.0f, 60.0f, 250) +
        RestoredFishXml("tetra", 400.0f, 40.0f, 280) + RestoredFishXml("guppy", 400.0f, 300.0f, 200));
    HardPointer<FishControl> nearest = Fish(*tank)[1];
    tank->AcceptMessage("sub guppy");
    EXPECT_EQ(nearest->GetStateId(), FishStates::SOLD);
    EXPECT_EQ(tank->GetFishMap().at("guppy").size(), 2u);
    EXPECT_EQ(tank->GetFishCount(), 4) << "selling does not lower the count";
    FishFrames(*tank, 230, 1.0f / 60.0f, false);
    EXPECT_EQ(Fish(*tank).size(), 4u) << "still swimming away";
    FishFrames(*tank, 20, 1.0f / 60.0f, false);
    std::vector<HardPointer<FishControl>> left = Fish(*tank);
    ASSERT_EQ(left.size(), 3u) << "gone after 4 s";
    for (const HardPointer<FishControl>& fish : left) {
        EXPECT_NE(fish, nearest);
        EXPECT_NE(fish->GetStateId(), FishStates::SOLD);
    }
    nearest = nullptr;

    tank->AcceptMessage("sub snail");
    EXPECT_EQ(Fish(*tank).size(), 3u) << "no fish of the kind: nothing sold";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// Two of three fish near the new comfort: the two, then the first two of
// the list again, four in all; plants never.
TEST_F(TankMessagesTest, ComfortGladdensFourFish)
{
    const struct {
        const char* point;
        std::vector<Lines> commands;
    } cases[] = {
        {"400,300", {{"show harts"}, {"show harts", "show harts"}, {"show harts"}, {}}},
        {"100,100", {{"show harts", "show harts"}, {"show harts"}, {"show harts"}, {}}},
        // None near: one walk over the list, which holds only three fish.
        {"790,590", {{"show harts"}, {"show harts"}, {"show harts"}, {}}},
    };
    StoreContent(ClientXml("far", 0.5f, 100, 100) + ClientXml("near1", 0.5f, 380, 320) +
                 ClientXml("near2", 0.5f, 550, 200) + ClientXml("plant", 0.5f, 400, 300, "#00ff00", 40, "WaterPlant"));
    HardPointer<ZOrderControl> tank = MakeTank();
    for (const auto& c : cases) {
        for (TestTankControl* client : TestTankControl::Live()) {
            client->_commands.clear();
        }
        tank->AcceptMessage(std::string("comfort ") + c.point);
        EXPECT_EQ(Commands(), c.commands) << c.point;
    }
}

// The frontmost fish takes the command (the later one of equal depth);
// plants and the held item never do.
TEST_F(TankMessagesTest, FishCommandGoesToTheFrontFish)
{
    TankTalkRecorder talk;
    StoreContent(ClientXml("back", 0.2f) + ClientXml("front", 0.7f) + ClientXml("alsoFront", 0.7f) +
                 ClientXml("plant", 0.9f, 0, 0, "#00ff00", 40, "WaterPlant"));
    HardPointer<ZOrderControl> tank = MakeTank();
    tank->AcceptMessage("fish command swim 3");
    EXPECT_EQ(Commands(), (std::vector<Lines>{{}, {}, {"swim 3"}, {}}));

    tank->AcceptMessage("start effect on waterplant");
    EXPECT_EQ(TestTankControl::Live()[2]->_commands, (Lines{"swim 3", "show wish emotion_what"}))
        << "the commanded fish wonders";
    tank->AcceptMessage("start effect on waterplant");
    EXPECT_EQ(TestTankControl::Live()[2]->_commands.size(), 2u) << "once";
    tank = nullptr;

    StoreContent(ClientXml("p1", 0.5f, 0, 0, "#00ff00", 40, "WaterPlant") +
                 ClientXml("p2", 0.5f, 0, 0, "#00ff00", 40, "WaterPlant"));
    tank = MakeTank();
    tank->AcceptMessage("fish command swim 3");
    tank->AcceptMessage("start effect on waterplant");
    EXPECT_EQ(Commands(), (std::vector<Lines>{{}, {}})) << "only plants: nothing sent";
    EXPECT_EQ(talk.Journal(), Lines{});
}

// A scared plant sends its place; the fish near it and at about its depth
// flee from that point.
TEST_F(TankMessagesTest, ActionScaresTheFishNearThePlant)
{
    StoreContent(ClientXml("near", 0.85f, 300, 200) + ClientXml("tooShallow", 0.75f, 300, 200) +
                 ClientXml("tooFar", 1.0f, 300, 460) + ClientXml("plant", 1.0f, 300, 200, "#00ff00", 40, "WaterPlant"));
    HardPointer<ZOrderControl> tank = MakeTank();
    tank->AcceptMessage("action 300,210," + Float::ToImage(1.0f));
    EXPECT_EQ(Commands(), (std::vector<Lines>{{"run away 300,210"}, {}, {}, {}}));
    tank->AcceptMessage("action 300,210,0.8");
    EXPECT_EQ(Commands(), (std::vector<Lines>{{"run away 300,210", "run away 300,210"}, {"run away 300,210"}, {}, {}}));
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// Commands with numbers that do not parse are reported and do nothing.
TEST_F(TankMessagesTest, BadNumbersAreReportedAndChangeNothing)
{
    const char* const bad[] = {"comfort 400", "comfort 400,300,1", "comfort x,300", "comfort 400.5,300",
        "action 300,200", "action 300,200,deep", "action 300,200,0.5cm", "action ,200,0.5"};
    StoreContent(ClientXml("fish", 0.5f, 300, 200));
    HardPointer<ZOrderControl> tank = MakeTank();
    for (const char* text : bad) {
        testing_support::ClearLog();
        tank->AcceptMessage(text);
        EXPECT_TRUE(checks::Logged(std::string("Tank: \"") + text + "\" needs")) << text;
    }
    EXPECT_EQ(Commands(), std::vector<Lines>{{}});
}

// "add" of a kind without a template, or whose template makes no tank
// client, adds nothing.
TEST_F(TankMessagesTest, AddOfAKindThatMakesNoClientIsReported)
{
    TemplateLib::RegisterTemplate("screenControlTemplate", Element("<RecordingControl name=\"screen\"/>"));
    HardPointer<ZOrderControl> tank = MakeFishTank("");
    tank->AcceptMessage("add whale");
    EXPECT_TRUE(checks::Logged("Tank: no template whaleControlTemplate for \"add whale\"; nothing added"));
    tank->AcceptMessage("add screen");
    EXPECT_TRUE(checks::Logged("Tank: screenControlTemplate makes no tank client; nothing added"));
    EXPECT_TRUE(tank->GetClients().empty());
    EXPECT_TRUE(tank->GetFishMap().empty());
    EXPECT_EQ(tank->GetFishCount(), 0);
}

// The small commands of the shop and the scripts.
TEST_F(TankMessagesTest, ShopAndScriptCommands)
{
    TankTalkRecorder talk;
    StoreContent(ClientXml("a", 0.5f));
    HardPointer<ZOrderControl> tank = MakeTank();
    tank->AcceptMessage("write to log");
    EXPECT_EQ(talk.Journal(), Lines{}) << "not before the next update";
    RunFrames(*tank, 1);
    MessageServer::DeliverPostedMessages();
    EXPECT_EQ(talk.Take(), Lines{"lua:BetaFunc: Commit"});

    tank->AcceptMessage("clear");
    ASSERT_TRUE(PermanentStorage::Commit());
    EXPECT_EQ(StoredContent(), Lines{}) << "the commit stores an empty tank";

    testing_support::ClearLog();
    tank->AcceptMessage("exit from shop");
    tank->AcceptMessage("clear reminder");
    tank->AcceptMessage("basket out");
    EXPECT_EQ(testing_support::ReadLog(), "");
    tank->AcceptMessage("clear all");
    EXPECT_TRUE(checks::Logged("Сообщение clear all не обработано")) << "an unknown command is reported";
    testing_support::ClearLog();
    EXPECT_EQ(tank->QueryMessage("iconTextureId"), "") << "nothing held";
    EXPECT_EQ(tank->QueryMessage("get icon"), "");
    EXPECT_TRUE(checks::Logged("Сообщение get icon не обработано")) << "an unknown question is reported";
}

} // namespace
} // namespace aquarium_test
