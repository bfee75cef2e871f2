// Dates and times as texts. The weekday of a given date comes from the
// calendar routine of the host layer (WeekdayOf), which keeps DOS's range of
// 1980 to 2099; today's date comes from the clock, virtual in tests.
#include "lib/dates.h"

#include "lib/text_utils.h"
#include "toolkit/host/dos_clock.h"
#include "toolkit/terminal/text.h"

namespace {

constexpr const char* kWeekdays[7] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                      "Donnerstag", "Freitag", "Samstag"};

PString Number(std::uint16_t n) {
  return Cut(LongToText(n), 4);
}
PString TwoDigits(std::uint16_t n) {
  return RightChars("00" + Number(n), 2);
}

}  // namespace

PString DateString(std::uint16_t day, std::uint16_t month, std::uint16_t year) {
  return TwoDigits(day) + "." + TwoDigits(month) + "." + Number(year);
}

PString TimeString(std::uint16_t hour, std::uint16_t minute, std::uint16_t second) {
  return TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

PString FileDateString(const SearchRec& entry) {
  DosDate d{};
  DosTime t{};
  UnpackDosTime(entry.time, d, t);
  return DateString(static_cast<std::uint16_t>(d.day), static_cast<std::uint16_t>(d.month),
                    static_cast<std::uint16_t>(d.year));
}

PString FileTimeString(const SearchRec& entry) {
  DosDate d{};
  DosTime t{};
  UnpackDosTime(entry.time, d, t);
  return TimeString(static_cast<std::uint16_t>(t.hour), static_cast<std::uint16_t>(t.minute),
                    static_cast<std::uint16_t>(t.second));
}

PString WeekdayName(std::uint16_t day, std::uint16_t month, std::uint16_t year) {
  int weekday = -1;
  if (day != 0 && month != 0 && year != 0)
    weekday = WeekdayOf(day, month, year < 100 ? 1900 + year : year);
  if (weekday < 0 || weekday > 6) weekday = LocalDate().weekday;
  if (weekday < 0 || weekday > 6) weekday = 0;
  return kWeekdays[weekday];
}
