// A cell of screen memory: a CP437 character and a PC attribute byte. Below
// the screen, which holds a grid of them, and the presenter, which brings
// the terminal up to date from them.
#pragma once

#include <cstdint>

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};
