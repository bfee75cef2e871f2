// Keyboard: PC key codes, scan code in the high byte, character in the low
// byte (0 for extended keys). Mouse buttons arrive as pseudo-keys with
// character 0 (mouse.h).
#pragma once

#include <cstdint>

using KeyCode = std::uint16_t;

bool KeyReady();
// Waits for the next key (presents the screen first).
KeyCode NextKey();
// For long work, which waits for nothing: polls without waiting; true when
// Esc has been typed, which is then taken with every key typed before it.
// Other keys stay for NextKey.
bool EscTyped();

// Some key codes the programs name.
inline constexpr KeyCode KeyEsc = 0x011B;
inline constexpr KeyCode KeyEnter = 0x1C0D;
inline constexpr KeyCode KeyCtrlJ = 0x240A;
inline constexpr KeyCode KeyTab = 0x0F09;
inline constexpr KeyCode KeyShiftTab = 0x0F00;
inline constexpr KeyCode KeyBackspace = 0x0E08;
inline constexpr KeyCode KeySpace = 0x3920;
inline constexpr KeyCode KeyCtrlBreak = 0x0000;
inline constexpr KeyCode KeyF1 = 0x3B00;
inline constexpr KeyCode KeyF3 = 0x3D00;
inline constexpr KeyCode KeyF7 = 0x4100;
inline constexpr KeyCode KeyF8 = 0x4200;
inline constexpr KeyCode KeyHome = 0x4700;
inline constexpr KeyCode KeyUp = 0x4800;
inline constexpr KeyCode KeyPgUp = 0x4900;
inline constexpr KeyCode KeyLeft = 0x4B00;
inline constexpr KeyCode KeyRight = 0x4D00;
inline constexpr KeyCode KeyEnd = 0x4F00;
inline constexpr KeyCode KeyDown = 0x5000;
inline constexpr KeyCode KeyPgDn = 0x5100;
inline constexpr KeyCode KeyIns = 0x5200;
inline constexpr KeyCode KeyDel = 0x5300;
inline constexpr KeyCode KeyCtrlLeft = 0x7300;
inline constexpr KeyCode KeyCtrlRight = 0x7400;
inline constexpr KeyCode KeyCtrlEnd = 0x7500;
inline constexpr KeyCode KeyCtrlPgDn = 0x7600;
inline constexpr KeyCode KeyCtrlHome = 0x7700;
inline constexpr KeyCode KeyCtrlPgUp = 0x8400;
inline constexpr KeyCode KeyAltH = 0x2300;

// The key code of Ctrl with a letter: Ctrl-K is 0x250B.
KeyCode CtrlKey(char letter);
// The key code of a plain character as the PC keyboard gives it ('a' 0x1E61).
KeyCode CharKey(std::uint8_t ch);
// The key code of Alt with a letter or digit: Alt-H is 0x2300.
KeyCode AltKey(char letter);
