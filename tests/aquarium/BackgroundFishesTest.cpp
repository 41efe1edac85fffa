// Small fogged fish swimming over a screen by themselves: the kinds chosen
// from the player's purchases, their swimming rules and their fog.
#include "AquariumTestSupport.h"

#include "Utilites/Int.h"
#include "Utilites/Random.h"
#include "aquarium/BackgroundFishes.h"
#include "controls/ControlFactory.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace aquarium_test {
namespace {

const char* const PARAMETERS = "<FishParams minDistX=\"120\" maxAngleDegrees=\"20\"><rect x=\"50\" y=\"60\" "
                               "width=\"700\" height=\"400\"/><speed value=\"80\"/></FishParams>";

// A swimmer that keeps every point it is given and whether it turned.
class RecordingFish : public FishBase {
public:
    using FishBase::FishBase;

    // Each leg's start and end.
    std::vector<std::pair<FPoint, FPoint>> legs;
    int turns = 0;

protected:
    void OnNextLeg() override { legs.push_back(std::make_pair(GetPoint(1), GetPoint(2))); }
    void OnTurnStart() override { ++turns; }
};

class BackgroundFishesTest : public AquariumTest {
protected:
    void SetUp() override
    {
        AquariumTest::SetUp();
        for (int i = 0; i < 10; ++i) {
            RegisterKind("kind" + Int::ToString(i));
        }
    }

    void RegisterKind(const std::string& kind)
    {
        TemplateLib::RegisterTemplate(kind + "ControlTemplate",
            Element("<FishControl><animations side=\"caustic\" front=\"caustic\" back=\"caustic\"/></FishControl>"));
    }

    // The three shop files, each listing the kinds.
    void WriteShops(int kinds, bool second = true)
    {
        std::string list = "<Shop><Fish>";
        for (int i = 0; i < kinds; ++i) {
            list += "<fish id=\"kind" + Int::ToString(i) + "\"/>";
        }
        list += "</Fish><Beauty/><Comfort/></Shop>";
        WriteFile("Shop1.xml", list);
        if (second) {
            WriteFile("Shop2.xml", list);
        }
        WriteFile("Shop3.xml", list);
    }

    static void Buy(int kinds)
    {
        for (int i = 0; i < kinds; ++i) {
            PermanentStorage::SetLocalInt("kind" + Int::ToString(i) + "Amount", 1 + i % 3);
        }
    }

    static std::string ControlXml(const std::string& minimum, int maxFishes, const std::string& parameters = PARAMETERS)
    {
        return "<BackgroundFishesControl><scale value=\"1\"/><fog z=\"0\" color=\"#ff0000\"/>" + parameters +
               "<minFishes>" + minimum + "</minFishes><maxFishes value=\"" + Int::ToString(maxFishes) +
               "\"/></BackgroundFishesControl>";
    }

    HardPointer<BackgroundFishesControl> Make(const std::string& minimum, int maxFishes,
        const std::string& parameters = PARAMETERS)
    {
        return Build(Element(ControlXml(minimum, maxFishes, parameters)));
    }

    static HardPointer<BackgroundFishesControl> Build(const WeakPointer<XmlElement>& xe)
    {
        return ControlFactory::CreateControl(WeakPointer<Control>(), xe).Cast<BackgroundFishesControl>();
    }

    static std::string Minimum(std::initializer_list<const char*> kinds)
    {
        std::string text;
        for (const char* kind : kinds) {
            text += std::string("<Fish fishId=\"") + kind + "\"/>";
        }
        return text;
    }

    // Checks the kinds of the fish: how many, and one or two fish each.
    static void ExpectKinds(const BackgroundFishesControl& control, int least, int most)
    {
        std::set<std::string> kinds = control.GetKinds();
        EXPECT_GE(static_cast<int>(kinds.size()), least);
        EXPECT_LE(static_cast<int>(kinds.size()), most);
        for (const std::string& kind : kinds) {
            long count = std::count_if(control.GetFishes().begin(), control.GetFishes().end(),
                [&](const HardPointer<BackgroundFish>& fish) { return fish->GetKind() == kind; });
            EXPECT_GE(count, 1);
            EXPECT_LE(count, 2);
        }
    }
};

// Which kinds swim: the bought ones, at least the minimum kinds, between
// half and all of "maxFishes".
TEST_F(BackgroundFishesTest, TheKindsFollowThePurchasesAndTheLimits)
{
    struct Case {
        const char* name;
        int shopKinds;
        int bought;
        std::string minimum;
        int maxFishes;
        int least;
        int most;
    };
    const Case cases[] = {
        {"a new player", 2, 0, Minimum({"kind1"}), 4, 1, 1},
        {"two bought", 2, 2, Minimum({"kind0"}), 4, 1, 2},
        {"ten bought, at most six", 10, 10, Minimum({"kind0"}), 6, 3, 6},
        {"two minimum kinds, a new player", 3, 0, Minimum({"kind2", "kind1"}), 4, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteShops(c.shopKinds);
        Buy(c.bought);
        std::set<std::size_t> counts;
        // Seeds far apart: the generator's first numbers after close seeds are
        // close too.
        for (unsigned seed = 1; seed <= 50; ++seed) {
            Math::SeedRandom(seed * 7919u);
            HardPointer<BackgroundFishesControl> control = Make(c.minimum, c.maxFishes);
            ExpectKinds(*control, c.least, c.most);
            counts.insert(control->GetKinds().size());
            if (c.bought == 0) {
                for (const std::string& kind : control->GetKinds()) {
                    EXPECT_NE(c.minimum.find("\"" + kind + "\""), std::string::npos) << kind;
                }
            }
        }
        EXPECT_EQ(static_cast<int>(*counts.begin()), c.least) << "over 50 starts";
        EXPECT_EQ(static_cast<int>(*counts.rbegin()), c.most) << "over 50 starts";
        for (int i = 0; i < c.bought; ++i) {
            PermanentStorage::UndefLocalName("kind" + Int::ToString(i) + "Amount");
        }
    }
    EXPECT_FALSE(checks::Logged("ERROR"));
}

// Settings that the rules cannot meet are reported and still give fish that
// swim; a missing shop file is reported once and counts no kinds.
TEST_F(BackgroundFishesTest, BadSettingsAreReportedAndTheFishStillSwim)
{
    WriteShops(2, false);
    Buy(2);
    HardPointer<BackgroundFishesControl> crowded = Make(Minimum({"kind0", "kind1"}), 1);
    EXPECT_TRUE(checks::Logged("BackgroundFishesControl: \"maxFishes\" 1 is below the 2 kinds that must swim"));
    EXPECT_EQ(crowded->GetKinds().size(), 2u);
    const std::string missing = "Shop file 'Shop2.xml' not found: it counts no bought fish";
    EXPECT_EQ(testing_support::ReadLog().find(missing), testing_support::ReadLog().rfind(missing)) << "once";
    EXPECT_TRUE(checks::Logged(missing));

    testing_support::ClearLog();
    HardPointer<BackgroundFishesControl> narrow = Make(Minimum({"kind0"}), 1,
        "<FishParams minDistX=\"400\" maxAngleDegrees=\"20\"><rect x=\"0\" y=\"0\" width=\"600\" height=\"300\"/>"
        "<speed value=\"200\"/></FishParams>");
    EXPECT_TRUE(checks::Logged("Fish: \"minDistX\" 400.0 leaves no place in a width of 600; reduced to 299.5"));
    ASSERT_FALSE(narrow->GetFishes().empty());
    FPoint start = narrow->GetFishes()[0]->GetFish().GetPosition();
    for (int i = 0; i < 100; ++i) {
        narrow->Update(0.05f);
    }
    FPoint now = narrow->GetFishes()[0]->GetFish().GetPosition();
    EXPECT_TRUE(now.x != start.x || now.y != start.y);
    BeginFrame();
    narrow->Draw();
    EndFrame();
}

// Every new point lies at least minDistX away across and no steeper than
// maxAngleDegrees; only a reversal of direction makes the fish turn.
TEST_F(BackgroundFishesTest, PointsKeepTheirDistanceAndAngleAndOnlyReversalsTurn)
{
    std::string text = PARAMETERS;
    text.insert(text.find("<speed"), "<animations side=\"caustic\" front=\"caustic\" back=\"caustic\"/>");
    HardPointer<XmlElement> parameters = Element(text);
    const float slope = std::tan(20.0f * 3.14159265f / 180.0f);
    for (unsigned seed : {3u, 7u, 11u}) {
        Math::SeedRandom(seed);
        RecordingFish fish(parameters);
        fish.Init();
        for (int i = 0; i < 2000; ++i) {
            fish.Update(0.05f);
        }
        ASSERT_GT(fish.legs.size(), 20u);
        for (const std::pair<FPoint, FPoint>& leg : fish.legs) {
            float across = std::fabs(leg.second.x - leg.first.x);
            EXPECT_GE(across, 120.0f);
            EXPECT_LE(std::fabs(leg.second.y - leg.first.y), across * slope + 0.01f);
            EXPECT_GE(leg.second.x, 50.0f);
            EXPECT_LE(leg.second.x, 750.0f);
            EXPECT_GE(leg.second.y, 60.0f);
            EXPECT_LE(leg.second.y, 460.0f);
        }
        EXPECT_GT(fish.turns, 0);
    }

    // Forced points all to the right: no turn, and the fish tilts towards the
    // next leg only in the leg's last animation cycle.
    RecordingFish forward(parameters);
    for (int i = 0; i < 12; ++i) {
        forward.AddForcedPoint(FPoint(60.0f + 60.0f * i, i % 2 == 0 ? 100.0f : 120.0f));
    }
    forward.Init();
    for (int i = 0; i < 60; ++i) {
        forward.Update(0.05f);
        ASSERT_FALSE(forward.IsTurning());
    }
    EXPECT_EQ(forward.turns, 0);
    RecordingFish back(parameters);
    for (const float x : {100.0f, 300.0f, 500.0f, 300.0f, 100.0f, 300.0f}) {
        back.AddForcedPoint(FPoint(x, 200.0f));
    }
    back.Init();
    for (int i = 0; i < 200 && back.turns == 0; ++i) {
        back.Update(0.05f);
    }
    EXPECT_EQ(back.turns, 1);
    EXPECT_EQ(back.GetPoint(2).x, 500.0f) << "the turn comes where the direction reverses";
}

// A file that lacks a setting of the fishes names it once, and the screen
// goes on: the fish swim without the scale or the fog, as many kinds as must
// swim without "maxFishes", none without their swimming, and a fish without
// its rectangle or its speed stays on its spot.
TEST_F(BackgroundFishesTest, AMissingSettingIsNamedAndTheFishesDoWithoutIt)
{
    struct Case {
        const char* path;
        int least;
        int most;
        bool still;
    };
    WriteShops(6);
    Buy(6);
    const std::string file = "ui/fishes_without_a_setting.xml";
    const std::string xml = ControlXml(Minimum({"kind0", "kind1"}), 4);
    for (const Case& c : {Case{"scale", 2, 4, false}, Case{"fog", 2, 4, false}, Case{"FishParams", 0, 0, false},
             Case{"minFishes", 2, 4, false}, Case{"maxFishes", 2, 2, false}, Case{"FishParams/rect", 2, 4, true},
             Case{"FishParams/speed", 2, 4, true}}) {
        SCOPED_TRACE(c.path);
        HardPointer<BackgroundFishesControl> control = Build(ParseWithout(file, xml, c.path));
        ASSERT_TRUE(control != NULL);
        ExpectKinds(*control, c.least, c.most);
        std::vector<FPoint> starts;
        for (const HardPointer<BackgroundFish>& fish : control->GetFishes()) {
            starts.push_back(fish->GetFish().GetPosition());
        }
        for (int i = 0; i < 20; ++i) {
            control->Update(0.05f);
        }
        BeginFrame();
        control->Draw();
        EndFrame();
        for (std::size_t i = 0; i < starts.size(); ++i) {
            const FPoint now = control->GetFishes()[i]->GetFish().GetPosition();
            const float moved = std::fabs(now.x - starts[i].x) + std::fabs(now.y - starts[i].y);
            // A fish on one spot still bends a little at its turns there.
            EXPECT_EQ(moved < 5.0f, c.still) << i << " moved " << moved;
        }
        EXPECT_EQ(NamedAsMissing(file, "BackgroundFishesControl", c.path), 1u) << testing_support::ReadLog();
    }
    EXPECT_EQ(checks::CountOf(testing_support::ReadLog(), "ERROR"), 7u) << testing_support::ReadLog();
}

// The fish are fogged towards the fog colour; what is drawn after them is
// not.
TEST_F(BackgroundFishesTest, TheFishAreFoggedAndWhatFollowsIsNot)
{
    WriteShops(1);
    HardPointer<BackgroundFishesControl> control = Make(Minimum({"kind0"}), 1);
    ASSERT_FALSE(control->GetFishes().empty());
    const Color before(10, 20, 30, 255);
    Render::device.SetFogColor(before);
    BeginFrame();
    control->Draw();
    ResourceManager::GetTexture("white")->Draw(700, 560);
    EXPECT_FALSE(Render::device.IsFogEnabled());
    EXPECT_EQ(Render::device.GetFogColor().r, before.r) << "the fog colour in force comes back";
    EndFrame();
    FPoint at = control->GetFishes()[0]->GetFish().GetPosition();
    Rgb fish = ReadPixelAt(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_GT(fish.r, fish.g + 20) << fish << ": the grey fish fogged towards red";
    EXPECT_EQ(ReadPixelAt(703, 563), (Rgb{255, 255, 255}));
}

} // namespace
} // namespace aquarium_test
