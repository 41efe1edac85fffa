// Running effects through the real library and the global observer: their
// schedules, stopping, pausing, owners' lists and unknown names.

#include "EffectsTestSupport.h"

#include "controls/EffectLibrary.h"
#include "controls/EffectObserver.h"
#include "controls/ParticleEffect.h"
#include "platform/MessageBox.h"

using namespace effects_test;

namespace {

class EffectObserverTest : public EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        // short lives 1 s and starts at once, while long lives 3 s; each emits 10 particles.
        WriteFile("particles.xml",
            "<Particles>"
            "<ParticleSystem name=\"short\" numOfParticles=\"10\" lifeInitial=\"1\" startTime=\"0\"/>"
            "<ParticleSystem name=\"long\" numOfParticles=\"10\" lifeInitial=\"3\"/>"
            "</Particles>");
        // counted uses a dead counter of 2 s, late is born at 1 s, pair adds long born at 5 s, and
        // endless runs long alone.
        WriteFile("effects.xml",
            "<Effects><ParticleSystem name=\"marker\"/>"
            "<Effect name=\"counted\"><ParticleSystem name=\"short\" needStartDeadCounter=\"true\" "
            "deadCountTime=\"2\"/></Effect>"
            "<Effect name=\"late\"><ParticleSystem name=\"short\" bornTime=\"1\"/></Effect>"
            "<Effect name=\"pair\"><ParticleSystem name=\"short\"/>"
            "<ParticleSystem name=\"long\" bornTime=\"5\"/></Effect>"
            "<Effect name=\"endless\"><ParticleSystem name=\"long\"/></Effect>"
            "</Effects>");
        EffectLibrary::LoadParticleSystems("particles.xml");
        EffectLibrary::LoadEffects("effects.xml");
        // Clearing the log after loading lets each test see only its own reports.
        testing_support::ClearLog();
    }

    Core::EffectObserver& Observer() { return Core::EffectObserver::Instance(); }
};

TEST_F(EffectObserverTest, ACountedSystemEndsItsEffectWhenItsLastParticleDies)
{
    EffectList list;
    ParticleEffect* effect = list.AddEffect("counted");
    // The dead counter makes counted finite.
    EXPECT_TRUE(EffectLibrary::IsEffectFinite("counted"));
    EXPECT_FALSE(effect->IsEndless());
    float time = 0.0f;
    // The 10 s limit stops the loop if the effect never ends.
    while (!list.IsEmpty() && time < 10.0f) {
        Observer().Update(0.05f);
        time += 0.05f;
    }
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_NEAR(time, 3.0f, 0.11f);
    EXPECT_EQ(Observer().GetCount(), 0u);
}

TEST_F(EffectObserverTest, ALateSystemIsBornInTheUpdateThatReachesItsTime)
{
    ParticleEffect effect(EffectLibrary::FindEffect("late"));
    effect.Restart();
    ParticleSystem& system = effect.GetSystems()[0];
    for (int i = 0; i < 3; ++i) {
        // Three quarter-second updates reach 0.75, short of the 1 s birth, so the system waits at
        // time 0.
        effect.Update(0.25f);
        EXPECT_TRUE(system._waiting);
        EXPECT_EQ(system.GetTime(), 0.0f);
    }
    // Born at 1.0: advanced by the time since its birth (0), then by the
    // frame.
    effect.Update(0.25f);
    EXPECT_FALSE(system._waiting);
    EXPECT_EQ(system.GetTime(), 0.25f);
    // The library's own description is still waiting, so the effect ran on systems of its own.
    EXPECT_TRUE(EffectLibrary::FindEffect("late").GetSystems()[0]._waiting);
}

TEST_F(EffectObserverTest, StoppingLeavesWaitingSystemsUnbornAndEndsWithTheLastParticle)
{
    EffectList list;
    ParticleEffect* effect = list.AddEffect("pair");
    // pair is not finite, because long is born later.
    EXPECT_FALSE(EffectLibrary::IsEffectFinite("pair"));
    Observer().Update(0.05f);
    // Stopping marks the unborn second system done; it never leaves waiting, and the list empties
    // once the particles of short, which live 1 s, have died.
    effect->StopEmitting();
    EXPECT_TRUE(effect->GetSystems()[1]._done);
    float time = 0.0f;
    while (!list.IsEmpty() && time < 10.0f) {
        EXPECT_TRUE(effect->GetSystems()[1]._waiting);
        Observer().Update(0.05f);
        time += 0.05f;
    }
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_NEAR(time, 1.0f, 0.11f);
}

TEST_F(EffectObserverTest, AFrameCountsAtMostATenthOfASecond)
{
    EffectList list;
    ParticleEffect* effect = list.AddEffect("endless");
    // The 0.3 s frame counts as 0.1 s.
    Observer().Update(0.3f);
    EXPECT_FLOAT_EQ(effect->GetTime(), 0.1f);
    // Born in the first update: advanced by its time since birth and by the
    // frame.
    EXPECT_FLOAT_EQ(effect->GetSystems()[0].GetTime(), 0.2f);
    Observer().Update(0.3f);
    EXPECT_FLOAT_EQ(effect->GetTime(), 0.2f);
    // The second update adds 0.1 to both times.
    EXPECT_FLOAT_EQ(effect->GetSystems()[0].GetTime(), 0.3f);
}

TEST_F(EffectObserverTest, PausedEffectsStandStillUntilResumed)
{
    EffectList list;
    ParticleEffect* effect = list.AddEffect("endless");
    Observer().Update(0.1f);
    // While the list is paused, an update leaves the time at 0.1; after resuming, the time moves
    // on again.
    list.PauseAll();
    Observer().Update(0.1f);
    EXPECT_FLOAT_EQ(effect->GetTime(), 0.1f);
    list.ResumeAll();
    Observer().Update(0.1f);
    EXPECT_FLOAT_EQ(effect->GetTime(), 0.2f);
}

TEST_F(EffectObserverTest, DestroyingAnOwnerRemovesItsEffectsAndOtherFinishedOnesInThatPass)
{
    EffectList keeper;
    keeper.AddEffect("endless");
    ParticleEffect* finished = keeper.AddEffect("endless");
    // keeper has one running effect and one finished effect; with owner's two, the observer holds
    // four.
    finished->SetFinished();
    {
        EffectList owner;
        owner.AddEffect("endless");
        owner.AddEffect("counted");
        EXPECT_EQ(Observer().GetCount(), 4u);
    }
    // Leaving the scope destroys owner, whose two effects go, and the same pass also removes
    // keeper's finished one.
    EXPECT_EQ(Observer().GetCount(), 1u);
    EXPECT_EQ(keeper.GetCount(), 1u);
}

TEST_F(EffectObserverTest, AnUnknownEffectIsShownOnceAndEndsAtTheNextUpdate)
{
    EffectList list;
    // Two adds of an unknown name show only one message box.
    list.AddEffect("nowhere");
    list.AddEffect("nowhere");
    ASSERT_EQ(platform::RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::RecordedMessageBoxes()[0].text, "Effect nowhere not found!");
    EXPECT_EQ(platform::RecordedMessageBoxes()[0].caption, "Error!");
    EXPECT_TRUE(checks::Logged("Effect nowhere not found!"));
    // The unknown effect ends at the next update, which empties the list.
    Observer().Update(0.01f);
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(EffectObserverTest, TheObserverRunsAsAControllerOfTheApplication)
{
    // Start registers the observer as the application's only controller, named EffectObserver.
    Core::EffectObserver::Start();
    ASSERT_EQ(_controllers.size(), 1u);
    EXPECT_EQ(_controllers[0]->GetName(), "EffectObserver");
    EffectList list;
    ParticleEffect* effect = list.AddEffect("endless");
    // Running the controllers for 0.05 s advances the effect by that time, and the controller
    // stays registered.
    RunControllers(0.05f);
    EXPECT_FLOAT_EQ(effect->GetTime(), 0.05f);
    EXPECT_FALSE(_controllers.empty());
}

} // namespace
