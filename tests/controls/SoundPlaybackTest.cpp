// The sound system playing through the real mixer on SDL's dummy output: the
// resources files' sections, the per-sample limit, track lengths, the
// spectrum of a playing track, and start-up with and without a driver.
#include "controls/SoundResources.h"
#include "controls/SoundSystem.h"

#include "GeneratedSound.h"
#include "ReportedChecks.h"
#include "WaitFor.h"

#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Sound::SoundSystemImpl;

// mix is the number of channels a sample may hold at once, as the first test shows. "Voice.WAV"
// differs in case from the file written, voice.wav, yet the first test expects the section to load
// without a report.
const char* const RESOURCES = R"(<Resources>
  <Sounds>
    <sample id="click" path="click.wav" mix="2"/>
    <sampleEx id="tap" aliasOf="click"/>
    <sample id="voice" path="Voice.WAV" mix="1" volume="50" pan="-20" panFactor="0.5"/>
  </Sounds>
  <Music>
    <track id="theme" path="theme.wav" tag="Menu"/>
    <track id="tone" path="tone.wav"/>
  </Music>
</Resources>)";

// The program's sound system over a device opened here, so that the test can
// watch its channels; the sounds lie in the "sound" folder of a scratch
// folder that is the current one meanwhile.
class SoundPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The working folder is saved for TearDown. The scratch folder becomes current so that the
        // relative "sound/..." paths resolve. The four lengths written here are the ones the tests
        // check.
        ASSERT_NE(::getcwd(_previous, sizeof(_previous)), nullptr);
        const std::string folder = testing_support::MakeTempFolder("sound_playback");
        ASSERT_EQ(::chdir(folder.c_str()), 0);
        testing_support::MakeTempFolder("sound_playback/sound");
        testing_support::WriteFile("sound/click.wav", testing_support::MakeWav(2.0));
        testing_support::WriteFile("sound/voice.wav", testing_support::MakeWav(0.5));
        testing_support::WriteFile("sound/theme.wav", testing_support::MakeWav(1.5));
        testing_support::WriteFile("sound/tone.wav", testing_support::MakeWav(3.0));

        std::string error;
        ASSERT_TRUE(platform::InitAudio(&error)) << error;
        platform::AudioSettings settings;
        // Track channels come first and are reserved, so samples only ever take channels from
        // TRACK_CHANNELS upward.
        settings.channels = SoundSystemImpl::TRACK_CHANNELS + SoundSystemImpl::SAMPLE_CHANNELS;
        settings.reservedChannels = SoundSystemImpl::TRACK_CHANNELS;
        auto opened = platform::AudioDevice::Open(settings, &error);
        ASSERT_TRUE(opened) << error;
        // The raw pointer is kept before ownership moves into the sound system; it stays valid
        // until Shutdown in TearDown.
        device = opened.get();
        sound.Init(std::move(opened));
        testing_support::ClearLog();
    }

    void TearDown() override
    {
        // The sound system shuts down first, while audio is still initialised; the working folder
        // is restored last.
        sound.Shutdown();
        platform::ShutdownAudio();
        ASSERT_EQ(::chdir(_previous), 0);
    }

    void ReadResources()
    {
        HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("resources.xml", RESOURCES);
        Sound::ReadSoundsSection(document->GetRoot()->GetChildElement("Sounds"));
        Sound::ReadMusicSection(document->GetRoot()->GetChildElement("Music"));
    }

    // Counts only the unreserved channels; each bool from IsPlaying adds 0 or 1.
    int PlayingSampleChannels() const
    {
        int playing = 0;
        for (int channel = device->GetReservedChannels(); channel < device->GetChannelCount(); ++channel) {
            playing += device->IsPlaying(channel);
        }
        return playing;
    }

    // The program-wide sound system, shared by every test of this fixture; SetUp and TearDown
    // start and stop it each time.
    SoundSystemImpl& sound = Sound::GetSoundSystem();
    platform::AudioDevice* device = nullptr;

private:
    // getcwd fails, and SetUp's assertion with it, when the path is longer than this buffer.
    char _previous[4096];
};

TEST_F(SoundPlaybackTest, SectionsLoadAndTheSampleLimitHolds)
{
    ReadResources();
    EXPECT_EQ(testing_support::ReadLog(), "") << "every entry loads, every attribute is read";
    // This request finds click's two channels already taken, because tap plays click, so it is
    // dropped.
    sound.PlaySample("click");
    sound.PlaySample("tap");
    sound.PlaySample("click");
    EXPECT_EQ(PlayingSampleChannels(), 2) << "the alias shares the limit of 2";
    sound.PlaySample("voice");
    EXPECT_EQ(PlayingSampleChannels(), 3);
    // Stopping the alias stops both of click's channels, which leaves only voice playing.
    sound.StopSample("tap");
    EXPECT_EQ(PlayingSampleChannels(), 1) << "both channels of the sound stop";
    EXPECT_FALSE(sound.IsOff());
    EXPECT_NEAR(sound.GetSampleLength("click"), 2.0, 0.01);
    EXPECT_NEAR(sound.GetTrackLength("theme"), 1.5, 0.01);
    EXPECT_EQ(testing_support::ReadLog(), "") << "a full sample drops requests without a report";
}

// <sound> and <music> are not entry names the readers accept. Each is reported, y is never loaded,
// and sound stays on.
TEST_F(SoundPlaybackTest, UnknownEntriesAreReported)
{
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText(
        "resources.xml", R"(<Resources><Sounds><sound id="x" path="click.wav" mix="1"/></Sounds>)"
                         R"(<Music><music id="y" path="theme.wav"/></Music></Resources>)");
    Sound::ReadSoundsSection(document->GetRoot()->GetChildElement("Sounds"));
    Sound::ReadMusicSection(document->GetRoot()->GetChildElement("Music"));
    EXPECT_TRUE(checks::LoggedReport("Assertion failed: false"));
    EXPECT_TRUE(checks::Logged("Assertion failed: trackXml->GetName() == \"track\""));
    EXPECT_EQ(sound.GetTrackLength("y"), -1.0f);
    EXPECT_FALSE(sound.IsOff());
}

// Only an entry that loads a sample is asked its element name: an alias
// names its target under any name, and a loading entry of another name is
// still refused while the rest of the section loads.
TEST_F(SoundPlaybackTest, AnAliasOfAnyNameNamesItsSample)
{
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("resources.xml",
        R"(<Resources><Sounds><sample id="click" path="click.wav" mix="2"/><sound id="tap" aliasOf="click"/>)"
        R"(<sound id="voice" path="voice.wav" mix="1"/><alias id="knock" aliasOf="tap"/></Sounds></Resources>)");
    Sound::ReadSoundsSection(document->GetRoot()->GetChildElement("Sounds"));
    EXPECT_NEAR(sound.GetSampleLength("tap"), 2.0, 0.01);
    EXPECT_NEAR(sound.GetSampleLength("knock"), 2.0, 0.01);
    const std::string log = testing_support::ReadLog();
    // The log is HTML, so the expected text is escaped the same way before the search.
    const std::string refusal = HtmlLog::Escape("Assertion failed: false\n");
    ASSERT_NE(log.find(refusal), std::string::npos) << log;
    // Searching again past the first hit checks that only the <sound> entry with a path was
    // refused.
    EXPECT_EQ(log.find(refusal, log.find(refusal) + 1), std::string::npos) << "one refusal: " << log;
    EXPECT_LT(sound.GetSampleLength("voice"), 0.0f) << "the entry of another name loads nothing";
    // tap, knock and click all play click, so the third request is dropped at its limit of 2.
    sound.PlaySample("tap");
    sound.PlaySample("knock");
    sound.PlaySample("click");
    EXPECT_EQ(PlayingSampleChannels(), 2) << "the aliases share the sample's limit";
    EXPECT_FALSE(sound.IsOff());
}

// The spectrum of a 440 Hz tone peaks in bin 440 / 44100 x 512 = 5, and no
// value lands past the length given.
TEST_F(SoundPlaybackTest, PlayingTrackGivesItsSpectrum)
{
    ReadResources();
    float buffer[Sound::SPECTRUM_BINS + 4];
    // -7 is a sentinel: any slot still holding it shows where GetTrackFFT did not write.
    std::fill(std::begin(buffer), std::end(buffer), -7.0f);
    EXPECT_EQ(sound.GetTrackFFT("tone", buffer, 16), 0) << "not sounding yet";
    sound.SetTrackVolume("tone", 20);
    sound.PlayTrack("tone", true);
    // The result is a byte count, so 16 floats give 16 * sizeof(float). The tone only reaches the
    // spectrum once the mixer has run, so WaitFor polls until it does.
    ASSERT_TRUE(testing_support::WaitFor([&] {
        return sound.GetTrackFFT("tone", buffer, 16) == 16 * static_cast<int>(sizeof(float)) && buffer[5] > 0.1f;
    })) << "the tone reaches the spectrum once it is mixed";
    EXPECT_EQ(std::max_element(buffer, buffer + 16) - buffer, 5);
    EXPECT_EQ(buffer[16], -7.0f) << "nothing past the length";

    // Asking for more than SPECTRUM_BINS values gives exactly SPECTRUM_BINS of them, and the
    // sentinels past them stay in place.
    EXPECT_EQ(sound.GetTrackFFT("tone", buffer, sizeof(buffer) / sizeof(buffer[0])),
              static_cast<int>(Sound::SPECTRUM_BINS * sizeof(float)));
    EXPECT_EQ(buffer[Sound::SPECTRUM_BINS], -7.0f);
    sound.StopTrack("tone");
    EXPECT_EQ(sound.GetTrackFFT("tone", buffer, 16), 0);
}

// Paused, samples and tracks wait; on resume they play.
TEST_F(SoundPlaybackTest, PausedSoundWaitsForResume)
{
    ReadResources();
    // While paused, the sample already holds a channel that counts as playing, but the track's
    // channel 0 stays idle until Resume.
    sound.Pause();
    sound.PlaySample("voice");
    sound.PlayTrack("theme", true);
    EXPECT_EQ(PlayingSampleChannels(), 1) << "held, not lost";
    EXPECT_FALSE(device->IsPlaying(0)) << "the track waits for the resume";
    sound.Resume();
    EXPECT_TRUE(device->IsPlaying(0));
    // voice.wav lasts 0.5 s, so its channel frees once the mixer has played it through.
    EXPECT_TRUE(testing_support::WaitFor([&] { return PlayingSampleChannels() == 0; })) << "the half second ends";
    EXPECT_FALSE(sound.IsOff());
}

TEST(SoundStartupTest, DummyOutputStartsWithoutAReport)
{
    testing_support::ClearLog();
    SoundSystemImpl sound;
    // Init without a device opens its own output; after Shutdown no audio is left initialised.
    sound.Init();
    EXPECT_FALSE(sound.IsOff());
    sound.Shutdown();
    EXPECT_FALSE(platform::IsAudioInitialised());
    EXPECT_EQ(testing_support::ReadLog().find("ERROR"), std::string::npos);
}

// Every output that refuses to open has its line in the report.
TEST(SoundStartupTest, OutputsThatDoNotOpenAreListed)
{
    std::string error;
    ASSERT_TRUE(platform::InitAudio(&error)) << error;
    // The test holds the output open first, so every output the sound system tries refuses, and
    // each gets its own line in the report.
    auto taken = platform::AudioDevice::Open(platform::AudioSettings(), &error);
    ASSERT_TRUE(taken) << error;
    testing_support::ClearLog();
    SoundSystemImpl sound;
    sound.Init();
    EXPECT_TRUE(sound.IsOff());
    std::vector<std::string> outputs = platform::ListAudioOutputs();
    // With no outputs listed, the report carries a single line under the name "default output".
    if (outputs.empty()) {
        outputs.push_back("default output");
    }
    std::string report = "Error: Sound device initialization error:\n";
    for (const std::string& output : outputs) {
        report += output + ": Cannot open the audio device: a device is already open\n";
    }
    EXPECT_TRUE(checks::Logged(report)) << report;
    // Audio that the test started is left running, so the test closes its own device and shuts
    // audio down itself.
    EXPECT_TRUE(platform::IsAudioInitialised()) << "audio started by others stays";
    taken.reset();
    platform::ShutdownAudio();
}

// Without a working driver the game runs silent after one report.
TEST(SoundStartupTest, MissingDriverReportsAndSwitchesSoundOff)
{
    testing_support::ClearLog();
    // The driver variable is swapped only around Init and restored straight after, so later tests
    // see the old setting.
    const char* set = std::getenv("SDL_AUDIODRIVER");
    const std::string driver = set ? set : "";
    ::setenv("SDL_AUDIODRIVER", "no such driver", 1);
    SoundSystemImpl sound;
    sound.Init();
    if (set) {
        ::setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    } else {
        ::unsetenv("SDL_AUDIODRIVER");
    }
    EXPECT_TRUE(checks::Logged("Error: Sound devices not found"));
    EXPECT_TRUE(sound.IsOff());
    // With sound off, loading and playing do nothing, and the queries answer -1.
    sound.LoadSample("click", "click.wav", 1);
    sound.PlaySample("click");
    EXPECT_EQ(sound.StopTrack("theme"), -1);
    EXPECT_EQ(sound.GetSampleLength("click"), -1.0f);
    sound.Shutdown();
    EXPECT_FALSE(platform::IsAudioInitialised());
}

} // namespace
