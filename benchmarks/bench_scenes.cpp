// A frame of a scene of 50 pictures, each moved, turned, zoomed and faded by
// its tracks: the player's update of 1/60 s and its draw, against drawing
// the same 50 pictures with the same transforms straight through the render
// device, in one run. The figure to read: the scene's frame against the
// direct draw (the target is at most 1.5 times).

#include "Utilites/HostServices.h"
#include "controls/ControlCoreClasses.h"
#include "platform/MessageBox.h"
#include "render/ResourceManager.h"
#include "scenes/MoviePlayerControl.h"
#include "storage/PermanentStorage.h"
#include "xml/XmlDocumentRead.h"
#include "xml/XmlElement.h"

#include "HeadlessDevice.h"

#include <benchmark/benchmark.h>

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

std::string folder;
HardPointer<XmlDocumentRead> playerElement;
HardPointer<MoviePlayerControl> player;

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

// Fifty pictures on their own paths: x and y in lines, the rest in curves.
std::string SceneText()
{
    std::string text = "<movie duration=\"10\" x=\"0\" y=\"0\" width=\"800\" height=\"600\" frameCount=\"" +
                       std::to_string(FRAMES) + "\"><objects>";
    for (int i = 0; i < PICTURES; ++i) {
        const float x = static_cast<float>(20 + (i % 10) * 75);
        const float y = static_cast<float>(60 + (i / 10) * 110);
        text += "<picture id=\"p" + std::to_string(i) + "\" resId=\"picture\">" + Track("x", x, x + 30, x, true) +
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
    std::ofstream("Storage.xml") << "<Storage><Globals/><ActivePlayer name=\"Bench\"/></Storage>";
    Core::SetDataFolder(folder + "/");
    platform::SetMessageBoxesLogOnly(true);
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
    playerElement = XmlDocumentRead::FromText("player.xml",
        "<MoviePlayerControl><messageReceiver name=\"Bench\"/>"
        "<clip repeat=\"true\" transparent=\"true\" file=\"scene.xml\"/></MoviePlayerControl>");
    player = HardPointer<MoviePlayerControl>(new MoviePlayerControl(WeakPointer<Control>(), playerElement->GetRoot()));
    player->AcceptMessage("play");
    return player->GetObjects().size() == PICTURES && ResourceManager::GetTexture("picture");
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

void BM_SceneFrame(benchmark::State& state)
{
    for (auto _ : state) {
        player->Update(FRAME_TIME);
        BeginFrame();
        player->Draw();
        EndFrame();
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

BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectDraw)->Unit(benchmark::kMicrosecond);

void TearDown()
{
    player = HardPointer<MoviePlayerControl>();
    playerElement = HardPointer<XmlDocumentRead>();
    ResourceManager::ReleaseAll();
    PermanentStorage::Shutdown();
    for (const char* file : {"picture.tga", "scene.xml", "Storage.xml", "Storage.xml.bak", "log.htm"}) {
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
