// The pieces of the browser's text search that need no file: the option
// letters and the horizontal placement of a hit. The search itself is
// FileWindow::Search (file_search.cpp).
#pragma once

#include <cstdint>
#include <string_view>

struct SearchFlags {
  bool ignoreCase = false;  // U
  bool backward = false;    // B
  bool fromEnd = false;     // G: from the start (backward: from the end)
};

// Letters read without regard to case, every other character ignored; G
// counts only for a prompted search.
SearchFlags ParseSearchOptions(std::string_view options, bool prompted);

// Text mode: c is the display column just after the hit, length its byte
// count. The hit's first column becomes the first visible one when it lies to
// the left, its last the last visible one when it lies to the right. The
// result stays within 0..maxColumn.
std::int64_t PlaceTextHit(std::int64_t c, std::int64_t length, std::int64_t width,
                          std::int64_t horizOffset, std::int64_t maxColumn);
// Hex mode, rowLength the row's columns (HexLayout).
std::int64_t PlaceHexHit(std::int64_t rowLength, std::int64_t width, std::int64_t horizOffset);
