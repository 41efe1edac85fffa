#pragma once

// The render device on a hidden window, for the benchmarks that draw or
// upload; the window stays alive with the holder.

#include "platform/Video.h"
#include "render/RenderDevice.h"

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

} // namespace bench
