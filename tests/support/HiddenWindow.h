#pragma once

#include "platform/Video.h"

#include <memory>
#include <string>

namespace testing_support {

// Starts video (once) and opens a hidden 800 x 600 window with its GL
// context current, vsync off; null with the reason in *error on failure.
std::unique_ptr<platform::GameWindow> OpenHiddenWindow(std::string* error);

} // namespace testing_support
