/*
 * Keeps the selected pointer shape and its visibility in file-level state. Each SDL system cursor
 * is created the first time it is selected and cached by enum value until ReleaseSystemCursors
 * frees it. Choices are recorded even while video is down, so the getters report them either way.
 */
#include "platform/SystemCursor.h"

#include <SDL.h>

namespace platform {

namespace {

constexpr int CURSOR_COUNT = 4;
SDL_Cursor* cursors[CURSOR_COUNT] = {};
SystemCursor selected = SystemCursor::Arrow;
bool shown = true;

SDL_SystemCursor SdlCursorOf(SystemCursor cursor)
{
    switch (cursor) {
    case SystemCursor::Hand: return SDL_SYSTEM_CURSOR_HAND;
    case SystemCursor::No: return SDL_SYSTEM_CURSOR_NO;
    case SystemCursor::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

} // namespace

void SelectSystemCursor(SystemCursor cursor)
{
    selected = cursor;
    // A reference to the cache slot, so a cursor created here is stored in place.
    SDL_Cursor*& made = cursors[static_cast<int>(cursor)];
    // Without video nothing is created; a later selection with video running creates it.
    if (!made && SDL_WasInit(SDL_INIT_VIDEO)) {
        made = SDL_CreateSystemCursor(SdlCursorOf(cursor));
    }
    if (made) {
        SDL_SetCursor(made);
    }
}

SystemCursor GetSelectedSystemCursor() { return selected; }

void ShowSystemCursor(bool show)
{
    // Compared with the remembered state, so a repeated call never reaches SDL.
    if (show == shown) {
        return;
    }
    shown = show;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }
}

bool IsSystemCursorShown() { return shown; }

void ReleaseSystemCursors()
{
    for (SDL_Cursor*& cursor : cursors) {
        if (cursor) {
            SDL_FreeCursor(cursor);
            cursor = nullptr;
        }
    }
}

} // namespace platform
