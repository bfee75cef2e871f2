// The colour module: the default colour sets of the dialogs, the colour kinds
// that turn a copy of them into the grey, green or red look, and the settings
// that every dialog shares.
#pragma once

#include <cstdint>

#include "toolkit/terminal/keyboard.h"
#include "toolkit/windows/color_set.h"

// Colour kinds.
inline constexpr std::uint8_t ColorKindGrey = 0;
inline constexpr std::uint8_t ColorKindGreen = 2;  // help and hints
inline constexpr std::uint8_t ColorKindRed = 3;    // errors and warnings

// c := the default colour set (31 pairs).
void GetColorSet(ColorSet& c);
// b := the default button colours (11 pairs).
void GetButtonColorSet(ButtonColorSet& b);
// Apply a kind to a set: only the bytes the kind names change; any kind other
// than 0, 2 and 3 changes nothing.
void SetDialogColorKind(ColorSet& c, std::uint8_t kind);
void SetButtonColorKind(ButtonColorSet& b, std::uint8_t kind);

// Shared settings (module data for the whole run).
// Receives every key that a dialog loop throws away.
extern KeyCode LastKey;
// Milliseconds per stage of the growing effect when a window opens.
extern int ExplodeDelay;
// Character of the mouse cursor (the font loader switches it while a font
// with its own cursor character is loaded).
extern std::uint8_t MouseCursorChar;

// The scroll-bar arrows the library gives the toolkit: filled triangles
// instead of the plain arrows 0x1B, 0x1A, 0x18, 0x19.
inline constexpr std::uint8_t ScrollArrowLeft = 0x11;
inline constexpr std::uint8_t ScrollArrowRight = 0x10;
inline constexpr std::uint8_t ScrollArrowUp = 0x1E;
inline constexpr std::uint8_t ScrollArrowDown = 0x1F;

// Gives the shared settings their start values and applies the library's
// choices to the toolkit (mouse repeat every tick, the scroll-bar arrows).
// Every program runs it at start.
void InitSharedSettings();
