// Loading a resources file: 100 always-loaded pictures (PNG, 256 x 256) and
// 4 bitmap fonts (sheets of 256 x 128, 94 glyphs each) through the resource
// manager, against the bare decode by the image loader of the pictures the
// load decodes: the 100 pictures (a font's sheet is decoded at its first
// text, not by the load). Target: the resources file at most 1.5 times the
// bare decode.
//
// The machine's load moves both figures a lot from one run to another, so
// BM_ResourcesFile decodes the same pictures bare after each load, outside
// its timing, and reports the median over its rounds of the two CPU times'
// ratio as decode_x: each pair is taken under the same load. Each benchmark
// runs five times; the figure to quote is the median line's decode_x.
//
// Every loaded texture takes about 0.5 MB of memory (the device layer's copy
// and the driver's storage), which ReleaseAll gives back after each round.
// Both arguments run with the heap settings of the render device. Argument 0
// then returns the freed memory to the system, so each round faults its
// memory in again as the first load of a run does; argument 1 keeps it in
// the process, so a round measures the loading work alone, as any later load
// of a running game does.

#include "Utilites/HostServices.h"
#include "platform/MessageBox.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"
#include "render/ResourceManager.h"

#include "HeadlessDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int PICTURES = 100;
const int FONTS = 4;
const int SIZE = 256;

std::string folder;
std::vector<std::string> pictureFiles;
// The pictures the load decodes.
std::vector<std::string> decodedFiles;

// A smooth picture with some grain and a soft alpha, as painted pictures are.
void PaintPicture(int seed, int width, int height)
{
    unsigned noise = 2166136261u + seed;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            unsigned char* p = SharedPixelBuffer + (static_cast<std::size_t>(y) * width + x) * 4;
            int grain = (noise >> 28) & 7;
            p[0] = static_cast<unsigned char>((x + seed * 7) / 2 + grain);
            p[1] = static_cast<unsigned char>((y + x) / 4 + grain);
            p[2] = static_cast<unsigned char>((y + seed * 3) / 2 + grain);
            p[3] = static_cast<unsigned char>(255 - x / 4);
        }
    }
}

// 94 glyphs (codes 33 to 126) in cells 16 pixels apart, six rows.
std::string FontMetrics()
{
    std::string metrics = "ascent = 12\ndescent = 4\nheight = 20\nxOffset = 1\nyOffset = 2\nnumChars = 94\n";
    for (int i = 0; i < 94; ++i) {
        metrics += "char = " + std::to_string(33 + i) + "; A = 0; B = 6; C = 1; x = " + std::to_string(i % 16 * 16) +
                   "; y = " + std::to_string(1 + i / 16 * 20) + "; \n";
    }
    return metrics + "\n";
}

void WriteText(const std::string& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
        std::abort();
    }
}

void MakeFiles()
{
    char pattern[] = "/tmp/bench-resources-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made || ::chdir(made) != 0 || ::mkdir("fonts", 0755) != 0 || ::mkdir("pictures", 0755) != 0) {
        std::abort();
    }
    folder = made;
    Core::SetDataFolder(folder + "/");
    platform::SetMessageBoxesLogOnly(true);
    std::string resources = "<Resources>\n<Fonts>\n";
    for (int i = 0; i < FONTS; ++i) {
        std::string name = "Font" + std::to_string(i);
        PaintPicture(1000 + i, 256, 128);
        pictureFiles.push_back("fonts/" + name + ".png");
        if (!ImageLoader::WritePng(pictureFiles.back(), 256, 128)) {
            std::abort();
        }
        WriteText("fonts/" + name + ".txt", FontMetrics());
        resources += "  <font name=\"" + name + "\" track=\"1\"/>\n";
    }
    resources += "</Fonts>\n<Textures upload=\"always\" storage=\"disk-preload\">\n";
    for (int i = 0; i < PICTURES; ++i) {
        std::string path = "pictures/picture" + std::to_string(i) + ".png";
        PaintPicture(i, SIZE, SIZE);
        pictureFiles.push_back(path);
        if (!ImageLoader::WritePng(path, SIZE, SIZE)) {
            std::abort();
        }
        decodedFiles.push_back(path);
        resources += "  <texture id=\"picture" + std::to_string(i) + "\" path=\"" + path + "\"/>\n";
    }
    WriteText("resources.xml", resources + "</Textures>\n</Resources>\n");
}

void RemoveFiles()
{
    for (const std::string& file : pictureFiles) {
        std::remove(file.c_str());
    }
    for (int i = 0; i < FONTS; ++i) {
        std::remove(("fonts/Font" + std::to_string(i) + ".txt").c_str());
    }
    for (const char* file : {"resources.xml", "log.htm"}) {
        std::remove(file);
    }
    ::rmdir("fonts");
    ::rmdir("pictures");
    ::rmdir(folder.c_str());
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool DecodeBare()
{
    ImageBuffer image;
    for (const std::string& file : decodedFiles) {
        if (!image.Load(file)) {
            return false;
        }
    }
    benchmark::DoNotOptimize(SharedPixelBuffer[0]);
    return true;
}

double Median(std::vector<double> values)
{
    if (values.empty()) {
        return 0.0;
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void BM_ResourcesFile(benchmark::State& state)
{
    if (!Render::device.IsDeviceCreated()) {
        state.SkipWithError("no render device");
        return;
    }
    std::vector<double> ratios;
    for (auto _ : state) {
        const double loadStart = ProcessCpuSeconds();
        ResourceManager::LoadResourceFile("resources.xml");
        Render::device.GetDevice()->Finish();
        const double loadSeconds = ProcessCpuSeconds() - loadStart;
        state.PauseTiming();
        bool complete = Render::device.DoesFontExist("Font3") && ResourceManager::FindTexture("picture99");
        ResourceManager::ReleaseAll();
        if (state.range(0) == 0) {
            malloc_trim(0);
        }
        const double bareStart = ProcessCpuSeconds();
        complete = DecodeBare() && complete;
        const double bareSeconds = ProcessCpuSeconds() - bareStart;
        if (bareSeconds > 0.0) {
            ratios.push_back(loadSeconds / bareSeconds);
        }
        state.ResumeTiming();
        if (!complete) {
            state.SkipWithError("load failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * (PICTURES + FONTS));
    state.counters["decode_x"] = Median(ratios);
}

void BM_BareDecode(benchmark::State& state)
{
    for (auto _ : state) {
        if (!DecodeBare()) {
            state.SkipWithError("load failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * decodedFiles.size());
}

BENCHMARK(BM_ResourcesFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareDecode)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    MakeFiles();
    std::unique_ptr<platform::GameWindow> window;
    bench::CreateHeadlessDevice(window);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Render::device.Release();
    window.reset();
    RemoveFiles();
    return 0;
}
