/*
 * Tests FishControl through whole tanks. Each test stores fish elements with MakeFishTank and
 * takes the fish back in client order with Fish. It drives them with HandleCommand and the state
 * or speed setters, advances time with FishFrames, then checks states, action timers, saved XML,
 * screen pixels and the shared log. The fixture seeds the generator and clears the log in SetUp,
 * so random durations and sizes repeat from run to run and a log check sees only what the test
 * itself caused. LogHasReports is the common "nothing went wrong" check after a run of frames.
 */
#include "FishTestSupport.h"
#include "ReportedChecks.h"

#include "Utilites/Float.h"
#include "aquarium/FishSlave.h"
#include "aquarium/FishTrajectory.h"
#include "controls/FlarePosition.h"
#include "controls/TemplateLib.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <cmath>

namespace aquarium_test {
namespace {

// True when the log holds "Assertion failed" or "Error" anywhere; it is a plain substring search,
// so any message containing either text counts as a report.
bool LogHasReports()
{
    const std::string log = testing_support::ReadLog();
    return log.find("Assertion failed") != std::string::npos || log.find("Error") != std::string::npos;
}

using FishControlTest = FishTest;

// New fish (elements with no saved state) start in BUY with a size drawn in [0.8, 1.0). The tetra
// leads three followers and the guppy none. Followers are not tank clients, so the client count
// stays 2 both before and after two seconds of frames (120 frames at the default 1/60 s).
TEST_F(FishControlTest, NewFishDropInAndTetrasLeadThreeFollowersTheTankNeverSees)
{
    HardPointer<ZOrderControl> tank = MakeFishTank(NewFishXml("guppy") + NewFishXml("tetra"));
    std::vector<HardPointer<FishControl>> fish = Fish(*tank);
    ASSERT_EQ(fish.size(), 2u);
    EXPECT_EQ(tank->GetClients().size(), 2u);
    for (const HardPointer<FishControl>& f : fish) {
        EXPECT_EQ(f->GetStateId(), FishStates::BUY) << f->GetName();
        EXPECT_GE(f->GetFishSize(), 0.8f);
        EXPECT_LT(f->GetFishSize(), 1.0f);
    }
    EXPECT_TRUE(fish[0]->GetFollowers().empty());
    EXPECT_EQ(fish[1]->GetFollowers().size(), 3u);
    // The template name is the kind plus "ControlTemplate", the name under which RegisterKind
    // stored it.
    EXPECT_EQ(fish[1]->GetControlTemplateName(), "tetraControlTemplate");
    FishFrames(*tank, 120);
    EXPECT_EQ(tank->GetClients().size(), 2u);
    EXPECT_FALSE(LogHasReports()) << testing_support::ReadLog();
}

// Each kind of bad action argument is refused, reported, and changes
// nothing; good ones give their durations.
TEST_F(FishControlTest, ActionRangesGiveDurationsAndBadNumbersAreRefused)
{
    // The restored guppy gets stateId 0 by default, which the refusal checks below expect to read
    // as SWIM.
    HardPointer<ZOrderControl> tank = MakeFishTank(RestoredFishXml("guppy", 400.0f, 150.0f, 200));
    HardPointer<FishControl> fish = Fish(*tank)[0];
    // A single number sets the action timer to exactly that many seconds.
    EXPECT_TRUE(fish->HandleCommand("swim 3"));
    EXPECT_EQ(fish->GetActionTimer()->GetFlareLife(), 3.0f);
    // A range draws a duration in [1, 5); twenty draws from the seeded generator test the bounds
    // rather than one lucky value.
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(fish->HandleCommand("swim 1..5"));
        EXPECT_GE(fish->GetActionTimer()->GetFlareLife(), 1.0f);
        EXPECT_LT(fish->GetActionTimer()->GetFlareLife(), 5.0f);
    }
    // The duration left by the last good command; a refused command must leave it unchanged.
    const float before = fish->GetActionTimer()->GetFlareLife();
    // Cases: no number, a range missing either end, a non-number inside a range, an empty
    // coordinate, four or six coordinates where the good "order to" below has five, and non-number
    // arguments to "run away".
    for (const char* bad : {"swim x", "swim 1..", "swim ..4", "eat 2..b", "order to ,5,160", "order to 1,2,3,4",
             "run away 12", "run away a,b", "order to 1,2,3,4,5,6"}) {
        // Cleared per case so the "refused" check sees only this command's report.
        testing_support::ClearLog();
        EXPECT_FALSE(fish->HandleCommand(bad)) << bad;
        EXPECT_TRUE(checks::Logged("refused")) << bad;
        EXPECT_EQ(fish->GetStateId(), FishStates::SWIM) << bad;
        EXPECT_EQ(fish->GetActionTimer()->GetFlareLife(), before) << bad;
    }
}

TEST_F(FishControlTest, TankCommandsAnswerAsTheFishStands)
{
    HardPointer<ZOrderControl> tank = MakeFishTank(RestoredFishXml("guppy", 400.0f, 150.0f, 200));
    HardPointer<FishControl> fish = Fish(*tank)[0];
    // "study" answers false because the tank has no plant, yet the timer is still set from the
    // range; the test expects exactly its lower bound 2, and the state stays SWIM.
    EXPECT_FALSE(fish->HandleCommand("study 2..4")) << "no plant to study";
    EXPECT_EQ(fish->GetActionTimer()->GetFlareLife(), 2.0f);
    EXPECT_EQ(fish->GetStateId(), FishStates::SWIM);

    // "slow speed" answers true at 0.5 above the kind's minimum speed and false at 2.0 above it.
    fish->SetSpeed(fish->GetMinSpeed() + 0.5f);
    EXPECT_TRUE(fish->HandleCommand("slow speed"));
    fish->SetSpeed(fish->GetMinSpeed() + 2.0f);
    EXPECT_FALSE(fish->HandleCommand("slow speed"));

    // "group ready" answers true for a hiding fish and false for one in TO_COMFORT. "order to" is
    // refused in TO_COMFORT too, and the same order is taken once the fish is back in SWIM.
    fish->SetStateId(FishStates::HIDE);
    EXPECT_TRUE(fish->HandleCommand("group ready"));
    fish->SetStateId(FishStates::TO_COMFORT);
    EXPECT_FALSE(fish->HandleCommand("group ready"));
    EXPECT_FALSE(fish->HandleCommand("order to 400,300,140,5,160"));
    fish->SetStateId(FishStates::SWIM);
    EXPECT_TRUE(fish->HandleCommand("order to 400,300,140,5,160"));
    // The order's x is kept as given, its y is read as a screen height and turned into a tank
    // height at depth fraction 0.5 against the tank's maximum Y, and its third number is the
    // depth; speed 100 is expected afterwards.
    EXPECT_EQ(fish->GetTargetPoint().x, 400.0f);
    EXPECT_EQ(fish->GetTargetPoint().y, FishWay::ScreenToTankY(300.0f, 0.5f, tank->GetMaxY()));
    EXPECT_EQ(fish->GetTargetPoint().depth, 140);
    EXPECT_EQ(fish->GetSpeed(), 100.0f);
}

// Two fish in love: the one that chose the other swims to it and, when both
// have arrived, kisses it with bubbles and lets it flee.
TEST_F(FishControlTest, ALoverSwimsToItsPartnerWhichFleesAfterTheKiss)
{
    // The second guppy starts at 550 with a leg of -100, so its leg runs from 650 left to 450.
    HardPointer<ZOrderControl> tank = MakeFishTank(RestoredFishXml("guppy", 250.0f, 200.0f, 200) +
                                                   RestoredFishXml("guppy", 550.0f, 200.0f, 150, 0, "", -100.0f));
    std::vector<HardPointer<FishControl>> fish = Fish(*tank);
    // The partner is sent off to 450 at depth 150 before the lover picks it, so the lover chases a
    // moving fish.
    fish[1]->HandleCommand("order to 450,300,150,5,90");
    // Picking another fish as the target object is what gives this one a love partner.
    fish[0]->SetTargetObject(fish[1]);
    ASSERT_TRUE(fish[0]->HasLovePartner());
    int frames = 0;
    // At most 3600 frames (a minute at 60 a second), drawing one frame in ten; the loop ends once
    // the love is over.
    while (fish[0]->HasLovePartner() && frames < 60 * 60) {
        FishFrames(*tank, 1, 1.0f / 60.0f, frames % 10 == 0);
        ++frames;
    }
    EXPECT_LT(frames, 60 * 60);
    // After the kiss the partner swims at or above its maximum speed.
    EXPECT_GE(fish[1]->GetSpeed(), fish[1]->GetMaxSpeed()) << "the partner flees";
    EXPECT_FALSE(LogHasReports()) << testing_support::ReadLog();
}

TEST_F(FishControlTest, ASoldFishIgnoresCommandsIsNotSavedAndLeavesAfterItsNet)
{
    HardPointer<ZOrderControl> tank = MakeFishTank(RestoredFishXml("guppy", 300.0f, 150.0f, 200) +
                                                   RestoredFishXml("tetra", 500.0f, 150.0f, 100) +
                                                   RestoredFishXml("guppy", 600.0f, 150.0f, 150));
    std::vector<HardPointer<FishControl>> fish = Fish(*tank);
    ASSERT_EQ(fish.size(), 3u);
    // "start sell" answers false but still turns the fish SOLD and renames it; the tetra is sold
    // the same way.
    EXPECT_FALSE(fish[0]->HandleCommand("start sell"));
    EXPECT_FALSE(fish[1]->HandleCommand("start sell"));
    EXPECT_EQ(fish[0]->GetStateId(), FishStates::SOLD);
    EXPECT_EQ(fish[0]->GetName(), "guppySold");
    // A sold fish refuses commands, stays SOLD and gives no saved state.
    EXPECT_FALSE(fish[0]->HandleCommand("swim 3"));
    EXPECT_FALSE(fish[0]->HandleCommand("show wish wish_eat"));
    EXPECT_EQ(fish[0]->GetStateId(), FishStates::SOLD);
    EXPECT_EQ(fish[0]->SaveState(), nullptr);

    // After saving, the stored content holds a single FishControl: the unsold third guppy.
    tank->AcceptMessage("Save Content");
    EXPECT_EQ(StoredContent(), std::vector<std::string>{"FishControl"});
    // Matches the landing net's light grey, which the fixture draws as 200, 200, 200: red above
    // 120 with the three channels within 12 of each other. The red guppy and green tetra bodies
    // fail it.
    auto net = [](const Rgb& c) { return c.r > 120 && std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12; };
    // The net is not on screen after one frame, but covers more than 100 pixels one second later.
    FishFrames(*tank, 1);
    EXPECT_EQ(CountScreenPixels(net), 0);
    FishFrames(*tank, 60);
    EXPECT_GT(CountScreenPixels(net), 100) << "the landing net";

    // The guppy's net takes 4 s, the school's 5 s; each fish goes within
    // two frames after.
    const float dt = 1.0f / 60.0f;
    // 61 frames have already run (1 + 60), so frames * dt is the time since the sale.
    int frames = 61;
    // Capped at 600 frames (10 s), so a fish that never leaves fails the test instead of hanging
    // it.
    while (tank->GetClients().size() == 3u && frames < 600) {
        FishFrames(*tank, 1, dt);
        ++frames;
    }
    // The first fish goes at about 4 s, within 2.5 frames either way.
    EXPECT_NEAR(frames * dt, 4.0f, 2.5f * dt);
    while (tank->GetClients().size() == 2u && frames < 600) {
        FishFrames(*tank, 1, dt);
        ++frames;
    }
    EXPECT_NEAR(frames * dt, 5.0f, 2.5f * dt);
    ASSERT_EQ(tank->GetClients().size(), 1u);
    // The one client left is the unsold guppy.
    EXPECT_EQ(Fish(*tank)[0], fish[2]);
}

TEST_F(FishControlTest, TwoFishSoldInOneFrameBothGo)
{
    // Both guppies are sold in the same frame, before any update.
    HardPointer<ZOrderControl> tank = MakeFishTank(RestoredFishXml("guppy", 300.0f, 150.0f, 200) +
                                                   RestoredFishXml("guppy", 500.0f, 150.0f, 100));
    for (const HardPointer<FishControl>& fish : Fish(*tank)) {
        fish->HandleCommand("start sell");
    }
    // Four seconds of net plus two frames, the slack the previous test allows after a net.
    FishFrames(*tank, 4 * 60 + 2);
    EXPECT_TRUE(tank->GetClients().empty());
}

// Restore, then save: kind, size, both ends of the leg (exact float
// images) and the state; the study state keeps its attributes, a hiding
// fish comes back swimming.
TEST_F(FishControlTest, RestoredFishSaveWhatTheyRead)
{
    // Extra attributes of the study state, written into the restored guppy's state element.
    const std::string study = "studyStartSpeed=\"12.5\" studyStartDist=\"40\"";
    // The guppy is restored in state 1 with study attributes and the tetra in state 5. The guppy's
    // x of 332.5 with the default leg of 100 puts currentDest at 432.5 and oldDest at 232.5.
    HardPointer<ZOrderControl> tank = MakeFishTank(RestoredFishXml("guppy", 332.5f, 123.25f, 201, 1, study) +
                                                   RestoredFishXml("tetra", 444.75f, 150.5f, 99, 5));
    std::vector<HardPointer<FishControl>> fish = Fish(*tank);
    ASSERT_EQ(fish.size(), 2u);
    EXPECT_EQ(fish[0]->GetStateId(), FishStates::STUDY);
    EXPECT_EQ(fish[1]->GetStateId(), FishStates::SWIM);
    // The followers of a restored school start at the leader's x and share its leg's end depth 99;
    // the qualified calls read the FishTrajectory base's position.
    ASSERT_EQ(fish[1]->GetFollowers().size(), 3u);
    for (const HardPointer<FishSlave>& follower : fish[1]->GetFollowers()) {
        EXPECT_EQ(follower->FishTrajectory::GetPosition().x, fish[1]->FishTrajectory::GetPosition().x);
        EXPECT_EQ(follower->GetPointB().depth, 99);
    }

    HardPointer<XmlElement> saved = fish[0]->SaveState();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetAttributeValue("name"), "guppy");
    WeakPointer<XmlElement> state = saved->FindChildElement("state");
    EXPECT_EQ(state->GetIntAttribute("stateId"), 1);
    EXPECT_EQ(state->GetFloatAttribute("studyStartSpeed"), 12.5f);
    EXPECT_EQ(state->GetFloatAttribute("studyStartDist"), 40.0f);
    // Attributes a studying fish writes besides the two read in; only their presence is checked.
    for (const char* attribute : {"studyX", "studyY", "studyAngle", "fishSize", "isObject", "angle"}) {
        EXPECT_TRUE(state->HasAttribute(attribute)) << attribute;
    }
    WeakPointer<XmlElement> current = state->FindChildElement("currentDest");
    // Float::ToImage compares the exact text of the float, so 432.5 must come back bit for bit,
    // not just nearly.
    EXPECT_EQ(current->GetAttributeValue("x"), Float::ToImage(432.5f));
    EXPECT_EQ(current->GetAttributeValue("y"), Float::ToImage(123.25f));
    EXPECT_EQ(current->GetIntAttribute("z"), 201);
    EXPECT_EQ(state->FindChildElement("oldDest")->GetAttributeValue("x"), Float::ToImage(232.5f));
    // The restored fish starts its saved leg from its start.
    EXPECT_EQ(state->FindChildElement("position")->GetAttributeValue("x"), Float::ToImage(232.5f));

    HardPointer<XmlElement> tetra = fish[1]->SaveState();
    WeakPointer<XmlElement> tetraState = tetra->FindChildElement("state");
    // The tetra saves state 0 and none of the study attributes.
    EXPECT_EQ(tetraState->GetIntAttribute("stateId"), 0);
    EXPECT_FALSE(tetraState->HasAttribute("studyX"));
    EXPECT_FALSE(LogHasReports()) << testing_support::ReadLog();
}

// One hostile element: a trace name, the XML placed before a good guppy, and a text the log must
// contain.
struct HostileCase {
    const char* name;
    std::string content;
    const char* report;
};

// Content no fish could have written: each case is reported, the fish
// that can be built are, and nothing hangs.
TEST_F(FishControlTest, HostileContentIsReportedAndTheOtherFishAreRestored)
{
    const std::string good = RestoredFishXml("guppy", 400.0f, 150.0f, 150);
    // A restored guppy whose x text and z text go into all three points as given, so they can be
    // out of range or not numbers at all.
    auto withPosition = [](const std::string& x, const std::string& z) {
        return "<FishControl name=\"guppy\"><state fishSize=\"1\" isObject=\"false\" stateId=\"0\">"
               "<position x=\"" + x + "\" y=\"100\" z=\"" + z + "\"/>"
               "<currentDest x=\"500\" y=\"100\" z=\"" + z + "\" angle=\"0\"/>"
               "<oldDest x=\"300\" y=\"100\" z=\"" + z + "\" angle=\"0\"/></state></FishControl>";
    };
    // A kind "bare" whose template has animations but no fishInfo element.
    TemplateLib::RegisterTemplate(
        "bareControlTemplate", Element("<FishControl><animations side=\"guppy_side\"/></FishControl>"));
    const std::vector<HostileCase> cases = {
        {"unknown kind", NewFishXml("shark"), "sharkControlTemplate"},
        {"no fishInfo", NewFishXml("bare"), "fishInfo"},
        {"z 5000", withPosition("400", "5000"), "5000"},
        {"z -3", withPosition("400", "-3"), "-3"},
        {"x 1e30", withPosition("1e30", "100"), "position"},
        {"x nan", withPosition("nan", "100"), "position"},
        {"fishSize 0", "<FishControl name=\"guppy\"><state fishSize=\"0\" isObject=\"false\" stateId=\"0\">"
                       "<position x=\"400\" y=\"100\" z=\"20\"/><currentDest x=\"500\" y=\"100\" z=\"20\" angle=\"0\"/>"
                       "<oldDest x=\"300\" y=\"100\" z=\"20\" angle=\"0\"/></state></FishControl>",
            "fishSize"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh tank, starting from freed depth slots and an empty log.
        FishTrajectory::ResetDepthSlots();
        testing_support::ClearLog();
        // The good guppy comes after the hostile element, so the case shows that a bad fish does
        // not stop the rest of the content from loading.
        HardPointer<ZOrderControl> tank = MakeFishTank(c.content + good);
        EXPECT_TRUE(checks::Logged(c.report)) << testing_support::ReadLog();
        std::vector<HardPointer<FishControl>> fish = Fish(*tank);
        ASSERT_FALSE(fish.empty());
        // Each fish built, hostile or repaired, must end in range: depth within [0, MAX_DEPTH], a
        // finite x and a positive size.
        for (const HardPointer<FishControl>& f : fish) {
            const TankPoint& at = f->FishTrajectory::GetPosition();
            EXPECT_GE(at.depth, 0);
            EXPECT_LE(at.depth, TankPoint::MAX_DEPTH);
            EXPECT_TRUE(std::isfinite(at.x));
            EXPECT_GT(f->GetFishSize(), 0.0f);
        }
        // Half a second of frames and a save, to show that repaired fish neither hang nor fail
        // later.
        FishFrames(*tank, 30);
        tank->AcceptMessage("Save Content");
    }
}

TEST_F(FishControlTest, ABadTemplateOrAnEmptyScriptIsReported)
{
    // Guppies get a distPerAnimation of 0, which must be reported. The script is only a comment
    // line, so a report naming "fish.s" is expected.
    RegisterKind("guppy", {{"distPerAnimation", "0"}});
    WriteScript("- nothing but a comment\n");
    // A new guppy and a restored tetra; both are still built despite the reports.
    HardPointer<ZOrderControl> tank = MakeFishTank(NewFishXml("guppy") + RestoredFishXml("tetra", 400, 150, 100));
    EXPECT_TRUE(checks::Logged("distPerAnimation"));
    EXPECT_TRUE(checks::Logged("fish.s"));
    EXPECT_EQ(Fish(*tank).size(), 2u);
    // Six seconds of frames with the comment-only script and the reported distance.
    FishFrames(*tank, 6 * 60);
}

} // namespace
} // namespace aquarium_test
