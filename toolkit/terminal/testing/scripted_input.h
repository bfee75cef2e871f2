// Test support: a script as the source of the toolkit's input stream.
//
// Design note. The script delivers its next item whenever the program waits
// (a resize of the virtual terminal is taken first, as a read of the real
// one takes it). A polling loop (KeyReady, MouseButtonDown) gets the next
// item only on its second poll in a row that finds nothing, so that a loop
// throwing away typed-ahead keys does not eat the script while a polling
// loop still sees it. An empty script makes a wait end the script
// (Exhausted; a lone ESC is settled first, the virtual clock moved on to its
// deadline), and so does a polling loop that spins on an empty script. A
// wait for a device (the print spooler) takes the next item at each look,
// but an empty script does not end that wait: the device may still end by
// itself. Long work looks the same way, taking no resize. A pause that a key
// may end (WaitAtMost) takes the next item at once too, a hold up to the
// pause's end; on an empty script the pause's time passes and nothing ends.
#pragma once

#include <cstdint>

#include "toolkit/terminal/input.h"

// What the script holds.
class InputScript {
 public:
  virtual ~InputScript() = default;
  // Puts the next scripted thing into the stream, as if the user acted while
  // the program waited. deadlineMs is the clock value the caller waits until
  // (-1: forever). False when the script is empty (after its idle hook ran).
  virtual bool Deliver(std::int64_t deadlineMs) = 0;
  // The program waits for more than the script holds; must not return.
  [[noreturn]] virtual void Exhausted() = 0;
};

class ScriptedInput : public input::Source {
 public:
  explicit ScriptedInput(InputScript& script) : script_(script) {}

  void ResetIdle() override;
  void Wait() override;
  void Poll() override;
  void LookWhileDeviceWaits() override;
  void LookDuringWork() override;
  void WaitAtMost(int ms) override;

 private:
  InputScript& script_;
  int emptyPolls_ = 0;  // polls in a row that found nothing
  long spins_ = 0;      // polls in a row on an empty script
};
