// The screen saved under a window and the growing effect (see
// window_save_under.h).
#include "toolkit/windows/window_save_under.h"

#include <algorithm>

#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/timer.h"

// Copies a screen area cell by cell, puts it back, and plays the box animation over it. Cells and
// cover marks are two parallel lists filled row by row, so Restore and ForEachCovered must walk
// area_ in that same order to match them.
void SavedScreen::Save(const Rect& area, const std::function<bool(int, int)>& covers) {
  area_ = area;
  cells_.clear();
  covered_.clear();
  for (int r = area.top; r <= area.bottom; ++r)
    for (int c = area.left; c <= area.right; ++c) {
      cells_.push_back(GetCell(r, c));
      covered_.push_back(covers(r, c) ? 1 : 0);
    }
}

void SavedScreen::Restore(bool all) const {
  std::size_t i = 0;
  for (int r = area_.top; r <= area_.bottom; ++r)
    for (int c = area_.left; c <= area_.right; ++c, ++i)
      if (i < cells_.size() && (all || covered_[i])) SetCell(r, c, cells_[i]);
}

void SavedScreen::ForEachCovered(const std::function<void(int, int, const Cell&)>& f) const {
  std::size_t i = 0;
  for (int r = area_.top; r <= area_.bottom; ++r)
    for (int c = area_.left; c <= area_.right; ++c, ++i)
      if (i < cells_.size() && covered_[i]) f(r, c, cells_[i]);
}

void SavedScreen::Clear() {
  cells_.clear();
  covered_.clear();
}

void PlayExplode(const Rect& o, bool grow, int delayMs, const SavedScreen& under,
                 const std::function<void(const Rect&)>& drawBox) {
  const int w = o.Width(), h = o.Height();
  const int stages = std::max(1, (std::max(w, h) + 3) / 4);
  // A 20 by 8 frame has 5 stages and gets 4 boxes, 4, 8, 12 and 16 wide; the full size is not
  // drawn here.
  for (int k = 1; k < stages; ++k) {
    const int i = grow ? k : stages - k;
    const int sw = std::max(2, w * i / stages), sh = std::max(2, h * i / stages);
    const Rect box{o.left + (w - sw) / 2, o.top + (h - sh) / 2, o.left + (w - sw) / 2 + sw - 1,
                   o.top + (h - sh) / 2 + sh - 1};
    if (!grow) under.Restore(false);
    drawBox(box);
    PauseMs(delayMs);
  }
}
