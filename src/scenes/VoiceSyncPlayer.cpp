/*
 * Plays voice tracks at the times of a sync table and drives a mouth animation from them.
 * SetVoiceSyncs fills a time-ordered map. Each Update advances the clock, starts the last sync
 * that fell inside the step, and drops every sync now behind the clock. While a voice plays, its
 * remaining length counts down, and every SAMPLE_INTERVAL the spectrum is read, its magnitudes
 * summed and turned into a frame by FrameForSum. When the track has run out, frame 0 is shown and
 * the voice is stopped.
 */
#include "scenes/VoiceSyncPlayer.h"

#include "Utilites/Assert.h"
#include "Utilites/Int.h"
#include "Utilites/Math.h"
#include "controls/SoundSystem.h"
#include "storage/PermanentVariable.h"

#include <algorithm>
#include <cmath>

VoiceSyncPlayer::VoiceSyncPlayer(const UsingPointer<Render::Animation>& animation)
    : _animation(animation)
    , _frameCount(animation ? animation->GetFrameCount() : 0)
    , _remaining(0.0f)
    , _nextSample(0.0f)
    , _clock(0.0f)
    , _shownFrame(0)
    , _waitingLimitReported(false)
{
    // Without an animation, or with one of no frames, there is no changer, so no texture is ever
    // changed or drawn.
    if (_frameCount > 0) {
        _changer.reset(new ME_SmoothTextureChanger(_animation->GetFrame(0)));
    }
}

VoiceSyncPlayer::~VoiceSyncPlayer()
{
    // A voice still sounding when the player is destroyed is stopped, so it does not outlive the
    // face.
    if (!_currentVoice.empty()) {
        Sound::GetSoundSystem().StopTrack(_currentVoice);
    }
}

void VoiceSyncPlayer::SetVoiceSyncs(const std::map<float, std::string>& syncs)
{
    for (const auto& entry : syncs) {
        // A time equal to the clock is kept, because the next Update's search includes the start
        // of its step.
        if (entry.first < _clock) {
            continue;
        }
        // Overwriting a time already waiting does not grow the map, so it is allowed even at the
        // limit.
        if (_voiceSyncs.size() >= WAITING_LIMIT && _voiceSyncs.count(entry.first) == 0) {
            if (!_waitingLimitReported) {
                _waitingLimitReported = true;
                ReportError("Voice syncs: more than " + Int::ToString(static_cast<int>(WAITING_LIMIT)) +
                            " waiting; the later ones are dropped");
            }
            continue;
        }
        _voiceSyncs[entry.first] = entry.second;
    }
}

std::string VoiceSyncPlayer::FindVoiceSample(float from, float to) const
{
    std::string name;
    // Only the last sync in the step wins. For example, syncs at 1.0 and 1.02 in a step from 0.99
    // to 1.05 give the name at 1.02.
    for (auto entry = _voiceSyncs.lower_bound(from); entry != _voiceSyncs.end() && entry->first < to; ++entry) {
        name = entry->second;
    }
    return name;
}

int VoiceSyncPlayer::FrameForSum(float sum, int frameCount)
{
    if (frameCount <= 0) {
        return 0;
    }
    // For example, 10 frames and a sum of 0.5 give 4.5, truncated to frame 4; a sum of 2 gives 18,
    // clamped to frame 9.
    const float scaled = static_cast<float>(frameCount - 1) * sum;
    // A broken spectrum must not pick a frame outside the animation.
    if (!(scaled >= 0.0f)) {
        return 0;
    }
    // Capping at 1e6 before the cast keeps an infinite or huge value within int range.
    return std::min(frameCount - 1, static_cast<int>(std::min(scaled, 1.0e6f)));
}

void VoiceSyncPlayer::Update(float dt)
{
    const float from = _clock;
    // The clock moves before the search, so the window is the step just taken: [old clock, new
    // clock).
    _clock += dt;
    const std::string name = FindVoiceSample(from, _clock);
    // The syncs passed can start nothing any more.
    _voiceSyncs.erase(_voiceSyncs.begin(), _voiceSyncs.lower_bound(_clock));
    if (!name.empty()) {
        StartVoice(name);
    }
    if (_changer) {
        _changer->Update(dt);
    }
    if (_currentVoice.empty()) {
        return;
    }
    _nextSample -= dt;
    _remaining -= dt;
    // When the track length is used up, the mouth closes; a length of 0 from the sound system ends
    // the voice on its first step.
    if (_remaining <= 0.0f) {
        ShowFrame(0);
        StopVoice();
        return;
    }
    // StartVoice sets _nextSample to 0, so in the step a voice starts it drops below 0 at once and
    // the mouth reacts without waiting an interval.
    if (_nextSample < 0.0f) {
        _nextSample = SAMPLE_INTERVAL;
        float values[SPECTRUM_VALUES] = {};
        // The byte count is divided by 4 to give values; 0 or -1 both give 0, so the sum stays 0
        // and frame 0 is shown.
        const int n = ReadSpectrum(_currentVoice, values, SPECTRUM_VALUES) / 4;
        float sum = 0.0f;
        // The loop is also bounded by the buffer, in case more values are reported than it holds.
        for (int i = 1; i < std::min(n, SPECTRUM_VALUES); ++i) {
            sum += std::fabs(values[i]);
        }
        ShowFrame(FrameForSum(sum, _frameCount));
    }
}

void VoiceSyncPlayer::StartVoice(const std::string& name)
{
    Sound::SoundSystemImpl& sound = Sound::GetSoundSystem();
    if (!_currentVoice.empty()) {
        sound.StopTrack(_currentVoice);
    }
    _currentVoice = name;
    sound.PlayTrack(name, false);
    _remaining = sound.GetTrackLength(name);
    // The player's sound setting, kept with the global one as the options
    // keep it.
    PermanentGlobalLocalVariable<float> soundVolume("Sound Volume", 1.0f);
    const float volume = soundVolume.Get();
    // The volume is passed as a percentage: 0.75 becomes 75.
    sound.SetTrackVolume(name, Math::round(volume * 100.0f));
    _nextSample = 0.0f;
}

void VoiceSyncPlayer::StopVoice()
{
    Sound::GetSoundSystem().StopTrack(_currentVoice);
    _currentVoice.clear();
}

void VoiceSyncPlayer::ShowFrame(int frame)
{
    _shownFrame = frame;
    if (_changer) {
        // A changer exists only when _animation had frames, so _animation is set here.
        _changer->SetTexture(_animation->GetFrame(frame));
    }
}

void VoiceSyncPlayer::Draw()
{
    if (_changer) {
        _changer->Draw(0, 0);
    }
}

int VoiceSyncPlayer::ReadSpectrum(const std::string& track, float* values, int count)
{
    return Sound::GetSoundSystem().GetTrackFFT(track, values, static_cast<std::size_t>(count));
}
