#pragma once

// The key codes the game's input speaks: the classic virtual-key numbers
// (letters 65-90, digits 48-57, F1-F12 112-123, arrows 37-40 ...). Keys
// without such a number are 0 and never reach the game.
namespace platform::vk {

constexpr int Back = 8;
constexpr int Tab = 9;
constexpr int Clear = 12;
constexpr int Return = 13;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int Menu = 18; // Alt
constexpr int Pause = 19;
constexpr int Capital = 20; // Caps Lock
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int Prior = 33; // Page Up
constexpr int Next = 34;  // Page Down
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Select = 41;
constexpr int Execute = 43;
constexpr int Snapshot = 44; // Print Screen
constexpr int Insert = 45;
constexpr int Delete = 46;
constexpr int Help = 47;
constexpr int Digit0 = 48; // to Digit0 + 9
constexpr int A = 65;      // to A + 25
constexpr int LeftWindows = 91;
constexpr int RightWindows = 92;
constexpr int Apps = 93;
constexpr int Sleep = 95;
constexpr int Numpad0 = 96; // to Numpad0 + 9
constexpr int Multiply = 106;
constexpr int Add = 107;
constexpr int Separator = 108;
constexpr int Subtract = 109;
constexpr int Decimal = 110;
constexpr int Divide = 111;
constexpr int F1 = 112; // to F1 + 23 (F24)
constexpr int NumLock = 144;
constexpr int ScrollLock = 145;
constexpr int Semicolon = 186;    // ;:
constexpr int Plus = 187;         // =+
constexpr int Comma = 188;        // ,<
constexpr int Minus = 189;        // -_
constexpr int Period = 190;       // .>
constexpr int Slash = 191;        // /?
constexpr int Grave = 192;        // `~
constexpr int LeftBracket = 219;  // [{
constexpr int Backslash = 220;    // \|
constexpr int RightBracket = 221; // ]}
constexpr int Quote = 222;        // '"
constexpr int Oem102 = 226;       // the extra key beside left Shift

} // namespace platform::vk

namespace platform {

// The virtual-key code of an SDL key (its key code and scan code), or 0. A
// letter or digit is taken from the key code where the keyboard layout
// gives one, else from the key's position, so that non-Latin layouts still
// have their A to Z.
int VirtualKeyFromSdl(int keycode, int scancode);

} // namespace platform
