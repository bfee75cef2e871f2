// Stand-in clock used until the host's clock module is linked in: every
// definition is weak, so the real one replaces it.
#include <chrono>
#include <thread>

#include "toolkit/host/dos_clock.h"

namespace {
bool isVirtual = false;
std::int64_t virtualNow = 0;
}  // namespace

__attribute__((weak)) std::int64_t ClockMs() {
  if (isVirtual) return virtualNow;
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
__attribute__((weak)) void SleepMs(std::int64_t ms) {
  if (ms <= 0) return;
  if (isVirtual) {
    virtualNow += ms;
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
__attribute__((weak)) void UseVirtualClock(std::int64_t startMs) {
  isVirtual = true;
  virtualNow = startMs;
}
__attribute__((weak)) void UseRealClock() {
  isVirtual = false;
}
__attribute__((weak)) void AdvanceClock(std::int64_t ms) {
  if (isVirtual && ms > 0) virtualNow += ms;
}
__attribute__((weak)) bool ClockIsVirtual() {
  return isVirtual;
}
