// Pauses and the error beep.
#pragma once

// Presents the screen, then sleeps (virtual clock in tests).
void PauseMs(int ms);
// 700 Hz for 100 ms on the PC; the terminal's bell here.
void ErrorBeep();
