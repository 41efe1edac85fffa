#include "platform/Audio.h"

#include "AllocationWatch.h"
#include "GeneratedSound.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing_support::MakeWav;
using testing_support::WaitFor;

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void Start()
    {
        std::string error;
        ASSERT_TRUE(platform::InitAudio(&error)) << error;
        platform::AudioSettings settings;
        settings.channels = 8;
        settings.reservedChannels = 2;
        device = platform::AudioDevice::Open(settings, &error);
        ASSERT_TRUE(device) << error;
    }
    void TearDown() override
    {
        device.reset();
        platform::ShutdownAudio();
    }

    std::unique_ptr<platform::AudioChunk> Load(const std::string& wav)
    {
        std::string error;
        auto chunk = device->LoadChunk(wav.data(), wav.size(), &error);
        EXPECT_TRUE(chunk) << error;
        return chunk;
    }

    std::unique_ptr<platform::AudioDevice> device;
};

TEST_F(AudioTest, DeviceReportsWhatWasGranted)
{
    EXPECT_GT(device->GetFrequency(), 0);
    EXPECT_GT(device->GetSpeakers(), 0);
    EXPECT_EQ(device->GetChannelCount(), 8);
    EXPECT_EQ(device->GetReservedChannels(), 2);
}

TEST_F(AudioTest, ChunkKnowsItsLengthInTheDeviceFormat)
{
    auto chunk = Load(MakeWav(0.5));
    ASSERT_TRUE(chunk);
    EXPECT_NEAR(chunk->GetSeconds(), 0.5, 0.01);
    EXPECT_GT(chunk->GetByteLength(), 0u);
}

// A WAV file's samples reach the mixer as the mixer itself converts such a
// file, whatever its rate, and it plays.
TEST_F(AudioTest, WavChunksAreConvertedAsTheMixerConvertsThem)
{
    for (int rate : {4000, 11025, 22050, 44100, 384000}) {
        const std::string wav = MakeWav(0.5, rate);
        auto chunk = Load(wav);
        ASSERT_TRUE(chunk) << rate;
        EXPECT_NEAR(chunk->GetSeconds(), 0.5, 0.01) << rate;
        Mix_Chunk* own = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        ASSERT_NE(own, nullptr) << Mix_GetError();
        EXPECT_EQ(chunk->GetByteLength(), own->alen) << rate;
        Mix_FreeChunk(own);
        EXPECT_GE(device->Play(*chunk), 0) << rate;
        device->Stop(platform::IAudioDevice::AllChannels);
    }
}

// Free channels are taken from above the reserved ones; a reserved channel
// plays only when asked for by number.
TEST_F(AudioTest, AnyChannelSkipsReservedChannels)
{
    auto chunk = Load(MakeWav(2.0));
    ASSERT_TRUE(chunk);
    EXPECT_EQ(device->Play(*chunk), 2);
    EXPECT_EQ(device->Play(*chunk), 3);
    EXPECT_EQ(device->Play(*chunk, 0, true), 0);
    EXPECT_TRUE(device->IsPlaying(0));
    EXPECT_FALSE(device->IsPlaying(1));
    EXPECT_TRUE(device->IsPlaying(2));

    device->Stop(2);
    EXPECT_FALSE(device->IsPlaying(2));
    EXPECT_EQ(device->Play(*chunk), 2) << "a stopped channel is free again";
    device->Stop(platform::AudioDevice::AllChannels);
    for (int channel = 0; channel < device->GetChannelCount(); ++channel) {
        EXPECT_FALSE(device->IsPlaying(channel)) << channel;
    }
}

TEST_F(AudioTest, PlayRefusesWhenNoChannelIsLeft)
{
    auto chunk = Load(MakeWav(2.0));
    ASSERT_TRUE(chunk);
    for (int i = 2; i < 8; ++i) {
        EXPECT_EQ(device->Play(*chunk), i);
    }
    EXPECT_EQ(device->Play(*chunk), -1);
    EXPECT_EQ(device->Play(*chunk, 8), -1);
    EXPECT_EQ(device->Play(*chunk, -5), -1);
}

TEST_F(AudioTest, VolumeIsSetOnPlayAndClamped)
{
    auto chunk = Load(MakeWav(2.0));
    ASSERT_TRUE(chunk);
    int channel = device->Play(*chunk, platform::AudioDevice::AnyChannel, false, 0.5f, -1.0f);
    ASSERT_GE(channel, 0);
    EXPECT_NEAR(device->GetVolume(channel), 0.5f, 0.01f);
    device->SetVolume(channel, 7.0f);
    EXPECT_FLOAT_EQ(device->GetVolume(channel), 1.0f);
    device->SetVolume(channel, -1.0f);
    EXPECT_FLOAT_EQ(device->GetVolume(channel), 0.0f);
    device->SetPan(channel, 0.3f);
    EXPECT_TRUE(device->IsPlaying(channel));
}

// A pause in the clock's first millisecond (a process's first audio test,
// or here with SDL's clock restarted) must hold every channel as well as a
// later one; chunks far shorter than one mixing buffer show any start that
// reaches the mixer before the pause does.
TEST_F(AudioTest, PausedDeviceKeepsChannelsUntilResumed)
{
    device.reset();
    platform::ShutdownAudio();
    SDL_Quit(); // the clock starts again at 0 with the next start
    Start();
    ASSERT_TRUE(device);
    auto longer = Load(MakeWav(0.1));
    ASSERT_TRUE(longer);
    const int early = device->Play(*longer);
    ASSERT_GE(early, 0);
    device->PauseAll();
    EXPECT_TRUE(device->IsPaused());
    // Still playing now means it was paused while playing; only a very late
    // main thread could have seen it end first.
    const bool pausedWhilePlaying = device->IsPlaying(early);

    auto tiny = Load(MakeWav(0.01));
    ASSERT_TRUE(tiny);
    std::vector<int> started;
    for (int channel; (channel = device->Play(*tiny, platform::AudioDevice::AnyChannel, false, 0.5f)) >= 0;) {
        started.push_back(channel);
        EXPECT_TRUE(device->IsPlaying(channel)) << channel;
    }
    EXPECT_EQ(started.size(), 5u) << "every free channel, and no channel twice";
    ASSERT_FALSE(started.empty());
    EXPECT_NEAR(device->GetVolume(started[0]), 0.5f, 0.01f);

    // Nothing may move while paused: this check waits on the clock on purpose.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int channel : started) {
        EXPECT_TRUE(device->IsPlaying(channel)) << "a chunk started while paused waits: " << channel;
    }
    if (pausedWhilePlaying) {
        EXPECT_TRUE(device->IsPlaying(early)) << "a playing chunk waits as well";
    }

    device->ResumeAll();
    EXPECT_FALSE(device->IsPaused());
    EXPECT_TRUE(WaitFor([&] {
        for (int channel = 0; channel < device->GetChannelCount(); ++channel) {
            if (device->IsPlaying(channel)) {
                return false;
            }
        }
        return true;
    })) << "every chunk ends after resuming";
}

// A held start lets go of its chunk and its channel like a playing one.
TEST_F(AudioTest, HeldStartsFollowStopAndChunkRelease)
{
    auto kept = Load(MakeWav(0.2));
    auto freed = Load(MakeWav(0.2));
    ASSERT_TRUE(kept && freed);
    device->PauseAll();
    const int stopped = device->Play(*kept);
    const int released = device->Play(*freed);
    ASSERT_GE(stopped, 0);
    ASSERT_GE(released, 0);
    device->Stop(stopped);
    EXPECT_FALSE(device->IsPlaying(stopped));
    freed.reset();
    EXPECT_FALSE(device->IsPlaying(released));
    EXPECT_EQ(device->Play(*kept), stopped) << "the stopped channel is free again";
    device->ResumeAll();
    EXPECT_TRUE(WaitFor([&] { return !device->IsPlaying(stopped); }));
}

TEST_F(AudioTest, BadDataIsRefusedWithTheReason)
{
    std::string error;
    std::string junk = "RIFF\x10\0\0\0WAVEjunkjunk";
    EXPECT_FALSE(device->LoadChunk(junk.data(), junk.size(), &error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(device->LoadChunk(nullptr, 0, &error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(device->LoadChunk("/nonexistent/sound.wav", &error));
    EXPECT_FALSE(error.empty());
}

// A WAV file is taken only where its header asks for a sound the converter
// can make: a rate of a few hertz crashed it or made it take gigabytes when
// the sound first played, and a data length past the file's end made the
// reader allocate that length. Any file that is not RIFF WAVE is refused
// too: the mixer's own loader knows AIFF and other formats by their content,
// whatever the file's name, and the converted size of a 2 Hz AIFF wrapped
// (a 24 KB file took a 40 MB block and became a sound cut short), and the
// WAV reader takes a file that begins with "WAVE" unchecked. Each is
// refused at load with the reason, before anything near the asked size is
// allocated.
TEST_F(AudioTest, WavHeadersAskingTooMuchAreRefusedAtLoad)
{
    using testing_support::WavHeader;
    // format, channels, rate, bits, data bytes, declared data bytes
    const WavHeader twoHertzMono{1, 1, 2, 16, 24576, 0};
    const struct {
        const char* what;
        std::string file;
        const char* reason;
    } cases[] = {
        {"a rate of 1 Hz", MakeWav(WavHeader{1, 1, 1, 16, 4096, 0}), "1 Hz"},
        {"a rate of 8 Hz", MakeWav(WavHeader{1, 2, 8, 16, 4096, 0}), "8 Hz"},
        {"the highest rate a header holds", MakeWav(WavHeader{1, 1, 0x7FFFFFFF, 16, 4096, 0}), "2147483647 Hz"},
        {"no channel", MakeWav(WavHeader{1, 0, 22050, 16, 4096, 0}), "0 channels"},
        {"255 channels", MakeWav(WavHeader{1, 255, 22050, 16, 4080, 0}), "255 channels"},
        {"12 bits a sample", MakeWav(WavHeader{1, 1, 22050, 12, 4096, 0}), "12-bit"},
        {"data past the file's end", MakeWav(WavHeader{1, 1, 22050, 16, 4096, 0xFFFFFFF0u}), "past the end"},
        {"more converted bytes than a chunk holds", MakeWav(WavHeader{1, 1, 4000, 8, 8u << 20, 0}), "converted"},
        {"an AIFF file of 2 Hz", testing_support::MakeAiff(twoHertzMono), "not a RIFF WAVE"},
        {"a file beginning with WAVE", testing_support::MakeWavWithoutRiff(WavHeader{1, 1, 1, 16, 512, 0}),
         "not a RIFF WAVE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        testing_support::AllocationWatch watch;
        EXPECT_FALSE(device->LoadChunk(c.file.data(), c.file.size(), &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_LT(watch.Largest(), c.file.size() + (1u << 20));
    }
}

TEST_F(AudioTest, FreeingAPlayingChunkStopsItsChannel)
{
    auto chunk = Load(MakeWav(2.0));
    ASSERT_TRUE(chunk);
    int channel = device->Play(*chunk, platform::AudioDevice::AnyChannel, true);
    ASSERT_GE(channel, 0);
    chunk.reset();
    EXPECT_FALSE(device->IsPlaying(channel));
}

// The device is opened and closed with every change of the sound settings;
// chunks of the old opening must not reach the new one.
TEST_F(AudioTest, ReopenedDeviceRefusesOldChunks)
{
    auto old = Load(MakeWav(0.5));
    ASSERT_TRUE(old);
    std::string error;
    EXPECT_FALSE(platform::AudioDevice::Open(platform::AudioSettings(), &error));
    EXPECT_NE(error.find("already open"), std::string::npos) << error;

    device.reset();
    device = platform::AudioDevice::Open(platform::AudioSettings(), &error);
    ASSERT_TRUE(device) << error;
    EXPECT_EQ(device->Play(*old), -1);
    auto fresh = Load(MakeWav(0.5));
    ASSERT_TRUE(fresh);
    EXPECT_GE(device->Play(*fresh), 0);
}

TEST_F(AudioTest, BadSettingsAndUnknownOutputsAreRefused)
{
    device.reset();
    auto with = [](auto change) {
        platform::AudioSettings settings;
        change(settings);
        return settings;
    };
    const platform::AudioSettings refused[] = {
        with([](platform::AudioSettings& s) { s.channels = 0; }),
        with([](platform::AudioSettings& s) { s.reservedChannels = 33; }),
        with([](platform::AudioSettings& s) { s.reservedChannels = -1; }),
        with([](platform::AudioSettings& s) { s.frequency = 0; }),
        with([](platform::AudioSettings& s) { s.bufferSamples = 0; }),
        with([](platform::AudioSettings& s) { s.output = "no such output"; }),
    };
    for (const platform::AudioSettings& settings : refused) {
        std::string error;
        EXPECT_FALSE(platform::AudioDevice::Open(settings, &error)) << settings.output;
        EXPECT_EQ(error.rfind("Cannot open the audio device: ", 0), 0u) << error;
    }
    // A refused opening leaves the mixer ready for the next attempt.
    for (const std::string& output : platform::ListAudioOutputs()) {
        platform::AudioSettings settings;
        settings.output = output;
        std::string error;
        EXPECT_TRUE(platform::AudioDevice::Open(settings, &error)) << output << ": " << error;
    }
    std::string error;
    EXPECT_TRUE(platform::AudioDevice::Open(platform::AudioSettings(), &error)) << error;
}

TEST_F(AudioTest, OperationsOnMissingChannelsAnswerFalse)
{
    EXPECT_FALSE(device->Stop(8));
    EXPECT_FALSE(device->SetVolume(-5, 0.5f));
    EXPECT_FALSE(device->SetPan(8, 0.5f));
    EXPECT_TRUE(device->Stop(7));
    EXPECT_TRUE(device->SetVolume(platform::AudioDevice::AllChannels, 0.5f));
    EXPECT_TRUE(device->PauseAll());
    EXPECT_TRUE(device->PauseAll()) << "paused already";
    EXPECT_TRUE(device->ResumeAll());
}

// A reserved channel keeps the newest samples mixed for it, mono; other
// channels keep none.
TEST_F(AudioTest, ReservedChannelKeepsItsNewestSamples)
{
    auto chunk = Load(MakeWav(2.0));
    ASSERT_TRUE(chunk);
    float samples[platform::AudioDevice::RECENT_SAMPLES + 1] = {};
    ASSERT_EQ(device->Play(*chunk, 1, true, 0.2f), 1);
    ASSERT_TRUE(WaitFor([&] {
        return device->GetRecentSamples(1, samples, std::size(samples)) == platform::AudioDevice::RECENT_SAMPLES;
    }));
    // The generated tone peaks at 8000 / 32768, before the channel's volume.
    const float peak = *std::max_element(samples, samples + platform::AudioDevice::RECENT_SAMPLES);
    EXPECT_NEAR(peak, 8000.0f / 32768.0f, 0.02f);
    EXPECT_EQ(device->Play(*chunk, 2), 2);
    EXPECT_EQ(device->GetRecentSamples(2, samples, 64), 0u) << "not a reserved channel";
    EXPECT_EQ(device->GetRecentSamples(1, nullptr, 64), 0u);
}

TEST_F(AudioTest, ShutdownClosesAnOpenDevice)
{
    auto chunk = Load(MakeWav(0.5));
    ASSERT_TRUE(chunk);
    platform::ShutdownAudio();
    EXPECT_EQ(device->Play(*chunk), -1);
    EXPECT_FALSE(device->IsPlaying(0));
    // Every operation that changes the output answers that it did not work.
    EXPECT_FALSE(device->Stop(platform::AudioDevice::AllChannels));
    EXPECT_FALSE(device->SetVolume(2, 0.5f));
    EXPECT_FALSE(device->SetPan(2, 0.5f));
    EXPECT_FALSE(device->PauseAll());
    EXPECT_FALSE(device->ResumeAll());
    EXPECT_FALSE(device->Close()) << "closed already";
    chunk.reset();
    device.reset();

    std::string error;
    EXPECT_FALSE(platform::AudioDevice::Open(platform::AudioSettings(), &error));
    EXPECT_NE(error.find("audio is not started"), std::string::npos) << error;
}

} // namespace
