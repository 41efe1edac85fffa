// The crash-safe save of "Storage.xml" with 10 players, split into its two
// costs: writing (building the document from the variable sets, producing its
// text, writing ".new" and the renames) and flushing (the file and its folder
// reaching the disk).
//
//   BM_SaveToDisk        the whole save into a folder on the disk
//   BM_SaveWriting       the same save into a folder in memory (/dev/shm),
//                        where flushing costs nothing: the writing part
//   BM_SaveFlushing      the flushes of one save alone, on the disk: the file,
//                        then the folder after each of the two renames

#include "Utilites/HostServices.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlElement.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string MakeFolder(const char* pattern)
{
    std::string name = pattern;
    const char* folder = ::mkdtemp(&name[0]);
    return folder ? std::string(folder) + "/" : std::string();
}

// Ten players with a profile of the size a played game has: progress counters,
// play times, texts, and one XML state (a tank).
void FillStorage(const std::string& folder)
{
    Core::SetDataFolder(folder);
    std::ofstream(folder + "Storage.xml") << "<Storage><Globals/><ActivePlayer name=\"Player 0\"/></Storage>";
    PermanentStorage::Load();
    for (int g = 0; g < 20; ++g) {
        PermanentStorage::SetGlobalFloat("setting " + std::to_string(g), 0.1f * g);
    }
    PermanentStorage::SetGlobalBool("temp:ScreensaverMode", false);
    for (int p = 0; p < 10; ++p) {
        std::string name = "Player " + std::to_string(p);
        if (p > 0) {
            PermanentStorage::CreatePlayer(name);
        }
        for (int v = 0; v < 20; ++v) {
            PermanentStorage::SetLocalInt("level " + std::to_string(v) + " score", 1000 * v + p);
            PermanentStorage::SetLocalFloat("level " + std::to_string(v) + " time", 61.25f * v);
        }
        PermanentStorage::SetLocalString("last screen", "Shop & tanks <main>");
        HardPointer<XmlElement> tank(new XmlElement("Tank"));
        for (int f = 0; f < 12; ++f) {
            HardPointer<XmlElement> fish(new XmlElement("Fish"));
            fish->SetAttribute("kind", "fish" + std::to_string(f));
            fish->SetAttribute("age", std::to_string(f * 3));
            tank->AppendChild(fish);
        }
        PermanentStorage::SetLocalXml("tank 1", tank);
    }
}

void SaveBenchmark(benchmark::State& state, const std::string& folder)
{
    if (folder.empty()) {
        state.SkipWithError("no folder");
        return;
    }
    FillStorage(folder);
    bool saved = true;
    for (auto _ : state) {
        saved = PermanentStorage::Save() && saved;
    }
    struct stat info;
    if (::stat((folder + "Storage.xml").c_str(), &info) == 0) {
        state.counters["file bytes"] = static_cast<double>(info.st_size);
    }
    PermanentStorage::Shutdown();
    if (!saved) {
        state.SkipWithError("a save failed");
    }
    std::system(("rm -rf '" + folder + "'").c_str());
}

void BM_SaveToDisk(benchmark::State& state) { SaveBenchmark(state, MakeFolder("/tmp/bench-storage-XXXXXX")); }

void BM_SaveWriting(benchmark::State& state) { SaveBenchmark(state, MakeFolder("/dev/shm/bench-storage-XXXXXX")); }

void BM_SaveFlushing(benchmark::State& state)
{
    std::string folder = MakeFolder("/tmp/bench-storage-XXXXXX");
    if (folder.empty()) {
        state.SkipWithError("no folder");
        return;
    }
    // A file of a saved store's size, rewritten each round so that there is
    // something to flush.
    std::string text(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        int file = ::open((folder + "Storage.xml.new").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::write(file, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            state.SkipWithError("write failed");
        }
        auto start = std::chrono::steady_clock::now();
        ::fsync(file);
        for (int rename = 0; rename < 2; ++rename) {
            int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            ::fsync(dir);
            ::close(dir);
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        ::close(file);
    }
    std::system(("rm -rf '" + folder + "'").c_str());
}

} // namespace

BENCHMARK(BM_SaveToDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWriting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFlushing)->Arg(36000)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
