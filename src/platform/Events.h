#pragma once

#include <string>

// The window's input and notifications, taken from SDL's event queue and
// told in the terms the game's window procedure uses: virtual-key codes,
// wheel steps of 120 per notch, typed text in the game's code page, click
// counts for double clicks.
namespace platform {

enum class EventType {
    None,         // an event the game has no use for
    Quit,         // the session asks the program to end
    WindowClose,  // the window's close button
    FocusGained,
    FocusLost,
    Exposed,      // the window must be painted again
    Hidden,       // minimised or hidden: nothing of it can be seen
    Shown,        // seen again after Hidden
    MouseEntered,
    MouseLeft,
    MouseMove,
    ButtonDown,
    ButtonUp,
    Wheel,
    KeyDown,
    KeyUp,
    Text,
    RaiseRequest, // another copy of the program asks this one to show itself
};

enum class MouseButton { Left, Right, Middle, Other };

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false; // the left Alt; AltGr types characters and is not it
};

struct Event {
    EventType type = EventType::None;
    // Mouse events: the position in window coordinates (points, y down).
    int x = 0;
    int y = 0;
    MouseButton button = MouseButton::Left;
    // ButtonDown: 1 for a single press, 2 for the second of a double click...
    int clicks = 0;
    // Wheel: 120 per notch, positive away from the user.
    int wheelDelta = 0;
    // KeyDown and KeyUp: the virtual-key code (0 for keys without one).
    int virtualKey = 0;
    bool repeat = false;
    // KeyDown: the control character the key types as well: 13 Enter, 9 Tab,
    // 8 Back, 27 Esc, 1 to 26 Ctrl+A to Ctrl+Z; 0 for none.
    int character = 0;
    // The modifier keys held, for key, button, wheel and text events.
    KeyModifiers modifiers;
    // Text: the typed characters in the code page asked for, a character the
    // code page lacks as '?'.
    std::string text;
};

// Takes the next event from the queue without waiting; false when there is
// none. Typed text is given in codePage (see TextEncoding.h).
bool PollEvent(Event& event, int codePage);

// Waits for the next event; false when waiting failed.
bool WaitEvent(Event& event, int codePage);

// Whether the session has asked the program to end (SIGTERM, SIGINT, its
// quit) and the request waits in the queue; it is left there. For work
// that runs long between two events and should give way.
bool IsQuitPending();

// Whether the mouse is over the window, as the events taken so far tell it
// (a move over the window counts as entering it).
bool IsMouseInWindow(unsigned windowId);

// Forgets the modifier keys seen held, for example after the focus left.
void ResetModifiers();

} // namespace platform
