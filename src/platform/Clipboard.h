#pragma once

#include <string>

// The clipboard, UTF-8. Where the video driver has none (headless runs, no
// video yet) a clipboard inside the program stands in, so that copy and
// paste within the game still work.
namespace platform {

void SetClipboardText(const std::string& text);
std::string GetClipboardText();

} // namespace platform
