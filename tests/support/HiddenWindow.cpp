/*
 * Starts video and then creates a hidden window with vsync off; if either step fails it returns
 * null and leaves the reason in *error.
 */
#include "HiddenWindow.h"

namespace testing_support {

std::unique_ptr<platform::GameWindow> OpenHiddenWindow(std::string* error)
{
    if (!platform::InitVideo(error)) {
        return nullptr;
    }
    platform::WindowSettings settings;
    settings.hidden = true;
    settings.vsync = false;
    return platform::GameWindow::Create(settings, error);
}

} // namespace testing_support
