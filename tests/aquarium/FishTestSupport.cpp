/*
 * Builds the fish world the fish tests share. SetUp frees the depth slots and seeds the generator
 * with 27. It then writes the frame, shadow, net and cloud pictures and loads them as textures and
 * animations under the paths just written. Next it writes and loads the particle effects,
 * registers the "guppy" and "tetra" templates and writes the "fish.s" script, and finally clears
 * the log so only the test's own reports show. The free functions build fish XML; the fixture's
 * helpers make tanks from stored content, list their fish, advance frames and read the screen
 * back. TearDown gives the effect observer one zero-time update and frees the slots again.
 */
#include "FishTestSupport.h"

#include "Utilites/Int.h"
#include "Utilites/Random.h"
#include "aquarium/FishTrajectory.h"
#include "controls/EffectLibrary.h"
#include "controls/EffectObserver.h"
#include "controls/InputEvents.h"
#include "controls/TemplateLib.h"
#include "render/RenderDevice.h"
#include "render/ResourceManager.h"
#include "storage/PermanentStorage.h"

#include <map>

namespace aquarium_test {

using effects_test::Picture;
using image_test_files::Rgba;

namespace {

// A body with a tail whose tip moves up and down with the frame.
Picture FishFrame(const Rgb& body, int frame, int frames)
{
    // A clear frame of FRAME_WIDTH x FRAME_HEIGHT, so only body and tail pixels are opaque.
    Picture picture = effects_test::FlatPicture(FRAME_WIDTH, FRAME_HEIGHT, image_test_files::CLEAR_RGBA);
    for (int y = BODY_TOP; y < BODY_TOP + BODY_HEIGHT; ++y) {
        for (int x = BODY_LEFT; x < BODY_LEFT + BODY_WIDTH; ++x) {
            picture.At(x, y) = Opaque(body);
        }
    }
    // The tail's row moves down with the frame: of 12 frames, frame 0 is row 2, frame 6 row 10 and
    // frame 11 row 16. With the tail two rows thick, the lowest row drawn is 17, inside the 24
    // rows.
    const int tip = 2 + (frame * 16) / frames;
    // The tail runs from the body's right edge (column 40) to column 45, two columns short of the
    // frame's edge.
    for (int x = BODY_LEFT + BODY_WIDTH; x < FRAME_WIDTH - 2; ++x) {
        picture.At(x, tip) = Opaque(body);
        picture.At(x, tip + 1) = Opaque(body);
    }
    return picture;
}

std::string Animation(const std::string& id, int count)
{
    // A frame animation of count frames, whose texture paths under "fish/" carry the frame number
    // in place of "[frameId]".
    return "<TextureSetAnimation id=\"" + id + "\" start=\"0\" step=\"1\" count=\"" + Int::ToString(count) +
           "\"><texture path=\"fish/" + id + "[frameId].png\" " + TEXTURES + "/></TextureSetAnimation>";
}

std::string Texture(const std::string& id, const std::string& path)
{
    return "<texture id=\"" + id + "\" path=\"" + path + "\"/>";
}

// Four cloud colours, each written in three sizes ("", "_1", "_2").
const char* const CLOUD_COLOURS[] = {"purple", "red", "green", "blue"};

} // namespace

std::string NewFishXml(const std::string& kind) { return "<FishControl name=\"" + kind + "\"/>"; }

std::string RestoredFishXml(const std::string& kind, float x, float y, int z, int stateId,
    const std::string& extraStateAttributes, float leg)
{
    // Builds one point element at this fish's y and z; only the two destinations carry an angle.
    auto point = [&](const char* name, float px, const char* angle) {
        // std::to_string writes six decimals, so 332.5 becomes "332.500000".
        return std::string("<") + name + " x=\"" + std::to_string(px) + "\" y=\"" + std::to_string(y) + "\" z=\"" +
               Int::ToString(z) + "\"" + angle + "/>";
    };
    // The leg runs from x - leg (oldDest) to x + leg (currentDest) with the fish at x: x 400 and
    // the default leg 100 give oldDest 300, position 400 and currentDest 500. The size is fixed at
    // 1.0 and the fish is not an object.
    return "<FishControl name=\"" + kind + "\"><state fishSize=\"1.0\" isObject=\"false\" stateId=\"" +
           Int::ToString(stateId) + "\" " + extraStateAttributes + ">" + point("position", x, "") +
           point("currentDest", x + leg, " angle=\"0\"") + point("oldDest", x - leg, " angle=\"0\"") +
           "</state></FishControl>";
}

void FishTest::SetUp()
{
    AquariumTest::SetUp();
    // Freed before anything takes a slot, so the first fish of a test gets the frontmost free
    // slot.
    FishTrajectory::ResetDepthSlots();
    // A fixed seed makes random durations, sizes and destinations repeat from run to run.
    Math::SeedRandom(27);
    WriteFishPictures();
    LoadFishResources();
    LoadFishEffects();
    RegisterKind("guppy");
    RegisterKind("tetra");
    // Two swim ranges, a line starting with "- " and a blank line.
    WriteScript("swim 1..2\n- the fixture's own script\n\nswim 2..3\n");
    // Loading may log; clearing here leaves the log to the test.
    testing_support::ClearLog();
}

void FishTest::TearDown()
{
    // Runs the effect observer once without advancing time, before the base fixture is torn down.
    Core::EffectObserver::Instance().Update(0.0f);
    FishTrajectory::ResetDepthSlots();
    AquariumTest::TearDown();
}

void FishTest::WriteFishPictures()
{
    for (const char* kind : {"guppy", "tetra"}) {
        // Any kind other than "guppy" gets the tetra's body colour.
        const Rgb body = std::string(kind) == "guppy" ? GUPPY_BODY : TETRA_BODY;
        for (const char* animation : {"side", "side_1", "front", "back"}) {
            // Side animations have 12 frames and front and back 8; the 12-frame names get a
            // leading "0" below 10, so frame 3 is "03".
            const int frames = std::string(animation).compare(0, 4, "side") == 0 ? 12 : 8;
            for (int i = 0; i < frames; ++i) {
                const std::string id = (frames > 10 && i < 10 ? "0" : "") + Int::ToString(i);
                WritePicture("fish/" + std::string(kind) + "_" + animation + id + ".png",
                    FishFrame(body, i, frames));
            }
        }
    }
    WritePicture("fish/shadow.png", effects_test::FlatPicture(32, 8, Rgba{0, 0, 0, 120}));
    for (const char* net : {"net", "net_up", "sa4ok", "sa4ok_up"}) {
        // Light grey at alpha 160; FishControlTest's net pixel test looks for this grey.
        WritePicture(std::string("fish/") + net + ".png", effects_test::FlatPicture(40, 40, Rgba{200, 200, 200, 160}));
    }
    for (const char* colour : CLOUD_COLOURS) {
        // Blue clouds get a blue tone; the other three colours share one tone.
        const Rgba tone = std::string(colour) == "blue" ? Rgba{60, 90, 255, 255} : Rgba{200, 120, 200, 255};
        for (const char* size : {"", "_1", "_2"}) {
            WritePicture(std::string("fish/cloud_") + colour + size + ".png", effects_test::FlatPicture(24, 24, tone));
        }
    }
}

void FishTest::LoadFishResources()
{
    std::string text = std::string("<Resources><Textures ") + TEXTURES + ">";
    text += Texture("fish_shadow", "fish/shadow.png");
    for (const char* net : {"net", "net_up", "sa4ok", "sa4ok_up"}) {
        text += Texture(net, std::string("fish/") + net + ".png");
    }
    for (const char* colour : CLOUD_COLOURS) {
        for (const char* size : {"", "_1", "_2"}) {
            const std::string id = std::string("cloud_") + colour + size;
            text += Texture(id, "fish/" + id + ".png");
        }
    }
    text += "</Textures><Animations>";
    for (const char* kind : {"guppy", "tetra"}) {
        // Each kind gets both side animations plus front and back, though only non-guppy templates
        // name "_side_1".
        text += Animation(std::string(kind) + "_side", 12) + Animation(std::string(kind) + "_side_1", 12) +
                Animation(std::string(kind) + "_front", 8) + Animation(std::string(kind) + "_back", 8);
    }
    text += "</Animations></Resources>";
    ResourceManager::LoadResources(Element(text));
}

void FishTest::LoadFishEffects()
{
    WriteFile("fish_particles.xml", "<Particles><ParticleSystem name=\"fish_dot\" numOfParticles=\"4\" "
                                    "lifeInitial=\"0.5\" startTime=\"0\"/></Particles>");
    std::string effects = "<Effects>";
    for (const char* name :
        {"BreafBubbles", "BubblesFishPath", "FastHearts", "LoveIsEffect", "fish_eat", "fish_sick"}) {
        effects += std::string("<Effect name=\"") + name +
                   "\"><ParticleSystem name=\"fish_dot\" needStartDeadCounter=\"true\" "
                   "deadCountTime=\"0.5\"/></Effect>";
    }
    WriteFile("fish_effects.xml", effects + "</Effects>");
    EffectLibrary::LoadParticleSystems("fish_particles.xml");
    EffectLibrary::LoadEffects("fish_effects.xml");
}

void FishTest::RegisterKind(const std::string& kind, const std::map<std::string, std::string>& infoChanges)
{
    // Any kind but "tetra" takes the guppy's values, including any other name passed in.
    const bool guppy = kind != "tetra";
    std::map<std::string, std::string> info = {{"acceleration", "60"}, {"accTime", "1"}, {"maxPause", "6"},
        {"minPause", "3"}, {"minAction", "1"}, {"minSpeed", "40"}, {"maxSpeed", "120"}, {"maxAngle", "30"},
        {"turnTime", "0.8"}, {"emotionX", "12"}, {"emotionY", "4"}, {"mouthX", "6"}, {"race", "1"},
        {"curiosity", "1"}, {"mouthY", guppy ? "10" : "14"}, {"mouseAction", guppy ? "run_away" : "look"},
        {"school", guppy ? "0" : "1"}};
    // An empty value removes the attribute; any other value replaces or adds it.
    for (const auto& change : infoChanges) {
        if (change.second.empty()) {
            info.erase(change.first);
        } else {
            info[change.first] = change.second;
        }
    }
    std::string attributes;
    // std::map iterates by key, so the attributes are written in alphabetical order.
    for (const auto& attribute : info) {
        attributes += " " + attribute.first + "=\"" + attribute.second + "\"";
    }
    // Only non-guppy kinds get a second side animation, "side_1".
    const std::string animations = "side=\"" + kind + "_side\"" + (guppy ? "" : " side_1=\"" + kind + "_side_1\"") +
                                   " front=\"" + kind + "_front\" back=\"" + kind + "_back\" shadow=\"fish_shadow\"";
    const std::string name = kind + "ControlTemplate";
    // A test may register a kind again with changes; the old template goes first so the new one
    // replaces it.
    if (TemplateLib::HasTemplate(name)) {
        TemplateLib::UnregisterTemplate(name);
    }
    TemplateLib::RegisterTemplate(name, Element("<FishControl name=\"" + kind + "\"><fishInfo" + attributes +
                                                "/><animations " + animations + "/></FishControl>"));
}

void FishTest::WriteScript(const std::string& lines) { WriteFile("fish.s", lines); }

HardPointer<ZOrderControl> FishTest::MakeFishTank(const std::string& content)
{
    // The content must be stored before MakeTank, which builds the tank from it.
    StoreContent(content);
    return MakeTank();
}

// Keeps only FishControl clients, in client order; school followers are not clients and so are not
// listed.
std::vector<HardPointer<FishControl>> FishTest::Fish(const ZOrderControl& tank)
{
    std::vector<HardPointer<FishControl>> fish;
    for (const HardPointer<ZOrderClientControl>& client : tank.GetClients()) {
        if (client.IsKindOf<FishControl>()) {
            fish.push_back(client.Cast<FishControl>());
        }
    }
    return fish;
}

void FishTest::FishFrames(ZOrderControl& tank, int count, float dt, bool draw)
{
    for (int i = 0; i < count; ++i) {
        // The tank moves first, then the running particle effects advance by the same dt; drawing
        // is optional.
        tank.Update(dt);
        Core::EffectObserver::Instance().Update(dt);
        if (draw) {
            DrawFrame(tank);
        }
    }
}

void FishTest::MoveMouse(ZOrderControl& tank, int x, int y)
{
    HardPointer<MouseMoveEvent> event(new MouseMoveEvent(x, y, false));
    tank.OnMouseMove(event);
}

Point FishTest::FindBodyPixel(FishControl& fish)
{
    // The search starts at the centre of the fish's rectangle.
    const int cx = static_cast<int>(fish.GetX() + fish.GetWidth() * 0.5f);
    const int cy = static_cast<int>(fish.GetY() + fish.GetHeight() * 0.5f);
    // Searches square rings of radius 0 to 39 around the centre. The inner points of a ring were
    // already tried by smaller rings and are skipped, so the nearest ring holding a body pixel
    // wins; radius 0 tests the centre alone.
    for (int r = 0; r < 40; ++r) {
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                if (std::abs(dx) != r && std::abs(dy) != r) {
                    continue;
                }
                if (fish.IsPointOnBody(Point(cx + dx, cy + dy))) {
                    return Point(cx + dx, cy + dy);
                }
            }
        }
    }
    // No body pixel within 39 pixels of the centre.
    return Point(-1, -1);
}

int CountScreenPixels(const std::function<bool(const Rgb&)>& test)
{
    namespace gfx = platform::gfx;
    const int width = Render::device.GetPresentParameters().backBufferWidth;
    const int height = Render::device.GetPresentParameters().backBufferHeight;
    std::vector<gfx::ArgbColor> pixels;
    // A failed read is recorded as a test failure, but the count still runs over whatever pixels
    // came back.
    EXPECT_EQ(Render::device.GetDevice()->ReadPixels(gfx::PixelRect{0, 0, width, height}, &pixels), gfx::Result::Ok);
    int count = 0;
    for (gfx::ArgbColor c : pixels) {
        // The colour holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; alpha is
        // ignored.
        const Rgb colour{static_cast<int>((c >> 16) & 0xFF), static_cast<int>((c >> 8) & 0xFF),
            static_cast<int>(c & 0xFF)};
        count += test(colour) ? 1 : 0;
    }
    return count;
}

} // namespace aquarium_test
