// Test support: a script as the input stream's source (see scripted_input.h).
#include "toolkit/terminal/testing/scripted_input.h"

#include "toolkit/host/dos_clock.h"

namespace {

// Polls of an empty script before a polling loop counts as spinning on it.
constexpr long SpinLimit = 100000;

}  // namespace

void ScriptedInput::ResetIdle() {
  emptyPolls_ = 0;
  spins_ = 0;
}

void ScriptedInput::Wait() {
  const std::int64_t deadline = input::NextDeadline();
  input::TakeResize();
  if (script_.Deliver(deadline)) return;
  if (input::SequencePending()) {
    const std::int64_t settles = input::SequenceDeadline();
    // Moves the clock only if it is virtual and the deadline still lies ahead. The script is not
    // ended in this round, as the settled sequence may have given the program input.
    if (ClockIsVirtual() && settles > ClockMs()) AdvanceClock(settles - ClockMs());
    input::SettleSequence();
    return;
  }
  script_.Exhausted();
}

void ScriptedInput::Poll() {
  input::TakeResize();
  if (++emptyPolls_ < 2) return;
  emptyPolls_ = 0;
  if (script_.Deliver(input::NextDeadline())) {
    spins_ = 0;
    return;
  }
  // Counts failed deliveries, one for two polls, so the script ends at the 100001st, after 200002
  // empty polls with no ResetIdle between.
  if (++spins_ > SpinLimit) {
    spins_ = 0;
    script_.Exhausted();
  }
}

void ScriptedInput::WaitAtMost(int ms) {
  input::TakeResize();
  // Taken before Deliver, because a scripted hold moves the clock itself and must stop at this
  // pause's end.
  const std::int64_t until = ClockMs() + ms;
  if (script_.Deliver(until)) return;
  SleepMs(ms);
}

void ScriptedInput::LookWhileDeviceWaits() {
  input::TakeResize();
  if (!script_.Deliver(input::NextDeadline()) && input::SequencePending()) input::SettleSequence();
}

void ScriptedInput::LookDuringWork() {
  if (!script_.Deliver(input::NextDeadline()) && input::SequencePending()) input::SettleSequence();
}
