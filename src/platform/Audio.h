#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

// The audio half of the platform layer: SDL's audio subsystem and one output
// device opened through the mixer. Every sound is a chunk decoded in full
// into the device's format: short samples as well as music tracks, which the
// sound system plays on channels it reserves for them (tracks overlap while
// they fade, which a single music stream cannot do).
//
// Nothing here installs a mixer callback: the mixer runs on the audio thread,
// and the program's objects are only touched from the main thread, which asks
// the device about its channels (IsPlaying) once per frame instead.
namespace platform {

bool InitAudio(std::string* error = nullptr);
// Closes a device that is still open; its object then does nothing.
void ShutdownAudio();
bool IsAudioInitialised();

// Names of the playback devices SDL knows; may be empty where the driver
// cannot list them (the system default is then the only choice).
std::vector<std::string> ListAudioOutputs();

struct AudioSettings {
    std::string output;        // a name from ListAudioOutputs, empty: the default
    int frequency = 44100;     // the driver may grant another rate
    int speakers = 2;
    int bufferSamples = 1024;  // per callback: latency against drop-outs
    int channels = 32;         // channels to mix at once
    int reservedChannels = 0;  // 0 .. n-1: only played when asked for by number
};

class AudioDevice;

// A decoded sound in the format of the device that loaded it. Freeing a chunk
// stops the channels that play it.
class AudioChunk {
public:
    ~AudioChunk();
    AudioChunk(const AudioChunk&) = delete;
    AudioChunk& operator=(const AudioChunk&) = delete;

    double GetSeconds() const { return _seconds; }
    std::size_t GetByteLength() const;

private:
    friend class AudioDevice;
    AudioChunk(Mix_Chunk* chunk, double seconds, unsigned opening);

    Mix_Chunk* _chunk;
    double _seconds;
    unsigned _opening; // which opening of the device decoded it
};

// The one open output device; only one can be open at a time.
class AudioDevice {
public:
    static constexpr int AnyChannel = -1;
    static constexpr int AllChannels = -1;

    // Null with the reason in *error when audio is not started, a device is
    // already open or the output refuses to open.
    static std::unique_ptr<AudioDevice> Open(const AudioSettings& settings, std::string* error = nullptr);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // What the driver granted.
    int GetFrequency() const { return _frequency; }
    int GetSpeakers() const { return _speakers; }
    int GetChannelCount() const { return _channels; }
    int GetReservedChannels() const { return _reservedChannels; }

    // WAV, OGG and the other formats the mixer decodes. Null with the
    // mixer's reason in *error.
    std::unique_ptr<AudioChunk> LoadChunk(const std::string& path, std::string* error = nullptr);
    std::unique_ptr<AudioChunk> LoadChunk(const void* data, std::size_t size, std::string* error = nullptr);

    // Starts the chunk on the channel (AnyChannel: the first free one that is
    // not reserved), replacing what played there, with the volume (0 .. 1)
    // and pan (-1 left .. 0 centre .. 1 right) set before the first sample
    // is mixed. Returns the channel, or -1 when none is free, the channel does
    // not exist or the chunk was decoded by an earlier opening. Started
    // while paused, the start is held whole until ResumeAll: the channel is
    // taken and playing from now on, and nothing of it is mixed before then.
    int Play(const AudioChunk& chunk, int channel = AnyChannel, bool loop = false, float volume = 1.0f,
             float pan = 0.0f);
    // AllChannels stops every channel.
    void Stop(int channel);
    bool IsPlaying(int channel) const;
    // Values outside the ranges are clamped; AllChannels sets every channel.
    void SetVolume(int channel, float volume);
    float GetVolume(int channel) const;
    void SetPan(int channel, float pan);

    // The device keeps the paused state itself: while paused no channel
    // advances, and the starts held meanwhile begin with ResumeAll.
    void PauseAll();
    void ResumeAll();
    bool IsPaused() const { return _paused; }

private:
    friend class AudioChunk;
    friend void ShutdownAudio();

    // A start asked for while paused.
    struct HeldStart {
        const AudioChunk* chunk = nullptr;
        bool loop = false;
        float volume = 1.0f;
        float pan = 0.0f;
    };

    AudioDevice(int frequency, int speakers, int channels, int reservedChannels);
    void Close();
    bool IsChannel(int channel) const { return _open && channel >= 0 && channel < _channels; }
    std::unique_ptr<AudioChunk> Wrap(Mix_Chunk* chunk, std::string* error);
    int FindFreeChannel() const;
    bool Start(int channel, const AudioChunk& chunk, bool loop, float volume, float pan);
    // Forgets the held starts of a chunk that is being freed.
    void DropHeld(const AudioChunk& chunk);

    int _frequency;
    int _speakers;
    int _channels;
    int _reservedChannels;
    bool _paused = false;
    bool _open = true;
    std::vector<HeldStart> _held; // per channel; a null chunk: nothing held
};

} // namespace platform
