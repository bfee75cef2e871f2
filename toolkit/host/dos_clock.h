// Date and time, the 55 ms timer tick, and a virtual clock for tests.
#pragma once

#include <cstdint>
#include <ctime>

struct DosDate {
  int year, month, day, weekday;  // weekday 0 = Sunday
};
struct DosTime {
  int hour, minute, second, hundredths;
};

DosDate LocalDate();
DosTime LocalTime();
// Weekday (0 = Sunday) of a date from 1980-01-01 to 2099-12-31; -1 outside.
int WeekdayOf(int day, int month, int year);

// Modification time packed as DOS date and time (years held to 1980..2107).
std::uint32_t PackDosTime(std::time_t t);
void UnpackDosTime(std::uint32_t packed, DosDate& date, DosTime& time);

// Milliseconds of a monotonic clock; virtual while a test set it so.
std::int64_t ClockMs();
// Sleeps (virtual clock: advances it at once).
void SleepMs(std::int64_t ms);
// Timer ticks of 55 ms since start.
inline std::int64_t ClockTicks() {
  return ClockMs() / 55;
}

// Tests: switch the clock to virtual time starting at ms; AdvanceClock moves it.
void UseVirtualClock(std::int64_t startMs = 0);
void UseRealClock();
void AdvanceClock(std::int64_t ms);
// Tests: every read of the virtual clock moves it on by ms after the read
// (0: off, as UseVirtualClock leaves it), so that work which watches the
// clock without waiting takes time.
void SetVirtualClockStep(std::int64_t ms);
bool ClockIsVirtual();
// Tests: the date and time that LocalDate/LocalTime report (0 = the real one).
void SetVirtualNow(std::time_t t);
