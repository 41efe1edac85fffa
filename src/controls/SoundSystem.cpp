/*
 * Runs the program's single sound system. Init opens the first audio output that accepts the
 * settings. LoadSample and AddSampleAlias fill a vector of samples indexed by name, and
 * StartSample plays them on device channels. Each play is identified by its channel plus a start
 * number, and _channelStart holds the newest start number per channel, so a stale play is
 * recognised once its channel is reused. Most device work runs inside Guarded, where an assertion
 * failure switches the system off instead of propagating. Long samples duck the music through the
 * _lowVolume fields.
 */
#include "controls/SoundSystem.h"

#include "controls/SoundSystemCheck.h"

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/HtmlLog.h"

#include <algorithm>

namespace Sound {

namespace {

constexpr int OUTPUT_RATE = 44100;
// Samples longer than this duck the music while they play, for their length
// and the margin, down to the factor.
constexpr float DUCKING_THRESHOLD = 2.8f;
constexpr float DUCKING_MARGIN = 0.2f;
constexpr float DUCKING_FACTOR = 0.4f;
// DuckMusic never ducks for less than this, so a request of 0.5 s lasts 2.0 s.
constexpr float SHORTEST_DUCKING = 2.0f;

// Pan -100 .. 100 to the device's -1 .. 1; the default pan is the centre.
float DevicePan(int pan)
{
    // This is checked before clamping because the default pan lies outside -100 .. 100 and would
    // otherwise clamp to full left. For example, 50 gives 0.5 and 150 gives 1.0.
    if (pan == SoundSystemImpl::DEFAULT_PAN) {
        return 0.0f;
    }
    return static_cast<float>(std::clamp(pan, -100, 100)) / 100.0f;
}

// How the start-up report names an output; the empty name is the default.
std::string OutputName(const std::string& output) { return output.empty() ? "default output" : output; }

} // namespace

SoundSystemImpl::SoundSystemImpl() = default;

SoundSystemImpl::~SoundSystemImpl() { Shutdown(); }

SoundSystemImpl& GetSoundSystem()
{
    // This is a function-local static, so its destructor, and with it Shutdown, runs at program
    // exit.
    static SoundSystemImpl system;
    return system;
}

// Returns whether the operation finished. Only AssertionFailedException is caught here; any other
// exception passes on.
bool SoundSystemImpl::Guarded(const std::function<void()>& operation)
{
    try {
        AssertThrowGuard guard;
        operation();
        return true;
    } catch (const AssertionFailedException&) {
        SwitchOff();
        return false;
    }
}

void SoundSystemImpl::SwitchOff()
{
    _off = true;
    // Track requests kept for after a pause are dropped with the rest.
    _pendingPlays.clear();
    // Silence whatever still plays; the device may be what failed.
    if (_device) {
        _device->Stop(platform::IAudioDevice::AllChannels);
    }
}

void SoundSystemImpl::ReportStartupFailure(const std::string& text)
{
    // The system is marked off before reporting, so it stays off even if the report throws.
    _off = true;
    try {
        ReportError(text);
    } catch (const AssertionFailedException&) {
        // A caller's guard must not turn a silent game into a failed start.
    }
}

void SoundSystemImpl::Init()
{
    if (!Verify(_device == nullptr)) {
        return;
    }
    _paused = false;
    std::string error;
    // This is recorded so that only the system that started the platform audio shuts it down
    // again.
    const bool wasStarted = platform::IsAudioInitialised();
    if (!platform::InitAudio(&error)) {
        WriteToLog("Audio cannot start: " + error);
        ReportStartupFailure("Sound devices not found");
        return;
    }
    _startedAudio = !wasStarted;
    std::vector<std::string> outputs = platform::ListAudioOutputs();
    if (outputs.empty()) {
        outputs.emplace_back(); // the system's default output
    }
    std::string failures;
    // Outputs are tried in listed order and the first one that opens wins; each failure adds one
    // line naming the output and its error.
    for (const std::string& output : outputs) {
        platform::AudioSettings settings;
        settings.output = output;
        settings.frequency = OUTPUT_RATE;
        settings.channels = TRACK_CHANNELS + SAMPLE_CHANNELS;
        settings.reservedChannels = TRACK_CHANNELS;
        if (auto device = platform::AudioDevice::Open(settings, &error)) {
            WriteToLog("Sound output: " + OutputName(output));
            Init(std::move(device));
            return;
        }
        failures += OutputName(output) + ": " + error + "\n";
    }
    // When no output could be opened, the audio start is undone, but only if this call made it.
    if (_startedAudio) {
        platform::ShutdownAudio();
        _startedAudio = false;
    }
    ReportStartupFailure(failures.empty() ? std::string("Sound devices not found")
                                          : "Sound device initialization error:\n" + failures);
}

void SoundSystemImpl::Init(std::unique_ptr<platform::IAudioDevice> device)
{
    // Takes an already opened device; a null device, or a second device while one is open, is
    // refused.
    if (!Verify(device != nullptr) || !Verify(_device == nullptr)) {
        return;
    }
    _device = std::move(device);
    _off = false;
    _paused = _device->IsPaused();
    // A start number of 0 means no play on that channel yet, since recorded starts begin at 1.
    _channelStart.assign(static_cast<std::size_t>(_device->GetChannelCount()), 0);
    _channelTrack.assign(static_cast<std::size_t>(_device->GetChannelCount()), -1);
}

void SoundSystemImpl::Shutdown()
{
    // Captured first so that a failed close is checked only when the system was active before
    // shutdown.
    const bool wasActive = IsActive();
    _pendingPlays.clear();
    _samples.clear();
    _sampleIndex.clear();
    _tracks.clear();
    _trackIndex.clear();
    _refusedSamples.clear();
    _refusedTracks.clear();
    _channelStart.clear();
    _channelTrack.clear();
    _lowVolumeTimeCounter = 0.0f;
    if (_device) {
        const bool closed = _device->Close();
        // The device is destroyed before the close result is checked, so a failed check switches
        // off with no device left to stop.
        _device.reset();
        if (wasActive) {
            Guarded([&] { SOUND_CHECK(closed, "AudioDevice::Close()"); });
        }
    }
    if (_startedAudio) {
        platform::ShutdownAudio();
        _startedAudio = false;
    }
}

void SoundSystemImpl::Pause()
{
    if (!IsActive()) {
        return;
    }
    Guarded([this] {
        SOUND_CHECK(_device->PauseAll(), "AudioDevice::PauseAll()");
        _paused = true;
    });
}

void SoundSystemImpl::Resume()
{
    if (!IsActive() || !_paused) {
        return;
    }
    if (!Guarded([this] {
            SOUND_CHECK(_device->ResumeAll(), "AudioDevice::ResumeAll()");
            _paused = false;
        })) {
        return;
    }
    // Kept requests are replayed newest first. The loop stops if a replay leaves the system
    // inactive.
    while (!_pendingPlays.empty() && IsActive()) {
        std::pair<std::string, bool> request = std::move(_pendingPlays.back());
        _pendingPlays.pop_back();
        PlayTrack(request.first, request.second);
    }
}

std::string SoundSystemImpl::SoundPath(const std::string& file) { return "sound/" + file; }

// One report names the file and gives the device's reason under it.
void SoundSystemImpl::ReportUnloadable(const std::string& path, const std::string& reason)
{
    ReportError("Cannot load " + path + (reason.empty() ? std::string() : "\n" + reason));
}

void SoundSystemImpl::LoadSample(const std::string& name, const std::string& file, int max, int volume, int pan,
                                 float panFactor)
{
    if (!IsActive()) {
        return;
    }
    const std::string path = SoundPath(file);
    std::string error;
    std::unique_ptr<platform::AudioChunk> chunk;
    // A limit below 1 is refused without touching the device and reported like an unloadable file,
    // with "no channel allowed" as the reason.
    if (max >= 1) {
        chunk = _device->LoadChunk(utils::ResolvePath(path), &error);
    } else {
        error = "no channel allowed";
    }
    if (!chunk) {
        ReportUnloadable(path, error);
        // Refused names are remembered so that later plays of them fail without a "not found"
        // report.
        _refusedSamples.insert(name);
        return;
    }
    auto sound = std::make_shared<LoadedSample>();
    sound->chunk = std::move(chunk);
    sound->max = max;
    // The index is taken before push_back, so it points at the new element. A name already in the
    // index keeps its first entry, because emplace does not replace it.
    _sampleIndex.emplace(name, _samples.size());
    Sample sample;
    sample.name = name;
    sample.sound = std::move(sound);
    sample.volume = volume;
    sample.pan = pan;
    sample.panFactor = panFactor;
    _samples.push_back(std::move(sample));
}

void SoundSystemImpl::AddSampleAlias(const std::string& name, const std::string& existing)
{
    if (!IsActive()) {
        return;
    }
    const bool isNew = _sampleIndex.find(name) == _sampleIndex.end();
    if (!isNew) {
        SOUND_FAIL("std::find(_samples.begin(), _samples.end(), sampleName) == _samples.end()");
        return;
    }
    auto found = _sampleIndex.find(existing);
    if (found == _sampleIndex.end()) {
        Assert(false);
        return;
    }
    // The copy shares the loaded sound through the shared pointer, so the alias and the original
    // count against one play limit and one play list. The alias has its own volume and pan fields,
    // and no last play.
    Sample alias = _samples[found->second];
    alias.name = name;
    alias.last = SamplePlay();
    _sampleIndex.emplace(name, _samples.size());
    _samples.push_back(std::move(alias));
}

SoundSystemImpl::Sample* SoundSystemImpl::UsableSample(const std::string& name)
{
    // The name "null" means silence and is not reported.
    if (!IsActive() || name == "null") {
        return nullptr;
    }
    auto found = _sampleIndex.find(name);
    if (found == _sampleIndex.end()) {
        if (_refusedSamples.count(name) == 0) {
            WriteToLog("Sample '" + name + "' not found");
            SOUND_FAIL("i != _samples.end()");
        }
        return nullptr;
    }
    return &_samples[found->second];
}

int SoundSystemImpl::SampleVolume(const Sample& sample) const
{
    // For example, with a sound volume of 80 and a sample volume of 50, the result is 40.
    return sample.volume == OWN_VOLUME ? _soundVolume : _soundVolume * sample.volume / 100;
}

bool SoundSystemImpl::IsSounding(const SamplePlay& play) const
{
    // A play counts as sounding only while its channel's newest start is its own and the device
    // still plays that channel.
    return play.channel >= 0 && _channelStart[play.channel] == play.start && _device->IsPlaying(play.channel);
}

int SoundSystemImpl::CountPlaying(LoadedSample& sound)
{
    auto ended = [this](const SamplePlay& play) { return !IsSounding(play); };
    sound.plays.erase(std::remove_if(sound.plays.begin(), sound.plays.end(), ended), sound.plays.end());
    return static_cast<int>(sound.plays.size());
}

void SoundSystemImpl::PlaySample(const std::string& name, int pan, bool loop) { StartSample(name, pan, loop); }

SoundSystemImpl::SamplePlay SoundSystemImpl::StartSample(const std::string& name, int pan, bool loop)
{
    Sample* sample = UsableSample(name);
    if (!sample) {
        return SamplePlay();
    }
    LoadedSample& sound = *sample->sound;
    // The per-sample limit: a request beyond it is dropped, as a full mixer
    // would drop it. The channels are asked only once the list is full.
    if (static_cast<int>(sound.plays.size()) >= sound.max && CountPlaying(sound) >= sound.max) {
        return SamplePlay();
    }
    if (pan == DEFAULT_PAN) {
        pan = sample->pan;
    } else {
        // An explicit pan is scaled by the sample's factor: 60 with factor 0.5 gives 30.
        pan = static_cast<int>(static_cast<float>(pan) * sample->panFactor);
    }
    const float volume = static_cast<float>(SampleVolume(*sample)) / 100.0f;
    const int channel = _device->Play(*sound.chunk, platform::IAudioDevice::AnyChannel, loop, volume, DevicePan(pan));
    if (channel < 0) {
        return SamplePlay();
    }
    // Recording this start makes any older play on the same channel stale.
    const SamplePlay play{channel, ++_starts};
    _channelStart[channel] = play.start;
    sound.plays.push_back(play);
    sample->last = play;
    const float length = static_cast<float>(sound.chunk->GetSeconds());
    // Looping plays never duck. A 4 s sample ducks the music for 4.2 s at 0.4.
    if (!loop && length > DUCKING_THRESHOLD) {
        DuckMusic(length + DUCKING_MARGIN, DUCKING_FACTOR);
    }
    return play;
}

void SoundSystemImpl::StopChannels(LoadedSample& sound)
{
    for (const SamplePlay& play : sound.plays) {
        if (IsSounding(play)) {
            SOUND_CHECK(_device->Stop(play.channel), "AudioDevice::Stop(channel)");
        }
    }
    // Every play is forgotten afterwards, including plays that had already ended.
    sound.plays.clear();
}

void SoundSystemImpl::StopSample(const std::string& name)
{
    Sample* sample = UsableSample(name);
    if (!sample) {
        return;
    }
    Guarded([this, sample] {
        StopChannels(*sample->sound);
        sample->last = SamplePlay();
    });
}

void SoundSystemImpl::StopSamplePlay(const SamplePlay& play)
{
    if (!IsSampleSounding(play)) {
        return;
    }
    Guarded([this, &play] { SOUND_CHECK(_device->Stop(play.channel), "AudioDevice::Stop(channel)"); });
}

// A start kept across a restart of the sound system may name a channel the
// new device does not have.
bool SoundSystemImpl::IsSampleSounding(const SamplePlay& play) const
{
    return IsActive() && play.channel < static_cast<int>(_channelStart.size()) && IsSounding(play);
}

void SoundSystemImpl::StopAllSamples()
{
    if (!IsActive()) {
        return;
    }
    Guarded([this] {
        for (Sample& sample : _samples) {
            // Aliases share their sound, so stopping one sample also stops the plays started
            // through its aliases.
            if (sample.last.channel >= 0) {
                StopChannels(*sample.sound);
                sample.last = SamplePlay();
            }
        }
    });
}

float SoundSystemImpl::GetSampleLength(const std::string& name)
{
    const Sample* sample = UsableSample(name);
    // Answers -1 when the sample is missing, refused or the system is inactive.
    return sample ? static_cast<float>(sample->sound->chunk->GetSeconds()) : -1.0f;
}

void SoundSystemImpl::SetSoundVolume(int volume)
{
    if (!IsActive()) {
        return;
    }
    Guarded([this, volume] {
        // The range check runs under the guard, before the volume is stored.
        Assert(0 <= volume && volume <= 100);
        _soundVolume = volume;
        for (const Sample& sample : _samples) {
            // A channel that ended may play another sound by now.
            if (!IsSounding(sample.last)) {
                continue;
            }
            const int newVolume = SampleVolume(sample);
            SOUND_CHECK(_device->SetVolume(sample.last.channel, static_cast<float>(newVolume) / 100.0f),
                        "AudioDevice::SetVolume(it->second, newVolume)");
        }
    });
}

void SoundSystemImpl::DuckMusic(float time, float level)
{
    if (!IsActive()) {
        return;
    }
    if (!Verify(0 <= level && level <= 1)) {
        return;
    }
    // For example, 0.5 s becomes 2.0 s and 3.1 s stays 3.1 s.
    time = std::max(time, SHORTEST_DUCKING);
    _lowVolumeTime = time;
    _lowVolumeTimeCounter = time;
    _lowLevelVolume = level;
}

void SoundSystemImpl::EndMusicDucking()
{
    if (!IsActive() || _lowVolumeTimeCounter <= 0) {
        return;
    }
    _lowVolumeTime = 999.0f;
    // Ducking with more than half a second left is cut to 0.5 s; a shorter remainder is kept.
    _lowVolumeTimeCounter = std::min(0.5f, _lowVolumeTimeCounter);
}

} // namespace Sound
