// The tank's own life: wishes, schools, the action script "all_fishes.s"
// and the start of a plant drag, watched through the commands the tank
// gives its clients.

#include "GameTankTestSupport.h"
#include "ReportedChecks.h"

#include "Utilites/Math.h"
#include "Utilites/Random.h"
#include "aquarium/ExtendedWaterPlantControl.h"
#include "aquarium/FishControl.h"
#include "aquarium/FishTrajectory.h"
#include "aquarium/MedicComfort.h"
#include "controls/ControlFactory.h"
#include "controls/EffectObserver.h"
#include "controls/MessageServer.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <sstream>

namespace aquarium_test {
namespace {

using Texts = std::vector<std::string>;

// A tank client standing still at ("x", "y", "depth" 0..1) of the kind
// "kind" ("WaterPlant" for a plant); it answers true to the commands listed
// in "yes" (separated by '|') and false to all others, and keeps the
// targets it is given.
class LifeTestControl : public ZOrderClientControl {
public:
    LifeTestControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
        : ZOrderClientControl(parent, xe)
        , _element(new XmlElement(xe))
        , _id(xe->GetAttributeValue("id"))
        , _kind(xe->GetStringAttributeOr("kind", "Guppy"))
        , _x(xe->GetFloatAttributeOr("x", 400.0f))
        , _y(xe->GetFloatAttributeOr("y", 100.0f))
        , _depth(xe->GetFloatAttributeOr("depth", 0.5f))
    {
        std::istringstream yes(xe->GetStringAttributeOr("yes", ""));
        for (std::string command; std::getline(yes, command, '|');) {
            _yes.push_back(command);
        }
        _element->VisitAll();
    }

    void OnMouseDown(const WeakPointer<MouseDownEvent>&) override {}
    void OnMouseUp(const WeakPointer<MouseUpEvent>&) override {}
    void OnMouseMove(const WeakPointer<MouseMoveEvent>&) override {}
    void Draw() override {}
    void Update(float) override {}
    HardPointer<XmlElement> SaveState() override { return HardPointer<XmlElement>(new XmlElement(_element)); }
    std::string GetControlTemplateName() override
    {
        return _kind == "WaterPlant" ? _kind : _kind + "ControlTemplate";
    }
    float GetDepth() override { return _depth; }
    float GetX() override { return _x; }
    float GetY() override { return _y; }
    float GetWidth() override { return 20.0f; }
    float GetHeight() override { return 20.0f; }
    bool HandleCommand(const std::string& command) override
    {
        return std::find(_yes.begin(), _yes.end(), command) != _yes.end();
    }
    void SetTargetObject(const WeakPointer<ZOrderClientControl>& target) override
    {
        _targets.push_back(target != NULL ? target.DynamicCast<LifeTestControl>()->_id : "none");
    }

    const std::string& GetId() const { return _id; }
    Texts _targets;

private:
    HardPointer<XmlElement> _element;
    std::string _id;
    std::string _kind;
    std::vector<std::string> _yes;
    float _x;
    float _y;
    float _depth;
};

std::string Client(const std::string& id, const std::string& kind, float x, float y, float depth,
    const std::string& yes = "")
{
    std::ostringstream xml;
    xml << "<LifeTestControl id=\"" << id << "\" kind=\"" << kind << "\" x=\"" << x << "\" y=\"" << y
        << "\" depth=\"" << depth << "\" yes=\"" << yes << "\"/>";
    return xml.str();
}

// The commands of the tank to its clients, with the time they were given.
// The client may have gone since: only the game's test, whose fish stay,
// follows the pointer.
struct Given {
    ZOrderClientControl* client;
    // The test client's id, or empty.
    std::string id;
    std::string command;
    float time;
};

class CommandRecord {
public:
    CommandRecord()
    {
        ZOrderControl::SetCommandObserver([this](ZOrderClientControl& client, const std::string& command) {
            LifeTestControl* test = dynamic_cast<LifeTestControl*>(&client);
            _given.push_back(Given{&client, test != nullptr ? test->GetId() : "", command, _now});
            if (_onCommand) {
                _onCommand(client, command);
            }
        });
    }
    ~CommandRecord() { ZOrderControl::SetCommandObserver(nullptr); }

    // "<id>: <command>" of the test clients, questions left out.
    Texts Commands(float from = 0.0f, float to = 1e9f) const
    {
        Texts texts;
        for (const Given& given : _given) {
            if (!given.id.empty() && given.command != "group ready" && given.command != "is effect?" &&
                from <= given.time && given.time < to) {
                texts.push_back(given.id + ": " + given.command);
            }
        }
        return texts;
    }

    std::vector<Given> _given;
    float _now = 0.0f;
    std::function<void(ZOrderClientControl&, const std::string&)> _onCommand;
};

// The small tank of the fixture (centre x 400, floor 20) with test clients.
class TankLifeTest : public AquariumTest {
protected:
    void SetUp() override
    {
        AquariumTest::SetUp();
        ControlFactory::RegisterControl("LifeTestControl", ControlFactory::Construct<LifeTestControl>);
        Math::SeedRandom(28);
    }

    HardPointer<ZOrderControl> MakeLifeTank(const std::string& script, const std::string& content)
    {
        WriteFile("all_fishes.s", script);
        StoreContent(content);
        return MakeTank();
    }

    // Updates of a quarter second (exact in floats) up to the time.
    void RunUntil(ZOrderControl& tank, float time)
    {
        while (_record._now + 0.125f < time) {
            _record._now += 0.25f;
            tank.Update(0.25f);
        }
    }

    static LifeTestControl& ClientById(ZOrderControl& tank, const std::string& id)
    {
        for (const HardPointer<ZOrderClientControl>& client : tank.GetClients()) {
            if (client.DynamicCast<LifeTestControl>()->GetId() == id) {
                return *client.DynamicCast<LifeTestControl>();
            }
        }
        throw std::runtime_error("no client " + id);
    }

    CommandRecord _record;
};

// The fish nearest to the middle of the front glass's floor, below the
// surface; plants never, ties to the earlier one. The wish asks only the
// fish free to join a group, the script's food and medicine every fish.
TEST_F(TankLifeTest, WishFoodAndMedicineGoToTheNearestFish)
{
    BuyComfort("Feed");
    BuyComfort("Medic");
    PermanentStorage::SetGlobalBool("temp:dev", true);
    HardPointer<ZOrderControl> tank = MakeLifeTank("eat\nmedic\n",
        Client("far", "Guppy", 100, 100, 0.9f, "group ready") + Client("busy", "Guppy", 400, 60, 1.0f) +
            Client("surface", "Guppy", 400, 450, 1.0f, "group ready|medic 3..4") +
            Client("plant", "WaterPlant", 400, 20, 1.0f, "group ready|medic 3..4") +
            Client("free", "Tetra", 300, 100, 0.9f, "group ready") +
            Client("twin", "Tetra", 300, 100, 0.9f, "group ready"));
    RunUntil(*tank, 4.75f);
    EXPECT_EQ(_record.Commands(), Texts{}) << "nothing before five seconds";
    RunUntil(*tank, 5.0f);
    EXPECT_EQ(_record.Commands(), (Texts{"free: show wish", "busy: eat 3..4", "busy: show wish wish_eat"}));
    RunUntil(*tank, 10.0f);
    EXPECT_EQ(_record.Commands(5.1f), (Texts{"free: show wish", "busy: medic 3..4"}))
        << "a refused medicine shows no wish";

    // The medicine taken, its wish shows.
    StoreContent(Client("sick", "Guppy", 400, 60, 1.0f, "medic 3..4"));
    tank->AcceptMessage("Load Content");
    RunUntil(*tank, 20.0f);
    EXPECT_EQ(_record.Commands(10.1f), (Texts{"sick: eat 3..4", "sick: show wish wish_eat", "sick: medic 3..4",
                                           "sick: show wish wish_medic"}));
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// A medicine given (bought or not) holds the next "medic" line off for 600
// to 1200 s (1 s while developing): the line after it runs instead, once.
TEST_F(TankLifeTest, MedicineIsSkippedWithinItsPause)
{
    struct Case {
        const char* name;
        bool medicBought;
        bool dev;
        const char* script;
        Texts expected;
    };
    const Case cases[] = {
        {"skipped", true, false, "medic\nswim\nmedic\neat\n", {"f: medic 3..4", "f: eat 3..4"}},
        {"developing", true, true, "medic\nswim\nmedic\neat\n", {"f: medic 3..4", "f: medic 3..4"}},
        {"not bought", false, false, "medic\nmedic\neat\n", {"f: eat 3..4"}},
        {"a second medic", true, false, "medic\nmedic\nmedic\nswim\n", {"f: medic 3..4", "f: medic 3..4"}},
    };
    BuyComfort("Feed");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PermanentStorage::SetLocalInt("1 Medic", c.medicBought ? 1 : 0);
        PermanentStorage::SetGlobalBool("temp:dev", c.dev);
        HardPointer<ZOrderControl> tank = MakeLifeTank(c.script, Client("f", "Guppy", 400, 100, 0.5f));
        _record._given.clear();
        _record._now = 0.0f;
        RunUntil(*tank, 15.0f);
        Texts commands;
        for (const std::string& command : _record.Commands()) {
            if (command != "f: show wish wish_eat") {
                commands.push_back(command);
            }
        }
        EXPECT_EQ(commands, c.expected);
    }
}

// From 15 s on, every 30 s: one school wanted per four kinds and one more,
// at most half the kinds and one more tried; a try goes to the first fish
// of a random kind of two or more.
TEST_F(TankLifeTest, SchoolsAreTriedFromFifteenSecondsEveryThirty)
{
    std::string refusing;
    std::string accepting;
    for (const char* kind : {"A", "B", "C", "D"}) {
        for (int i = 0; i < 2; ++i) {
            const std::string id = std::string(kind) + std::to_string(i);
            refusing += Client(id, kind, 400, 100, 0.5f);
            accepting += Client(id, kind, 400, 100, 0.5f, "try create group");
        }
    }
    HardPointer<ZOrderControl> tank = MakeLifeTank("swim\n", refusing);
    RunUntil(*tank, 14.75f);
    EXPECT_EQ(_record.Commands(), Texts{});
    RunUntil(*tank, 15.0f);
    Texts tries = _record.Commands();
    EXPECT_EQ(tries.size(), 3u) << "four kinds: two wanted, three tries";
    for (const std::string& command : tries) {
        EXPECT_EQ(command.substr(1), "0: try create group") << "the first fish of its kind";
    }
    RunUntil(*tank, 44.75f);
    EXPECT_EQ(_record.Commands(15.1f), Texts{});
    RunUntil(*tank, 45.0f);
    EXPECT_EQ(_record.Commands(44.9f).size(), 3u);

    tank = nullptr;
    tank = MakeLifeTank("swim\n", accepting);
    _record._given.clear();
    _record._now = 0.0f;
    RunUntil(*tank, 15.0f);
    EXPECT_EQ(_record.Commands().size(), 2u) << "four kinds: two schools made";
}

TEST_F(TankLifeTest, WithoutKindsTheSchoolTimeStillStartsAgain)
{
    HardPointer<ZOrderControl> tank = MakeLifeTank("swim\n", Client("plant", "WaterPlant", 400, 20, 0.5f));
    RunUntil(*tank, 20.0f);
    StoreContent(Client("a", "Guppy", 400, 100, 0.5f) + Client("b", "Guppy", 400, 100, 0.5f));
    tank->AcceptMessage("Load Content");
    RunUntil(*tank, 44.75f);
    EXPECT_EQ(_record.Commands(), Texts{});
    RunUntil(*tank, 45.0f);
    EXPECT_EQ(_record.Commands(), Texts{"a: try create group"});
}

// The games clear every target; then from the end of the fish (the hiding
// game in client order, the follow game reversed) the first that takes the
// command is followed by the fish before it.
TEST_F(TankLifeTest, HidingAndFollowGamesPairTwoFish)
{
    HardPointer<ZOrderControl> tank = MakeLifeTank("hidingGame\ngoGame\n",
        Client("a", "Guppy", 400, 100, 0.5f, "swim 20") + Client("plant", "WaterPlant", 400, 20, 0.6f) +
            Client("b", "Guppy", 400, 100, 0.5f, "hide 3..4") + Client("c", "Guppy", 400, 100, 0.5f));
    RunUntil(*tank, 5.0f);
    EXPECT_EQ(_record.Commands(), (Texts{"c: hide 3..4", "b: hide 3..4"}));
    EXPECT_EQ(ClientById(*tank, "a")._targets, (Texts{"none", "b"}));
    EXPECT_EQ(ClientById(*tank, "plant")._targets, Texts{"none"});
    RunUntil(*tank, 10.0f);
    EXPECT_EQ(_record.Commands(5.1f), Texts{"a: swim 20"});
    EXPECT_EQ(ClientById(*tank, "b")._targets, (Texts{"none", "none", "a"}));
    EXPECT_EQ(ClientById(*tank, "c")._targets, (Texts{"none", "none"}));

    tank = nullptr;
    tank = MakeLifeTank("hidingGame\n", Client("alone", "Guppy", 400, 100, 0.5f, "hide 3..4") +
                                            Client("plant", "WaterPlant", 400, 20, 0.6f));
    _record._given.clear();
    _record._now = 0.0f;
    RunUntil(*tank, 5.0f);
    EXPECT_EQ(_record.Commands(), Texts{}) << "one fish: the targets cleared only";
    EXPECT_EQ(ClientById(*tank, "alone")._targets, Texts{"none"});
}

// A random one of the plants that can play their effect starts it; the
// commanded fish is forgotten.
TEST_F(TankLifeTest, EffectStartsAPlantThatCanPlayIt)
{
    HardPointer<ZOrderControl> tank = MakeLifeTank("effect\n",
        Client("tired", "WaterPlant", 300, 20, 0.5f, "start fear effect") +
            Client("fish", "Guppy", 400, 100, 0.5f, "is effect?|start fear effect") +
            Client("ready", "WaterPlant", 500, 20, 0.5f, "is effect?|start fear effect"));
    tank->SetCommandedFish(tank->GetClients()[1]);
    RunUntil(*tank, 5.0f);
    EXPECT_EQ(_record.Commands(), Texts{"ready: start fear effect"});
    EXPECT_FALSE(tank->HasCommandedFish());
    Texts asked;
    for (const Given& given : _record._given) {
        if (given.command == "is effect?") {
            asked.push_back(given.id);
        }
    }
    EXPECT_EQ(asked, (Texts{"tired", "ready"})) << "only plants are asked";
}

// The game's tank with the game's fish and script, watched for 90 s.
class GameTankLifeTest : public GameTankTest {
protected:
    void SetUp() override
    {
        GameTankTest::SetUp();
        // A seed whose nearest fish at the medicine is a guppy (a tetra
        // rolls and takes no pill) and whose hiding game finds a plant; the
        // tank's swaying scenery draws from the same generator.
        Math::SeedRandom(2);
        FishTrajectory::ResetDepthSlots();
        std::string content;
        for (int i = 0; i < 6; ++i) {
            content += "<FishControl name=\"guppy\"/>";
        }
        content += "<FishControl name=\"tetra\"/><FishControl name=\"tetra\"/>";
        content += "<InsertWaterPlantControl item=\"fern\" x=\"550\" y=\"60\"/>";
        content += "<InsertWaterPlantControl item=\"shell\" x=\"250\" y=\"40\"/>";
        PermanentStorage::SetLocalXml(
            "1 Aquarium bottom", Element("<ZOrderControlState>" + content + "</ZOrderControlState>"));
        _record._onCommand = [this](ZOrderClientControl& client, const std::string& command) {
            if (command == "show wish" || command == "eat 3..4" || command == "medic 3..4") {
                EXPECT_EQ(&client, NearestFish(command == "show wish")) << command << " at " << _record._now;
            }
        };
    }

    void TearDown() override
    {
        _screen = nullptr;
        FishTrajectory::ResetDepthSlots();
        GameTankTest::TearDown();
    }

    void Start()
    {
        _screen = LoadScreen();
        _tank = MessageServer::GetReceiver("Aquarium bottom").DynamicCast<ZOrderControl>();
        ASSERT_NE(_tank, nullptr);
        _fern = Plant("fern");
        _shell = Plant("shell");
        ASSERT_NE(_fern, nullptr);
        ASSERT_NE(_shell, nullptr);
    }

    WeakPointer<ExtendedWaterPlantControl> Plant(const std::string& item) const
    {
        for (const HardPointer<ZOrderClientControl>& client : _tank->GetClients()) {
            if (client.IsKindOf<ExtendedWaterPlantControl>() && client->GetTankItemId() == item) {
                return client.DynamicCast<ExtendedWaterPlantControl>();
            }
        }
        return WeakPointer<ExtendedWaterPlantControl>();
    }

    // The rule, computed here from what the fish answer and show.
    ZOrderClientControl* NearestFish(bool mustBeGroupReady)
    {
        ZOrderClientControl* nearest = nullptr;
        float best = 1e8f;
        for (const HardPointer<ZOrderClientControl>& client : _tank->GetClients()) {
            if (!client.IsKindOf<FishControl>()) {
                continue;
            }
            WeakPointer<FishControl> fish = client.DynamicCast<FishControl>();
            if (fish->GetY() >= 450.0f || (mustBeGroupReady && !fish->HandleCommand("group ready"))) {
                continue;
            }
            const float dx = fish->GetX() - _tank->GetCentreX();
            const float dy = fish->GetY() - _tank->GetMinY();
            const float dz = fish->GetDepth() * 300.0f - 300.0f;
            const float distance = Math::sqrt(dx * dx + dy * dy + dz * dz);
            if (distance < best) {
                best = distance;
                nearest = client.Get();
            }
        }
        return nearest;
    }

    // One frame of 1/60 s; drawn (and so sorted by depth) every tenth.
    void Frame()
    {
        const float dt = 1.0f / 60.0f;
        _record._now += dt;
        _screen->Update(dt);
        Core::EffectObserver::Instance().Update(dt);
        if (_probe) {
            _probe();
        }
        if (++_frames % 10 == 0) {
            BeginFrame();
            _screen->Draw();
            EndFrame();
        }
    }

    void RunUntil(float time)
    {
        while (_record._now < time) {
            Frame();
        }
    }

    // The first command of that text, or null.
    const Given* First(const std::string& command, float from = 0.0f) const
    {
        for (const Given& given : _record._given) {
            if (given.command == command && given.time >= from) {
                return &given;
            }
        }
        return nullptr;
    }

    std::vector<HardPointer<FishControl>> Fish() const
    {
        std::vector<HardPointer<FishControl>> fish;
        for (const HardPointer<ZOrderClientControl>& client : _tank->GetClients()) {
            if (client.IsKindOf<FishControl>()) {
                fish.push_back(client.Cast<FishControl>());
            }
        }
        return fish;
    }

    int CountInState(int state) const
    {
        int count = 0;
        for (const HardPointer<FishControl>& fish : Fish()) {
            count += fish->GetStateId() == state ? 1 : 0;
        }
        return count;
    }

    CommandRecord _record;
    HardPointer<ControlContainer> _screen;
    WeakPointer<ZOrderControl> _tank;
    WeakPointer<ExtendedWaterPlantControl> _fern;
    WeakPointer<ExtendedWaterPlantControl> _shell;
    int _frames = 0;
    // Looks at the tank after every frame.
    std::function<void()> _probe;
};

TEST_F(GameTankLifeTest, TheTankLivesNinetySeconds)
{
    BuyComfort("Feed");
    BuyComfort("Medic");
    // Whom the script picks depends on every random draw of the tank (the
    // fish, the feeder's crumbs): a start where the fish nearest the feeder
    // reaches it on the first order and the one nearest the medic takes
    // pills. A fish on the feeder's near side first swims to its far side,
    // by the detours and split climbs of its paths, and in many starts it is
    // still on its way when the tank's next order takes it.
    Math::SeedRandom(4);
    Start();
    RunUntil(4.9f);
    EXPECT_EQ(First("show wish"), nullptr);
    EXPECT_EQ(First("eat 3..4"), nullptr);

    // Food: the nearest fish swims to the feeder's point (160, 380).
    RunUntil(5.1f);
    ASSERT_NE(First("show wish"), nullptr);
    const Given* eat = First("eat 3..4");
    ASSERT_NE(eat, nullptr);
    const Given* eatWish = First("show wish wish_eat");
    ASSERT_NE(eatWish, nullptr);
    EXPECT_EQ(eatWish->client, eat->client);
    FishControl* eater = dynamic_cast<FishControl*>(eat->client);
    ASSERT_NE(eater, nullptr);
    // The order holds while the eater swims to the feeder (its state ends
    // when it has stayed there, or with the next order).
    float nearestToFeeder = 1e9f;
    bool onItsWay = true;
    float orderEnded = 0.0f;
    bool pillFell = false;
    WeakPointer<MedicComfort> medic = _tank->GetMedic();
    _probe = [&]() {
        onItsWay = onItsWay && eater->GetStateId() == FishStates::TO_COMFORT;
        if (onItsWay) {
            const TankPoint mouth = eater->GetMouthOnScreen();
            const float dx = mouth.x - 160.0f;
            const float dy = mouth.y - 380.0f;
            nearestToFeeder = Math::min(nearestToFeeder, Math::sqrt(dx * dx + dy * dy));
            orderEnded = _record._now;
        }
        pillFell = pillFell || medic->IsPillFalling();
    };

    // Hide and seek beside the fern, the plant in front of the fish.
    RunUntil(10.1f);
    ASSERT_NE(First("hide 3..4"), nullptr);
    int besideFern = 0;
    for (const HardPointer<FishControl>& fish : Fish()) {
        besideFern += fish->GetStateId() == FishStates::HIDE && fish->GetTargetPoint().x == _fern->GetX() ? 1 : 0;
    }
    EXPECT_GE(besideFern, 1);

    // A school, and the shell plays its effect (the fern has none).
    RunUntil(15.1f);
    EXPECT_NE(First("try create group"), nullptr);
    EXPECT_GE(CountInState(FishStates::PATH), 2);
    const Given* effect = First("start fear effect");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->client, _shell.Get());
    EXPECT_EQ(_shell->GetFishEffects().GetCount(), 1u);

    // Medicine: the fish fetches the pill at the medic's point.
    RunUntil(20.1f);
    const Given* cure = First("medic 3..4");
    ASSERT_NE(cure, nullptr);
    const Given* cureWish = First("show wish wish_medic");
    ASSERT_NE(cureWish, nullptr) << "the medicine was taken";
    EXPECT_EQ(cureWish->client, cure->client);

    RunUntil(90.0f);
    EXPECT_LT(nearestToFeeder, 15.0f) << "by " << orderEnded << " s, when the first order ended";
    EXPECT_TRUE(pillFell);
    EXPECT_EQ(Fish().size(), 8u);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(GameTankLifeTest, WithoutTheFeederTheScriptGoesOn)
{
    Start();
    RunUntil(10.1f);
    EXPECT_EQ(First("eat 3..4"), nullptr);
    EXPECT_NE(First("hide 3..4"), nullptr);
    EXPECT_FALSE(checks::Logged("Assertion failed")) << testing_support::ReadLog();
}

} // namespace
} // namespace aquarium_test
