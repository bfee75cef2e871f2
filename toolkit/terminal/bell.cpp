// The terminal's bell (see bell.h).
#include "toolkit/terminal/bell.h"

#include "toolkit/host/terminal.h"

void RingBell() {
  Terminal& t = CurrentTerminal();
  if (t.Started()) t.Write("\a");
}
