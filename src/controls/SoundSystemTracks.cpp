// The music half of the sound system: tracks, their fades and the ducking.
#include "controls/SoundSystem.h"

#include "controls/SoundSpectrum.h"
#include "controls/SoundSystemCheck.h"

#include "Utilites/Assert.h"
#include "Utilites/FileUtils.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Math.h"

#include <algorithm>
#include <vector>

namespace Sound {

namespace {

// Music goes down over the first half second of a ducking and comes back
// over its last second and a half.
constexpr float TIME_OUT = 0.5f;
constexpr float TIME_IN = 1.5f;

// Tracks keep integer percents and the device takes a fraction, so 75 becomes 0.75.
float DeviceVolume(int volume) { return static_cast<float>(volume) / 100.0f; }

// Between two volumes at progress 0 .. 1 from the first, counted from the
// lower one upwards and truncated.
int VolumeBetween(int from, int to, float progress)
{
    // Truncation always moves toward the lower volume, whichever way the fade runs. From 20 to 80
    // at progress 0.5 gives 20 + 30 = 50. From 80 to 20 at progress 0.25 gives 20 + int(60 * 0.75)
    // = 65.
    const int lower = std::min(from, to);
    const float upward = from <= to ? progress : 1.0f - progress;
    return lower + static_cast<int>(static_cast<float>(std::abs(to - from)) * upward);
}

} // namespace

void SoundSystemImpl::LoadTrack(const std::string& name, const std::string& file, const std::string& tag)
{
    if (!IsActive()) {
        return;
    }
    const std::string path = SoundPath(file);
    std::string error;
    // On refusal the device's reason is left in error. The name is remembered so that later
    // lookups stay silent instead of reporting it again as unknown.
    std::unique_ptr<platform::AudioChunk> chunk = _device->LoadChunk(utils::ResolvePath(path), &error);
    if (!chunk) {
        ReportUnloadable(path, error);
        _refusedTracks.insert(name);
        return;
    }
    // A second load under a taken name is a failed check: the new chunk is dropped and the first
    // track stays.
    if (_trackIndex.find(name) != _trackIndex.end()) {
        SOUND_FAIL("std::find(_tracks.begin(), _tracks.end(), trackName) == _tracks.end()");
        return;
    }
    // The index is taken before push_back, so it is the position the new track lands at.
    _trackIndex.emplace(name, _tracks.size());
    Track track;
    track.name = name;
    track.tag = tag;
    track.chunk = std::move(chunk);
    _tracks.push_back(std::move(track));
}

SoundSystemImpl::Track* SoundSystemImpl::UsableTrack(const std::string& name)
{
    return IsActive() && name != "null" ? FindTrack(name) : nullptr;
}

SoundSystemImpl::Track* SoundSystemImpl::FindTrack(const std::string& name)
{
    auto found = _trackIndex.find(name);
    if (found == _trackIndex.end()) {
        // A track refused at load was reported then.
        if (_refusedTracks.count(name) == 0) {
            LogError("Track '" + name + "' not found!");
            SOUND_FAIL("i != _tracks.end()");
        }
        return nullptr;
    }
    return &_tracks[found->second];
}

bool SoundSystemImpl::OwnsChannel(const Track& track) const
{
    // A track's channel field can be stale, because TakeChannel may have handed that channel to
    // another track since. The track owns it only while _channelTrack holds this track's index in
    // _tracks.
    return track.channel >= 0 && _channelTrack[track.channel] == &track - _tracks.data();
}

int SoundSystemImpl::TakeChannel(Track& track)
{
    if (OwnsChannel(track)) {
        return track.channel;
    }
    // Only reserved channels carry tracks: from 0 up to the device's count, capped by the table.
    // The first one not playing is taken, even if it last belonged to another track.
    const int reserved = std::min(_device->GetReservedChannels(), static_cast<int>(_channelTrack.size()));
    for (int channel = 0; channel < reserved; ++channel) {
        if (_device->IsPlaying(channel)) {
            continue;
        }
        // A track whose channel ended gives it up.
        if (_channelTrack[channel] >= 0) {
            _tracks[_channelTrack[channel]].channel = -1;
        }
        _channelTrack[channel] = static_cast<int>(&track - _tracks.data());
        track.channel = channel;
        return channel;
    }
    return -1;
}

bool SoundSystemImpl::StartTrack(Track& track, bool loop)
{
    if (track.isPlaying) {
        SOUND_FAIL("!isPlaying");
    }
    const int channel = TakeChannel(track);
    if (channel < 0) {
        // Too many tracks at once: this one stays silent, the others play on.
        ReportErrorNoThrow("No free channel for track '" + track.name + "'");
        return false;
    }
    // The track starts at its own volume, not the music volume, and centred (pan 0). Play must
    // answer the very channel it was given.
    track.isPlaying = true;
    SOUND_CHECK(_device->Play(*track.chunk, channel, loop, DeviceVolume(track.volume), 0.0f) == channel,
                "AudioDevice::Play(track.chunk, track.channel, looped, track.volume)");
    return true;
}

void SoundSystemImpl::StopTrackChannel(Track& track)
{
    // Volume goes to 0 before Stop. When the channel has passed to another track, only the flag is
    // cleared, so that track is not cut.
    if (OwnsChannel(track)) {
        SOUND_CHECK(_device->SetVolume(track.channel, 0.0f), "AudioDevice::SetVolume(track.channel, 0)");
        SOUND_CHECK(_device->Stop(track.channel), "AudioDevice::Stop(track.channel)");
    }
    track.isPlaying = false;
}

void SoundSystemImpl::SetTrackChannelVolume(const Track& track, int volume, const char* call)
{
    if (OwnsChannel(track)) {
        SOUND_CHECK(_device->SetVolume(track.channel, DeviceVolume(volume)), call);
    }
}

void SoundSystemImpl::PlayTrack(const std::string& name, bool loop)
{
    if (!IsActive() || name == "null") {
        return;
    }
    // While paused, the request is queued with its loop flag and nothing is looked up now.
    if (_paused) {
        _pendingPlays.emplace_back(name, loop);
        return;
    }
    Track* track = FindTrack(name);
    if (!track || track->isPlaying) {
        return;
    }
    Guarded([track, loop, this] {
        track->looped = loop;
        // A track played without loop is marked not playing straight after it starts. Update then
        // neither fades nor ducks it, and a later PlayTrack may start it again.
        if (StartTrack(*track, loop) && !loop) {
            track->isPlaying = false;
        }
    });
}

void SoundSystemImpl::FadeInTrack(const std::string& name, float time, bool loop)
{
    Track* track = UsableTrack(name);
    if (!track) {
        return;
    }
    Guarded([track, time, loop, this] {
        Assert(time > 0);
        track->fadeTime = time;
        // The fade runs from the track's present volume up to the music volume, so a playing track
        // is not restarted. When no channel is free, the state is still FADING_IN, but Update
        // skips the track because it is not playing.
        track->startVolume = track->volume;
        track->counter = 0.0f;
        track->state = TrackState::FADING_IN;
        track->looped = loop;
        if (!track->isPlaying) {
            StartTrack(*track, loop);
        }
    });
}

void SoundSystemImpl::StartFadeOut(Track& track, float time)
{
    if (track.state == TrackState::WAITING) {
        // A delayed start not yet made is cancelled silently.
        track.state = TrackState::STOPPED;
        track.isPlaying = false;
    } else if (track.isPlaying) {
        // The fade starts from the current volume, so a fade-out begun during a fade-in goes down
        // from where that fade reached. A track neither waiting nor playing is left as it is.
        track.startVolume = track.volume;
        track.fadeTime = time;
        track.counter = 0.0f;
        track.state = TrackState::FADING_OUT;
    }
}

void SoundSystemImpl::FadeOutTrack(const std::string& name, float time)
{
    Track* track = UsableTrack(name);
    if (!track) {
        return;
    }
    Guarded([track, time] {
        Assert(time > 0);
        StartFadeOut(*track, time);
    });
}

void SoundSystemImpl::FadeOutAllTracks(float time)
{
    if (!IsActive()) {
        return;
    }
    Guarded([time, this] {
        Assert(time > 0);
        for (Track& track : _tracks) {
            StartFadeOut(track, time);
        }
    });
}

void SoundSystemImpl::DelayPlayTrack(const std::string& name, float delayTime, float fadeTime, bool loop)
{
    Track* track = UsableTrack(name);
    if (!track) {
        return;
    }
    // The channel is stopped now but the volume is kept. The start itself happens in UpdateTrack
    // once counter passes delay.
    Guarded([=] {
        Assert(delayTime > 0);
        Assert(fadeTime > 0);
        if (track->isPlaying) {
            StopTrackChannel(*track);
        }
        track->counter = 0.0f;
        track->state = TrackState::WAITING;
        track->looped = loop;
        track->fadeTime = fadeTime;
        track->delay = delayTime;
    });
}

int SoundSystemImpl::StopTrack(const std::string& name)
{
    if (!IsActive()) {
        return -1;
    }
    if (name == "null") {
        return 0;
    }
    Track* track = FindTrack(name);
    if (!track) {
        // A name refused at load counts as stopped. An unknown one was reported by FindTrack and
        // answers -2.
        return _refusedTracks.count(name) != 0 ? 0 : -2;
    }
    // A failed stop is answered, not punished: sound stays on.
    try {
        // Its own guard instead of Guarded, so a failed check comes back as -2 without SwitchOff.
        AssertThrowGuard guard;
        StopTrackChannel(*track);
        track->state = TrackState::STOPPED;
    } catch (const AssertionFailedException&) {
        return -2;
    }
    return 0;
}

void SoundSystemImpl::SetTrackVolume(const std::string& name, int volume)
{
    Track* track = UsableTrack(name);
    if (!track) {
        return;
    }
    Guarded([track, volume, this] {
        Assert(0 <= volume && volume <= 100);
        // This volume is also where later fades start; a running fade overwrites it on the next
        // Update.
        track->volume = volume;
        SetTrackChannelVolume(*track, volume, "AudioDevice::SetVolume(track.channel, volume)");
    });
}

void SoundSystemImpl::SetMusicVolume(int volume)
{
    if (!IsActive()) {
        return;
    }
    Guarded([volume, this] {
        Assert(0 <= volume && volume <= 100);
        _musicVolume = volume;
        // Only playing tracks jump to the new level; the others keep their own volume until
        // started or faded.
        for (Track& track : _tracks) {
            if (track.isPlaying) {
                track.volume = volume;
                SetTrackChannelVolume(track, volume, "AudioDevice::SetVolume(track.channel, volume)");
            }
        }
    });
}

float SoundSystemImpl::GetTrackLength(const std::string& name)
{
    const Track* track = UsableTrack(name);
    return track ? static_cast<float>(track->chunk->GetSeconds()) : -1.0f;
}

int SoundSystemImpl::GetTrackFFT(const std::string& name, float* buffer, std::size_t length)
{
    const Track* track = UsableTrack(name);
    if (!track) {
        return -1;
    }
    // A track whose channel went to another track, or has ended, has no spectrum.
    if (!OwnsChannel(*track) || !_device->IsPlaying(track->channel)) {
        return 0;
    }
    std::vector<float> samples(SPECTRUM_POINTS);
    // The device may give fewer than SPECTRUM_POINTS samples; only count of them go into the
    // spectrum.
    const std::size_t count = _device->GetRecentSamples(track->channel, samples.data(), samples.size());
    const std::array<float, SPECTRUM_BINS> spectrum = ComputeSpectrum(samples.data(), count);
    // With a null buffer nothing is written. The answer is in bytes, so 100 values answer 400
    // where a float is 4 bytes.
    const std::size_t written = buffer ? std::min(length, spectrum.size()) : 0;
    std::copy_n(spectrum.begin(), written, buffer);
    return static_cast<int>(written * sizeof(float));
}

void SoundSystemImpl::Update(float dt)
{
    // A frozen game clock (time scale 0) leaves the music as it is.
    if (!IsActive() || _paused || dt == 0.0f) {
        return;
    }
    Guarded([dt, this] {
        Assert(dt > 0);
        // Waiting tracks are visited although silent, so that their delay runs out. The ducking
        // counter is lowered only after every track was updated, so each frame ducks with the
        // counter from before this frame's step.
        for (Track& track : _tracks) {
            if (track.isPlaying || track.state == TrackState::WAITING) {
                UpdateTrack(track, dt);
            }
        }
        if (_lowVolumeTimeCounter > 0) {
            _lowVolumeTimeCounter -= dt;
            if (_lowVolumeTimeCounter <= 0) {
                // Once the counter drops to 0 or below, DuckTrack no longer acts, so the channels
                // are set back once to their unducked volume.
                RestoreTrackVolumes();
            }
        }
    });
}

void SoundSystemImpl::UpdateTrack(Track& track, float dt)
{
    // The first frame of a fade is already dt seconds in.
    track.counter += dt;
    switch (track.state) {
    case TrackState::FADING_IN:
        if (track.counter < track.fadeTime) {
            // Example: startVolume 0, music volume 75, fadeTime 2 and counter 0.5 give progress
            // 0.25 and int(18.75) = 18.
            track.volume = VolumeBetween(track.startVolume, _musicVolume, track.counter / track.fadeTime);
            Assert(0 <= track.volume && track.volume <= 100);
            SetTrackChannelVolume(track, track.volume, "AudioDevice::SetVolume(track.channel, track.volume)");
        } else {
            // The last step lands exactly on the music volume, whatever the truncation left.
            track.state = TrackState::PLAYING;
            track.volume = _musicVolume;
            SetTrackChannelVolume(track, _musicVolume, "AudioDevice::SetVolume(track.channel, _musicVolume)");
        }
        break;
    case TrackState::FADING_OUT:
        if (track.counter < track.fadeTime) {
            track.volume = VolumeBetween(track.startVolume, 0, track.counter / track.fadeTime);
            SetTrackChannelVolume(track, track.volume, "AudioDevice::SetVolume(track.channel, track.volume)");
        } else {
            track.state = TrackState::STOPPED;
            // Stopping frees the channel for TakeChannel, and volume 0 makes a later fade-in start
            // from silence.
            StopTrackChannel(track);
            track.volume = 0;
        }
        break;
    case TrackState::PLAYING:
    case TrackState::STOPPED:
        break;
    case TrackState::WAITING:
        // The comparison is strict, and the time past delay is dropped when the counter resets.
        // The fade-in starts from the volume the track held before it waited.
        if (track.counter > track.delay) {
            track.counter = 0.0f;
            track.startVolume = track.volume;
            track.state = TrackState::FADING_IN;
            if (!track.isPlaying) {
                StartTrack(track, track.looped);
            }
        }
        break;
    }
    // Ducking comes after the state step and overrides the channel volume just set. It scales the
    // channel, while track.volume stays unducked.
    if (track.isPlaying) {
        DuckTrack(track);
    }
}

void SoundSystemImpl::DuckTrack(const Track& track)
{
    // T is the ducking's length, C the seconds left in it and L the lowest factor; nothing happens
    // unless 0 < C < T.
    const float T = _lowVolumeTime;
    const float C = _lowVolumeTimeCounter;
    const float L = _lowLevelVolume;
    if (!(0 < C && C < T)) {
        return;
    }
    const float volume = static_cast<float>(track.volume);
    // Over the first half second the factor goes from 1 to L, and over the last second and a half
    // from L back to 1; in between it is L. With T 4, L 0.4 and volume 80: 0.25 s in gives factor
    // 0.7 and 56, mid-way gives 32, and 0.75 s left gives 56 again. When T is at least 2, the two
    // ramps cannot overlap.
    if (C > T - TIME_OUT) {
        SetTrackChannelVolume(track, Math::round(volume * math::lerp(1.f, L, (T - C) / TIME_OUT)),
                              "AudioDevice::SetVolume(track.channel, Math::round(track.volume * math::lerp(1.f, "
                              "_lowLevelVolume, (_lowVolumeTime - _lowVolumeTimeCounter) / TIME_OUT)))");
    } else if (C < TIME_IN) {
        SetTrackChannelVolume(track, Math::round(volume * math::lerp(1.f, L, C / TIME_IN)),
                              "AudioDevice::SetVolume(track.channel, Math::round(track.volume * math::lerp(1.f, "
                              "_lowLevelVolume, _lowVolumeTimeCounter / TIME_IN)))");
    } else {
        SetTrackChannelVolume(track, Math::round(volume * L),
                              "AudioDevice::SetVolume(track.channel, Math::round(track.volume * _lowLevelVolume))");
    }
}

void SoundSystemImpl::RestoreTrackVolumes()
{
    // The last ducked frame left the music a little below its volume.
    for (const Track& track : _tracks) {
        if (track.isPlaying) {
            SetTrackChannelVolume(track, track.volume, "AudioDevice::SetVolume(track.channel, track.volume)");
        }
    }
}

} // namespace Sound
