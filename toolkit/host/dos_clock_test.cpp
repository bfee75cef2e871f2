/*
 * Drives the clock through its test controls: virtual milliseconds, a step per read, and a fixed
 * date and time, then checks weekdays and packed DOS stamps. The controls are global to the
 * process, so the fixture puts them back after each test.
 */
#include "toolkit/host/dos_clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include "toolkit/host/testing/scoped_env.h"

namespace {

// Local time in these tests is UTC, whatever the machine says.
class DosClockTest : public ::testing::Test {
 protected:
  // TZ has to be set before tzset(), which reads it; localtime_r() need not look at the variable
  // again by itself.
  void SetUp() override {
    utc_.emplace("TZ", "UTC");
    tzset();
  }
  void TearDown() override {
    utc_.reset();
    tzset();
    SetVirtualNow(0);
    UseRealClock();
  }

 private:
  // Optional, so that TearDown can destroy it before calling tzset() rather than leave that to the
  // fixture's destructor.
  std::optional<ScopedEnv> utc_;
};

}  // namespace

TEST_F(DosClockTest, VirtualClockAdvancesWithoutWaiting) {
  UseVirtualClock(1000);
  EXPECT_TRUE(ClockIsVirtual());
  EXPECT_EQ(ClockMs(), 1000);
  SleepMs(3600 * 1000);  // an hour, at once
  EXPECT_EQ(ClockMs(), 1000 + 3600 * 1000);
  AdvanceClock(55 * 2);
  // Sets the time outright, so the 110 ms just added are gone.
  UseVirtualClock(0);
  AdvanceClock(109);
  // Ticks are rounded down: 109 / 55 is 1, and one more millisecond makes 2.
  EXPECT_EQ(ClockTicks(), 1);
  AdvanceClock(1);
  EXPECT_EQ(ClockTicks(), 2);
  SleepMs(-5);
  AdvanceClock(-5);
  EXPECT_EQ(ClockMs(), 110);
  UseRealClock();
  EXPECT_FALSE(ClockIsVirtual());
  const std::int64_t a = ClockMs();
  // Not a strict comparison, as two real reads may fall within the same millisecond.
  EXPECT_GE(ClockMs(), a);
}

TEST_F(DosClockTest, AStepPerReadMovesTheVirtualClockOn) {
  UseVirtualClock(100);
  SetVirtualClockStep(10);
  EXPECT_EQ(ClockMs(), 100);
  EXPECT_EQ(ClockMs(), 110);
  SleepMs(5);
  // The second read returned 110 and left the clock at 120; the sleep adds 5.
  EXPECT_EQ(ClockMs(), 125);
  SetVirtualClockStep(0);
  // Still 10 further, because the step of the previous read was added after that read.
  EXPECT_EQ(ClockMs(), 135);
  EXPECT_EQ(ClockMs(), 135);
  SetVirtualClockStep(10);
  UseVirtualClock(0);  // starts without a step
  EXPECT_EQ(ClockMs(), 0);
  EXPECT_EQ(ClockMs(), 0);
}

TEST_F(DosClockTest, VirtualNowFixesDateAndTime) {
  SetVirtualNow(762880496);  // 1994-03-05 15:14:56 UTC, a Saturday
  const DosDate d = LocalDate();
  EXPECT_EQ(d.year, 1994);
  EXPECT_EQ(d.month, 3);
  EXPECT_EQ(d.day, 5);
  EXPECT_EQ(d.weekday, 6);
  const DosTime t = LocalTime();
  EXPECT_EQ(t.hour, 15);
  EXPECT_EQ(t.minute, 14);
  EXPECT_EQ(t.second, 56);
}

TEST_F(DosClockTest, WeekdayWithinTheDosCalendar) {
  EXPECT_EQ(WeekdayOf(1, 1, 1980), 2);  // Tuesday
  EXPECT_EQ(WeekdayOf(1, 1, 1994), 6);  // Saturday
  EXPECT_EQ(WeekdayOf(29, 2, 2000), 2);
  EXPECT_EQ(WeekdayOf(31, 12, 2099), 4);
  EXPECT_EQ(WeekdayOf(29, 2, 1995), -1);
  // Refused for its year, before the length of February matters.
  EXPECT_EQ(WeekdayOf(29, 2, 2100), -1);
  EXPECT_EQ(WeekdayOf(31, 12, 1979), -1);
  EXPECT_EQ(WeekdayOf(1, 1, 2100), -1);
  EXPECT_EQ(WeekdayOf(0, 1, 1990), -1);
  EXPECT_EQ(WeekdayOf(1, 13, 1990), -1);
}

TEST_F(DosClockTest, PackAndUnpackDosTime) {
  const std::uint32_t p = PackDosTime(762880496);  // 1994-03-05 15:14:56
  EXPECT_EQ(p >> 16, (14u << 9) | (3u << 5) | 5u);
  // Seconds are stored halved, 56 as 28, so an odd second would come back one lower.
  EXPECT_EQ(p & 0xFFFF, (15u << 11) | (14u << 5) | 28u);
  DosDate d{};
  DosTime t{};
  UnpackDosTime(p, d, t);
  EXPECT_EQ(d.year, 1994);
  EXPECT_EQ(d.month, 3);
  EXPECT_EQ(d.day, 5);
  // The weekday is not in the packed value; unpacking computes it from the date.
  EXPECT_EQ(d.weekday, 6);
  EXPECT_EQ(t.hour, 15);
  EXPECT_EQ(t.minute, 14);
  EXPECT_EQ(t.second, 56);

  // Years held to 1980..2107.
  UnpackDosTime(PackDosTime(0), d, t);  // 1970
  EXPECT_EQ(d.year, 1980);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 1);
  EXPECT_EQ(t.hour, 0);
  UnpackDosTime(PackDosTime(static_cast<std::time_t>(5000000000LL)), d, t);  // 2128
  EXPECT_EQ(d.year, 2107);
  EXPECT_EQ(d.month, 12);
  EXPECT_EQ(d.day, 31);
  // The highest stored value is 29, which unpacks to 58.
  EXPECT_EQ(t.second, 58);
}
