/*
 * Checks how answers are read, through one table of inputs, and the percentage arithmetic, through
 * single cases from zero to the top of the 64-bit range.
 */
#include "browser/goto_answer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Kind = GotoTarget::Kind;

TEST(GotoAnswer, LinesPercentsAndOffsets) {
  const struct {
    const char* answer;
    Kind kind;
    std::int64_t value;
  } cases[] = {
      // Lines, as AskGotoLine reads them.
      {"16", Kind::Line, 16},
      {" 42 ", Kind::Line, 42},
      {"$10", Kind::Line, 16},
      {"1000000", Kind::Line, 1000000},
      {"3000000000", Kind::Line, 3000000000LL},
      {"0", Kind::Invalid, 0},
      {"-5", Kind::Invalid, 0},
      {"12a", Kind::Invalid, 0},
      {"", Kind::Invalid, 0},
      {"   ", Kind::Invalid, 0},
      // Percents of the file.
      {"50%", Kind::Percent, 50},
      {"0%", Kind::Percent, 0},
      {"100%", Kind::Percent, 100},
      {" 25 % ", Kind::Percent, 25},
      {"101%", Kind::Invalid, 0},
      {"-1%", Kind::Invalid, 0},
      {"%", Kind::Invalid, 0},
      {"5%%", Kind::Invalid, 0},
      // Byte offsets, decimal or hexadecimal.
      {"@0", Kind::Offset, 0},
      {"@1234", Kind::Offset, 1234},
      {"@$FF", Kind::Offset, 255},
      {"@$100000000", Kind::Offset, 0x100000000LL},
      {" @ 7", Kind::Offset, 7},
      {"@-1", Kind::Invalid, 0},
      {"@", Kind::Invalid, 0},
      {"@x", Kind::Invalid, 0},
      {"5@", Kind::Invalid, 0},
  };
  for (const auto& c : cases) {
    const GotoTarget t = ReadGotoAnswer(c.answer);
    EXPECT_EQ(t.kind, c.kind) << '"' << c.answer << '"';
    // For a rejected answer the kind alone counts; its value is not compared.
    if (c.kind != Kind::Invalid) {
      EXPECT_EQ(t.value, c.value) << '"' << c.answer << '"';
    }
  }
}

TEST(GotoAnswer, PercentPositionsAreExactAndRoundedDown) {
  EXPECT_EQ(PercentPosition(1000, 50), 500);
  EXPECT_EQ(PercentPosition(999, 50), 499);
  EXPECT_EQ(PercentPosition(999, 100), 999);
  // 7 * 99 / 100 is 6.93, so rounding to the nearest would give 7 here.
  EXPECT_EQ(PercentPosition(7, 99), 6);
  EXPECT_EQ(PercentPosition(0, 50), 0);
  // Multiplying INT64_MAX by the percentage first would overflow; splitting it into hundreds and a
  // remainder keeps the full value.
  EXPECT_EQ(PercentPosition(INT64_MAX, 100), INT64_MAX);
  // INT64_MAX ends in 07, so the remainder adds 7 * 50 / 100 = 3 and the sum is the half, rounded
  // down.
  EXPECT_EQ(PercentPosition(INT64_MAX, 50), INT64_MAX / 2);
}

}  // namespace
