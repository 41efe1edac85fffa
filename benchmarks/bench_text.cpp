// A static text of 40 lines of rich text (a coloured span, a live stored value, a
// span in another font and scale, every fourth line a link) drawn every
// frame, against printing the same strings at the same places with the bare
// device calls in the same run; and the frame after a change of the stored
// value, which every line shows and so re-measures.

#include "GeneratedFont.h"
#include "HeadlessDevice.h"

#include "Utilites/HostServices.h"
#include "controls/ControlCoreClasses.h"
#include "platform/MessageBox.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "widgets/StaticTextControl.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

const int LINES = 40;
const int MONEY = 1500;

std::string folder;

std::string LineMarkup(int n)
{
    std::string line = "{span color='#FFD24A'}Line " + std::to_string(n) +
                       ":{/span} fish #local-int:Money/0# {span fontName='Big' fontScale='0.8'}coins{/span}";
    if (n % 4 == 0) {
        line += " and {link normalFontName='Gen' activeFontName='Big' receiver='null' message='null' "
                "activeSound='null' pressedSound='null'}more{/link}";
    }
    return line;
}

// A static text at (20, 590) with one division of the lines.
std::string BlockXml()
{
    std::string xml = "<StaticTextControl><position x=\"20\" y=\"590\"/>"
                      "<div fontName=\"Gen\" heightScale=\"0.8\" align=\"left\" valign=\"bottom\">";
    for (int n = 0; n < LINES; ++n) {
        xml += "<line>" + LineMarkup(n) + "</line>";
    }
    return xml + "</div></StaticTextControl>";
}

// One string of the bare print: its font, scale and place.
struct Printed {
    std::string font;
    float scale;
    float x;
    float y;
    std::string text;
};

// The block, with the document it is read from.
struct Block {
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("block", BlockXml());
    HardPointer<StaticTextControl> control{new StaticTextControl(WeakPointer<Control>(), document->GetRoot())};
};

// The strings the block shows, where it shows them.
std::vector<Printed> BareStrings()
{
    std::vector<Printed> strings;
    const std::string money = std::to_string(MONEY);
    const int lineHeight = static_cast<int>(static_cast<float>(Render::device.GetFontHeight("Gen")) * 0.8f);
    for (int n = 0; n < LINES; ++n) {
        float x = 20.0f;
        const float y = static_cast<float>(590 - (n + 1) * lineHeight);
        auto add = [&](const std::string& font, float scale, const std::string& text) {
            strings.push_back(Printed{font, scale, x, y, text});
            x += static_cast<float>(static_cast<int>(static_cast<float>(Render::device.GetStringWidth(text, font)) * scale));
        };
        add("Gen", 1.0f, "Line " + std::to_string(n) + ":");
        add("Gen", 1.0f, " fish " + money + " ");
        add("Big", 0.8f, "coins");
        if (n % 4 == 0) {
            add("Gen", 1.0f, " and ");
            add("Gen", 1.0f, "more");
        }
    }
    return strings;
}

void BeginFrame()
{
    Render::device.BeginScene();
    Render::device.Begin2D();
    Render::device.EnableAlphaBlend(true);
    Render::device.SetBlendMode(0);
}

void EndFrame()
{
    Render::device.End2D();
    Render::device.EndScene();
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

bool HasDevice(benchmark::State& state)
{
    if (!Render::device.IsDeviceCreated()) {
        state.SkipWithError("no render device");
        return false;
    }
    return true;
}

void BM_BarePrint(benchmark::State& state)
{
    if (!HasDevice(state)) {
        return;
    }
    const std::vector<Printed> strings = BareStrings();
    for (auto _ : state) {
        BeginFrame();
        for (const Printed& p : strings) {
            Render::device.SetCurrentFont(p.font);
            Render::device.PrintString(p.x, p.y, p.text, p.scale, Render::TEXT_ALIGN_LEFT, false);
        }
        EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * LINES);
}

// changeEvery: 0 draws an unchanging block; 1 changes the stored value
// before every frame.
void BM_StaticText(benchmark::State& state)
{
    if (!HasDevice(state)) {
        return;
    }
    Block block;
    const bool change = state.range(0) != 0;
    int money = MONEY;
    for (auto _ : state) {
        if (change) {
            PermanentStorage::SetLocalInt("Money", ++money);
        }
        BeginFrame();
        block.control->Draw();
        EndFrame();
    }
    PermanentStorage::SetLocalInt("Money", MONEY);
    state.SetItemsProcessed(state.iterations() * LINES);
}

// The three frames in turn in one loop, so that the machine's load falls on
// all of them alike. The counters give, in microseconds a frame, each one's
// wall time and main-thread CPU time for the whole frame (clearing, drawing,
// presenting) and the main-thread CPU time of its drawing calls alone, and
// the block's times over the bare print's.
void BM_Interleaved(benchmark::State& state)
{
    if (!HasDevice(state)) {
        return;
    }
    const std::vector<Printed> strings = BareStrings();
    Block block;
    enum { BARE, TEXT, CHANGED, KINDS };
    double wall[KINDS] = {0, 0, 0};
    double cpu[KINDS] = {0, 0, 0};
    double calls[KINDS] = {0, 0, 0};
    int money = MONEY;
    auto timed = [&](int kind, auto draw) {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = ThreadCpuSeconds();
        BeginFrame();
        const double callsStart = ThreadCpuSeconds();
        draw();
        calls[kind] += ThreadCpuSeconds() - callsStart;
        EndFrame();
        cpu[kind] += ThreadCpuSeconds() - cpuStart;
        wall[kind] += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    };
    for (auto _ : state) {
        timed(BARE, [&] {
            for (const Printed& p : strings) {
                Render::device.SetCurrentFont(p.font);
                Render::device.PrintString(p.x, p.y, p.text, p.scale, Render::TEXT_ALIGN_LEFT, false);
            }
        });
        timed(TEXT, [&] { block.control->Draw(); });
        PermanentStorage::SetLocalInt("Money", ++money);
        timed(CHANGED, [&] { block.control->Draw(); });
    }
    PermanentStorage::SetLocalInt("Money", MONEY);
    const double n = static_cast<double>(state.iterations());
    state.counters["bare_us"] = wall[BARE] / n * 1e6;
    state.counters["text_us"] = wall[TEXT] / n * 1e6;
    state.counters["changed_us"] = wall[CHANGED] / n * 1e6;
    state.counters["text_x"] = wall[TEXT] / wall[BARE];
    state.counters["bare_cpu_us"] = cpu[BARE] / n * 1e6;
    state.counters["text_cpu_us"] = cpu[TEXT] / n * 1e6;
    state.counters["changed_cpu_us"] = cpu[CHANGED] / n * 1e6;
    state.counters["text_cpu_x"] = cpu[TEXT] / cpu[BARE];
    state.counters["bare_calls_us"] = calls[BARE] / n * 1e6;
    state.counters["text_calls_us"] = calls[TEXT] / n * 1e6;
    state.counters["changed_calls_us"] = calls[CHANGED] / n * 1e6;
    state.counters["text_calls_x"] = calls[TEXT] / calls[BARE];
}

// The block's layout alone (measuring, placing every run, as the outline
// does) without drawing: unchanged, and after a change of the stored value
// that all 40 lines show.
void BM_Layout(benchmark::State& state)
{
    if (!HasDevice(state)) {
        return;
    }
    Block block;
    const bool change = state.range(0) != 0;
    int money = MONEY;
    std::vector<FPoint> outline;
    for (auto _ : state) {
        if (change) {
            PermanentStorage::SetLocalInt("Money", ++money);
        }
        outline.clear();
        block.control->CollectTextPoints(outline);
        benchmark::DoNotOptimize(outline.data());
    }
    PermanentStorage::SetLocalInt("Money", MONEY);
    state.SetItemsProcessed(state.iterations() * LINES);
}

BENCHMARK(BM_BarePrint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layout)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StaticText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Interleaved)->Unit(benchmark::kMicrosecond);

void SetUp()
{
    char pattern[] = "/tmp/bench-text-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made || ::chdir(made) != 0) {
        std::abort();
    }
    folder = std::string(made) + "/";
    Core::SetDataFolder(folder);
    platform::SetMessageBoxesLogOnly(true);
    std::FILE* storage = std::fopen("Storage.xml", "wb");
    const char* text = "<Storage><Globals/><ActivePlayer name=\"Bench\"/></Storage>";
    if (!storage || std::fputs(text, storage) < 0 || std::fclose(storage) != 0) {
        std::abort();
    }
    PermanentStorage::Load();
    PermanentStorage::SetGlobalBool("temp:ignoreSpaces", false);
    PermanentStorage::SetLocalInt("Money", MONEY);
    RegisterControlCoreClasses();
    generated_font::WriteGeneratedFont(folder, "Gen");
    generated_font::WriteGeneratedFont(folder, "Big");
}

void LoadFonts()
{
    HardPointer<XmlDocumentRead> resources = XmlDocumentRead::FromText("resources",
        "<Resources><Fonts><font name=\"Gen\" track=\"1\"/><font name=\"Big\" track=\"0\"/></Fonts></Resources>");
    ResourceManager::LoadResources(resources->GetRoot());
}

void TearDown()
{
    ResourceManager::ReleaseAll();
    PermanentStorage::Shutdown();
    std::string command = "rm -rf '" + folder + "'";
    if (std::system(command.c_str()) != 0) {
        std::abort();
    }
}

} // namespace

int main(int argc, char** argv)
{
    SetUp();
    std::unique_ptr<platform::GameWindow> window;
    if (bench::CreateHeadlessDevice(window)) {
        LoadFonts();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TearDown();
    Render::device.Release();
    window.reset();
    return 0;
}
