// Date, time and the monotonic clock.
//
// The monotonic clock counts milliseconds since the program started (so the
// 55 ms ticks count from 0 as the PC's did from midnight, only smaller). In
// tests it can be switched to virtual time: SleepMs then advances the clock at
// once instead of waiting, so an animation or a mouse repeat costs no real
// time. The date and time can be fixed separately with SetVirtualNow. Work
// that watches the clock without waiting (long walks) moves a virtual clock
// on only with a step per read, which tests set.
//
// DOS time stamps are local time. The DOS date counts years from 1980 in seven
// bits; a host time before 1980 is held at 1 January 1980 00:00:00, one after
// 2107 at 31 December 2107 23:59:58 (the last value DOS can store).
#include "toolkit/host/dos_clock.h"

#include <atomic>
#include <cerrno>
#include <chrono>

namespace {

const auto programStart = std::chrono::steady_clock::now();
std::atomic<bool> virtualClock{false};
std::atomic<std::int64_t> virtualMs{0};
std::atomic<std::int64_t> virtualStep{0};
std::atomic<std::time_t> virtualNow{0};

bool IsLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int m, int y) {
  static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : Days[m - 1];
}

// Weekday of a valid Gregorian date, 0 = Sunday.
int Weekday(int d, int m, int y) {
  static constexpr int Offset[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + Offset[m - 1] + d) % 7;
}

std::tm LocalTm(std::time_t t) {
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) tm = std::tm{};
  return tm;
}

}  // namespace

DosDate LocalDate() {
  const std::time_t fixed = virtualNow.load();
  const std::tm tm = LocalTm(fixed != 0 ? fixed : std::time(nullptr));
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_wday};
}

DosTime LocalTime() {
  const std::time_t fixed = virtualNow.load();
  if (fixed != 0) {
    const std::tm tm = LocalTm(fixed);
    return {tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
  }
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const std::tm tm = LocalTm(ts.tv_sec);
  return {tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ts.tv_nsec / 10000000)};
}

int WeekdayOf(int day, int month, int year) {
  if (year < 1980 || year > 2099 || month < 1 || month > 12) return -1;
  if (day < 1 || day > DaysInMonth(month, year)) return -1;
  return Weekday(day, month, year);
}

std::uint32_t PackDosTime(std::time_t t) {
  const std::tm tm = LocalTm(t);
  const int year = tm.tm_year + 1900;
  if (year < 1980) return (1u << 5 | 1u) << 16;  // 1980-01-01 00:00:00
  if (year > 2107) return ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);
  const std::uint32_t date =
      static_cast<std::uint32_t>((year - 1980) << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  const std::uint32_t time =
      static_cast<std::uint32_t>(tm.tm_hour << 11 | tm.tm_min << 5 | (tm.tm_sec / 2));
  return date << 16 | time;
}

void UnpackDosTime(std::uint32_t packed, DosDate& date, DosTime& time) {
  const std::uint32_t d = packed >> 16;
  const std::uint32_t t = packed & 0xFFFF;
  date.year = 1980 + static_cast<int>(d >> 9);
  date.month = static_cast<int>((d >> 5) & 0x0F);
  date.day = static_cast<int>(d & 0x1F);
  date.weekday = (date.month >= 1 && date.month <= 12 && date.day >= 1)
                     ? Weekday(date.day, date.month, date.year)
                     : -1;
  time.hour = static_cast<int>(t >> 11);
  time.minute = static_cast<int>((t >> 5) & 0x3F);
  time.second = static_cast<int>(t & 0x1F) * 2;
  time.hundredths = 0;
}

std::int64_t ClockMs() {
  if (virtualClock.load()) return virtualMs.fetch_add(virtualStep.load());
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               programStart)
      .count();
}

void SleepMs(std::int64_t ms) {
  if (ms <= 0) return;
  if (virtualClock.load()) {
    virtualMs += ms;
    return;
  }
  timespec left{static_cast<std::time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void UseVirtualClock(std::int64_t startMs) {
  virtualMs = startMs;
  virtualStep = 0;
  virtualClock = true;
}

void UseRealClock() {
  virtualClock = false;
}

void AdvanceClock(std::int64_t ms) {
  if (ms > 0) virtualMs += ms;
}

void SetVirtualClockStep(std::int64_t ms) {
  virtualStep = ms > 0 ? ms : 0;
}

bool ClockIsVirtual() {
  return virtualClock.load();
}

void SetVirtualNow(std::time_t t) {
  virtualNow = t;
}
