/*
 * Checks the date, time and weekday strings against literal results, with local time pinned to UTC
 * by the fixture. Weekday cases that depend on today first fix the clock with SetVirtualNow, so
 * the answer does not change with the day of the run. TearDown resets the clock and then the time
 * zone.
 */
#include "lib/dates.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

#include "toolkit/host/dos_clock.h"
#include "toolkit/host/testing/scoped_env.h"

namespace {

// Local time in these tests is UTC, whatever the machine says.
class DatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    utc_.emplace("TZ", "UTC");
    // The C library takes over a changed TZ when tzset runs, so the call has to follow the change.
    tzset();
  }
  void TearDown() override {
    SetVirtualNow(0);
    utc_.reset();
    tzset();
  }

 private:
  std::optional<ScopedEnv> utc_;
};

}  // namespace

TEST_F(DatesTest, DateAndTimeStrings) {
  EXPECT_EQ(DateString(5, 3, 1994), "05.03.1994");
  EXPECT_EQ(DateString(31, 12, 80), "31.12.80");
  EXPECT_EQ(DateString(123, 7, 65535), "12.07.6553");  // "00123" cut to 4, then 2
  EXPECT_EQ(TimeString(9, 7, 0), "09:07:00");
  EXPECT_EQ(TimeString(23, 59, 58), "23:59:58");
}

TEST_F(DatesTest, FileDateAndTimeStrings) {
  SearchRec e;
  e.time = PackDosTime(762880496);  // 1994-03-05 15:14:56
  EXPECT_EQ(FileDateString(e), "05.03.1994");
  EXPECT_EQ(FileTimeString(e), "15:14:56");
  e.time = 0;  // an entry without a valid stamp
  // Packed DOS dates count years from 1980; zero bits leave day and month at 0.
  EXPECT_EQ(FileDateString(e), "00.00.1980");
  EXPECT_EQ(FileTimeString(e), "00:00:00");
}

TEST_F(DatesTest, WeekdayName) {
  EXPECT_EQ(WeekdayName(1, 1, 94), "Samstag");
  EXPECT_EQ(WeekdayName(1, 1, 1994), "Samstag");
  EXPECT_EQ(WeekdayName(31, 12, 2099), "Donnerstag");
  SetVirtualNow(762707696);  // Thursday 1994-03-03 15:14:56
  EXPECT_EQ(WeekdayName(0, 0, 0), "Donnerstag");
  EXPECT_EQ(WeekdayName(1, 0, 1994), "Donnerstag");
  // Carried over into March this would be the 2nd, a Wednesday, so Thursday shows that today was
  // used.
  EXPECT_EQ(WeekdayName(30, 2, 1994), "Donnerstag");  // rejected: today
  EXPECT_EQ(WeekdayName(1, 1, 2100), "Donnerstag");
  EXPECT_EQ(WeekdayName(1, 1, 79), "Donnerstag");  // 1979: before the calendar
  SetVirtualNow(762448496);                        // Monday 1994-02-28
  EXPECT_EQ(WeekdayName(0, 0, 0), "Montag");
  SetVirtualNow(762880496 + 86400);  // Sunday 1994-03-06
  EXPECT_EQ(WeekdayName(0, 0, 0), "Sonntag");
}
