#include "toolkit/host/cp437.h"

#include <gtest/gtest.h>

#include <set>

TEST(Cp437, ControlAndSpecialGlyphs) {
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  EXPECT_EQ(Cp437ToUnicode(1), U'\u263A');
  EXPECT_EQ(Cp437ToUnicode(10), U'\u25D9');
  EXPECT_EQ(Cp437ToUnicode(27), U'\u2190');
  EXPECT_EQ(Cp437ToUnicode(31), U'\u25BC');
  EXPECT_EQ(Cp437ToUnicode(127), U'\u2302');
  EXPECT_EQ(Cp437ToUnicode('A'), U'A');
  EXPECT_EQ(Cp437ToUnicode(0x81), U'\u00FC');
  EXPECT_EQ(Cp437ToUnicode(0xE1), U'\u00DF');
  EXPECT_EQ(Cp437ToUnicode(0xFA), U'\u00B7');
  EXPECT_EQ(Cp437ToUnicode(0xFF), U'\u00A0');
}

TEST(Cp437, EveryByteHasItsOwnGlyphAndComesBack) {
  std::set<char32_t> seen;
  for (int b = 1; b < 256; ++b) {
    const char32_t cp = Cp437ToUnicode(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(seen.insert(cp).second) << "byte " << b;
    std::uint8_t back = 0;
    ASSERT_TRUE(UnicodeToCp437(cp, back)) << "byte " << b;
    EXPECT_EQ(back, b);
  }
}

TEST(Cp437, AsciiControlsStandForThemselves) {
  std::uint8_t b = 0xFF;
  EXPECT_TRUE(UnicodeToCp437(7, b));
  EXPECT_EQ(b, 7);
  EXPECT_TRUE(UnicodeToCp437(0x7F, b));
  EXPECT_EQ(b, 0x7F);
  EXPECT_FALSE(UnicodeToCp437(U'\u20AC', b));  // the euro sign: none
}

TEST(Cp437, Utf8Conversions) {
  EXPECT_EQ(Cp437("Größe"),
            "Gr\x94\xE1"
            "e");
  EXPECT_EQ(Cp437("«»│─┼■·"), "\xAE\xAF\xB3\xC4\xC5\xFE\xFA");
  EXPECT_EQ(Cp437("a€b"), "ab");
  EXPECT_EQ(Cp437ToUtf8("\x01\x0A\x7F\x94"), "☺◙⌂ö");
  EXPECT_EQ(Cp437ToUtf8(std::string("\0x", 2)), " x");
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Cp437(Cp437ToUtf8(all)), all);
}

TEST(Cp437, MalformedUtf8IsDroppedNeverDecodedToControls) {
  EXPECT_EQ(Cp437("a\x80"
                  "b"),
            "ab");                 // stray continuation
  EXPECT_EQ(Cp437("a\xC3"), "a");  // cut at the end
  EXPECT_EQ(Cp437("a\xC3"
                  "b"),
            "ab");                       // broken sequence resumes
  EXPECT_EQ(Cp437("\xC1\x9B"), "");      // overlong ESC
  EXPECT_EQ(Cp437("\xE0\x80\x9B"), "");  // overlong ESC, three bytes
  EXPECT_EQ(Cp437("\xED\xA0\x80"), "");  // surrogate
  EXPECT_EQ(Cp437("\xF4\x90\x80\x80"
                  "x"),
            "x");  // beyond Unicode
}
