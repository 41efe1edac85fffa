// Talking faces: voices started at their script's times, the mouth frame
// chosen from the voice's spectrum, and the cross-fading picture changer.
#include "SceneTestSupport.h"

#include "GeneratedSound.h"
#include "ReportedChecks.h"
#include "WaitFor.h"
#include "controls/SoundSystem.h"
#include "render/ResourceManager.h"
#include "scenes/ME_SmoothTextureChanger.h"
#include "scenes/MoviePlayerObjects.h"
#include "scenes/VoiceSyncPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <unistd.h>

namespace scenes_test {

namespace {

// A voice player whose spectrum is given by the test: the sum in value 1, a
// loud value 0 that must be left out, and the byte count it answers.
class StubVoice : public VoiceSyncPlayer {
public:
    using VoiceSyncPlayer::VoiceSyncPlayer;

    float _sum = 0.0f;
    int _bytes = VoiceSyncPlayer::SPECTRUM_VALUES * 4;
    int _reads = 0;

protected:
    int ReadSpectrum(const std::string&, float* values, int count) override
    {
        ++_reads;
        for (int i = 0; i < count; ++i) {
            values[i] = 0.0f;
        }
        values[0] = 100.0f;
        values[1] = -_sum;
        return _bytes;
    }
};

ObjectSetup Mouth()
{
    ObjectSetup desc;
    desc.kind = "animation";
    desc.id = "mouth";
    desc.attributes = "resId=\"mouth\" pingpong=\"false\" syncVoice=\"true\"";
    desc.tracks["fps"] = {Key{0, 10}};
    return desc;
}

} // namespace

class VoiceTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        Sound::GetSoundSystem().LoadTrack("other", "other.wav");
        _player = MakePlayer(MovieXml(10.0f, 11, {Mouth()}));
        _mouth = &dynamic_cast<MoviePlayerAnimation&>(*_player->GetObjects().at(0));
        _mouth->SetVoicePlayer(std::make_unique<StubVoice>(ResourceManager::GetAnimation("mouth")));
        _voice = static_cast<StubVoice*>(_mouth->GetVoicePlayer());
    }

    void TearDown() override
    {
        _player = HardPointer<MoviePlayerControl>();
        SceneTest::TearDown();
    }

    int PlayCalls(const std::string& file) const { return _sound->CountCalls("Play sound/" + file); }

    HardPointer<MoviePlayerControl> _player;
    MoviePlayerAnimation* _mouth = nullptr;
    StubVoice* _voice = nullptr;
};

// A sync at exactly the clock before an update starts on that update; two in
// one update start only the later one.
TEST_F(VoiceTest, VoicesStartAtTheirSyncTimes)
{
    _voice->SetVoiceSyncs({{0.5f, "voice"}});
    _voice->Update(0.25f);
    _voice->Update(0.25f);
    EXPECT_EQ(_voice->GetCurrentVoice(), "") << "0.5 is not before the clock 0.5";
    _voice->Update(0.1f);
    EXPECT_EQ(_voice->GetCurrentVoice(), "voice");
    EXPECT_EQ(PlayCalls("voice.wav"), 1);

    _voice->SetVoiceSyncs({{0.7f, "voice"}, {0.75f, "other"}});
    _voice->Update(0.2f);
    EXPECT_EQ(_voice->GetCurrentVoice(), "other");
    EXPECT_EQ(PlayCalls("voice.wav"), 1) << "the earlier of the two never starts";
    EXPECT_EQ(PlayCalls("other.wav"), 1);
    EXPECT_NE(_sound->CountCalls("Stop"), 0) << "the voice that was playing is cut off";
}

// The syncs that wait for their time are bounded, the later ones dropped
// with one report; those the clock has passed are let go and make room.
TEST_F(VoiceTest, WaitingSyncsAreBounded)
{
    std::map<float, std::string> syncs;
    for (int i = 0; i < 300; ++i) {
        syncs[1.0f + 0.01f * static_cast<float>(i)] = "voice";
    }
    _voice->SetVoiceSyncs(syncs);
    _voice->SetVoiceSyncs({{4.0f, "other"}});
    EXPECT_EQ(_voice->FindVoiceSample(1.0f, 1.001f), "voice");
    EXPECT_EQ(_voice->FindVoiceSample(3.555f, 5.0f), "") << "beyond the bound";
    const std::string log = testing_support::ReadLog();
    ASSERT_NE(log.find("Voice syncs: more than 256 waiting; the later ones are dropped"), std::string::npos) << log;
    EXPECT_EQ(log.find("more than 256 waiting"), log.rfind("more than 256 waiting")) << "reported once";
    _voice->Update(3.6f);
    _voice->SetVoiceSyncs({{1.0f, "passed"}, {4.0f, "other"}});
    EXPECT_EQ(_voice->FindVoiceSample(0.0f, 3.6f), "") << "the passed syncs are gone";
    EXPECT_EQ(_voice->FindVoiceSample(3.6f, 5.0f), "other");
}

TEST(VoiceFramesTest, TheSpectrumSumPicksTheFrame)
{
    const struct {
        float sum;
        int frames;
        int frame;
    } cases[] = {{0.0f, 5, 0}, {0.24f, 5, 0}, {0.5f, 5, 2}, {0.76f, 5, 3}, {3.0f, 5, 4}, {-1.0f, 5, 0},
        {NAN, 5, 0}, {1.0f, 1, 0}, {1.0f, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(VoiceSyncPlayer::FrameForSum(c.sum, c.frames), c.frame) << c.sum << " of " << c.frames;
    }
}

// While the voice plays the frame follows the spectrum, read 25 times a
// second from bins 1 .. 127; when it ends the mouth closes.
TEST_F(VoiceTest, TheMouthFollowsTheVoice)
{
    _voice->_sum = 0.5f;
    _voice->SetVoiceSyncs({{0.0f, "voice"}});
    _voice->Update(0.02f);
    EXPECT_EQ(_voice->GetShownFrame(), 2);
    EXPECT_EQ(_voice->_reads, 1);
    _voice->_sum = 3.0f;
    _voice->Update(0.02f);
    EXPECT_EQ(_voice->_reads, 1) << "not before 0.04 s";
    _voice->Update(0.03f);
    EXPECT_EQ(_voice->_reads, 2);
    EXPECT_EQ(_voice->GetShownFrame(), 4);
    for (int i = 0; i < 60 && !_voice->GetCurrentVoice().empty(); ++i) {
        _voice->Update(0.02f);
    }
    EXPECT_EQ(_voice->GetCurrentVoice(), "");
    EXPECT_EQ(_voice->GetShownFrame(), 0);
    EXPECT_NEAR(_voice->GetClock(), 1.0f, 0.05f) << "the voice lasts its track's second";
}

// A track not sounding yet (0 bytes) and sound off (-1) leave the mouth shut.
TEST_F(VoiceTest, NoSpectrumKeepsTheMouthShut)
{
    for (int bytes : {0, -1}) {
        _voice->_sum = 1.0f;
        _voice->_bytes = bytes;
        _voice->SetVoiceSyncs({{_voice->GetClock(), "voice"}});
        for (int i = 0; i < 10; ++i) {
            _voice->Update(0.05f);
            EXPECT_EQ(_voice->GetShownFrame(), 0) << bytes;
        }
    }
}

// The object hands its script's syncs to its voice player, and draws the
// mouth through the changer: the frame's red, cross-faded.
TEST_F(VoiceTest, TheObjectDrawsTheChosenFrame)
{
    _voice->_sum = 3.0f;
    _mouth->SetVoiceSyncs({{0.0f, "voice"}});
    _player->AcceptMessage("play");
    Run(*_player, 1, 0.02f);
    EXPECT_EQ(_voice->GetCurrentVoice(), "voice");
    DrawFrame(*_player);
    EXPECT_EQ(ReadPixelAt(4, 4).r, MOUTH_RED[0]) << "the fade has only begun";
    Run(*_player, 10, 0.02f);
    DrawFrame(*_player);
    EXPECT_EQ(ReadPixelAt(4, 4).r, MOUTH_RED[4]);
}

// The changer: one change at speed 7 takes 1/7 s; asking again for a
// waiting picture cuts the queue back to it; the heavier picture lies
// underneath at full opacity.
TEST_F(SceneTest, TheTextureChangerCrossFades)
{
    UsingPointer<Render::Animation> mouth = ResourceManager::GetAnimation("mouth");
    UsingPointer<Render::Texture> a = mouth->GetFrame(1);
    UsingPointer<Render::Texture> b = mouth->GetFrame(2);
    UsingPointer<Render::Texture> c = mouth->GetFrame(3);
    ME_SmoothTextureChanger changer(c);
    changer.SetTexture(c);
    EXPECT_TRUE(changer.GetNextTextures().empty()) << "the picture shown";
    changer.SetTexture(a);
    int updates = 0;
    while (changer.GetCurrentTexture() != a && updates < 100) {
        changer.Update(0.01f);
        ++updates;
    }
    EXPECT_EQ(updates, 15) << "1/7 s in steps of 0.01";
    EXPECT_FLOAT_EQ(changer.GetCurrentImageShare(), 1.0f);

    changer.Reset(c);
    changer.SetTexture(a);
    changer.Update(0.05f);
    changer.SetTexture(b);
    changer.SetTexture(a);
    ASSERT_EQ(changer.GetNextTextures().size(), 1u);
    EXPECT_EQ(changer.GetNextTextures().front().texture, a);
    EXPECT_NEAR(changer.GetCurrentImageShare(), 0.65f, 1e-5f) << "the fade goes on where it stood";

    for (float share : {0.65f, 0.3f}) {
        changer.Reset(c);
        changer.SetTexture(a);
        changer.Update((1.0f - share) / 7.0f);
        BeginFrame();
        changer.Draw(0, 0);
        EndFrame();
        const int red = ReadPixelAt(2, 2).r;
        const float expected = share >= 0.5f ? MOUTH_RED[3] + (1 - share) * (MOUTH_RED[1] - MOUTH_RED[3])
                                             : MOUTH_RED[1] + share * (MOUTH_RED[3] - MOUTH_RED[1]);
        EXPECT_NEAR(red, expected, 3.0f) << share;
    }
}

// The sound system's real spectrum on SDL's dummy output: a full-scale
// 440 Hz tone read with the voice player's 128 values sums to about 2.
TEST(VoiceSpectrumTest, AFullScaleToneSumsToAboutTwo)
{
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof(previous)), nullptr);
    const std::string folder = testing_support::MakeTempFolder("voice_spectrum");
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    testing_support::MakeTempFolder("voice_spectrum/sound");
    std::string wav = testing_support::MakeWav(3.0, 44100);
    // Full scale: the generated tone's samples stretched to the 16-bit range.
    const std::size_t data = wav.find("data") + 8;
    for (std::size_t i = data; i + 1 < wav.size(); i += 2) {
        const auto low = static_cast<unsigned char>(wav[i]);
        const auto high = static_cast<unsigned char>(wav[i + 1]);
        const int sample = static_cast<std::int16_t>(low | high << 8) * 32767 / 8000;
        const auto full = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::max(-32767, std::min(32767, sample))));
        wav[i] = static_cast<char>(full & 0xFF);
        wav[i + 1] = static_cast<char>(full >> 8);
    }
    testing_support::WriteFile("sound/tone.wav", wav);
    Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
    sound.Init();
    ASSERT_FALSE(sound.IsOff());
    sound.LoadTrack("tone", "tone.wav");
    sound.SetTrackVolume("tone", 100);
    sound.SetMusicVolume(100);
    sound.PlayTrack("tone", true);
    float values[VoiceSyncPlayer::SPECTRUM_VALUES];
    float sum = 0.0f;
    EXPECT_TRUE(testing_support::WaitFor([&] {
        const int n = sound.GetTrackFFT("tone", values, VoiceSyncPlayer::SPECTRUM_VALUES) / 4;
        sum = 0.0f;
        for (int i = 1; i < n; ++i) {
            sum += std::fabs(values[i]);
        }
        return n == VoiceSyncPlayer::SPECTRUM_VALUES && sum > 1.5f;
    }));
    EXPECT_NEAR(sum, 2.0f, 0.3f);
    sound.StopTrack("tone");
    EXPECT_EQ(sound.GetTrackFFT("tone", values, VoiceSyncPlayer::SPECTRUM_VALUES), 0) << "0 bytes once stopped";
    sound.Shutdown();
    EXPECT_EQ(sound.GetTrackFFT("tone", values, VoiceSyncPlayer::SPECTRUM_VALUES), -1) << "-1 with sound off";
    ASSERT_EQ(::chdir(previous), 0);
}

} // namespace scenes_test

namespace scenes_test {

// A voiced scene lowers the music to 0.3 while it plays (and a quarter
// second longer); a silent one leaves it; the player's end lets it come back.
TEST_F(SceneTest, AVoicedSceneLowersTheMusic)
{
    Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
    sound.LoadTrack("music", "music.wav");
    sound.PlayTrack("music", true);
    sound.SetTrackVolume("music", 80);
    sound.Update(0.1f);
    const sound_testing::RecordingAudioDevice::Channel* channel = _sound->Playing("sound/music.wav");
    ASSERT_NE(channel, nullptr);
    const float full = channel->volume;
    ASSERT_GT(full, 0.0f);
    for (bool voiced : {false, true}) {
        HardPointer<MoviePlayerControl> player =
            MakePlayer(MovieXml(3.0f, 11, {}, voiced ? "isSound=\"true\"" : "isSound=\"false\""));
        for (int i = 0; i < 10; ++i) {
            sound.Update(0.1f);
        }
        EXPECT_NEAR(channel->volume, voiced ? 0.3f * full : full, 0.02f * full) << voiced;
        player = HardPointer<MoviePlayerControl>();
        for (int i = 0; i < 6; ++i) {
            sound.Update(0.1f);
        }
        EXPECT_NEAR(channel->volume, full, 0.02f * full) << voiced << ": back within half a second";
    }
}

} // namespace scenes_test
