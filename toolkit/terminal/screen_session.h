// The screen's side of starting and ending a session (console, virtual
// screen), and what the input side needs of the presentation.
#pragma once

// Takes the size and colours of the current terminal: a blank grid of its
// rows (or the loaded font's) x 80, full-screen text window, cursor hidden.
void StartScreen();
// Back to the state without a terminal (25 rows, colour, nothing shown).
void ResetScreen();
// The terminal was given back (SetScreenMode at the end): true until the
// next StartScreen.
bool ScreenHandedBack();
// Terminal columns left of screen column 1.
int ScreenColumnOffset();
// The terminal lost what it showed (resize, continue after a stop).
void InvalidateScreen();
// Called when SetScreenMode gives the terminal back, before it does (the
// input side drops keys typed ahead there); nullptr: nothing.
void SetHandBackHook(void (*hook)());
