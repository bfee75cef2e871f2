// A window's shadow (see window_shadow.h).
#include "toolkit/windows/window_shadow.h"

#include "toolkit/terminal/screen.h"

// Works out which cells a window's shadow takes and repaints them from the saved screen with only
// the attribute changed.
Rect WithShadow(const Rect& o) {
  return Rect{o.left, o.top, o.right + 2, o.bottom + 1};
}

bool InShadow(const Rect& o, const Rect& limits, int row, int column) {
  if (!limits.Contains(row, column)) return false;
  if (column > o.right && column <= o.right + 2 && row > o.top && row <= o.bottom + 1) return true;
  return row == o.bottom + 1 && column >= o.left + 2 && column <= o.right + 2;
}

void DrawShadow(const Rect& o, const SavedScreen& under, std::uint8_t attr) {
  under.ForEachCovered([&](int r, int c, const Cell& saved) {
    // The saved area holds the frame's own cells too; without this test they would be overwritten
    // by the old screen.
    if (o.Contains(r, c)) return;
    Cell shaded = saved;
    shaded.attr = attr;
    SetCell(r, c, shaded);
  });
}
