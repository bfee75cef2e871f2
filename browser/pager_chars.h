// The cells of a text line with a formatter's markup (pager_text.h), read
// through the page cache by the line-end rule (line_chars.h) from the scan
// position on, as its row shows them
// and its columns count them: the markup takes no column, every other byte
// or character is a cell.
//
// PagerText decides a cell by the bytes after it (an overstrike, a colour
// sequence), so the line's bytes are gathered, across pages, until
// PagerLookahead of them wait or the line has ended. Afterwards the scan
// position is Position(): past the cells read, inside the line or on its
// line end, so NextLine goes on from there.
//
// Decoded, a cell is a character as decoded rows show it: a wide one takes
// two columns, a mark none (it joins the cell before it), so the columns
// of a line with markup count as those of the same text without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "browser/file_window.h"
#include "browser/line_chars.h"
#include "browser/line_end_rule.h"
#include "browser/pager_text.h"

class PagerChars {
 public:
  PagerChars(FileWindow& file, const LineEndRule& rule, const PagerOptions& options);
  ~PagerChars();
  PagerChars(const PagerChars&) = delete;
  PagerChars& operator=(const PagerChars&) = delete;

  // The next cell of the line; false at its line end or past the end of the
  // file.
  bool Next(PagerCell& cell);
  // The file position after the cells read (and the markup before them).
  std::int64_t Position() const { return taken_; }
  // The file position of the last cell's first byte.
  std::int64_t CellPos() const { return cellPos_; }

  // The columns of the rest of the line as its row shows them, counted up
  // to cap: a column a cell, tabs to stops of 8 where tabs are expanded,
  // and, decoded, each character's columns (text_columns.h).
  std::int64_t Columns(bool tabs, std::int64_t cap);

 private:
  // Gathers bytes of the line until the lookahead is there or the line ends.
  void Fill();

  FileWindow& file_;
  LineEndRule rule_;
  PagerText text_;
  bool decoded_;
  std::vector<std::uint8_t> bytes_;  // the line's bytes from taken_ on
  std::int64_t taken_;               // the file position of bytes_[0]
  std::int64_t cellPos_ = 0;
  bool ended_ = false;  // bytes_ reach the line's end
};
