// Rectangles of the screen: rows and columns, 1-based, inclusive.
#pragma once

#include <algorithm>

#include "toolkit/terminal/screen.h"

struct Rect {
  int left = 1, top = 1, right = 1, bottom = 1;  // columns left..right, rows top..bottom
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool Contains(int row, int column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
  bool operator==(const Rect&) const = default;
};

// What two rectangles share (empty, right < left or bottom < top, when
// nothing).
inline Rect Intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// The programs place their windows on 80 columns. On a wider screen those
// 80 columns stand centred: a window made there moves right by this many
// columns (0 on 80 columns), unless it spans the screen's width
// (Window::AnchorToScreenWidth).
inline constexpr int PlacementColumns = 80;
inline int PlacementOffset() {
  return std::max(0, (ScreenColumns - PlacementColumns) / 2);
}

// The whole screen grid.
inline Rect ScreenRect() {
  return Rect{1, 1, ScreenColumns, ScreenRows};
}

// Not empty, and wholly on the screen.
inline bool OnScreen(const Rect& r) {
  return r.left >= 1 && r.top >= 1 && r.right <= ScreenColumns && r.bottom <= ScreenRows &&
         r.left <= r.right && r.top <= r.bottom;
}
