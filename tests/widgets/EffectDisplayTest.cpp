// Fireworks by the current tank's type at random places and pauses, and a
// single effect shown once or again after its pauses.

#include "WidgetsTestSupport.h"

#include "Utilites/Random.h"
#include "controls/EffectLibrary.h"
#include "controls/SoundSystem.h"
#include "storage/PermanentStorage.h"
#include "widgets/EffectDisplayControls.h"

using namespace widgets_test;

namespace {

// Checks the firework and single-effect display controls against a small effect library built in
// SetUp. SetUp writes one "spark" particle system of 4 particles and makes every FIREWORKS name an
// effect with a 0.5 s dead counter, plus an "endless" effect without one. It also seeds the random
// numbers, loads the "bang" sample and stores "4" as the current tank. Each test loads a screen,
// steps Update and then reads the names, the "bang" plays, the live effects and the log.
const char* const FIREWORKS[] = {"CupFireWork", "HeartFirework", "FlowerFirework", "FishFirework", "Hell1",
                                 "Hell2", "thank1", "thank2", "Chris1", "chris2"};

class EffectDisplayTest : public WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        // A fixed seed gives the same random places and pauses on every run, so the bounds and
        // counts below stay stable.
        Math::SeedRandom(7);
        EffectLibrary::Clear();
        std::string effects = "<Effects>";
        for (const char* name : FIREWORKS) {
            effects += std::string("<Effect name=\"") + name + "\"><ParticleSystem name=\"spark\" "
                       "needStartDeadCounter=\"true\" deadCountTime=\"0.5\"/></Effect>";
        }
        // Unlike the fireworks above, "endless" carries no needStartDeadCounter or deadCountTime;
        // the last test relies on that difference.
        effects += "<Effect name=\"endless\"><ParticleSystem name=\"spark\"/></Effect></Effects>";
        WriteFile("particles.xml", "<Particles><ParticleSystem name=\"spark\" numOfParticles=\"4\" "
                                   "lifeInitial=\"1\"/></Particles>");
        WriteFile("effects.xml", effects);
        EffectLibrary::LoadParticleSystems("particles.xml");
        EffectLibrary::LoadEffects("effects.xml");
        Sound::GetSoundSystem().LoadSample("bang", "bang.wav", 4);
        // The tests set the tank type under "4 Tank Type", which matches the current tank number
        // stored here.
        PermanentStorage::SetLocalString("Current Tank", "4");
        // Clearing the log here means each test's ReadLog sees only what that test caused.
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        // The loaded controls are released before the effect library is cleared.
        _container = nullptr;
        EffectLibrary::Clear();
        WidgetsTest::TearDown();
    }
};

TEST_F(EffectDisplayTest, EachTankTypeAddsItsTwoThemedFireworks)
{
    struct Case {
        const char* type;
        std::vector<std::string> themed;
    };
    // Every tank type yields six names: four shared ones starting with CupFireWork, then its own
    // two themed names at indexes 4 and 5.
    const Case cases[] = {{"1", {"Hell1", "Hell2"}}, {"2", {"thank1", "thank2"}}, {"3", {"Chris1", "chris2"}}};
    for (const Case& c : cases) {
        PermanentStorage::SetLocalString("4 Tank Type", c.type);
        Load("<ControlContainer><FireWorkControl width=\"10\" heigth=\"10\" minPause=\"1\" maxPause=\"2\">"
             "<sound soundId=\"bang\"/></FireWorkControl></ControlContainer>");
        const std::vector<std::string>& names = Root<FireWorkControl>()->GetNames();
        ASSERT_EQ(names.size(), 6u) << c.type;
        EXPECT_EQ(names[0], "CupFireWork");
        EXPECT_EQ(std::vector<std::string>(names.begin() + 4, names.end()), c.themed) << c.type;
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
    // An unknown type such as "7" gets only the four shared names and reports a failed assertion,
    // while the three known types logged nothing.
    EXPECT_EQ(FireWorkControl::FireworkNames("7").size(), 4u);
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));
}

TEST_F(EffectDisplayTest, FireworksGoOffAtOnceThenAfterEveryPauseInsideTheirRectangle)
{
    PermanentStorage::SetLocalString("4 Tank Type", "2");
    Load("<ControlContainer><FixedChildrenListControl><position x=\"100\" y=\"50\"/><children>"
         "<FireWorkControl width=\"20\" heigth=\"10\" minPause=\"1\" maxPause=\"1\"><position x=\"100\" y=\"50\"/>"
         "<sound soundId=\"bang\"/></FireWorkControl></children></FixedChildrenListControl></ControlContainer>");
    WeakPointer<FireWorkControl> fireworks = Child<FireWorkControl>(0);
    // The first update fires once at once; with minPause = maxPause = 1, every ten 0.1 s steps add
    // one play, so after second s the count is 1 + s, and 4 after three seconds.
    Update(0.1f);
    EXPECT_EQ(CountPlays("bang"), 1);
    const int updatesPerSecond = 10;
    for (int second = 1; second <= 3; ++second) {
        for (int i = 0; i < updatesPerSecond; ++i) {
            Update(0.1f);
        }
        EXPECT_EQ(CountPlays("bang"), 1 + second) << second;
    }
    // Four plays leave four effects in the list, which is one per play.
    ASSERT_EQ(fireworks->GetEffects().GetCount(), 4u);
    // At its own place in the parent (100, 50) plus a random offset; the
    // drawing adds the screen position of the parent.
    for (const ParticleEffect* effect : fireworks->GetEffects().GetEffects()) {
        EXPECT_GE(effect->_x, 100.0f);
        EXPECT_LT(effect->_x, 120.0f);
        EXPECT_GE(effect->_y, 50.0f);
        EXPECT_LT(effect->_y, 60.0f);
    }
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(EffectDisplayTest, AnEffectPlaysOnceOrAfterEachPauseAndAnEndlessOneIsNotRepeated)
{
    Load("<ControlContainer><ShowEffectControl effect=\"thank1\"/></ControlContainer>");
    EXPECT_EQ(Root<ShowEffectControl>()->GetEffects().GetCount(), 1u);
    // Fifty 0.1 s steps cover 5 s, and with no pause given the effect is never started again, so
    // the count stays 1.
    for (int i = 0; i < 50; ++i) {
        Update(0.1f);
    }
    EXPECT_EQ(Root<ShowEffectControl>()->GetEffects().GetCount(), 1u);

    Load("<ControlContainer><ShowEffectControl effect=\"thank2\"><pause min=\"0.5\" max=\"0.5\"/>"
         "</ShowEffectControl></ControlContainer>");
    WeakPointer<ShowEffectControl> repeated = Root<ShowEffectControl>();
    EXPECT_TRUE(repeated->IsRepeating());
    // Ten 0.25 s steps cover 2.5 s, and with a 0.5 s pause that is 1 start at once plus 5 more,
    // giving 6.
    for (int i = 0; i < 10; ++i) {
        Update(0.25f);
    }
    // At once, then about every half second.
    EXPECT_EQ(repeated->GetEffects().GetCount(), 6u);
    EXPECT_EQ(testing_support::ReadLog(), "");

    Load("<ControlContainer><ShowEffectControl effect=\"endless\"><pause min=\"1\" max=\"2\"/>"
         "</ShowEffectControl></ControlContainer>");
    // Asking to repeat the endless effect logs a complaint naming it, and the effect is started
    // only once.
    EXPECT_TRUE(checks::Logged("эффект \"endless\" бесконечный и перезапускается. Непорядок :)"));
    EXPECT_EQ(Root<ShowEffectControl>()->GetEffects().GetCount(), 1u);
}

} // namespace
