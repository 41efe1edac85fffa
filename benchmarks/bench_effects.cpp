// Particles per frame: 20 systems of 300 small particles in velocity mode,
// updated by the effect observer and drawn, one call per system, through the
// shared particle buffer; beside the bare draw path (the same vertices,
// computed once, filled and drawn through RenderDevice::FillVertexBuffer and
// DrawVertexBuffer) and beside a naive draw that makes a new device buffer
// for every system (VertexBuffer::SetVertexCount per draw). Every frame ends
// by reading one pixel back, so that the driver has drawn what was sent.
// Headless: SDL_VIDEODRIVER=offscreen.

#include "HeadlessDevice.h"

#include "Utilites/FileUtils.h"
#include "Utilites/HostServices.h"
#include "controls/EffectClasses.h"
#include "controls/EffectLibrary.h"
#include "controls/EffectObserver.h"
#include "controls/ParticleEffect.h"
#include "controls/ParticleTextures.h"
#include "render/ImageBuffer.h"
#include "render/ImageLoader.h"
#include "render/RenderDevice.h"
#include "render/VertexBuffer.h"
#include "storage/PermanentStorage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

const int SYSTEMS = 20;
const int PARTICLES = 300;
const float FRAME = 1.0f / 60.0f;

const char* const EFFECT_FILE = R"(<Effects><Effect name="swarm">
<ParticleSystem texture="dot.png" numOfParticles="300" lifeInitial="2" lifeVariation="0.5" isVelocity="true"
  emitterType="ellipse" ellipseRHor="20" ellipseRVert="10" ellipseThickness="4" emitterRange="360">
  <Param name="size" initial="2" variation="0.5"/>
  <Param name="v" initial="40" variation="20" d="-5"/>
  <Param name="spin" initial="0" d="30"/>
  <Param name="red" initial="200" variation="55"/><Param name="green" initial="180"/><Param name="blue" initial="90"/>
  <Param name="alpha" initial="255" d="-100"/>
</ParticleSystem></Effect></Effects>)";

struct Scene {
    std::unique_ptr<platform::GameWindow> window;
    EffectList effects;
    bool ready = false;
};

Scene& GetScene()
{
    static Scene* scene = [] {
        auto* created = new Scene;
        char folder[] = "/tmp/bench-effects-XXXXXX";
        if (!::mkdtemp(folder) || ::chdir(folder) != 0) {
            return created;
        }
        Core::SetDataFolder(std::string(folder) + "/");
        RegisterEffectClasses();
        if (!bench::CreateHeadlessDevice(created->window)) {
            return created;
        }
        // An 8 x 8 soft dot.
        for (int i = 0; i < 64; ++i) {
            int dx = i % 8 - 4, dy = i / 8 - 4;
            unsigned char a = static_cast<unsigned char>(std::max(0, 255 - (dx * dx + dy * dy) * 14));
            unsigned char pixel[4] = {255, 255, 255, a};
            std::memcpy(SharedPixelBuffer + i * 4, pixel, 4);
        }
        utils::CreateDirectories("textures/Particles/");
        ImageLoader::WritePng("textures/Particles/dot.png", 8, 8);
        std::ofstream("swarm.xml") << EFFECT_FILE;
        EffectLibrary::LoadEffects("swarm.xml");
        for (int i = 0; i < SYSTEMS; ++i) {
            ParticleEffect* effect = created->effects.AddEffect("swarm");
            effect->_x = static_cast<float>(60 + (i % 5) * 160);
            effect->_y = static_cast<float>(100 + (i / 5) * 130);
            effect->Restart();
        }
        // Past the births: every particle alive.
        for (int i = 0; i < 60; ++i) {
            Core::EffectObserver::Instance().Update(FRAME);
        }
        created->ready = true;
        return created;
    }();
    return *scene;
}

// The benchmarks draw into one open 2D scene: no clear and no present, only
// the work of the frame and the driver finishing it.
void BeginScene()
{
    Render::device.BeginScene();
    Render::device.Begin2D();
    Render::device.EnableAlphaBlend(true);
}

void EndScene()
{
    Render::device.End2D();
    Render::device.EndScene();
}

// Makes the driver finish the frame's drawing.
void FinishFrame()
{
    std::vector<platform::gfx::ArgbColor> pixel;
    Render::device.GetDevice()->ReadPixels(platform::gfx::PixelRect{0, 0, 1, 1}, &pixel);
}

// The frame as the game runs it.
void EffectsFrame(Scene& scene)
{
    Core::EffectObserver::Instance().Update(FRAME);
    scene.effects.Draw();
}

// The same systems, each drawn into a new device buffer of its size.
void NaiveFrame(Scene& scene)
{
    Core::EffectObserver::Instance().Update(FRAME);
    Render::VertexBuffer* buffer = ParticleTextures::GetSharedBuffer();
    for (ParticleEffect* effect : scene.effects.GetEffects()) {
        for (ParticleSystem& system : effect->GetSystems()) {
            buffer->SetVertexCount(ParticleTextures::SHARED_BUFFER_VERTICES);
            system._x = effect->_x;
            system._y = effect->_y;
            system.Draw();
        }
    }
}

// The vertices of one frame of every system, as the particle draw left
// them in the shared buffer.
struct BareFrame {
    std::vector<std::vector<Render::Vertex>> systems;
    Render::RectangleTexture* texture = nullptr;
};

BareFrame& GetBareFrame(Scene& scene)
{
    static BareFrame* frame = [&scene] {
        auto* captured = new BareFrame;
        Render::VertexBuffer* buffer = ParticleTextures::GetSharedBuffer();
        for (ParticleEffect* effect : scene.effects.GetEffects()) {
            effect->Draw();
            captured->systems.emplace_back(buffer->_vertices.begin(), buffer->_vertices.begin() + buffer->_vertexCount);
        }
        FinishFrame();
        captured->texture = &const_cast<ParticleTexture*>(
            scene.effects.GetEffects().front()->GetSystems()[0].GetPicture())->texture;
        return captured;
    }();
    return *frame;
}

void BareDraw(BareFrame& bare)
{
    Render::VertexBuffer& buffer = *ParticleTextures::GetSharedBuffer();
    Render::device.BindTexture(*bare.texture);
    Render::device.SetBlendMode(2);
    for (const std::vector<Render::Vertex>& vertices : bare.systems) {
        std::memcpy(buffer._vertices.data(), vertices.data(), vertices.size() * sizeof(Render::Vertex));
        buffer.SetDrawnVertexCount(static_cast<int>(vertices.size()));
        Render::device.FillVertexBuffer(buffer);
        Render::device.DrawVertexBuffer(buffer);
    }
    Render::device.SetBlendMode(0);
}

void CountParticles(benchmark::State& state)
{
    state.counters["particles_per_frame"] = SYSTEMS * PARTICLES;
}

template <class Frame>
void RunFrames(benchmark::State& state, Frame frame)
{
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no headless device");
        return;
    }
    BeginScene();
    for (auto _ : state) {
        frame(scene);
        FinishFrame();
    }
    EndScene();
    CountParticles(state);
}

void BM_ParticleFrame(benchmark::State& state) { RunFrames(state, &EffectsFrame); }

void BM_BareDrawFrame(benchmark::State& state)
{
    RunFrames(state, [](Scene& scene) { BareDraw(GetBareFrame(scene)); });
}

void BM_NaiveParticleFrame(benchmark::State& state) { RunFrames(state, &NaiveFrame); }

// The bare draw, the particles' update and their draw in turn in every
// iteration, so that a change of the machine's load reaches all alike.
void BM_ParticlesAgainstBareDraw(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    Scene& scene = GetScene();
    if (!scene.ready) {
        state.SkipWithError("no headless device");
        return;
    }
    BeginScene();
    BareFrame& bare = GetBareFrame(scene);
    Clock::duration drawing{};
    Clock::duration updating{};
    Clock::duration particles{};
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        BareDraw(bare);
        FinishFrame();
        Clock::time_point drawn = Clock::now();
        Core::EffectObserver::Instance().Update(FRAME);
        Clock::time_point updated = Clock::now();
        scene.effects.Draw();
        FinishFrame();
        Clock::time_point done = Clock::now();
        drawing += drawn - start;
        updating += updated - drawn;
        particles += done - drawn;
    }
    EndScene();
    auto perFrame = [&state](Clock::duration total) {
        return std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(state.iterations());
    };
    state.counters["particles_over_bare"] =
        std::chrono::duration<double>(particles).count() / std::chrono::duration<double>(drawing).count();
    state.counters["bare_ms"] = perFrame(drawing);
    state.counters["particles_ms"] = perFrame(particles);
    state.counters["update_ms"] = perFrame(updating);
    CountParticles(state);
}

BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDrawFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaiveParticleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticlesAgainstBareDraw)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
