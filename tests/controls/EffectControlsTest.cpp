// Effect collections, the money texts, the effect-showing control and the
// effect sprite.

#include "EffectsTestSupport.h"

#include "controls/EffectControls.h"
#include "controls/EffectLibrary.h"
#include "controls/EffectObserver.h"
#include "controls/MessageServer.h"
#include "controls/SoundSystem.h"
#include "controls/Sprites.h"
#include "render/RenderDevice.h"

#include "RecordingAudioDevice.h"

using namespace effects_test;

namespace {

// An effect that records what it is asked, finished after its life.
class CountingEffect : public EffectBase {
public:
    // The journal is held by reference, so the test reads the calls it records while the effect is
    // alive.
    CountingEffect(float life, std::vector<std::string>& journal, const std::string& name)
        : _life(life), _journal(journal), _name(name)
    {
    }
    void Draw() override { _journal.push_back(_name + " draw"); }
    // Life only counts down, and the effect is finished once it reaches zero or below.
    void Update(float dt) override { _life -= dt; }
    bool IsFinished() override { return _life <= 0; }

private:
    float _life;
    std::vector<std::string>& _journal;
    std::string _name;
};

class EffectControlsTest : public EffectsTest {
protected:
    // The lowest and highest lit row and the leftmost and rightmost lit
    // column in the box (x0, y0) to (x1, y1); -1 when nothing is lit.
    struct Extent {
        int left = -1, right = -1, bottom = -1, top = -1;
    };
    // Scans every pixel of the box and counts a pixel as lit when its channels sum above 0; the
    // smallest lit y is reported as bottom.
    Extent LitExtent(int x0, int y0, int x1, int y1)
    {
        Extent e;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                Rgb c = ReadPixelAt(x, y);
                if (c.r + c.g + c.b > 0) {
                    e.left = e.left < 0 ? x : std::min(e.left, x);
                    e.right = std::max(e.right, x);
                    e.bottom = e.bottom < 0 ? y : std::min(e.bottom, y);
                    e.top = std::max(e.top, y);
                }
            }
        }
        return e;
    }

    // Writes an 8 by 8 white dot and an effect named red with one particle drawn at size 4 in red
    // with alpha 255, living 100 s, then loads it into the library.
    void LoadRedEffect()
    {
        WritePicture("textures/Particles/dot.png", FlatPicture(8, 8, Rgba{255, 255, 255, 255}));
        WriteFile("effects.xml",
            "<E><Effect name=\"red\"><ParticleSystem texture=\"dot.png\" numOfParticles=\"1\" lifeInitial=\"100\">"
            "<Param name=\"size\" initial=\"4\"/><Param name=\"red\" initial=\"255\"/>"
            "<Param name=\"alpha\" initial=\"255\"/></ParticleSystem></Effect></E>");
        EffectLibrary::LoadEffects("effects.xml");
    }
};

TEST_F(EffectControlsTest, ACollectionDrawsOneLayerAndDropsFinishedEffectsAtTheNextUpdate)
{
    std::vector<std::string> journal;
    EffectCollection effects;
    // Layer 0 holds under, which lives 1 s; layer 1 holds over, living 0.5 s, and top, living 2 s.
    effects.AddEffect(0, HardPointer<EffectBase>(new CountingEffect(1.0f, journal, "under")));
    effects.AddEffect(1, HardPointer<EffectBase>(new CountingEffect(0.5f, journal, "over")));
    effects.AddEffect(1, HardPointer<EffectBase>(new CountingEffect(2.0f, journal, "top")));
    // Drawing a layer draws only that layer's effects, in the order they were added.
    effects.Draw(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"over draw", "top draw"}));
    effects.Update(0.6f);
    EXPECT_EQ(effects.GetCount(), 3u); // "over" finished now, dropped next time
    // The second update drops over; under, now at -0.2 and finished, is still counted and still
    // drawn until the next update drops it.
    effects.Update(0.6f);
    EXPECT_EQ(effects.GetCount(), 2u);
    journal.clear();
    effects.Draw(0);
    effects.Draw(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"under draw", "top draw"}));
}

TEST_F(EffectControlsTest, AMoneyTextRisesCentredOverOneSecondAndGoes)
{
    CreateDevice();
    LoadBlockFont("Orange_21", 20, "0123456789+");
    // The control itself stands at (50, 50), but the message's x and y decide where the text
    // appears.
    HardPointer<MoneyEffectControl> money(new MoneyEffectControl(WeakPointer<Control>(),
        Element("<MoneyEffectControl><position x=\"50\" y=\"50\"/><messageReceiver name=\"money\"/>"
                "</MoneyEffectControl>")));
    // The message gives the amount, then x, then y: 100 at (400, 300).
    MessageServer::SendMessage("money", "100,400,300");
    ASSERT_EQ(money->GetEffects().GetCount(), 1u);
    std::vector<Extent> extents;
    // Ten frames of 0.1 s make up the text's whole second, and each frame's lit box is recorded.
    for (int frame = 1; frame <= 10; ++frame) {
        money->Update(0.1f);
        BeginFrame();
        money->Draw();
        extents.push_back(LitExtent(340, 280, 460, 380));
        EndFrame();
    }
    // Half-way: 1.5 times the font, three glyphs of 8 centred on 400, the
    // text's foot 10 units up.
    const Extent& half = extents[4];
    EXPECT_NEAR((half.left + half.right) / 2.0, 400.0, 1.0);
    // Three glyphs of 8 at 1.5 times size make 3 × 8 × 1.5 = 36.
    EXPECT_NEAR(half.right - half.left + 1, 36, 1);
    EXPECT_NEAR(half.bottom, 310, 1);
    // From 0.4 s to 0.6 s the foot rises about 4, a rate of 20 per second, which agrees with 10 up
    // at half-way.
    EXPECT_NEAR(extents[5].bottom - extents[3].bottom, 4, 1);
    EXPECT_EQ(extents[9].left, -1); // finished at one second: not drawn
    // The finished text leaves the collection at the update after it ends.
    money->Update(0.1f);
    EXPECT_EQ(money->GetEffects().GetCount(), 0u);
}

TEST_F(EffectControlsTest, MalformedMoneyMessagesAreReportedAndShowNothing)
{
    HardPointer<MoneyEffectControl> money(new MoneyEffectControl(
        WeakPointer<Control>(), Element("<MoneyEffectControl><messageReceiver name=\"money\"/></MoneyEffectControl>")));
    // The strict integer parser refuses "20,30".
    MessageServer::SendMessage("money", "+5,10,20,30");
    EXPECT_TRUE(checks::Logged("ERROR"));
    MessageServer::SendMessage("money", "5");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: firstCommaPos != std::string::npos"));
    MessageServer::SendMessage("money", "5,6");
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: secondCommaPos != std::string::npos"));
    EXPECT_EQ(money->GetEffects().GetCount(), 0u);
    testing_support::ClearLog();
    // A leading plus is accepted, and a well-formed message adds one text without any error.
    MessageServer::SendMessage("money", "+5,10,20");
    EXPECT_EQ(money->GetEffects().GetCount(), 1u);
    EXPECT_FALSE(checks::Logged("ERROR"));
}

TEST_F(EffectControlsTest, AnEffectShowingControlHoldsItsEffectUntilStarted)
{
    CreateDevice();
    LoadRedEffect();
    Core::EffectObserver& observer = Core::EffectObserver::Instance();
    // The control at (200, 100) loads the effect red when it is built but holds it until started.
    HardPointer<EffectShowingControl> shower(new EffectShowingControl(WeakPointer<Control>(),
        Element("<EffectShowingControl><position x=\"200\" y=\"100\"/><messageReceiver name=\"shower\"/>"
                "<effect name=\"red\"/></EffectShowingControl>")));
    ASSERT_EQ(shower->GetEffects().GetCount(), 1u);
    ParticleEffect* first = shower->GetEffects().GetEffects().front();
    // Before start, the observer's update leaves the held effect at time 0.
    observer.Update(0.05f);
    EXPECT_EQ(first->GetTime(), 0.0f);
    MessageServer::SendMessage("shower", "start");
    EXPECT_TRUE(shower->IsStarted());
    observer.Update(0.05f);
    EXPECT_EQ(first->GetTime(), 0.05f);
    BeginFrame();
    shower->Draw();
    EXPECT_EQ(ReadPixelAt(200, 100), (Rgb{255, 0, 0}));
    // The 4-unit particle lights the control's position red but not the pixel 10 to its right.
    EXPECT_EQ(ReadPixelAt(210, 100), (Rgb{0, 0, 0}));
    EndFrame();

    EXPECT_EQ(checks::FirstFailure([] { MessageServer::SendMessage("shower", "start"); }),
        "Assertion failed: !_isStarted");
    // Restart adds a fresh effect beside the running one; the next observer update drops the old
    // one and leaves the new one at 0.05 s.
    MessageServer::SendMessage("shower", "restart");
    EXPECT_EQ(shower->GetEffects().GetCount(), 2u);
    observer.Update(0.05f);
    ASSERT_EQ(shower->GetEffects().GetCount(), 1u);
    EXPECT_NE(shower->GetEffects().GetEffects().front(), first);
    EXPECT_EQ(shower->GetEffects().GetEffects().front()->GetTime(), 0.05f);

    // Releasing the control removes its effect from the observer.
    shower = nullptr;
    EXPECT_EQ(observer.GetCount(), 0u);
}

TEST_F(EffectControlsTest, AnEffectSpritePlaysAtThePositionItsCreatorGives)
{
    CreateDevice();
    LoadRedEffect();
    // The player plays red at a time scale of 1.5 and keeps one effect registered with the
    // observer while it lives.
    HardPointer<EffectPlayer> player(new EffectPlayer("red", 1.5f));
    player->SetPosition(300, 200);
    EXPECT_EQ(player->GetTimeScale(), 1.5f);
    Core::EffectObserver::Instance().Update(0.02f);
    BeginFrame();
    player->Draw();
    Core::EffectObserver::Instance().Update(0.02f);
    player->Draw();
    EXPECT_EQ(ReadPixelAt(300, 200), (Rgb{255, 0, 0}));
    EXPECT_EQ(ReadPixelAt(0, 0), (Rgb{0, 0, 0}));
    EndFrame();
    EXPECT_EQ(Core::EffectObserver::Instance().GetCount(), 1u);
    player = nullptr;
    EXPECT_EQ(Core::EffectObserver::Instance().GetCount(), 0u);
}

TEST_F(EffectControlsTest, StartingAndRestartingPlayTheControlsSound)
{
    LoadRedEffect();
    auto record = std::make_shared<sound_testing::RecordingAudioDevice::Record>();
    Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
    // The recording device captures each call, so the plays can be counted afterwards.
    sound.Init(std::make_unique<sound_testing::RecordingAudioDevice>(record, 24, Sound::SoundSystemImpl::TRACK_CHANNELS));
    sound.LoadSample("whoosh", "whoosh.wav", 4, Sound::SoundSystemImpl::OWN_VOLUME, -20);
    HardPointer<EffectShowingControl> loud(new EffectShowingControl(WeakPointer<Control>(),
        Element("<EffectShowingControl soundId=\"whoosh\"><messageReceiver name=\"loud\"/>"
                "<effect name=\"red\"/></EffectShowingControl>")));
    HardPointer<EffectShowingControl> quiet(new EffectShowingControl(WeakPointer<Control>(),
        Element("<EffectShowingControl><messageReceiver name=\"quiet\"/><effect name=\"red\"/>"
                "</EffectShowingControl>")));
    // loud has soundId whoosh and plays it on both start and restart; quiet has no sound, so only
    // two plays occur in all.
    MessageServer::SendMessage("loud", "start");
    MessageServer::SendMessage("quiet", "start");
    MessageServer::SendMessage("loud", "restart");
    EXPECT_EQ(record->CountCalls("Play sound/whoosh.wav"), 2);
    EXPECT_EQ(record->CountCalls("Play"), 2);
    // An unknown command is logged by name.
    MessageServer::SendMessage("quiet", "blink");
    EXPECT_TRUE(checks::Logged("blink"));
    sound.Shutdown();
}

} // namespace
