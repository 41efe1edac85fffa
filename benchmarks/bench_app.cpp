// 2,000 template registrations (a load step each) loaded by a script behind
// the load screen, and the same script run without it, in one run of the
// whole application (window, device, sound, script engine) headless. The
// load screen is a splash control showing a full-screen picture under its
// fade; it is updated every step and drawn at most 60 times a second.
//
// Counters: steps (load steps a load took), frames (load-screen frames it
// drew) and frames_per_s. A load shorter than a frame's period (1/60 s)
// draws at most one frame; BM_LoadScreenFrame gives the cost of one, so a
// long load shows 1 / (1/60 s + that cost) frames a second.
//
// Run: bench_app --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true

#include "Utilites/HostServices.h"
#include "Utilites/HtmlLog.h"
#include "Utilites/Timer.h"
#include "app/Application.h"
#include "app/ControlTree.h"
#include "app/ScriptMap.h"
#include "app/Startup.h"
#include "controls/ControlContainer.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "platform/MessageBox.h"
#include "platform/SystemCursor.h"
#include "platform/Video.h"
#include "storage/PermanentStorage.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const int TEMPLATES = 2000;

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string MakeTemplates()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Templates>\n";
    for (int i = 0; i < TEMPLATES; ++i) {
        text += "\t<Template templateName=\"cell " + std::to_string(i) + "\"><FixedChildrenListControl>"
            "<position x=\"[x]\" y=\"" + std::to_string(i % 600) + "\"/></FixedChildrenListControl></Template>\n";
    }
    return text + "</Templates>\n";
}

// The game's folder "work" with the splash pictures of the repository
// beside it; the application is built once, its splash phase skipped.
struct Game {
    std::string folder;
    std::unique_ptr<Application> application;

    Game()
    {
        char pattern[] = "/tmp/bench-app-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        folder = std::string(made ? made : "/tmp") + "/";
        const std::string work = folder + "work/";
        const std::string copy = "mkdir -p '" + work + "textures' && cp -r '" GAME_SOURCE_FOLDER "screenbranding' '"
            + folder + "' && cp '" GAME_SOURCE_FOLDER "data/textures/'cursor_*.png '" + work + "textures/'";
        if (std::system(copy.c_str()) != 0 || ::chdir(work.c_str()) != 0) {
            std::fprintf(stderr, "cannot prepare %s\n", work.c_str());
        }
        Core::SetDataFolder(work);
        platform::SetMessageBoxesLogOnly(true);
        HtmlLog::Instance().Open(true);
        Write(work + "Storage.xml", "<Storage><Globals/><ActivePlayer name=\"Bench\"/></Storage>");
        Write(work + "Splashes.xml", "<ControlContainer><SplashesControl/></ControlContainer>");
        Write(work + "start.lua", "");
        Write(work + "loadscreen.xml", "<ControlContainer><SplashesControl/></ControlContainer>");
        Write(work + "templates.xml", MakeTemplates());
        Write(work + "load.lua", "LoadTemplate('templates.xml')\n");
        PermanentStorage::Load();
        SetStartupVariables();
        PermanentStorage::SetGlobalBool("splashes", false);
        platform::InitVideo();
        application.reset(new Application(ApplicationOptions()));
        // The load screen shows the first picture, fading in over 0.5 s and
        // held for 3.5 s.
        PermanentStorage::SetGlobalBool("splashes", true);
        LoadControlTree("loadscreen.xml");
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
};

// Made on first use and destroyed before the program's static objects.
std::unique_ptr<Game> game;

Game& GetGame()
{
    if (!game) {
        game.reset(new Game());
    }
    return *game;
}

// Argument 1: behind the load screen; 0: the script alone.
void BM_LoadTemplates(benchmark::State& state)
{
    Game& game = GetGame();
    const bool withLoadScreen = state.range(0) == 1;
    long frames = 0;
    long steps = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        TemplateLib::UnregisterAll();
        LoadControlTree("loadscreen.xml");
        const long framesBefore = game.application->GetFrameCount();
        const auto start = std::chrono::steady_clock::now();
        state.ResumeTiming();
        if (withLoadScreen) {
            steps += game.application->RunScriptBehindLoadScreen("load.lua");
        } else {
            ScriptMap::RunLuaFile("load.lua");
        }
        state.PauseTiming();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames += game.application->GetFrameCount() - framesBefore;
        if (!TemplateLib::HasTemplate("cell " + std::to_string(TEMPLATES - 1))) {
            state.SkipWithError("the templates were not loaded");
        }
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["steps"] = static_cast<double>(steps) / iterations;
    state.counters["frames"] = static_cast<double>(frames) / iterations;
    state.counters["frames_per_s"] = seconds > 0.0 ? static_cast<double>(frames) / seconds : 0.0;
    state.SetItemsProcessed(state.iterations() * TEMPLATES);
}

// One frame of the load screen as a load step draws it: the screen (a
// full-screen picture under its fade) drawn and presented.
void BM_LoadScreenFrame(benchmark::State& state)
{
    GetGame();
    LoadControlTree("loadscreen.xml");
    HardPointer<ControlContainer> screen = Core::GetRootContainer();
    screen->Update(0.25f);
    Render::RenderDevice& device = Render::device;
    for (auto _ : state) {
        device.BeginScene();
        device.Begin2D();
        device.EnableAlphaBlend(true);
        device.SetBlendMode(0);
        screen->Draw();
        device.End2D();
        device.EndScene();
    }
}

BENCHMARK(BM_LoadScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

BENCHMARK(BM_LoadTemplates)
    ->ArgName("load_screen")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    game.reset();
    return 0;
}
