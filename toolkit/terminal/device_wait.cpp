// Esc while the host waits for a device (see device_wait.h).
#include "toolkit/terminal/device_wait.h"

#include "toolkit/host/print_spooler.h"
#include "toolkit/terminal/input.h"
#include "toolkit/terminal/screen.h"

namespace {

// Called from the host's waits, also while a handle closes on the way out
// of an abandoned command: nothing may escape it.
bool EscGivesUp() {
  try {
    PresentScreen();
  } catch (...) {
  }
  return input::EscWhileWaiting();
}

}  // namespace

void InstallDeviceWaitKeys() {
  SetSpoolerGiveUpHook(EscGivesUp);
}

void RemoveDeviceWaitKeys() {
  SetSpoolerGiveUpHook(nullptr);
}
