// Design note: the nearest PC colour is measured in the VGA palette's RGB,
// with the weights the presenter uses to find the nearest xterm colour for a
// PC colour (green counts most, blue least), so that a colour goes the same
// way in both directions.
#include "browser/pager_style.h"

#include <array>
#include <climits>
#include <utility>

#include "toolkit/terminal/pc_palette.h"

namespace {

constexpr int Black = 0;
constexpr int Blue = 1;
constexpr int Cyan = 3;
constexpr int BrightWhite = 15;
constexpr int Bright = 0x08;

std::uint8_t MonoAttribute(const PagerStyle& style, std::uint8_t rowAttr) {
  const bool rowReversed = (rowAttr & 0x07) == 0 && (rowAttr & 0x70) != 0;
  if (!style.bold && !style.underline) {
    if (!style.reverse) return rowAttr;
    return rowReversed ? 0x07 : 0x70;
  }
  const bool bold = style.bold || (!rowReversed && (rowAttr & Bright) != 0);
  return static_cast<std::uint8_t>((style.underline ? 0x01 : 0x07) | (bold ? Bright : 0));
}

}  // namespace

int PcColorOfAnsi(int ansi) {
  return AnsiOrder[static_cast<std::size_t>(ansi & 0x07)];
}

int PcColorOfXterm(int index) {
  if (index < 0 || index > 255) return -1;
  if (index < 8) return PcColorOfAnsi(index);
  if (index < 16) return PcColorOfAnsi(index - 8) | Bright;
  const PaletteRgb c = Xterm256(index);
  return NearestPcColor(c.r, c.g, c.b);
}

int NearestPcColor(int r, int g, int b) {
  int best = 0, bestDistance = INT_MAX;
  for (int i = 0; i < 16; ++i) {
    const PaletteRgb& c = VgaPalette[static_cast<std::size_t>(i)];
    const int dr = c.r - r, dg = c.g - g, db = c.b - b;
    const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

std::uint8_t PagerAttribute(const PagerStyle& style, std::uint8_t rowAttr, bool colorScreen) {
  if (style.IsPlain()) return rowAttr;
  if (!colorScreen) return MonoAttribute(style, rowAttr);
  int fg = style.fg >= 0 ? style.fg : rowAttr & 0x0F;
  int bg = style.bg >= 0 ? style.bg : rowAttr >> 4;
  if (style.underline && style.fg < 0) fg = (bg & 0x07) == Blue ? Cyan : Blue;
  if (style.bold) fg = fg == Black && style.fg < 0 ? BrightWhite : fg | Bright;
  if (style.reverse) std::swap(fg, bg);
  if (fg == bg) fg ^= Bright;
  return static_cast<std::uint8_t>(bg << 4 | fg);
}
