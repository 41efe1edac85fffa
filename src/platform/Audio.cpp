#include "platform/Audio.h"

#include "platform/ErrorText.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <mutex>
#include <string>

namespace platform {

namespace {

bool audioInitialised = false;
AudioDevice* openDevice = nullptr;
// Counts openings, so that a chunk decoded for an earlier device (perhaps in
// another sample format) is never handed to the mixer.
unsigned currentOpening = 0;

int MixerVolume(float volume)
{
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// A balance control: the side the sound moves away from gets quieter, the
// other stays at full level; centred, the panning effect is removed.
bool ApplyPan(int channel, float pan)
{
    pan = std::clamp(pan, -1.0f, 1.0f);
    auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
    return Mix_SetPanning(channel, left, right) != 0;
}

} // namespace

// The samples of a WAV file as the file holds them, in a buffer of SDL's
// heap.
struct WavSamples {
    SDL_AudioSpec layout{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
};

// The mixer's own output format.
SDL_AudioSpec MixerLayout()
{
    int frequency = 0;
    Uint16 format = 0;
    int speakers = 0;
    Mix_QuerySpec(&frequency, &format, &speakers);
    SDL_AudioSpec layout{};
    layout.freq = frequency;
    layout.format = format;
    layout.channels = static_cast<Uint8>(speakers);
    return layout;
}

// A converter from the samples' layout to the mixer's, the one the mixer's
// loader would use; false when SDL refuses it.
bool BuildMixerConverter(SDL_AudioCVT& converter, const SDL_AudioSpec& from)
{
    const SDL_AudioSpec mixer = MixerLayout();
    return SDL_BuildAudioCVT(&converter, from.format, from.channels, from.freq, mixer.format, mixer.channels,
               mixer.freq) >= 0;
}

double BytesPerSecond(const SDL_AudioSpec& layout)
{
    return static_cast<double>(layout.freq) * layout.channels * (SDL_AUDIO_BITSIZE(layout.format) / 8);
}

// A chunk for one opening of the device. It keeps the WAV file's samples
// and converts them to the mixer's format (as the mixer converts what it
// loads itself) when it is first played: converting every sound of the
// resource files, most of which a run never plays, cost more at start-up
// than decoding its pictures.
class MixerChunk final : public AudioChunk {
public:
    MixerChunk(const WavSamples& wav, unsigned opening)
        : AudioChunk(wav.length / BytesPerSecond(wav.layout)), _wav(wav), _opening(opening)
    {
    }
    ~MixerChunk() override
    {
        // The mixer stops the channels that still play it before freeing; a
        // start held while paused is forgotten here.
        if (openDevice) {
            openDevice->DropHeld(*this);
        }
        if (_chunk) {
            Mix_FreeChunk(_chunk);
        }
        SDL_free(_wav.buffer);
    }

    std::size_t GetByteLength() const override
    {
        Mix_Chunk* chunk = GetChunk();
        return chunk ? chunk->alen : 0;
    }

    // Null when the samples cannot be converted (no memory).
    Mix_Chunk* GetChunk() const
    {
        if (!_chunk && _wav.buffer) {
            _chunk = Convert();
        }
        return _chunk;
    }
    bool IsOfCurrentOpening() const { return _opening == currentOpening; }

private:
    // The file's samples in the mixer's format, in a chunk that owns them;
    // the file's own buffer is let go once they are.
    Mix_Chunk* Convert() const
    {
        SDL_AudioCVT converter;
        if (!BuildMixerConverter(converter, _wav.layout)) {
            return nullptr;
        }
        Uint8* samples = _wav.buffer;
        Uint32 length = _wav.length;
        if (converter.needed) {
            const Uint32 frameBytes = (SDL_AUDIO_BITSIZE(_wav.layout.format) / 8) * _wav.layout.channels;
            converter.len = static_cast<int>(length - length % frameBytes);
            converter.buf = static_cast<Uint8*>(
                SDL_calloc(1, static_cast<std::size_t>(converter.len) * static_cast<std::size_t>(converter.len_mult)));
            if (!converter.buf) {
                return nullptr;
            }
            SDL_memcpy(converter.buf, _wav.buffer, static_cast<std::size_t>(converter.len));
            if (SDL_ConvertAudio(&converter) < 0) {
                SDL_free(converter.buf);
                return nullptr;
            }
            samples = converter.buf;
            length = static_cast<Uint32>(converter.len_cvt);
        }
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(samples, length);
        if (!chunk) {
            if (samples != _wav.buffer) {
                SDL_free(samples);
            }
            return nullptr;
        }
        chunk->allocated = 1;
        if (samples != _wav.buffer) {
            SDL_free(_wav.buffer);
        }
        _wav.buffer = nullptr;
        return chunk;
    }

    mutable Mix_Chunk* _chunk = nullptr;
    mutable WavSamples _wav;
    unsigned _opening; // which opening of the device decoded it
};

// The newest samples mixed for one reserved channel, kept as mono floats in a
// ring. The audio thread writes them while it mixes the channel; the main
// thread copies them out; the lock is held only for the copies.
struct AudioDevice::RecentSamples {
    mutable std::mutex lock;
    std::array<float, RECENT_SAMPLES> ring{};
    std::size_t next = 0;   // where the next sample goes
    std::size_t filled = 0; // samples kept, at most the ring's size
    int speakers = 2;

    void Clear()
    {
        std::lock_guard<std::mutex> guard(lock);
        next = 0;
        filled = 0;
    }

    // The mixer's effect hook for the channel: the stream is the channel's
    // signed 16-bit frames, the speakers interleaved.
    static void Capture(int /*channel*/, void* stream, int length, void* data)
    {
        auto* recent = static_cast<RecentSamples*>(data);
        const auto* frames = static_cast<const Sint16*>(stream);
        const int speakers = recent->speakers;
        const int count = length / static_cast<int>(sizeof(Sint16)) / speakers;
        std::lock_guard<std::mutex> guard(recent->lock);
        for (int frame = 0; frame < count; ++frame) {
            int sum = 0;
            for (int speaker = 0; speaker < speakers; ++speaker) {
                sum += frames[frame * speakers + speaker];
            }
            recent->ring[recent->next] = static_cast<float>(sum) / (32768.0f * static_cast<float>(speakers));
            recent->next = (recent->next + 1) % RECENT_SAMPLES;
            recent->filled = std::min(recent->filled + 1, RECENT_SAMPLES);
        }
    }

    std::size_t CopyNewest(float* samples, std::size_t count) const
    {
        std::lock_guard<std::mutex> guard(lock);
        count = std::min(count, filled);
        std::size_t from = (next + RECENT_SAMPLES - count) % RECENT_SAMPLES;
        for (std::size_t i = 0; i < count; ++i) {
            samples[i] = ring[(from + i) % RECENT_SAMPLES];
        }
        return count;
    }
};

bool InitAudio(std::string* error)
{
    if (audioInitialised) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SetError(error, std::string("Cannot start SDL audio: ") + SDL_GetError());
        return false;
    }
    audioInitialised = true;
    return true;
}

void ShutdownAudio()
{
    if (!audioInitialised) {
        return;
    }
    if (openDevice) {
        openDevice->Close();
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioInitialised = false;
}

bool IsAudioInitialised() { return audioInitialised; }

std::vector<std::string> ListAudioOutputs()
{
    std::vector<std::string> names;
    if (!audioInitialised) {
        return names;
    }
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        if (const char* name = SDL_GetAudioDeviceName(i, 0)) {
            names.emplace_back(name);
        }
    }
    return names;
}

std::unique_ptr<AudioDevice> AudioDevice::Open(const AudioSettings& settings, std::string* error)
{
    const std::string failure = "Cannot open the audio device: ";
    if (!audioInitialised) {
        SetError(error, failure + "audio is not started");
        return nullptr;
    }
    if (openDevice) {
        SetError(error, failure + "a device is already open");
        return nullptr;
    }
    if (settings.frequency <= 0 || settings.speakers <= 0 || settings.bufferSamples <= 0 || settings.channels <= 0 ||
        settings.reservedChannels < 0 || settings.reservedChannels > settings.channels) {
        SetError(error, failure + "invalid settings");
        return nullptr;
    }
    const char* output = settings.output.empty() ? nullptr : settings.output.c_str();
    if (Mix_OpenAudioDevice(settings.frequency, MIX_DEFAULT_FORMAT, settings.speakers, settings.bufferSamples, output,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        SetError(error, failure + Mix_GetError());
        Mix_Quit();
        return nullptr;
    }
    int frequency = 0;
    Uint16 format = 0;
    int speakers = 0;
    Mix_QuerySpec(&frequency, &format, &speakers);
    const int channels = Mix_AllocateChannels(settings.channels);
    const int reserved = Mix_ReserveChannels(settings.reservedChannels);
    Mix_Volume(AllChannels, MIX_MAX_VOLUME);
    ++currentOpening;
    std::unique_ptr<AudioDevice> device(new AudioDevice(frequency, speakers, channels, reserved));
    openDevice = device.get();
    return device;
}

AudioDevice::AudioDevice(int frequency, int speakers, int channels, int reservedChannels)
    : _frequency(frequency), _speakers(speakers), _channels(channels), _reservedChannels(reservedChannels),
      _held(static_cast<std::size_t>(channels))
{
    for (int i = 0; i < reservedChannels; ++i) {
        _recent.push_back(std::make_unique<RecentSamples>());
        _recent.back()->speakers = std::max(speakers, 1);
    }
}

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Close()
{
    if (!_open) {
        return false;
    }
    Mix_HaltChannel(AllChannels);
    _held.assign(_held.size(), HeldStart());
    // No effect hook runs once the device is closed.
    Mix_CloseAudio();
    Mix_Quit();
    _open = false;
    openDevice = nullptr;
    ++currentOpening;
    return true;
}

namespace {

Uint32 LittleEndian32(const Uint8* bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<Uint32>(bytes[3]) << 24);
}

// Why a WAV file's format chunk (its first 16 bytes) asks for a sound beyond
// the bounds; empty when it does not.
std::string CheckWavFormat(const Uint8* format)
{
    const int channels = format[2] | (format[3] << 8);
    const Uint32 rate = LittleEndian32(format + 4);
    if (rate < static_cast<Uint32>(LOWEST_SOUND_RATE) || rate > static_cast<Uint32>(HIGHEST_SOUND_RATE)) {
        return "The sound's rate of " + std::to_string(rate) + " Hz is outside " + std::to_string(LOWEST_SOUND_RATE) +
               " .. " + std::to_string(HIGHEST_SOUND_RATE) + " Hz";
    }
    if (channels < 1 || channels > MOST_SOUND_CHANNELS) {
        return "The sound's " + std::to_string(channels) + " channels are not 1 .. " +
               std::to_string(MOST_SOUND_CHANNELS);
    }
    return std::string();
}

// Why a data chunk of this length, with the bytes left in the file after
// its header, is beyond the bounds; empty when it is not. The reader
// allocates what the chunk says before it finds the file's end.
std::string CheckWavData(Uint32 length, Sint64 left)
{
    if (length > left) {
        return "The sound's data of " + std::to_string(length) + " bytes runs past the end of the file";
    }
    if (length > MOST_CHUNK_BYTES) {
        return "The sound's data of " + std::to_string(length) + " bytes is more than " +
               std::to_string(MOST_CHUNK_BYTES);
    }
    return std::string();
}

// Walks the chunks of a RIFF WAVE file by their headers up to its data
// chunk: false, with the reason, when they ask for a sound beyond the
// bounds, and for any file that is not RIFF WAVE. The game's sounds are WAV
// files; the mixer's own loader would take AIFF, VOC and its music formats
// by their content, whatever the file's name, and convert them without such
// bounds. The source is left where it was.
bool CheckWavHeader(SDL_RWops* source, std::string& reason)
{
    const Sint64 start = SDL_RWtell(source);
    const Sint64 end = SDL_RWsize(source);
    if (start < 0 || end < 0) {
        reason = SDL_GetError();
        return false;
    }
    Uint8 head[12];
    if (SDL_RWread(source, head, 1, sizeof(head)) != sizeof(head) || SDL_memcmp(head, "RIFF", 4) != 0 ||
        SDL_memcmp(head + 8, "WAVE", 4) != 0) {
        reason = "The file is not a RIFF WAVE sound";
        SDL_RWseek(source, start, RW_SEEK_SET);
        return false;
    }
    // Each chunk takes its eight header bytes at least, so the walk ends.
    for (Sint64 at = start + 12; reason.empty() && at + 8 <= end && SDL_RWseek(source, at, RW_SEEK_SET) >= 0;) {
        Uint8 chunk[8 + 16];
        const std::size_t got = SDL_RWread(source, chunk, 1, sizeof(chunk));
        if (got < 8) {
            break;
        }
        const Uint32 length = LittleEndian32(chunk + 4);
        if (SDL_memcmp(chunk, "data", 4) == 0) {
            reason = CheckWavData(length, end - (at + 8));
            break;
        }
        if (SDL_memcmp(chunk, "fmt ", 4) == 0 && length >= 16 && got == sizeof(chunk)) {
            reason = CheckWavFormat(chunk + 8);
        }
        at += 8 + static_cast<Sint64>(length) + (length & 1);
    }
    SDL_RWseek(source, start, RW_SEEK_SET);
    return reason.empty();
}

// Why the samples, as read, cannot become a chunk; empty when they can,
// with the converter built.
std::string CheckWavSamples(const WavSamples& wav, SDL_AudioCVT& converter)
{
    if (wav.length == 0) {
        return "The sound holds no samples";
    }
    if (BytesPerSecond(wav.layout) <= 0 || !BuildMixerConverter(converter, wav.layout)) {
        return SDL_GetError();
    }
    // What the conversion at the first play allocates.
    const double converted = static_cast<double>(wav.length) * std::max(converter.len_mult, 1);
    if (converted > static_cast<double>(MOST_CHUNK_BYTES)) {
        return "The sound's " + std::to_string(wav.length) + " bytes would take " +
               std::to_string(static_cast<unsigned long long>(converted)) + " bytes converted, more than " +
               std::to_string(MOST_CHUNK_BYTES);
    }
    return std::string();
}

// A WAV file is checked by its header, read whole and checked now (a broken
// one fails here, not when played), and converted when first played.
std::unique_ptr<AudioChunk> LoadFrom(SDL_RWops* source, std::string* error)
{
    if (!source) {
        SetError(error, SDL_GetError());
        return nullptr;
    }
    std::string refusal;
    if (!CheckWavHeader(source, refusal)) {
        SetError(error, refusal);
        SDL_RWclose(source);
        return nullptr;
    }
    WavSamples wav;
    if (!SDL_LoadWAV_RW(source, 1, &wav.layout, &wav.buffer, &wav.length)) {
        SetError(error, SDL_GetError());
        return nullptr;
    }
    SDL_AudioCVT converter;
    refusal = CheckWavSamples(wav, converter);
    if (!refusal.empty()) {
        SetError(error, refusal);
        SDL_free(wav.buffer);
        return nullptr;
    }
    return std::make_unique<MixerChunk>(wav, currentOpening);
}

} // namespace

std::unique_ptr<AudioChunk> AudioDevice::LoadChunk(const std::string& path, std::string* error)
{
    if (!_open) {
        SetError(error, "The audio device is closed");
        return nullptr;
    }
    return LoadFrom(SDL_RWFromFile(path.c_str(), "rb"), error);
}

std::unique_ptr<AudioChunk> AudioDevice::LoadChunk(const void* data, std::size_t size, std::string* error)
{
    if (!_open) {
        SetError(error, "The audio device is closed");
        return nullptr;
    }
    if (!data || size == 0 || size > static_cast<std::size_t>(INT_MAX)) {
        SetError(error, "Invalid sound data size");
        return nullptr;
    }
    return LoadFrom(SDL_RWFromConstMem(data, static_cast<int>(size)), error);
}

int AudioDevice::FindFreeChannel() const
{
    // Only this thread starts channels, so a free one stays free until it is
    // started; that lets volume and pan be set first.
    for (int i = _reservedChannels; i < _channels; ++i) {
        if (!_held[i].chunk && !Mix_Playing(i)) {
            return i;
        }
    }
    return AnyChannel;
}

bool AudioDevice::Start(int channel, const MixerChunk& chunk, bool loop, float volume, float pan)
{
    ApplyPan(channel, pan);
    Mix_Volume(channel, MixerVolume(volume));
    if (channel < _reservedChannels) {
        RecentSamples& recent = *_recent[channel];
        recent.Clear();
        // The hook goes when the channel stops; one left over from a start
        // that failed must not run twice.
        Mix_UnregisterEffect(channel, &RecentSamples::Capture);
        Mix_RegisterEffect(channel, &RecentSamples::Capture, nullptr, &recent);
    }
    return Mix_PlayChannel(channel, chunk.GetChunk(), loop ? -1 : 0) >= 0;
}

int AudioDevice::Play(const AudioChunk& chunk, int channel, bool loop, float volume, float pan)
{
    const auto* mixerChunk = dynamic_cast<const MixerChunk*>(&chunk);
    if (!_open || !mixerChunk || !mixerChunk->IsOfCurrentOpening()) {
        return -1;
    }
    if (channel == AnyChannel) {
        channel = FindFreeChannel();
    }
    if (!IsChannel(channel)) {
        return -1;
    }
    Mix_HaltChannel(channel);
    _held[channel] = HeldStart();
    if (_paused) {
        // Nothing reaches the mixer before ResumeAll, so however soon the
        // audio thread runs, no sample of this start is mixed while paused.
        _held[channel] = HeldStart{mixerChunk, loop, std::clamp(volume, 0.0f, 1.0f), pan};
        return channel;
    }
    return Start(channel, *mixerChunk, loop, volume, pan) ? channel : -1;
}

bool AudioDevice::Stop(int channel)
{
    if (!IsChannelOrAll(channel)) {
        return false;
    }
    Mix_HaltChannel(channel);
    if (channel == AllChannels) {
        _held.assign(_held.size(), HeldStart());
    } else {
        _held[channel] = HeldStart();
    }
    return true;
}

bool AudioDevice::IsPlaying(int channel) const
{
    return IsChannel(channel) && (_held[channel].chunk || Mix_Playing(channel) != 0);
}

bool AudioDevice::SetVolume(int channel, float volume)
{
    if (!IsChannelOrAll(channel)) {
        return false;
    }
    Mix_Volume(channel, MixerVolume(volume));
    for (int i = 0; i < _channels; ++i) {
        if (_held[i].chunk && (channel == AllChannels || channel == i)) {
            _held[i].volume = std::clamp(volume, 0.0f, 1.0f);
        }
    }
    return true;
}

float AudioDevice::GetVolume(int channel) const
{
    if (!IsChannel(channel)) {
        return 0.0f;
    }
    if (_held[channel].chunk) {
        return _held[channel].volume;
    }
    return static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
}

bool AudioDevice::SetPan(int channel, float pan)
{
    if (!IsChannel(channel)) {
        return false;
    }
    if (_held[channel].chunk) {
        _held[channel].pan = pan;
        return true;
    }
    return ApplyPan(channel, pan);
}

bool AudioDevice::PauseAll()
{
    if (!_open) {
        return false;
    }
    if (_paused) {
        return true;
    }
    // The mixer marks a paused channel with the clock's time, so a pause at
    // the clock's value 0 (its first millisecond, or where it wraps) would
    // leave every channel running. Wait the millisecond out.
    while (SDL_GetTicks() + 1u <= 1u) {
        SDL_Delay(1);
    }
    Mix_Pause(AllChannels);
    _paused = true;
    return true;
}

bool AudioDevice::ResumeAll()
{
    if (!_open) {
        return false;
    }
    if (!_paused) {
        return true;
    }
    Mix_Resume(AllChannels);
    _paused = false;
    bool started = true;
    for (int i = 0; i < _channels; ++i) {
        HeldStart held = _held[i];
        _held[i] = HeldStart();
        if (held.chunk) {
            started = Start(i, *held.chunk, held.loop, held.volume, held.pan) && started;
        }
    }
    return started;
}

void AudioDevice::DropHeld(const MixerChunk& chunk)
{
    for (HeldStart& held : _held) {
        if (held.chunk == &chunk) {
            held = HeldStart();
        }
    }
}

std::size_t AudioDevice::GetRecentSamples(int channel, float* samples, std::size_t count) const
{
    if (!IsChannel(channel) || channel >= _reservedChannels || !samples) {
        return 0;
    }
    return _recent[channel]->CopyNewest(samples, count);
}

} // namespace platform
