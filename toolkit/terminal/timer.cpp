// Pauses and the error beep.
#include "toolkit/terminal/timer.h"

#include "toolkit/host/dos_clock.h"
#include "toolkit/terminal/bell.h"
#include "toolkit/terminal/screen.h"

void PauseMs(int ms) {
  PresentScreen();
  SleepMs(ms);
}

void ErrorBeep() {
  RingBell();
}
