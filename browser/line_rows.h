// The rows of the browser's window as the line model gives them: the text of
// the line (hex: the row of 8 or 16 bytes) that starts at a position, as
// many columns as the window is wide from the horizontal offset on, and the
// starts of the rows around it. Each routine reads through the scan cursor
// and puts the scan position back where it found it, so drawing moves no
// walk's cursor.
//
// Text rows show the line's characters (line_chars.h: a byte each; a
// decoded UTF-8 row is placed by PlaceDecodedRow instead), tabs expanded to
// stops of 8 with ExpandTabs, Ctrl-Z as a blank, and end where the line's
// line end begins; past the end of the file a row is blank. A row with a
// formatter's markup (pager_chars.h) is placed the same way, a cell at a
// time, each column with the attribute of its cell's style and the bytes it
// comes from, so that a hit, found in the bytes, colours the cells it
// covers. BuildTextRow chooses among the three for the browser and the hit
// list alike, so both show a line the same. Hex rows show
// the offset, the bytes as pairs and as characters in the columns of
// HexLayout (only printable ASCII in 7-bit mode, the rest as "."), always
// the file's bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "browser/line_model.h"
#include "toolkit/host/pstring.h"
#include "toolkit/host/text_columns.h"

// The row of `columns` columns that shows the line (hex: the row) starting
// at pos, scrolled right by offset columns; blank past the end of the file.
PString RowText(LineModel& lines, std::int64_t pos, std::int64_t offset, std::size_t columns);
// A text row of decoded UTF-8 (DecodesUtf8, not hex): its cells as placer
// places them (text_columns.h: wide characters in two columns, marks in the
// cell before them, placeholders for what must not reach the terminal, a
// cluster an edge cuts as placeholders), tabs to stops of 8 columns, Ctrl-Z
// as a blank. False, and nothing placed, for any other row.
bool PlaceDecodedRow(LineModel& lines, std::int64_t pos, std::int64_t offset, int columns,
                     RowPlacer& placer);
// A text row as the window shows it (BuildTextRow): a byte a column, or,
// decoded or with a formatter's markup (LineModel::ShowsMarkup), the cells
// that placer places (any character as itself, a wide one in two columns).
struct ShownRow {
  bool placed = false;
  PString text;  // not placed: the row's columns
  RowPlacer placer;
  std::span<const PlacedCell> cells;  // placed: valid until the next build
  // With markup (marked): each column's attribute (the cell's style over
  // the row's attribute, PagerAttribute; blank columns keep it) and the file
  // bytes its cell shows, overstrikes included and markup before it not
  // (none: from == to); bytesEnd is the position after the bytes read, so a
  // hit that starts before it may show on the row.
  bool marked = false;
  struct Bytes {
    std::int64_t from = 0, to = 0;
  };
  std::vector<std::uint8_t> attrs;
  std::vector<Bytes> bytes;
  std::int64_t bytesEnd = 0;
};
// The text row of the line at pos, in hex mode too (the hit list's rows),
// `columns` columns from column offset on; rowAttr is the attribute the row
// is drawn in. The scan position is left where it was.
void BuildTextRow(LineModel& lines, std::int64_t pos, std::int64_t offset, int columns,
                  std::uint8_t rowAttr, bool colorScreen, ShownRow& row);
// Writes it in the columns [column, column + columns) of a screen row, in
// attr, or in each column's own attribute where markup gave one.
void PutShownRow(const ShownRow& row, int screenRow, int column, int columns, std::uint8_t attr);
// The start of the row after the one that starts at pos (NextLine).
std::int64_t RowAfter(LineModel& lines, std::int64_t pos);
