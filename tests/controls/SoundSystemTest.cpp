// The sound system's rules against a recording device: fades, ducking, pans
// and volumes, the pause queue and how failures switch sound off.
#include "controls/SoundSystem.h"

#include "RecordingAudioDevice.h"
#include "ReportedChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using sound_testing::RecordingAudioDevice;
using Channel = RecordingAudioDevice::Channel;

constexpr float STEP = 0.01f;
constexpr int TRACK_CHANNELS = 4;

class SoundSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        record->lengths["sound/long.wav"] = 3.0;
        record->lengths["sound/threshold.wav"] = 2.8;
        sound.Init(std::make_unique<RecordingAudioDevice>(record, 24, TRACK_CHANNELS));
        testing_support::ClearLog();
    }

    // Frame updates of STEP seconds until the clock of the test reaches t.
    void AdvanceTo(float t)
    {
        for (long steps = std::lround((t - elapsed) / STEP); steps > 0; --steps) {
            sound.Update(STEP);
        }
        elapsed = t;
    }

    // The volume (0 .. 100) of the channel playing the file; -1 when none does.
    int Volume(const std::string& path) const
    {
        const Channel* channel = record->Playing(path);
        return channel ? static_cast<int>(std::lround(channel->volume * 100)) : -1;
    }

    // The volume the ducking gives at time t: an update works with the
    // ducking's clock as it stood before its own step.
    int DuckedVolumeAt(float t, const std::string& path)
    {
        AdvanceTo(t);
        sound.Update(STEP);
        elapsed += STEP;
        return Volume(path);
    }

    // The volume after the updates up to time t (fades count their step first).
    int VolumeAfter(float t, const std::string& path)
    {
        AdvanceTo(t);
        return Volume(path);
    }

    // A looping track at full volume.
    void PlayMusic()
    {
        sound.LoadTrack("music", "music.ogg");
        sound.SetTrackVolume("music", 100);
        sound.PlayTrack("music", true);
        ASSERT_NE(record->Playing("sound/music.ogg"), nullptr);
    }

    std::shared_ptr<RecordingAudioDevice::Record> record = std::make_shared<RecordingAudioDevice::Record>();
    Sound::SoundSystemImpl sound;
    float elapsed = 0.0f;
};

// A sample of length 3.0 ducks for 3.2 s: down to 40 % over the first half
// second, 40 % until 1.5 s before the end, back up over the last 1.5 s.
TEST_F(SoundSystemTest, LongSampleDucksTheMusicWhileItPlays)
{
    PlayMusic();
    sound.LoadSample("long", "long.wav", 1);
    sound.PlaySample("long");
    EXPECT_EQ(DuckedVolumeAt(0.25f, "sound/music.ogg"), 70);
    EXPECT_EQ(DuckedVolumeAt(1.0f, "sound/music.ogg"), 40);
    EXPECT_EQ(DuckedVolumeAt(2.5f, "sound/music.ogg"), 72); // 1 - 0.6 x 0.7 / 1.5
    EXPECT_EQ(DuckedVolumeAt(3.2f, "sound/music.ogg"), 100);
    EXPECT_EQ(DuckedVolumeAt(5.0f, "sound/music.ogg"), 100);
}

TEST_F(SoundSystemTest, OnlyLongSamplesPlayedOnceDuck)
{
    struct Case {
        const char* file;
        bool loop;
        int volumeAfterOneSecond;
    } cases[] = {{"long.wav", false, 40}, {"threshold.wav", false, 100}, {"long.wav", true, 100}};
    PlayMusic();
    for (const Case& c : cases) {
        sound.LoadSample(c.file, c.file, 1);
        sound.PlaySample(c.file, Sound::SoundSystemImpl::DEFAULT_PAN, c.loop);
        EXPECT_EQ(DuckedVolumeAt(elapsed + 1.0f, "sound/music.ogg"), c.volumeAfterOneSecond) << c.file << " " << c.loop;
        sound.StopSample(c.file);
        AdvanceTo(elapsed + 4.0f);
    }
}

TEST_F(SoundSystemTest, DuckingLastsAtLeastTwoSecondsAndEndsOnRequest)
{
    PlayMusic();
    sound.DuckMusic(1.0f, 0.5f);
    EXPECT_EQ(DuckedVolumeAt(1.9f, "sound/music.ogg"), 97) << "still coming back";
    EXPECT_EQ(DuckedVolumeAt(2.0f, "sound/music.ogg"), 100);

    sound.DuckMusic(10.0f, 0.4f);
    EXPECT_EQ(DuckedVolumeAt(elapsed + 3.0f, "sound/music.ogg"), 40);
    sound.EndMusicDucking();
    EXPECT_EQ(DuckedVolumeAt(elapsed, "sound/music.ogg"), 80) << "coming back at once";
    EXPECT_EQ(DuckedVolumeAt(elapsed + 0.5f, "sound/music.ogg"), 100);
}

// At a low frame rate the last ducked frame leaves the music well below its
// volume; the end of the ducking brings it back.
TEST_F(SoundSystemTest, MusicIsBackAtFullVolumeAfterDuckingAtAnyFrameRate)
{
    PlayMusic();
    sound.DuckMusic(2.0f, 0.4f);
    for (int frame = 0; frame < 12; ++frame) {
        sound.Update(0.25f);
    }
    EXPECT_EQ(Volume("sound/music.ogg"), 100);
}

TEST_F(SoundSystemTest, FadesMoveTheTrackBetweenItsVolumeAndTheMusicVolume)
{
    sound.LoadTrack("music", "music.ogg");
    sound.FadeInTrack("music", 1.0f, true);
    ASSERT_NE(record->Playing("sound/music.ogg"), nullptr) << "started at once";
    EXPECT_EQ(VolumeAfter(0.5f, "sound/music.ogg"), 37) << "75 x 0.5, truncated";
    EXPECT_EQ(VolumeAfter(1.05f, "sound/music.ogg"), 75);

    sound.SetTrackVolume("music", 100);
    sound.FadeInTrack("music", 1.0f, true);
    EXPECT_EQ(VolumeAfter(elapsed + 0.5f, "sound/music.ogg"), 87) << "down from 100, counted from 75 upwards";
    AdvanceTo(elapsed + 1.0f);

    sound.FadeOutTrack("music", 1.0f);
    EXPECT_EQ(VolumeAfter(elapsed + 0.5f, "sound/music.ogg"), 37);
    AdvanceTo(elapsed + 1.0f);
    EXPECT_EQ(record->Playing("sound/music.ogg"), nullptr) << "stopped at the end of the fade";
    EXPECT_EQ(record->CountCalls("Play"), 1) << "a track that plays is not started again";
}

TEST_F(SoundSystemTest, DelayedStartWaitsAndCanBeCancelled)
{
    sound.LoadTrack("music", "music.ogg");
    sound.DelayPlayTrack("music", 1.0f, 0.5f, true);
    AdvanceTo(0.9f);
    EXPECT_EQ(record->Playing("sound/music.ogg"), nullptr);
    AdvanceTo(1.1f);
    ASSERT_NE(record->Playing("sound/music.ogg"), nullptr);
    EXPECT_EQ(VolumeAfter(1.7f, "sound/music.ogg"), 75) << "faded in over half a second";

    sound.LoadTrack("voice", "voice.ogg");
    sound.DelayPlayTrack("voice", 1.0f, 0.5f, false);
    sound.FadeOutTrack("voice", 1.0f);
    AdvanceTo(elapsed + 2.0f);
    EXPECT_EQ(record->Playing("sound/voice.ogg"), nullptr) << "a waiting track is cancelled silently";
    EXPECT_EQ(testing_support::ReadLog(), "");
}

TEST_F(SoundSystemTest, TracksAskedForWhilePausedStartLastFirstOnResume)
{
    sound.LoadTrack("a", "a.ogg");
    sound.LoadTrack("b", "b.ogg");
    sound.Pause();
    sound.PlayTrack("a", true);
    sound.PlayTrack("b", true);
    sound.Update(0.5f);
    EXPECT_EQ(record->CountCalls("Play"), 0);
    sound.Resume();
    const std::vector<std::string> expected = {"PauseAll", "ResumeAll", "Play sound/b.ogg 0", "Play sound/a.ogg 1"};
    EXPECT_EQ(record->calls, expected);
}

TEST_F(SoundSystemTest, PanAndVolumeFollowTheSampleSettings)
{
    struct Case {
        int pan;           // asked for
        int ownPan;        // of the sample
        float panFactor;
        int ownVolume;     // percent of the sound volume, or -1
        float devicePan;
        float deviceVolume;
    } cases[] = {
        {50, Sound::SoundSystemImpl::DEFAULT_PAN, 0.5f, -1, 0.25f, 0.75f},
        {Sound::SoundSystemImpl::DEFAULT_PAN, Sound::SoundSystemImpl::DEFAULT_PAN, 0.5f, 50, 0.0f, 0.37f},
        {Sound::SoundSystemImpl::DEFAULT_PAN, 30, 0.5f, 100, 0.3f, 0.75f},
        {-100, 30, 1.0f, 10, -1.0f, 0.07f},
        {-80, 0, 1.5f, -1, -1.0f, 0.75f}, // -120 is clamped to the left
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string name = "sample" + std::to_string(index++);
        sound.LoadSample(name, name + ".wav", 1, c.ownVolume, c.ownPan, c.panFactor);
        sound.PlaySample(name, c.pan);
        const Channel* channel = record->Playing("sound/" + name + ".wav");
        ASSERT_NE(channel, nullptr) << name;
        EXPECT_FLOAT_EQ(channel->pan, c.devicePan) << name;
        EXPECT_FLOAT_EQ(channel->volume, c.deviceVolume) << name;
        EXPECT_FALSE(channel->loop);
    }
}

// The new sound volume reaches the newest channel of each sample, by that
// sample's rule, and never a channel another sample has taken over since.
TEST_F(SoundSystemTest, SoundVolumeReachesOnlyTheSamplesOwnChannels)
{
    sound.LoadSample("half", "half.wav", 1, 50);
    sound.LoadSample("full", "full.wav", 1);
    sound.PlaySample("full", Sound::SoundSystemImpl::DEFAULT_PAN, true);
    const int channel = TRACK_CHANNELS;
    ASSERT_NE(record->channels[channel].chunk, nullptr);
    record->channels[channel].chunk = nullptr; // it ended
    sound.PlaySample("half", Sound::SoundSystemImpl::DEFAULT_PAN, true);
    ASSERT_NE(record->Playing("sound/half.wav"), nullptr);
    sound.SetSoundVolume(40);
    EXPECT_FLOAT_EQ(record->channels[channel].volume, 0.2f);
    EXPECT_EQ(sound.GetSoundVolume(), 40);
}

// A start is stopped alone: the other starts of the sample and of its alias
// go on, and a start that has ended stops nothing, not even the later start
// that took its channel.
TEST_F(SoundSystemTest, AStartStopsAloneAndAnEndedStartStopsNothing)
{
    using Play = Sound::SoundSystemImpl::SamplePlay;
    const int pan = Sound::SoundSystemImpl::DEFAULT_PAN;
    sound.LoadSample("loop", "loop.wav", 3);
    sound.AddSampleAlias("alias", "loop");
    const Play first = sound.StartSample("loop", pan, true);
    const Play second = sound.StartSample("loop", pan, true);
    const Play aliased = sound.StartSample("alias", pan, true);
    for (const Play& play : {first, second, aliased}) {
        ASSERT_TRUE(sound.IsSampleSounding(play));
    }
    sound.StopSamplePlay(second);
    EXPECT_FALSE(sound.IsSampleSounding(second));
    EXPECT_TRUE(sound.IsSampleSounding(first));
    EXPECT_TRUE(sound.IsSampleSounding(aliased));
    EXPECT_EQ(record->CountPlaying(), 2);

    record->channels[first.channel].chunk = nullptr; // it ended
    const Play later = sound.StartSample("loop", pan, true);
    ASSERT_EQ(later.channel, first.channel);
    sound.StopSamplePlay(first);
    EXPECT_TRUE(sound.IsSampleSounding(later)) << "the channel's later start goes on";
    sound.StopSamplePlay(second);
    EXPECT_EQ(record->CountCalls("Stop"), 1);

    // Nothing started: beyond the sample's limit, or while sound is off.
    sound.LoadSample("once", "once.wav", 1);
    sound.StartSample("once", pan, true);
    const Play dropped = sound.StartSample("once", pan, true);
    EXPECT_EQ(dropped.channel, -1);
    sound.StopSamplePlay(dropped);
    EXPECT_EQ(record->CountCalls("Stop"), 1);
    EXPECT_EQ(testing_support::ReadLog(), "");

    // A start kept over a restart on a smaller device names no channel of it.
    sound.Shutdown();
    auto small = std::make_shared<RecordingAudioDevice::Record>();
    sound.Init(std::make_unique<RecordingAudioDevice>(small, 2, 0));
    EXPECT_FALSE(sound.IsSampleSounding(later));
    sound.StopSamplePlay(later);
    EXPECT_TRUE(small->calls.empty());
    EXPECT_FALSE(sound.IsOff());
}

TEST_F(SoundSystemTest, NullNamesDoNothingAndReportNothing)
{
    float buffer[4] = {};
    sound.PlaySample("null");
    sound.StopSample("null");
    EXPECT_EQ(sound.GetSampleLength("null"), -1.0f);
    sound.PlayTrack("null", true);
    sound.FadeInTrack("null", 1.0f, true);
    sound.FadeOutTrack("null", 1.0f);
    sound.DelayPlayTrack("null", 1.0f, 1.0f, true);
    sound.SetTrackVolume("null", 50);
    EXPECT_EQ(sound.StopTrack("null"), 0);
    EXPECT_EQ(sound.GetTrackLength("null"), -1.0f);
    EXPECT_EQ(sound.GetTrackFFT("null", buffer, 4), -1);
    EXPECT_TRUE(record->calls.empty());
    EXPECT_EQ(testing_support::ReadLog(), "");
    EXPECT_FALSE(sound.IsOff());
}

// Data errors are reported and skipped; the sound stays on.
TEST_F(SoundSystemTest, MissingAndBrokenEntriesAreReportedAndSkipped)
{
    record->refusedPaths.insert("sound/broken.wav");
    sound.LoadSample("broken", "broken.wav", 1);
    EXPECT_TRUE(checks::Logged("Error: Cannot load sound/broken.wav"));
    sound.PlaySample("missing");
    EXPECT_TRUE(checks::Logged("Sample 'missing' not found"));
    EXPECT_TRUE(checks::Logged("Assertion failed: i != _samples.end()"));
    sound.LoadSample("click", "click.wav", 1);
    sound.AddSampleAlias("click", "click");
    EXPECT_TRUE(checks::Logged("std::find(_samples.begin(), _samples.end(), sampleName) == _samples.end()"));
    sound.PlayTrack("nothing", true);
    EXPECT_TRUE(checks::Logged("Track 'nothing' not found!"));
    EXPECT_TRUE(checks::Logged("Assertion failed: i != _tracks.end()"));
    EXPECT_EQ(sound.StopTrack("nothing"), -2);
    EXPECT_FALSE(sound.IsOff());
    EXPECT_EQ(record->CountCalls("Play"), 0);
}

// A sound the device refuses is named once: its report says why, for
// samples and tracks alike.
TEST_F(SoundSystemTest, RefusedSoundIsNamedOnceInItsReport)
{
    record->refusedPaths = {"sound/broken.wav", "sound/broken.ogg"};
    sound.LoadSample("broken", "broken.wav", 1);
    sound.LoadTrack("music", "broken.ogg");
    const std::string log = testing_support::ReadLog();
    for (const char* path : {"sound/broken.wav", "sound/broken.ogg"}) {
        EXPECT_EQ(checks::CountOf(log, path), 1u) << path << "\n" << log;
        EXPECT_TRUE(checks::Logged(std::string("Error: Cannot load ") + path + "\nrefused by the test")) << log;
    }
    // Asked for later, they do nothing and report nothing more; a name never
    // loaded is still reported.
    sound.PlaySample("broken");
    sound.StopSample("broken");
    EXPECT_EQ(sound.GetSampleLength("broken"), -1.0f);
    sound.FadeInTrack("music", 1.0f, true);
    sound.PlayTrack("music", false);
    sound.FadeOutTrack("music", 1.0f);
    EXPECT_EQ(sound.StopTrack("music"), 0);
    EXPECT_EQ(sound.GetTrackLength("music"), -1.0f);
    EXPECT_EQ(testing_support::ReadLog(), log);
    sound.PlayTrack("nothing", true);
    EXPECT_TRUE(checks::Logged("Track 'nothing' not found!"));
    EXPECT_EQ(record->CountCalls("Play"), 0);
    EXPECT_FALSE(sound.IsOff());
}

// Tracks beyond the reserved channels stay silent with a report; the others
// play on.
TEST_F(SoundSystemTest, TrackWithoutAFreeChannelIsReported)
{
    for (int i = 0; i <= TRACK_CHANNELS; ++i) {
        const std::string name = "track" + std::to_string(i);
        sound.LoadTrack(name, name + ".ogg");
        sound.FadeInTrack(name, 1.0f, true);
    }
    EXPECT_TRUE(checks::Logged("No free channel for track 'track4'"));
    EXPECT_FALSE(sound.IsOff());
    EXPECT_EQ(record->CountPlaying(), TRACK_CHANNELS);
    AdvanceTo(2.0f);
    EXPECT_FALSE(sound.IsOff());
}

// A failed device call (and a broken contract inside a guarded operation)
// switches sound off for good: the output falls silent and every later call
// returns at once.
TEST_F(SoundSystemTest, FailuresSwitchSoundOff)
{
    struct Case {
        const char* failing;
        void (*operation)(Sound::SoundSystemImpl&);
        const char* report;
    } cases[] = {
        {"PauseAll", [](Sound::SoundSystemImpl& s) { s.Pause(); }, "AudioDevice::PauseAll()"},
        {"SetVolume", [](Sound::SoundSystemImpl& s) { s.SetMusicVolume(50); },
         "AudioDevice::SetVolume(track.channel, volume)"},
        {"", [](Sound::SoundSystemImpl& s) { s.FadeOutTrack("music", 0.0f); }, "time > 0"},
        {"", [](Sound::SoundSystemImpl& s) { s.SetSoundVolume(101); }, "0 <= volume && volume <= 100"},
    };
    for (const Case& c : cases) {
        record = std::make_shared<RecordingAudioDevice::Record>();
        sound.Shutdown();
        sound.Init(std::make_unique<RecordingAudioDevice>(record, 24, TRACK_CHANNELS));
        sound.LoadSample("click", "click.wav", 1);
        PlayMusic();
        testing_support::ClearLog();
        record->failing.insert(c.failing);
        c.operation(sound);
        EXPECT_TRUE(checks::Logged("Assertion failed: " + std::string(c.report))) << c.report;
        EXPECT_TRUE(sound.IsOff()) << c.report;
        EXPECT_EQ(record->CountPlaying(), 0) << c.report;

        record->failing.clear();
        record->calls.clear();
        sound.PlaySample("click");
        sound.PlayTrack("music", true);
        sound.Resume();
        EXPECT_EQ(sound.StopTrack("music"), -1);
        EXPECT_EQ(sound.GetSampleLength("click"), -1.0f);
        EXPECT_TRUE(record->calls.empty()) << c.report;
    }
}

// A failed stop is answered, and the sound stays on.
TEST_F(SoundSystemTest, FailedTrackStopAnswersWithoutSwitchingOff)
{
    PlayMusic();
    record->failing.insert("Stop");
    EXPECT_EQ(sound.StopTrack("music"), -2);
    EXPECT_TRUE(checks::Logged("AudioDevice::Stop(track.channel)"));
    EXPECT_FALSE(sound.IsOff());
    record->failing.clear();
    EXPECT_EQ(sound.StopTrack("music"), 0);
}

// A frozen game clock gives updates of 0 s: they change nothing.
TEST_F(SoundSystemTest, UpdatesOfNoTimeLeaveEverythingAsItIs)
{
    sound.LoadTrack("music", "music.ogg");
    sound.FadeInTrack("music", 1.0f, true);
    sound.Update(0.0f);
    EXPECT_FALSE(sound.IsOff());
    EXPECT_EQ(testing_support::ReadLog(), "");
    EXPECT_EQ(VolumeAfter(0.5f, "sound/music.ogg"), 37);
}

TEST_F(SoundSystemTest, ShutdownClosesTheDeviceOnce)
{
    PlayMusic();
    sound.Shutdown();
    EXPECT_EQ(record->CountCalls("Close"), 1);
    EXPECT_FALSE(record->open);
    sound.PlayTrack("music", true);
    sound.Shutdown();
    EXPECT_EQ(record->CountCalls("Close"), 1);
    EXPECT_EQ(testing_support::ReadLog(), "");
}

} // namespace
