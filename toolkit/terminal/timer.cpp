// Pauses and the error beep.
#include "toolkit/terminal/timer.h"

#include "toolkit/host/dos_clock.h"
#include "toolkit/host/terminal.h"
#include "toolkit/terminal/screen.h"

void PauseMs(int ms) {
  PresentScreen();
  SleepMs(ms);
}

void ErrorBeep() {
  Terminal& t = CurrentTerminal();
  // Before the terminal has started, nothing is written and the beep is silently dropped.
  if (t.Started()) t.Write("\a");
}
