#pragma once

// The render device on a hidden window, for the benchmarks that draw or
// upload; the window stays alive with the holder.

#include "platform/Video.h"
#include "render/RenderDevice.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace bench {

inline bool CreateHeadlessDevice(std::unique_ptr<platform::GameWindow>& window)
{
    std::string error;
    if (!platform::InitVideo(&error)) {
        return false;
    }
    platform::WindowSettings settings;
    settings.hidden = true;
    settings.vsync = false;
    window = platform::GameWindow::Create(settings, &error);
    return window && Render::device.CreateDevice(window.get(), false);
}

// One frame of a screen (a control tree) drawn as the game draws its
// frames: in 2D, alpha blended.
template <class Screen>
void DrawScreenFrame(Screen& screen)
{
    Render::device.BeginScene();
    Render::device.Begin2D();
    Render::device.EnableAlphaBlend(true);
    Render::device.SetBlendMode(0);
    screen.Draw();
    Render::device.End2D();
    Render::device.EndScene();
}

// Runs the benchmarks the command line names on the headless device, after
// the benchmark's own set-up (false: reported as "cannot set up <what>",
// status 1) and before its tear-down.
inline int RunOnHeadlessDevice(int argc, char** argv, const char* what, const std::function<bool()>& setUp,
    const std::function<void()>& tearDown)
{
    std::unique_ptr<platform::GameWindow> window;
    if (!CreateHeadlessDevice(window) || !setUp()) {
        std::fprintf(stderr, "cannot set up %s\n", what);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tearDown();
    Render::device.Release();
    window.reset();
    return 0;
}

} // namespace bench
