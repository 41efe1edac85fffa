#pragma once

// The system's own mouse pointers, shown over the window when the game does
// not draw its pictures.
namespace platform {

enum class SystemCursor { Arrow, Hand, No, IBeam };

// Selects the pointer shown over the game's windows. Where the video driver
// has no system pointers (headless runs) the choice is still remembered.
void SelectSystemCursor(SystemCursor cursor);
SystemCursor GetSelectedSystemCursor();

// Shows or hides the pointer; repeated calls change nothing further.
void ShowSystemCursor(bool show);
bool IsSystemCursorShown();

// Frees the pointers made so far; before video stops.
void ReleaseSystemCursors();

} // namespace platform
