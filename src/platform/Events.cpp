#include "platform/Events.h"

#include "platform/ForeignWindow.h"
#include "platform/SingleInstance.h"
#include "platform/TextEncoding.h"
#include "platform/VirtualKeys.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

namespace platform {

namespace {

// The modifier keys as the last key event told them. Events pushed into the
// queue (replays, tests) do not move SDL's own keyboard state, so both are
// asked.
Uint16 seenModifiers = KMOD_NONE;

// SDL sleeps until an event comes only on video drivers that can wake a
// waiting thread; on the others (offscreen, dummy) its wait looks at the
// queue every millisecond, which cost a paused game a few per cent of a core.
// There the wait looks this often instead.
constexpr Uint32 POLLED_WAIT_MS = 10;

bool DriverWaits()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) {
        return false;
    }
    for (const char* waiting : {"x11", "wayland", "windows", "cocoa"}) {
        if (std::strcmp(driver, waiting) == 0) {
            return true;
        }
    }
    return false;
}

bool WaitSdlEvent(SDL_Event& sdl)
{
    if (DriverWaits()) {
        return SDL_WaitEvent(&sdl) != 0;
    }
    while (!SDL_PollEvent(&sdl)) {
        if (!SDL_WasInit(SDL_INIT_EVENTS)) {
            return false;
        }
        SDL_Delay(POLLED_WAIT_MS);
    }
    return true;
}

// The window the mouse is over, once an event has told it; before that SDL's
// mouse focus answers.
bool mouseWindowKnown = false;
Uint32 mouseWindowId = 0;

KeyModifiers CurrentModifiers()
{
    const unsigned held = seenModifiers | static_cast<unsigned>(SDL_GetModState());
    KeyModifiers modifiers;
    modifiers.shift = (held & KMOD_SHIFT) != 0;
    modifiers.ctrl = (held & KMOD_CTRL) != 0;
    modifiers.alt = (held & KMOD_LALT) != 0;
    return modifiers;
}

void SetMouseWindow(Uint32 windowId)
{
    mouseWindowKnown = true;
    mouseWindowId = windowId;
}

// A move inside the window means the mouse is over it; while a button holds
// the mouse, moves outside the window arrive too.
void NoteMouseMove(const SDL_MouseMotionEvent& motion)
{
    SDL_Window* window = SDL_GetWindowFromID(motion.windowID);
    if (!window) {
        return;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const bool inside = motion.x >= 0 && motion.y >= 0 && motion.x < width && motion.y < height;
    if (inside) {
        SetMouseWindow(motion.windowID);
    } else if (mouseWindowId == motion.windowID) {
        SetMouseWindow(0);
    }
}

MouseButton ButtonOf(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return MouseButton::Left;
    case SDL_BUTTON_RIGHT: return MouseButton::Right;
    case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
    default: return MouseButton::Other;
    }
}

// The character a key types besides its key press where no text input
// comes: the editing keys and Ctrl with a letter.
int ControlCharacter(int virtualKey, const KeyModifiers& modifiers)
{
    if (modifiers.alt) {
        return 0;
    }
    switch (virtualKey) {
    case vk::Return: return 13;
    case vk::Tab: return 9;
    case vk::Back: return 8;
    case vk::Escape: return 27;
    default: break;
    }
    if (modifiers.ctrl && vk::A <= virtualKey && virtualKey < vk::A + 26) {
        return virtualKey - vk::A + 1;
    }
    return 0;
}

void TranslateWindowEvent(const SDL_WindowEvent& window, Event& event)
{
    switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        event.type = EventType::WindowClose;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        event.type = EventType::FocusGained;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // Keys released elsewhere send no key-up here.
        ResetModifiers();
        event.type = EventType::FocusLost;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        event.type = EventType::Exposed;
        break;
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_MINIMIZED:
        event.type = EventType::Hidden;
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        event.type = EventType::Shown;
        break;
    case SDL_WINDOWEVENT_ENTER:
        SetMouseWindow(window.windowID);
        event.type = EventType::MouseEntered;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        if (mouseWindowId == window.windowID) {
            SetMouseWindow(0);
        }
        event.type = EventType::MouseLeft;
        break;
    default:
        break;
    }
}

int WheelDelta(const SDL_MouseWheelEvent& wheel)
{
    float notches = wheel.preciseY != 0.0f ? wheel.preciseY : static_cast<float>(wheel.y);
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        notches = -notches;
    }
    return static_cast<int>(std::lround(notches * 120.0f));
}

void TranslateKey(const SDL_KeyboardEvent& key, Event& event)
{
    seenModifiers = key.keysym.mod;
    event.type = key.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
    event.virtualKey = VirtualKeyFromSdl(key.keysym.sym, key.keysym.scancode);
    event.repeat = key.repeat != 0;
    event.modifiers = CurrentModifiers();
    if (event.type == EventType::KeyDown) {
        event.character = ControlCharacter(event.virtualKey, event.modifiers);
    }
}

void TranslateText(const SDL_TextInputEvent& input, int codePage, Event& event)
{
    event.type = EventType::Text;
    event.modifiers = CurrentModifiers();
    const char* text = input.text;
    ConvertText(CodePageName(codePage), "UTF-8", text, std::strlen(text), event.text, "?");
}

void Translate(const SDL_Event& sdl, int codePage, Event& event)
{
    event = Event();
    switch (sdl.type) {
    case SDL_QUIT:
        event.type = EventType::Quit;
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(sdl.window, event);
        break;
    case SDL_MOUSEMOTION:
        NoteMouseMove(sdl.motion);
        event.type = EventType::MouseMove;
        event.x = sdl.motion.x;
        event.y = sdl.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        event.type = sdl.type == SDL_MOUSEBUTTONDOWN ? EventType::ButtonDown : EventType::ButtonUp;
        event.button = ButtonOf(sdl.button.button);
        event.clicks = sdl.button.clicks;
        event.x = sdl.button.x;
        event.y = sdl.button.y;
        event.modifiers = CurrentModifiers();
        break;
    case SDL_MOUSEWHEEL:
        event.type = EventType::Wheel;
        event.wheelDelta = WheelDelta(sdl.wheel);
        event.modifiers = CurrentModifiers();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(sdl.key, event);
        break;
    case SDL_TEXTINPUT:
        TranslateText(sdl.text, codePage, event);
        break;
    default:
        if (sdl.type == RaiseRequestEventType()) {
            event.type = EventType::RaiseRequest;
        }
        break;
    }
}

// A host window that has gone closes the game's window; SDL does not watch
// another program's window.
bool TakeHostWindowClose(Event& event)
{
    if (!TakeHostWindowLoss()) {
        return false;
    }
    event = Event();
    event.type = EventType::WindowClose;
    return true;
}

} // namespace

bool PollEvent(Event& event, int codePage)
{
    if (TakeHostWindowClose(event)) {
        return true;
    }
    SDL_Event sdl;
    if (!SDL_PollEvent(&sdl)) {
        return false;
    }
    Translate(sdl, codePage, event);
    return true;
}

// A host window gives the game no focus events, so the game never pauses
// and waits here while it draws in one: its end is seen before waiting.
bool WaitEvent(Event& event, int codePage)
{
    if (TakeHostWindowClose(event)) {
        return true;
    }
    SDL_Event sdl;
    if (!WaitSdlEvent(sdl)) {
        return false;
    }
    Translate(sdl, codePage, event);
    return true;
}

bool IsQuitPending()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        return false;
    }
    // SDL's signal handler only notes the signal; pumping queues the quit.
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

bool IsMouseInWindow(unsigned windowId)
{
    if (!mouseWindowKnown) {
        SDL_Window* focus = SDL_GetMouseFocus();
        return focus != nullptr && SDL_GetWindowID(focus) == windowId;
    }
    return mouseWindowId != 0 && mouseWindowId == windowId;
}

void ResetModifiers() { seenModifiers = KMOD_NONE; }

} // namespace platform
