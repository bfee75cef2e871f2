// The presentation: brings the terminal up to date from the screen's cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/host/terminal.h"
#include "toolkit/terminal/cell.h"

struct ScreenView {
  const Cell* cells = nullptr;  // rows x columns, row by row
  int rows = 0;
  int columns = 0;
  bool cursorVisible = false;
  int cursorRow = 1;  // 1-based, on the grid
  int cursorColumn = 1;
  bool blinking = false;  // false: backgrounds 8..15 are bright
};

// The SGR sequence (from a reset) that shows a PC attribute.
std::string AttributeSgr(std::uint8_t attr, ColorDepth depth, bool blinking);

class Presenter {
 public:
  // Sends what changed since the last call (everything after Invalidate or
  // when the terminal's size changed).
  void Present(Terminal& terminal, ColorDepth depth, const ScreenView& view);
  void Invalidate() {
    valid_ = false;
    cursorShown_ = -1;
  }
  // Terminal columns left of screen column 1 (the centring offset).
  int ColumnOffset() const { return offset_; }

 private:
  void MoveTo(std::string& out, int termRow, int termCol);

  bool valid_ = false;
  TermSize size_;
  int offset_ = 0;
  int rows_ = 0;     // grid rows shown
  int columns_ = 0;  // grid columns shown
  ColorDepth depth_ = ColorDepth::True24;
  bool blinking_ = false;
  std::vector<Cell> shown_;
  int attr_ = -1;                  // attribute the terminal has now (-1 unknown)
  int curRow_ = -1, curCol_ = -1;  // terminal cursor (1-based; -1 unknown)
  int cursorShown_ = -1;           // -1 unknown, 0 hidden, 1 shown
};
