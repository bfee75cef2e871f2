// Hot spots (see window_hot_spots.h).
#include "toolkit/windows/window_hot_spots.h"

#include <algorithm>

// Keeps a window's clickable areas in the order added and answers which code holds a cell. Add
// sorts the corners so that CodeAt can test plain inclusive ranges.
void HotSpotList::Add(std::uint8_t code, int row1, int column1, int row2, int column2) {
  spots_.push_back(HotSpot{code, std::min(row1, row2), std::min(column1, column2),
                           std::max(row1, row2), std::max(column1, column2), false});
}

void HotSpotList::AddTopLine(std::uint8_t code) {
  HotSpot s;
  s.code = code;
  s.wholeTopLine = true;
  spots_.push_back(s);
}

int HotSpotList::CodeAt(int wr, int wc, int innerWidth) const {
  for (const HotSpot& s : spots_) {
    if (s.wholeTopLine) {
      // Both corners count: an innerWidth of 20 gives columns 0 to 21.
      if (wr == 0 && wc >= 0 && wc <= innerWidth + 1) return s.code;
    } else if (wr >= s.row1 && wr <= s.row2 && wc >= s.column1 && wc <= s.column2) {
      return s.code;
    }
  }
  return 0;
}
