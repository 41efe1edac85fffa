// Loading an ASE model of 20,000 faces (a 100 x 100 grid with texture
// vertices, made at start) from its text, which also writes the binary cache
// as the first start does, and from that cache, in the same run. Both build
// the vertex buffer on a headless device. The file sizes are reported as
// counters.

#include "GeneratedModels.h"
#include "HeadlessDevice.h"
#include "Utilites/HostServices.h"
#include "platform/MessageBox.h"
#include "render/LoadedVertexBuffer.h"
#include "render/ModelCache.h"
#include "render/RenderDevice.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int GRID = 100; // 2 x 100 x 100 faces

std::string folder;
std::string modelName;
std::unique_ptr<platform::GameWindow> window;

double FileSize(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? static_cast<double>(info.st_size) : 0.0;
}

bool Setup()
{
    char pattern[] = "/tmp/bench-models-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made) {
        return false;
    }
    folder = made;
    Core::SetDataFolder(folder + "/");
    platform::SetMessageBoxesLogOnly(true);
    modelName = folder + "/grid.ase";
    std::ofstream(modelName) << model_files::AseFile(model_files::AseObject(model_files::Grid(GRID, GRID)));
    return bench::CreateHeadlessDevice(window);
}

void TearDown()
{
    Render::device.Release();
    window.reset();
    std::remove(modelName.c_str());
    std::remove(Render::ModelCache::GetCacheName(modelName).c_str());
    std::remove((folder + "/log.htm").c_str());
    ::rmdir(folder.c_str());
}

void Load(benchmark::State& state)
{
    HardPointer<Render::LoadedVertexBuffer> buffer = Render::LoadedVertexBuffer::Create(modelName);
    if (buffer->_vertexCount != 6 * GRID * GRID) {
        state.SkipWithError("the model did not load");
    }
    benchmark::DoNotOptimize(buffer->_vertices.data());
}

void BM_LoadAseFromText(benchmark::State& state)
{
    const std::string cache = Render::ModelCache::GetCacheName(modelName);
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(cache.c_str());
        state.ResumeTiming();
        Load(state);
    }
    state.counters["file_bytes"] = FileSize(modelName);
    state.SetItemsProcessed(state.iterations() * 2 * GRID * GRID);
}

void BM_LoadAseFromCache(benchmark::State& state)
{
    Load(state); // writes the cache
    for (auto _ : state) {
        Load(state);
    }
    state.counters["file_bytes"] = FileSize(Render::ModelCache::GetCacheName(modelName));
    state.SetItemsProcessed(state.iterations() * 2 * GRID * GRID);
}

BENCHMARK(BM_LoadAseFromText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAseFromCache)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!Setup()) {
        std::fprintf(stderr, "cannot set up the headless device\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    TearDown();
    benchmark::Shutdown();
    return 0;
}
