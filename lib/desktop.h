// The desktop: the patterned background under all windows of a program run,
// and the exit screen that wipes it, gives the terminal back and writes the
// closing line on the normal screen.
#pragma once

#include <cstdint>

#include "toolkit/host/pstring.h"

struct Desktop {
  std::uint16_t savedMode = 3;  // ScreenMode when the desktop was set up
  std::uint8_t patternChar = 177;
  std::uint8_t patternAttr = 0x5F;
  std::uint8_t savedAttr = 0x07;  // TextAttribute when the desktop was set up
  // The covered area, columns x1..x2 and rows y1..y2, 1-based.
  int x1 = 1, y1 = 1, x2 = 80, y2 = 25;
};

// Medium shade white on magenta on a colour screen, yellow on brown on a
// Sunday; light shade black on light grey on a monochrome screen.
void DesktopPattern(std::uint8_t& patternChar, std::uint8_t& patternAttr);
// On: the top bit of an attribute selects the bright backgrounds; off: it
// makes the text blink again.
void SetBrightBackgrounds(bool on);
// Prepares the desktop and clears the screen.
void InitDesktop(int x1, int y1, int x2, int y2, Desktop& d);
// Draws the pattern row by row, 5 ms a row.
void DrawDesktop(Desktop& d);
// Redraws rows fromRow..toRow at once (0: the first / the last row), after
// taking the screen's present width and height.
void RedrawDesktop(int fromRow, int toRow, Desktop& d);
// The exit screen: wipes the screen from the bottom up, sets the saved mode
// (the terminal is given back), writes closingText when it is not empty and
// throws away keys typed ahead.
void CloseDesktop(const PString& closingText, Desktop& d);
