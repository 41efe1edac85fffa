// The reference of the game's start-up (tools/startup_cpu.py): reading and
// decoding the picture files it opened, listed one a line in the file
// --files names, with the bare libraries, one file after the other. Lines
// that are no PNG or JPEG file are left out and counted.
//
// Run: bench_bare_decode --files LIST [benchmark options]

#include "BareDecode.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> files;
std::vector<bench::PictureKind> kinds;
int leftOut = 0;

bool ReadList(const char* path)
{
    std::ifstream list(path);
    if (!list) {
        return false;
    }
    std::string line;
    while (std::getline(list, line)) {
        if (line.empty()) {
            continue;
        }
        const bench::PictureKind kind = bench::KindOfPicture(line);
        if (kind == bench::PictureKind::Other) {
            ++leftOut;
            continue;
        }
        files.push_back(line);
        kinds.push_back(kind);
    }
    return true;
}

void BM_BareDecodeFiles(benchmark::State& state)
{
    std::vector<unsigned char> buffer;
    for (auto _ : state) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            const bool decoded = kinds[i] == bench::PictureKind::Jpeg ? bench::BareJpegFile(files[i], buffer)
                                                                       : bench::BarePngFile(files[i], buffer);
            if (!decoded) {
                state.SkipWithError(("cannot decode " + files[i]).c_str());
                return;
            }
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["left_out"] = leftOut;
}

BENCHMARK(BM_BareDecodeFiles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const char* list = nullptr;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc) {
            list = argv[++i];
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (!list || !ReadList(list)) {
        std::fprintf(stderr, "usage: bench_bare_decode --files LIST [benchmark options]\n");
        return 1;
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
