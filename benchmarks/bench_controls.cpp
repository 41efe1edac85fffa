// Building a screen of about 2,000 elements (nested lists, template
// instances with and without changes, definitions among the controls) from
// its file, against reading the same file with the XML reader alone, in the
// same run; and the build alone from a document read once.
//
// Frames of a screen of 300 buttons, each in a context-help client under one
// server, with one mouse move a frame, against the same buttons without
// clients and server, in the same run on the headless device.

#include "GeneratedFont.h"
#include "HeadlessDevice.h"
#include "ImageTestFiles.h"

#include "Utilites/HostServices.h"
#include "controls/ControlContainer.h"
#include "controls/ControlCoreClasses.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "platform/MessageBox.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "scenes/SceneClasses.h"
#include "storage/PermanentStorage.h"
#include "widgets/WidgetClasses.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

const int GROUPS = 87;

// One group of ten controls: a positioned list of leaf lists, two template
// instances (one filled from "changes", one sharing the registered body), a
// construction message among the controls and a nested list.
void WriteGroup(std::ostringstream& out, int n)
{
    out << "\t\t\t<FixedChildrenListControl>\n\t\t\t\t<position x=\"" << n % 40 << "\" y=\"" << n / 40 << "\"/>\n";
    out << "\t\t\t\t<children>\n";
    for (int leaf = 0; leaf < 4; ++leaf) {
        out << "\t\t\t\t\t<FixedChildrenListControl><position x=\"" << leaf * 10 << "\" y=\"5\"/>"
            << "</FixedChildrenListControl>\n";
    }
    out << "\t\t\t\t\t<TemplateInstanceControl><base templateName=\"cell\"/>"
        << "<changes x=\"" << n % 7 << "\" y=\"" << n << "\"/></TemplateInstanceControl>\n";
    out << "\t\t\t\t\t<TemplateInstanceControl><position x=\"3\"/><base templateName=\"plain\"/>"
        << "</TemplateInstanceControl>\n";
    out << "\t\t\t\t\t<CreationMessageDefinition><construction receiver=\"null\" message=\"null\"/>"
        << "<destruction receiver=\"null\" message=\"null\"/></CreationMessageDefinition>\n";
    out << "\t\t\t\t\t<FixedChildrenListControl>\n"
        << "\t\t\t\t\t\t<FixedChildrenListControl><position x=\"1\"/></FixedChildrenListControl>\n"
        << "\t\t\t\t\t</FixedChildrenListControl>\n";
    out << "\t\t\t\t</children>\n\t\t\t</FixedChildrenListControl>\n";
}

std::string MakeScreen()
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ControlContainer>\n\t<FixedChildrenListControl>\n";
    out << "\t\t<children>\n";
    out << "\t\t\t<Template templateName=\"cell\"><FixedChildrenListControl><position x=\"[x]\" y=\"[y]\"/>"
        << "<children><FixedChildrenListControl><position x=\"1\" y=\"1\"/></FixedChildrenListControl>"
        << "<FixedChildrenListControl><position x=\"2\" y=\"2\"/></FixedChildrenListControl>"
        << "</children></FixedChildrenListControl></Template>\n";
    out << "\t\t\t<Template templateName=\"plain\"><FixedChildrenListControl><children>"
        << "<FixedChildrenListControl><position x=\"1\"/></FixedChildrenListControl>"
        << "</children></FixedChildrenListControl></Template>\n";
    for (int n = 0; n < GROUPS; ++n) {
        WriteGroup(out, n);
    }
    out << "\t\t</children>\n\t</FixedChildrenListControl>\n</ControlContainer>\n";
    return out.str();
}

int CountElements(const std::string& text)
{
    int count = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '<' && text[i + 1] != '/' && text[i + 1] != '?' && text[i + 1] != '!') {
            ++count;
        }
    }
    return count;
}

struct Screen {
    std::string folder;
    std::string file;
    int elements;

    Screen()
    {
        char pattern[] = "/tmp/bench-controls-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        folder = std::string(made ? made : "/tmp") + "/";
        file = folder + "screen.xml";
        std::string text = MakeScreen();
        elements = CountElements(text);
        std::ofstream(file, std::ios::binary) << text;
        Core::SetDataFolder(folder);
        std::ofstream(folder + "Storage.xml") << "<Storage><Globals/><ActivePlayer name=\"Bench\"/></Storage>";
        PermanentStorage::Load();
        RegisterControlCoreClasses();
    }

    ~Screen()
    {
        PermanentStorage::Shutdown();
        TemplateLib::UnregisterAll();
        ResourceManager::ReleaseAll();
        std::string command = "rm -rf '" + folder + "'";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "cannot remove %s\n", folder.c_str());
        }
    }
};

Screen& GetScreen()
{
    static Screen screen;
    return screen;
}

void CountScreen(benchmark::State& state)
{
    state.counters["elements"] = GetScreen().elements;
    state.SetItemsProcessed(state.iterations() * GetScreen().elements);
}

void BM_ReadScreenFile(benchmark::State& state)
{
    Screen& screen = GetScreen();
    for (auto _ : state) {
        HardPointer<XmlDocumentRead> document(new XmlDocumentRead(screen.file));
        benchmark::DoNotOptimize(document);
    }
    CountScreen(state);
}

void BM_BuildScreenFromFile(benchmark::State& state)
{
    Screen& screen = GetScreen();
    for (auto _ : state) {
        HardPointer<XmlDocumentRead> document(new XmlDocumentRead(screen.file));
        HardPointer<ControlContainer> container(new ControlContainer(document->GetRoot()));
        benchmark::DoNotOptimize(container);
        container = nullptr;
        MessageServer::DeliverPostedMessages();
    }
    CountScreen(state);
}

void BM_BuildScreenFromDocument(benchmark::State& state)
{
    HardPointer<XmlDocumentRead> document(new XmlDocumentRead(GetScreen().file));
    for (auto _ : state) {
        HardPointer<ControlContainer> container(new ControlContainer(document->GetRoot()));
        benchmark::DoNotOptimize(container);
    }
    CountScreen(state);
}

// Both, alternately in every iteration, so that a change of the machine's
// load reaches both sides alike: the counter is the building's time over the
// reading's.
void BM_BuildAgainstRead(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Screen& screen = GetScreen();
    Clock::duration reading{};
    Clock::duration building{};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        {
            HardPointer<XmlDocumentRead> document(new XmlDocumentRead(screen.file));
            benchmark::DoNotOptimize(document);
        }
        Clock::time_point read = Clock::now();
        {
            HardPointer<XmlDocumentRead> document(new XmlDocumentRead(screen.file));
            HardPointer<ControlContainer> container(new ControlContainer(document->GetRoot()));
            benchmark::DoNotOptimize(container);
        }
        Clock::time_point built = Clock::now();
        reading += read - start;
        building += built - read;
    }
    state.counters["build_over_read"] = std::chrono::duration<double>(building).count() /
                                        std::chrono::duration<double>(reading).count();
    CountScreen(state);
}

BENCHMARK(BM_ReadScreenFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildScreenFromFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildScreenFromDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAgainstRead)->Unit(benchmark::kMillisecond);

// The help screens: 300 buttons of 40 x 20 in 20 columns and 15 rows from
// (0, 150), each in a client (initial rest 0.8 s, reshow 0.3 s) under one
// server, or standing alone in a list.
const int BUTTON_COLUMNS = 20;
const int BUTTON_ROWS = 15;
const int BUTTONS = BUTTON_COLUMNS * BUTTON_ROWS;

std::string ButtonXml(int n)
{
    return "<ButtonControl><position x=\"" + std::to_string(n % BUTTON_COLUMNS * 40) + "\" y=\"" +
           std::to_string(150 + n / BUTTON_COLUMNS * 20) +
           "\"/><textures normalId=\"b_normal\" activeId=\"b_active\" pressedId=\"b_pressed\"/></ButtonControl>";
}

std::string ButtonScreen(bool withHelp)
{
    std::string xml = std::string("<ControlContainer><") + (withHelp ? "ContextHelpServerControl" : "FixedChildrenListControl") +
                      "><children>";
    for (int n = 0; n < BUTTONS; ++n) {
        xml += withHelp ? "<ContextHelpClientControl><controlToMonitor>" + ButtonXml(n) +
                              "</controlToMonitor><toolTipToShow name=\"Help" + std::to_string(n % 7) +
                              "\"/><times initial=\"0.8\" reshow=\"0.3\"/></ContextHelpClientControl>"
                        : ButtonXml(n);
    }
    return xml + "</children></" + (withHelp ? "ContextHelpServerControl" : "FixedChildrenListControl") +
           "></ControlContainer>";
}

// A built screen with its mouse, which sweeps the rows of buttons 7 units a
// frame.
struct ButtonScreenRun {
    HardPointer<XmlDocumentRead> document;
    HardPointer<ControlContainer> container;
    int frame = 0;

    explicit ButtonScreenRun(bool withHelp)
        : document(XmlDocumentRead::FromText("buttons", ButtonScreen(withHelp)))
        , container(new ControlContainer(document->GetRoot()))
    {
    }

    void Frame()
    {
        const int step = frame++ * 7;
        container->OnMouseMove(step % 800, 155 + step / 800 % BUTTON_ROWS * 20);
        container->Update(1.0f / 60.0f);
        Render::device.BeginScene();
        Render::device.Begin2D();
        Render::device.EnableAlphaBlend(true);
        Render::device.SetBlendMode(0);
        container->Draw();
        Render::device.End2D();
        Render::device.EndScene();
    }
};

void BM_ButtonFrames(benchmark::State& state)
{
    ButtonScreenRun run(state.range(0) != 0);
    for (auto _ : state) {
        run.Frame();
    }
    state.SetItemsProcessed(state.iterations() * BUTTONS);
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Both screens in turn in every iteration, so that a change of the
// machine's load reaches both alike. The counters give each frame's wall
// time and the main thread's CPU time (the software GL driver rasterises in
// threads of its own) in microseconds, and the helped frame's times over the
// plain one's.
void BM_HelpAgainstPlainButtons(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    ButtonScreenRun plain(false);
    ButtonScreenRun helped(true);
    double wall[2] = {0.0, 0.0};
    double cpu[2] = {0.0, 0.0};
    auto timed = [&](int kind, ButtonScreenRun& run) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = ThreadCpuSeconds();
        run.Frame();
        cpu[kind] += ThreadCpuSeconds() - cpuStart;
        wall[kind] += std::chrono::duration<double>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        timed(0, plain);
        timed(1, helped);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["plain_us"] = wall[0] / n * 1e6;
    state.counters["helped_us"] = wall[1] / n * 1e6;
    state.counters["help_over_plain"] = wall[1] / wall[0];
    state.counters["plain_cpu_us"] = cpu[0] / n * 1e6;
    state.counters["helped_cpu_us"] = cpu[1] / n * 1e6;
    state.counters["help_cpu_over_plain"] = cpu[1] / cpu[0];
}

BENCHMARK(BM_ButtonFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HelpAgainstPlainButtons)->Unit(benchmark::kMicrosecond);

// The help screens' pictures, font, texts and tip template, in the screen
// folder.
bool SetUpHelpScreens()
{
    Screen& screen = GetScreen();
    if (::chdir(screen.folder.c_str()) != 0) {
        return false;
    }
    platform::SetMessageBoxesLogOnly(true);
    PermanentStorage::SetGlobalBool("temp:ignoreSpaces", false);
    RegisterWidgetClasses();
    RegisterSceneClasses();
    generated_font::WriteGeneratedFont(screen.folder, "Gen");
    const std::pair<const char*, image_test_files::Rgba> states[] = {
        {"b_normal", {200, 0, 0, 255}}, {"b_active", {0, 200, 0, 255}}, {"b_pressed", {0, 0, 200, 255}},
        {"frame", {20, 60, 110, 255}}};
    std::string textures = "<Textures upload=\"refcount\" storage=\"disk-preload\">";
    for (const auto& [id, colour] : states) {
        image_test_files::Picture picture;
        picture.width = id == std::string("frame") ? 64 : 40;
        picture.height = id == std::string("frame") ? 64 : 20;
        picture.pixels.assign(static_cast<std::size_t>(picture.width * picture.height), colour);
        image_test_files::Write(screen.folder + id + ".png",
            image_test_files::EncodePng(picture, image_test_files::PngForm::Rgba));
        textures += "<texture id=\"" + std::string(id) + "\" path=\"" + id + ".png\"/>";
    }
    HardPointer<XmlDocumentRead> resources = XmlDocumentRead::FromText("resources",
        "<Resources><Fonts><font name=\"Gen\" track=\"1\"/></Fonts>" + textures + "</Textures></Resources>");
    ResourceManager::LoadResources(resources->GetRoot());
    for (int n = 0; n < 7; ++n) {
        ResourceManager::AddString("Help" + std::to_string(n), "Help of kind " + std::to_string(n));
    }
    HardPointer<XmlDocumentRead> tip = XmlDocumentRead::FromText("tip",
        "<ToolTipControl mode=\"mouse-moving-down-right\"><texture textureId=\"frame\"/>"
        "<indent left=\"14\" right=\"16\" top=\"10\" bottom=\"18\"/>"
        "<fixed left=\"10\" right=\"12\" top=\"8\" bottom=\"16\"/><children><StaticTextControl>"
        "<div fontName=\"Gen\" align=\"left\" resourceName=\"[id]\"/></StaticTextControl></children>"
        "</ToolTipControl>");
    return TemplateLib::RegisterTemplate("TooltipTemplate", HardPointer<XmlElement>(new XmlElement(tip->GetRoot())));
}

// A screen that reported errors while it ran measured something else than
// the game's: the log says so on the standard error.
void ReportLoggedErrors()
{
    std::ifstream log(GetScreen().folder + "log.htm", std::ios::binary);
    std::stringstream text;
    text << log.rdbuf();
    if (text.str().find("ERROR") != std::string::npos) {
        std::fprintf(stderr, "the control screens reported errors:\n%s\n", text.str().c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    // The pictures and fonts go while the device still stands.
    return bench::RunOnHeadlessDevice(argc, argv, "the control screens", &SetUpHelpScreens, [] {
        TemplateLib::UnregisterAll();
        ResourceManager::ReleaseAll();
        ReportLoggedErrors();
    });
}
