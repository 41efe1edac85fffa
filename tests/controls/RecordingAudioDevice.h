/*
 * Stands in for the platform audio output in tests. Each call reads or changes a Record that the
 * test also holds through a shared_ptr, so the test can still inspect channels and the call log
 * after the sound system has taken the device. Play fills a channel and logs it, Stop clears one
 * or all channels, and PauseAll and ResumeAll only flip a flag. Every operation routed through
 * Fails answers false (Play answers -1) once Close has run or when its name is in the failing set.
 */
#pragma once

#include "platform/Audio.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sound_testing {

// A chunk that knows only its length and the file it came from.
class RecordedChunk : public platform::AudioChunk {
public:
    // The length goes to the AudioChunk base; the path is how Record::Playing and the "Play" log
    // lines identify the chunk.
    RecordedChunk(std::string path, double seconds) : AudioChunk(seconds), _path(std::move(path)) {}
    std::size_t GetByteLength() const override { return 0; }
    const std::string& GetPath() const { return _path; }

private:
    std::string _path;
};

// An output device in memory: it keeps every channel's state as the calls
// left it, writes down the calls that start, stop and pause, and answers
// false for the operations the test names as failing. Nothing plays, so a
// channel plays until it is stopped or the test ends it.
class RecordingAudioDevice : public platform::IAudioDevice {
public:
    // One entry per channel index; chunk does not own what it points to, which belongs to whoever
    // received it from LoadChunk.
    struct Channel {
        const RecordedChunk* chunk = nullptr; // null: free
        bool loop = false;
        float volume = 0.0f;
        float pan = 0.0f;
    };

    // What the test reaches after the sound system has taken the device over.
    struct Record {
        std::vector<Channel> channels;
        std::vector<std::string> calls; // "Play <path> <channel>", "Stop <channel>", "PauseAll", ...
        std::map<std::string, double> lengths; // seconds by path; 1 s for others
        std::set<std::string> refusedPaths;
        std::set<std::string> failing; // operation names that answer false
        bool paused = false;
        bool open = true;

        // Returns the first channel in index order whose chunk was loaded from path, or null when
        // no channel holds it.
        const Channel* Playing(const std::string& path) const
        {
            for (const Channel& channel : channels) {
                if (channel.chunk && channel.chunk->GetPath() == path) {
                    return &channel;
                }
            }
            return nullptr;
        }
        int CountPlaying() const
        {
            return static_cast<int>(std::count_if(channels.begin(), channels.end(),
                                                  [](const Channel& channel) { return channel.chunk != nullptr; }));
        }
        // rfind at position 0 only matches at the start, so this counts calls that begin with
        // prefix: "Pause" counts "PauseAll" but not "ResumeAll".
        int CountCalls(const std::string& prefix) const
        {
            return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&prefix](const std::string& call) {
                return call.rfind(prefix, 0) == 0;
            }));
        }
    };

    // Replaces the channel list with the given number of free channels; the calls, lengths and
    // other settings already in the Record stay as they are.
    RecordingAudioDevice(std::shared_ptr<Record> record, int channels, int reserved)
        : _record(std::move(record)), _reserved(reserved)
    {
        _record->channels.assign(static_cast<std::size_t>(channels), Channel());
    }

    int GetChannelCount() const override { return static_cast<int>(_record->channels.size()); }
    int GetReservedChannels() const override { return _reserved; }

    // Not gated by Fails, so loading still works after Close. A refused path gives null and, when
    // error is given, a message; other paths get their listed length or 1 s.
    std::unique_ptr<platform::AudioChunk> LoadChunk(const std::string& path, std::string* error) override
    {
        if (_record->refusedPaths.count(path)) {
            if (error) {
                *error = "refused by the test";
            }
            return nullptr;
        }
        auto length = _record->lengths.find(path);
        return std::make_unique<RecordedChunk>(path, length != _record->lengths.end() ? length->second : 1.0);
    }

    int Play(const platform::AudioChunk& chunk, int channel, bool loop, float volume, float pan) override
    {
        if (Fails("Play")) {
            return -1;
        }
        // AnyChannel searches from the first unreserved index and stops at the first free one:
        // with 2 reserved of 5 and channel 2 busy, it takes 3. A full device leaves channel at
        // AnyChannel for the range check below.
        if (channel == AnyChannel) {
            for (int i = _reserved; i < GetChannelCount() && channel == AnyChannel; ++i) {
                if (!_record->channels[i].chunk) {
                    channel = i;
                }
            }
        }
        if (!IsChannel(channel)) {
            return -1;
        }
        const auto& recorded = static_cast<const RecordedChunk&>(chunk);
        // A busy channel given explicitly is overwritten without any Stop in the log.
        _record->channels[channel] = Channel{&recorded, loop, volume, pan};
        _record->calls.push_back("Play " + recorded.GetPath() + " " + std::to_string(channel));
        return channel;
    }

    bool Stop(int channel) override
    {
        // Stopping a free channel still succeeds and is logged; AllChannels also clears reserved
        // channels.
        if (Fails("Stop") || (channel != AllChannels && !IsChannel(channel))) {
            return false;
        }
        for (int i = 0; i < GetChannelCount(); ++i) {
            if (channel == AllChannels || channel == i) {
                _record->channels[i].chunk = nullptr;
            }
        }
        _record->calls.push_back("Stop " + std::to_string(channel));
        return true;
    }

    // Reports an occupied channel even while paused, since PauseAll leaves the channels untouched.
    bool IsPlaying(int channel) const override { return IsChannel(channel) && _record->channels[channel].chunk; }

    bool SetVolume(int channel, float volume) override
    {
        if (Fails("SetVolume") || !IsChannel(channel)) {
            return false;
        }
        _record->channels[channel].volume = volume;
        return true;
    }
    float GetVolume(int channel) const override { return IsChannel(channel) ? _record->channels[channel].volume : 0; }

    bool SetPan(int channel, float pan) override
    {
        if (Fails("SetPan") || !IsChannel(channel)) {
            return false;
        }
        _record->channels[channel].pan = pan;
        return true;
    }

    bool PauseAll() override { return Switch("PauseAll", true); }
    bool ResumeAll() override { return Switch("ResumeAll", false); }
    bool IsPaused() const override { return _record->paused; }

    std::size_t GetRecentSamples(int, float*, std::size_t) const override { return 0; }

    // Always marks the device closed and logs "Close", even when "Close" is listed as failing;
    // only the return value shows that failure. A second Close returns false.
    bool Close() override
    {
        const bool closes = !Fails("Close");
        _record->open = false;
        _record->calls.push_back("Close");
        return closes;
    }

private:
    // Once open is false, every operation checked here fails, whatever the failing set holds.
    bool Fails(const std::string& operation) const { return !_record->open || _record->failing.count(operation); }
    bool IsChannel(int channel) const { return channel >= 0 && channel < GetChannelCount(); }
    bool Switch(const std::string& operation, bool paused)
    {
        if (Fails(operation)) {
            return false;
        }
        _record->paused = paused;
        _record->calls.push_back(operation);
        return true;
    }

    std::shared_ptr<Record> _record;
    // Channels below this index are never chosen for AnyChannel, though a caller may still name
    // one of them.
    int _reserved;
};

} // namespace sound_testing
