// The program's session on the real terminal.
#include "toolkit/terminal/console.h"

#include <memory>

#include "toolkit/host/esc_delay.h"
#include "toolkit/host/standard_streams.h"
#include "toolkit/host/terminal.h"
#include "toolkit/terminal/device_wait.h"
#include "toolkit/terminal/input.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/screen_session.h"
#include "toolkit/terminal/session_links.h"

namespace {
std::unique_ptr<RealTerminal> terminal;
bool active = false;
}  // namespace

bool StartConsole(std::string& message) {
  if (active) return true;
  if (!RealTerminal::Available()) {
    message = "This program needs a terminal.";
    return false;
  }
  // Made once and kept after EndConsole, so a later session starts the same object again.
  if (!terminal) terminal = std::make_unique<RealTerminal>();
  if (!terminal->Start()) {
    message = "The terminal cannot be set up.";
    return false;
  }
  InstallTerminal(terminal.get());
  input::SetSource(nullptr);
  input::Reset();
  // Must follow Reset, which puts the delay back to DefaultEscDelayMs.
  if (const auto delay = EscDelayFromEnvironment()) input::SetEscDelay(*delay);
  StartScreen();
  LinkScreenAndInput();
  MousePresent = true;
  InstallDeviceWaitKeys();
  // Set only here, so after a failed start EndConsole does nothing and StartConsole can be tried
  // again.
  active = true;
  return true;
}

bool StartConsole() {
  std::string message;
  if (StartConsole(message)) return true;
  WriteStandardError(message + "\n");
  return false;
}

void EndConsole() {
  if (!active) return;
  // Cleared before the teardown, so a second call returns at once.
  active = false;
  RemoveDeviceWaitKeys();
  UnlinkScreenAndInput();
  // Drops input through CurrentTerminal, so it must run while this terminal is still installed,
  // before InstallTerminal(nullptr) below.
  input::DropTypeAhead();
  terminal->Stop();
  input::Reset();
  MouseOff();
  MousePresent = false;
  InstallTerminal(nullptr);
  ResetScreen();
}

bool ConsoleActive() {
  return active;
}
