// PC key codes by name: the scan code in the high byte, the character in the
// low byte (0 for an extended key). The lowest module of the terminal layer:
// the key decoder, the input stream, the keyboard and mouse services and the
// key tables above them all take their codes from here, so no table needs a
// raw code. Mouse buttons arrive as pseudo-keys with character 0.
#pragma once

#include <cstdint>

using KeyCode = std::uint16_t;

// Keys that carry a character.
inline constexpr KeyCode KeyEsc = 0x011B;
inline constexpr KeyCode KeyEnter = 0x1C0D;
inline constexpr KeyCode KeyTab = 0x0F09;
inline constexpr KeyCode KeyBackspace = 0x0E08;
inline constexpr KeyCode KeyCtrlBackspace = 0x0E7F;
inline constexpr KeyCode KeySpace = 0x3920;
inline constexpr KeyCode KeyComma = 0x332C;
inline constexpr KeyCode KeySlash = 0x352F;
inline constexpr KeyCode KeyEquals = 0x0D3D;

// Ctrl with a letter: the letter's scan code and its control character.
inline constexpr KeyCode KeyCtrlA = 0x1E01;
inline constexpr KeyCode KeyCtrlB = 0x3002;
inline constexpr KeyCode KeyCtrlC = 0x2E03;
inline constexpr KeyCode KeyCtrlD = 0x2004;
inline constexpr KeyCode KeyCtrlE = 0x1205;
inline constexpr KeyCode KeyCtrlF = 0x2106;
inline constexpr KeyCode KeyCtrlG = 0x2207;
inline constexpr KeyCode KeyCtrlH = 0x2308;
inline constexpr KeyCode KeyCtrlI = 0x1709;
inline constexpr KeyCode KeyCtrlJ = 0x240A;
inline constexpr KeyCode KeyCtrlK = 0x250B;
inline constexpr KeyCode KeyCtrlL = 0x260C;
inline constexpr KeyCode KeyCtrlM = 0x320D;
inline constexpr KeyCode KeyCtrlN = 0x310E;
inline constexpr KeyCode KeyCtrlO = 0x180F;
inline constexpr KeyCode KeyCtrlP = 0x1910;
inline constexpr KeyCode KeyCtrlQ = 0x1011;
inline constexpr KeyCode KeyCtrlR = 0x1312;
inline constexpr KeyCode KeyCtrlS = 0x1F13;
inline constexpr KeyCode KeyCtrlT = 0x1414;
inline constexpr KeyCode KeyCtrlU = 0x1615;
inline constexpr KeyCode KeyCtrlV = 0x2F16;
inline constexpr KeyCode KeyCtrlW = 0x1117;
inline constexpr KeyCode KeyCtrlX = 0x2D18;
inline constexpr KeyCode KeyCtrlY = 0x1519;
inline constexpr KeyCode KeyCtrlZ = 0x2C1A;
// Ctrl with a sign: Ctrl-@ (character 0), Ctrl-\, Ctrl-], Ctrl-^, Ctrl-_.
inline constexpr KeyCode KeyCtrlAt = 0x0300;
inline constexpr KeyCode KeyCtrlBackslash = 0x2B1C;
inline constexpr KeyCode KeyCtrlRightBracket = 0x1B1D;
inline constexpr KeyCode KeyCtrlCaret = 0x071E;
inline constexpr KeyCode KeyCtrlUnderscore = 0x0C1F;

// The keypad with Num Lock on: digits, signs and Enter.
inline constexpr KeyCode KeyPad0 = 0x5230;
inline constexpr KeyCode KeyPad1 = 0x4F31;
inline constexpr KeyCode KeyPad2 = 0x5032;
inline constexpr KeyCode KeyPad3 = 0x5133;
inline constexpr KeyCode KeyPad4 = 0x4B34;
inline constexpr KeyCode KeyPad5 = 0x4C35;
inline constexpr KeyCode KeyPad6 = 0x4D36;
inline constexpr KeyCode KeyPad7 = 0x4737;
inline constexpr KeyCode KeyPad8 = 0x4838;
inline constexpr KeyCode KeyPad9 = 0x4939;
inline constexpr KeyCode KeyPadStar = 0x372A;
inline constexpr KeyCode KeyPadPlus = 0x4E2B;
inline constexpr KeyCode KeyPadMinus = 0x4A2D;
inline constexpr KeyCode KeyPadDot = 0x532E;
inline constexpr KeyCode KeyPadEnter = KeyEnter;

// Extended keys (character 0).
inline constexpr KeyCode KeyCtrlBreak = 0x0000;
inline constexpr KeyCode KeyShiftTab = 0x0F00;
inline constexpr KeyCode KeyAltBackspace = 0x0E00;
inline constexpr KeyCode KeyAltEnter = 0x1C00;
inline constexpr KeyCode KeyAltTab = 0xA500;
inline constexpr KeyCode KeyAltO = 0x1800;
inline constexpr KeyCode KeyAltLeftBracket = 0x1A00;
inline constexpr KeyCode KeyAltH = 0x2300;

// Cursor and editing keys, plain, with Ctrl and with Alt (Shift gives the
// plain key). KeyCenter is the keypad's 5 without Num Lock.
inline constexpr KeyCode KeyHome = 0x4700;
inline constexpr KeyCode KeyUp = 0x4800;
inline constexpr KeyCode KeyPgUp = 0x4900;
inline constexpr KeyCode KeyLeft = 0x4B00;
inline constexpr KeyCode KeyCenter = 0x4C00;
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
inline constexpr KeyCode KeyCtrlUp = 0x8D00;
inline constexpr KeyCode KeyCtrlCenter = 0x8F00;
inline constexpr KeyCode KeyCtrlDown = 0x9100;
inline constexpr KeyCode KeyCtrlIns = 0x9200;
inline constexpr KeyCode KeyCtrlDel = 0x9300;
inline constexpr KeyCode KeyAltHome = 0x9700;
inline constexpr KeyCode KeyAltUp = 0x9800;
inline constexpr KeyCode KeyAltPgUp = 0x9900;
inline constexpr KeyCode KeyAltLeft = 0x9B00;
inline constexpr KeyCode KeyAltRight = 0x9D00;
inline constexpr KeyCode KeyAltEnd = 0x9F00;
inline constexpr KeyCode KeyAltDown = 0xA000;
inline constexpr KeyCode KeyAltPgDn = 0xA100;
inline constexpr KeyCode KeyAltIns = 0xA200;
inline constexpr KeyCode KeyAltDel = 0xA300;

// Function keys, plain, with Shift, Ctrl and Alt.
inline constexpr KeyCode KeyF1 = 0x3B00;
inline constexpr KeyCode KeyF2 = 0x3C00;
inline constexpr KeyCode KeyF3 = 0x3D00;
inline constexpr KeyCode KeyF4 = 0x3E00;
inline constexpr KeyCode KeyF5 = 0x3F00;
inline constexpr KeyCode KeyF6 = 0x4000;
inline constexpr KeyCode KeyF7 = 0x4100;
inline constexpr KeyCode KeyF8 = 0x4200;
inline constexpr KeyCode KeyF9 = 0x4300;
inline constexpr KeyCode KeyF10 = 0x4400;
inline constexpr KeyCode KeyF11 = 0x8500;
inline constexpr KeyCode KeyF12 = 0x8600;
inline constexpr KeyCode KeyShiftF1 = 0x5400;
inline constexpr KeyCode KeyShiftF2 = 0x5500;
inline constexpr KeyCode KeyShiftF3 = 0x5600;
inline constexpr KeyCode KeyShiftF4 = 0x5700;
inline constexpr KeyCode KeyShiftF5 = 0x5800;
inline constexpr KeyCode KeyShiftF6 = 0x5900;
inline constexpr KeyCode KeyShiftF7 = 0x5A00;
inline constexpr KeyCode KeyShiftF8 = 0x5B00;
inline constexpr KeyCode KeyShiftF9 = 0x5C00;
inline constexpr KeyCode KeyShiftF10 = 0x5D00;
inline constexpr KeyCode KeyShiftF11 = 0x8700;
inline constexpr KeyCode KeyShiftF12 = 0x8800;
inline constexpr KeyCode KeyCtrlF1 = 0x5E00;
inline constexpr KeyCode KeyCtrlF2 = 0x5F00;
inline constexpr KeyCode KeyCtrlF3 = 0x6000;
inline constexpr KeyCode KeyCtrlF4 = 0x6100;
inline constexpr KeyCode KeyCtrlF5 = 0x6200;
inline constexpr KeyCode KeyCtrlF6 = 0x6300;
inline constexpr KeyCode KeyCtrlF7 = 0x6400;
inline constexpr KeyCode KeyCtrlF8 = 0x6500;
inline constexpr KeyCode KeyCtrlF9 = 0x6600;
inline constexpr KeyCode KeyCtrlF10 = 0x6700;
inline constexpr KeyCode KeyCtrlF11 = 0x8900;
inline constexpr KeyCode KeyCtrlF12 = 0x8A00;
inline constexpr KeyCode KeyAltF1 = 0x6800;
inline constexpr KeyCode KeyAltF2 = 0x6900;
inline constexpr KeyCode KeyAltF3 = 0x6A00;
inline constexpr KeyCode KeyAltF4 = 0x6B00;
inline constexpr KeyCode KeyAltF5 = 0x6C00;
inline constexpr KeyCode KeyAltF6 = 0x6D00;
inline constexpr KeyCode KeyAltF7 = 0x6E00;
inline constexpr KeyCode KeyAltF8 = 0x6F00;
inline constexpr KeyCode KeyAltF9 = 0x7000;
inline constexpr KeyCode KeyAltF10 = 0x7100;
inline constexpr KeyCode KeyAltF11 = 0x8B00;
inline constexpr KeyCode KeyAltF12 = 0x8C00;

// A typed character that CP437 lacks (a letter of Greek, Cyrillic, Polish,
// CJK, ...): a pseudo-key whose character TypedChar (keyboard.h) gives.
inline constexpr KeyCode TypedCharKey = 0xE900;

// Mouse pseudo-keys: a press of the left, right or middle button, left and
// right held together, motion with a button held, a held button's repeat.
inline constexpr KeyCode MouseLeftKey = 0xEF00;
inline constexpr KeyCode MouseRightKey = 0xEE00;
inline constexpr KeyCode MouseBothKey = 0xED00;
inline constexpr KeyCode MouseMiddleKey = 0xEC00;
inline constexpr KeyCode MouseEventKey = 0xE800;
inline constexpr KeyCode MouseRepeatKey = 0xE700;
