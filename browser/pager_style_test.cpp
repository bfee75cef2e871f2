/*
 * Pins the attribute bytes and colour numbers that pager markup turns into. Small builders make
 * the styles, and two tables run them through PagerAttribute, one for a colour screen and one for
 * a monochrome one, against rows of different looks. The last test checks the colour maps on their
 * own, with values written out here instead of taken from the palette tables the code reads.
 */
#include "browser/pager_style.h"

#include <gtest/gtest.h>

namespace {

PagerStyle Bold() {
  PagerStyle s;
  s.bold = true;
  return s;
}
PagerStyle Underline() {
  PagerStyle s;
  s.underline = true;
  return s;
}
PagerStyle BoldUnderline() {
  PagerStyle s = Bold();
  s.underline = true;
  return s;
}
PagerStyle Reverse() {
  PagerStyle s;
  s.reverse = true;
  return s;
}
// Either colour may be -1, which leaves the row's own in place.
PagerStyle Colors(int fg, int bg) {
  PagerStyle s;
  s.fg = static_cast<std::int8_t>(fg);
  s.bg = static_cast<std::int8_t>(bg);
  return s;
}
PagerStyle BoldColor(int fg) {
  PagerStyle s = Colors(fg, -1);
  s.bold = true;
  return s;
}

constexpr std::uint8_t WindowText = 0x30;      // black on cyan
constexpr std::uint8_t BlockText = 0x1E;       // yellow on blue
constexpr std::uint8_t MonoWindowText = 0x70;  // reversed
constexpr std::uint8_t MonoNormal = 0x07;

}  // namespace

TEST(PagerStyle, AttributesOnAColourScreen) {
  // The row 0x30 has foreground 0 on background 3. Bold with underline first makes the foreground
  // blue, 1, then sets the bright bit: 9, so 0x39. Colour 3 would vanish on background 3, so its
  // bright bit is flipped: 0x3B. Black that the style itself gives becomes 8 when bold, not 15.
  struct Case {
    const char* what;
    PagerStyle style;
    std::uint8_t row, attr;
  } cases[] = {
      {"plain keeps the row's", {}, WindowText, WindowText},
      {"bold black is bright white", Bold(), WindowText, 0x3F},
      {"underline is blue", Underline(), WindowText, 0x31},
      {"bold underline bright blue", BoldUnderline(), WindowText, 0x39},
      {"reverse swaps", Reverse(), WindowText, 0x03},
      {"a colour on the row's background", Colors(4, -1), WindowText, 0x34},
      {"bold colour is bright", BoldColor(4), WindowText, 0x3C},
      {"bold black given stays grey", BoldColor(0), WindowText, 0x38},
      {"the background's own colour", Colors(3, -1), WindowText, 0x3B},
      {"a background given", Colors(-1, 1), WindowText, 0x10},
      {"underline on blue is cyan", Underline(), BlockText, 0x13},
      {"bold on a bright text", Bold(), BlockText, 0x1E},
      {"bright background", Colors(15, 8), WindowText, 0x8F},
      {"black on black", Colors(0, 0), WindowText, 0x08},
  };
  // EXPECT_EQ goes on after a failure, so the text tells which case failed.
  for (const Case& c : cases) EXPECT_EQ(PagerAttribute(c.style, c.row, true), c.attr) << c.what;
}

// As a monochrome adapter shows them: bold 0x0F, underlined 0x01, both 0x09,
// reverse against the row's look; colours are not shown.
TEST(PagerStyle, AttributesOnAMonochromeScreen) {
  // The row's bright bit survives an underline only where the row is not reversed: 0x0F gives
  // 0x09, while 0x70 gives 0x01.
  struct Case {
    const char* what;
    PagerStyle style;
    std::uint8_t row, attr;
  } cases[] = {
      {"plain", {}, MonoWindowText, MonoWindowText},
      {"bold", Bold(), MonoWindowText, 0x0F},
      {"underline", Underline(), MonoWindowText, 0x01},
      {"both", BoldUnderline(), MonoWindowText, 0x09},
      {"reverse in a reversed row", Reverse(), MonoWindowText, 0x07},
      {"reverse in a normal row", Reverse(), MonoNormal, 0x70},
      {"a colour", Colors(4, 1), MonoWindowText, MonoWindowText},
      {"a bold colour", BoldColor(4), MonoNormal, 0x0F},
      {"underline in a bold row", Underline(), 0x0F, 0x09},
  };
  for (const Case& c : cases) EXPECT_EQ(PagerAttribute(c.style, c.row, false), c.attr) << c.what;
}

TEST(PagerStyle, ColourMaps) {
  // Red and blue trade their bits between the two orders: ANSI 3 (binary 011) is PC 6 (110).
  const int pcOfAnsi[] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int a = 0; a < 8; ++a) {
    EXPECT_EQ(PcColorOfAnsi(a), pcOfAnsi[a]);
    EXPECT_EQ(PcColorOfXterm(a), pcOfAnsi[a]);
    EXPECT_EQ(PcColorOfXterm(a + 8), pcOfAnsi[a] + 8);
  }
  // Each VGA colour is its own nearest.
  const int vga[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                          {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                          {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                          {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(NearestPcColor(vga[i][0], vga[i][1], vga[i][2]), i);
  // Brown (170, 85, 0) is at 3*100 + 4*25 + 2*100 = 600; red (170, 0, 0) is at 32900.
  EXPECT_EQ(NearestPcColor(180, 90, 10), 6);  // dark orange: brown
  // The ends of the xterm grey ramp, levels 8 and 238, lie nearest to black and bright white.
  EXPECT_EQ(PcColorOfXterm(232), 0);
  EXPECT_EQ(PcColorOfXterm(255), 15);
  // ApplySgr relies on this -1 to stop at a colour out of range.
  EXPECT_EQ(PcColorOfXterm(256), -1);
  EXPECT_EQ(PcColorOfXterm(-1), -1);
}
