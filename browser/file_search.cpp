// Design note: the search finds the hit first and numbers its line after.
//
// Finding: the pattern (search_pattern.h: the typed text as CP437 bytes, or
// its UTF-8 encoding while the text is read as UTF-8) is looked for in the bytes as
// the cursor reads them (ANDed with CharMask, folded for U), page by page
// with the vector filter of PatternFinder; the few start positions whose match
// would run into the next (forward) or previous (backward) page are checked
// on a small copy of the bytes on both sides of the page boundary. No line is
// tracked while looking.
//
// Numbering: the hit's line is reached with the same walk that GotoPosition
// uses, from the start s of the search and its number: forward to the line
// holding the hit's last byte, backward to the line holding its first byte.
// So the top lands on a true line start of the line model (past a line end
// of its rule) with the number that counting from the start gives.
//
// From the end (B with G) the search starts after the last byte, so the last
// line (hex: the last row) is searched too, whatever it holds.
//
// Every core. Once a search has gone ParallelTuning::lead bytes without a
// hit, the rest of the file is searched in parts by worker threads outside
// the page cache (parallel_scan.h): the first hit of the earliest part that
// holds one forward, the last of the latest backward, each part reading the
// text's length - 1 bytes past its end so that no hit is cut. The walk that
// numbers the hit's line then reads the last stretch before it through the
// cache, as a search page by page leaves it.
//
// Patterns (X), and a text ignoring case whose folding the finder cannot
// hold (Σ σ ς, the Kelvin sign: search_pattern.h): the typed text is compiled for the file as it is
// read (search_matcher.h) and its matches are walked on every core outside the page cache
// (parallel_patterns.h), forward from s or backward below it; a match never crosses a line end, so
// its line is the line of its first byte.
//
// Both find loops are walks of the line model: they tell its progress hook
// how far they have come from s towards the end they search to, and an
// abandoned one leaves the top where it was (it moves only on a hit).
#include "browser/file_search.h"

#include <algorithm>
#include <cstring>

#include "browser/byte_scan.h"
#include "browser/line_chars.h"
#include "browser/parallel_patterns.h"
#include "browser/parallel_scan.h"
#include "browser/search_matcher.h"
#include "toolkit/terminal/text.h"

namespace {
constexpr std::uint8_t TAB = 0x09;
}  // namespace

SearchFlags ParseSearchOptions(std::string_view options, bool prompted) {
  SearchFlags flags;
  for (char ch : options) {
    switch (UpperChar(static_cast<std::uint8_t>(ch))) {
      case 'U':
        flags.ignoreCase = true;
        break;
      case 'B':
        flags.backward = true;
        break;
      case 'G':
        flags.fromEnd = prompted;
        break;
      case 'X':
        flags.pattern = true;
        break;
      default:
        break;
    }
  }
  return flags;
}

std::int64_t PlaceTextHit(std::int64_t c, std::int64_t length, std::int64_t width,
                          std::int64_t horizOffset, std::int64_t maxColumn) {
  const std::int64_t start = c - length;
  if (start < horizOffset)
    horizOffset = start;
  else if (width + horizOffset < c)
    horizOffset = c - width;
  return std::clamp<std::int64_t>(horizOffset, 0, maxColumn);
}

std::int64_t PlaceHexHit(std::int64_t rowLength, std::int64_t width, std::int64_t horizOffset) {
  if (width < rowLength) return rowLength - width;
  if (horizOffset + rowLength > width) return 0;
  return horizOffset;
}

std::int64_t FileSearch::ColumnOf(std::int64_t n) {
  const std::uint16_t options = lines_.BrowseOptions();
  if (options & HexMode) return n;
  const bool tabs = (options & ExpandTabs) != 0;
  if (lines_.DecodesUtf8()) {
    // A hit that holds a line end (a pattern may) runs past the line's
    // characters: those bytes count a column each.
    lines_.RewindToTop();
    LineChars chars = lines_.CharsAtScan();
    LineChar c;
    ColumnCounter counter;
    std::int64_t taken = 0;
    while (taken < n && chars.Next(c)) {
      taken += c.length;
      CountColumns(counter, c, tabs);
    }
    return counter.Column() + std::max<std::int64_t>(n - taken, 0);
  }
  if (!tabs) return n;
  FileWindow& file = lines_.File();
  const std::uint8_t mask = file.CharMask();
  lines_.RewindToTop();
  std::int64_t width = 0;
  while (n > 0) {
    std::span<const std::uint8_t> bytes = file.BytesAtScan();
    if (bytes.empty()) {  // past the end: every byte reads as 0
      width += n;
      break;
    }
    const std::size_t take = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < take; ++i)
      width = (bytes[i] & mask) == TAB ? (width + 8) & ~std::int64_t{7} : width + 1;
    n -= static_cast<std::int64_t>(take);
    file.MoveScan(file.ScanPos() + static_cast<std::int64_t>(take));
  }
  return width;
}

int FileSearch::PlaceHit(const SearchOutcome& hit, int horizOffset, int maxColumn) {
  if (!hit.found) return horizOffset;
  const int width = lines_.Width();
  if (lines_.BrowseOptions() & HexMode)
    return static_cast<int>(PlaceHexHit(lines_.HexRowLayout().length, width, horizOffset));
  const std::int64_t n = hit.hitPos + hit.hitLength - hit.foundPos;
  // Every character takes at least one column and at most one byte (decoded:
  // four), so a hit this far into its line puts the offset at its limit
  // whatever the exact column.
  const std::int64_t leastColumns = lines_.DecodesUtf8() ? n / 4 : n;
  if (leastColumns > static_cast<std::int64_t>(maxColumn) + width + hit.hitColumns)
    return maxColumn;
  return static_cast<int>(PlaceTextHit(ColumnOf(n), hit.hitColumns, width, horizOffset, maxColumn));
}

std::int64_t FileSearch::FindForward(const PatternFinder& finder, std::int64_t s) {
  FileWindow& file = lines_.File();
  const std::int64_t lastPos = file.LastPos();
  const auto m = static_cast<std::int64_t>(finder.Length());
  if (s < 0) s = 0;
  if (m == 0 || s + m - 1 > lastPos) return -1;
  const LineModel::WalkMeter meter(lines_, s, lastPos + 1);
  FileWindow::AheadScope ahead(file, 1, lastPos / PageSize);
  std::array<std::uint8_t, 2 * PatternFinder::MaxPattern> stitch{};
  const std::int64_t startsEnd = lastPos - m + 2;  // every start is below it
  std::int64_t cur = s;
  bool parallel = false;  // tried
  const ScanCursor& c = file.PageAt(cur);
  for (;;) {
    lines_.WalkAt(cur);
    // Every start below cur has been tried.
    if (lines_.GoParallel(parallel, cur - s, startsEnd - cur)) {
      const FindAhead r = ParallelFindForward(file, lines_.Tuning(), finder, cur, startsEnd,
                                              lines_.StretchProgress(cur, 1));
      if (r.hit >= 0) return r.hit;
      // No hit: the last stretch through the page cache, as a search alone
      // leaves it; a part that could not be read: on from there.
      const std::int64_t tail = startsEnd - lines_.CacheBytes();
      cur = r.reached >= startsEnd ? std::max(cur, tail - tail % PageSize) : r.reached;
      file.PageAt(cur);
    }
    const std::int64_t low = c.low, end = c.end;
    const std::ptrdiff_t r = finder.FindForward(c.base, static_cast<std::size_t>(end - low),
                                                static_cast<std::size_t>(cur - low));
    if (r >= 0) return low + r;
    if (end > lastPos) return -1;
    // Starts in this page whose match runs into the next one.
    const std::int64_t from = std::max(cur, end - (m - 1));
    const auto tail = static_cast<std::size_t>(end - from);
    std::memcpy(stitch.data(), c.base + (from - low), tail);
    file.PageAt(end);
    const auto head = static_cast<std::size_t>(std::min<std::int64_t>(m - 1, c.end - c.low));
    std::memcpy(stitch.data() + tail, c.base, head);
    if (tail > 0) {
      const std::ptrdiff_t r2 = finder.FindForward(stitch.data(), tail + head, 0);
      if (r2 >= 0 && static_cast<std::size_t>(r2) < tail) return from + r2;
    }
    cur = c.low;
  }
}

std::int64_t FileSearch::FindBackward(const PatternFinder& finder, std::int64_t s) {
  FileWindow& file = lines_.File();
  const std::int64_t lastPos = file.LastPos();
  const auto m = static_cast<std::int64_t>(finder.Length());
  if (m == 0) return -1;
  std::int64_t maxStart = std::min(s - m, lastPos - m + 1);
  if (maxStart < 0) return -1;
  const LineModel::WalkMeter meter(lines_, s, 0);
  FileWindow::AheadScope ahead(file, -1, 0);
  std::array<std::uint8_t, 2 * PatternFinder::MaxPattern> stitch{};
  std::array<std::uint8_t, PatternFinder::MaxPattern> headCopy{};
  const std::int64_t firstMax = maxStart;
  bool parallel = false;  // tried
  const ScanCursor& c = file.PageAt(maxStart + m - 1);
  for (;;) {
    // Every start from the page's end - (m - 1) up to maxStart has been
    // tried: the starts left are those below startsEnd.
    const std::int64_t startsEnd = std::min(maxStart, c.end - m) + 1;
    if (lines_.GoParallel(parallel, firstMax - startsEnd, startsEnd)) {
      const FindBack r = ParallelFindBackward(file, lines_.Tuning(), finder, 0, startsEnd,
                                              lines_.StretchProgress(startsEnd, -1));
      if (r.hit >= 0) return r.hit;
      // No hit: the first stretch through the page cache, as a search alone
      // leaves it; a part that could not be read: on from there.
      const std::int64_t tail = lines_.CacheBytes() - 1;
      maxStart = r.reached <= 0 ? std::min(maxStart, tail) : r.reached - 1;
      file.PageAt(maxStart + m - 1);
    }
    const std::int64_t low = c.low, end = c.end;
    lines_.WalkAt(low);
    const std::ptrdiff_t r =
        finder.FindBackward(c.base, static_cast<std::size_t>(end - low), maxStart - low);
    if (r >= 0) return low + r;
    if (low == 0) return -1;
    // Starts in the previous page whose match runs into this one.
    const auto head = static_cast<std::size_t>(std::min<std::int64_t>(m - 1, end - low));
    std::memcpy(headCopy.data(), c.base, head);
    file.PageAt(low - 1);
    const auto tail = static_cast<std::size_t>(std::min<std::int64_t>(m - 1, c.end - c.low));
    const std::int64_t from = c.end - static_cast<std::int64_t>(tail);
    if (tail > 0 && maxStart >= from) {
      std::memcpy(stitch.data(), c.base + (from - c.low), tail);
      std::memcpy(stitch.data() + tail, headCopy.data(), head);
      const std::ptrdiff_t limit =
          std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(tail) - 1, maxStart - from);
      const std::ptrdiff_t r2 = finder.FindBackward(stitch.data(), tail + head, limit);
      if (r2 >= 0) return from + r2;
    }
  }
}

// A match may be empty at the file's end, after a last line without a line
// end: that position belongs to the last line. So a search from the end
// takes it, and a search forward from past the end finds nothing there.
PatternHit FileSearch::FindPattern(const PatternMatcher& matcher, std::int64_t s, bool backward) {
  FileWindow& file = lines_.File();
  const std::int64_t fileEnd = file.LastPos() + 1;
  if (backward) {
    const LineModel::WalkMeter meter(lines_, s, 0);
    return ParallelPatternBackward(file, lines_.Tuning(), matcher, 0,
                                   s >= fileEnd ? fileEnd + 1 : s, lines_.StretchProgress(s, -1))
        .hit;
  }
  if (s >= fileEnd) return {};
  const LineModel::WalkMeter meter(lines_, s, fileEnd);
  return ParallelPatternForward(file, lines_.Tuning(), matcher, std::max<std::int64_t>(s, 0),
                                fileEnd + 1, lines_.StretchProgress(s, 1))
      .hit;
}

SearchOutcome FileSearch::Search(const PString& text, const SearchFlags& flags) {
  SearchOutcome out;
  const PString searchText = CutSearchText(text);
  if (searchText.empty()) return out;
  out.searched = true;

  FileWindow& file = lines_.File();
  const bool utf8 = lines_.DecodesUtf8();
  const std::u32string chars = SearchTextChars(searchText);
  const SearchPattern pattern = MakeSearchPattern(chars, flags.ignoreCase, utf8, file.CharMask());
  // Folding that the finder cannot hold: the text is matched as a pattern.
  const bool viaMatcher = flags.pattern || !pattern.exact;
  PatternMatcher matcher;
  if (viaMatcher && (flags.pattern || !pattern.impossible) &&
      !CompileSearch(lines_, searchText, flags.pattern, flags.ignoreCase, matcher,
                     out.patternError)) {
    out.badPattern = true;
    return out;
  }
  // A character CP437 lacks cannot stand in a file read as CP437: not found.
  if (pattern.impossible && !flags.pattern) return out;
  const PatternFinder finder = pattern.Finder();
  const bool hex = (lines_.BrowseOptions() & HexMode) != 0;
  const std::int64_t lastPos = lines_.LastPos();

  file.SignalWork(true);
  // The start s of the search and its line number.
  LinePosition s{lines_.TopPos(), lines_.TopLine()};
  if (flags.fromEnd && flags.backward) {
    lines_.CountLines();
    // After the last byte. Its number follows the count: the position after
    // a last line that starts at LastPos belongs to the line after it.
    s = {lastPos + 1, lines_.LineCount() + (!hex && lines_.IsLineStart(lastPos) ? 1 : 0)};
  } else if (flags.fromEnd) {
    s = {0, 1};
  } else {
    if (hex) s.pos = lines_.RowStart(s.pos);
    if (!flags.backward) {
      lines_.SetScanPos(s.pos);
      lines_.NextLine();
      s = {lines_.ScanPos(), s.line + 1};
    }
  }

  std::int64_t hit = -1;
  auto m = static_cast<std::int64_t>(pattern.length);
  if (viaMatcher) {
    const PatternHit h = FindPattern(matcher, s.pos, flags.backward);
    hit = h.pos;
    m = h.length;
  } else {
    hit = flags.backward ? FindBackward(finder, s.pos) : FindForward(finder, s.pos);
  }
  if (hit < 0) {
    lines_.RewindToTop();
    return out;
  }
  LinePosition top;
  if (hex) {
    top.pos = lines_.RowStart(hit);
    top.line = lines_.RowOf(top.pos);
  } else {
    top = viaMatcher ? lines_.WalkTo(s, std::min(hit, lastPos))
                     : lines_.WalkTo(s, flags.backward ? hit : hit + m - 1);
  }
  lines_.SetTop(top);
  out.found = true;
  out.foundPos = top.pos;
  out.hitPos = hit;
  out.hitLength = m;
  out.hitColumns = flags.pattern ? m : SearchTextColumns(chars, utf8);
  return out;
}
