// The program's session on the real terminal.
#include "toolkit/console.h"

#include <cstdio>
#include <memory>

#include "toolkit/device_wait.h"
#include "toolkit/host/esc_delay.h"
#include "toolkit/host/terminal.h"
#include "toolkit/input.h"
#include "toolkit/mouse.h"
#include "toolkit/screen.h"
#include "toolkit/screen_session.h"

namespace {
// Created at the first start and kept after EndConsole, so a later StartConsole starts the same
// object again.
std::unique_ptr<RealTerminal> terminal;
bool active = false;
}  // namespace

bool StartConsole(std::string& message) {
  // Starting twice succeeds without repeating the setup, and message is left as it was.
  if (active) return true;
  if (!RealTerminal::Available()) {
    message = "This program needs a terminal on standard input and output.";
    return false;
  }
  if (!terminal) terminal = std::make_unique<RealTerminal>();
  if (!terminal->Start()) {
    message = "The terminal cannot be set up.";
    return false;
  }
  // Installed only once Start has succeeded, so both failure returns leave nothing for EndConsole
  // to undo.
  InstallTerminal(terminal.get());
  input::SetScript(nullptr);
  input::Reset();
  if (const auto delay = EscDelayFromEnvironment()) input::SetEscDelay(*delay);
  StartScreen();
  MousePresent = true;
  InstallDeviceWaitKeys();
  active = true;
  return true;
}

bool StartConsole() {
  std::string message;
  if (StartConsole(message)) return true;
  std::fprintf(stderr, "%s\n", message.c_str());
  return false;
}

void EndConsole() {
  if (!active) return;
  // Cleared before the teardown, so another EndConsole returns at once.
  active = false;
  RemoveDeviceWaitKeys();
  input::DropTypeAhead();
  terminal->Stop();
  input::Reset();
  MouseOff();
  MousePresent = false;
  // The object itself lives on in terminal; only the installed pointer is withdrawn, after Stop.
  InstallTerminal(nullptr);
  ResetScreen();
}

bool ConsoleActive() {
  return active;
}
