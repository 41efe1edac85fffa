// Pasting 20,000 characters (words, blanks and a line end now and then)
// into an empty multi-line edit field 300 units wide, against measuring the
// same text once with the same font, in the same run: the paste measures
// each character where it goes and wraps the lines once, so it should cost
// a small multiple of one measuring pass, not a pass per character.

#include "GeneratedFont.h"
#include "HeadlessDevice.h"

#include "Utilites/HostServices.h"
#include "controls/ControlCoreClasses.h"
#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "widgets/MultilineEditControl.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const int CHARACTERS = 20000;
const int WIDTH = 300;

std::string folder;

// Words of three to nine letters, a line end after every 40th word.
std::string PastedText()
{
    std::string text;
    for (int word = 0; static_cast<int>(text.size()) < CHARACTERS; ++word) {
        text += std::string(static_cast<std::size_t>(3 + word % 7), static_cast<char>('a' + word % 26));
        text += word % 40 == 39 ? '\n' : ' ';
    }
    text.resize(CHARACTERS);
    return text;
}

struct Field {
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("field",
        "<MultilineEditControl align=\"left\"><position x=\"100\" y=\"500\"/><messageReceiver name=\"Text\"/>"
        "<width value=\"" + std::to_string(WIDTH) + "\"/><height value=\"400\"/><font name=\"Gen\"/>"
        "<cursor width=\"2\" color=\"#FF0000\"/><disallowedSymbols template=\"false\" textFormat=\"false\" "
        "dos=\"false\"/></MultilineEditControl>");
    HardPointer<MultilineEditControl> control{
        new MultilineEditControl(WeakPointer<Control>(), document->GetRoot())};
};

// Both in turn in one loop, so that the machine's load falls on both alike;
// the counters give each one's microseconds and the paste's time over the
// measuring pass's.
void BM_PasteAgainstMeasure(benchmark::State& state)
{
    if (!Render::device.IsDeviceCreated()) {
        state.SkipWithError("no render device");
        return;
    }
    const std::string text = PastedText();
    platform::SetClipboardText(text);
    if (platform::GetClipboardText() != text) {
        state.SkipWithError("the clipboard does not keep the text");
        return;
    }
    Field field;
    const Render::D3DFont& font = Render::device.GetFont("Gen");
    double pasteSeconds = 0.0;
    double measureSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        field.control->AcceptMessage("set value ");
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        field.control->Paste();
        pasteSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Render::device.GetStringWidthInFont(text, font));
        measureSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    if (field.control->GetValue().size() != text.size()) {
        state.SkipWithError("the paste lost characters");
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["paste_us"] = pasteSeconds / n * 1e6;
    state.counters["measure_us"] = measureSeconds / n * 1e6;
    state.counters["paste_x"] = pasteSeconds / measureSeconds;
    state.counters["lines"] = static_cast<double>(field.control->GetLines().size());
}

BENCHMARK(BM_PasteAgainstMeasure)->Unit(benchmark::kMillisecond)->MinTime(2.0);

bool SetUp()
{
    char pattern[] = "/tmp/bench-text-entry-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made || ::chdir(made) != 0) {
        return false;
    }
    folder = std::string(made) + "/";
    Core::SetDataFolder(folder);
    platform::SetMessageBoxesLogOnly(true);
    std::FILE* storage = std::fopen("Storage.xml", "wb");
    const char* text = "<Storage><Globals/><ActivePlayer name=\"Bench\"/></Storage>";
    if (!storage || std::fputs(text, storage) < 0 || std::fclose(storage) != 0) {
        return false;
    }
    PermanentStorage::Load();
    PermanentStorage::SetGlobalInt("temp:codepage", 1252);
    PermanentStorage::SetGlobalBool("temp:ignoreSpaces", false);
    RegisterControlCoreClasses();
    generated_font::WriteGeneratedFont(folder, "Gen");
    HardPointer<XmlDocumentRead> resources = XmlDocumentRead::FromText("resources",
        "<Resources><Fonts><font name=\"Gen\" track=\"1\" spaceSize=\"4\"/></Fonts></Resources>");
    ResourceManager::LoadResources(resources->GetRoot());
    return true;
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
    return bench::RunOnHeadlessDevice(argc, argv, "the text entry benchmark", SetUp, TearDown);
}
