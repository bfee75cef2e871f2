/*
 * Turns the matches near a shown row into one flag per column or byte, or into plain byte spans.
 * Matches collects the spans in file order; the row functions then go left to right and ask
 * Covered about each position. The two text functions move the line model's scan position to step
 * through characters, and put it back before they return. Without a compiled pattern, or past the
 * last position, the result holds no hits.
 */
#include "browser/row_hits.h"

#include <algorithm>

#include "browser/line_chars.h"
#include "browser/pattern_scan.h"
#include "toolkit/host/text_columns.h"

namespace {

constexpr std::uint8_t TAB = 0x09;
// A match that starts this far before a hex row may still cover its bytes.
constexpr std::int64_t HexLookBack = 256;

struct Span {
  std::int64_t from, to;
};

// The matches starting in [from, to), one after the other as a highlighter
// shows them.
std::vector<Span> Matches(LineModel& lines, const PatternMatcher& matcher, std::int64_t from,
                          std::int64_t to) {
  std::vector<Span> spans;
  FileWindow& file = lines.File();
  // The scan wants an exclusive end, hence LastPos() + 1.
  PatternScan scan(
      matcher, file.LastPos() + 1,
      [&file](std::int64_t pos, std::uint8_t* buffer, std::size_t n) {
        std::size_t got = 0;
        // A short read counts as failed, since the scan needs the whole window.
        return file.ReadDirect(pos, buffer, n, got) == DosOk && got == n;
      },
      std::size_t{16} << 10);
  // If a read fails, the spans found before it are still returned. Empty matches are dropped
  // because they cover no byte, and the walk ends once 4096 spans are held.
  scan.Forward(from, to, MatchWalk::Separate, [&](const PatternHit& h) {
    if (h.length > 0) spans.push_back({h.pos, h.pos + h.length});
    return spans.size() < 4096;
  });
  return spans;
}

// k is kept by the caller and only moves forward, so p must not decrease between calls and the
// spans must be in order. With spans [0, 2) and [3, 5), p = 2 drops the first and gives false, p =
// 3 gives true.
bool Covered(const std::vector<Span>& spans, std::size_t& k, std::int64_t p) {
  while (k < spans.size() && spans[k].to <= p) ++k;
  return k < spans.size() && spans[k].from <= p;
}

}  // namespace

std::vector<bool> TextRowHits(LineModel& lines, const PatternMatcher& matcher, std::int64_t pos,
                              std::int64_t offset, std::size_t columns) {
  std::vector<bool> hit(columns, false);
  if (!matcher.Compiled() || pos > lines.LastPos() || columns == 0) return hit;
  const std::int64_t limit = offset + static_cast<std::int64_t>(columns);
  // The characters scrolled off to the left need bytes too, so the reach counts from the line
  // start: offset 2 and 10 columns give 4 * 12 + 4 = 52 bytes.
  const std::vector<Span> spans = Matches(lines, matcher, pos, pos + 4 * limit + 4);
  if (spans.empty()) return hit;
  const std::int64_t kept = lines.ScanPos();
  lines.SetScanPos(pos);
  const bool tabs = (lines.BrowseOptions() & ExpandTabs) != 0;
  LineChars chars = lines.CharsAtScan();
  LineChar c;
  std::size_t k = 0;
  std::int64_t i = 1;  // display column
  for (std::int64_t p = pos; i <= limit && chars.Next(c); p += c.length) {
    const bool on = Covered(spans, k, p);
    // Columns count from 1 here, so a tab at column 1 or 8 leads to 9, and one at 9 leads to 17.
    // The cap at limit + 1 keeps the marks inside hit.
    const std::int64_t next =
        tabs && c.Is(TAB) ? std::min(((i + 7) & ~std::int64_t{7}) + 1, limit + 1) : i + 1;
    for (; i < next; ++i)
      if (on && i > offset) hit[static_cast<std::size_t>(i - offset - 1)] = true;
  }
  lines.SetScanPos(kept);
  return hit;
}

std::vector<bool> DecodedRowHits(LineModel& lines, const PatternMatcher& matcher, std::int64_t pos,
                                 std::int64_t offset, std::size_t columns) {
  std::vector<bool> hit(columns, false);
  if (!matcher.Compiled() || pos > lines.LastPos() || columns == 0) return hit;
  const std::int64_t limit = offset + static_cast<std::int64_t>(columns);
  const std::vector<Span> spans = Matches(lines, matcher, pos, pos + 4 * limit + 4);
  if (spans.empty()) return hit;
  const std::int64_t kept = lines.ScanPos();
  lines.SetScanPos(pos);
  const bool tabs = (lines.BrowseOptions() & ExpandTabs) != 0;
  RowPlacer placer;
  placer.Start(offset, static_cast<int>(columns));
  LineChars chars = lines.CharsAtScan();
  LineChar c;
  std::size_t k = 0;
  for (std::int64_t p = pos; !placer.Full() && chars.Next(c); p += c.length) {
    // The placer decides how far a character moves; the columns between this value and its column
    // afterwards belong to the character, so a wide one marks both of its columns.
    const std::int64_t from = placer.Column();
    if (c.invalid)
      placer.PutByte(static_cast<std::uint8_t>(c.cp));
    else if (tabs && c.cp == TAB)
      placer.SkipTo((placer.Column() + 8) & ~std::int64_t{7});
    else
      placer.Put(c.cp);
    if (!Covered(spans, k, p)) continue;
    // Clipped to the visible part: with offset 3, a character at column 5 marks index 2.
    for (std::int64_t col = std::max(from, offset); col < std::min(placer.Column(), limit); ++col)
      hit[static_cast<std::size_t>(col - offset)] = true;
  }
  lines.SetScanPos(kept);
  return hit;
}

std::vector<HitSpan> RowHitSpans(LineModel& lines, const PatternMatcher& matcher, std::int64_t from,
                                 std::int64_t to) {
  std::vector<HitSpan> spans;
  if (!matcher.Compiled() || from > lines.LastPos()) return spans;
  // Only the start is bounded, so a span may end past to.
  for (const Span& s : Matches(lines, matcher, from, to)) spans.push_back({s.from, s.to});
  return spans;
}

std::vector<bool> HexRowHits(LineModel& lines, const PatternMatcher& matcher, std::int64_t pos) {
  const int rowBytes = lines.RowBytes();
  std::vector<bool> hit(static_cast<std::size_t>(rowBytes), false);
  if (!matcher.Compiled() || pos > lines.LastPos()) return hit;
  // Clamped for the first rows: a row at 16 scans from 0, one at 4096 from 3840.
  const std::vector<Span> spans =
      Matches(lines, matcher, std::max<std::int64_t>(0, pos - HexLookBack), pos + rowBytes);
  std::size_t k = 0;
  for (int b = 0; b < rowBytes; ++b) hit[static_cast<std::size_t>(b)] = Covered(spans, k, pos + b);
  return hit;
}
