// The line model: the browser's file seen as text lines, ended as one
// LineEndRule says, or as hex rows of 8 or 16 bytes, over the scan cursor of
// a FileWindow (the page cache) that it owns. It holds the line state (the
// top of the window and its number, the two line counts, the options and the
// width that size the hex rows) and the walks over it: NextLine and PrevLine,
// counting lines, the moves of the top to a line or to a position, the end of
// the file, the width of lines, and copying bytes out. The search
// (file_search.h) builds on it. Nothing here touches the screen: the Browser
// owns one LineModel, forwards to it and draws the rows it gives.
//
// Positions and line numbers are 64-bit, so files beyond 2 GB browse like any
// other. There is no line index: every line number comes from counting line
// ends from a point whose number is known (the top, the start, or the end once
// the count is known).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "browser/file_window.h"
#include "browser/hex_layout.h"
#include "browser/line_chars.h"
#include "browser/line_end_rule.h"
#include "browser/pager_text.h"
#include "browser/parallel_scan.h"
#include "toolkit/host/page_aligned.h"

// BrowseOptions bits.
inline constexpr std::uint16_t HexMode = 0x0001;
inline constexpr std::uint16_t ExpandTabs = 0x0002;
inline constexpr std::uint16_t SevenBit = 0x0004;
inline constexpr std::uint16_t ArrowsPage = 0x0008;
inline constexpr std::uint16_t DefaultBrowseOptions = 0x000A;
// Bits that SetBrowseOptions and ClearBrowseOptions leave alone.
inline constexpr std::uint16_t ProtectedOptions = 0;

// The long walks tell the progress hook how far they have come at least
// this often, in bytes.
inline constexpr std::int64_t WalkProgressStep = std::int64_t{2} << 20;

// How much of what a file grew by tells its decoding, at most: its last
// bytes.
inline constexpr std::int64_t GrowthSampleSize = 16 * 1024;

// A line (hex: row) start and its number.
struct LinePosition {
  std::int64_t pos = 0;
  std::int64_t line = 1;
};

class LineModel {
 public:
  FileWindow& File() { return file_; }
  const FileWindow& File() const { return file_; }

  // FileWindow::OpenFile with the line state made afresh: both counts
  // unknown, the top at position 0 and line 1, the mask from SevenBit, and
  // the line-end rule and the decoding that one sample of the file's start
  // asks for (its first LineEndSampleSize bytes as they are:
  // LineEndRuleOfSample, and UTF-8 decoding where IsUtf8Text). The options
  // and the width stay. DosOk, or the failure of the open; an empty file
  // opens with LastPos -1, and then, as after a failure, the top line is 0,
  // decoding off and the rule as it was.
  DosResult OpenFile(const std::string& name);
  // The same for any byte source.
  DosResult OpenSource(std::unique_ptr<ByteSource> source);

  // FileWindow::TakeSizeAgain with the counts kept right: after growth a
  // known line count is taken from the source's own count of its line ends
  // where it keeps one, else counted on from the start of the line that
  // held the old end, over the new bytes only (hex: rows from the new end);
  // the other mode's count is forgotten. A shrink (acceptShrink) forgets both. The
  // scan position stays.
  //
  // Growth also finishes what the open could not tell (a pipe opens with
  // the first bytes that arrived, a log may start in ASCII): while the start
  // was shorter than its sample, the rule and the markup are chosen again
  // from the longer start, and while every sample was ASCII alone the last
  // new bytes (GrowthSampleSize) tell the decoding; a choice set by hand
  // stays. A rule chosen anew forgets the text line count, as SetLineEndRule
  // does; the caller moves the top to a line start of the new rule.
  FileWindow::SizeChange TakeSizeAgain(bool acceptShrink = false);

  // Options. The result is true when the hex state changed: the two line
  // counts were exchanged, and the Browser drops its markers, block and found
  // line (their line numbers belong to one mode).
  std::uint16_t BrowseOptions() const { return options_; }
  bool SetBrowseOptions(std::uint16_t bits);
  bool ClearBrowseOptions(std::uint16_t bits);
  std::uint8_t CharMask() const { return file_.CharMask(); }
  int Width() const { return width_; }
  void SetWidth(int width) { width_ = width; }

  // What ends a text line (DosLineEnds unless set). A new rule forgets the
  // text line count, which belongs to one rule; the caller moves the top to
  // a line start of the new rule.
  const LineEndRule& Rule() const { return rule_; }
  void SetLineEndRule(const LineEndRule& rule);
  // The rule the start of the file asks for (LineEndRuleOfSample): its first
  // LineEndSampleSize bytes, unmasked, read past the page cache, as OpenFile
  // chooses. The rule in force does not change.
  LineEndRule RuleOfFileStart();

  // UTF-8 decoding of the text: each character one column, shown as its
  // CP437 glyph (line_chars.h), and the search's typed text matched as its
  // UTF-8 encoding. Line ends are ASCII, so it moves no line start. Text is
  // read as UTF-8 while decoding is on and no 7-bit mask is set: the mask
  // leaves no byte of a multibyte sequence, so 7-bit mode reads as without
  // decoding. Hex rows always show bytes.
  bool Utf8Display() const { return utf8_; }
  void SetUtf8Display(bool on) {
    utf8_ = on;
    utf8Open_ = false;
  }
  bool DecodesUtf8() const { return utf8_ && CharMask() == 0xFF; }

  // What formatters feed a pager (pager_text.h): overstrikes and colour
  // sequences shown as bold, underline and colours, taking no column. Each
  // is on when the file's first 64 KiB hold it; ToggleMarkup switches both
  // off, and on again (as the start found them, both where it found none).
  // Hex rows, blocks and printing always deal in the bytes.
  const PagerMarkup& Markup() const { return markup_; }
  bool ShowsMarkup() const {
    return (markup_.overstrike || markup_.sgr) && (options_ & HexMode) == 0;
  }
  void ToggleMarkup();
  PagerOptions MarkupOptions() const { return {markup_, DecodesUtf8(), CharMask()}; }

  std::int64_t LastPos() const { return file_.LastPos(); }
  std::int64_t TopPos() const { return topPos_; }
  std::int64_t TopLine() const { return topLine_; }
  std::int64_t LineCount() const { return lineCount_; }
  std::int64_t OtherLineCount() const { return otherLineCount_; }
  // TopPos and TopLine, then RewindToTop (the Browser redraws).
  void SetTop(std::int64_t pos, std::int64_t line);
  void SetTop(LinePosition top) { SetTop(top.pos, top.line); }
  void SetLineCount(std::int64_t count) { lineCount_ = count; }
  void SetOtherLineCount(std::int64_t count) { otherLineCount_ = count; }
  // Scan position := TopPos (hex: its row's start), the next read reloading.
  void RewindToTop();
  std::int64_t ScanPos() const { return file_.ScanPos(); }
  void SetScanPos(std::int64_t pos) { file_.SetScanPos(pos); }

  // The scan position to the start of the next line (row), at most LastPos +
  // 1, or of the line holding the byte before it (the previous line from a
  // line start), at least 0.
  void NextLine();
  void PrevLine();
  // Text mode's line starts: 0, and the position past each line end.
  bool IsLineStart(std::int64_t pos);
  // From a known line start and number to the start of the line holding p,
  // with its number. Text mode.
  LinePosition WalkTo(LinePosition from, std::int64_t p);

  // Hex rows.
  int RowBytes() const;
  // The columns of a hex row for this file and window width.
  HexLayout HexRowLayout() const { return MakeHexLayout(RowBytes(), LastPos(), width_); }
  std::int64_t RowOf(std::int64_t pos) const { return pos / RowBytes() + 1; }
  std::int64_t RowStart(std::int64_t pos) const {
    return pos & -static_cast<std::int64_t>(RowBytes());
  }

  // LineCount := the count (see the design note) where it is unknown: from
  // the source's own count of its line ends where it keeps one, else by a
  // walk over the file.
  void CountLines();
  // The top to set for line n (n >= 1) or for the line holding position p;
  // neither changes TopPos or TopLine (the Browser calls SetTop).
  LinePosition GotoLine(std::int64_t n);
  LinePosition GotoPosition(std::int64_t p);
  // Ctrl-PgDn's positions: nothing (false) when TopPos >= LastPos; else the
  // count is made known and TopPos, TopLine := LastPos (hex: its row),
  // LineCount. forSearch: then PrevLine, NextLine and TopPos := the scan
  // position. Without forSearch the Browser follows with PageUp.
  bool EndOfFile(bool forSearch);

  // The text of the line at the scan position, a page at a time, under the
  // rule in force (LineTextAtScan): the caller steps over the bytes it takes
  // and asks again until the line has ended.
  LineBytes LineBytesAtScan() { return LineTextAtScan(file_, rule_); }
  // The characters of the line at the scan position, as its row shows them.
  LineChars CharsAtScan() { return LineChars(file_, rule_, DecodesUtf8()); }
  // Display width of the line from the scan position in columns (decoded:
  // a column a character), measured up to cap columns (hex: the row's
  // length); the scan position stops on the line end, or where the measure
  // stopped.
  std::int64_t LineWidth(std::int64_t cap = std::numeric_limits<std::int64_t>::max());
  // The columns RightEdge scrolls right by (0: none) so that the widest of the
  // `rows` lines from the top ends at the window's right edge, HorizOffset
  // staying within maxColumn.
  int RightEdge(int rows, int horizOffset, int maxColumn);

  // Copies the bytes from..to-1 (ANDed with CharMask, at most size, none past
  // LastPos) into buffer; the number copied.
  std::size_t CopyRange(std::int64_t from, std::int64_t to, std::uint8_t* buffer, std::size_t size);

  // The walk being measured: from origin, total bytes, last reported at.
  struct RunningWalk {
    bool active = false;
    bool heard = false;  // the hook has heard of it
    std::int64_t origin = 0;
    std::int64_t total = 0;
    std::int64_t reported = 0;
  };
  // Progress. The long walks (counting lines, the walks of GotoLine and
  // GotoPosition, a step over a long line, the search's find loops) tell the
  // hook how far they have come, `done` of `total` bytes, every
  // WalkProgressStep bytes. The hook may throw to abandon the walk: the page
  // cache and the scan cursor stay consistent, and the line state (the top,
  // the counts) is as it was before the walk.
  using WalkProgressHook = std::function<void(std::int64_t done, std::int64_t total)>;
  void SetWalkProgress(WalkProgressHook hook) { progress_ = std::move(hook); }
  const WalkProgressHook& WalkProgress() const { return progress_; }
  // Calls the hook, when one is set: for a walk that measures its own way.
  void ReportWalkProgress(std::int64_t done, std::int64_t total) {
    if (progress_) progress_(done, total);
  }
  // A walk that measured its own way and whose progress the hook heard of
  // has ended by itself (not abandoned): the end hook hears of it, so that
  // its figure goes.
  using WalkEndHook = std::function<void()>;
  void SetWalkEnd(WalkEndHook hook) { walkEnd_ = std::move(hook); }
  // A walk from `from` towards `to`, for as long as it lives. A walk inside
  // another one (a count inside the move to the end) reports in the terms
  // of the outer one, unless it is a walk of its own (a step over one long
  // line, which measures how far it has looked for that line's end).
  class WalkMeter {
   public:
    enum class Nesting : std::uint8_t { InOuter, OfItsOwn };
    WalkMeter(LineModel& lines, std::int64_t from, std::int64_t to,
              Nesting nesting = Nesting::InOuter);
    ~WalkMeter();
    WalkMeter(const WalkMeter&) = delete;
    WalkMeter& operator=(const WalkMeter&) = delete;

   private:
    LineModel& lines_;
    bool measures_;
    RunningWalk outer_;
  };
  // The walk has reached pos: the hook hears of it once a step has passed
  // since it last did.
  void WalkAt(std::int64_t pos) {
    if (walk_.active &&
        (pos - walk_.reported >= WalkProgressStep || walk_.reported - pos >= WalkProgressStep))
      ReportWalkAt(pos);
  }

  // The line state, to be put back when a command is abandoned: options,
  // rule, decoding, the top and both counts.
  struct LineState {
    std::uint16_t options = DefaultBrowseOptions;
    LineEndRule rule = DosLineEnds;
    bool utf8 = false;
    LinePosition top;
    std::int64_t lineCount = 0;
    std::int64_t otherLineCount = 0;
  };
  LineState State() const;
  // Puts it back, with the mask of its options and the scan position at
  // its top.
  void Restore(const LineState& state);

  // A parallel stretch's progress as positions of the running walk: the
  // stretch is scanned from `from` on (direction 1) or down from it (-1).
  // Empty when no walk is measured.
  ScanProgress StretchProgress(std::int64_t from, int direction);
  // How long walks go parallel (parallel_scan.h): as measured
  // (DefaultParallelTuning) unless set; tests and measures set their own.
  const ParallelTuning& Tuning() const { return tuning_; }
  void SetParallelTuning(const ParallelTuning& tuning) { tuning_ = tuning; }
  // Whether a walk of unknown length goes parallel now: once a walk (tried,
  // which this sets, says it has not yet) has gone the tuning's lead alone
  // (walked bytes) and the `left` bytes ahead of it pay.
  bool GoParallel(bool& tried, std::int64_t walked, std::int64_t left) const;

  // The last stretch of a long walk that goes through the page cache, not
  // in parallel: as much as the cache holds, so that the cache ends as a
  // walk page by page leaves it.
  std::int64_t CacheBytes() const {
    return static_cast<std::int64_t>(file_.Pages().size()) * PageSize;
  }

 private:
  void ReportWalkAt(std::int64_t pos);

  void MaskFromOptions();
  // The rule, decoding and markup chosen again after growth from oldLast
  // (TakeSizeAgain).
  void ChooseAgainAfterGrowth(std::int64_t oldLast);
  // The line state before an open, and after it from the open's result.
  void StartOpening();
  DosResult Opened(DosResult result);
  std::int64_t AfterLineEnd(std::int64_t endPos);
  // The count (CountLines) from the line-end bytes that the source counted
  // as they arrived (ByteSource::LineEndsCounted); false where it has none
  // for the bytes held, for the end byte in force, or in 7-bit mode.
  bool CountOfTheSource(std::int64_t& count);
  // The steps of a growth's count from the line start `start` over the new
  // bytes before their last page, read past the page cache; the scan
  // position then lies where the walk over the rest goes on. 0, the scan
  // position at start, where the growth is short or the parallel walk
  // takes it.
  std::int64_t CountGrowth(std::int64_t start);
  std::int64_t FindLineEndBack(std::int64_t from);
  // The end byte alone as a pattern, for the parallel finds.
  PatternFinder EndByteFinder() const;
  std::int64_t ForwardLines(std::int64_t maxSteps, std::int64_t stopPos, bool crossStop = true);
  std::int64_t BackwardLines(std::int64_t maxSteps, std::int64_t stopPos);

  FileWindow file_;
  LineEndRule rule_ = DosLineEnds;
  bool utf8_ = false;
  PagerMarkup markup_, detectedMarkup_;
  // Choices growth may still make (TakeSizeAgain): the rule and the markup
  // from a start shorter than its sample, the decoding where the samples
  // were ASCII alone.
  bool ruleOpen_ = false, markupOpen_ = false, utf8Open_ = false;
  std::uint16_t options_ = DefaultBrowseOptions;
  int width_ = 80;
  std::int64_t topPos_ = 0;
  std::int64_t topLine_ = 1;
  std::int64_t lineCount_ = 0;
  std::int64_t otherLineCount_ = 0;
  WalkProgressHook progress_;
  WalkEndHook walkEnd_;
  RunningWalk walk_;
  ParallelTuning tuning_ = DefaultParallelTuning();
  // A growth's pieces (CountGrowth), made on first use, on a page boundary
  // as every buffer a read fills (page_aligned.h).
  static constexpr std::size_t GrowthPiece = 64 * 1024;
  PageAlignedBytes growthBuffer_;
};
