// The scroll bars a window carries on its lines: one of each orientation, on
// a frame line (or on any window line of a frameless window), given in
// window coordinates so that they move with the window. The arrows are the
// toolkit's arrow characters (scroll_bar.h); slider and background
// characters are each bar's own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "toolkit/windows/rect.h"
#include "toolkit/windows/scroll_bar.h"

class FrameBars {
 public:
  // A bar on window line `line` (a column for a vertical bar, a row for a
  // horizontal one) from `from` to `to` along it (in any order).
  void Add(Orientation orientation, int line, int from, int to, std::uint8_t sliderChar,
           std::uint8_t backChar);
  bool Has(Orientation orientation) const { return Of(orientation).present; }
  // A range with max < min is taken as min..min; values are kept inside.
  void SetRanges(std::int64_t hMin, std::int64_t hMax, std::int64_t vMin, std::int64_t vMax);
  void SetValues(std::int64_t h, std::int64_t v);
  // A bar on the screen, window row 0 and column 0 standing at screen row
  // rowOrigin + 0 and column columnOrigin + 0 (an empty bar when absent).
  ScrollBar Placed(Orientation orientation, int rowOrigin, int columnOrigin) const;
  void Draw(const ScrollBarAttrs& attrs, int rowOrigin, int columnOrigin) const;
  // After the window's inside changed from before to inner: a bar on the
  // right (bottom) frame line stays there, and one that ran to the last row
  // (column) of the inside still does.
  void KeepAtEdges(const Rect& before, const Rect& inner);
  void Clear() { bars_ = {}; }

 private:
  struct Bar {
    bool present = false;
    int line = 0, from = 0, to = 0;  // window coordinates
    std::uint8_t sliderChar = 0, backChar = 0;
    std::int64_t min = 0, max = 0, value = 0;
  };
  const Bar& Of(Orientation o) const { return bars_[static_cast<std::size_t>(o)]; }
  Bar& Of(Orientation o) { return bars_[static_cast<std::size_t>(o)]; }
  std::array<Bar, 2> bars_;  // by orientation
};
