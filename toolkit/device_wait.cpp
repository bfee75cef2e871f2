// Esc while the host waits for a device (see device_wait.h).
#include "toolkit/device_wait.h"

#include "toolkit/host/print_spooler.h"
#include "toolkit/input.h"
#include "toolkit/screen.h"

namespace {

bool EscGivesUp() {
  PresentScreen();
  return input::EscWhileWaiting();
}

}  // namespace

void InstallDeviceWaitKeys() {
  SetSpoolerGiveUpHook(EscGivesUp);
}

void RemoveDeviceWaitKeys() {
  SetSpoolerGiveUpHook(nullptr);
}
