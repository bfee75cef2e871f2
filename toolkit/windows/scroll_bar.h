// Scroll bars: a line of cells with an arrow at each end and a slider on a
// background between them, standing for a value in a range. Windows carry
// them on frame lines (window.h); list fields draw their own.
//
// The track is the cells between the arrows. A value v of min..max stands at
// track cell (v - min) * (T - 1) / (max - min), T being the track length, so
// min is the first cell and max the last; a cell maps back to the smallest
// value that stands on it (the first cell to min, the last to max). A bar shorter than 3 cells
// shows arrows only and has no track.
#pragma once

#include <cstdint>

#include "toolkit/terminal/screen.h"

// The arrow characters of every scroll bar (left, right, up, down); the
// toolkit's start values are the arrows 0x1B 0x1A 0x18 0x19.
void SetScrollArrowChars(std::uint8_t left, std::uint8_t right, std::uint8_t up, std::uint8_t down);
std::uint8_t ScrollArrowChar(int which);  // 0 left, 1 right, 2 up, 3 down
void ResetScrollArrowChars();

// Which way a bar runs: down a column or along a row.
enum class Orientation : std::uint8_t { Vertical, Horizontal };

struct ScrollBarAttrs {
  std::uint8_t bar = 0x13;     // background cells
  std::uint8_t slider = 0x13;  // the slider
  std::uint8_t arrows = 0x30;  // the two arrows
};

class ScrollBar {
 public:
  enum class Part { None, LowArrow, HighArrow, Track, Slider };

  ScrollBar() = default;
  // A bar from (row, column) over `length` cells, downwards when vertical,
  // to the right otherwise; screen coordinates.
  ScrollBar(bool vertical, int row, int column, int length, std::uint8_t sliderChar,
            std::uint8_t backChar);

  bool Vertical() const { return vertical_; }
  int Row() const { return row_; }
  int Column() const { return column_; }
  int Length() const { return length_; }
  void MoveTo(int row, int column) {
    row_ = row;
    column_ = column;
  }
  void SetLength(int length) { length_ = length; }
  void SetChars(std::uint8_t sliderChar, std::uint8_t backChar) {
    sliderChar_ = sliderChar;
    backChar_ = backChar;
  }

  // A range with max < min is taken as min..min; the value is kept inside.
  void SetRange(std::int64_t min, std::int64_t max);
  void SetValue(std::int64_t value);
  std::int64_t Min() const { return min_; }
  std::int64_t Max() const { return max_; }
  std::int64_t Value() const { return value_; }

  // Track cell (0-based) of the slider; -1 without a track.
  int SliderCell() const;
  // The value a screen position on the track stands for (the position is
  // taken along the bar and clamped to the track).
  std::int64_t ValueAt(int row, int column) const;
  // Which part of the bar a screen cell is.
  Part Hit(int row, int column) const;

  void Draw(const ScrollBarAttrs& attrs) const;

 private:
  int TrackLength() const { return length_ >= 3 ? length_ - 2 : 0; }
  bool vertical_ = true;
  int row_ = 1, column_ = 1, length_ = 0;
  std::uint8_t sliderChar_ = 0xB2, backChar_ = 0xB1;
  std::int64_t min_ = 0, max_ = 0, value_ = 0;
};
