// The cost of the sound system over the bare device, on SDL's dummy output
// with the sound system's own channel layout (16 track channels, 112 for
// samples), 48 sample channels busy with a looping sample whose limit
// ("mix") is 96, so that each request counts 48 playing channels first.
//
//   BM_PlaySample        Sound::SoundSystemImpl::PlaySample of that sample,
//                        then the new channel stopped
//   BM_DevicePlay        platform::AudioDevice::Play of the same sound on
//                        the same device, then the channel stopped
//   BM_TrackMemory       the bytes one decoded minute of music takes (a
//                        counter; the time is the decoding)
//
// Target: BM_PlaySample at most 1.5 times BM_DevicePlay. On a busy machine
// compare them interleaved:
//   bench_sound --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true

#include "controls/SoundSystem.h"
#include "platform/Audio.h"

#include "GeneratedSound.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int BUSY_CHANNELS = 48;
constexpr int SAMPLE_LIMIT = 96;

// The sound system over the opened device, the busy sample loaded from a
// "sound" folder in a scratch folder and playing on 48 channels.
struct SoundBench {
    Sound::SoundSystemImpl sound;
    platform::AudioDevice* device = nullptr;
    std::unique_ptr<platform::AudioChunk> bareChunk;
    std::string wav;

    SoundBench()
    {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string folder = "/tmp/bench_soundXXXXXX";
        if (!::mkdtemp(&folder[0]) || ::chdir(folder.c_str()) != 0 || ::mkdir("sound", 0700) != 0) {
            return;
        }
        wav = testing_support::MakeWav(10.0);
        std::ofstream("sound/busy.wav", std::ios::binary) << wav;

        std::string error;
        if (!platform::InitAudio(&error)) {
            return;
        }
        platform::AudioSettings settings;
        settings.channels = Sound::SoundSystemImpl::TRACK_CHANNELS + Sound::SoundSystemImpl::SAMPLE_CHANNELS;
        settings.reservedChannels = Sound::SoundSystemImpl::TRACK_CHANNELS;
        auto opened = platform::AudioDevice::Open(settings, &error);
        device = opened.get();
        sound.Init(std::move(opened));
        sound.LoadSample("busy", "busy.wav", SAMPLE_LIMIT);
        for (int i = 0; i < BUSY_CHANNELS; ++i) {
            sound.PlaySample("busy", Sound::SoundSystemImpl::DEFAULT_PAN, true);
        }
        bareChunk = device ? device->LoadChunk(wav.data(), wav.size()) : nullptr;
    }

    bool Ready() const { return device && bareChunk && device->IsPlaying(device->GetReservedChannels() + 47); }
};

SoundBench& Bench()
{
    static SoundBench bench;
    return bench;
}

// The channel a new start takes: the first after the busy ones.
int NextChannel(const SoundBench& bench) { return bench.device->GetReservedChannels() + BUSY_CHANNELS; }

void BM_PlaySample(benchmark::State& state)
{
    SoundBench& bench = Bench();
    if (!bench.Ready()) {
        state.SkipWithError("no audio device");
        return;
    }
    const int channel = NextChannel(bench);
    for (auto _ : state) {
        bench.sound.PlaySample("busy");
        bench.device->Stop(channel);
    }
}
BENCHMARK(BM_PlaySample);

void BM_DevicePlay(benchmark::State& state)
{
    SoundBench& bench = Bench();
    if (!bench.Ready()) {
        state.SkipWithError("no audio device");
        return;
    }
    for (auto _ : state) {
        const int channel = bench.device->Play(*bench.bareChunk);
        benchmark::DoNotOptimize(channel);
        bench.device->Stop(channel);
    }
}
BENCHMARK(BM_DevicePlay);

void BM_TrackMemory(benchmark::State& state)
{
    SoundBench& bench = Bench();
    if (!bench.Ready()) {
        state.SkipWithError("no audio device");
        return;
    }
    const std::string minute = testing_support::MakeWav(60.0);
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto chunk = bench.device->LoadChunk(minute.data(), minute.size());
        bytes = chunk ? chunk->GetByteLength() : 0;
    }
    state.counters["bytes_per_minute"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TrackMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
