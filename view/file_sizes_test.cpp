/*
 * Checks the size formatters against tables of byte counts and the exact texts expected for them.
 * The rows sit where the form changes: at the 32-bit limit, at the last size that fits a width and
 * the first that doesn't, and at the largest 64-bit value. No state is shared, so the tests can
 * run in any order.
 */
#include "view/file_sizes.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

constexpr std::int64_t KiB = 1024, MiB = KiB * 1024, GiB = MiB * 1024, TiB = GiB * 1024;

TEST(FileSizes, DottedDigitsOnBothSidesOfThe32BitRange) {
  const struct {
    std::int64_t bytes;
    const char* text;
  } cases[] = {{0, "0"},
               {999, "999"},
               {1000, "1.000"},
               {1234567, "1.234.567"},
               {INT32_MAX, "2.147.483.647"},
               {INT32_MAX + std::int64_t{1}, "2.147.483.648"},
               {5 * GiB, "5.368.709.120"},
               {1000000000007, "1.000.000.000.007"},
               {INT64_MAX, "9.223.372.036.854.775.807"},
               {-5, "0"}};
  for (const auto& c : cases) EXPECT_EQ(DottedSize(c.bytes), c.text) << c.bytes;
}

// One byte short of 5.124 MB still shows 5.123 MB, as units round down. At width 4 the largest
// value passes through every unit to "7 EB".
TEST(FileSizes, AColumnShowsBytesWhileTheyFitThenTheSmallestUnitThatFits) {
  const struct {
    std::int64_t bytes;
    std::size_t width;
    const char* text;
  } cases[] = {
      {1234, 10, "1.234"},
      {99999999, 10, "99.999.999"},    // the widest that stays in bytes
      {100000000, 10, "97.656 KB"},    // 100.000.000 needs 11
      {999999999, 11, "999.999.999"},  // the files list's 11 columns
      {1000000000, 11, "976.562 KB"},  // the rest dropped
      {5 * GiB, 11, "5.120 MB"},       // 5.242.880 KB needs 12
      {5 * GiB + 4 * MiB - 1, 11, "5.123 MB"},
      {5 * GiB + 3 * GiB + 12345, 10, "8.192 MB"},
      {999 * GiB, 10, "999 GB"},  // 1.022.976 MB needs 12
      {3 * TiB, 10, "3.072 GB"},
      {INT64_MAX, 10, "8.191 PB"},
      {INT64_MAX, 4, "7 EB"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SizeInColumn(c.bytes, c.width), c.text) << c.bytes << " in " << c.width;
}

// With width 10, 99.999.999 KByte just fits although its text is longer, while 100.000.000 needs
// 11 digits and dots and moves on to MByte.
TEST(FileSizes, BytesUnitsStartAtKByte) {
  const struct {
    std::int64_t bytes;
    const char* text;
  } cases[] = {{1234, "1 KByte"},
               {8 * GiB + 12345, "8.388.620 KByte"},
               {99999999 * KiB + 1023, "99.999.999 KByte"},
               {100000000 * KiB, "97.656 MByte"},
               {INT64_MAX, "8.388.607 TByte"}};
  for (const auto& c : cases) EXPECT_EQ(SizeInBytesUnits(c.bytes, 10), c.text) << c.bytes;
}

}  // namespace
