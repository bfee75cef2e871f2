// Telling the user that the terminal is too small for a window: a short
// message box that says how large the terminal is and what it needs, or,
// where not even that box fits, the notice that the program writes on
// standard error once it has given the terminal back (too_small_notice.h).
#pragma once

#include "lib/too_small_notice.h"

// False when the screen has rowsNeeded rows (or rowsNeeded is 0). Else the
// user is told, in the box or (where the box does not fit) by the notice,
// and the answer is true: the window is not to be opened. False after the
// box too, when the terminal was made tall enough while it was up; the
// caller then places its window on the screen as it is now.
bool TerminalTooSmall(int rowsNeeded);
