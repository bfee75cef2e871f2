// The columns of a hex row (see hex_layout.h).
#include "browser/hex_layout.h"

#include <algorithm>

namespace {

int HexDigitsOf(std::int64_t n) {
  int digits = 1;
  // A negative n, such as the last position -1 of an empty file, counts as 0 and takes one digit.
  for (auto u = static_cast<std::uint64_t>(std::max<std::int64_t>(n, 0)); u > 15; u >>= 4) ++digits;
  return digits;
}

}  // namespace

HexLayout MakeHexLayout(int rowBytes, std::int64_t lastPos, int width) {
  HexLayout l;
  // Any value other than 8 gives 16-byte rows.
  l.rowBytes = rowBytes == 8 ? 8 : 16;
  const bool narrow = l.rowBytes == 8;
  const int baseDigits = narrow ? 5 : 6;
  const int gap = narrow ? 2 : 3;
  // The columns a row takes besides its offset digits.
  const int rest = gap + 3 * l.rowBytes - 1 + gap + l.rowBytes;
  // Widths below 78 count as 78, so 16-byte rows, with rest = 3 + 47 + 3 + 16 = 69, have room for
  // at least 9 digits.
  const int most = std::max(std::max(FullWindowWidth, width) - rest, baseDigits);
  l.digits = std::clamp(HexDigitsOf(lastPos), baseDigits, most);
  l.pairColumn = l.digits + gap;
  l.charColumn = l.pairColumn + 3 * l.rowBytes - 1 + gap;
  l.length = l.charColumn + l.rowBytes;
  return l;
}

PString HexOffset(std::int64_t pos, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  PString s(static_cast<std::size_t>(std::max(digits, 0)), '0');
  auto u = static_cast<std::uint64_t>(pos);
  // Fills from the right; unreached places keep their '0', and digits that don't fit are dropped:
  // 0x12345 in 4 digits gives 2345.
  for (std::size_t i = s.size(); i-- > 0 && u != 0; u >>= 4) s[i] = kHex[u & 15];
  return s;
}
