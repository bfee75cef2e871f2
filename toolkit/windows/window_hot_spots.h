// Hot spots: areas of a window's cells that carry a code.
//
// Spots are given in window coordinates (row 0 the top frame line, column 0
// the left one), so they move with the window; a top-line spot covers the
// whole top frame line and follows the window's width. The first spot added
// that holds a cell wins there.
#pragma once

#include <cstdint>
#include <vector>

// Hot-spot codes with a meaning for the toolkit: 7 move (dragging moves the
// window), 8 resize (dragging moves the bottom-right corner), 10 close, 11
// zoom (a click switches between the window's size and its move limits).
namespace SpotCode {
inline constexpr std::uint8_t Move = 7;
inline constexpr std::uint8_t Resize = 8;
inline constexpr std::uint8_t Close = 10;
inline constexpr std::uint8_t Zoom = 11;
}  // namespace SpotCode

struct HotSpot {
  std::uint8_t code = 0;
  int row1 = 0, column1 = 0, row2 = 0, column2 = 0;  // window coordinates
  bool wholeTopLine = false;                         // follows the window's width
};

// The hot spots of one window.
class HotSpotList {
 public:
  // Corners in any order.
  void Add(std::uint8_t code, int row1, int column1, int row2, int column2);
  void AddTopLine(std::uint8_t code);
  // The code at a window cell of a window innerWidth wide; 0 for none.
  int CodeAt(int windowRow, int windowColumn, int innerWidth) const;
  const std::vector<HotSpot>& All() const { return spots_; }
  void Clear() { spots_.clear(); }

 private:
  std::vector<HotSpot> spots_;
};
