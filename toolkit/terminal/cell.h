// A cell of screen memory: a Unicode character and a PC attribute byte. Below
// the screen, which holds a grid of them, and the presenter, which brings
// the terminal up to date from them.
//
// The CP437 routines store each byte as its glyph (U+263A for 1), so a DOS
// screen holds the characters it always showed. A character wider than a
// column (a wide one, or one widened by spacing marks) starts in a Lead cell
// and the columns it covers are Trail cells, blank, that the presenter skips.
// The combining marks drawn on a cell's character are kept once in a store
// of the process (InternCellMarks) and named by their index, so a cell stays
// eight bytes and compares as a whole.
#pragma once

#include <cstdint>
#include <string_view>

struct Cell {
  static constexpr std::uint8_t Lead = 1;   // a character of more than one column
  static constexpr std::uint8_t Trail = 2;  // a column covered by the Lead before it
  char32_t ch = U' ';
  std::uint8_t attr = 0x07;
  std::uint8_t flags = 0;
  std::uint16_t marks = 0;  // 0: none; else InternCellMarks' index
  bool operator==(const Cell&) const = default;
};

// The index that names a sequence of combining marks (0 for none). The
// store holds 65535 sequences; past that a new one is 0, and the character
// shows without it.
std::uint16_t InternCellMarks(std::u32string_view marks);
std::u32string_view CellMarks(std::uint16_t index);
