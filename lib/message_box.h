// DIALTEXT's message box: a modal box of up to four centred lines and one
// "&Ok" button, the way the programs report errors and show short hints.
#pragma once

#include <cstdint>

#include "toolkit/host/pstring.h"

// Longer message-box and info-box lines are cut to this length.
inline constexpr std::size_t MessageLineLength = 60;

// Shows the box in the colours of kind (0 grey, 2 green, 3 red) and returns
// when it is closed: Enter, the button's hot key or a click on "&Ok", Esc or
// the right button, a click on the close box.
// On a screen too short for the box it returns at once, and the program
// is left a notice of the terminal's size for standard error (too_small_notice.h).
void MessageBox(const PString& line1, const PString& line2, const PString& line3,
                const PString& line4, std::uint8_t kind);
// The fewest screen rows on which a box of lineCount non-empty lines opens.
int MessageBoxRows(int lineCount);
