// Design note: the window's rows.
//
// A row is the line model's row text (line_rows.h) of Width characters,
// written with one PutText in the attribute its position asks for (the found
// line, the block, else the text); the marker digit, when a marker sits on
// the row, replaces its first column. A decoded UTF-8 row is its placed
// cells (PlaceDecodedRow), any character as itself, a wide one in two
// columns, written with PutGlyph in the same attribute. The rows are laid out by position from
// the top: each row starts where the line model says the row before it ends,
// and the bottom row's start is kept as BottomPos, which LineUp and LineDown
// step from. Drawing leaves the scan cursor where it was.
//
// A file read with a formatter's markup is placed the same way
// (BuildTextRow), each column in the attribute its cell's style gives, and
// a hit colours the cells that come from its bytes.
//
// Hex rows take their columns from HexLayout: a file past 16 MiB gets the
// offset digits it needs, and every user of the row's length (LineWidth,
// RightEdge, the search's placement, the blanking past the row) takes it
// from there.
#include <algorithm>
#include <memory>
#include <vector>

#include "browser/browser.h"
#include "browser/line_rows.h"
#include "browser/row_hits.h"
#include "browser/search_matcher.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"

namespace {

// Keeps the mouse pointer off the screen while rows are written.
class MouseHidden {
 public:
  MouseHidden() { MouseOffSaving(wasOn_); }
  ~MouseHidden() { MouseRestore(wasOn_); }
  MouseHidden(const MouseHidden&) = delete;
  MouseHidden& operator=(const MouseHidden&) = delete;

 private:
  bool wasOn_ = false;
};

}  // namespace

std::uint8_t Browser::RowAttribute(std::int64_t pos) const {
  if (pos == FoundPos()) return PickAttribute(foundColor_);
  if (BlockVisible() && BlockBegin().pos <= pos && pos < BlockEnd().pos)
    return PickAttribute(blockColor_);
  return Attr(ColorIndex::Text);
}

int Browser::MarkerDigit(std::int64_t pos) const {
  for (int i = 9; i >= 0; --i)
    if (Markers()[static_cast<std::size_t>(i)].pos == pos) return i;
  return -1;
}

void Browser::WriteRow(int row, const PString& text, std::uint8_t attr, int marker) const {
  MouseHidden hidden;
  if (marker < 0) {
    PutText(text, row, Left(), attr);
    return;
  }
  PutText(PString(1, static_cast<char>('0' + marker)), row, Left(), PickAttribute(markerColor_));
  if (text.size() > 1) PutText(std::string_view(text).substr(1), row, Left() + 1, attr);
}

void Browser::DrawLine(int row, std::int64_t pos) {
  const auto columns = static_cast<std::size_t>(std::max(Lines().Width(), 0));
  const int marker = MarkerDigit(pos);
  if (!File().IsOpen() || (BrowseOptions() & HexMode)) {
    const PString text =
        File().IsOpen() ? RowText(Lines(), pos, HorizOffset(), columns) : PString(columns, ' ');
    WriteRow(row, text, RowAttribute(pos), marker);
    if (File().IsOpen() && HitsShown() && pos != FoundPos()) DrawRowHits(row, pos, text, marker);
    return;
  }
  static ShownRow shown;
  const std::uint8_t attr = RowAttribute(pos);
  BuildTextRow(Lines(), pos, HorizOffset(), static_cast<int>(columns), attr, IsColorScreen(),
               shown);
  if (!shown.placed) {
    WriteRow(row, shown.text, attr, marker);
    if (HitsShown() && pos != FoundPos()) DrawRowHits(row, pos, shown.text, marker);
    return;
  }
  WriteShownRow(row, shown, columns, attr, marker);
  if (!HitsShown() || pos == FoundPos()) return;
  if (shown.marked)
    DrawMarkedRowHits(row, pos, shown, marker);
  else
    DrawDecodedRowHits(row, pos, columns, marker);
}

const PatternMatcher* Browser::RowMatcher() {
  const SearchFlags flags = ParseSearchOptions(SearchOptions(), false);
  const PatternOptions o = PatternOptionsFor(Lines(), flags.ignoreCase);
  const std::string key = std::string(SearchText()) + '\0' + (flags.pattern ? 'X' : '-') +
                          (o.ignoreCase ? 'U' : '-') + (o.utf8 ? '8' : '-') +
                          static_cast<char>(o.mask) + static_cast<char>(o.rule.end);
  if (key != rowMatcherKey_) {
    rowMatcherKey_ = key;
    PatternError error;
    if (!CompileSearch(Lines(), CutSearchText(SearchText()), flags.pattern, flags.ignoreCase,
                       rowMatcher_, error))
      rowMatcher_ = PatternMatcher();
  }
  return rowMatcher_.Compiled() ? &rowMatcher_ : nullptr;
}

// The cells a wide character covers both take the colour.
void Browser::DrawDecodedRowHits(int row, std::int64_t pos, std::size_t columns, int marker) {
  const PatternMatcher* matcher = RowMatcher();
  if (!matcher) return;
  const std::vector<bool> hit = DecodedRowHits(Lines(), *matcher, pos, HorizOffset(), columns);
  const std::uint8_t found = PickAttribute(foundColor_);
  for (std::size_t c = marker >= 0 ? 1 : 0; c < hit.size(); ++c) {
    if (!hit[c]) continue;
    Cell cell = GetCell(row, Left() + static_cast<int>(c));
    cell.attr = found;
    SetCell(row, Left() + static_cast<int>(c), cell);
  }
}

// A cell shows a hit when a match covers a byte it comes from; the markup
// between the cells takes no column, so a match of it alone shows nowhere.
void Browser::DrawMarkedRowHits(int row, std::int64_t pos, const ShownRow& shown, int marker) {
  const PatternMatcher* matcher = RowMatcher();
  if (!matcher) return;
  const std::vector<HitSpan> spans = RowHitSpans(Lines(), *matcher, pos, shown.bytesEnd);
  if (spans.empty()) return;
  const std::uint8_t found = PickAttribute(foundColor_);
  std::size_t k = 0;
  for (std::size_t c = marker >= 0 ? 1 : 0; c < shown.bytes.size(); ++c) {
    const ShownRow::Bytes& b = shown.bytes[c];
    if (b.from == b.to) continue;
    while (k < spans.size() && spans[k].to <= b.from) ++k;
    if (k == spans.size()) break;
    if (spans[k].from >= b.to) continue;
    Cell cell = GetCell(row, Left() + static_cast<int>(c));
    cell.attr = found;
    SetCell(row, Left() + static_cast<int>(c), cell);
  }
}

void Browser::DrawRowHits(int row, std::int64_t pos, const PString& text, int marker) {
  const PatternMatcher* matcher = RowMatcher();
  if (!matcher) return;
  std::vector<bool> columns;
  if (BrowseOptions() & HexMode) {
    // A hit byte shows in its pair and in its character column.
    const HexLayout layout = Lines().HexRowLayout();
    const std::vector<bool> bytes = HexRowHits(Lines(), *matcher, pos);
    std::vector<bool> full(static_cast<std::size_t>(layout.length), false);
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      if (!bytes[k]) continue;
      const auto pair = static_cast<std::size_t>(layout.pairColumn) + 3 * k;
      full[pair] = full[pair + 1] = true;
      full[static_cast<std::size_t>(layout.charColumn) + k] = true;
    }
    columns.assign(text.size(), false);
    for (std::size_t c = 0; c < text.size(); ++c) {
      const std::size_t f = c + static_cast<std::size_t>(HorizOffset());
      columns[c] = f < full.size() && full[f];
    }
  } else {
    columns = TextRowHits(Lines(), *matcher, pos, HorizOffset(), text.size());
  }
  const std::uint8_t found = PickAttribute(foundColor_);
  MouseHidden hidden;
  for (std::size_t c = marker >= 0 ? 1 : 0; c < columns.size();) {
    if (!columns[c]) {
      ++c;
      continue;
    }
    std::size_t e = c;
    while (e < columns.size() && columns[e]) ++e;
    PutText(std::string_view(text).substr(c, e - c), row, Left() + static_cast<int>(c), found);
    c = e;
  }
}

// A placed row: its cells, blanks where none stands, then the marker digit
// over the first column (a wide character under it gives way).
void Browser::WriteShownRow(int row, const ShownRow& shown, std::size_t columns, std::uint8_t attr,
                            int marker) const {
  MouseHidden hidden;
  PutShownRow(shown, row, Left(), static_cast<int>(columns), attr);
  if (marker >= 0)
    PutText(PString(1, static_cast<char>('0' + marker)), row, Left(), PickAttribute(markerColor_));
}

void Browser::UpdateContents() {
  NoteRowsDrawn();
  Lines().SetWidth(Width());
  MouseHidden hidden;
  std::int64_t pos = TopRowPos();
  for (int row = Top(); row <= Bottom(); ++row) {
    if (row == Bottom()) SetBottomPos(pos);
    DrawLine(row, pos);
    if (File().IsOpen()) pos = RowAfter(Lines(), pos);
  }
  UpdateScrollBars();
}

void Browser::ScrollViewIn(int direction, std::int64_t rowPos) {
  NoteRowsDrawn();
  MouseHidden hidden;
  if (direction < 0) {
    ScrollAreaDown(Left(), Top(), Right(), Bottom(), 1);
    DrawLine(Top(), rowPos);
  } else {
    ScrollAreaUp(Left(), Top(), Right(), Bottom(), 1);
    DrawLine(Bottom(), rowPos);
  }
}

namespace {

// The window's rows as their cells, row by row.
struct RowCells final : ShownRows {
  int width = 0, height = 0;
  std::vector<Cell> cells;
};

}  // namespace

std::unique_ptr<ShownRows> Browser::KeepShownRows() const {
  auto kept = std::make_unique<RowCells>();
  kept->width = Width();
  kept->height = Height();
  for (int row = Top(); row <= Bottom(); ++row)
    for (int column = Left(); column <= Right(); ++column)
      kept->cells.push_back(GetCell(row, column));
  return kept;
}

bool Browser::PutBackRows(const ShownRows& rows) {
  const auto& kept = static_cast<const RowCells&>(rows);
  if (kept.width != Width() || kept.height != Height()) return false;
  std::size_t i = 0;
  for (int row = Top(); row <= Bottom(); ++row)
    for (int column = Left(); column <= Right(); ++column) SetCell(row, column, kept.cells[i++]);
  UpdateScrollBars();
  return true;
}

void Browser::SetScrollLimits() {
  SetScrollRanges(0, DefaultMaxColumn, 0, LastPos());
}

void Browser::UpdateScrollBars() {
  SetScrollValues(HorizOffset(), TopLine() == LineCount() ? LastPos() : TopPos());
}
