// One frame of the game's tank (its data folder: the tank screen's tank, the
// game's guppies and tetras): the update of 1/60 s with the running particle
// effects, then the draw, with 25, 50, 100 and 200 fish among 50 fixed
// plants; beside it, in the same run, the draw of the same scene alone (the
// frame's baseline) and the frame of the tank with its plants only (what a
// frame costs without fish). The figures to read: the frame at 100 fish
// against the draw alone, and the cost per fish (frame minus the empty
// tank's frame, divided by the fish) at 200 against that at 50. Before them,
// the memory of the tank with 0, 2, 50 and 200 fish and what a fish adds.
//
// The equipment: the frame of the tank with 25 fish and none of its seven
// comforts bought (argument 0) against the same with all seven working and
// the sunlight at 40 rays (argument 1); the equipment should add at most the
// cost of the frame without it.
//
// The shop: the frame of the tank with 50 fish and the tank screen's shop
// closed (argument 0) against the same frame with the shop open over it, its
// fish tab shown and the mouse moving over the strip every frame (argument
// 1); the shop should add at most 30 % to the frame.

#include "Utilites/HostServices.h"
#include "Utilites/Random.h"
#include "aquarium/AquariumClasses.h"
#include "aquarium/SunlightBackComfort.h"
#include "aquarium/FishTrajectory.h"
#include "aquarium/ZOrderBackground.h"
#include "aquarium/ZOrderControl.h"
#include "controls/ControlCoreClasses.h"
#include "controls/ControlFactory.h"
#include "controls/EffectLibrary.h"
#include "controls/EffectObserver.h"
#include "controls/ResourceSections.h"
#include "controls/MessageReceiver.h"
#include "controls/TemplateLib.h"
#include "Utilites/Poolable.h"
#include "platform/MessageBox.h"
#include "render/ResourceManager.h"
#include "shop/ShopControl.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include "HeadlessDevice.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <new>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

// Every allocation through the global heap operators of this program.
std::atomic<long long> heapAllocations{0};

void* operator new(std::size_t size)
{
    ++heapAllocations;
    if (void* block = std::malloc(size != 0 ? size : 1)) {
        return block;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

const int PLANTS = 50;
const float FRAME_TIME = 1.0f / 60.0f;
// New fish drop in for 2 s: the measured frames begin once all swim.
const int WARM_UP_FRAMES = 240;
// The game's data the tank reads, linked into the working folder.
const char* const DATA_ENTRIES[] = {"textures", "ui", "particles", "fonts", "text", "resources.xml",
    "tank_resources.xml", "fish_resources.xml", "fish.s", "all_fishes.s", "ini.xml", "plant_resources.xml",
    "shop_resources.xml", "shop_screen_resources.xml", "Shop1.xml", "sound"};

std::string folder;
std::string tankElement;
HardPointer<ZOrderControl> tank;
int fishInTank = -1;

// A plant standing still: a picture of the game's data at its place and
// depth, never commanded.
class BenchPlantControl : public ZOrderClientControl {
public:
    BenchPlantControl(const WeakPointer<Control>& parent, const WeakPointer<XmlElement>& xe)
        : ZOrderClientControl(parent, xe)
        , _picture(ResourceManager::GetTexture("cloud_green"))
        , _depth(xe->GetFloatAttribute("depth"))
    {
    }

    void OnMouseDown(const WeakPointer<MouseDownEvent>&) override {}
    void OnMouseUp(const WeakPointer<MouseUpEvent>&) override {}
    void OnMouseMove(const WeakPointer<MouseMoveEvent>&) override {}
    void Draw() override { _picture->Draw(GetScreenPos().x, GetScreenPos().y); }
    void Update(float) override {}
    HardPointer<XmlElement> SaveState() override { return HardPointer<XmlElement>(); }
    std::string GetControlTemplateName() override { return "WaterPlant"; }
    float GetDepth() override { return _depth; }
    float GetX() override { return static_cast<float>(GetScreenPos().x); }
    float GetY() override { return static_cast<float>(GetScreenPos().y); }
    float GetWidth() override { return 60.0f; }
    float GetHeight() override { return 46.0f; }
    bool HandleCommand(const std::string&) override { return false; }

private:
    UsingPointer<Render::Texture> _picture;
    float _depth;
};

std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void MakeFolder()
{
    char pattern[] = "/tmp/bench-tank-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made || ::chdir(made) != 0) {
        std::abort();
    }
    folder = made;
    for (const char* entry : DATA_ENTRIES) {
        if (::symlink((std::string(GAME_DATA_FOLDER) + entry).c_str(), entry) != 0) {
            std::abort();
        }
    }
    std::ofstream("Storage.xml") << "<Storage><Globals/><ActivePlayer name=\"Bench\"/></Storage>";
    Core::SetDataFolder(folder + "/");
    platform::SetMessageBoxesLogOnly(true);
}

bool LoadGameData()
{
    PermanentStorage::Load();
    PermanentStorage::SetLocalString("Current Tank", "1");
    PermanentStorage::SetLocalString("1 Tank Type", "1");
    RegisterControlCoreClasses();
    RegisterResourceSections();
    RegisterAquariumClasses();
    ControlFactory::RegisterControl("BenchPlantControl", ControlFactory::Construct<BenchPlantControl>);
    ResourceManager::LoadResourceFile("resources.xml");
    ResourceManager::LoadResourceFile("tank_resources.xml");
    TemplateLib::LoadTemplate("ui/tank_templates.xml");
    EffectLibrary::LoadParticleSystems("particles/particles.xml");
    EffectLibrary::LoadEffects("particles/effects.xml");
    ResourceManager::LoadResourceFile("fish_resources.xml");
    TemplateLib::LoadTemplate("ui/fish_templates.xml");
    EffectLibrary::LoadEffects("particles/fish_effects.xml");
    ResourceManager::LoadResourceFile("plant_resources.xml");
    TemplateLib::LoadTemplate("ui/plant_templates.xml");
    ResourceManager::LoadResourceFile("shop_resources.xml");
    TemplateLib::LoadTemplate("ui/shop_templates.xml");
    ResourceManager::LoadResourceFile("shop_screen_resources.xml");
    TemplateLib::LoadTemplate("ui/shop_screen_templates.xml");
    // The tank of the game's tank screen.
    const std::string screen = ReadText("ui/tank.xml");
    const std::size_t start = screen.find("<ZOrderControl ");
    const std::string end = "</ZOrderControl>";
    const std::size_t stop = screen.find(end);
    if (start == std::string::npos || stop == std::string::npos) {
        return false;
    }
    tankElement = screen.substr(start, stop + end.size() - start);
    return true;
}

// The plants in a row along the sand, the fish alternately guppies and
// tetras, all new.
std::string Content(int fish)
{
    std::string content = "<ZOrderControlState>";
    for (int i = 0; i < PLANTS; ++i) {
        content += "<BenchPlantControl depth=\"" + std::to_string(0.2f + 0.016f * i) + "\"><position x=\"" +
                   std::to_string(40 + 14 * i) + "\" y=\"" + std::to_string(30 + 3 * (i % 7)) +
                   "\"/></BenchPlantControl>";
    }
    for (int i = 0; i < fish; ++i) {
        content += i % 2 == 0 ? "<FishControl name=\"guppy\"/>" : "<FishControl name=\"tetra\"/>";
    }
    return content + "</ZOrderControlState>";
}

void DrawTank()
{
    Render::device.BeginScene();
    Render::device.Begin2D();
    tank->Draw();
    Render::device.End2D();
    Render::device.EndScene();
    Render::device.GetDevice()->Finish();
}

void Frame()
{
    tank->Update(FRAME_TIME);
    Core::EffectObserver::Instance().Update(FRAME_TIME);
    DrawTank();
}

// The tank with that many fish, swimming.
void MakeTank(int fish)
{
    if (fish == fishInTank) {
        return;
    }
    tank = HardPointer<ZOrderControl>();
    Core::EffectObserver::Instance().Update(FRAME_TIME);
    FishTrajectory::ResetDepthSlots();
    Math::SeedRandom(28);
    HardPointer<XmlDocumentRead> content = XmlDocumentRead::FromText("content", Content(fish));
    PermanentStorage::SetLocalXml("1 Aquarium bottom", HardPointer<XmlElement>(new XmlElement(content->GetRoot())));
    content->GetRoot()->VisitAll();
    HardPointer<XmlDocumentRead> element = XmlDocumentRead::FromText("tank", tankElement);
    tank = HardPointer<ZOrderControl>(new ZOrderControl(WeakPointer<Control>(), element->GetRoot()));
    element->GetRoot()->VisitAll();
    fishInTank = fish;
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        Frame();
    }
}

void BM_TankFrame(benchmark::State& state)
{
    MakeTank(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Frame();
    }
    state.counters["fish"] = static_cast<double>(state.range(0));
}

void BM_TankUpdateAlone(benchmark::State& state)
{
    MakeTank(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tank->Update(FRAME_TIME);
        Core::EffectObserver::Instance().Update(FRAME_TIME);
    }
    state.counters["fish"] = static_cast<double>(state.range(0));
}

void BM_TankDrawAlone(benchmark::State& state)
{
    MakeTank(static_cast<int>(state.range(0)));
    const long long before = Render::device.GetDevice()->GetStats().drawCalls;
    for (auto _ : state) {
        DrawTank();
    }
    state.counters["fish"] = static_cast<double>(state.range(0));
    const long long calls = Render::device.GetDevice()->GetStats().drawCalls - before;
    state.counters["draw_calls"] = benchmark::Counter(static_cast<double>(calls) / state.iterations());
}

// What a fish costs in memory, with the tank of that many fish after its
// warm-up frames and a second of frames: the resident set of the process,
// the heap in use (blocks of the program and of the GL driver, mapped ones
// included) and the freed heap the process keeps for the next frames. Per
// fish: the growth over the tank with one fish of each kind (whose pictures
// are then loaded), over the fish added. These run first, before any larger
// tank has grown the heap of the process.
const int KIND_TANK = 2;

struct MemoryFigures {
    double resident = 0;
    double inUse = 0;
    double kept = 0;
};

MemoryFigures MeasureMemory()
{
    MemoryFigures figures;
    long pages = 0, resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) == 2) {
            figures.resident = static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
        }
        std::fclose(statm);
    }
#if defined(__GLIBC__)
    const struct mallinfo2 heap = mallinfo2();
    figures.inUse = static_cast<double>(heap.uordblks + heap.hblkhd);
    figures.kept = static_cast<double>(heap.fordblks);
#endif
    return figures;
}

void BM_TankMemory(benchmark::State& state)
{
    static MemoryFigures kindTank;
    const int fish = static_cast<int>(state.range(0));
    MakeTank(fish);
    const long long before = Render::device.GetDevice()->GetStats().drawCalls;
    for (auto _ : state) {
        Frame();
    }
    const long long calls = Render::device.GetDevice()->GetStats().drawCalls - before;
    const MemoryFigures figures = MeasureMemory();
    const double mb = 1024.0 * 1024.0;
    state.counters["fish"] = fish;
    state.counters["draw_calls"] = static_cast<double>(calls) / static_cast<double>(state.iterations());
    state.counters["resident_MB"] = figures.resident / mb;
    state.counters["heap_MB"] = figures.inUse / mb;
    state.counters["kept_MB"] = figures.kept / mb;
    if (fish == KIND_TANK) {
        kindTank = figures;
    } else if (fish > KIND_TANK && kindTank.resident > 0) {
        const double added = 1024.0 * (fish - KIND_TANK);
        state.counters["resident_per_fish_KB"] = (figures.resident - kindTank.resident) / added;
        state.counters["heap_per_fish_KB"] = (figures.inUse - kindTank.inUse) / added;
        state.counters["kept_per_fish_KB"] = (figures.kept - kindTank.kept) / added;
    }
}

BENCHMARK(BM_TankMemory)->Arg(0)->Arg(KIND_TANK)->Arg(50)->Arg(200)->Iterations(60)->Unit(
    benchmark::kMicrosecond);
const char* const COMFORT_LEVELS[] = {"Sunlight", "Feed", "Thermoregulator", "Compressor1", "Compressor2",
    "AquaFilter", "Medic"};
const int COMFORT_FISH = 25;
const int SUNLIGHT_RAYS = 40;

// The game's comfort template with the sunlight's usual limit raised.
void RegisterComfortsWithRays()
{
    const std::string templates = ReadText("ui/tank_templates.xml");
    const std::string open = "<comforts>";
    const std::string close = "</comforts>";
    const std::size_t start = templates.find(open);
    const std::size_t stop = templates.find(close);
    if (start == std::string::npos || stop == std::string::npos) {
        std::abort();
    }
    std::string comforts = templates.substr(start, stop + close.size() - start);
    const std::string usual = "<usual maxCount=\"";
    const std::size_t at = comforts.find(usual);
    if (at == std::string::npos) {
        std::abort();
    }
    comforts.replace(at + usual.size(), comforts.find('"', at + usual.size()) - at - usual.size(),
        std::to_string(SUNLIGHT_RAYS));
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("comforts", comforts);
    TemplateLib::UnregisterTemplate("1 Comforts");
    TemplateLib::RegisterTemplate("1 Comforts", HardPointer<XmlElement>(new XmlElement(document->GetRoot())));
    document->GetRoot()->VisitAll();
}

void BM_TankFrameComforts(benchmark::State& state)
{
    const bool bought = state.range(0) != 0;
    RegisterComfortsWithRays();
    for (const char* name : COMFORT_LEVELS) {
        PermanentStorage::SetLocalInt(std::string("1 ") + name, bought ? 1 : 0);
    }
    fishInTank = -1;
    MakeTank(COMFORT_FISH);
    fishInTank = -1;
    for (auto _ : state) {
        Frame();
    }
    const long long before = Render::device.GetDevice()->GetStats().drawCalls;
    DrawTank();
    state.counters["draw_calls"] = static_cast<double>(Render::device.GetDevice()->GetStats().drawCalls - before);
    state.counters["rays"] = bought ? static_cast<double>(tank->GetSunlight()->GetRays().GetRays().size()) : 0.0;
    for (const char* name : COMFORT_LEVELS) {
        PermanentStorage::SetLocalInt(std::string("1 ") + name, 0);
    }
}

const int SHOP_FISH = 50;

// The panels and bars the shop talks to, taking its messages quietly.
class QuietReceiver : public MessageReceiver {
public:
    explicit QuietReceiver(const std::string& name) : MessageReceiver(name) {}
    void AcceptMessage(const std::string&) override {}
    std::string QueryMessage(const std::string&) override { return std::string(); }
};

// The shop of the game's tank screen, built over the tank, its fish tab
// shown.
HardPointer<ShopControl> MakeShop(std::vector<std::unique_ptr<QuietReceiver>>& receivers)
{
    for (const char* name : {"FishIndicator", "BeautyIndicator", "ComfortIndicator", "Description",
             "Over shop screen", "ShopContext", "CupRenderElement", "Money effect", "NotEnouthMoney"}) {
        receivers.emplace_back(new QuietReceiver(name));
    }
    // The tank screen builds its shop from this template.
    const std::string screen = ReadText("ui/shop_screen_templates.xml");
    const std::size_t start = screen.find("<ShopControl ");
    const std::string end = "</ShopControl>";
    const std::size_t stop = screen.find(end);
    if (start == std::string::npos || stop == std::string::npos) {
        std::abort();
    }
    HardPointer<XmlDocumentRead> element =
        XmlDocumentRead::FromText("shop", screen.substr(start, stop + end.size() - start));
    HardPointer<ShopControl> shop(new ShopControl(WeakPointer<Control>(), element->GetRoot()));
    element->GetRoot()->VisitAll();
    shop->AcceptMessage("set tab 0");
    return shop;
}

void BM_TankFrameShop(benchmark::State& state)
{
    const bool open = state.range(0) != 0;
    PermanentStorage::SetLocalInt("Money", 100000);
    fishInTank = -1;
    MakeTank(SHOP_FISH);
    std::vector<std::unique_ptr<QuietReceiver>> receivers;
    HardPointer<ShopControl> shop = open ? MakeShop(receivers) : HardPointer<ShopControl>();
    int frame = 0;
    for (auto _ : state) {
        if (shop) {
            // Back and forth over the five cells of the strip, 2 units a frame.
            const int step = frame++ % 420;
            shop->SetRememberedPos(Point(190 + (step < 210 ? step : 420 - step) * 2, 80));
            shop->OnMouseMove();
            shop->Update(FRAME_TIME);
        }
        tank->Update(FRAME_TIME);
        Core::EffectObserver::Instance().Update(FRAME_TIME);
        Render::device.BeginScene();
        Render::device.Begin2D();
        tank->Draw();
        if (shop) {
            shop->Draw();
        }
        Render::device.End2D();
        Render::device.EndScene();
        Render::device.GetDevice()->Finish();
    }
    shop = HardPointer<ShopControl>();
    receivers.clear();
    fishInTank = -1;
    state.counters["fish"] = SHOP_FISH;
}

BENCHMARK(BM_TankFrameComforts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TankFrameShop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TankFrame)->Arg(0)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TankUpdateAlone)->Arg(0)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TankDrawAlone)->Arg(0)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// The scenery: each kind ten times over the screen, with the game's
// pictures.
const char* const SCENERY_KINDS[] = {
    "<waterplant textureId=\"scenery_weed\" shift=\"6\"",
    "<shadow textureId=\"scenery_shadow\" shift=\"6\"",
    "<tentenaki textureId=\"scenery_tentacles\" shift=\"6\"",
    "<parus textureId=\"scenery_sail\" shift=\"6\"",
    "<Bridge textureId=\"scenery_bridge\" colls=\"5\" rows=\"4\" timeScale=\"1\" maxShift=\"10\"",
    "<contrajur textureId=\"scenery_rays\" cols=\"8\"",
    "<DustInLight textureId=\"scenery_mote\" count=\"20\" timescale=\"0.6\" minX=\"100\" maxX=\"700\" "
    "minY=\"300\" maxY=\"550\"",
    "<UnderWaterLight textureId=\"scenery_glow\" timeScale=\"0.5\" minAlpha=\"40\" maxAlpha=\"220\"",
    "<Prizrak textureId=\"scenery_ghost\"",
    "<HelloweenEyes textureId=\"scenery_eyes\"",
    "<CristmasSmallLamp textureId=\"scenery_small_lamp\"",
    "<ChristmasMeshLamps textureId=\"scenery_small_lamp\" meshId=\"scenery_wire\" tx=\"-4\" ty=\"-96\" "
    "timeScale=\"1\"",
    "<MovingThing textureId=\"scenery_anchor\" timescale=\"0.7\" trPointX=\"60\" trPointY=\"156\"",
    "<spriteVariable name=\".tankId. Dno\" textureId=\"scenery_dno\"",
    "<SpriteRolShowVariable name=\".tankId. Dno2\" maskId=\"scenery_dno2_mask\" textureId=\"scenery_dno2\"",
};
const char* const SNOW = "<SnowLight><texture textureId=\"scenery_flake\"/><points><point x=\"100\" y=\"100\"/>"
                         "<point x=\"300\" y=\"100\"/><point x=\"200\" y=\"300\"/></points>"
                         "<attributes timeScale=\"0.5\" countP=\"10\"/></SnowLight>";
const char* const WALKER = "<WalkingShadow texture=\"scenery_walker\" timeScale=\"0.4\"><spline>"
                           "<point x=\"170\" y=\"105\"/><point x=\"670\" y=\"108\"/></spline>"
                           "<alpha><value val=\"0.6\"/><value val=\"0.9\"/></alpha></WalkingShadow>";

std::string TextureOf(const std::string& element, const char* attribute)
{
    const std::string key = std::string(attribute) + "=\"";
    const std::size_t at = element.find(key);
    return element.substr(at + key.size(), element.find('"', at + key.size()) - at - key.size());
}

// The layers of the scenery, or of plain sprites of the same pictures at
// the same places.
std::string SceneryTemplate(bool plain)
{
    std::string layer;
    for (int copy = 0; copy < 10; ++copy) {
        const std::string place = " x=\"" + std::to_string(20 + 70 * copy) + "\" y=\"" + std::to_string(30 + 50 * copy) + "\"";
        for (const char* kind : SCENERY_KINDS) {
            layer += plain ? "<sprite textureId=\"" + TextureOf(kind, "textureId") + "\"" + place + "/>"
                           : std::string(kind) + place + "/>";
        }
        layer += plain ? "<sprite textureId=\"scenery_flake\"" + place + "/>" : std::string(SNOW);
        layer += plain ? "<sprite textureId=\"scenery_walker\"" + place + "/>" : std::string(WALKER);
    }
    return "<background fogColor=\"#2a5a6e\"><layer>" + layer + "</layer></background>";
}

// The free cells of every pool list.
long long FreePoolCells()
{
    long long cells = 0;
    for (std::size_t size = POOL_MIN_SIZE; size < POOL_SIZE_LIMIT; ++size) {
        for (void* cell = Heads()[size]; cell != nullptr; cell = *static_cast<void**>(cell)) {
            ++cells;
        }
    }
    return cells;
}

void SceneryFrame(ZOrderBackground& background)
{
    background.UpdateBackground(FRAME_TIME);
    Render::device.BeginScene();
    Render::device.Begin2D();
    background.DrawPlain();
    Render::device.End2D();
    Render::device.EndScene();
    Render::device.GetDevice()->Finish();
}

void BackgroundFrames(benchmark::State& state, bool plain)
{
    const std::string type = plain ? "plain" : "scenery";
    PermanentStorage::SetLocalString(type + " Tank Type", type);
    PermanentStorage::SetLocalInt(type + " Dno", 1);
    PermanentStorage::SetLocalInt(type + " Dno2", 1);
    HardPointer<XmlDocumentRead> document = XmlDocumentRead::FromText("background", SceneryTemplate(plain));
    TemplateLib::UnregisterTemplate(type + " Background");
    TemplateLib::RegisterTemplate(type + " Background", HardPointer<XmlElement>(new XmlElement(document->GetRoot())));
    document->GetRoot()->VisitAll();
    Math::SeedRandom(28);
    ZOrderBackground background;
    background.LoadBackground(type);
    for (int i = 0; i < 60; ++i) {
        SceneryFrame(background);
    }
    const long long heapBefore = heapAllocations;
    const long long poolBefore = FreePoolCells();
    const long long callsBefore = Render::device.GetDevice()->GetStats().drawCalls;
    for (auto _ : state) {
        SceneryFrame(background);
    }
    state.counters["heap_allocations"] = static_cast<double>(heapAllocations - heapBefore);
    state.counters["pool_cells_taken"] = static_cast<double>(poolBefore - FreePoolCells());
    state.counters["draw_calls"] = benchmark::Counter(
        static_cast<double>(Render::device.GetDevice()->GetStats().drawCalls - callsBefore) / state.iterations());
}

void BM_SceneryBackgroundFrame(benchmark::State& state) { BackgroundFrames(state, false); }
void BM_PlainSpritesBackgroundFrame(benchmark::State& state) { BackgroundFrames(state, true); }

BENCHMARK(BM_SceneryBackgroundFrame)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSpritesBackgroundFrame)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void TearDown()
{
    tank = HardPointer<ZOrderControl>();
    Core::EffectObserver::Instance().Update(FRAME_TIME);
    FishTrajectory::ResetDepthSlots();
    TemplateLib::UnregisterAll();
    ResourceManager::ReleaseAll();
    PermanentStorage::Shutdown();
    for (const char* entry : DATA_ENTRIES) {
        std::remove(entry);
    }
    for (const char* file : {"Storage.xml", "Storage.xml.bak", "log.htm"}) {
        std::remove(file);
    }
    ::rmdir(folder.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    MakeFolder();
    return bench::RunOnHeadlessDevice(argc, argv, "the tank", LoadGameData, TearDown);
}
