/*
 * Turns a file position into one row of window columns, as plain bytes, hex or placed cells. Every
 * builder that reads text first saves the scan position in a ScanKept, then moves the cursor to
 * the row's start and lets a helper read forward from it; the saved position returns when the
 * scope ends. BuildTextRow picks the form and records it in the ShownRow flags, which PutShownRow
 * then follows, so a row must be built before it is put on the screen.
 */
#include "browser/line_rows.h"

#include <algorithm>

#include "browser/line_chars.h"
#include "browser/pager_chars.h"
#include "browser/pager_style.h"
#include "toolkit/terminal/screen.h"

namespace {

constexpr std::uint8_t TAB = 0x09;
constexpr std::uint8_t CtrlZ = 0x1A;

// Puts the scan position back when it goes.
class ScanKept {
 public:
  // The position is taken at construction, so the object must exist before the first SetScanPos of
  // its scope.
  explicit ScanKept(LineModel& lines) : lines_(lines), pos_(lines.ScanPos()) {}
  ~ScanKept() { lines_.SetScanPos(pos_); }
  // A copy would set the cursor back a second time, at the end of its own scope.
  ScanKept(const ScanKept&) = delete;
  ScanKept& operator=(const ScanKept&) = delete;

 private:
  LineModel& lines_;
  std::int64_t pos_;
};

void FillTextRow(LineModel& lines, std::int64_t offset, PString& row) {
  // The last display column wanted, counted from 1; columns up to offset are walked but not
  // stored.
  const std::int64_t limit = offset + static_cast<std::int64_t>(row.size());
  const bool tabs = (lines.BrowseOptions() & ExpandTabs) != 0;
  LineChars chars = lines.CharsAtScan();
  LineChar c;
  std::int64_t i = 1;  // display column
  // At the line end, or past the end of the file, the rest stays blank.
  while (i <= limit && chars.Next(c)) {
    if (tabs && c.Is(TAB)) {
      // The next stop plus one, as i counts from 1: i = 2 gives 9, and i = 9 gives 17. The cap at
      // limit + 1 just ends the loop. Nothing is written for a tab because the row was filled with
      // blanks.
      i = std::min(((i + 7) & ~std::int64_t{7}) + 1, limit + 1);
      continue;
    }
    if (i > offset)
      row[static_cast<std::size_t>(i - offset - 1)] =
          static_cast<char>(c.Is(CtrlZ) ? ' ' : c.glyph);
    ++i;
  }
}

// Every byte of the row is read, even those the offset hides.
void FillHexRow(LineModel& lines, std::int64_t pos, std::int64_t offsetColumns, PString& row) {
  const HexLayout layout = lines.HexRowLayout();
  const auto length = static_cast<std::size_t>(layout.length);
  PString full(length, ' ');
  full.replace(0, static_cast<std::size_t>(layout.digits), HexOffset(pos, layout.digits));
  const std::uint8_t mask = lines.CharMask();
  static constexpr char HexDigits[] = "0123456789ABCDEF";
  FileWindow& file = lines.File();
  // The check against LastPos comes before each read, so a short last row keeps blanks in its
  // unused pairs and characters.
  for (int k = 0; k < layout.rowBytes && file.ScanPos() <= lines.LastPos(); ++k) {
    const std::uint8_t raw = file.BytesAtScan()[0];
    const auto pair = static_cast<std::size_t>(layout.pairColumn + 3 * k);
    full[pair] = HexDigits[raw >> 4];
    full[pair + 1] = HexDigits[raw & 0x0F];
    // Only the character column is masked; the pair shows the raw byte. With a mask of 0x7F, byte
    // C1 shows as the pair C1 and the character A.
    const auto b = static_cast<std::uint8_t>(raw & mask);
    const bool plain = mask == 0xFF || (b >= 0x20 && b <= 0x7E);
    full[static_cast<std::size_t>(layout.charColumn + k)] = plain ? static_cast<char>(b) : '.';
    file.StepForward();
  }
  const auto offset = static_cast<std::size_t>(offsetColumns);
  if (offset >= length || offset >= row.size()) return;
  const std::size_t n = std::min(row.size(), length - offset);
  row.replace(0, n, full, offset, n);
}

// The decoded characters of the line from the scan position on, runs of
// text at once.
void PlaceDecodedText(LineModel& lines, RowPlacer& placer) {
  const bool tabs = (lines.BrowseOptions() & ExpandTabs) != 0;
  LineChars chars(lines.File(), lines.Rule(), true, LineChars::Glyphs::Skipped);
  LineChar c;
  while (!placer.Full()) {
    const std::span<const std::uint8_t> run = chars.TakeTextRun();
    if (!run.empty()) {
      placer.PutUtf8(run);
      continue;
    }
    // An empty run means that the next character needs handling by itself or that the line has
    // ended; Next tells which.
    if (!chars.Next(c)) break;
    if (c.invalid) {
      // For an invalid sequence cp holds the byte itself, not a code point.
      placer.PutByte(static_cast<std::uint8_t>(c.cp));
    } else if (tabs && c.cp == TAB) {
      // Columns count from 0 here, unlike in FillTextRow: column 1 goes to 8, column 8 to 16.
      placer.SkipTo((placer.Column() + 8) & ~std::int64_t{7});
    } else {
      placer.Put(c.cp == CtrlZ ? U' ' : c.cp);
    }
  }
}

}  // namespace

PString RowText(LineModel& lines, std::int64_t pos, std::int64_t offset, std::size_t columns) {
  PString row(columns, ' ');
  if (pos > lines.LastPos()) return row;
  const ScanKept kept(lines);
  lines.SetScanPos(pos);
  if (lines.BrowseOptions() & HexMode)
    FillHexRow(lines, pos, offset, row);
  else
    FillTextRow(lines, offset, row);
  return row;
}

// On false the placer has not been touched. On true it has been started, even past the end of the
// file, and the caller still has to call Finish for the cells.
bool PlaceDecodedRow(LineModel& lines, std::int64_t pos, std::int64_t offset, int columns,
                     RowPlacer& placer) {
  if (!lines.DecodesUtf8() || (lines.BrowseOptions() & HexMode)) return false;
  placer.Start(offset, std::max(columns, 0));
  if (pos > lines.LastPos()) return true;
  const ScanKept kept(lines);
  lines.SetScanPos(pos);
  PlaceDecodedText(lines, placer);
  return true;
}

namespace {

// The cells of a row with markup, from the scan position on.
void PlaceMarkedRow(LineModel& lines, std::int64_t offset, int columns, std::uint8_t rowAttr,
                    bool colorScreen, ShownRow& row) {
  const bool tabs = (lines.BrowseOptions() & ExpandTabs) != 0;
  const PagerOptions options = lines.MarkupOptions();
  RowPlacer& placer = row.placer;
  const std::int64_t end = offset + columns;
  PagerChars chars(lines.File(), lines.Rule(), options);
  PagerCell c;
  while (!placer.Full() && chars.Next(c)) {
    // The column before and after placing gives the span the cell takes, whether it is a tab, a
    // wide character or a single column.
    const std::int64_t from = placer.Column();
    const bool tab = tabs && c.Is(TAB);
    if (tab)
      placer.SkipTo((from + 8) & ~std::int64_t{7});
    else if (!options.utf8 || c.invalid)
      placer.PutByte(c.Is(CtrlZ) ? std::uint8_t{' '} : static_cast<std::uint8_t>(c.cp));
    else
      placer.Put(c.Is(CtrlZ) ? U' ' : c.cp);
    const std::int64_t to = std::min(placer.Column(), end);
    // The cell lies wholly left of the window. One that straddles the edge is clipped below: with
    // offset 4, a tab from column 2 to 8 fills entries 0 to 3.
    if (to <= offset) continue;
    // A tab's blanks keep the row's look, as the blanks after the text do.
    const std::uint8_t attr = tab ? rowAttr : PagerAttribute(c.style, rowAttr, colorScreen);
    const std::int64_t at = chars.CellPos();
    for (std::int64_t col = std::max(from, offset); col < to; ++col) {
      const auto k = static_cast<std::size_t>(col - offset);
      row.attrs[k] = attr;
      row.bytes[k] = {at, at + static_cast<std::int64_t>(c.length)};
    }
  }
  row.bytesEnd = chars.Position();
}

}  // namespace

void BuildTextRow(LineModel& lines, std::int64_t pos, std::int64_t offset, int columns,
                  std::uint8_t rowAttr, bool colorScreen, ShownRow& row) {
  columns = std::max(columns, 0);
  const bool marked = lines.ShowsMarkup();
  row.placed = marked || lines.DecodesUtf8();
  row.marked = marked;
  // The old cells belong to the previous build and must not outlive the placer's restart.
  row.cells = {};
  row.bytesEnd = pos;
  if (!row.placed) {
    row.text.assign(static_cast<std::size_t>(columns), ' ');
    if (pos > lines.LastPos()) return;
    const ScanKept kept(lines);
    lines.SetScanPos(pos);
    FillTextRow(lines, offset, row.text);
    return;
  }
  row.placer.Start(offset, columns);
  if (marked) {
    // Sized before placing, since PlaceMarkedRow writes by index. Both vectors are renewed only
    // for marked rows, so check marked before reading them.
    row.attrs.assign(static_cast<std::size_t>(columns), rowAttr);
    row.bytes.assign(static_cast<std::size_t>(columns), {});
  }
  if (pos <= lines.LastPos()) {
    const ScanKept kept(lines);
    lines.SetScanPos(pos);
    if (marked)
      PlaceMarkedRow(lines, offset, columns, rowAttr, colorScreen, row);
    else
      PlaceDecodedText(lines, row.placer);
  }
  row.cells = row.placer.Finish();
}

// Only the placed row without markup uses columns; the other two take their width from text or
// attrs, as built. A marked row ignores attr.
void PutShownRow(const ShownRow& row, int screenRow, int column, int columns, std::uint8_t attr) {
  if (!row.placed)
    PutText(row.text, screenRow, column, attr);
  else if (row.marked)
    PutPlacedRow(row.placer, row.cells, screenRow, column, row.attrs);
  else
    PutPlacedRow(row.placer, row.cells, columns, screenRow, column, attr);
}

std::int64_t RowAfter(LineModel& lines, std::int64_t pos) {
  const ScanKept kept(lines);
  lines.SetScanPos(pos);
  lines.NextLine();
  // The result is read before kept is destroyed, so it is the next row's start and not the
  // restored position.
  return lines.ScanPos();
}
