// Scroll bars: drawing, hit testing and the value <-> track-cell mapping.
#include "toolkit/windows/scroll_bar.h"

#include <algorithm>

namespace {

// Order: left, right, up, down. Draw relies on each pair being adjacent, low end first. The set is
// shared by all scroll bars.
std::uint8_t arrowChars[4] = {0x1B, 0x1A, 0x18, 0x19};

// 128 bits, because a 64-bit distance multiplied by a track length can exceed 64 bits.
__extension__ typedef __int128 Wide;

}  // namespace

void SetScrollArrowChars(std::uint8_t left, std::uint8_t right, std::uint8_t up,
                         std::uint8_t down) {
  arrowChars[0] = left;
  arrowChars[1] = right;
  arrowChars[2] = up;
  arrowChars[3] = down;
}

std::uint8_t ScrollArrowChar(int which) {
  return arrowChars[std::clamp(which, 0, 3)];
}

void ResetScrollArrowChars() {
  SetScrollArrowChars(0x1B, 0x1A, 0x18, 0x19);
}

ScrollBar::ScrollBar(bool vertical, int row, int column, int length, std::uint8_t sliderChar,
                     std::uint8_t backChar)
    : vertical_(vertical),
      row_(row),
      column_(column),
      length_(std::max(length, 0)),
      sliderChar_(sliderChar),
      backChar_(backChar) {}

void ScrollBar::SetRange(std::int64_t min, std::int64_t max) {
  min_ = min;
  // A maximum below the minimum collapses the range to the single value min. The current value is
  // then pulled into the new range, so set the range before a value that lies outside the old one.
  max_ = std::max(min, max);
  value_ = std::clamp(value_, min_, max_);
}

void ScrollBar::SetValue(std::int64_t value) {
  value_ = std::clamp(value, min_, max_);
}

int ScrollBar::SliderCell() const {
  const int t = TrackLength();
  // -1 equals no track cell, so Draw and Hit find no slider.
  if (t == 0) return -1;
  if (max_ == min_ || t == 1) return 0;
  // Rounds down: with 11 cells and a range of 0..95, value 28 gives 280 / 95 = 2 and 29 gives 3.
  // Only the maximum reaches the last cell.
  const Wide cell = Wide(value_ - min_) * (t - 1) / Wide(max_ - min_);
  return static_cast<int>(cell);
}

std::int64_t ScrollBar::ValueAt(int row, int column) const {
  const int t = TrackLength();
  if (t <= 1 || max_ == min_) return min_;
  const int along = (vertical_ ? row - row_ : column - column_) - 1;
  // Positions on the arrows or beyond count as the nearest track cell, so the ends give the
  // minimum and maximum.
  const int cell = std::clamp(along, 0, t - 1);
  // The smallest value whose slider stands on this cell.
  const Wide span = Wide(max_ - min_);
  // Adding t - 2 rounds up, the inverse of SliderCell's rounding down: cell 3 of 11 over 0..95
  // gives (285 + 9) / 10 = 29.
  const Wide v = (Wide(cell) * span + (t - 2)) / (t - 1);
  return min_ + static_cast<std::int64_t>(v);
}

ScrollBar::Part ScrollBar::Hit(int row, int column) const {
  if (length_ <= 0) return Part::None;
  int along;
  if (vertical_) {
    if (column != column_) return Part::None;
    along = row - row_;
  } else {
    if (row != row_) return Part::None;
    along = column - column_;
  }
  if (along < 0 || along >= length_) return Part::None;
  if (along == 0) return Part::LowArrow;
  if (along == length_ - 1) return Part::HighArrow;
  // Track cells are counted from behind the low arrow, hence the - 1.
  return along - 1 == SliderCell() ? Part::Slider : Part::Track;
}

void ScrollBar::Draw(const ScrollBarAttrs& attrs) const {
  if (length_ <= 0) return;
  const int low = vertical_ ? 2 : 0;
  auto put = [&](int along, std::uint8_t ch, std::uint8_t attr) {
    if (vertical_)
      PutChars(ch, 1, row_ + along, column_, attr);
    else
      PutChars(ch, 1, row_, column_ + along, attr);
  };
  put(0, ScrollArrowChar(low), attrs.arrows);
  // A single cell shows just the low arrow, which is also what Hit reports for it.
  if (length_ == 1) return;
  put(length_ - 1, ScrollArrowChar(low + 1), attrs.arrows);
  const int slider = SliderCell();
  for (int i = 0; i < TrackLength(); ++i)
    put(i + 1, i == slider ? sliderChar_ : backChar_, i == slider ? attrs.slider : attrs.bar);
}
