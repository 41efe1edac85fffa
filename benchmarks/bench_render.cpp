// Immediate drawing through the render device: 5,000 textured 32 x 32 quads a
// frame with one texture, on a hidden window (SDL_VIDEODRIVER=offscreen works).
// The graphics layer merges consecutive draws that share all state into one
// driver call; the two cases run that with merging on and with one driver call
// per quad, side by side.

#include "Utilites/HostServices.h"
#include "platform/Video.h"
#include "render/DeviceTexture.h"
#include "render/ImageBuffer.h"
#include "render/RenderDevice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int QUADS_PER_FRAME = 5000;

struct Scene {
    std::unique_ptr<platform::GameWindow> window;
    std::unique_ptr<Render::RenderDevice> device;
    Render::DeviceTexture texture;
};

Scene* GetScene()
{
    static Scene* scene = [] {
        char folder[] = "/tmp/bench-render-XXXXXX";
        if (::mkdtemp(folder)) {
            Core::SetDataFolder(std::string(folder) + "/");
        }
        auto* created = new Scene;
        std::string error;
        if (!platform::InitVideo(&error)) {
            return created;
        }
        platform::WindowSettings settings;
        settings.hidden = true;
        settings.vsync = false;
        created->window = platform::GameWindow::Create(settings, &error);
        if (!created->window) {
            return created;
        }
        created->device = std::make_unique<Render::RenderDevice>();
        if (!created->device->CreateDevice(created->window.get(), false)) {
            created->device.reset();
            return created;
        }
        Render::DeviceTexture& texture = created->texture;
        texture.image.width = 32;
        texture.image.height = 32;
        texture.image.components = 4;
        texture.image.alphaChannel = true;
        for (int i = 0; i < 32 * 32; ++i) {
            std::uint8_t pixel[4] = {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 3), 200, 255};
            std::memcpy(SharedPixelBuffer + i * 4, pixel, 4);
        }
        created->device->UploadTexture(texture);
        return created;
    }();
    return scene;
}

// offset moves every quad; beyond the screen the quads are submitted and
// clipped but fill no pixel, which leaves the cost of the calls alone.
void DrawFrame(Scene& scene, int offset)
{
    Render::RenderDevice& device = *scene.device;
    device.BeginScene();
    device.Begin2D();
    device.EnableAlphaBlend(true);
    device.SetBlendMode(0);
    device.BindTexture(scene.texture);
    for (int i = 0; i < QUADS_PER_FRAME; ++i) {
        int x = (i * 37) % 768 + offset;
        int y = (i * 53) % 568;
        device.DrawTexturedRect(Rect(x, y, 32, 32), 0.0f, 1.0f, 0.0f, 1.0f);
    }
    device.End2D();
    device.EndScene();
}

void TexturedQuads(benchmark::State& state, bool merging, int offset)
{
    Scene* scene = GetScene();
    if (!scene->device) {
        state.SkipWithError("no graphics device (is SDL_VIDEODRIVER=offscreen set?)");
        return;
    }
    platform::gfx::Device* device = scene->device->GetDevice();
    device->SetDrawMerging(merging);
    DrawFrame(*scene, offset); // warm-up
    device->Finish();
    device->ResetStats();
    for (auto _ : state) {
        DrawFrame(*scene, offset);
        device->Finish(); // the frame counts until it is drawn
    }
    platform::gfx::DeviceStats stats = device->GetStats();
    state.counters["draw_calls_per_frame"] =
        benchmark::Counter(static_cast<double>(stats.drawCalls) / static_cast<double>(state.iterations()));
    state.counters["quads_per_frame"] = QUADS_PER_FRAME;
    device->SetDrawMerging(true);
}

void BM_TexturedQuadsMerged(benchmark::State& state) { TexturedQuads(state, true, 0); }
void BM_TexturedQuadsOneCallEach(benchmark::State& state) { TexturedQuads(state, false, 0); }
void BM_TexturedQuadsOffScreenMerged(benchmark::State& state) { TexturedQuads(state, true, 2000); }
void BM_TexturedQuadsOffScreenOneCallEach(benchmark::State& state) { TexturedQuads(state, false, 2000); }

BENCHMARK(BM_TexturedQuadsMerged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TexturedQuadsOneCallEach)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TexturedQuadsOffScreenMerged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TexturedQuadsOffScreenOneCallEach)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
