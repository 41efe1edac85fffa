/*
 * Builds SDL events by hand and pushes them onto SDL's queue, each stamped with the current tick
 * count, so that they reach the event loop like real input. Key presses and releases keep the
 * injected modifier state in heldModifiers across calls, so later key events carry it. The
 * window-level calls share one helper that fills in only the window id and the kind of window
 * event.
 */
#include "platform/EventInjection.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform::inject {

namespace {

// The modifier keys held by injected key presses.
Uint16 heldModifiers = KMOD_NONE;

// Only the left and right Shift, Ctrl and Alt keys are tracked; any other key gives KMOD_NONE and
// leaves the held state unchanged.
Uint16 ModifierOf(SDL_Keycode key)
{
    switch (key) {
    case SDLK_LSHIFT: return KMOD_LSHIFT;
    case SDLK_RSHIFT: return KMOD_RSHIFT;
    case SDLK_LCTRL: return KMOD_LCTRL;
    case SDLK_RCTRL: return KMOD_RCTRL;
    case SDLK_LALT: return KMOD_LALT;
    case SDLK_RALT: return KMOD_RALT;
    default: return KMOD_NONE;
    }
}

// SDL_PushEvent answers 1 on success, 0 when a filter dropped the event and a negative value on
// error; anything other than 1 is reported as false.
bool Push(SDL_Event& event)
{
    event.common.timestamp = SDL_GetTicks();
    return SDL_PushEvent(&event) == 1;
}

bool PushWindowEvent(unsigned windowId, Uint8 kind)
{
    SDL_Event event;
    // Zeroing clears every field that is not set here, such as the window event's data values.
    SDL_zero(event);
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId;
    event.window.event = kind;
    return Push(event);
}

Uint8 SdlButton(platform::MouseButton button)
{
    switch (button) {
    case platform::MouseButton::Left: return SDL_BUTTON_LEFT;
    case platform::MouseButton::Right: return SDL_BUTTON_RIGHT;
    case platform::MouseButton::Middle: return SDL_BUTTON_MIDDLE;
    // Every other button, MouseButton::Other included, becomes the first extra button.
    default: return SDL_BUTTON_X1;
    }
}

} // namespace

bool MouseMove(unsigned windowId, int x, int y)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId;
    event.motion.x = x;
    event.motion.y = y;
    return Push(event);
}

bool MouseButton(unsigned windowId, platform::MouseButton button, bool down, int clicks, int x, int y)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId;
    event.button.button = SdlButton(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Kept within 1 .. 255 so that it fits the byte: 0 becomes 1 and 300 becomes 255.
    event.button.clicks = static_cast<Uint8>(std::clamp(clicks, 1, 255));
    event.button.x = x;
    event.button.y = y;
    return Push(event);
}

bool Wheel(unsigned windowId, int delta)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = windowId;
    // preciseY keeps the fraction while y truncates: a delta of 60 gives 0.5 and 0, and -240 gives
    // -2.0 and -2.
    event.wheel.preciseY = static_cast<float>(delta) / 120.0f;
    event.wheel.y = delta / 120;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return Push(event);
}

bool Key(unsigned windowId, const std::string& keyName, bool down, bool repeat)
{
    const SDL_Keycode key = SDL_GetKeyFromName(keyName.c_str());
    if (key == SDLK_UNKNOWN) {
        return false;
    }
    // The held state changes before the event is built, so a Shift press carries its own modifier
    // and its release does not.
    if (down) {
        heldModifiers |= ModifierOf(key);
    } else {
        heldModifiers &= ~ModifierOf(key);
    }
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = key;
    // The scancode is derived from the key so that code reading either field sees the same key.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = heldModifiers;
    return Push(event);
}

bool IsKeyName(const std::string& keyName) { return SDL_GetKeyFromName(keyName.c_str()) != SDLK_UNKNOWN; }

bool Text(unsigned windowId, const std::string& utf8)
{
    SDL_Event event;
    SDL_zero(event);
    static_assert(MAX_TEXT < sizeof(event.text.text), "the text and its end fit the event");
    // Longer text is refused whole, not split; the memcpy below copies the terminator as well.
    if (utf8.size() > MAX_TEXT) {
        return false;
    }
    event.type = SDL_TEXTINPUT;
    event.text.windowID = windowId;
    std::memcpy(event.text.text, utf8.c_str(), utf8.size() + 1);
    return Push(event);
}

bool Focus(unsigned windowId, bool gained)
{
    return PushWindowEvent(windowId, gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

bool MouseInside(unsigned windowId, bool entered)
{
    return PushWindowEvent(windowId, entered ? SDL_WINDOWEVENT_ENTER : SDL_WINDOWEVENT_LEAVE);
}

bool Expose(unsigned windowId) { return PushWindowEvent(windowId, SDL_WINDOWEVENT_EXPOSED); }

bool Shown(unsigned windowId, bool shown)
{
    // Shown true becomes a restore and false a minimise, as a window manager would report them.
    return PushWindowEvent(windowId, shown ? SDL_WINDOWEVENT_RESTORED : SDL_WINDOWEVENT_MINIMIZED);
}

bool Close(unsigned windowId) { return PushWindowEvent(windowId, SDL_WINDOWEVENT_CLOSE); }

// The quit event belongs to no window.
bool Quit()
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_QUIT;
    return Push(event);
}

} // namespace platform::inject
