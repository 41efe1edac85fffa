/*
 * Maps an SDL key, given by its key code and scan code, to the game's virtual-key number.
 * VirtualKeyFromSdl asks FromKeycode first, which goes by the character the layout gives, and
 * falls back to FromScancode, which goes by the key's position. Keypad keys go by position only.
 * Each table returns 0 for a key it does not list, so a key that neither table lists yields 0.
 */
#include "platform/VirtualKeys.h"

#include <SDL.h>

namespace platform {

namespace {

// The ranges rely on SDL's scan codes running in order within each group; for example
// SDL_SCANCODE_C is two after SDL_SCANCODE_A and gives vk::A + 2 = 67.
int FromScancode(int scancode)
{
    if (SDL_SCANCODE_A <= scancode && scancode <= SDL_SCANCODE_Z) {
        return vk::A + (scancode - SDL_SCANCODE_A);
    }
    // SDL orders the digit row 1 to 9 and then 0, so 0 is taken apart; scan code 3 gives Digit0 +
    // 1 + 2 = 51.
    if (SDL_SCANCODE_1 <= scancode && scancode <= SDL_SCANCODE_9) {
        return vk::Digit0 + 1 + (scancode - SDL_SCANCODE_1);
    }
    if (scancode == SDL_SCANCODE_0) {
        return vk::Digit0;
    }
    // The keypad has the same order; KP_0 is mapped in the switch below.
    if (SDL_SCANCODE_KP_1 <= scancode && scancode <= SDL_SCANCODE_KP_9) {
        return vk::Numpad0 + 1 + (scancode - SDL_SCANCODE_KP_1);
    }
    if (SDL_SCANCODE_F1 <= scancode && scancode <= SDL_SCANCODE_F12) {
        return vk::F1 + (scancode - SDL_SCANCODE_F1);
    }
    if (SDL_SCANCODE_F13 <= scancode && scancode <= SDL_SCANCODE_F24) {
        // F13 follows F12 in the game's numbering: F13 is F1 + 12 = 124, and F24 is F1 + 23 = 135.
        return vk::F1 + 12 + (scancode - SDL_SCANCODE_F13);
    }
    switch (scancode) {
    case SDL_SCANCODE_KP_0: return vk::Numpad0;
    case SDL_SCANCODE_KP_MULTIPLY: return vk::Multiply;
    case SDL_SCANCODE_KP_PLUS: return vk::Add;
    case SDL_SCANCODE_KP_COMMA: return vk::Separator;
    case SDL_SCANCODE_KP_MINUS: return vk::Subtract;
    case SDL_SCANCODE_KP_PERIOD: return vk::Decimal;
    case SDL_SCANCODE_KP_DIVIDE: return vk::Divide;
    // The keypad's Enter cannot be told from the main Return key.
    case SDL_SCANCODE_KP_ENTER: return vk::Return;
    case SDL_SCANCODE_SEMICOLON: return vk::Semicolon;
    case SDL_SCANCODE_EQUALS: return vk::Plus;
    case SDL_SCANCODE_COMMA: return vk::Comma;
    case SDL_SCANCODE_MINUS: return vk::Minus;
    case SDL_SCANCODE_PERIOD: return vk::Period;
    case SDL_SCANCODE_SLASH: return vk::Slash;
    case SDL_SCANCODE_GRAVE: return vk::Grave;
    case SDL_SCANCODE_LEFTBRACKET: return vk::LeftBracket;
    case SDL_SCANCODE_BACKSLASH: return vk::Backslash;
    case SDL_SCANCODE_RIGHTBRACKET: return vk::RightBracket;
    case SDL_SCANCODE_APOSTROPHE: return vk::Quote;
    case SDL_SCANCODE_NONUSBACKSLASH: return vk::Oem102;
    default: return 0;
    }
}

// SDL's key codes for letters and digits are their lower-case characters, so 'q' gives A + 16 =
// 81.
int FromKeycode(int keycode)
{
    if ('a' <= keycode && keycode <= 'z') {
        return vk::A + (keycode - 'a');
    }
    // Here 0 to 9 run in order, so 0 needs no case of its own.
    if ('0' <= keycode && keycode <= '9') {
        return vk::Digit0 + (keycode - '0');
    }
    switch (keycode) {
    case SDLK_BACKSPACE: return vk::Back;
    case SDLK_TAB: return vk::Tab;
    case SDLK_CLEAR: return vk::Clear;
    case SDLK_RETURN: return vk::Return;
    case SDLK_RETURN2: return vk::Return;
    // The left and right Shift, Ctrl and Alt keys share one code each.
    case SDLK_LSHIFT: return vk::Shift;
    case SDLK_RSHIFT: return vk::Shift;
    case SDLK_LCTRL: return vk::Control;
    case SDLK_RCTRL: return vk::Control;
    case SDLK_LALT: return vk::Menu;
    case SDLK_RALT: return vk::Menu;
    case SDLK_PAUSE: return vk::Pause;
    case SDLK_CAPSLOCK: return vk::Capital;
    case SDLK_ESCAPE: return vk::Escape;
    case SDLK_SPACE: return vk::Space;
    case SDLK_PAGEUP: return vk::Prior;
    case SDLK_PAGEDOWN: return vk::Next;
    case SDLK_END: return vk::End;
    case SDLK_HOME: return vk::Home;
    case SDLK_LEFT: return vk::Left;
    case SDLK_UP: return vk::Up;
    case SDLK_RIGHT: return vk::Right;
    case SDLK_DOWN: return vk::Down;
    case SDLK_SELECT: return vk::Select;
    case SDLK_EXECUTE: return vk::Execute;
    case SDLK_PRINTSCREEN: return vk::Snapshot;
    case SDLK_INSERT: return vk::Insert;
    case SDLK_DELETE: return vk::Delete;
    case SDLK_HELP: return vk::Help;
    case SDLK_LGUI: return vk::LeftWindows;
    case SDLK_RGUI: return vk::RightWindows;
    case SDLK_APPLICATION: return vk::Apps;
    case SDLK_SLEEP: return vk::Sleep;
    case SDLK_NUMLOCKCLEAR: return vk::NumLock;
    case SDLK_SCROLLLOCK: return vk::ScrollLock;
    default: return 0;
    }
}

} // namespace

int VirtualKeyFromSdl(int keycode, int scancode)
{
    // The keypad keeps its own codes whatever Num Lock says, as the
    // position-based codes do.
    const bool keypad = SDL_SCANCODE_KP_DIVIDE <= scancode && scancode <= SDL_SCANCODE_KP_PERIOD;
    if (!keypad) {
        // A zero result falls through to the position table. This happens, for example, with a
        // punctuation key, whose character this switch does not list but whose position
        // FromScancode does.
        if (int code = FromKeycode(keycode)) {
            return code;
        }
    }
    return FromScancode(scancode);
}

} // namespace platform
