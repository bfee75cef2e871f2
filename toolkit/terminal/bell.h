// The terminal's bell, which stands in for the PC speaker's beep. Below the
// screen (a BEL in the plain text output) and the timer's ErrorBeep, which
// both ring it, so neither calls the other.
#pragma once

// Rings the bell of the current terminal; nothing without a terminal.
void RingBell();
