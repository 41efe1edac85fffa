// The cup display in a control tree built from a UI file: the cup rule over
// the tank's indicators, the messages to the bars and to the shop script, the
// reveal as drawn (pictures and the label beside them read back from the
// headless device), the mouse for the help client and the label, the
// developer keys, a rebinding to another tank and broken elements.

#include "WidgetsTestSupport.h"

#include "controls/ControlFactory.h"
#include "controls/EffectLibrary.h"
#include "controls/EffectObserver.h"
#include "controls/MessageServer.h"
#include "controls/ScriptCalls.h"
#include "controls/SoundSystem.h"
#include "render/RenderDevice.h"
#include "shop/CupRenderControl.h"
#include "shop/ShopClasses.h"
#include "storage/PermanentStorage.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace widgets_test;
using controls_test::TestReceiver;

namespace {

using Lines = std::vector<std::string>;

const Rgba WHITE_GOLD{255, 255, 255, 255};
// The cup stands at (300, 200), its pictures 40 x 50; the label (30 x 20)
// 100 units to its right.
const int CUP_X = 300;
const int LABEL_X = 400;
const int PROBE_Y = 210;

// The display first in the screen's list, the siblings after it.
std::string CupScreen(const std::string& effect = "CupWon", const std::string& variable = ".tankId. Cup",
    const std::string& siblings = "")
{
    return "<ControlContainer><FixedChildrenListControl>"
           "<CupRenderControl variable='" +
           variable +
           "'><position x='300' y='200'/><messageReceiver name='CupRenderElement'/>"
           "<ContextHelpClientControl name='help'/><effect x='20' y='25' name='" +
           effect +
           "'/>"
           "<tank_1><first textureId='bronze'/><second textureId='silver'/><third textureId='gold'/></tank_1>"
           "<tank_2><first textureId='silver'/><second textureId='silver'/><third textureId='gold'/></tank_2>"
           "<children><RecordingControl name='kid'/>"
           "<StaticTextureControl><position x='100' y='0'/><texture textureId='label'/></StaticTextureControl>"
           "</children></CupRenderControl>" +
           siblings + "</FixedChildrenListControl></ControlContainer>";
}

class CupRenderTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        RegisterShopClasses();
        ControlFactory::RegisterControl(
            "ContextHelpClientControl", ControlFactory::Construct<controls_test::RecordingControl>);
        AddTexture("bronze", Solid(40, 50, RED));
        AddTexture("silver", Solid(40, 50, GREEN));
        AddTexture("gold", Solid(40, 50, WHITE_GOLD));
        AddTexture("label", Solid(30, 20, BLUE));
        // A short effect, and one that outlasts two reveals.
        WriteFile("cup_particles.xml", "<Particles><ParticleSystem name='dot' numOfParticles='2' lifeInitial='0.3' "
                                       "startTime='0'/><ParticleSystem name='slow' numOfParticles='2' "
                                       "lifeInitial='20' startTime='0'/></Particles>");
        WriteFile("cup_effects.xml", "<Effects><Effect name='CupWon'><ParticleSystem name='dot' "
                                     "needStartDeadCounter='true' deadCountTime='0.3'/></Effect>"
                                     "<Effect name='Lasting'><ParticleSystem name='slow' numOfParticles='2' "
                                     "lifeInitial='20' startTime='0'/></Effect></Effects>");
        EffectLibrary::LoadParticleSystems("cup_particles.xml");
        EffectLibrary::LoadEffects("cup_effects.xml");
        Sound::GetSoundSystem().LoadSample("cup_showing", "cup_showing.wav", 4);
        Core::ScriptCallHooks hooks;
        hooks.callWithText = [this](const std::string& function, const std::string& text) {
            _said.push_back("lua:" + function + ": " + text);
        };
        Core::SetScriptCallHooks(hooks);
        for (const char* name : {"FishIndicator", "BeautyIndicator", "ComfortIndicator", "Aquarium bottom"}) {
            _receivers.emplace_back(new TestReceiver(name));
            _receivers.back()->_onMessage = [this, name](const std::string& message) {
                _said.push_back(std::string(name) + ": " + message);
            };
        }
        PermanentStorage::SetLocalString("Current Tank", "1");
        PermanentStorage::SetLocalString("1 Tank Type", "1");
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        _container = nullptr;
        Core::EffectObserver::Instance().Update(0.0f);
        _receivers.clear();
        Core::SetScriptCallHooks(Core::ScriptCallHooks());
        WidgetsTest::TearDown();
    }

    // The tank's cup, the cup shown and its three indicators, before the
    // screen is built.
    static void Store(const std::string& cup, float indicators, const std::string& tank = "1")
    {
        PermanentStorage::SetLocalString(tank + " Cup", cup);
        PermanentStorage::SetLocalString(tank + " cup showen effect", cup);
        for (const char* name : {" FishIndicator", " BeautyIndicator", " ComfortIndicator"}) {
            PermanentStorage::SetLocalFloat(tank + name, indicators);
        }
    }

    CupRenderControl& Show(const std::string& screen = CupScreen())
    {
        Load(screen);
        return *Child<CupRenderControl>(0);
    }

    static std::string Cup() { return PermanentStorage::GetLocalString("1 Cup"); }

    // What was said since the last call, posted messages delivered first.
    Lines Said()
    {
        MessageServer::DeliverPostedMessages();
        Lines said;
        said.swap(_said);
        return said;
    }

    // Frames of 0.05 s (the running effects advanced too) until the time
    // has passed, the last one left drawn for reading.
    void Frames(float seconds)
    {
        const int frames = static_cast<int>(std::lround(seconds / 0.05f));
        for (int i = 0; i < frames; ++i) {
            Core::EffectObserver::Instance().Update(0.05f);
            DrawFrame(0.05f);
            if (i + 1 < frames) {
                EndFrame();
            }
        }
    }

    // Frames until the reveal is over, within a generous bound.
    void FinishReveal(CupRenderControl& cup)
    {
        for (int i = 0; i < 200 && cup.IsRevealing(); ++i) {
            Core::EffectObserver::Instance().Update(0.05f);
            Update(0.05f);
        }
        ASSERT_FALSE(cup.IsRevealing());
    }

    // The left edge of the label on the probe row, or -1 when it is not
    // drawn.
    int LabelEdge() const
    {
        for (int x = CUP_X + 45; x < LABEL_X + 40; ++x) {
            if ((Pixel(x, PROBE_Y) & 0xFF) >= 64 && (Pixel(x, PROBE_Y) >> 16) < 32) {
                return x;
            }
        }
        return -1;
    }

    std::vector<std::unique_ptr<TestReceiver>> _receivers;
    Lines _said;
};

const Lines OVERCUP{"FishIndicator: overcup 2.25", "BeautyIndicator: overcup 2.5", "ComfortIndicator: overcup 2.75"};

// One check from each cup: the first test that holds raises the cup one
// level (all three indicators at least the next whole number), tells the
// bars in order for bronze and silver and never more than one step.
TEST_F(CupRenderTest, CheckRaisesTheCupOneLevel)
{
    struct Case {
        const char* cup;
        float fish, beauty, comfort;
        const char* expected;
    };
    const Case cases[] = {
        {"None", 1.0f, 1.0f, 1.0f, "Bronze"},
        {"None", 0.99f, 2.5f, 3.0f, "None"},
        {"None", 3.0f, 3.0f, 3.0f, "Bronze"},
        {"Bronze", 2.0f, 2.0f, 2.0f, "Silver"},
        {"Bronze", 2.0f, 1.99f, 2.0f, "Bronze"},
        {"Silver", 3.0f, 3.0f, 3.0f, "Gold"},
        {"Silver", 3.0f, 3.0f, 2.9f, "Silver"},
        {"Gold", 9.0f, 9.0f, 9.0f, "Gold"},
    };
    for (const Case& c : cases) {
        Store(c.cup, 0.0f);
        PermanentStorage::SetLocalFloat("1 FishIndicator", c.fish);
        PermanentStorage::SetLocalFloat("1 BeautyIndicator", c.beauty);
        PermanentStorage::SetLocalFloat("1 ComfortIndicator", c.comfort);
        CupRenderControl& cup = Show();
        Said();
        MessageServer::SendMessage("CupRenderElement", "CheckForNewCup");
        const std::string at = std::string(c.cup) + " " + std::to_string(c.fish) + "/" + std::to_string(c.beauty) +
                               "/" + std::to_string(c.comfort);
        EXPECT_EQ(Cup(), c.expected) << at;
        EXPECT_EQ(PermanentStorage::GetLocalString("1 cup showen effect"), c.expected) << at;
        const bool awarded = std::string(c.cup) != c.expected;
        EXPECT_EQ(cup.IsRevealing(), awarded) << at;
        const bool overcup = awarded && std::string(c.expected) != "Gold";
        EXPECT_EQ(Said(), overcup ? OVERCUP : Lines{}) << at;
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// With 3.0 each: bronze, nothing more during its reveal, silver after it.
// Each reveal plays its sample once and tells the shop script once, when its
// effect starts.
TEST_F(CupRenderTest, ARevealAwardsOneLevelAtATime)
{
    Store("None", 3.0f);
    CupRenderControl& cup = Show();
    MessageServer::SendMessage("CupRenderElement", "CheckForNewCup");
    EXPECT_EQ(Cup(), "Bronze");
    EXPECT_EQ(Said(), OVERCUP);
    Frames(0.5f);
    EndFrame();
    MessageServer::SendMessage("CupRenderElement", "CheckForNewCup");
    EXPECT_EQ(Cup(), "Bronze") << "during the reveal";
    EXPECT_EQ(CountPlays("cup_showing"), 1);
    Frames(1.5f);
    EndFrame();
    EXPECT_FALSE(cup.IsRevealing());
    EXPECT_EQ(Said(), Lines{"lua:ShopFunc: Won a cup"});
    Frames(0.5f);
    EndFrame();
    EXPECT_EQ(Said(), Lines{}) << "once";

    MessageServer::SendMessage("CupRenderElement", "CheckForNewCup");
    EXPECT_EQ(Cup(), "Silver");
    EXPECT_EQ(Said(), OVERCUP);
    Frames(2.0f);
    EndFrame();
    EXPECT_EQ(Said(), Lines{"lua:ShopFunc: Won a cup"});
    EXPECT_EQ(CountPlays("cup_showing"), 2);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// The reveal as drawn: the old cup stays through the rest, the new one fades
// in during the flare (bronze only in its second half, after the label has
// stepped aside), and gold pushes the label out.
TEST_F(CupRenderTest, TheRevealIsDrawnInPhases)
{
    struct Phase {
        const char* from;
        float indicators;
        float seconds;
        Rgba colour;  // the cup's colour, CLEAR for none
        float alpha;  // of the cup
        int labelEdge;
    };
    const Phase phases[] = {
        {"None", 1.0f, 0.15f, CLEAR, 0.0f, LABEL_X},
        {"None", 1.0f, 0.6f, CLEAR, 0.0f, LABEL_X - 21},
        {"None", 1.0f, 1.2f, RED, 0.5f, LABEL_X - 42},
        {"None", 1.0f, 2.0f, RED, 1.0f, LABEL_X - 42},
        {"Bronze", 2.0f, 0.15f, RED, 1.0f, LABEL_X - 42},
        {"Bronze", 2.0f, 0.6f, CLEAR, 0.0f, LABEL_X - 42},
        {"Bronze", 2.0f, 1.2f, GREEN, 0.5f, LABEL_X - 42},
        {"Silver", 3.0f, 0.15f, GREEN, 1.0f, LABEL_X - 42},
        {"Silver", 3.0f, 0.6f, WHITE_GOLD, 0.5f, LABEL_X - 42},
        {"Silver", 3.0f, 2.0f, WHITE_GOLD, 1.0f, -1},
    };
    for (const Phase& phase : phases) {
        Store(phase.from, phase.indicators);
        Show();
        MessageServer::SendMessage("CupRenderElement", "CheckForNewCup");
        Frames(phase.seconds);
        const std::uint32_t pixel = Pixel(CUP_X + 20, 225);
        const int edge = LabelEdge();
        EndFrame();
        const std::string at = std::string(phase.from) + " +" + std::to_string(phase.seconds) + " s";
        EXPECT_NEAR((pixel >> 16) & 0xFF, phase.colour.r * phase.alpha, 3) << at;
        EXPECT_NEAR((pixel >> 8) & 0xFF, phase.colour.g * phase.alpha, 3) << at;
        EXPECT_NEAR(pixel & 0xFF, phase.colour.b * phase.alpha, 3) << at;
        EXPECT_NEAR(edge, phase.labelEdge, 1) << at;
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// "EffectShow" replays the reveal of the cup already shown, changing
// nothing; with no cup only the sample plays. An effect still running from
// an earlier reveal keeps the next one from starting another and from
// telling the script again.
TEST_F(CupRenderTest, EffectShowAndARunningEffect)
{
    Store("None", 0.0f);
    CupRenderControl& cup = Show();
    MessageServer::SendMessage("CupRenderElement", "EffectShow");
    EXPECT_TRUE(cup.IsRevealing());
    Frames(1.0f);
    EXPECT_EQ(Pixel(CUP_X + 20, 225), 0u);
    EndFrame();
    FinishReveal(cup);
    EXPECT_EQ(CountPlays("cup_showing"), 1);
    EXPECT_EQ(Said(), Lines{});
    EXPECT_EQ(Cup(), "None");

    for (const char* effect : {"CupWon", "Lasting"}) {
        Store("Bronze", 0.0f);
        CupRenderControl& shown = Show(CupScreen(effect));
        for (int reveal = 0; reveal < 2; ++reveal) {
            MessageServer::SendMessage("CupRenderElement", "EffectShow");
            Frames(2.0f);
            EndFrame();
            FinishReveal(shown);
        }
        EXPECT_EQ(Said().size(), std::string(effect) == "Lasting" ? 1u : 2u) << effect;
        EXPECT_EQ(Cup(), "Bronze");
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// With a cup shown the help client and the label see the mouse where the
// label is drawn (42 units to the left); with no cup only the label sees it;
// beside a gold cup only the help client. Over the cup the mouse is the
// cup's: its moves are marked handled and a press on it captures the mouse.
TEST_F(CupRenderTest, TheMouseReachesTheHelpAndTheLabel)
{
    struct Case {
        const char* cup;
        Lines moves;
    };
    const Case cases[] = {
        {"None", {"kid 320,225"}},
        {"Bronze", {"help 362,225", "kid 362,225"}},
        {"Gold", {"help 362,225"}},
    };
    for (const Case& c : cases) {
        Store(c.cup, 0.0f);
        Show();
        controls_test::Journal().clear();
        Move(320, 225);
        EXPECT_EQ(controls_test::JournalOf("move"), c.moves) << c.cup;
    }

    Store("Bronze", 0.0f);
    Show(CupScreen("CupWon", ".tankId. Cup", "<RecordingControl name='below' capture='true'/>"));
    controls_test::Journal().clear();
    Move(320, 225);
    Press(320, 225);
    Move(322, 225);
    Release(322, 225);
    Move(250, 100);
    std::vector<std::string> below;
    for (const std::string& move : controls_test::JournalOf("move")) {
        if (move.compare(0, 6, "below ") == 0) {
            below.push_back(move.substr(6));
        }
    }
    ASSERT_FALSE(below.empty());
    EXPECT_EQ(below.front(), "320,225 handled");
    EXPECT_NE(std::find(below.begin(), below.end(), "322,225 captured"), below.end());
    EXPECT_EQ(below.back(), "250,100")
        << "over the cup the mouse is the cup's";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// Developer keys: F2 steps one cup up (from gold back to none), F1 empties
// the tank's cup and indicators and the tank.
TEST_F(CupRenderTest, DeveloperKeysStepTheCups)
{
    PermanentStorage::SetGlobalBool("temp:dev", true);
    Store("None", 0.0f);
    CupRenderControl& cup = Show();
    for (const char* expected : {"Bronze", "Silver", "Gold", "None"}) {
        Key(0x71);
        EXPECT_EQ(Cup(), expected);
        FinishReveal(cup);
    }
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("1 FishIndicator"), 0.1f);
    Said();
    Store("Silver", 3.5f);
    Key(0x70);
    EXPECT_EQ(Cup(), "None");
    EXPECT_EQ(PermanentStorage::GetLocalString("1 cup showen effect"), "None");
    EXPECT_FLOAT_EQ(PermanentStorage::GetLocalFloat("1 ComfortIndicator"), 0.0f);
    EXPECT_EQ(Said(), (Lines{"FishIndicator: set cup None", "BeautyIndicator: set cup None",
                          "ComfortIndicator: set cup None", "Aquarium bottom: clear"}));

    PermanentStorage::SetGlobalBool("temp:dev", false);
    Key(0x71);
    EXPECT_EQ(Cup(), "None") << "only in developer mode";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// "Reset" binds the display to the player's current tank: its cup, its
// indicators and the pictures of its type.
TEST_F(CupRenderTest, ResetFollowsTheCurrentTank)
{
    Store("None", 0.0f);
    Store("Bronze", 2.0f, "2");
    PermanentStorage::SetLocalString("2 Tank Type", "2");
    CupRenderControl& cup = Show();
    EXPECT_EQ(cup.GetCupVariableName(), "1 Cup");
    PermanentStorage::SetLocalString("Current Tank", "2");
    MessageServer::SendMessage("CupRenderElement", "Reset");
    EXPECT_EQ(cup.GetCupVariableName(), "2 Cup");
    DrawFrame(0.05f);
    EXPECT_EQ(Pixel(CUP_X + 20, 225), 0x00FF00u) << "the bronze picture of type 2";
    EXPECT_EQ(LabelEdge(), LABEL_X - 42) << "the label built again";
    EndFrame();
    MessageServer::SendMessage("CupRenderElement", "CheckForNewCup");
    EXPECT_EQ(PermanentStorage::GetLocalString("2 Cup"), "Silver");
    EXPECT_EQ(Cup(), "None");
    EXPECT_EQ(testing_support::ReadLog(), "");
}

// Broken elements are reported; the display still checks and draws.
TEST_F(CupRenderTest, BrokenElementsAreReported)
{
    struct Case {
        std::string screen;
        const char* report;
    };
    std::string noHelp = CupScreen();
    const std::string help = "<ContextHelpClientControl name='help'/>";
    noHelp.erase(noHelp.find(help), help.size());
    std::string noTank = CupScreen();
    noTank.replace(noTank.find("tank_1"), 6, "tank_7");
    noTank.replace(noTank.find("tank_1"), 6, "tank_7");
    const Case cases[] = {
        {noHelp, "Assertion failed: contextHelpClientXml != NULL"},
        {CupScreen("CupWon", "Cup"), "Assertion failed: false"},
        {noTank, "CupRenderControl has no element \"tank_1\""},
    };
    for (const Case& c : cases) {
        Store("None", 1.0f);
        testing_support::ClearLog();
        Show(c.screen);
        EXPECT_TRUE(checks::Logged(c.report)) << c.report << "\n" << testing_support::ReadLog();
        MessageServer::SendMessage("CupRenderElement", "CheckForNewCup");
        Move(320, 225);
        Frames(2.0f);
        EndFrame();
    }
}

} // namespace
