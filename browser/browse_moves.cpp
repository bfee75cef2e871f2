// Design note: the movements and the display switches.
//
// LineUp and LineDown scroll the rows by one and have the view draw only the
// row that comes in; BottomPos, kept by every full redraw, finds the new
// bottom line with one NextLine or PrevLine. Every other movement redraws
// the whole view from the page cache.
//
// RightEdge scrolls by what the line model measures over the visible lines.
//
// The hex switch and the line-end switch change what a line number means, so
// both drop the marks and move the top to the new mode's line (row) holding
// the old top position.
//
// The go-to question reads a line, "N%" or "@N" (goto_answer.h).
//
// The operations with long walks (the move to the end, GotoLine,
// GotoPosition and the slider, the hex and line-end switches, and the search)
// run abandonable: Esc during their walks puts the view back as it was
// (browse_long_work.cpp) and the command loop goes on.
#include <algorithm>
#include <cstdint>

#include "browser/browse_state.h"
#include "browser/goto_answer.h"
#include "toolkit/host/cp437.h"
#include "toolkit/terminal/text.h"

// ---------------------------------------------------------------------------
// Moving the top

std::int64_t BrowseState::TopRowPos() const {
  return (BrowseOptions() & HexMode) ? lines_.RowStart(TopPos()) : TopPos();
}

void BrowseState::RewindToBottom() {
  lines_.SetScanPos(bottomPos_);
}

void BrowseState::SetTop(std::int64_t pos, std::int64_t line) {
  lines_.SetTop(pos, line);
  if (ViewIsCurrent()) RedrawView();
}

void BrowseState::GotoLine(std::int64_t line) {
  RunAbandonable([&] {
    const LinePosition top = lines_.GotoLine(line);
    SetTop(top.pos, top.line);
  });
}

void BrowseState::GotoPosition(std::int64_t pos) {
  RunAbandonable([&] {
    ArmRecovery arm(*this);
    try {
      const LinePosition top = lines_.GotoPosition(pos);
      lines_.SetTop(top.pos, top.line);
    } catch (const RecoveryPoint&) {
      lines_.RewindToTop();  // the top keeps its old values
    }
  });
  ClearBusy();
  ShowStatus();
}

void BrowseState::LineUp() {
  if (TopPos() <= 0) return;
  lines_.RewindToTop();
  lines_.PrevLine();
  lines_.SetTop(lines_.ScanPos(), TopLine() - 1);
  ScrollViewIn(-1, TopRowPos());
  if (bottomPos_ >= LastPos()) {
    lines_.RewindToTop();
    for (int i = 1; i < ViewRows(); ++i) lines_.NextLine();
  } else {
    RewindToBottom();
    lines_.PrevLine();
  }
  bottomPos_ = lines_.ScanPos();
}

void BrowseState::LineDown() {
  if (bottomPos_ > LastPos()) TakeGrowth();
  const bool hex = (BrowseOptions() & HexMode) != 0;
  if (hex && TopPos() + lines_.RowBytes() > LastPos()) return;
  if (TopPos() < LastPos()) {
    lines_.RewindToTop();
    lines_.NextLine();
    lines_.SetTop(lines_.ScanPos(), TopLine() + 1);
    RewindToBottom();
    lines_.NextLine();
    bottomPos_ = lines_.ScanPos();
    ScrollViewIn(1, bottomPos_);
  } else if (LineCount() == 0) {
    lines_.SetLineCount(TopLine());
  }
}

void BrowseState::PageDown() {
  if (bottomPos_ > LastPos()) TakeGrowth();
  if (TopPos() >= LastPos()) return;
  const bool hex = (BrowseOptions() & HexMode) != 0;
  lines_.RewindToTop();
  std::int64_t line = TopLine();
  for (int i = 1; i < ViewRows(); ++i) {
    if (lines_.ScanPos() < LastPos()) {
      lines_.NextLine();
      ++line;
    } else if (LineCount() == 0) {
      lines_.SetLineCount(hex ? lines_.RowOf(LastPos()) : line);
    }
  }
  if (hex && lines_.ScanPos() > LastPos())
    lines_.SetTop(lines_.RowStart(LastPos()), lines_.RowOf(LastPos()));
  else
    lines_.SetTop(lines_.ScanPos(), line);
  RedrawView();
}

void BrowseState::PageUp() {
  if (TopPos() <= 0) return;
  lines_.RewindToTop();
  std::int64_t line = TopLine();
  for (int i = 1; i < ViewRows(); ++i) {
    if (lines_.ScanPos() > 0) {
      lines_.PrevLine();
      --line;
    }
  }
  lines_.SetTop(lines_.ScanPos(), line);
  RedrawView();
}

void BrowseState::ScrollLeft(int n) {
  if (horizOffset_ <= 0) return;
  horizOffset_ = std::max(horizOffset_ - n, 0);
  RedrawView();
}

void BrowseState::ScrollRight(int n) {
  if (horizOffset_ >= maxColumn_) return;
  horizOffset_ = std::min(horizOffset_ + n, maxColumn_);
  RedrawView();
}

std::int64_t BrowseState::LineWidth() {
  return lines_.LineWidth();
}

void BrowseState::RightEdge() {
  const int n = lines_.RightEdge(ViewRows(), horizOffset_, maxColumn_);
  if (n > 0) ScrollRight(n);
}

void BrowseState::TopOfFile() {
  if (TopPos() > 0) SetTop(0, 1);
}

void BrowseState::EndOfFile(bool forSearch) {
  TakeGrowth();
  RunAbandonable([&] {
    if (lines_.EndOfFile(forSearch) && !forSearch) PageUp();
  });
}

// The answer may be a line, a percent or a byte offset (goto_answer.h); it
// is as long as a 64-bit position in hexadecimal needs.
void BrowseState::AskGotoLine() {
  PString answer = LongToText(TopLine());
  for (;;) {
    if (!PromptText(TextPrompt(HelpGotoLine, Cp437("Zeilennummer: "), 1, GotoAnswerLength),
                    answer) ||
        answer.empty())
      return;
    const GotoTarget target = ReadGotoAnswer(answer);
    switch (target.kind) {
      case GotoTarget::Kind::Invalid:
        ReportFailure(BadNumberCode, BadNumberText());
        continue;
      case GotoTarget::Kind::Line:
        if (target.value != TopLine()) GotoLine(target.value);
        return;
      case GotoTarget::Kind::Percent:
        GotoPercent(static_cast<int>(target.value));
        return;
      case GotoTarget::Kind::Offset:
        GotoOffset(target.value);
        return;
    }
  }
}

void BrowseState::GotoPercent(int percent) {
  if (percent >= 100)
    EndOfFile(false);
  else
    GotoOffset(PercentPosition(LastPos(), percent));
}

void BrowseState::GotoOffset(std::int64_t pos) {
  if (pos <= 0) {
    TopOfFile();
    return;
  }
  RunAbandonable([&] {
    GotoPosition(std::min(pos, LastPos()));
    RedrawView();
  });
}

void BrowseState::AddCountDigit(int digit) {
  if (digit < 0 || digit > 9) return;
  const std::int64_t n = std::max<std::int64_t>(count_, 0);
  count_ = n > (INT64_MAX - digit) / 10 ? INT64_MAX : n * 10 + digit;
}

void BrowseState::GotoCountedLine(bool toEnd) {
  if (count_ >= 0)
    GotoLine(std::max<std::int64_t>(count_, 1));
  else if (toEnd)
    EndOfFile(false);
  else
    TopOfFile();
}

// ---------------------------------------------------------------------------
// Display modes

// Abandoned, the switch is undone: the old mode, its top and its marks.
void BrowseState::ToggleHexMode() {
  RunAbandonable([&] {
    const std::int64_t p = TopPos();
    if (BrowseOptions() & HexMode)
      ClearBrowseOptions(HexMode);
    else
      SetBrowseOptions(HexMode);
    if (LineCount() != 0 && LastPos() / 2 < p)
      lines_.SetTop(LastPos(), LineCount());
    else
      lines_.SetTop(0, 1);
    GotoPosition(p);
    RedrawView();
  });
}

// Masking changes which bytes end lines: both line counts are forgotten (the
// other mode's one too, or text mode would keep a count made with the old
// mask) and the browser goes back to line 1.
void BrowseState::ToggleSevenBit() {
  ToggleOptions(SevenBit);
  lines_.SetLineCount(0);
  lines_.SetOtherLineCount(0);
  SetTop(0, 1);
}

// Text line numbers belong to one rule: markers, block marks and the found
// line are dropped and the top becomes the line of the new rule that holds
// the old top position, as the hex switch does. Hex rows do not depend on the
// rule, so there the top and the marks stay.
void BrowseState::ToggleLineEnds() {
  RunAbandonable([&] {
    const LineEndRule rule = LineEnds() == UnixLineEnds ? DosLineEnds : UnixLineEnds;
    lines_.SetLineEndRule(rule);
    if (!(BrowseOptions() & HexMode)) {
      ResetMarks();
      const std::int64_t p = TopPos();
      lines_.SetTop(0, 1);
      GotoPosition(p);
    }
    RedrawView();
  });
}

// Decoding changes how a line looks, never where it ends (line ends are
// ASCII): the top, the markers, the block and the found line stay.
void BrowseState::ToggleUtf8() {
  lines_.SetUtf8Display(!lines_.Utf8Display());
  RedrawView();
}

void BrowseState::ToggleMarkup() {
  lines_.ToggleMarkup();
  RedrawView();
}

void BrowseState::ToggleOptions(std::uint16_t bits) {
  if (BrowseOptions() & bits)
    ClearBrowseOptions(bits);
  else
    SetBrowseOptions(bits);
  RedrawView();
}
