// The columns of a row of text as shown, and the cells that a range of those
// columns holds (a window's width from a horizontal offset on): a character
// a cell, wide ones in two columns, combining marks in the cell of the
// character before them, placeholders for what must not reach the terminal
// (unicode_text.h).
//
// A row is never cut inside a grapheme cluster: a cluster that an edge of
// the range cuts (a wide character half outside, an emoji with its skin
// tone) shows PlaceholderGlyph in each of its columns inside the range, so
// the columns after it stay where they belong and no half of a character
// reaches the terminal.
//
// Characters come one at a time, or as runs of UTF-8 (PutUtf8), as a row is
// read from a file's pages; a tab stop is a jump of the column (SkipTo),
// which the caller computes. A run's printable ASCII goes in bulk: a
// cluster starts before each such character, so only the first of them
// asks the cluster rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/host/unicode_text.h"

// Counts the columns of a text, character by character, as RowPlacer
// places it.
class ColumnCounter {
 public:
  void Put(char32_t cp);            // a character of the text
  void PutByte(std::uint8_t byte);  // a byte that is not UTF-8
  void Put(Utf8Char c);
  void PutText(std::string_view utf8);
  // On to column (if it lies ahead): a tab stop. A cluster boundary.
  void SkipTo(std::int64_t column);

  // The columns taken so far.
  std::int64_t Column() const { return column_; }
  // The column where the last cluster put starts: where a hit that begins
  // with it shows.
  std::int64_t ClusterColumn() const { return clusterColumn_; }

 private:
  ClusterBreaks breaks_;
  std::int64_t column_ = 0;
  std::int64_t clusterColumn_ = 0;
};

// The columns of a text as shown.
std::int64_t TextColumns(std::string_view utf8);
// The longest start of a text, in whole clusters, that takes at most
// columns; padded with blanks to exactly that many.
std::string CutToColumns(std::string_view utf8, int columns);
std::string PadToColumns(std::string_view utf8, int columns);

// A cell of a placed row.
struct PlacedCell {
  int column = 0;  // from the start of the range
  // The columns it takes, the next ones too: 2 for a wide character, one
  // more for each spacing mark drawn in it.
  int width = 1;
  char32_t glyph = U' ';
  // The combining marks drawn in the cell after glyph: RowPlacer::MarksOf.
  std::uint32_t marksBegin = 0, marksEnd = 0;
};

// Places the columns [first, first + count) of a row. Columns that no cell
// covers (after the row's end, a tab's blanks) are the caller's to fill.
// Reused from row to row, it keeps its buffers.
class RowPlacer {
 public:
  void Start(std::int64_t first, int count);

  void Put(char32_t cp) {
    if (Full()) return;
    const CharShape shape = ShapeOf(cp);
    const bool starts = breaks_.BreakBefore(cp, shape);
    if (starts) {
      EndCluster();
      if (Full()) return;
    }
    if (shape.kind == CharKind::Narrow)
      NewCell(1, cp);
    else if (shape.kind == CharKind::Wide)
      NewCell(2, cp);
    else
      PutOther(cp, shape.kind, starts);
  }
  void PutByte(std::uint8_t byte);
  // Printable ASCII (0x20..0x7E), placed as Put of each byte places it.
  void PutAscii(std::span<const std::uint8_t> run);
  void Put(Utf8Char c) {
    if (c.Valid())
      Put(c.cp);
    else
      PutByte(static_cast<std::uint8_t>(c.cp));
  }
  // UTF-8 text, as Put of each character (and PutByte of each byte that is
  // not UTF-8) places it; a run of printable ASCII at once.
  void PutText(std::string_view utf8) {
    PutUtf8({reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size()});
  }
  void PutUtf8(std::span<const std::uint8_t> utf8);
  void SkipTo(std::int64_t column);

  // The row's column after what was put.
  std::int64_t Column() const { return column_; }
  // Nothing put from now on can show: the caller stops reading the row.
  bool Full() const { return clusterStart_ >= end_; }

  // The cells, in the order of their columns; valid until Start.
  std::span<const PlacedCell> Finish();
  std::u32string_view MarksOf(const PlacedCell& cell) const {
    return std::u32string_view(marks_).substr(cell.marksBegin, cell.marksEnd - cell.marksBegin);
  }

 private:
  // A cell's column is taken from the range's start when it is made; one
  // that lies outside the range is dropped before anyone reads it.
  void NewCell(int width, char32_t glyph) {
    const auto at = static_cast<std::uint32_t>(marks_.size());
    if (cellCount_ == cells_.size()) GrowCells();
    cells_[cellCount_++] = {static_cast<int>(column_ - first_), width, glyph, at, at};
    column_ += width;
  }
  // The part of PutAscii from run[i] on, where a cluster starts.
  void PutAsciiFrom(std::span<const std::uint8_t> run, std::size_t i);
  void AddMark(char32_t mark) {
    marks_.push_back(mark);
    cells_[cellCount_ - 1].marksEnd = static_cast<std::uint32_t>(marks_.size());
  }
  void EndCluster() {
    if ((clusterStart_ < first_ || column_ > end_) && cellCount_ > clusterCell_) CutCluster();
    clusterStart_ = column_;
    clusterCell_ = cellCount_;
    clusterMarks_ = marks_.size();
  }
  void CutCluster();
  void GrowCells();
  void PutOther(char32_t cp, CharKind kind, bool startsCluster);

  std::int64_t first_ = 0, end_ = 0;
  ClusterBreaks breaks_;
  std::int64_t column_ = 0;
  // The cluster being put: where it starts, its first cell and its marks.
  std::int64_t clusterStart_ = 0;
  std::size_t clusterCell_ = 0, clusterMarks_ = 0;
  // The cells are the first cellCount_ of cells_, which keeps its size from
  // row to row, so that a new cell costs no check of a vector's own.
  std::vector<PlacedCell> cells_;
  std::size_t cellCount_ = 0;
  std::u32string marks_;
};
