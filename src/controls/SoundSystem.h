#pragma once

#include "controls/SoundSpectrum.h"
#include "platform/Audio.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Sound {

// The game's sound effects ("samples") and music ("tracks") over the audio
// device of the platform layer. Volumes are 0 .. 100, pans -100 (left) ..
// 100 (right), with DEFAULT_PAN for "the sample's own pan". Music fades are
// computed here frame by frame, and long sound effects lower ("duck") the
// music while they play.
//
// Audio failures never stop the program: a failed device call is reported and
// switches the system off for the rest of the run, and from then on every
// operation returns at once (queries with their "nothing" value). The name
// "null" means no sound: every operation does nothing for it.
//
// Only the main thread calls it; the device mixes on the audio thread, which
// touches nothing of this.
class SoundSystemImpl {
public:
    static constexpr int DEFAULT_PAN = -101;
    static constexpr int DEFAULT_VOLUME = 75;
    static constexpr int OWN_VOLUME = -1; // a sample at the sound volume itself
    // Channels kept for tracks; samples play on the others.
    static constexpr int TRACK_CHANNELS = 16;
    static constexpr int SAMPLE_CHANNELS = 112;

    SoundSystemImpl();
    ~SoundSystemImpl();
    SoundSystemImpl(const SoundSystemImpl&) = delete;
    SoundSystemImpl& operator=(const SoundSystemImpl&) = delete;

    // Starts audio and opens the first output the platform lists that opens
    // (the default output when it lists none). When none opens, the failure
    // is reported ("Sound devices not found", or "Sound device
    // initialization error:" with a line per output) and the system is off:
    // the game runs silent.
    void Init();
    // The same over a device that is already open (tests use a fake).
    void Init(std::unique_ptr<platform::IAudioDevice> device);
    // Frees every sample and track and closes the device.
    void Shutdown();
    // Fades and ducking, once per frame after the controllers.
    void Update(float dt);
    // Around the game's pause: while paused nothing advances, and tracks
    // asked for meanwhile start on Resume, the last asked for first.
    void Pause();
    void Resume();

    bool IsOff() const { return _off; }
    bool IsPaused() const { return _paused; }

    // Loading, for each entry of the resources files' "Sounds" and "Music"
    // sections. The file is looked up in the "sound" folder; one that cannot
    // be read, or that the device refuses, is reported ("Cannot load " +
    // path, the device's reason on the next line) and skipped: its name then
    // means no sound, like "null", without a report of its own.
    // max: how many channels of the sample (with its aliases) may play at
    // once; further requests are dropped. volume: percent of the sound
    // volume, or OWN_VOLUME. panFactor scales the pans asked for in PlaySample.
    void LoadSample(const std::string& name, const std::string& file, int max, int volume = OWN_VOLUME,
                    int pan = DEFAULT_PAN, float panFactor = 1.0f);
    // Another name for a loaded sample: the same sound, limit and settings.
    void AddSampleAlias(const std::string& name, const std::string& existing);
    // Tracks are decoded whole here, so that they can overlap while they fade.
    void LoadTrack(const std::string& name, const std::string& file, const std::string& tag = "Common");

    // A start of a sample: the channel, and the number of the start, which
    // tells it from later starts on the same channel. Channel -1: nothing
    // started.
    struct SamplePlay {
        int channel = -1;
        std::uint64_t start = 0;
    };

    // DEFAULT_PAN: the sample's own pan. A sample longer than the ducking
    // threshold, not looped, ducks the music while it plays.
    void PlaySample(const std::string& name, int pan = DEFAULT_PAN, bool loop = false);
    // The same, answering the start, so that its owner can stop just this
    // one while other starts of the sample (or of its aliases) go on.
    SamplePlay StartSample(const std::string& name, int pan = DEFAULT_PAN, bool loop = false);
    // Stops every start of the sample and of its aliases.
    void StopSample(const std::string& name);
    // Stops the start if it still sounds; one that has ended, or whose
    // channel a later start has taken, is left alone.
    void StopSamplePlay(const SamplePlay& play);
    bool IsSampleSounding(const SamplePlay& play) const;
    void StopAllSamples();
    // Seconds; -1 when off or for "null".
    float GetSampleLength(const std::string& name);

    // Lowers the music to level (0 .. 1) for time seconds (at least 2), the
    // first half second going down and the last second and a half coming
    // back; a new ducking replaces a running one.
    void DuckMusic(float time, float level);
    // A running ducking is over within half a second.
    void EndMusicDucking();

    // Starts the track at its current volume unless it plays; a track played
    // without loop is left to itself (it can be started again, and fades and
    // ducking leave it alone). While paused the request waits for Resume.
    void PlayTrack(const std::string& name, bool loop);
    void FadeInTrack(const std::string& name, float time, bool loop);
    void FadeOutTrack(const std::string& name, float time);
    void FadeOutAllTracks(float time);
    // Stops the track and fades it in after delayTime seconds.
    void DelayPlayTrack(const std::string& name, float delayTime, float fadeTime, bool loop);
    // 0 done, -1 when off, -2 when a check failed (sound stays on).
    int StopTrack(const std::string& name);
    void SetTrackVolume(const std::string& name, int volume);
    void SetSoundVolume(int volume);
    void SetMusicVolume(int volume);
    // Seconds; -1 when off or for "null".
    float GetTrackLength(const std::string& name);
    // Writes the magnitudes of the 512-point spectrum of the track's newest
    // samples (at most SPECTRUM_BINS values, never more than length) and
    // answers the bytes written; 0 when the track is not sounding, -1 when
    // off or for "null".
    int GetTrackFFT(const std::string& name, float* buffer, std::size_t length);

    int GetSoundVolume() const { return _soundVolume; }
    int GetMusicVolume() const { return _musicVolume; }

private:
    // One decoded sound, shared by a sample and its aliases.
    struct LoadedSample {
        std::unique_ptr<platform::AudioChunk> chunk;
        int max = 1;
        std::vector<SamplePlay> plays; // at most max, oldest first; some may have ended
    };
    struct Sample {
        std::string name;
        std::shared_ptr<LoadedSample> sound;
        int volume = OWN_VOLUME;
        int pan = DEFAULT_PAN;
        float panFactor = 1.0f;
        SamplePlay last; // the newest start; channel -1 when forgotten
    };
    enum class TrackState { FADING_IN = 0, FADING_OUT = 1, PLAYING = 2, WAITING = 3, STOPPED = 4 };
    struct Track {
        std::string name;
        std::string tag;
        std::unique_ptr<platform::AudioChunk> chunk;
        int channel = -1;
        int volume = 0; // as set on the channel, ducking aside
        int startVolume = 0;
        TrackState state = TrackState::STOPPED;
        bool isPlaying = false;
        bool looped = false;
        float counter = 0.0f; // seconds in the current state
        float fadeTime = 0.0f;
        float delay = 0.0f;
    };

    bool IsActive() const { return _device != nullptr && !_off; }
    // Runs the operation with the assertion guard raised; a failed check
    // switches the system off and answers false.
    bool Guarded(const std::function<void()>& operation);
    void SwitchOff();
    void ReportStartupFailure(const std::string& text);
    static std::string SoundPath(const std::string& file);
    static void ReportUnloadable(const std::string& path, const std::string& reason);

    // The first record of the name; null, without a report, while sound is
    // off or for "null", and null with a report for a name never loaded.
    Sample* UsableSample(const std::string& name);
    Track* UsableTrack(const std::string& name);
    Track* FindTrack(const std::string& name);
    int SampleVolume(const Sample& sample) const;
    bool IsSounding(const SamplePlay& play) const;
    // Starts of the sound that still play; forgets the others.
    int CountPlaying(LoadedSample& sound);
    void StopChannels(LoadedSample& sound);

    bool OwnsChannel(const Track& track) const;
    // The track's own channel, else a free track channel; -1 when none.
    int TakeChannel(Track& track);
    bool StartTrack(Track& track, bool loop);
    void StopTrackChannel(Track& track);
    static void StartFadeOut(Track& track, float time);
    void SetTrackChannelVolume(const Track& track, int volume, const char* call);
    void UpdateTrack(Track& track, float dt);
    void DuckTrack(const Track& track);
    void RestoreTrackVolumes();

    std::unique_ptr<platform::IAudioDevice> _device;
    bool _startedAudio = false; // Init started the platform's audio
    bool _off = false;
    std::vector<Sample> _samples;
    std::unordered_map<std::string, std::size_t> _sampleIndex;
    std::vector<Track> _tracks;
    std::unordered_map<std::string, std::size_t> _trackIndex;
    // Names whose files were refused at load (and reported then).
    std::unordered_set<std::string> _refusedSamples;
    std::unordered_set<std::string> _refusedTracks;
    std::vector<std::pair<std::string, bool>> _pendingPlays;
    float _lowVolumeTime = 0.0f;
    float _lowVolumeTimeCounter = 0.0f;
    float _lowLevelVolume = 1.0f;
    // The last start on each sample channel and the track each track channel
    // was last started for: a channel that ended may be taken by another since.
    std::uint64_t _starts = 0;
    std::vector<std::uint64_t> _channelStart;
    std::vector<int> _channelTrack;
    int _soundVolume = DEFAULT_VOLUME;
    int _musicVolume = DEFAULT_VOLUME;
    bool _paused = false;
};

// The program's one sound system, created on first use; the application
// starts it with the window and shuts it down at exit.
SoundSystemImpl& GetSoundSystem();

} // namespace Sound
