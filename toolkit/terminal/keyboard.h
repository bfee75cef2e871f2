// Keyboard services: PC key codes (key_codes.h names them), read from the
// toolkit's input stream. Mouse buttons arrive as pseudo-keys (mouse.h).
#pragma once

#include <cstdint>

#include "toolkit/terminal/key_codes.h"

bool KeyReady();
// Waits at most ms for a key, presenting nothing: true when one is ready,
// which then stays for NextKey. One wait for the terminal, so a pause costs
// no wake-ups.
bool KeyReadyWithin(int ms);
// Waits for the next key (presents the screen first).
KeyCode NextKey();
// For long work, which waits for nothing: polls without waiting; true when
// Esc has been typed, which is then taken with every key typed before it.
// Other keys stay for NextKey.
bool EscTyped();

// The character of the key NextKey gave last: for TypedCharKey the character
// that CP437 lacks, for any other key its character as Unicode (a CP437
// byte's glyph, the ASCII character; 0 for a key without one).
char32_t TypedChar();
// The key code of a typed character: its CP437 key, or TypedCharKey.
KeyCode KeyOfChar(char32_t ch);

// The key code of Ctrl with a letter: Ctrl-K is 0x250B.
KeyCode CtrlKey(char letter);
// The key code of a plain character as the PC keyboard gives it ('a' 0x1E61).
KeyCode CharKey(std::uint8_t ch);
// The key code of Alt with a letter or digit: Alt-H is 0x2300.
KeyCode AltKey(char letter);
