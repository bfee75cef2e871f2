/*
 * Checks the hex view's column layout against a table of row sizes, last positions and window
 * widths, then the offset text at fixed digit counts. The two meet where a window is too narrow
 * for every digit: the layout caps the count and the text keeps the low digits.
 */
#include "browser/hex_layout.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(HexLayout, RowsGrowWithTheDigitsTheFileNeedsAsFarAsTheWindowAllows) {
  const struct {
    int rowBytes;
    std::int64_t lastPos;
    // Sixteen-byte rows are digits + 69 long, so a tenth digit needs width 79; at 78, or even 51,
    // the count stops at nine.
    int width;
    // With 16-byte rows, six digits give 6 + 3 = 9, 9 + 50 = 59 and 59 + 16 = 75.
    int digits, pairColumn, charColumn, length;
  } cases[] = {
      {8, 0, 50, 5, 7, 32, 40},
      {8, 0x7FFF7, 50, 5, 7, 32, 40},  // the largest file of 8-byte rows
      {16, 0, 78, 6, 9, 59, 75},
      {16, 0xFFFFFF, 78, 6, 9, 59, 75},  // 16 MiB: as ever
      {16, 0x1000000, 78, 7, 10, 60, 76},
      {16, 0x40000480, 78, 8, 11, 61, 77},
      {16, 0xFFFFFFFFF, 78, 9, 12, 62, 78},   // 64 GiB fills the window
      {16, 0x1000000000, 78, 9, 12, 62, 78},  // no room for a tenth digit
      {16, 0x1000000000, 79, 10, 13, 63, 79},
      {16, INT64_MAX, 200, 16, 19, 69, 85},
      {16, 0x1000000, 51, 7, 10, 60, 76},  // a narrow window scrolls anyway
      {16, 0x1000000000, 51, 9, 12, 62, 78},
  };
  for (const auto& c : cases) {
    const HexLayout l = MakeHexLayout(c.rowBytes, c.lastPos, c.width);
    EXPECT_EQ(l.rowBytes, c.rowBytes);
    // std::hex stays set on the stream, so std::dec must precede the width.
    EXPECT_EQ(l.digits, c.digits) << std::hex << c.lastPos << " " << std::dec << c.width;
    EXPECT_EQ(l.pairColumn, c.pairColumn) << std::hex << c.lastPos;
    EXPECT_EQ(l.charColumn, c.charColumn) << std::hex << c.lastPos;
    EXPECT_EQ(l.length, c.length) << std::hex << c.lastPos;
  }
}

TEST(HexLayout, OffsetsShowTheirLastDigits) {
  EXPECT_EQ(HexOffset(0, 6), "000000");
  // Seven digits in six places: the leading 1 is dropped.
  EXPECT_EQ(HexOffset(0x1234560, 6), "234560");
  EXPECT_EQ(HexOffset(0x40000480, 8), "40000480");
  EXPECT_EQ(HexOffset(0xABCDEF012, 9), "ABCDEF012");
  EXPECT_EQ(HexOffset(INT64_MAX, 16), "7FFFFFFFFFFFFFFF");
}

}  // namespace
