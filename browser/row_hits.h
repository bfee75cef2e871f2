// Every hit of the last search in a row shown: which columns of a text row,
// or which bytes of a hex row, a match of the search's pattern covers, so
// that the rows draw them in the found colour.
//
// The matches come from a PatternScan that reads straight from the file
// (outside the page cache, so the screen's pages and the scan cursor stay
// as they are), over the bytes that the row can show: a text row needs at
// most four bytes a column (a decoded character) past its line start, a hex
// row its own bytes and what lies a little before them, for a match that
// starts on the row above and runs into it. The columns follow the row's
// characters as the text rows lay them out (tabs to stops of 8, a
// character a column).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "browser/line_model.h"
#include "browser/pattern_matcher.h"

// The columns [0, columns) of the text row of the line at pos, scrolled by
// offset, that a match covers. The scan position is left where it was.
std::vector<bool> TextRowHits(LineModel& lines, const PatternMatcher& matcher, std::int64_t pos,
                              std::int64_t offset, std::size_t columns);
// The same for a decoded row (PlaceDecodedRow): its characters placed as
// the row places them, a wide one in two columns.
std::vector<bool> DecodedRowHits(LineModel& lines, const PatternMatcher& matcher, std::int64_t pos,
                                 std::int64_t offset, std::size_t columns);
// The matches that start in [from, to) as the rows show them, one after
// the other: the bytes [from, to) of each (for rows that lay their columns
// out themselves, a formatter's markup between the characters).
struct HitSpan {
  std::int64_t from, to;
};
std::vector<HitSpan> RowHitSpans(LineModel& lines, const PatternMatcher& matcher, std::int64_t from,
                                 std::int64_t to);
// The bytes of the hex row at pos (its RowBytes) that a match covers.
std::vector<bool> HexRowHits(LineModel& lines, const PatternMatcher& matcher, std::int64_t pos);
