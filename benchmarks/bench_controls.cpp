// Building a screen of about 2,000 elements (nested lists, template
// instances with and without changes, definitions among the controls) from
// its file, against reading the same file with the XML reader alone, in the
// same run; and the build alone from a document read once.

#include "Utilites/HostServices.h"
#include "controls/ControlContainer.h"
#include "controls/ControlCoreClasses.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

} // namespace

BENCHMARK_MAIN();
