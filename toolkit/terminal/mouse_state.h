// Where the mouse pointer is, and how fast a held button repeats. The input
// stream sets the position as the reader reaches each mouse item, so it
// belongs to the key just read; the mouse services (mouse.h) and the
// programs read it.
#pragma once

extern int MouseRow;     // 1-based, on the screen
extern int MouseColumn;  // 1-based, on the 80-column screen
// Ticks of 55 ms between the repeats of a held button.
extern int MouseRepeatTicks;
