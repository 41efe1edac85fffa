#include "platform/Clipboard.h"

#include <SDL.h>

namespace platform {

namespace {

// Before video starts SDL has no clipboard at all; with video SDL keeps one
// of its own where the driver has none.
std::string& OwnClipboard()
{
    static std::string text;
    return text;
}

} // namespace

void SetClipboardText(const std::string& text)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        OwnClipboard() = text;
        return;
    }
    SDL_SetClipboardText(text.c_str());
}

std::string GetClipboardText()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        return OwnClipboard();
    }
    if (!SDL_HasClipboardText()) {
        return std::string();
    }
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

} // namespace platform
