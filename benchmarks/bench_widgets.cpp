// A screen of 300 buttons inside three nested containers (a zoom, a window
// and a picture mask, none of which changes what the buttons show or where
// they are hit) against the same 300 buttons in a plain list, in the same
// run: a frame is one update, one draw (with the mouse position the tree
// repeats) and one mouse move across the buttons.

#include "HeadlessDevice.h"
#include "ImageTestFiles.h"

#include "Utilites/HostServices.h"
#include "controls/ControlContainer.h"
#include "controls/ControlCoreClasses.h"
#include "platform/MessageBox.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"
#include "widgets/WidgetClasses.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const int COLUMNS = 20;
const int ROWS = 15;
const int BUTTONS = COLUMNS * ROWS;

std::string folder;

std::string Buttons()
{
    std::string xml;
    for (int n = 0; n < BUTTONS; ++n) {
        xml += "<MessageButtonControl><position x=\"" + std::to_string(n % COLUMNS * 40) + "\" y=\"" +
               std::to_string(n / COLUMNS * 40) + "\"/>"
               "<textures normalId=\"b_normal\" activeId=\"b_active\" pressedId=\"b_pressed\"/>"
               "<sounds activeId=\"null\" pressedId=\"null\"/><message value=\"null\" receiver=\"null\"/>"
               "</MessageButtonControl>";
    }
    return xml;
}

std::string PlainScreen()
{
    return "<ControlContainer><FixedChildrenListControl><children>" + Buttons() +
           "</children></FixedChildrenListControl></ControlContainer>";
}

std::string NestedScreen()
{
    return "<ControlContainer><ZoomControl zoom=\"1\"><children>"
           "<RectangleFrameControl width=\"800\" height=\"600\"><children>"
           "<TextureChildrenMaskControl><mask textureId=\"open\"/><children>" +
           Buttons() + "</children></TextureChildrenMaskControl></children></RectangleFrameControl>"
                       "</children></ZoomControl></ControlContainer>";
}

HardPointer<ControlContainer> Build(const std::string& text)
{
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("screen", text);
    return HardPointer<ControlContainer>(new ControlContainer(document->GetRoot()));
}

// The frame's mouse: along the rows, over a button's opaque middle or the
// gap between two buttons in turn.
void Frame(ControlContainer& screen, int frame)
{
    screen.Update(0.02f);
    bench::DrawScreenFrame(screen);
    const int step = frame % (BUTTONS * 2);
    screen.OnMouseMove(step / 2 % COLUMNS * 40 + (step % 2 == 0 ? 20 : 38), step / 2 / COLUMNS * 40 + 10);
}

// Both screens in turn in one loop, so that the machine's load falls on both
// alike; the counters give each one's microseconds a frame and the nested
// screen's time over the plain one's.
void BM_NestedAgainstPlain(benchmark::State& state)
{
    if (!Render::device.IsDeviceCreated()) {
        state.SkipWithError("no render device");
        return;
    }
    HardPointer<ControlContainer> plain = Build(PlainScreen());
    HardPointer<ControlContainer> nested = Build(NestedScreen());
    double plainSeconds = 0.0;
    double nestedSeconds = 0.0;
    int frame = 0;
    auto timed = [](ControlContainer& screen, int frame, double& seconds) {
        const auto start = std::chrono::steady_clock::now();
        Frame(screen, frame);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        timed(*plain, frame, plainSeconds);
        timed(*nested, frame, nestedSeconds);
        ++frame;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["plain_us"] = plainSeconds / n * 1e6;
    state.counters["nested_us"] = nestedSeconds / n * 1e6;
    state.counters["nested_x"] = nestedSeconds / plainSeconds;
}

BENCHMARK(BM_NestedAgainstPlain)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void WritePicture(const std::string& name, const image_test_files::Picture& picture)
{
    image_test_files::Write(folder + name + ".png",
                            image_test_files::EncodePng(picture, image_test_files::PngForm::Rgba));
}

image_test_files::Picture Solid(int width, int height, image_test_files::Rgba colour)
{
    image_test_files::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<std::size_t>(width) * height, colour);
    return picture;
}

bool SetUp()
{
    char pattern[] = "/tmp/bench-widgets-XXXXXX";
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
    RegisterControlCoreClasses();
    RegisterWidgetClasses();
    WritePicture("b_normal", Solid(32, 20, {200, 40, 40, 255}));
    WritePicture("b_active", Solid(32, 20, {40, 200, 40, 255}));
    WritePicture("b_pressed", Solid(32, 20, {40, 40, 200, 255}));
    WritePicture("open", Solid(800, 600, {0, 0, 0, 0}));
    std::string entries;
    for (const char* id : {"b_normal", "b_active", "b_pressed", "open"}) {
        entries += std::string("<texture id=\"") + id + "\" path=\"" + id + ".png\"/>";
    }
    HardPointer<XmlDocumentRead> resources = XmlDocumentRead::FromText(
        "resources", "<Resources><Textures upload=\"refcount\" storage=\"disk-preload\">" + entries +
                         "</Textures></Resources>");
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
    return bench::RunOnHeadlessDevice(argc, argv, "the widgets benchmark", SetUp, TearDown);
}
