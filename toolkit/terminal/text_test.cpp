/*
 * Checks the text services by exact value: repeated characters, upper-casing through the case
 * table, and numbers to and from text. The case table is state shared by the whole process, so the
 * test that changes an entry puts the default back before it ends. The two number readers are
 * driven by tables of rows, each giving a text, the expected success and the expected number.
 */
#include "toolkit/terminal/text.h"

#include <gtest/gtest.h>

TEST(Text, RepeatChar) {
  EXPECT_EQ(RepeatChar('x', 3), "xxx");
  EXPECT_EQ(RepeatChar(0xC4, 1), "\xC4");
  EXPECT_EQ(RepeatChar('x', 0), "");
  EXPECT_EQ(RepeatChar('x', -4), "");
  // The count is cut to 255, while zero and negative counts give an empty string.
  EXPECT_EQ(RepeatChar('x', 10000).size(), 255u);
}

TEST(Text, UpperCaseByTheDefaultTable) {
  EXPECT_EQ(UpperText("abc xyz 09{}"), "ABC XYZ 09{}");
  EXPECT_EQ(UpperChar(0x84), 0x8E);  // ä
  EXPECT_EQ(UpperChar(0x94), 0x99);  // ö
  EXPECT_EQ(UpperChar(0x81), 0x9A);  // ü
  EXPECT_EQ(UpperChar(0x82), 'E');   // é
  EXPECT_EQ(UpperChar(0xA4), 0xA5);  // ñ
  EXPECT_EQ(UpperChar(0x87), 0x80);  // ç
  EXPECT_EQ(UpperChar(0x98), 'Y');
  EXPECT_EQ(UpperChar(0xA0), 'A');
  EXPECT_EQ(UpperChar(0xE1), 0xE1);  // ß stays: beyond the table
  EXPECT_EQ(UpperChar(0xA6), 0xA6);
}

TEST(Text, CaseMapEntries) {
  SetCaseMapEntry(0x82, 0x90);  // é -> É as a country map might say
  SetCaseMapEntry(0xE1, 'S');   // outside 0x80..0xA5: ignored
  EXPECT_EQ(UpperChar(0x82), 0x90);
  EXPECT_EQ(UpperChar(0xE1), 0xE1);
  // Without this reset, the replaced entry would leak into later tests in the same process.
  ResetCaseMap();
  EXPECT_EQ(UpperChar(0x82), 'E');
}

TEST(Text, LongToTextAndHex) {
  EXPECT_EQ(LongToText(0), "0");
  EXPECT_EQ(LongToText(-42), "-42");
  EXPECT_EQ(LongToText(4096), "4096");
  // Its magnitude, 2^63, does not fit a signed 64-bit value; the digits come from the unsigned
  // negation.
  EXPECT_EQ(LongToText(INT64_MIN), "-9223372036854775808");
  EXPECT_EQ(LongToHex(0), "00000000");
  EXPECT_EQ(LongToHex(0xBEEF), "0000BEEF");
  EXPECT_EQ(LongToHex(0xFFFFFFFF), "FFFFFFFF");
}

TEST(Text, TextToLong) {
  // In "-$10" the sign is applied after the hexadecimal digits, giving -16. "- 1" fails because
  // blanks are skipped only before the sign.
  const struct {
    const char* text;
    bool ok;
    std::int32_t n;
  } cases[] = {
      {"123", true, 123},
      {"  123  ", true, 123},
      {"-17", true, -17},
      {"+17", true, 17},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"99999999999999999999", false, 0},
      {"$FF", true, 255},
      {"$ff", true, 255},
      {"$FFFFFFFF", true, -1},
      {"-$10", true, -16},
      {"$100000000", false, 0},
      {"$", false, 0},
      {"$G", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"-", false, 0},
      {"+-1", false, 0},
      {"1 2", false, 0},
      {"12a", false, 0},
      {"- 1", false, 0},
      {"\t1", false, 0},
  };
  for (const auto& c : cases) {
    // Starting from 99 shows that a refused text sets n to 0 rather than leaving it alone.
    std::int32_t n = 99;
    EXPECT_EQ(TextToLong(c.text, n), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(n, c.n) << '"' << c.text << '"';
  }
  std::int32_t n = 0;
  // The limit is tested before each digit is added, so the eleventh 1 is refused and the sum never
  // wraps.
  EXPECT_FALSE(TextToLong(std::string(10000, '1'), n));
  EXPECT_TRUE(TextToLong("$" + LongToHex(0x80000000u), n));
  EXPECT_EQ(n, INT32_MIN);
}

// The same rules, 64 bits wide: line numbers and positions past 2^31.
TEST(Text, TextToLong64) {
  // "$FFFFFFFF" fills only the low half here and stays positive, whereas the 32-bit reader gives
  // -1.
  const struct {
    const char* text;
    bool ok;
    std::int64_t n;
  } cases[] = {
      {" 1000000 ", true, 1000000},
      {"2147483648", true, 2147483648LL},
      {"9223372036854775807", true, INT64_MAX},
      {"-9223372036854775808", true, INT64_MIN},
      {"9223372036854775808", false, 0},
      {"$FFFFFFFF", true, 0xFFFFFFFFLL},
      {"$FFFFFFFFFFFFFFFF", true, -1},
      {"$10000000000000000", false, 0},
      {"-$10", true, -16},
      {"12a", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    std::int64_t n = 99;
    EXPECT_EQ(TextToLong64(c.text, n), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(n, c.n) << '"' << c.text << '"';
  }
}
