/*
 * Checks the character to scan code mapping by sampling each branch of ScanCodeOf, then bytes
 * outside the printable range.
 */
#include "toolkit/terminal/scan_code.h"

#include <gtest/gtest.h>

namespace {

TEST(ScanCode, PrintableCharactersShiftedOrNot) {
  const struct {
    char ch;
    std::uint8_t scan;
  } cases[] = {
      {'a', 0x1E}, {'A', 0x1E}, {'q', 0x10}, {'m', 0x32}, {'Z', 0x2C}, {'1', 0x02},
      {'!', 0x02}, {'9', 0x0A}, {'(', 0x0A}, {'0', 0x0B}, {')', 0x0B}, {'-', 0x0C},
      {'+', 0x0D}, {'{', 0x1A}, {']', 0x1B}, {':', 0x27}, {'"', 0x28}, {'~', 0x29},
      {'|', 0x2B}, {'<', 0x33}, {'.', 0x34}, {'?', 0x35}, {' ', 0x39},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScanCodeOf(static_cast<std::uint8_t>(c.ch)), c.scan) << c.ch;
}

TEST(ScanCode, OtherBytesHaveNone) {
  // 0x1F and 0x7F sit just outside the printable range, next to space and '~'. Enter (0x0D) and
  // Esc (0x1B) also give 0, though they are keys.
  for (int b : {0x00, 0x0D, 0x1B, 0x1F, 0x7F, 0x80, 0x84, 0xFF})
    EXPECT_EQ(ScanCodeOf(static_cast<std::uint8_t>(b)), 0) << b;
}

}  // namespace
