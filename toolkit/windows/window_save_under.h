// The screen saved under a window, and the growing effect.
//
// A window saves the cells of the area it covers (frame, inside and shadow,
// cut to the screen) when it is first shown, each marked whether the window
// covers it, and puts back exactly the covered cells when it is erased. The
// growing effect draws boxes from the middle out to the frame, one for every
// four cells of its longer side, a pause after each; the shrinking effect
// draws them the other way, putting the saved screen back before each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "toolkit/terminal/cell.h"
#include "toolkit/windows/rect.h"

class SavedScreen {
 public:
  // Saves the cells of area (on the screen); covers(row, column) tells the
  // cells the window covers.
  void Save(const Rect& area, const std::function<bool(int row, int column)>& covers);
  // Puts back the covered cells, or all of them.
  void Restore(bool all) const;
  // Calls f(row, column, saved cell) for each covered cell.
  void ForEachCovered(const std::function<void(int row, int column, const Cell&)>& f) const;
  void Clear();

 private:
  Rect area_;
  std::vector<Cell> cells_;
  std::vector<std::uint8_t> covered_;
};

// Plays the growing (or shrinking) effect of the frame outer: drawBox draws
// each stage's box, delayMs passes after each; shrinking puts the saved
// screen back before each box.
void PlayExplode(const Rect& outer, bool grow, int delayMs, const SavedScreen& under,
                 const std::function<void(const Rect& box)>& drawBox);
