#include "FishTestSupport.h"
#include "ReportedChecks.h"

#include "aquarium/ExtendedWaterPlantControl.h"
#include "aquarium/FeedComfort.h"
#include "aquarium/FishSlave.h"
#include "aquarium/FishTrajectory.h"
#include "controls/TemplateLib.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace aquarium_test {
namespace {

const char* const FERN = "<ExtendedWaterPlantControl canBeMirrored=\"true\"><shopItem tankItemId=\"fern\"/>"
                         "<disallowed centerX=\"4\" centerY=\"4\"/><layers><static textureId=\"white\" x=\"0\" "
                         "y=\"0\"/></layers></ExtendedWaterPlantControl>";

// What a restart must keep of a stored client: a fish's kind, size, state
// and both ends of its leg (a restored leg starts and ends at its start's
// depth, so the depth of its end is not compared); a plant's item, place
// and mirror.
std::vector<std::string> Summary(const WeakPointer<XmlElement>& content)
{
    std::vector<std::string> lines;
    for (WeakPointer<XmlElement> child = content->FindFirstChildElement(); child != NULL;
         child = child->FindNextElement()) {
        std::string line = child->PeekName();
        if (child->RefName() == "FishControl") {
            line += " " + child->GetAttributeValue("name");
            if (WeakPointer<XmlElement> state = child->FindChildElement("state")) {
                line += " size " + state->GetAttributeValue("fishSize") + " state " +
                        state->GetAttributeValue("stateId");
                line += " depth " + state->FindChildElement("oldDest")->GetAttributeValue("z");
                for (const char* end : {"currentDest", "oldDest"}) {
                    WeakPointer<XmlElement> point = state->FindChildElement(end);
                    line += std::string(" ") + end + " " + point->GetAttributeValue("x") + "," +
                            point->GetAttributeValue("y");
                }
            }
        } else {
            for (const char* attribute : {"item", "x", "y", "mirror", "page"}) {
                line += " " + child->GetStringAttributeOr(attribute, "-");
            }
        }
        lines.push_back(line);
    }
    return lines;
}

class TankRestartTest : public FishTest {
protected:
    void SetUp() override
    {
        FishTest::SetUp();
        TemplateLib::RegisterTemplate("fernControlTemplate", Element(FERN));
    }

    // The program's end and a new start: the storage written to its file and
    // read back.
    void Restart()
    {
        ASSERT_TRUE(PermanentStorage::Shutdown());
        FishTrajectory::ResetDepthSlots();
        PermanentStorage::Load();
        PermanentStorage::SetGlobalString("temp:locale", "en");
    }
};

// New fish that dropped in, a school, plants (one mirrored), the shop's
// state and a bought comfort: after the storage file is written, the
// program ended and started again, the tank holds the same.
TEST_F(TankRestartTest, TheStoredTankComesBackAfterARestart)
{
    PermanentStorage::SetLocalInt("1 Feed", 1);
    HardPointer<ZOrderControl> tank = MakeFishTank(
        NewFishXml("guppy") + NewFishXml("tetra") + RestoredFishXml("guppy", 300.0f, 150.0f, 120) +
        "<InsertWaterPlantControl item=\"fern\" x=\"200\" y=\"60\" mirror=\"true\"/>"
        "<InsertWaterPlantControl item=\"fern\" x=\"600\" y=\"90\"/><shopState page=\"3\"/>");
    FishFrames(*tank, 240);
    ASSERT_TRUE(PermanentStorage::Commit());
    const std::vector<std::string> before = Summary(PermanentStorage::GetLocalXml("1 Aquarium bottom"));
    ASSERT_EQ(before.size(), 6u);
    tank = nullptr;

    Restart();
    EXPECT_EQ(Summary(PermanentStorage::GetLocalXml("1 Aquarium bottom")), before) << "the last save as the tank went";
    tank = MakeTank();
    std::vector<HardPointer<FishControl>> fish = Fish(*tank);
    ASSERT_EQ(fish.size(), 3u);
    EXPECT_EQ(tank->GetFishCount(), 3);
    EXPECT_EQ(tank->GetFishMap().at("guppy").size(), 2u);
    // The order is by depth, which is drawn at random.
    auto tetra = std::find_if(fish.begin(), fish.end(), [](const HardPointer<FishControl>& f) {
        return f->GetName() == "tetra";
    });
    ASSERT_NE(tetra, fish.end());
    EXPECT_EQ((*tetra)->GetFollowers().size(), 3u) << "the school";
    for (const HardPointer<FishControl>& f : fish) {
        EXPECT_NE(f->GetStateId(), FishStates::BUY) << "a restored fish does not drop in again";
    }
    std::vector<HardPointer<ExtendedWaterPlantControl>> plants;
    for (const HardPointer<ZOrderClientControl>& client : tank->GetClients()) {
        if (client.IsKindOf<ExtendedWaterPlantControl>()) {
            plants.push_back(client.Cast<ExtendedWaterPlantControl>());
        }
    }
    ASSERT_EQ(plants.size(), 2u);
    EXPECT_EQ(plants[0]->GetPosition(), Point(200, 60));
    EXPECT_TRUE(plants[0]->IsMirrored());
    EXPECT_EQ(plants[1]->GetPosition(), Point(600, 90));
    EXPECT_FALSE(plants[1]->IsMirrored());
    EXPECT_TRUE(tank->GetFeeder()->IsBought());

    ASSERT_TRUE(PermanentStorage::Commit());
    EXPECT_EQ(Summary(PermanentStorage::GetLocalXml("1 Aquarium bottom")), before);
    EXPECT_FALSE(checks::Logged("Assertion failed") || checks::Logged("Error")) << testing_support::ReadLog();
}

// The player holds a plant when the game commits or ends: it is kept where
// it rests, and comes back there.
TEST_F(TankRestartTest, APlantHeldAtTheEndIsKeptAtItsPlace)
{
    HardPointer<ZOrderControl> tank = MakeFishTank("<InsertWaterPlantControl item=\"fern\" x=\"300\" y=\"80\"/>");
    HardPointer<ExtendedWaterPlantControl> plant = tank->GetClients()[0].DynamicCast<ExtendedWaterPlantControl>();
    MoveMouse(*tank, 302, 82);
    plant->HandleCommand("dragIn");
    MoveMouse(*tank, 500, 400);
    EXPECT_NE(plant->GetPosition(), Point(300, 80));
    plant = nullptr;
    tank = nullptr;
    Restart();
    tank = MakeTank();
    ASSERT_EQ(tank->GetClients().size(), 1u);
    EXPECT_EQ(tank->GetClients()[0]->GetPosition(), Point(300, 80));
}

} // namespace
} // namespace aquarium_test
