// The columns of a row and the cells of a range of them.
//
// The counter and the placer give each character the same columns (a wide
// one 2, a mark that joins a cell 0, a spacing mark 1, anything else 1), so a row's columns
// count the same wherever they are counted (tab stops, the horizontal offset,
// End, a hit's place) as where they are drawn; the tests hold them to it.
//
// The placer keeps the cells of the cluster being put apart until the next
// cluster starts, since only then is it known whether an edge cuts it: a
// cluster wholly inside the range keeps its cells, one that an edge cuts
// gives way to placeholders in its columns inside the range, and one wholly
// outside leaves nothing. A combining mark that starts a cluster (at the
// start of a row, after a tab or after a byte that is not UTF-8) has no
// character to join: it is drawn on a placeholder of its own, so it never
// lands on what the terminal shows before it.
#include "toolkit/host/text_columns.h"

#include <algorithm>

namespace {

// The columns a character adds to the row. A mark that starts a cluster is
// drawn on a placeholder of its own, a column more.
int ColumnsOf(CharKind kind, bool startsCluster) {
  switch (kind) {
    case CharKind::Wide:
      return 2;
    case CharKind::Mark:
      return startsCluster ? 1 : 0;
    case CharKind::SpacingMark:
      return startsCluster ? 2 : 1;
    default:
      return 1;
  }
}

}  // namespace

void ColumnCounter::Put(char32_t cp) {
  const CharShape shape = ShapeOf(cp);
  const bool starts = breaks_.BreakBefore(cp, shape);
  if (starts) clusterColumn_ = column_;
  column_ += ColumnsOf(shape.kind, starts);
}

void ColumnCounter::PutByte(std::uint8_t) {
  breaks_.Reset();
  clusterColumn_ = column_;
  ++column_;
}

void ColumnCounter::Put(Utf8Char c) {
  if (c.Valid())
    Put(c.cp);
  else
    PutByte(static_cast<std::uint8_t>(c.cp));
}

void ColumnCounter::PutText(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Char c = DecodeUtf8Char(utf8.substr(i));
    Put(c);
    i += c.length;
  }
}

void ColumnCounter::SkipTo(std::int64_t column) {
  breaks_.Reset();
  column_ = std::max(column_, column);
  clusterColumn_ = column_;
}

std::int64_t TextColumns(std::string_view utf8) {
  ColumnCounter counter;
  counter.PutText(utf8);
  return counter.Column();
}

void RowPlacer::Start(std::int64_t first, int count) {
  first_ = first;
  end_ = first + std::max(count, 0);
  breaks_.Reset();
  column_ = 0;
  clusterStart_ = 0;
  clusterCell_ = 0;
  clusterMarks_ = 0;
  cellCount_ = 0;
  marks_.clear();
}

void RowPlacer::GrowCells() {
  cells_.resize(std::max<std::size_t>(64, 2 * cells_.size()));
}

void RowPlacer::CutCluster() {
  const std::int64_t start = clusterStart_, end = column_;
  cellCount_ = clusterCell_;
  marks_.resize(clusterMarks_);
  const auto at = static_cast<std::uint32_t>(marks_.size());
  for (std::int64_t c = std::max(start, first_); c < std::min(end, end_); ++c) {
    if (cellCount_ == cells_.size()) GrowCells();
    cells_[cellCount_++] = {static_cast<int>(c - first_), 1, PlaceholderGlyph, at, at};
  }
}

void RowPlacer::PutOther(char32_t cp, CharKind kind, bool startsCluster) {
  switch (kind) {
    case CharKind::Narrow:
      NewCell(1, cp);
      break;
    case CharKind::Wide:
      NewCell(2, cp);
      break;
    case CharKind::Placeholder:
      NewCell(1, PlaceholderOf(cp));
      break;
    case CharKind::Mark:
      if (startsCluster) NewCell(1, PlaceholderGlyph);
      AddMark(cp);
      break;
    case CharKind::SpacingMark:
      if (startsCluster) NewCell(1, PlaceholderGlyph);
      AddMark(cp);
      ++cells_[cellCount_ - 1].width;
      ++column_;
      break;
  }
}

void RowPlacer::PutByte(std::uint8_t byte) {
  if (Full()) return;
  breaks_.Reset();
  EndCluster();
  if (Full()) return;
  NewCell(1, GlyphOfByte(byte));
  EndCluster();
}

namespace {

bool IsPrintableAscii(std::uint8_t b) {
  return static_cast<std::uint8_t>(b - 0x20) < 0x5F;
}

}  // namespace

// Between two printable ASCII characters a cluster always starts, so only
// the first of a run needs the rules (none after a character of no special
// class either), and each of the others is a cluster of one column: the ones wholly left of the
// range leave nothing, the ones inside it a cell each, and once the range is full nothing shows.
// The run's last character goes as Put places it, since a mark after the run may still join it.
void RowPlacer::PutAscii(std::span<const std::uint8_t> run) {
  if (run.empty() || Full()) return;
  std::size_t i = 0;
  if (!breaks_.PlainBefore()) {
    Put(run[0]);
    if (run.size() == 1) return;
    i = 1;
  }
  PutAsciiFrom(run, i);
}

void RowPlacer::PutAsciiFrom(std::span<const std::uint8_t> run, std::size_t i) {
  EndCluster();
  const std::size_t last = run.size() - 1;
  if (column_ < first_) {
    const auto skipped = static_cast<std::size_t>(
        std::min<std::int64_t>(first_ - column_, static_cast<std::int64_t>(last - i)));
    column_ += static_cast<std::int64_t>(skipped);
    i += skipped;
  }
  if (column_ >= first_ && column_ < end_) {
    const auto count = static_cast<std::size_t>(
        std::min<std::int64_t>(end_ - column_, static_cast<std::int64_t>(last - i)));
    while (cells_.size() < cellCount_ + count) GrowCells();
    PlacedCell* out = cells_.data() + cellCount_;
    const auto at = static_cast<std::uint32_t>(marks_.size());
    const auto column = static_cast<int>(column_ - first_);
    for (std::size_t k = 0; k < count; ++k)
      out[k] = {column + static_cast<int>(k), 1, run[i + k], at, at};
    cellCount_ += count;
    column_ += static_cast<std::int64_t>(count);
    i += count;
  }
  // Every cluster before run[i] is closed, as a break before run[i] leaves
  // it; unless the range is full, run[i] is the run's last.
  clusterStart_ = column_;
  clusterCell_ = cellCount_;
  clusterMarks_ = marks_.size();
  if (!Full()) NewCell(1, run[last]);
  breaks_.AfterPlainRun(run[last]);
}

void RowPlacer::PutUtf8(std::span<const std::uint8_t> utf8) {
  const std::uint8_t* p = utf8.data();
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n && !Full()) {
    if (IsPrintableAscii(p[i])) {
      std::size_t j = i + 1;
      while (j < n && IsPrintableAscii(p[j])) ++j;
      PutAscii(utf8.subspan(i, j - i));
      i = j;
      continue;
    }
    const Utf8Char c = DecodeUtf8Char(p + i, n - i);
    Put(c);
    i += c.length;
  }
}

void RowPlacer::SkipTo(std::int64_t column) {
  EndCluster();
  breaks_.Reset();
  column_ = std::max(column_, column);
  clusterStart_ = column_;
}

std::span<const PlacedCell> RowPlacer::Finish() {
  EndCluster();
  return std::span<const PlacedCell>(cells_).first(cellCount_);
}

std::string CutToColumns(std::string_view utf8, int columns) {
  std::size_t at = 0;
  std::int64_t used = 0;
  while (at < utf8.size()) {
    const std::size_t end = ClusterEnd(utf8, at);
    const std::int64_t width = TextColumns(utf8.substr(at, end - at));
    if (used + width > columns) break;
    used += width;
    at = end;
  }
  return std::string(utf8.substr(0, at));
}

std::string PadToColumns(std::string_view utf8, int columns) {
  std::string text = CutToColumns(utf8, columns);
  const std::int64_t used = TextColumns(text);
  if (used < columns) text.append(static_cast<std::size_t>(columns - used), ' ');
  return text;
}
