// Design note: the command loop and the mouse.
//
// Process arms the recovery point for its whole run: a read error anywhere
// below it abandons the running command and ends Process with CmdError. A
// fatal error reported by a command ends it the same way after the command.
// Without a usable file (none open, or an empty one) Process draws the window
// and ends with CmdError at once: there is nothing to browse. Each command
// is the browse state's work (browse_moves.cpp, browse_marks.cpp,
// browse_search.cpp); the mouse is the window's: the scroll bars' arrows and
// sliders become the state's movements.
//
// A pager's number before g, G or % is the count that the digit commands
// build (the browse state keeps it); Process forgets it after every other
// command.
#include <algorithm>
#include <cstdint>

#include "browser/browser.h"
#include "browser/command_codes.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"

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
        int lastOffset = HorizOffset();
        CursorHidden();
        SetCursorPos(Top(), Left());
        for (;;) {
          ClearBusy();
          ShowStatus();
          if (TopPos() != lastTop || HorizOffset() != lastOffset) {
            UpdateScrollBars();
            lastTop = TopPos();
            lastOffset = HorizOffset();
          }
          WaitWhileArriving();
          const CommandCode command = NextCommand();
          const bool done = Execute(command);
          if (command != CmdCountDigit) ForgetCount();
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
      ScrollLeft(MaxColumn());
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
    case CmdCountDigit:
      AddCountDigit(Commands().LastChar() - '0');
      break;
    case CmdCountTop:
      GotoCountedLine(false);
      break;
    case CmdCountEnd:
      GotoCountedLine(true);
      break;
    case CmdCountPercent:
      GotoPercent(static_cast<int>(std::clamp<std::int64_t>(Count(), 0, 100)));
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
    case CmdToggleHits:
      ToggleHits();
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
        if (BrowseOptions() & HexMode) v = Lines().RowStart(v + Lines().RowBytes() - 1);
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
        SetHorizOffset(
            static_cast<int>(std::clamp<std::int64_t>(SliderValue(false), 0, MaxColumn())));
        UpdateContents();
      }
      return false;
    default:
      return command != CmdMouseRepeat;
  }
}
