// Design note: the command loop and the movements.
//
// Process arms the recovery point for its whole run: a read error anywhere
// below it abandons the running command and ends Process with CmdError. A
// fatal error reported by a command ends it the same way after the command.
// Without a usable file (none open, or an empty one) Process draws the window
// and ends with CmdError at once: there is nothing to browse.
//
// LineUp and LineDown scroll the text rectangle by one row and draw only the
// row that comes into view; BottomPos, kept by every full redraw, finds the
// new bottom line with one NextLine or PrevLine. Every other movement redraws
// the whole window from the page cache.
//
// RightEdge scrolls by what the line model measures over the visible lines.
//
// The hex switch and the line-end switch change what a line number means, so
// both drop the marks and move the top to the new mode's line (row) holding
// the old top position.
//
// The go-to question reads a line, "N%" or "@N" (goto_answer.h). A
// pager's number before g, G or % is the count that the digit commands
// build; Process forgets it after every other command.
//
// The operations with long walks (the move to the end, GotoLine,
// GotoPosition and the slider, the hex and line-end switches, and the search)
// run abandonable: Esc during their walks puts the view back as it was
// (browser.cpp) and the loop goes on.
#include <algorithm>
#include <cstdint>

#include "browser/browser.h"
#include "browser/command_codes.h"
#include "browser/goto_answer.h"
#include "toolkit/host/cp437.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/text.h"

void Browser::Process() {
  if (!IsInit()) {
    SetLastCommand(CmdError);
    return;
  }
  {
    ArmRecovery arm(*this);
    try {
      ClearErrors();
      SetScrollLimits();
      ClearBusy();
      DrawWindow();
      if (LastError() != 0 || !File().IsOpen() || LastPos() < 0) {
        SetLastCommand(CmdError);
      } else {
        std::int64_t lastTop = TopPos();
        int lastOffset = horizOffset_;
        CursorHidden();
        SetCursorPos(Top(), Left());
        for (;;) {
          ClearBusy();
          ShowStatus();
          if (TopPos() != lastTop || horizOffset_ != lastOffset) {
            UpdateScrollBars();
            lastTop = TopPos();
            lastOffset = horizOffset_;
          }
          WaitWhileArriving();
          const CommandCode command = NextCommand();
          const bool done = Execute(command);
          if (command != CmdCountDigit) count_ = -1;
          if (LastError() != 0) SetLastCommand(CmdError);
          if (done || LastCommand() == CmdError) break;
        }
      }
    } catch (const RecoveryPoint&) {
      SetLastCommand(CmdError);
      ClearBusy();
    }
  }
  ShowStatus();
  EndProcess();
}

bool Browser::Execute(CommandCode command) {
  switch (command) {
    case CmdQuit:
    case CmdError:
      return true;
    case CmdMouseSelect:
    case CmdMouseEvent:
    case CmdMouseRepeat:
      return HandleMouse(command);
    case CmdLeftEdge:
      ScrollLeft(maxColumn_);
      break;
    case CmdRightEdge:
      RightEdge();
      break;
    case CmdLeft:
      ScrollLeft(1);
      break;
    case CmdRight:
      ScrollRight(1);
      break;
    case CmdLineUp:
      LineUp();
      break;
    case CmdLineDown:
      LineDown();
      break;
    case CmdLeft10:
      ScrollLeft(10);
      break;
    case CmdRight10:
      ScrollRight(10);
      break;
    case CmdPageUp:
      PageUp();
      break;
    case CmdPageDown:
      PageDown();
      break;
    case CmdTopOfFile:
      TopOfFile();
      break;
    case CmdEndOfFile:
      EndOfFile(false);
      break;
    case CmdFollow:
      Follow();
      break;
    case CmdToggleMarkup:
      ToggleMarkup();
      break;
    case CmdHelp:
      RequestHelp(HelpIndex());
      break;
    case CmdBlockBegin:
      MarkBlock(BlockMark::Begin, false);
      break;
    case CmdBlockEnd:
      MarkBlock(BlockMark::End, true);
      break;
    case CmdBlockEndAtBottom:
      MarkBlockEndAtBottom();
      break;
    case CmdToggleBlock:
      ToggleBlock();
      break;
    case CmdWriteBlock:
      WriteBlock(false);
      break;
    case CmdJumpBlockBegin:
      JumpToMark(BlockMark::Begin);
      break;
    case CmdJumpBlockEnd:
      JumpToMark(BlockMark::End);
      break;
    case CmdGotoLine:
      AskGotoLine();
      break;
    case CmdFind:
      Search(true);
      break;
    case CmdFindNext:
      Search(false);
      break;
    case CmdFindReverse:
      SearchOtherWay();
      break;
    case CmdCountDigit: {
      const int digit = Commands().LastChar() - '0';
      if (digit >= 0 && digit <= 9) {
        const std::int64_t n = std::max<std::int64_t>(count_, 0);
        count_ = n > (INT64_MAX - digit) / 10 ? INT64_MAX : n * 10 + digit;
      }
      break;
    }
    case CmdCountTop:
      if (count_ >= 0)
        GotoLine(std::max<std::int64_t>(count_, 1));
      else
        TopOfFile();
      break;
    case CmdCountEnd:
      if (count_ >= 0)
        GotoLine(std::max<std::int64_t>(count_, 1));
      else
        EndOfFile(false);
      break;
    case CmdCountPercent:
      GotoPercent(static_cast<int>(std::clamp<std::int64_t>(count_, 0, 100)));
      break;
    case CmdToggleHex:
      ToggleHexMode();
      break;
    case CmdToggleTabs:
      ToggleOptions(ExpandTabs);
      break;
    case CmdToggleSevenBit:
      ToggleSevenBit();
      break;
    case CmdToggleLineEnds:
      ToggleLineEnds();
      break;
    case CmdToggleUtf8:
      ToggleUtf8();
      break;
    case CmdNewFile:
      AskNewFile();
      break;
    case CmdPrintBlock:
      WriteBlock(true);
      break;
    default:
      if (command >= CmdSetMarker0 && command <= CmdSetMarker9) {
        SetMarker(command - CmdSetMarker0);
        break;
      }
      if (command >= CmdJumpMarker0 && command <= CmdJumpMarker9) {
        JumpToMarker(command - CmdJumpMarker0);
        break;
      }
      return command >= CmdFirstUser || (command <= 255 && ExitCommands().test(command));
  }
  return false;
}

// ---------------------------------------------------------------------------
// Moving the top

void Browser::SetTop(std::int64_t pos, std::int64_t line) {
  lines_.SetTop(pos, line);
  if (IsCurrentWindow()) UpdateContents();
}

void Browser::GotoLine(std::int64_t line) {
  RunAbandonable([&] {
    const LinePosition top = lines_.GotoLine(line);
    SetTop(top.pos, top.line);
  });
}

void Browser::GotoPosition(std::int64_t pos) {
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

void Browser::LineUp() {
  if (TopPos() <= 0) return;
  lines_.RewindToTop();
  lines_.PrevLine();
  lines_.SetTop(lines_.ScanPos(), TopLine() - 1);
  {
    ++redraws_;
    bool wasOn = false;
    MouseOffSaving(wasOn);
    ScrollAreaDown(Left(), Top(), Right(), Bottom(), 1);
    lines_.RewindToTop();
    DrawLine(Top());
    MouseRestore(wasOn);
  }
  if (bottomPos_ >= LastPos()) {
    lines_.RewindToTop();
    for (int i = Top(); i < Bottom(); ++i) lines_.NextLine();
  } else {
    RewindToBottom();
    lines_.PrevLine();
  }
  bottomPos_ = lines_.ScanPos();
}

void Browser::LineDown() {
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
    ++redraws_;
    bool wasOn = false;
    MouseOffSaving(wasOn);
    ScrollAreaUp(Left(), Top(), Right(), Bottom(), 1);
    RewindToBottom();
    DrawLine(Bottom());
    MouseRestore(wasOn);
  } else if (LineCount() == 0) {
    lines_.SetLineCount(TopLine());
  }
}

void Browser::PageDown() {
  if (bottomPos_ > LastPos()) TakeGrowth();
  if (TopPos() >= LastPos()) return;
  const bool hex = (BrowseOptions() & HexMode) != 0;
  lines_.RewindToTop();
  std::int64_t line = TopLine();
  for (int i = Top(); i < Bottom(); ++i) {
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
  UpdateContents();
}

void Browser::PageUp() {
  if (TopPos() <= 0) return;
  lines_.RewindToTop();
  std::int64_t line = TopLine();
  for (int i = Top(); i < Bottom(); ++i) {
    if (lines_.ScanPos() > 0) {
      lines_.PrevLine();
      --line;
    }
  }
  lines_.SetTop(lines_.ScanPos(), line);
  UpdateContents();
}

void Browser::ScrollLeft(int n) {
  if (horizOffset_ <= 0) return;
  horizOffset_ = std::max(horizOffset_ - n, 0);
  UpdateContents();
}

void Browser::ScrollRight(int n) {
  if (horizOffset_ >= maxColumn_) return;
  horizOffset_ = std::min(horizOffset_ + n, maxColumn_);
  UpdateContents();
}

std::int64_t Browser::LineWidth() {
  return lines_.LineWidth();
}

void Browser::RightEdge() {
  const int n = lines_.RightEdge(Bottom() - Top() + 1, horizOffset_, maxColumn_);
  if (n > 0) ScrollRight(n);
}

void Browser::TopOfFile() {
  if (TopPos() > 0) SetTop(0, 1);
}

void Browser::EndOfFile(bool forSearch) {
  TakeGrowth();
  RunAbandonable([&] {
    if (lines_.EndOfFile(forSearch) && !forSearch) PageUp();
  });
}

// The answer may be a line, a percent or a byte offset (goto_answer.h); it
// is as long as a 64-bit position in hexadecimal needs.
void Browser::AskGotoLine() {
  PString answer = LongToText(TopLine());
  for (;;) {
    if (!PromptText(HelpGotoLine, Cp437("Zeilennummer: "), 0, 1, GotoAnswerLength, answer) ||
        answer.empty())
      return;
    const GotoTarget target = ReadGotoAnswer(answer);
    switch (target.kind) {
      case GotoTarget::Kind::Invalid:
        ReportError(BadNumberCode, Cp437("Unzulässige Zahl"));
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

void Browser::GotoPercent(int percent) {
  if (percent >= 100)
    EndOfFile(false);
  else
    GotoOffset(PercentPosition(LastPos(), percent));
}

void Browser::GotoOffset(std::int64_t pos) {
  if (pos <= 0) {
    TopOfFile();
    return;
  }
  RunAbandonable([&] {
    GotoPosition(std::min(pos, LastPos()));
    UpdateContents();
  });
}

// ---------------------------------------------------------------------------
// Display modes

// Abandoned, the switch is undone: the old mode, its top and its marks.
void Browser::ToggleHexMode() {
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
    UpdateContents();
  });
}

// Masking changes which bytes end lines: both line counts are forgotten (the
// other mode's one too, or text mode would keep a count made with the old
// mask) and the browser goes back to line 1.
void Browser::ToggleSevenBit() {
  ToggleOptions(SevenBit);
  lines_.SetLineCount(0);
  lines_.SetOtherLineCount(0);
  SetTop(0, 1);
}

// Text line numbers belong to one rule: markers, block marks and the found
// line are dropped and the top becomes the line of the new rule that holds
// the old top position, as the hex switch does. Hex rows do not depend on the
// rule, so there the top and the marks stay.
void Browser::ToggleLineEnds() {
  RunAbandonable([&] {
    const LineEndRule rule = LineEnds() == UnixLineEnds ? DosLineEnds : UnixLineEnds;
    lines_.SetLineEndRule(rule);
    if (!(BrowseOptions() & HexMode)) {
      ResetMarks();
      const std::int64_t p = TopPos();
      lines_.SetTop(0, 1);
      GotoPosition(p);
    }
    UpdateContents();
  });
}

// Decoding changes how a line looks, never where it ends (line ends are
// ASCII): the top, the markers, the block and the found line stay.
void Browser::ToggleUtf8() {
  lines_.SetUtf8Display(!lines_.Utf8Display());
  UpdateContents();
}

void Browser::ToggleMarkup() {
  lines_.ToggleMarkup();
  UpdateContents();
}

void Browser::ToggleOptions(std::uint16_t bits) {
  if (BrowseOptions() & bits)
    ClearBrowseOptions(bits);
  else
    SetBrowseOptions(bits);
  UpdateContents();
}

// ---------------------------------------------------------------------------
// The mouse

bool Browser::HandleMouse(CommandCode command) {
  int kind = 0, subCode = 0;
  std::int64_t value = 0;
  if (ClassifyMouse(kind, subCode, value)) return false;
  switch (kind) {
    case MouseKind::Frame:
      return (subCode <= 7 || subCode == 9 || subCode == 10) &&
             HasOption(WindowOption::FrameClicksEnd);
    case MouseKind::UpArrow:
      if (BrowseOptions() & ArrowsPage)
        PageUp();
      else
        LineUp();
      return false;
    case MouseKind::DownArrow:
      if (BrowseOptions() & ArrowsPage)
        PageDown();
      else
        LineDown();
      return false;
    case MouseKind::LeftArrow:
      ScrollLeft(10);
      return false;
    case MouseKind::RightArrow:
      ScrollRight(10);
      return false;
    case MouseKind::Bar:
      if (subCode == BarPart::VerticalTrack || subCode == BarPart::VerticalSlider) {
        std::int64_t v = SliderValue(true);
        if (BrowseOptions() & HexMode) v = lines_.RowStart(v + lines_.RowBytes() - 1);
        RunAbandonable([&] {
          if (v <= 0) {
            TopOfFile();
          } else if (v >= LastPos()) {
            EndOfFile(true);
            UpdateContents();
          } else {
            GotoPosition(v);
            UpdateContents();
          }
        });
      } else {
        horizOffset_ =
            static_cast<int>(std::clamp<std::int64_t>(SliderValue(false), 0, maxColumn_));
        UpdateContents();
      }
      return false;
    default:
      return command != CmdMouseRepeat;
  }
}
