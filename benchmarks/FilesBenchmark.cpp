// Resolving paths of many "./" and "../" components (as a hostile or broken
// file may name them): the time grows with the number of components, not
// with its square.
#include "Utilites/FileUtils.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

// A folder with one subfolder "sub"; made once and left to the system's
// temporary folder.
const std::string& Folder()
{
    static const std::string folder = [] {
        char name[] = "/tmp/bench_files_XXXXXX";
        const char* made = ::mkdtemp(name);
        std::string path = made ? std::string(made) + "/" : std::string("/tmp/");
        ::mkdir((path + "sub").c_str(), 0755);
        return path;
    }();
    return folder;
}

// The folder followed by the components, repeated, and a name in the wrong
// case that only the case-insensitive lookup finds.
std::string PathOf(const std::string& component, int count)
{
    std::string path = Folder();
    path.reserve(path.size() + component.size() * count + 3);
    for (int i = 0; i < count; ++i) {
        path += component;
    }
    return path + "SUB";
}

void Resolve(benchmark::State& state, const std::string& component)
{
    const std::string path = PathOf(component, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(utils::ResolvePath(path));
    }
    state.SetComplexityN(state.range(0));
}

void BM_ResolvePathDotComponents(benchmark::State& state) { Resolve(state, "./"); }
void BM_ResolvePathParentComponents(benchmark::State& state) { Resolve(state, "../"); }
void BM_ResolvePathFolderAndParent(benchmark::State& state) { Resolve(state, "sub/../"); }

} // namespace

BENCHMARK(BM_ResolvePathDotComponents)->Arg(2500)->Arg(10000)->Arg(40000)->Arg(160000)->Complexity();
BENCHMARK(BM_ResolvePathParentComponents)->Arg(2500)->Arg(10000)->Arg(40000)->Arg(160000)->Complexity();
BENCHMARK(BM_ResolvePathFolderAndParent)->Arg(2500)->Arg(10000)->Arg(40000)->Arg(160000)->Complexity();

BENCHMARK_MAIN();
