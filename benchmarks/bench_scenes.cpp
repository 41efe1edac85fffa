// A frame of a scene of 50 pictures, each moved, turned, zoomed and faded by
// its tracks: the player's update of 1/60 s and its draw, against drawing
// the same 50 pictures with the same transforms straight through the render
// device, in one run. The figure to read: the scene's frame against the
// direct draw (the target is at most 1.5 times).
//
// The same frame where every picture also has a script function that the
// player calls each frame (a story scene has one): what the scene scripts'
// limits cost a frame. And a run of a script's own instructions, a loop of
// half a million (an instruction a turn), beside the same loop in a plain
// Lua state without limits: the ratio of the two is what the limits cost an
// instruction.
//
// And the compile of the costliest texts as long as a chunk may be (jumps to
// one label, a chain of "or", breaks in one loop), each of which takes Lua's
// compiler a time that grows with the square of its length: what one
// compile can hold a run past its limits.

#include "Utilites/HostServices.h"
#include "controls/ControlCoreClasses.h"
#include "platform/MessageBox.h"
#include "render/ResourceManager.h"
#include "scenes/MoviePlayerControl.h"
#include "scenes/ScriptSandbox.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include "HeadlessDevice.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const int PICTURES = 50;
const int FRAMES = 101;
const float FRAME_TIME = 1.0f / 60.0f;

// Each picture's script function: a few instructions and two reads and
// writes of its view.
const char* const SCENE_SCRIPT = "function Init() end function Sway(o, t) o.x = o.x + 10 * math.sin(t * 3) o.angle = t * 30 end "
                                 "function Count(o, t) for i = 1, 500000 do end end";

std::string folder;
HardPointer<XmlDocumentRead> playerElement;
HardPointer<MoviePlayerControl> player;
HardPointer<XmlDocumentRead> scriptedPlayerElement;
HardPointer<MoviePlayerControl> scriptedPlayer;
HardPointer<XmlDocumentRead> countingPlayerElement;
HardPointer<MoviePlayerControl> countingPlayer;

std::string Key(int t, float value, bool linear)
{
    return "<key t=\"" + std::to_string(t) + "\" value=\"" + std::to_string(value) + "\" linear=\"" +
           (linear ? "true" : "false") + "\" const=\"false\"/>";
}

std::string Track(const std::string& name, float from, float middle, float to, bool linear)
{
    return "<" + name + ">" + Key(0, from, linear) + Key(FRAMES / 2, middle, linear) + Key(FRAMES - 1, to, linear) +
           "</" + name + ">";
}

// Pictures on their own paths: x and y in lines, the rest in curves; each
// with the script function named, if any.
std::string SceneText(int pictures = PICTURES, const std::string& function = "")
{
    std::string text = "<movie duration=\"10\" x=\"0\" y=\"0\" width=\"800\" height=\"600\" frameCount=\"" +
                       std::to_string(FRAMES) + "\"" +
                       (function.empty() ? std::string() : std::string(" bindedLua=\"") + SCENE_SCRIPT + "\"") +
                       "><objects>";
    const std::string called = function.empty() ? std::string() : " luaFunction=\"" + function + "\"";
    for (int i = 0; i < pictures; ++i) {
        const float x = static_cast<float>(20 + (i % 10) * 75);
        const float y = static_cast<float>(60 + (i / 10) * 110);
        text += "<picture id=\"p" + std::to_string(i) + "\" resId=\"picture\"" + called + ">" +
                Track("x", x, x + 30, x, true) +
                Track("y", y, y + 20, y, true) + Track("centerX", 16, 16, 16, false) +
                Track("centerY", 16, 16, 16, false) + Track("xZoom", 1, 1.5f, 1, false) +
                Track("yZoom", 1, 0.8f, 1, false) + Track("alpha", 1, 0.6f, 1, false) +
                Track("red", 1, 0.5f, 1, false) + Track("green", 1, 1, 1, false) + Track("blue", 1, 0.7f, 1, false) +
                Track("angle", 0, 90, 180, false) + "<triggers/></picture>";
    }
    return text + "</objects></movie>";
}

void MakeFolder()
{
    char pattern[] = "/tmp/bench-scenes-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (!made || ::chdir(made) != 0) {
        std::abort();
    }
    folder = made;
    // The picture: a 32 x 32 TGA written here, uncompressed, 32 bits a pixel.
    std::ofstream picture("picture.tga", std::ios::binary);
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 32, 0, 32, 8};
    picture.write(reinterpret_cast<const char*>(header), sizeof(header));
    for (int i = 0; i < 32 * 32; ++i) {
        const unsigned char bgra[4] = {40, 180, 240, 255};
        picture.write(reinterpret_cast<const char*>(bgra), 4);
    }
    picture.close();
    std::ofstream("scene.xml") << SceneText();
    std::ofstream("scripted.xml") << SceneText(PICTURES, "Sway");
    std::ofstream("counting.xml") << SceneText(1, "Count");
    std::ofstream("Storage.xml") << "<Storage><Globals/><ActivePlayer name=\"Bench\"/></Storage>";
    Core::SetDataFolder(folder + "/");
    platform::SetMessageBoxesLogOnly(true);
}

// A playing player of the scene file; its element, which it reads from.
HardPointer<XmlDocumentRead> MakePlayer(const std::string& scene, HardPointer<MoviePlayerControl>& made)
{
    HardPointer<XmlDocumentRead> element = XmlDocumentRead::FromText("player.xml",
        "<MoviePlayerControl><messageReceiver name=\"" + scene + "\"/>"
        "<clip repeat=\"true\" transparent=\"true\" file=\"" + scene + "\"/></MoviePlayerControl>");
    made = HardPointer<MoviePlayerControl>(new MoviePlayerControl(WeakPointer<Control>(), element->GetRoot()));
    made->AcceptMessage("play");
    return element;
}

bool SetUp()
{
    PermanentStorage::Load();
    PermanentStorage::SetGlobalString("temp:locale", "en");
    RegisterControlCoreClasses();
    HardPointer<XmlDocumentRead> resources = XmlDocumentRead::FromText("resources.xml",
        "<Resources><Textures upload=\"always\" storage=\"disk-preload\">"
        "<texture id=\"picture\" path=\"picture.tga\"/></Textures></Resources>");
    ResourceManager::LoadResources(resources->GetRoot());
    playerElement = MakePlayer("scene.xml", player);
    scriptedPlayerElement = MakePlayer("scripted.xml", scriptedPlayer);
    countingPlayerElement = MakePlayer("counting.xml", countingPlayer);
    return player->GetObjects().size() == PICTURES && scriptedPlayer->IsScriptReady() &&
           countingPlayer->IsScriptReady() && ResourceManager::GetTexture("picture");
}

void BeginFrame()
{
    Render::device.BeginScene();
    Render::device.Begin2D();
    Render::device.EnableAlphaBlend(true);
}

void EndFrame()
{
    Render::device.End2D();
    Render::device.EndScene();
}

void PlayFrames(benchmark::State& state, MoviePlayerControl& played)
{
    for (auto _ : state) {
        played.Update(FRAME_TIME);
        BeginFrame();
        played.Draw();
        EndFrame();
    }
}

void BM_SceneFrame(benchmark::State& state) { PlayFrames(state, *player); }

void BM_ScriptedSceneFrame(benchmark::State& state) { PlayFrames(state, *scriptedPlayer); }

// An update of the one picture whose function loops half a million times,
// within the budget of a run.
void BM_ScriptInstructions(benchmark::State& state)
{
    for (auto _ : state) {
        countingPlayer->Update(FRAME_TIME);
    }
}

// The same pictures where the scene stands half way, drawn with the same
// transforms by hand.
void BM_DirectDraw(benchmark::State& state)
{
    struct Placement {
        float x, y, cx, cy, angle, xZoom, yZoom, alpha;
        Color color;
    };
    std::vector<Placement> placements;
    for (const HardPointer<MoviePlayerObject>& object : player->GetObjects()) {
        ObjectInterpolator& tracks = object->GetInterpolator();
        tracks.ResetTime();
        tracks.SetTime(0.5f);
        placements.push_back(Placement{tracks.GetPosition().x, tracks.GetPosition().y, tracks.GetCenter().x,
            tracks.GetCenter().y, tracks.GetAngle(), tracks.GetXZoom(), tracks.GetYZoom(), tracks.GetAlpha(),
            tracks.GetColor()});
    }
    UsingPointer<Render::Texture> picture = ResourceManager::GetTexture("picture");
    Render::RenderDevice& device = Render::device;
    for (auto _ : state) {
        BeginFrame();
        for (const Placement& p : placements) {
            device.PushColor(p.color);
            device.PushAlpha(p.alpha);
            device.PushMatrix();
            device.Translate(p.x, p.y, 0.0f);
            device.Rotate(Vec3(0.0f, 0.0f, 1.0f), p.angle);
            device.Scale3(p.xZoom, p.yZoom, 1.0f);
            device.Translate(-p.cx, -p.cy, 0.0f);
            picture->Draw(0, 0);
            device.PopMatrix();
            device.PopAlpha();
            device.PopColor();
        }
        EndFrame();
    }
}

// The loop of the counting picture's function in a plain state: no hook, no
// limits.
void BM_PlainLuaInstructions(benchmark::State& state)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_dostring(L, SCENE_SCRIPT) != LUA_OK) {
        state.SkipWithError("the scene script does not run in a plain state");
    }
    for (auto _ : state) {
        lua_getglobal(L, "Count");
        lua_pushnil(L);
        lua_pushnumber(L, 0.5);
        if (lua_pcall(L, 2, 0, 0) != LUA_OK) {
            state.SkipWithError("Count failed");
            break;
        }
    }
    lua_close(L);
}

// The text of the form, its head and tail about a unit repeated up to the
// longest chunk the sandbox compiles.
std::string LongestChunk(const std::string& head, const std::string& unit, const std::string& tail)
{
    std::string text = head;
    while (text.size() + unit.size() + tail.size() <= ScriptSandbox::MAX_CHUNK_BYTES) {
        text += unit;
    }
    return text + tail;
}

void BM_CompileLongestChunk(benchmark::State& state)
{
    const std::string texts[] = {
        LongestChunk("", "goto z ", "::z::"),
        LongestChunk("return a", " or a", ""),
        LongestChunk("while true do ", "break ", "end"),
    };
    const std::string& text = texts[state.range(0)];
    ScriptSandbox sandbox;
    for (auto _ : state) {
        std::string message;
        if (!sandbox.Load(text, "longest", message)) {
            state.SkipWithError(message.c_str());
            break;
        }
        lua_pop(sandbox.GetState(), 1);
    }
    state.SetLabel(std::to_string(text.size()) + " bytes");
}

BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScriptedSceneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScriptInstructions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLuaInstructions)->Unit(benchmark::kMicrosecond);
// 0: jumps to one label, 1: a chain of "or", 2: breaks in one loop.
BENCHMARK(BM_CompileLongestChunk)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectDraw)->Unit(benchmark::kMicrosecond);

void TearDown()
{
    for (HardPointer<MoviePlayerControl>* made : {&player, &scriptedPlayer, &countingPlayer}) {
        *made = HardPointer<MoviePlayerControl>();
    }
    for (HardPointer<XmlDocumentRead>* element : {&playerElement, &scriptedPlayerElement, &countingPlayerElement}) {
        *element = HardPointer<XmlDocumentRead>();
    }
    ResourceManager::ReleaseAll();
    PermanentStorage::Shutdown();
    for (const char* file : {"picture.tga", "scene.xml", "scripted.xml", "counting.xml", "Storage.xml",
             "Storage.xml.bak", "log.htm"}) {
        std::remove(file);
    }
    ::rmdir(folder.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    MakeFolder();
    return bench::RunOnHeadlessDevice(argc, argv, "the scene", SetUp, TearDown);
}
