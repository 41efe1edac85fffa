#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// The audio half of the platform layer: SDL's audio subsystem and one output
// device opened through the mixer. Every sound is a WAV file's chunk,
// converted in full into the device's format: short samples as well as
// music tracks, which the sound system plays on channels it reserves for
// them (tracks overlap while they fade, which a single music stream cannot
// do).
//
// The program's objects are only touched from the main thread, which asks the
// device about its channels (IsPlaying) once per frame. The one thing done on
// the audio thread is copying the newest samples of the reserved channels
// into the device's own buffers, under a lock, for GetRecentSamples.
namespace platform {

bool InitAudio(std::string* error = nullptr);
// Closes a device that is still open; its object then does nothing.
void ShutdownAudio();
bool IsAudioInitialised();

// Names of the playback devices SDL knows; may be empty where the driver
// cannot list them (the system default is then the only choice).
std::vector<std::string> ListAudioOutputs();

// The sounds a device takes. A WAV file's header alone tells what its
// samples cost converted to the device's format; one beyond these bounds is
// refused at load, before its samples are read.
constexpr int LOWEST_SOUND_RATE = 4000;
constexpr int HIGHEST_SOUND_RATE = 384000;
constexpr int MOST_SOUND_CHANNELS = 8;
// Bytes of a chunk in the device's format (25 minutes of CD sound).
constexpr std::size_t MOST_CHUNK_BYTES = std::size_t(256) << 20;

struct AudioSettings {
    std::string output;        // a name from ListAudioOutputs, empty: the default
    int frequency = 44100;     // the driver may grant another rate
    int speakers = 2;
    int bufferSamples = 1024;  // per callback: latency against drop-outs
    int channels = 32;         // channels to mix at once
    int reservedChannels = 0;  // 0 .. n-1: only played when asked for by number
};

// A decoded sound in the format of the device that loaded it. Freeing a chunk
// stops the channels that play it.
class AudioChunk {
public:
    virtual ~AudioChunk() = default;
    AudioChunk(const AudioChunk&) = delete;
    AudioChunk& operator=(const AudioChunk&) = delete;

    double GetSeconds() const { return _seconds; }
    virtual std::size_t GetByteLength() const = 0;

protected:
    explicit AudioChunk(double seconds) : _seconds(seconds) {}

private:
    double _seconds;
};

// What the program asks of an output device. AudioDevice is the real one;
// tests put a recording fake in its place. Every operation that changes the
// output answers whether it worked: false when the device is closed or the
// channel does not exist.
class IAudioDevice {
public:
    static constexpr int AnyChannel = -1;
    static constexpr int AllChannels = -1;
    // The newest samples kept of each reserved channel.
    static constexpr std::size_t RECENT_SAMPLES = 1024;

    virtual ~IAudioDevice() = default;

    virtual int GetChannelCount() const = 0;
    virtual int GetReservedChannels() const = 0;

    // RIFF WAVE files only. Null with the reason in *error; any other file,
    // and a WAV file beyond the sound bounds above, is refused so.
    virtual std::unique_ptr<AudioChunk> LoadChunk(const std::string& path, std::string* error = nullptr) = 0;

    // Starts the chunk on the channel (AnyChannel: the first free one that is
    // not reserved), replacing what played there, with the volume (0 .. 1)
    // and pan (-1 left .. 0 centre .. 1 right) set before the first sample
    // is mixed. Returns the channel, or -1 when none is free, the channel does
    // not exist or the chunk was not decoded by this opening of the device.
    // Started while paused, the start is held whole until ResumeAll: the
    // channel is taken and playing from now on, and nothing of it is mixed
    // before then.
    virtual int Play(const AudioChunk& chunk, int channel = AnyChannel, bool loop = false, float volume = 1.0f,
                     float pan = 0.0f) = 0;
    // AllChannels stops every channel.
    virtual bool Stop(int channel) = 0;
    virtual bool IsPlaying(int channel) const = 0;
    // Values outside the ranges are clamped; AllChannels sets every channel.
    virtual bool SetVolume(int channel, float volume) = 0;
    virtual float GetVolume(int channel) const = 0;
    virtual bool SetPan(int channel, float pan) = 0;

    // The device keeps the paused state itself: while paused no channel
    // advances, and the starts held meanwhile begin with ResumeAll.
    virtual bool PauseAll() = 0;
    virtual bool ResumeAll() = 0;
    virtual bool IsPaused() const = 0;

    // Copies up to count of the newest samples mixed for a reserved channel
    // since its chunk started (mono, -1 .. 1, oldest first) and answers how
    // many; 0 for other channels and before the first mixing.
    virtual std::size_t GetRecentSamples(int channel, float* samples, std::size_t count) const = 0;

    // Stops everything and closes; false when it was closed already.
    virtual bool Close() = 0;
};

class MixerChunk;

// The one open output device; only one can be open at a time.
class AudioDevice final : public IAudioDevice {
public:
    // Null with the reason in *error when audio is not started, a device is
    // already open or the output refuses to open.
    static std::unique_ptr<AudioDevice> Open(const AudioSettings& settings, std::string* error = nullptr);
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // What the driver granted.
    int GetFrequency() const { return _frequency; }
    int GetSpeakers() const { return _speakers; }
    int GetChannelCount() const override { return _channels; }
    int GetReservedChannels() const override { return _reservedChannels; }

    std::unique_ptr<AudioChunk> LoadChunk(const std::string& path, std::string* error = nullptr) override;
    std::unique_ptr<AudioChunk> LoadChunk(const void* data, std::size_t size, std::string* error = nullptr);

    int Play(const AudioChunk& chunk, int channel = AnyChannel, bool loop = false, float volume = 1.0f,
             float pan = 0.0f) override;
    bool Stop(int channel) override;
    bool IsPlaying(int channel) const override;
    bool SetVolume(int channel, float volume) override;
    float GetVolume(int channel) const override;
    bool SetPan(int channel, float pan) override;

    bool PauseAll() override;
    bool ResumeAll() override;
    bool IsPaused() const override { return _paused; }

    std::size_t GetRecentSamples(int channel, float* samples, std::size_t count) const override;

    bool Close() override;

private:
    friend class MixerChunk;
    struct RecentSamples;

    // A start asked for while paused.
    struct HeldStart {
        const MixerChunk* chunk = nullptr;
        bool loop = false;
        float volume = 1.0f;
        float pan = 0.0f;
    };

    AudioDevice(int frequency, int speakers, int channels, int reservedChannels);
    bool IsChannel(int channel) const { return _open && channel >= 0 && channel < _channels; }
    bool IsChannelOrAll(int channel) const { return channel == AllChannels ? _open : IsChannel(channel); }
    int FindFreeChannel() const;
    bool Start(int channel, const MixerChunk& chunk, bool loop, float volume, float pan);
    // Forgets the held starts of a chunk that is being freed.
    void DropHeld(const MixerChunk& chunk);

    int _frequency;
    int _speakers;
    int _channels;
    int _reservedChannels;
    bool _paused = false;
    bool _open = true;
    std::vector<HeldStart> _held; // per channel; a null chunk: nothing held
    std::vector<std::unique_ptr<RecentSamples>> _recent; // per reserved channel
};

} // namespace platform
