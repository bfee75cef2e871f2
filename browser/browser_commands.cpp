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
// RightEdge measures each visible line only as far as it can matter: the
// offset stops at MaxColumn, so a line wider than MaxColumn + Width (plus one
// tab stop) gives the same result as its full width, and a line of gigabytes
// costs no more than a short one.
#include <algorithm>
#include <limits>

#include "browser/browser.h"
#include "browser/command_codes.h"
#include "toolkit/host/cp437.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/text.h"

namespace {
constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t TAB = 0x09;
}  // namespace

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
      busyState_ = 0;
      DrawWindow();
      if (LastError() != 0 || !file_.IsOpen() || LastPos() < 0) {
        SetLastCommand(CmdError);
      } else {
        std::int64_t lastTop = TopPos();
        int lastOffset = horizOffset_;
        CursorHidden();
        SetCursorPos(Top(), Left());
        for (;;) {
          busyState_ = 0;
          ShowStatus();
          if (TopPos() != lastTop || horizOffset_ != lastOffset) {
            UpdateScrollBars();
            lastTop = TopPos();
            lastOffset = horizOffset_;
          }
          const bool done = Execute(NextCommand());
          if (LastError() != 0) SetLastCommand(CmdError);
          if (done || LastCommand() == CmdError) break;
        }
      }
    } catch (const RecoveryPoint&) {
      SetLastCommand(CmdError);
      busyState_ = 0;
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
    case CmdToggleHex:
      ToggleHexMode();
      break;
    case CmdToggleTabs:
      ToggleOptions(ExpandTabs);
      break;
    case CmdToggleSevenBit:
      ToggleSevenBit();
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
  file_.SetTop(pos, line);
  if (IsCurrentWindow()) UpdateContents();
}

void Browser::GotoLine(std::int64_t line) {
  const LinePosition top = file_.GotoLine(line);
  SetTop(top.pos, top.line);
}

void Browser::GotoPosition(std::int64_t pos) {
  {
    ArmRecovery arm(*this);
    try {
      const LinePosition top = file_.GotoPosition(pos);
      file_.SetTop(top.pos, top.line);
    } catch (const RecoveryPoint&) {
      file_.RewindToTop();  // the top keeps its old values
    }
  }
  busyState_ = 0;
  ShowStatus();
}

void Browser::LineUp() {
  if (TopPos() <= 0) return;
  file_.RewindToTop();
  file_.PrevLine();
  file_.SetTop(file_.ScanPos(), TopLine() - 1);
  {
    bool wasOn = false;
    MouseOffSaving(wasOn);
    ScrollAreaDown(Left(), Top(), Right(), Bottom(), 1);
    file_.RewindToTop();
    DrawLine(Top());
    MouseRestore(wasOn);
  }
  if (bottomPos_ >= LastPos()) {
    file_.RewindToTop();
    for (int i = Top(); i < Bottom(); ++i) file_.NextLine();
  } else {
    RewindToBottom();
    file_.PrevLine();
  }
  bottomPos_ = file_.ScanPos();
}

void Browser::LineDown() {
  const bool hex = (BrowseOptions() & HexMode) != 0;
  if (hex && TopPos() + file_.RowBytes() > LastPos()) return;
  if (TopPos() < LastPos()) {
    file_.RewindToTop();
    file_.NextLine();
    file_.SetTop(file_.ScanPos(), TopLine() + 1);
    RewindToBottom();
    file_.NextLine();
    bottomPos_ = file_.ScanPos();
    bool wasOn = false;
    MouseOffSaving(wasOn);
    ScrollAreaUp(Left(), Top(), Right(), Bottom(), 1);
    RewindToBottom();
    DrawLine(Bottom());
    MouseRestore(wasOn);
  } else if (LineCount() == 0) {
    file_.SetLineCount(TopLine());
  }
}

void Browser::PageDown() {
  if (TopPos() >= LastPos()) return;
  const bool hex = (BrowseOptions() & HexMode) != 0;
  file_.RewindToTop();
  std::int64_t line = TopLine();
  for (int i = Top(); i < Bottom(); ++i) {
    if (file_.ScanPos() < LastPos()) {
      file_.NextLine();
      ++line;
    } else if (LineCount() == 0) {
      file_.SetLineCount(hex ? file_.RowOf(LastPos()) : line);
    }
  }
  if (hex && file_.ScanPos() > LastPos())
    file_.SetTop(file_.RowStart(LastPos()), file_.RowOf(LastPos()));
  else
    file_.SetTop(file_.ScanPos(), line);
  UpdateContents();
}

void Browser::PageUp() {
  if (TopPos() <= 0) return;
  file_.RewindToTop();
  std::int64_t line = TopLine();
  for (int i = Top(); i < Bottom(); ++i) {
    if (file_.ScanPos() > 0) {
      file_.PrevLine();
      --line;
    }
  }
  file_.SetTop(file_.ScanPos(), line);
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

// The display width of the line from the scan position, measured up to
// `cap` columns; the scan position stops on the CR (or where it stopped).
static std::int64_t MeasureLine(FileWindow& file, std::int64_t cap) {
  if (file.BrowseOptions() & HexMode) return file.HexRowLayout().length;
  const bool tabs = (file.BrowseOptions() & ExpandTabs) != 0;
  const std::uint8_t mask = file.CharMask();
  std::int64_t width = 0;
  while (width < cap) {
    const std::span<const std::uint8_t> bytes = file.BytesAtScan();
    if (bytes.empty()) break;
    for (std::uint8_t raw : bytes) {
      const auto b = static_cast<std::uint8_t>(raw & mask);
      if (b == CR) return width;
      width = (b == TAB && tabs) ? (width + 8) & ~std::int64_t{7} : width + 1;
      file.StepForward();
      if (width >= cap) break;
    }
  }
  return width;
}

std::int64_t Browser::LineWidth() {
  return MeasureLine(file_, std::numeric_limits<std::int64_t>::max());
}

void Browser::RightEdge() {
  if (TopPos() >= LastPos()) return;
  const std::int64_t cap = std::int64_t{maxColumn_} + file_.Width() + 8;
  file_.RewindToTop();
  std::int64_t widest = 0;
  for (int row = Top(); row <= Bottom(); ++row) {
    if (file_.ScanPos() >= LastPos()) continue;
    widest = std::max(widest, MeasureLine(file_, cap));
    if (row < Bottom()) file_.NextLine();
  }
  const std::int64_t d = widest - horizOffset_ - file_.Width();
  if (d > 0) ScrollRight(static_cast<int>(std::min<std::int64_t>(d, maxColumn_)));
}

void Browser::TopOfFile() {
  if (TopPos() > 0) SetTop(0, 1);
}

void Browser::EndOfFile(bool forSearch) {
  if (!file_.EndOfFile(forSearch)) return;
  if (!forSearch) PageUp();
}

void Browser::AskGotoLine() {
  PString answer = LongToText(TopLine());
  for (;;) {
    if (!PromptText(HelpGotoLine, Cp437("Zeilennummer: "), 0, 1, 6, answer) || answer.empty())
      return;
    std::int32_t n = 0;
    if (!TextToLong(answer, n) || n < 1) {
      ReportError(BadNumberCode, Cp437("Unzulässige Zahl"));
      continue;
    }
    if (n != TopLine()) GotoLine(n);
    return;
  }
}

// ---------------------------------------------------------------------------
// Display modes

void Browser::ToggleHexMode() {
  const std::int64_t p = TopPos();
  if (BrowseOptions() & HexMode)
    ClearBrowseOptions(HexMode);
  else
    SetBrowseOptions(HexMode);
  if (LineCount() != 0 && LastPos() / 2 < p)
    file_.SetTop(LastPos(), LineCount());
  else
    file_.SetTop(0, 1);
  GotoPosition(p);
  UpdateContents();
}

// Masking changes which bytes are CR: both line counts are forgotten (the
// other mode's one too, or text mode would keep a count made with the old
// mask) and the browser goes back to line 1.
void Browser::ToggleSevenBit() {
  ToggleOptions(SevenBit);
  file_.SetLineCount(0);
  file_.SetOtherLineCount(0);
  SetTop(0, 1);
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
        if (BrowseOptions() & HexMode) v = file_.RowStart(v + file_.RowBytes() - 1);
        if (v <= 0) {
          TopOfFile();
        } else if (v >= LastPos()) {
          EndOfFile(true);
          UpdateContents();
        } else {
          GotoPosition(v);
          UpdateContents();
        }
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
