// Reading and writing a generated 1 MB document with the program's own XML
// reader and writer, and with TinyXML on the same file; the teardown of both
// trees on its own; the cost of the bare object model for as many instances
// as our reader builds from the file; and the peak memory of one read per MB
// of input, for a level-like document and for hostile files of the smallest
// nodes, one of them at the reader's size limit. Then the tutorial's layer
// built with its 200 messages against reading its message file alone, in
// one run (the target: at most 4 times), on the headless render device.

#include "Utilites/HostServices.h"
#include "controls/ControlCoreClasses.h"
#include "controls/MessageServer.h"
#include "controls/TemplateLib.h"
#include "render/ResourceManager.h"
#include "scenes/SceneClasses.h"
#include "scenes/TutorialControl.h"
#include "storage/PermanentStorage.h"
#include "widgets/WidgetClasses.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"
#include "xml/XmlInText.h"
#include "xml/XmlOutText.h"

#include "GeneratedFont.h"
#include "HeadlessDevice.h"
#include "ImageTestFiles.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A level-like document: nested elements with attributes, texts with
// references, comments, and tab indentation between the tags.
std::string MakeDocument(std::size_t targetSize)
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- generated -->\n<Levels version=\"3\">\n";
    int n = 0;
    while (static_cast<std::size_t>(out.tellp()) < targetSize) {
        out << "\t<Level id=\"level" << n << "\" time=\"" << 60 + n % 90 << "\" width=\"17\" height=\"13\">\n";
        out << "\t\t<!-- level " << n << " -->\n";
        out << "\t\t<Name>Reef &amp; rocks number " << n << "</Name>\n";
        for (int row = 0; row < 4; ++row) {
            out << "\t\t<Row index=\"" << row << "\" cells=\"ab.cd.ef.gh.ij.kl.mn.op\" locked='" << (row + n) % 3
                << "'/>\n";
        }
        out << "\t\t<Bonus kind=\"bomb\" x=\"" << n % 17 << "\" y=\"" << n % 13 << "\">&lt;big&gt;</Bonus>\n";
        out << "\t</Level>\n";
        ++n;
    }
    out << "</Levels>\n";
    return out.str();
}

struct Files {
    std::string folder;
    std::string source;
    std::string text;

    Files()
    {
        char pattern[] = "/tmp/bench-xml-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        folder = made ? made : "/tmp";
        source = folder + "/levels.xml";
        text = MakeDocument(1024 * 1024);
        std::ofstream(source, std::ios::binary) << text;
    }
    ~Files()
    {
        std::string command = "rm -rf '" + folder + "'";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "cannot remove %s\n", folder.c_str());
        }
    }
};

Files& GetFiles()
{
    static Files files;
    return files;
}

void BM_ReadOurs(benchmark::State& state)
{
    Files& files = GetFiles();
    for (auto _ : state) {
        HardPointer<XmlDocumentRead> document(new XmlDocumentRead(files.source));
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * files.text.size()));
}
BENCHMARK(BM_ReadOurs)->Unit(benchmark::kMillisecond);

void BM_ReadTinyXml(benchmark::State& state)
{
    Files& files = GetFiles();
    for (auto _ : state) {
        TiXmlDocument document(files.source);
        bool ok = document.LoadFile();
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * files.text.size()));
}
BENCHMARK(BM_ReadTinyXml)->Unit(benchmark::kMillisecond);

// Only the teardown of a read tree, for both readers.
void BM_ReleaseOurs(benchmark::State& state)
{
    Files& files = GetFiles();
    for (auto _ : state) {
        state.PauseTiming();
        HardPointer<XmlDocumentRead> document(new XmlDocumentRead(files.source));
        state.ResumeTiming();
        document = nullptr;
    }
}
BENCHMARK(BM_ReleaseOurs)->Unit(benchmark::kMillisecond);

void BM_ReleaseTinyXml(benchmark::State& state)
{
    Files& files = GetFiles();
    for (auto _ : state) {
        state.PauseTiming();
        auto* document = new TiXmlDocument(files.source);
        document->LoadFile();
        state.ResumeTiming();
        delete document;
    }
}
BENCHMARK(BM_ReleaseTinyXml)->Unit(benchmark::kMillisecond);

// The least the object model asks of any reader that builds the document as
// pooled objects: as many bare instances as a read of the file leaves alive
// (each with its link record, ring entry and filled memory), chained by
// owning pointers the way sibling lists own their predecessors, then released.
// No parsing, no strings, no lists: a floor for BM_ReadOurs.
struct BareNode : public Interface {
    HardPointer<BareNode> previous;
};

std::size_t CountReadObjects()
{
    std::size_t before = Object::CountObjects();
    HardPointer<XmlDocumentRead> document(new XmlDocumentRead(GetFiles().source));
    return Object::CountObjects() - before;
}

void BM_ObjectModelFloor(benchmark::State& state)
{
    static const std::size_t count = CountReadObjects();
    for (auto _ : state) {
        HardPointer<BareNode> last;
        for (std::size_t i = 0; i < count; ++i) {
            HardPointer<BareNode> node(new BareNode);
            node->previous = std::move(last);
            last = std::move(node);
        }
        // Released from the end without recursion, as an element releases its lists.
        while (last) {
            HardPointer<BareNode> previous = std::move(last->previous);
            last = std::move(previous);
        }
    }
    state.counters["objects"] = static_cast<double>(count);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * GetFiles().text.size()));
}
BENCHMARK(BM_ObjectModelFloor)->Unit(benchmark::kMillisecond);

void BM_WriteOurs(benchmark::State& state)
{
    Files& files = GetFiles();
    HardPointer<XmlDocumentRead> document(new XmlDocumentRead(files.source));
    std::string target = files.folder + "/ours.xml";
    for (auto _ : state) {
        HardPointer<XmlOutText> out(new XmlOutText(target));
        document->Write(out);
        bool ok = out->Close();
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * files.text.size()));
}
BENCHMARK(BM_WriteOurs)->Unit(benchmark::kMillisecond);

void BM_WriteTinyXml(benchmark::State& state)
{
    Files& files = GetFiles();
    TiXmlDocument document(files.source);
    document.LoadFile();
    std::string target = files.folder + "/tiny.xml";
    for (auto _ : state) {
        bool ok = document.SaveFile(target);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * files.text.size()));
}
BENCHMARK(BM_WriteTinyXml)->Unit(benchmark::kMillisecond);

// Peak memory of one read. Each read runs in a process of its own (this
// program started again with READ_SWITCH), so that nothing another benchmark
// left in the pools or the heap is reused; the peak resident size of a process
// reading a document of one element is the baseline taken off.
const char* const READ_SWITCH = "--read-only";

int ReadOnly(const char* fileName)
{
    HardPointer<XmlDocumentRead> document(new XmlDocumentRead(fileName));
    return document->GetRoot() != NULL ? 0 : 1;
}

// Kilobytes; -1 when the read failed.
long PeakKilobytesOfRead(const std::string& fileName)
{
    char self[] = "/proc/self/exe";
    std::string readSwitch = READ_SWITCH;
    std::string file = fileName;
    char* arguments[] = {self, &readSwitch[0], &file[0], nullptr};
    pid_t child = 0;
    if (::posix_spawn(&child, self, nullptr, nullptr, arguments, environ) != 0) {
        return -1;
    }
    int status = 0;
    struct rusage usage = {};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;
}

// "<r>", the unit repeated up to the size, "</r>".
std::string Repeat(const std::string& unit, std::size_t targetSize)
{
    std::string text = "<r>";
    text.reserve(targetSize + unit.size() + 4);
    while (text.size() + unit.size() + 4 <= targetSize) {
        text += unit;
    }
    return text + "</r>";
}

enum Input { LEVELS, SMALL_ELEMENTS, DENSEST };

std::string MakeInput(Input input, std::size_t size)
{
    switch (input) {
    case LEVELS:
        return MakeDocument(size);
    case SMALL_ELEMENTS:
        return Repeat("<b c=\"1\"/>", size);
    case DENSEST:
        // The most the reader builds per byte of all forms tried: an element,
        // its attribute with the list's two ends, and a text.
        return Repeat("<b a=\"\"/>x", size);
    }
    return std::string();
}

// Arguments: the input form and its size in MB, 0 for the reader's limit.
// Counters: the peak in MB and the peak per MB of input.
void BM_PeakMemoryOfRead(benchmark::State& state)
{
    Files& files = GetFiles();
    const std::size_t size = state.range(1) > 0 ? static_cast<std::size_t>(state.range(1)) << 20
                                                : static_cast<std::size_t>(XmlInText::MAX_FILE_SIZE);
    const std::string text = MakeInput(static_cast<Input>(state.range(0)), size);
    const std::string input = files.folder + "/input.xml";
    const std::string empty = files.folder + "/empty.xml";
    std::ofstream(input, std::ios::binary) << text;
    std::ofstream(empty, std::ios::binary) << "<r/>";
    long peak = 0;
    for (auto _ : state) {
        long baseline = PeakKilobytesOfRead(empty);
        long total = PeakKilobytesOfRead(input);
        if (baseline < 0 || total < 0) {
            state.SkipWithError("the read failed");
            break;
        }
        peak = total - baseline;
    }
    const double megabytes = static_cast<double>(text.size()) / (1 << 20);
    state.counters["input_MB"] = megabytes;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
    state.counters["peak_per_input_MB"] = static_cast<double>(peak) / 1024 / megabytes;
}
BENCHMARK(BM_PeakMemoryOfRead)
    ->Args({LEVELS, 4})
    ->Args({SMALL_ELEMENTS, 4})
    ->Args({DENSEST, 4})
    ->Args({DENSEST, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The tutorial's messages: 200 of them, each with its text (two lines in
// the generated font), two buttons, an arrow, two holes and its skip flags,
// as the game's own file has them; the layer's panels and buttons are small
// pictures of the folder.
const int TUTORIAL_MESSAGES = 200;

std::string MakeTutorialMessages()
{
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TutorialMessages>\n";
    for (int n = 0; n < TUTORIAL_MESSAGES; ++n) {
        const std::string id = n + 1 == TUTORIAL_MESSAGES ? "confirm skip" : "step " + std::to_string(n);
        out << "\t<message messageId=\"" << id << "\" textResource=\"Text\">\n"
            << "\t\t<events>\n\t\t\t<yes receiver=\"lua:TutorialFunc\" message=\"yes " << n << "\"/>\n"
            << "\t\t\t<no receiver=\"lua:TutorialFunc\" message=\"no " << n << "\"/>\n\t\t</events>\n"
            << "\t\t<arrow x=\"" << n % 800 << "\" y=\"300\" textureId=\"picture\" direction=\"down\"/>\n"
            << "\t\t<transparent x=\"560\" y=\"20\" width=\"220\" height=\"56\"/>\n"
            << "\t\t<transparent x=\"12\" y=\"" << n % 100 << "\" width=\"120\" height=\"40\"/>\n"
            << "\t\t<skip show=\"true\" hide=\"false\"/>\n\t</message>\n";
    }
    out << "</TutorialMessages>\n";
    return out.str();
}

std::string TutorialButton(const std::string& name)
{
    return "<" + name + "><textures normalId=\"picture\" activeId=\"picture\" pressedId=\"picture\" "
           "disabledId=\"picture\"/><message value=\"" + name + " pressed\" receiver=\"TutorialControl\"/></" +
           name + ">";
}

struct TutorialFolder {
    std::string folder;
    std::string previous;
    HardPointer<XmlDocumentRead> layer;

    bool SetUp()
    {
        char pattern[] = "/tmp/bench-tutorial-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        char here[4096];
        if (made == nullptr || ::getcwd(here, sizeof(here)) == nullptr) {
            return false;
        }
        previous = here;
        folder = std::string(made) + "/";
        std::ofstream(folder + TutorialControl::MESSAGES_FILE, std::ios::binary) << MakeTutorialMessages();
        std::ofstream(folder + "Storage.xml") << "<Storage><Globals/><ActivePlayer name=\"Bench\"/></Storage>";
        image_test_files::Picture picture;
        picture.width = 32;
        picture.height = 32;
        picture.pixels.assign(32 * 32, image_test_files::Rgba{40, 90, 160, 255});
        image_test_files::Write(folder + "picture.png",
            image_test_files::EncodePng(picture, image_test_files::PngForm::Rgba));
        generated_font::WriteGeneratedFont(folder, "Gen");
        if (::chdir(folder.c_str()) != 0) {
            return false;
        }
        Core::SetDataFolder(folder);
        PermanentStorage::Load();
        RegisterControlCoreClasses();
        RegisterWidgetClasses();
        RegisterSceneClasses();
        std::string textures;
        for (const char* id : {"picture", "tutorial_no_buttons_panel", "tutorial_one_button_panel",
                 "tutorial_two_buttons_panel"}) {
            textures += std::string("<texture id=\"") + id + "\" path=\"picture.png\"/>";
        }
        HardPointer<XmlDocumentRead> resources = XmlDocumentRead::FromText("resources",
            "<Resources><Fonts><font name=\"Gen\" track=\"1\"/></Fonts><Textures upload=\"refcount\" "
            "storage=\"disk-preload\">" + textures + "</Textures></Resources>");
        ResourceManager::LoadResources(resources->GetRoot());
        TemplateLib::RegisterTemplate("TutorialTextTemplate",
            XmlDocumentRead::FromText("template", "<StaticTextControl><div fontName=\"Gen\" align=\"center\" "
                                                  "resourceName=\"[resourceName]\"/></StaticTextControl>")
                ->GetRoot()
                ->Clone()
                .Cast<XmlElement>());
        TemplateLib::RegisterTemplate("Text",
            XmlDocumentRead::FromText("text", "<div><line>Open the shop</line><line>with this button.</line></div>")
                ->GetRoot()
                ->Clone()
                .Cast<XmlElement>());
        layer = XmlDocumentRead::FromText("layer",
            "<TutorialControl soundId=\"none\"><position x=\"220\" y=\"300\"/>"
            "<messageReceiver name=\"TutorialControl\"/><buttons>" +
                TutorialButton("yes") + TutorialButton("no") + TutorialButton("next") + TutorialButton("skip") +
                TutorialButton("finish") +
                "</buttons><sandArrow x=\"400\" y=\"200\" textureId=\"picture\" direction=\"down\"/>"
                "<menu x=\"20\" y=\"524\" width=\"220\" height=\"56\"/></TutorialControl>");
        return true;
    }

    void TearDown()
    {
        layer = nullptr;
        PermanentStorage::Shutdown();
        TemplateLib::UnregisterAll();
        ResourceManager::ReleaseAll();
        if (::chdir(previous.c_str()) != 0) {
            std::fprintf(stderr, "cannot return to %s\n", previous.c_str());
        }
        std::string command = "rm -rf '" + folder + "'";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "cannot remove %s\n", folder.c_str());
        }
    }
};

TutorialFolder& GetTutorialFolder()
{
    static TutorialFolder folder;
    return folder;
}

// Both alternately in every iteration, so that a change of the machine's
// load reaches both sides alike; the counter is the layer's build over the
// bare read.
void BM_TutorialAgainstRead(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration reading{};
    Clock::duration building{};
    std::size_t messages = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        {
            HardPointer<XmlDocumentRead> document = XmlDocumentRead::Open(TutorialControl::MESSAGES_FILE);
            benchmark::DoNotOptimize(document);
        }
        Clock::time_point read = Clock::now();
        {
            HardPointer<TutorialControl> tutorial(
                new TutorialControl(WeakPointer<Control>(), GetTutorialFolder().layer->GetRoot()));
            messages = tutorial->GetMessageCount();
            benchmark::DoNotOptimize(tutorial);
        }
        MessageServer::DeliverPostedMessages();
        Clock::time_point built = Clock::now();
        reading += read - start;
        building += built - read;
    }
    if (messages != static_cast<std::size_t>(TUTORIAL_MESSAGES)) {
        state.SkipWithError("the layer did not take every message");
    }
    const double readMs = std::chrono::duration<double, std::milli>(reading).count() / state.iterations();
    const double buildMs = std::chrono::duration<double, std::milli>(building).count() / state.iterations();
    state.counters["read_ms"] = readMs;
    state.counters["tutorial_ms"] = buildMs;
    state.counters["tutorial_over_read"] = buildMs / readMs;
}
BENCHMARK(BM_TutorialAgainstRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == READ_SWITCH) {
        return ReadOnly(argv[2]);
    }
    return bench::RunOnHeadlessDevice(
        argc, argv, "the tutorial's folder", [] { return GetTutorialFolder().SetUp(); },
        [] { GetTutorialFolder().TearDown(); });
}
