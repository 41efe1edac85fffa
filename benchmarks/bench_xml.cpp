// Reading and writing a generated 1 MB document with the program's own XML
// reader and writer, and with TinyXML on the same file.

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
