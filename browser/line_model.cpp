// Design note: the line model's walks.
//
// One code for every line-end rule. The rule is data: the end byte that the
// fast scans (byte_scan.h, masked compares) look for, and the partner bytes
// beside it. A walk reads it where it steps past a line end, steps back over
// one, or stops a line's text; a second rule is one more constant, never a
// branch in a walk.
//
// Forward. NextLine finds the next end byte in the page bytes and steps past
// the line end. A long forward walk counts end bytes a page at a time: each
// one ends exactly one step, so only the last step's line start needs
// finding. Backward. PrevLine steps back over the line end before the
// position and finds the nearest end byte below; a long backward walk counts
// end bytes a page at a time too, since k steps back from the line start
// after end byte e land after the k-th end byte below e. Walks that cross
// many pages declare them to the page cache, whose misses then read runs of
// pages in one call.
//
// Every core. A long stretch (parallel_scan.h) is scanned by worker threads
// outside the page cache: the end bytes of a long forward or backward walk
// are counted in parts, and a single step over a line of many MiB looks for
// its end byte in parts once it has gone ParallelTuning::lead bytes alone.
// The last stretch before the walk's end (as much as the cache holds) is
// walked through the cache, so the cache ends holding the pages a walk page
// by page leaves there, and the results are the sequential ones. The tuning
// is the model's own (Tuning), and one routine decides when a walk of
// unknown length goes parallel (GoParallel).
//
// The count. CountLines gives the number that a line starting at LastPos
// would have: one more than the line starts before LastPos. Walks that start
// from the end put the top at LastPos with that number and step back; the
// first step from inside the last line lands on its start, so the two agree.
//
// Progress. A walk meters itself with a WalkMeter over the bytes it may
// cover; its page loops say where they are (WalkAt, a compare a page), and
// every WalkProgressStep bytes the hook hears how far the walk has come. A
// walk started inside another one (a count inside a move to the end) keeps
// the outer one's terms, so the figure does not jump about. A single step
// over a line is a walk of its own wherever it runs: how long a line is
// nobody knows before its end is found, so the step reports how far it has
// looked towards the end (start) of the file. That keeps every figure
// growing: a move to a position inside a long line walks to the position,
// then on to the line's end, then back to its start, three walks that each
// count up, where one measure from the start would run past 100 and back.
// When a walk that the hook heard of ends by itself, the end hook hears of
// that too: its figure is over. The hook may throw to abandon the walk:
// the walks change the line state only once they are done, and every guard
// on the way (the meter, the read-ahead declaration) is an object that
// undoes itself.
//
// Text and width. A line's text comes a page at a time and stops where its
// line end begins (line_chars.h). Widths count the line's characters as its
// row shows them (line_chars.h): bytes, or decoded UTF-8
// characters, a column each. RightEdge measures each visible line only as
// far as it can matter: the offset stops at MaxColumn, so a line wider than
// MaxColumn + Width (plus one tab stop) gives the same result as its full
// width, and a line of gigabytes costs no more than a short one.
#include "browser/line_model.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "browser/byte_scan.h"
#include "browser/pager_chars.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/utf8_sniffer.h"

namespace {
constexpr std::uint8_t TAB = 0x09;
}  // namespace

DosResult LineModel::OpenFile(const std::string& name) {
  StartOpening();
  return Opened(file_.OpenFile(name));
}

DosResult LineModel::OpenSource(std::unique_ptr<ByteSource> source) {
  StartOpening();
  return Opened(file_.OpenSource(std::move(source)));
}

void LineModel::StartOpening() {
  topPos_ = 0;
  topLine_ = 0;
  lineCount_ = 0;
  otherLineCount_ = 0;
  MaskFromOptions();
  utf8_ = false;
  markup_ = detectedMarkup_ = PagerMarkup{};
  ruleOpen_ = markupOpen_ = utf8Open_ = false;
}

// The start tells the line ends; it and samples further in (the middle and
// the last 64 KiB, utf8_sniffer.h) tell whether the text is UTF-8, so a file
// whose UTF-8 comes after a start of ASCII is decoded. The samples are read
// from the byte source, outside the page cache, whose pages stay the view's.
DosResult LineModel::Opened(DosResult result) {
  if (result != DosOk || LastPos() < 0) return result;
  topLine_ = 1;
  const std::string head = file_.Head(static_cast<std::size_t>(LineEndSampleSize));
  rule_ = LineEndRuleOfSample(head);
  const std::vector<SampleSpan> spans = Utf8SampleSpans(LastPos() + 1);
  std::vector<std::string> bytes;
  bytes.reserve(spans.size());  // the samples look into them
  std::vector<TextSample> samples;
  for (const SampleSpan& span : spans) {
    const auto n = static_cast<std::size_t>(span.length);
    bytes.push_back(span.offset == 0 && n <= head.size() ? head.substr(0, n)
                                                         : file_.BytesAt(span.offset, n));
    samples.push_back({bytes.back(), span.offset == 0});
  }
  const Utf8Verdict verdict = Utf8VerdictOfSamples(samples);
  utf8_ = verdict == Utf8Verdict::Utf8;
  utf8Open_ = verdict == Utf8Verdict::Undecided;
  markup_ = detectedMarkup_ =
      DetectPagerMarkup(std::string_view(head).substr(0, PagerSampleSize), utf8_);
  ruleOpen_ = markupOpen_ = head.size() < static_cast<std::size_t>(LineEndSampleSize);
  return result;
}

// The decoding from the last bytes that came (the bytes before them were
// ASCII wherever they were looked at): a sample of GrowthSampleSize at
// most, so that following a log reads little more than its new bytes; the
// rule and the markup from the start as it now is, while it was short.
void LineModel::ChooseAgainAfterGrowth(std::int64_t oldLast) {
  if (utf8Open_) {
    const std::int64_t from = std::max(oldLast + 1, LastPos() + 1 - GrowthSampleSize);
    const std::string bytes = file_.BytesAt(from, static_cast<std::size_t>(LastPos() + 1 - from));
    const TextSample sample{bytes, from == 0};
    const Utf8Verdict verdict = Utf8VerdictOfSamples(std::span(&sample, 1));
    if (verdict != Utf8Verdict::Undecided) {
      utf8_ = verdict == Utf8Verdict::Utf8;
      utf8Open_ = false;
    }
  }
  if (!ruleOpen_ && !markupOpen_) return;
  const std::string head = file_.Head(static_cast<std::size_t>(LineEndSampleSize));
  if (ruleOpen_) {
    const LineEndRule rule = LineEndRuleOfSample(head);
    if (!(rule == rule_)) {
      rule_ = rule;
      lineCount_ = otherLineCount_ = 0;
    }
    ruleOpen_ = head.size() < static_cast<std::size_t>(LineEndSampleSize);
  }
  if (markupOpen_) {
    markup_ = detectedMarkup_ =
        DetectPagerMarkup(std::string_view(head).substr(0, PagerSampleSize), utf8_);
    markupOpen_ = head.size() < PagerSampleSize;
  }
}

void LineModel::ToggleMarkup() {
  markupOpen_ = false;
  if (markup_.overstrike || markup_.sgr)
    markup_ = PagerMarkup{};
  else if (detectedMarkup_.overstrike || detectedMarkup_.sgr)
    markup_ = detectedMarkup_;
  else
    markup_ = PagerMarkup{true, true};
}

// The count is the number of line starts up to LastPos, and one more where
// the walk crosses LastPos from a start below it (CountLines). So the line
// that held the old end has the number count - that one, and the walk goes
// on from its start.
FileWindow::SizeChange LineModel::TakeSizeAgain(bool acceptShrink) {
  const std::int64_t oldLast = LastPos();
  const std::int64_t scan = file_.ScanPos();
  const FileWindow::SizeChange change = file_.TakeSizeAgain(acceptShrink);
  if (change == FileWindow::SizeChange::Same) return change;
  if (change == FileWindow::SizeChange::Grown) ChooseAgainAfterGrowth(oldLast);
  otherLineCount_ = 0;
  std::int64_t counted = 0;
  if (change == FileWindow::SizeChange::Shrunk) {
    lineCount_ = 0;
  } else if (lineCount_ != 0 && (options_ & HexMode)) {
    lineCount_ = RowOf(LastPos());
  } else if (lineCount_ != 0 && CountOfTheSource(counted)) {
    lineCount_ = counted;
  } else if (lineCount_ != 0 && oldLast >= 0) {
    file_.SetScanPos(oldLast + 1);
    PrevLine();
    const std::int64_t start = file_.ScanPos();
    const std::int64_t startLine = lineCount_ - (start < oldLast ? 1 : 0);
    file_.SetScanPos(start);
    std::int64_t steps = 0;
    {
      const WalkMeter meter(*this, start, LastPos());
      steps = CountGrowth(start);
      FileWindow::AheadScope ahead(file_, 1, std::max<std::int64_t>(LastPos() - 1, 0) / PageSize);
      steps += ForwardLines(std::numeric_limits<std::int64_t>::max(), LastPos());
    }
    lineCount_ = startLine + steps;
  } else if (oldLast < 0) {
    lineCount_ = 0;
  }
  file_.SetScanPos(scan);
  return change;
}

// All but the last page of the new bytes is counted from pieces read
// straight into one buffer (FileWindow::StreamRange): each byte is read once,
// into memory the processor keeps close, where a walk through the page
// cache would spread it over the cache's pages. Every end byte below the
// tail is one step (its landing lies below LastPos). The walk then goes on
// from the byte after the last of them, or from the last byte before the
// tail where that comes later: no end byte lies between, so the steps from
// there are the steps from the start of the line the last of them began (a
// partner byte is no end byte either). A growth long enough for the
// parallel walk is left to it.
std::int64_t LineModel::CountGrowth(std::int64_t start) {
  const std::int64_t tailFrom = LastPos() + 1 - PageSize;
  if (tailFrom - start < static_cast<std::int64_t>(GrowthPiece) || tuning_.Pays(tailFrom - start))
    return 0;
  if (!growthBuffer_) growthBuffer_ = AllocatePageAligned(GrowthPiece);
  if (!growthBuffer_) return 0;  // the walk through the page cache counts it
  std::int64_t steps = 0, lastEnd = -1, at = start;
  file_.StreamRange(
      start, tailFrom, std::span(growthBuffer_.get(), GrowthPiece),
      [&](std::span<const std::uint8_t> bytes) {
        WalkAt(at);
        // The bytes come masked: the end byte is compared whole.
        const std::size_t n = CountMaskedByte(bytes.data(), bytes.size(), 0xFF, rule_.end);
        if (n > 0) {
          steps += static_cast<std::int64_t>(n);
          lastEnd = at + FindLastMaskedByte(bytes.data(), bytes.size(), 0xFF, rule_.end);
        }
        at += static_cast<std::int64_t>(bytes.size());
        return true;
      });
  file_.SetScanPos(std::max(lastEnd >= 0 ? lastEnd + 1 : start, tailFrom - 1));
  return steps;
}

void LineModel::MaskFromOptions() {
  file_.SetCharMask((options_ & SevenBit) ? 0x7F : 0xFF);
}

bool LineModel::SetBrowseOptions(std::uint16_t bits) {
  const bool changed = (bits & HexMode) != 0 && (options_ & HexMode) == 0;
  if (changed) std::swap(lineCount_, otherLineCount_);
  options_ = static_cast<std::uint16_t>(options_ | (bits & ~ProtectedOptions));
  MaskFromOptions();
  return changed;
}

bool LineModel::ClearBrowseOptions(std::uint16_t bits) {
  const bool changed = (bits & HexMode) != 0 && (options_ & HexMode) != 0;
  if (changed) std::swap(lineCount_, otherLineCount_);
  options_ = static_cast<std::uint16_t>(options_ & ~(bits & ~ProtectedOptions));
  MaskFromOptions();
  return changed;
}

void LineModel::SetLineEndRule(const LineEndRule& rule) {
  rule_ = rule;
  ruleOpen_ = false;
  if (options_ & HexMode)
    otherLineCount_ = 0;
  else
    lineCount_ = 0;
}

LineEndRule LineModel::RuleOfFileStart() {
  return LineEndRuleOfSample(file_.Head(static_cast<std::size_t>(LineEndSampleSize)));
}

void LineModel::SetTop(std::int64_t pos, std::int64_t line) {
  topPos_ = pos;
  topLine_ = line;
  RewindToTop();
}

void LineModel::RewindToTop() {
  file_.SetScanPos((options_ & HexMode) ? RowStart(topPos_) : topPos_);
}

int LineModel::RowBytes() const {
  return (width_ <= 50 && LastPos() < 0x7FFF8) ? 8 : 16;
}

ScanProgress LineModel::StretchProgress(std::int64_t from, int direction) {
  if (!progress_ || !walk_.active) return nullptr;
  return [this, from, direction](std::int64_t done) { WalkAt(from + direction * done); };
}

PatternFinder LineModel::EndByteFinder() const {
  std::array<std::uint8_t, 256> fold{};
  for (std::size_t b = 0; b < fold.size(); ++b)
    fold[b] = static_cast<std::uint8_t>(b & file_.CharMask());
  return PatternFinder(&rule_.end, 1, fold);
}

// ---------------------------------------------------------------------------
// Progress and the line state

LineModel::WalkMeter::WalkMeter(LineModel& lines, std::int64_t from, std::int64_t to,
                                Nesting nesting)
    : lines_(lines),
      measures_(nesting == Nesting::OfItsOwn || !lines.walk_.active),
      outer_(lines.walk_) {
  if (!measures_) return;
  RunningWalk& w = lines_.walk_;
  w.active = true;
  w.heard = false;
  w.origin = from;
  w.total = to >= from ? to - from : from - to;
  w.reported = from;
}

LineModel::WalkMeter::~WalkMeter() {
  if (!measures_) return;
  const bool heard = lines_.walk_.heard;
  lines_.walk_ = outer_;
  // An abandoned walk's end is the abandoning operation's to show.
  if (heard && lines_.walkEnd_ && std::uncaught_exceptions() == 0) lines_.walkEnd_();
}

void LineModel::ReportWalkAt(std::int64_t pos) {
  walk_.reported = pos;
  walk_.heard = true;
  const std::int64_t done = pos >= walk_.origin ? pos - walk_.origin : walk_.origin - pos;
  ReportWalkProgress(std::min(done, walk_.total), walk_.total);
}

LineModel::LineState LineModel::State() const {
  return {options_, rule_, utf8_, {topPos_, topLine_}, lineCount_, otherLineCount_};
}

void LineModel::Restore(const LineState& state) {
  options_ = state.options;
  rule_ = state.rule;
  utf8_ = state.utf8;
  lineCount_ = state.lineCount;
  otherLineCount_ = state.otherLineCount;
  MaskFromOptions();
  SetTop(state.top);
}

// ---------------------------------------------------------------------------
// Single steps

// The line start after the end byte at endPos: past it, and past its `after`
// partner right after it.
std::int64_t LineModel::AfterLineEnd(std::int64_t endPos) {
  std::int64_t p = endPos + 1;
  if (rule_.after != NoPartner && file_.ByteAt(p) == rule_.after) ++p;
  file_.MoveScan(p);
  return p;
}

// The last end byte at or before from, or -1.
std::int64_t LineModel::FindLineEndBack(std::int64_t from) {
  std::int64_t q = std::min(from, LastPos());
  const std::int64_t start = q;
  bool parallel = false;  // tried
  const WalkMeter meter(*this, q, 0, WalkMeter::Nesting::OfItsOwn);
  while (q >= 0) {
    WalkAt(q);
    if (GoParallel(parallel, start - q, q + 1)) {
      // The rest in parallel, then the last stretch before the end byte
      // found (or the start of the file) through the page cache.
      const FindBack r = ParallelFindBackward(file_, tuning_, EndByteFinder(), 0, q + 1,
                                              StretchProgress(q + 1, -1));
      if (r.hit >= 0)
        q = std::min(q, r.hit + CacheBytes());
      else if (r.reached == 0)
        q = std::min(q, CacheBytes() - 1);
      else
        q = r.reached - 1;
    }
    const ScanCursor& c = file_.PageAt(q);
    const std::ptrdiff_t k = FindLastMaskedByte(c.base, static_cast<std::size_t>(q - c.low + 1),
                                                file_.CharMask(), rule_.end);
    if (k >= 0) return c.low + k;
    q = c.low - 1;
  }
  return -1;
}

bool LineModel::GoParallel(bool& tried, std::int64_t walked, std::int64_t left) const {
  if (tried || walked < tuning_.lead || !tuning_.Pays(left)) return false;
  tried = true;
  return true;
}

void LineModel::NextLine() {
  if (options_ & HexMode) {
    file_.MoveScan(std::min(file_.ScanPos() + RowBytes(), LastPos() + 1));
    return;
  }
  if (file_.ScanPos() < 0) file_.MoveScan(0);
  const WalkMeter meter(*this, file_.ScanPos(), LastPos() + 1, WalkMeter::Nesting::OfItsOwn);
  const std::int64_t start = file_.ScanPos();
  bool parallel = false;  // tried
  for (;;) {
    std::int64_t pos = file_.ScanPos();
    if (GoParallel(parallel, pos - start, LastPos() + 1 - pos)) {
      // The rest in parallel, then the last stretch before the end byte
      // found (or the end of the file) through the page cache.
      const FindAhead r = ParallelFindForward(file_, tuning_, EndByteFinder(), pos, LastPos() + 1,
                                              StretchProgress(pos, 1));
      if (r.hit >= 0)
        pos = std::max(pos, r.hit - CacheBytes());
      else if (r.reached > LastPos())
        pos = std::max(pos, LastPos() + 1 - CacheBytes());
      else
        pos = r.reached;
      file_.MoveScan(pos);
    }
    if (pos > LastPos()) {
      file_.MoveScan(LastPos() + 1);
      return;
    }
    WalkAt(pos);
    const ScanCursor& c = file_.PageAt(pos);
    const auto len = static_cast<std::size_t>(c.end - pos);
    const std::size_t k = FindMaskedByte(c.base + (pos - c.low), len, file_.CharMask(), rule_.end);
    if (k < len) {
      AfterLineEnd(pos + static_cast<std::int64_t>(k));
      return;
    }
    file_.MoveScan(c.end);
  }
}

void LineModel::PrevLine() {
  if (options_ & HexMode) {
    file_.MoveScan(std::max<std::int64_t>(file_.ScanPos() - RowBytes(), 0));
    return;
  }
  if (file_.ScanPos() <= 0) {
    file_.MoveScan(0);
    return;
  }
  // Back over the line end just before the position: its `after` partner,
  // then its end byte.
  std::int64_t p = file_.ScanPos() - 1;
  std::uint8_t b = file_.ByteAt(p);
  if (b == rule_.after) --p;
  // A file that starts with that partner: stepping over it lands before
  // position 0.
  if (p <= 0) {
    file_.MoveScan(0);
    return;
  }
  if (b == rule_.after) b = file_.ByteAt(p);
  if (b == rule_.end) --p;
  const std::int64_t e = FindLineEndBack(p);
  if (e < 0)
    file_.MoveScan(0);
  else
    AfterLineEnd(e);
}

bool LineModel::IsLineStart(std::int64_t pos) {
  if (pos == 0) return true;
  if (pos < 0 || pos > LastPos() + 1) return false;
  const std::uint8_t before = file_.ByteAt(pos - 1);
  if (before == rule_.end) return rule_.after == NoPartner || file_.ByteAt(pos) != rule_.after;
  return before == rule_.after && pos >= 2 && file_.ByteAt(pos - 2) == rule_.end;
}

// ---------------------------------------------------------------------------
// Long walks

// NextLine while fewer than maxSteps were taken and the position is below
// stopPos; the number taken. Text mode. The end bytes of a stretch whose
// steps all start below stopPos are counted a page at a time. Without
// crossStop the walk ends at the last line start it reaches below stopPos
// instead of taking the step from there, which lands at or past stopPos.
std::int64_t LineModel::ForwardLines(std::int64_t maxSteps, std::int64_t stopPos, bool crossStop) {
  if (file_.ScanPos() < 0) file_.MoveScan(0);
  const std::uint8_t mask = file_.CharMask();
  std::int64_t steps = 0;
  std::int64_t scan = file_.ScanPos();  // no end byte in [scan position, scan)
  // Every step from an end byte below bulkEnd ends below stopPos.
  const std::int64_t bulkEnd = std::min(stopPos, LastPos() + 1) - CacheBytes();
  if (maxSteps > 0 && tuning_.Pays(bulkEnd - scan)) {
    const CountAhead bulk = ParallelCountForward(file_, tuning_, scan, bulkEnd, mask, rule_.end,
                                                 maxSteps, CacheBytes(), StretchProgress(scan, 1));
    steps = bulk.count;
    if (bulk.last >= 0) AfterLineEnd(bulk.last);
    scan = std::max(file_.ScanPos(), bulk.reached);
  }
  while (steps < maxSteps && file_.ScanPos() < stopPos) {
    if (scan > LastPos()) {
      if (!crossStop) break;
      file_.MoveScan(LastPos() + 1);
      ++steps;
      break;
    }
    WalkAt(scan);
    const ScanCursor& c = file_.PageAt(scan);
    const std::int64_t regionEnd = std::min(c.end, stopPos);
    if (regionEnd <= scan) {
      // The next line end lies at or past stopPos: one more step ends the walk.
      if (!crossStop) break;
      file_.MoveScan(scan);
      NextLine();
      ++steps;
      break;
    }
    const std::uint8_t* p = c.base + (scan - c.low);
    const auto len = static_cast<std::size_t>(regionEnd - scan);
    const std::size_t found = CountMaskedByte(p, len, mask, rule_.end);
    if (found == 0) {
      scan = regionEnd;
      continue;
    }
    const std::int64_t want = maxSteps - steps;
    std::int64_t e;
    if (static_cast<std::int64_t>(found) <= want) {
      steps += static_cast<std::int64_t>(found);
      e = scan + FindLastMaskedByte(p, len, mask, rule_.end);
    } else {
      steps += want;
      e = scan + static_cast<std::int64_t>(FindNthMaskedByte(p, len, mask, rule_.end,
                                                             static_cast<std::size_t>(want - 1)));
    }
    scan = AfterLineEnd(e);
  }
  return steps;
}

// PrevLine while fewer than maxSteps were taken and the position is above
// stopPos; the number taken. Text mode. Line starts and end bytes pair off
// in order, so the end bytes at or above stopPos are counted a page at a
// time; the steps around stopPos are single ones.
std::int64_t LineModel::BackwardLines(std::int64_t maxSteps, std::int64_t stopPos) {
  const std::uint8_t mask = file_.CharMask();
  std::int64_t steps = 0;
  while (steps < maxSteps && file_.ScanPos() > stopPos) {
    PrevLine();
    ++steps;
    const std::int64_t at = file_.ScanPos();
    if (steps >= maxSteps || at <= stopPos || at == 0) break;
    // The end byte of the line end before the line start at.
    const std::int64_t e = file_.ByteAt(at - 1) == rule_.end ? at - 1 : at - 2;
    std::int64_t hi = e - 1, lowest = -1;
    const std::int64_t bulkFrom = stopPos + CacheBytes();
    if (tuning_.Pays(hi + 1 - bulkFrom)) {
      const CountBack bulk =
          ParallelCountBackward(file_, tuning_, bulkFrom, hi + 1, mask, rule_.end, maxSteps - steps,
                                CacheBytes(), StretchProgress(hi + 1, -1));
      steps += bulk.count;
      if (bulk.first >= 0) lowest = bulk.first;
      hi = bulk.reached - 1;
    }
    while (hi >= stopPos && steps < maxSteps) {
      WalkAt(hi);
      const ScanCursor& c = file_.PageAt(hi);
      const std::int64_t lo = std::max(stopPos, c.low);
      const std::uint8_t* p = c.base + (lo - c.low);
      const auto len = static_cast<std::size_t>(hi - lo + 1);
      const std::size_t found = CountMaskedByte(p, len, mask, rule_.end);
      const std::int64_t want = maxSteps - steps;
      if (static_cast<std::int64_t>(found) <= want) {
        steps += static_cast<std::int64_t>(found);
        if (found > 0)
          lowest = lo + static_cast<std::int64_t>(FindMaskedByte(p, len, mask, rule_.end));
        hi = lo - 1;
      } else {
        steps += want;
        lowest = lo + static_cast<std::int64_t>(FindNthMaskedByte(
                          p, len, mask, rule_.end, found - static_cast<std::size_t>(want)));
        break;
      }
    }
    if (lowest >= 0)
      AfterLineEnd(lowest);
    else
      file_.MoveScan(at);
  }
  return steps;
}

void LineModel::CountLines() {
  if (lineCount_ != 0) return;
  if (options_ & HexMode) {
    lineCount_ = RowOf(LastPos());
    return;
  }
  if (CountOfTheSource(lineCount_)) return;
  file_.SignalWork(true);
  file_.SetScanPos(0);
  std::int64_t steps = 0;
  {
    const WalkMeter meter(*this, 0, LastPos());
    FileWindow::AheadScope ahead(file_, 1, std::max<std::int64_t>(LastPos() - 1, 0) / PageSize);
    steps = ForwardLines(std::numeric_limits<std::int64_t>::max(), LastPos());
  }
  lineCount_ = 1 + steps;
}

// The walk from the start takes a step from each line start below LastPos,
// each landing past the next end byte (or at LastPos + 1 past the last one),
// so every end byte below LastPos is one step, and one step more lands
// past them unless the last of them already landed at or past LastPos: an
// end byte at LastPos - 1, or one at LastPos - 2 with its partner after it.
// So the source's count of end bytes and the last three bytes give the
// count without reading any other byte.
bool LineModel::CountOfTheSource(std::int64_t& count) {
  const ByteSource* source = file_.Source();
  const std::int64_t last = LastPos();
  if (source == nullptr || (options_ & HexMode) || CharMask() != 0xFF || last < 2) return false;
  const CountedLineEnds counted = source->LineEndsCounted();
  if (counted.size != last + 1) return false;
  std::int64_t ends = 0;
  if (rule_.end == '\n')
    ends = counted.lf;
  else if (rule_.end == '\r')
    ends = counted.cr;
  else
    return false;
  const bool endAtLast = file_.ByteAt(last) == rule_.end;
  const std::uint8_t beforeLast = file_.ByteAt(last - 1);
  const bool landsAtLast =
      beforeLast == rule_.end || (beforeLast == rule_.after && file_.ByteAt(last - 2) == rule_.end);
  count = 2 + ends - (endAtLast ? 1 : 0) - (landsAtLast ? 1 : 0);
  return true;
}

// Forward, the walk stops at the last line start at or before p: the line
// ends below p - 1 all start lines at or before p, and one at p - 1 starts a
// line at p unless its `after` partner is the byte at p. So it never steps
// past p to come back, which on a long line would cross it twice more.
LinePosition LineModel::WalkTo(LinePosition from, std::int64_t p) {
  file_.SetScanPos(from.pos);
  std::int64_t line = from.line;
  const WalkMeter meter(*this, from.pos, p);
  if (file_.ScanPos() < p) {
    FileWindow::AheadScope ahead(file_, 1, p / PageSize);
    line += ForwardLines(std::numeric_limits<std::int64_t>::max(), p - 1, false);
    const std::int64_t start = file_.ScanPos();
    if (start < p && file_.ByteAt(p - 1) == rule_.end &&
        (rule_.after == NoPartner || file_.ByteAt(p) != rule_.after)) {
      file_.MoveScan(p);
      ++line;
    } else {
      file_.MoveScan(start);
    }
  }
  if (file_.ScanPos() > p) {
    FileWindow::AheadScope ahead(file_, -1, p / PageSize);
    line -= BackwardLines(std::numeric_limits<std::int64_t>::max(), p);
  }
  return {file_.ScanPos(), line};
}

LinePosition LineModel::GotoLine(std::int64_t n) {
  if (lineCount_ != 0 && n > lineCount_) n = lineCount_;
  if (n < 1) n = 1;
  const std::int64_t lastPos = LastPos();
  if (options_ & HexMode) {
    const std::int64_t rb = RowBytes();
    std::int64_t p = (n - 1 > lastPos / rb) ? lastPos : (n - 1) * rb;
    if (p > lastPos) p = lastPos;
    p = RowStart(p);
    return {p, RowOf(p)};
  }
  file_.SignalWork(true);
  LinePosition start{topPos_, topLine_};
  if (n < topLine_ && topLine_ - n > n && topLine_ / 2 > n)
    start = {0, 1};
  else if (lineCount_ != 0 && n > topLine_ && lineCount_ - n < n && lineCount_ / 2 < n)
    start = {lastPos, lineCount_};
  file_.SetScanPos(start.pos);
  std::int64_t line = start.line;
  const WalkMeter meter(*this, start.pos, line < n ? lastPos : 0);
  if (line < n && file_.ScanPos() < lastPos) line += ForwardLines(n - line, lastPos);
  if (line > n && file_.ScanPos() > 0) line -= BackwardLines(line - n, 0);
  return {file_.ScanPos(), line};
}

LinePosition LineModel::GotoPosition(std::int64_t p) {
  p = std::clamp<std::int64_t>(p, 0, std::max<std::int64_t>(LastPos(), 0));
  if (options_ & HexMode) {
    const std::int64_t start = RowStart(p);
    return {start, RowOf(start)};
  }
  file_.SignalWork(true);
  return WalkTo({topPos_, topLine_}, p);
}

// The top moves only once the walks are done, so an abandoned one leaves it.
bool LineModel::EndOfFile(bool forSearch) {
  if (topPos_ >= LastPos()) return false;
  CountLines();
  const std::int64_t end = (options_ & HexMode) ? RowStart(LastPos()) : LastPos();
  if (!forSearch) {
    SetTop(end, lineCount_);
    return true;
  }
  file_.SetScanPos(end);
  PrevLine();
  NextLine();
  topPos_ = file_.ScanPos();
  topLine_ = lineCount_;
  return true;
}

// ---------------------------------------------------------------------------
// Text and width

std::int64_t LineModel::LineWidth(std::int64_t cap) {
  if (options_ & HexMode) return HexRowLayout().length;
  const bool tabs = (options_ & ExpandTabs) != 0;
  if (ShowsMarkup()) return PagerChars(file_, rule_, MarkupOptions()).Columns(tabs, cap);
  LineChars chars = CharsAtScan();
  LineChar c;
  if (DecodesUtf8()) {
    // Columns as the row shows them (text_columns.h).
    ColumnCounter counter;
    while (counter.Column() < cap && chars.Next(c)) CountColumns(counter, c, tabs);
    return counter.Column();
  }
  std::int64_t width = 0;
  while (width < cap && chars.Next(c))
    width = (tabs && c.Is(TAB)) ? (width + 8) & ~std::int64_t{7} : width + 1;
  return width;
}

int LineModel::RightEdge(int rows, int horizOffset, int maxColumn) {
  if (topPos_ >= LastPos()) return 0;
  const std::int64_t cap = std::int64_t{maxColumn} + width_ + 8;
  RewindToTop();
  std::int64_t widest = 0;
  for (int row = 0; row < rows; ++row) {
    if (file_.ScanPos() >= LastPos()) continue;
    widest = std::max(widest, LineWidth(cap));
    if (row < rows - 1) NextLine();
  }
  const std::int64_t d = widest - horizOffset - width_;
  return d > 0 ? static_cast<int>(std::min<std::int64_t>(d, maxColumn)) : 0;
}

// ---------------------------------------------------------------------------
// Copying out

std::size_t LineModel::CopyRange(std::int64_t from, std::int64_t to, std::uint8_t* buffer,
                                 std::size_t size) {
  file_.SetScanPos(from);
  const std::uint8_t mask = file_.CharMask();
  std::size_t n = 0;
  std::int64_t pos = from;
  while (pos <= LastPos() && n < size && pos < to) {
    if (pos < 0) {
      buffer[n++] = 0;
      file_.MoveScan(++pos);
      continue;
    }
    const ScanCursor& c = file_.PageAt(pos);
    const std::int64_t chunk =
        std::min({c.end - pos, static_cast<std::int64_t>(size - n), to - pos});
    const std::uint8_t* src = c.base + (pos - c.low);
    if (mask == 0xFF) {
      std::memcpy(buffer + n, src, static_cast<std::size_t>(chunk));
    } else {
      for (std::int64_t i = 0; i < chunk; ++i)
        buffer[n + static_cast<std::size_t>(i)] = src[i] & mask;
    }
    n += static_cast<std::size_t>(chunk);
    pos += chunk;
    file_.MoveScan(pos);
  }
  return n;
}
