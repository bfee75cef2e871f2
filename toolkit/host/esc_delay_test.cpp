/*
 * Feeds EscDelayFrom a table of texts, valid and malformed, without touching the environment.
 */
#include "toolkit/host/esc_delay.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(EscDelayFrom, TakesWholeMillisecondsInRangeAndNothingElse) {
  // The limit is tested after each digit: the run of nines is refused at its fifth, 99999 being
  // over 10000, long before an int could overflow.
  const struct {
    const char* value;
    std::optional<int> ms;
  } cases[] = {
      {nullptr, std::nullopt},
      {"", std::nullopt},
      {"100", 100},
      {"25", 25},
      {"0", 0},
      {"0040", 40},
      {"10000", 10000},
      {"10001", std::nullopt},
      {"99999999999999", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {" 50", std::nullopt},
      {"50 ", std::nullopt},
      {"50ms", std::nullopt},
      {"1.5", std::nullopt},
      {"0x10", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "(unset)" : c.value);
    EXPECT_EQ(EscDelayFrom(c.value), c.ms);
  }
}

}  // namespace
