// Reading and writing a generated 1 MB document with the program's own XML
// reader and writer, and with TinyXML on the same file; the teardown of both
// trees on its own; and the cost of the bare object model for as many
// instances as our reader builds from the file.

#include "xml/XmlDocumentRead.h"
#include "xml/XmlOutText.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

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

} // namespace

BENCHMARK_MAIN();
