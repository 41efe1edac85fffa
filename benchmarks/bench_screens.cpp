// Building the tank-choice screen for CHOICE_TANKS tanks (their pictures
// made on the first build), against decoding the same pictures with the
// image loader: the screen's own cost beyond its pictures (build_x, in
// main-thread time, both in one loop).
//
// Frames of the game's own screens, run headless by the whole program (its
// window, device, sound, script engine and start script on a copy of data/):
// the main screen, the field of the first level, the tank screen with 0, 50
// and 200 fish (guppies and tetra schools in turn) among a fern and a
// shell, the tank of 50 fish with the shop in, the tank row of CHOICE_TANKS
// tanks and the photo album. Each frame is the program's own step at a
// fixed 1/60 s: update, draw and present.
//
// Counters per frame: draw_calls (draw calls handed to the driver),
// textures (distinct textures those calls drew with) and calls_per_texture;
// the tank's also calls_per_fish over the empty tank's calls. A screen whose
// frame makes more than MAX_CALLS_PER_TEXTURE calls per distinct texture
// fails the run (exit status 1, the screens named on standard error).
//
// Run: bench_screens [--game-folder DIR] --benchmark_repetitions=3
//      bench_screens [--game-folder DIR] --dump-frames DIR
// The game folder (the checkout by default) holds the "data" and
// "screenbranding" to run on, so that two builds can run on their own data.
// --dump-frames writes each screen's frame after a fixed number of steps
// from a fixed seed as DIR/<screen>.png, for comparing the look of two
// builds picture by picture; it runs no benchmark.

#include "Utilites/HostServices.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Random.h"
#include "app/Application.h"
#include "app/ModuleClasses.h"
#include "app/ScriptMap.h"
#include "app/Startup.h"
#include "aquarium/FishTrajectory.h"
#include "platform/MessageBox.h"
#include "platform/SystemCursor.h"
#include "platform/Video.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"
#include "render/RenderDevice.h"
#include "shop/TankVariables.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const float FRAME_TIME = 1.0f / 60.0f;
const int CHOICE_TANKS = 20;
const int SHOP_FISH = 50;
// Above this many draw calls per distinct texture a screen's batching is
// broken up by what it draws in between.
const double MAX_CALLS_PER_TEXTURE = 2.0;
// Steps before a screen is measured or its frame kept: the screen's own
// arrival (the field's start, new fish dropping in for 2 s) is over.
const int SETTLE_FRAMES = 240;
const unsigned SEED = 35;

std::string gameFolder = GAME_SOURCE_FOLDER;

// The game's folder with its data and splash pictures; the program is built
// once, its splash phase skipped.
struct Game {
    std::string folder;
    std::unique_ptr<Application> application;
    std::string screen;

    Game()
    {
        char pattern[] = "/tmp/bench-screens-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        folder = std::string(made ? made : "/tmp") + "/";
        const std::string copy =
            "cp -r '" + gameFolder + "data' '" + gameFolder + "screenbranding' '" + folder + "'";
        const std::string work = folder + "data/";
        if (std::system(copy.c_str()) != 0 || ::chdir(work.c_str()) != 0) {
            std::fprintf(stderr, "cannot prepare %s\n", work.c_str());
            std::exit(1);
        }
        Core::SetDataFolder(work);
        platform::SetMessageBoxesLogOnly(true);
        HtmlLog::Instance().Open(true);
        std::FILE* storage = std::fopen("Storage.xml", "wb");
        if (storage) {
            std::fputs("<Storage><Globals/><ActivePlayer name=\"Bench\"/></Storage>", storage);
            std::fclose(storage);
        }
        PermanentStorage::Load();
        // A player as the players' screen makes them, with an id.
        PermanentStorage::SetLocalInt("_Id", 1);
        // A returning player, who has seen the story, the main screen's help
        // and the lesson of the first tank visit: the screens measured are
        // the main screen and the tank themselves, not what a new player is
        // shown over them.
        PermanentStorage::SetLocalBool("Story seen", true);
        PermanentStorage::SetLocalBool("Main screen help seen", true);
        PermanentStorage::SetLocalBool("Want tutorial", false);
        StartupSettings settings;
        std::string problem;
        ReadStartupSettings("settings.xml", settings, &problem);
        SetStartupVariables(settings);
        RegisterModuleClasses();
        PermanentStorage::SetGlobalBool("splashes", false);
        platform::InitVideo();
        Render::device.SetUtf8Text(true);
        ApplicationOptions options;
        options.fixedStep = FRAME_TIME;
        options.hasSeed = true;
        options.seed = SEED;
        application.reset(new Application(options));
    }

    ~Game()
    {
        application->Shutdown();
        application.reset();
        PermanentStorage::Shutdown();
        platform::ReleaseSystemCursors();
        platform::ShutdownVideo();
        HtmlLog::Instance().Close();
        if (std::system(("rm -rf '" + folder + "'").c_str()) != 0) {
            std::fprintf(stderr, "cannot remove %s\n", folder.c_str());
        }
    }

    // Steps of the program until that many more frames are drawn (a step
    // that takes a queued event draws none).
    void Frames(int count)
    {
        const long target = application->GetFrameCount() + count;
        for (int steps = 0; steps < 4 * count + 100 && application->GetFrameCount() < target; ++steps) {
            application->ProcessFrame(true, false);
        }
    }

    // The screen by name ("main", "field", "tank <fish>"), shown anew from
    // the seed and settled.
    void Show(const std::string& name)
    {
        if (name == screen) {
            return;
        }
        Math::SeedRandom(SEED);
        if (name == "main") {
            ScriptMap::RunLuaString("ShowScreen('ui/mainscreen.xml')");
        } else if (name == "field") {
            ScriptMap::RunLuaString("ShowField()");
        } else if (name == "tank row") {
            GiveChoiceTanks();
            ScriptMap::RunLuaString("ShowChooseTank()");
        } else if (name == "album") {
            ScriptMap::RunLuaString("ShowAlbum()");
        } else if (name == "shop") {
            ShowTankWith(SHOP_FISH, "ShowShop()");
        } else {
            ShowTankWith(std::atoi(name.c_str() + std::strlen("tank ")), "ShowTank()");
        }
        screen = name;
        Frames(SETTLE_FRAMES);
    }

    // The tank screen built anew with the fish, by the script's call.
    void ShowTankWith(int fish, const char* call)
    {
        FishTrajectory::ResetDepthSlots();
        // A screen in between, so that the tank is built anew.
        ScriptMap::RunLuaString("LoadControlTree('Empty.xml')");
        Frames(1);
        SetTankContent(fish);
        Math::SeedRandom(SEED);
        ScriptMap::RunLuaString(call);
    }

    // The active player's tanks: CHOICE_TANKS of the three kinds in turn.
    static void GiveChoiceTanks()
    {
        if (PermanentStorage::GetLocalIntOrDef("Tank Count", 3) == CHOICE_TANKS) {
            return;
        }
        PermanentStorage::SetLocalInt("Tank Count", 0);
        for (int i = 0; i < CHOICE_TANKS; ++i) {
            TankVariables::AddTank(1 + i % 3);
        }
        PermanentStorage::SetLocalString("Current Tank", "1");
    }

    // The fern and the shell, and the fish alternately guppies and tetras.
    static void SetTankContent(int fish)
    {
        std::string content = "<ZOrderControlState>"
                              "<InsertWaterPlantControl item=\"fern\" x=\"220\" y=\"60\" mirror=\"true\"/>"
                              "<InsertWaterPlantControl item=\"shell\" x=\"520\" y=\"40\"/>";
        for (int i = 0; i < fish; ++i) {
            content += i % 2 == 0 ? "<FishControl name=\"guppy\"/>" : "<FishControl name=\"tetra\"/>";
        }
        content += "</ZOrderControlState>";
        HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("content", content);
        PermanentStorage::SetLocalXml("1 Aquarium bottom", HardPointer<XmlElement>(new XmlElement(document->GetRoot())));
        document->GetRoot()->VisitAll();
    }
};

std::unique_ptr<Game> game;

Game& GetGame()
{
    if (!game) {
        game.reset(new Game());
    }
    return *game;
}

// Each measured screen's draw calls per distinct texture.
std::map<std::string, double> callsPerTexture;

struct Counts {
    double calls = 0.0;
    double textures = 0.0;
};

// The screen's frames, timed; the draw calls and textures a frame.
Counts MeasureScreen(benchmark::State& state, const std::string& name)
{
    Game& g = GetGame();
    g.Show(name);
    platform::gfx::Device* device = Render::device.GetDevice();
    const platform::gfx::DeviceStats before = device->GetStats();
    for (auto _ : state) {
        g.Frames(1);
    }
    const platform::gfx::DeviceStats after = device->GetStats();
    const double frames = static_cast<double>(after.frames - before.frames);
    Counts counts;
    if (frames > 0) {
        counts.calls = static_cast<double>(after.drawCalls - before.drawCalls) / frames;
        counts.textures = static_cast<double>(after.textures - before.textures) / frames;
    }
    state.counters["draw_calls"] = counts.calls;
    state.counters["textures"] = counts.textures;
    state.counters["calls_per_texture"] = counts.textures > 0 ? counts.calls / counts.textures : 0.0;
    callsPerTexture[name] = state.counters["calls_per_texture"];
    return counts;
}

double emptyTankCalls = -1.0;

void BM_MainScreen(benchmark::State& state) { MeasureScreen(state, "main"); }

void BM_FieldScreen(benchmark::State& state) { MeasureScreen(state, "field"); }

void BM_ShopOpenScreen(benchmark::State& state)
{
    MeasureScreen(state, "shop");
    state.counters["fish"] = SHOP_FISH;
}

void BM_TankRowScreen(benchmark::State& state)
{
    MeasureScreen(state, "tank row");
    state.counters["tanks"] = CHOICE_TANKS;
}

void BM_AlbumScreen(benchmark::State& state) { MeasureScreen(state, "album"); }

void BM_TankScreen(benchmark::State& state)
{
    const int fish = static_cast<int>(state.range(0));
    const Counts counts = MeasureScreen(state, "tank " + std::to_string(fish));
    if (fish == 0) {
        emptyTankCalls = counts.calls;
    } else if (emptyTankCalls >= 0.0) {
        state.counters["calls_per_fish"] = (counts.calls - emptyTankCalls) / fish;
    }
    state.counters["fish"] = fish;
}

// The main thread's processor time: the driver's own threads are not the
// screen's.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The row's pictures decoded by the image loader, as the row shows them.
bool DecodeTankPictures(ImageBuffer& image)
{
    for (int n = 1; n <= CHOICE_TANKS; ++n) {
        if (!image.Load(TankVariables::EnsurePicture(n))) {
            return false;
        }
    }
    benchmark::DoNotOptimize(SharedPixelBuffer[0]);
    return true;
}

// The screen built anew and its pictures decoded in turn in one loop, so
// that the machine's load falls on both alike; build_x is the screen's
// main-thread time over the decoding's.
void BM_ChooseTankScreen(benchmark::State& state)
{
    Game& g = GetGame();
    g.Show("main");
    Game::GiveChoiceTanks();
    ImageBuffer image;
    double buildSeconds = 0.0;
    double decodeSeconds = 0.0;
    for (auto _ : state) {
        double start = ThreadSeconds();
        ScriptMap::RunLuaString("LoadControlTree('ui/choosetank.xml')");
        buildSeconds += ThreadSeconds() - start;
        start = ThreadSeconds();
        if (!DecodeTankPictures(image)) {
            state.SkipWithError("load failed");
            return;
        }
        decodeSeconds += ThreadSeconds() - start;
    }
    ScriptMap::RunLuaString("LoadControlTree('Empty.xml')");
    g.screen = "";
    const double n = static_cast<double>(state.iterations());
    state.counters["tanks"] = CHOICE_TANKS;
    state.counters["build_ms"] = buildSeconds / n * 1e3;
    state.counters["decode_ms"] = decodeSeconds / n * 1e3;
    state.counters["build_x"] = decodeSeconds > 0.0 ? buildSeconds / decodeSeconds : 0.0;
}

void BM_DecodeTankPictures(benchmark::State& state)
{
    GetGame();
    Game::GiveChoiceTanks();
    ImageBuffer image;
    for (auto _ : state) {
        if (!DecodeTankPictures(image)) {
            state.SkipWithError("load failed");
            return;
        }
    }
    state.counters["tanks"] = CHOICE_TANKS;
}

BENCHMARK(BM_ChooseTankScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTankPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TankScreen)->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShopOpenScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TankRowScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AlbumScreen)->Unit(benchmark::kMicrosecond);

// The screens whose batching is broken up, on standard error; false when
// there is one.
bool CheckCallsPerTexture()
{
    bool passed = true;
    for (const auto& [screen, ratio] : callsPerTexture) {
        if (ratio > MAX_CALLS_PER_TEXTURE) {
            std::fprintf(stderr, "%s: %.2f draw calls per distinct texture (at most %.1f)\n", screen.c_str(), ratio,
                MAX_CALLS_PER_TEXTURE);
            passed = false;
        }
    }
    return passed;
}

// The last frame shown as a PNG.
bool WriteFrame(const std::string& path)
{
    const int width = Render::LOGICAL_SCREEN_WIDTH;
    const int height = Render::LOGICAL_SCREEN_HEIGHT;
    std::vector<platform::gfx::ArgbColor> pixels;
    if (Render::device.GetDevice()->ReadPresentedPixels({0, 0, width, height}, &pixels) != platform::gfx::Result::Ok) {
        return false;
    }
    // The shared buffer holds B, G, R, A from the bottom row up.
    for (int row = 0; row < height; ++row) {
        std::memcpy(SharedPixelBuffer + static_cast<std::size_t>(height - 1 - row) * width * 4,
            &pixels[static_cast<std::size_t>(row) * width], static_cast<std::size_t>(width) * 4);
    }
    return ImageLoader::WritePng(path, width, height);
}

int DumpFrames(const std::string& folder)
{
    const char* const screens[] = {"main", "field", "tank 0", "tank 50", "tank 200", "shop", "tank row", "album"};
    for (const char* name : screens) {
        GetGame().Show(name);
        std::string file = name;
        for (char& c : file) {
            c = c == ' ' ? '_' : c;
        }
        if (!WriteFrame(folder + "/" + file + ".png")) {
            std::fprintf(stderr, "cannot write the frame of %s\n", name);
            return 1;
        }
    }
    return 0;
}

// The folder an option names, made absolute (the program changes folders);
// the option and its value are taken out of the arguments.
bool TakeFolderOption(int& argc, char** argv, const char* option, std::string& folder)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0) {
            char resolved[4096];
            folder = ::realpath(argv[i + 1], resolved) ? resolved : argv[i + 1];
            for (int j = i; j + 2 <= argc; ++j) {
                argv[j] = argv[j + 2];
            }
            argc -= 2;
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (TakeFolderOption(argc, argv, "--game-folder", gameFolder)) {
        gameFolder += "/";
    }
    std::string dump;
    TakeFolderOption(argc, argv, "--dump-frames", dump);
    int status = 0;
    if (!dump.empty()) {
        status = DumpFrames(dump);
    } else {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
            return 1;
        }
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        status = CheckCallsPerTexture() ? 0 : 1;
    }
    game.reset();
    return status;
}
