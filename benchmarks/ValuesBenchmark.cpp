// Costs of the hot value operations: checked point arithmetic (every frame,
// many times), a lookup in the texture pack and the float text form.
#include "Utilites/FPoint.h"
#include "Utilites/Float.h"
#include "render/PackLoader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static void BM_FPointArithmetic(benchmark::State& state)
{
    FPoint position(100.0f, 200.0f);
    const FPoint velocity(0.5f, -0.25f);
    for (auto _ : state) {
        position = (position + velocity * 0.016f).Rotate(0.001f);
        benchmark::DoNotOptimize(position);
    }
}
BENCHMARK(BM_FPointArithmetic);

// A pack of 5000 small pictures, looked up by a differently spelled name.
static void BM_PackOpenItem(benchmark::State& state)
{
    std::vector<unsigned char> tar;
    char name[100];
    for (int i = 0; i < 5000; ++i) {
        std::vector<unsigned char> header(512 + 512, 0);
        std::snprintf(name, sizeof(name), "textures/fish/fish_%04d.png", i);
        std::memcpy(header.data(), name, std::strlen(name));
        std::memcpy(header.data() + 124, "00000000020", 11);
        tar.insert(tar.end(), header.begin(), header.end());
    }
    tar.resize(tar.size() + 1024, 0);
    PackLoader& pack = PackLoader::Instance();
    pack.LoadFromBuffer(tar, "textures.tar");
    int i = 0;
    for (auto _ : state) {
        std::snprintf(name, sizeof(name), "Textures\\Fish\\FISH_%04d.png", i++ % 5000);
        benchmark::DoNotOptimize(pack.OpenItem(name));
    }
    pack.Reset();
}
BENCHMARK(BM_PackOpenItem);

static void BM_FloatToImage(benchmark::State& state)
{
    float value = 1.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Float::ToImage(value));
        value += 0.37f;
    }
}
BENCHMARK(BM_FloatToImage);

BENCHMARK_MAIN();
