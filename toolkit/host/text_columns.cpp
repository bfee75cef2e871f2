// The columns of a row and the cells of a range of them.
//
// Both the counter and the placer take each character through ShowChar, so
// a row's columns count the same wherever they are counted (tab stops, the
// horizontal offset, End, a hit's place) as where they are drawn.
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

struct Shown {
  bool startsCluster = true;
  bool joins = false;      // a mark drawn in the cell before it
  std::uint8_t width = 1;  // the columns of its own cell
  char32_t glyph = 0;      // its own cell's glyph
  char32_t mark = 0;       // a mark drawn on that glyph
};

Shown ShowChar(ClusterBreaks& breaks, char32_t cp) {
  const bool starts = breaks.BreakBefore(cp);
  switch (CharKindOf(cp)) {
    case CharKind::Narrow:
      return {starts, false, 1, cp, 0};
    case CharKind::Wide:
      return {starts, false, 2, cp, 0};
    case CharKind::Placeholder:
      return {starts, false, 1, PlaceholderOf(cp), 0};
    case CharKind::Mark:
      if (!starts) return {false, true, 0, 0, cp};
      return {true, false, 1, PlaceholderGlyph, cp};
  }
  return {};
}

}  // namespace

void ColumnCounter::Put(char32_t cp) {
  const Shown s = ShowChar(breaks_, cp);
  if (s.startsCluster) clusterColumn_ = column_;
  column_ += s.width;
}

void ColumnCounter::PutByte(std::uint8_t) {
  breaks_.Reset();
  clusterColumn_ = column_;
  ++column_;
}

void ColumnCounter::Put(const Utf8Char& c) {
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
  cells_.clear();
  marks_.clear();
  placed_.clear();
}

void RowPlacer::NewCell(std::uint8_t width, char32_t glyph) {
  const auto at = static_cast<std::uint32_t>(marks_.size());
  cells_.push_back({column_, width, glyph, at, at});
  column_ += width;
}

void RowPlacer::EndCluster() {
  const std::int64_t start = clusterStart_, end = column_;
  if (cells_.size() > clusterCell_ && (start < first_ || end > end_)) {
    cells_.resize(clusterCell_);
    marks_.resize(clusterMarks_);
    const auto at = static_cast<std::uint32_t>(marks_.size());
    for (std::int64_t c = std::max(start, first_); c < std::min(end, end_); ++c)
      cells_.push_back({c, 1, PlaceholderGlyph, at, at});
  }
  clusterStart_ = column_;
  clusterCell_ = cells_.size();
  clusterMarks_ = marks_.size();
}

void RowPlacer::Put(char32_t cp) {
  if (Full()) return;
  const Shown s = ShowChar(breaks_, cp);
  if (s.startsCluster) {
    EndCluster();
    if (Full()) return;
  }
  if (!s.joins) NewCell(s.width, s.glyph);
  if (s.mark != 0) {
    marks_.push_back(s.mark);
    cells_.back().marksEnd = static_cast<std::uint32_t>(marks_.size());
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

void RowPlacer::Put(const Utf8Char& c) {
  if (c.Valid())
    Put(c.cp);
  else
    PutByte(static_cast<std::uint8_t>(c.cp));
}

void RowPlacer::PutText(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size() && !Full();) {
    const Utf8Char c = DecodeUtf8Char(utf8.substr(i));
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
  placed_.clear();
  placed_.reserve(cells_.size());
  for (const Cell& c : cells_)
    placed_.push_back(
        {static_cast<int>(c.column - first_), c.width, c.glyph,
         std::u32string_view(marks_.data() + c.marksBegin, c.marksEnd - c.marksBegin)});
  return placed_;
}
