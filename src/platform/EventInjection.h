#pragma once

#include "platform/Events.h"

#include <cstddef>
#include <string>

// Input made up by the program itself and put into SDL's event queue, so
// that it takes the same road as the player's: event replays (--events)
// and tests. Each call answers false when SDL refuses the event (video not
// started, full queue). Positions are window coordinates (points, y down)
// of the given window.
namespace platform::inject {

bool MouseMove(unsigned windowId, int x, int y);
// clicks: 1 for a plain press, 2 for the press that completes a double click.
bool MouseButton(unsigned windowId, platform::MouseButton button, bool down, int clicks, int x, int y);
// 120 per notch, positive away from the user.
bool Wheel(unsigned windowId, int delta);
// A key by its SDL name ("A", "Return", "Left Ctrl", "F5" ...); false for an
// unknown name. The modifier keys pressed this way stay held for the keys
// that follow until they are released.
bool Key(unsigned windowId, const std::string& keyName, bool down, bool repeat = false);
bool IsKeyName(const std::string& keyName);
// Typed text, UTF-8, at most MAX_TEXT bytes an event.
constexpr std::size_t MAX_TEXT = 31;
bool Text(unsigned windowId, const std::string& utf8);
bool Focus(unsigned windowId, bool gained);
bool MouseInside(unsigned windowId, bool entered);
bool Expose(unsigned windowId);
// The window minimised (shown false) or restored, as the window manager
// tells it.
bool Shown(unsigned windowId, bool shown);
bool Close(unsigned windowId);
bool Quit();

} // namespace platform::inject
