// The command window: command source, exit commands, help, the error report
// with its classes, the default command loop and the mouse classification
// (see command_window.h).
#include "toolkit/windows/command_window.h"

#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/timer.h"
#include "toolkit/windows/key_table.h"

namespace {

// One procedure for the whole program, shared by all command windows; while it is empty, help
// requests do nothing.
HelpProcedure helpProcedure;

bool IsMouseCommand(CommandCode c) {
  return c == CmdMouseSelect || c == CmdMouseEvent || c == CmdMouseRepeat;
}

// A cell on a frame bar: the arrows' kinds and the bar's parts of its
// orientation, and for the track and the slider the value there. False when
// the cell is not on the bar.
bool ClassifyBarCell(const ScrollBar& bar, Orientation o, int row, int column, int& kind,
                     int& subCode, std::int64_t& value) {
  // For the arrows only kind is set; subCode and value keep what the caller put there, which is 0
  // in ClassifyMouse.
  const bool vertical = o == Orientation::Vertical;
  switch (bar.Hit(row, column)) {
    case ScrollBar::Part::LowArrow:
      kind = vertical ? MouseKind::UpArrow : MouseKind::LeftArrow;
      return true;
    case ScrollBar::Part::HighArrow:
      kind = vertical ? MouseKind::DownArrow : MouseKind::RightArrow;
      return true;
    case ScrollBar::Part::Slider:
      kind = MouseKind::Bar;
      subCode = vertical ? BarPart::VerticalSlider : BarPart::HorizontalSlider;
      value = bar.ValueAt(row, column);
      return true;
    case ScrollBar::Part::Track:
      kind = MouseKind::Bar;
      subCode = vertical ? BarPart::VerticalTrack : BarPart::HorizontalTrack;
      value = bar.ValueAt(row, column);
      return true;
    case ScrollBar::Part::None:
      break;
  }
  return false;
}

}  // namespace

void SetHelpProcedure(HelpProcedure procedure) {
  helpProcedure = std::move(procedure);
}

CommandWindow::CommandWindow() = default;

CommandWindow::~CommandWindow() {
  // Named with its class because the derived part is already gone when this destructor runs.
  CommandWindow::Destroy();
}

bool CommandWindow::Init(const Rect& inner, const ColorSet& colours, std::uint32_t options,
                         const CommandSet& source, int errorSource) {
  if (!Window::Init(inner, colours, options)) return false;
  // The copy is a handle, so keys bound or replies stuffed through the caller's set later on reach
  // this window too.
  commands_ = source;
  command_ = CmdNone;
  // Init empties the exit commands, so they have to be set after it.
  exitCommands_.reset();
  helpIndex_ = 0;
  errorSource_ = errorSource;
  lastError_ = 0;
  return true;
}

void CommandWindow::Destroy() {
  // Dropped along with whatever the procedure captured; an error reported after this sounds the
  // beep.
  errorProc_ = nullptr;
  Window::Destroy();
}

CommandCode CommandWindow::NextCommand() {
  SetLastDrag(0);
  // A window without a usable set gets one of its own over the dialog key table at its first read.
  if (!commands_.Valid()) CreateCommandSet(DialogKeyTable(), 0, commands_);
  command_ = commands_.NextCommand();
  return command_;
}

bool CommandWindow::EndsProcess(CommandCode command) const {
  // The order matters: codes from CmdFirstUser up are settled before the bit set is asked, and
  // bitset::test throws for a position outside its 256 bits.
  return command == CmdQuit || command == CmdError || command >= CmdFirstUser ||
         exitCommands_.test(command);
}

void CommandWindow::RequestHelp(std::uint16_t index) {
  if (helpProcedure) helpProcedure(index);
}

void CommandWindow::ReportError(int code, std::string_view message) {
  lastError_ = code;
  // Zero is a multiple too, so ReportError(0, ...) clears the last error without calling the
  // procedure.
  if (code % 10000 == 0) return;  // stored without a report; stays set
  const PString text = Cut(message, 255);
  if (errorProc_)
    errorProc_(errorSource_, lastError_, text);
  else
    ErrorBeep();
  // Tests lastError_, not code, because the procedure may have changed it through the reference.
  // Unchanged, 27102 becomes 0, while 9999 and 40001 stay set.
  if (lastError_ >= 10000 && lastError_ < 40000) lastError_ = 0;  // a warning
}

void CommandWindow::Process() {
  if (!IsInit()) return;
  DrawWindow();
  for (;;) {
    const CommandCode c = NextCommand();
    if (EndsProcess(c)) break;
    if (c == CmdHelp) {
      RequestHelp(helpIndex_);
    } else if (IsMouseCommand(c)) {
      int kind = 0, sub = 0;
      std::int64_t value = 0;
      // ClassifyMouse stands first so that it runs for repeats as well; a repeat never ends the
      // loop by its position.
      if (!ClassifyMouse(kind, sub, value) && c != CmdMouseRepeat) {
        // Kinds 1 to 5, the arrows and bars, let the loop go on; hot spots from 6, the inner area
        // (254) and outside (255) end it.
        if (kind == MouseKind::Frame ? HasOption(WindowOption::FrameClicksEnd)
                                     : kind > MouseKind::Bar)
          break;
      }
    }
    // Checked after each command that did not end the loop, so an error raised in the help
    // procedure is noticed here. An error left from before Process also ends it, after the first
    // such command.
    if (lastError_ != 0) {
      command_ = CmdError;
      break;
    }
  }
  EndProcess();
}

void CommandWindow::EndProcess() {
  CursorHidden();
}

bool CommandWindow::ClassifyMouse(int& kind, int& subCode, std::int64_t& value) {
  const int r = MouseRow, c = MouseColumn;
  kind = MouseKind::Outside;
  subCode = 0;
  value = 0;
  if (!IsInit()) return false;
  // Depends on the command read last: the same cell under a plain mouse event is only named, with
  // no drag or zoom.
  const bool press = command_ == CmdMouseSelect;

  // Hot spots are asked before bars and frame, so a spot lying on the top line hides the corner or
  // line beneath it.
  if (const int code = HotSpotAt(r, c); code != 0) {
    if (code == SpotCode::Move || code == SpotCode::Resize) {
      kind = code;
      if (press) DragMove(code == SpotCode::Resize);
      // True without a press as well, so the move and resize spots never end Process.
      return true;
    }
    // Unless it is a press and the window's own spot there is the zoom spot, the code falls
    // through and is reported like other spots.
    if (code == SpotCode::Zoom && press && OwnHotSpotAt(r, c) == SpotCode::Zoom) {
      kind = code;
      ToggleZoom();
      return true;
    }
    // Codes below 6 would collide with the kinds 0 to 5, so they travel in value: code 3 as a kind
    // would read as the left arrow.
    if (code >= 6) {
      kind = code;
    } else {
      kind = MouseKind::Frame;
      subCode = 9;
      value = code;
    }
    return false;
  }

  // The bars can lie on the frame lines, so they are asked before the frame parts.
  for (Orientation o : {Orientation::Vertical, Orientation::Horizontal})
    if (HasScrollBar(o) && ClassifyBarCell(ScrollBarOf(o), o, r, c, kind, subCode, value))
      return false;

  if (Inner().Contains(r, c)) {
    kind = MouseKind::Inside;
    return false;
  }
  const Rect o = Outer();
  // Without a frame, a cell beyond the inner area stays Outside.
  if (!IsFramed() || !o.Contains(r, c)) return false;
  kind = MouseKind::Frame;
  const bool top = r == o.top, bottom = r == o.bottom;
  const bool left = c == o.left, right = c == o.right;
  // Corners come first because they lie on two lines at once. With a frame over rows 5 to 11 and
  // columns 10 to 31, (11, 10) is bottom and left, giving 1, while (11, 12) is only bottom, giving
  // 5.
  if (top && left)
    subCode = 0;
  else if (bottom && left)
    subCode = 1;
  else if (top && right)
    subCode = 2;
  else if (bottom && right)
    subCode = 3;
  else if (top || bottom) {
    subCode = HeaderAt(r, c) >= 0 ? 8 : (top ? 4 : 5);
  } else
    subCode = left ? 6 : 7;
  return false;
}

std::int64_t CommandWindow::SliderValue(bool vertical) const {
  const ScrollBar bar = ScrollBarOf(vertical ? Orientation::Vertical : Orientation::Horizontal);
  // Uses the mouse position at the time of the call, which need not be that of the last command.
  return bar.ValueAt(MouseRow, MouseColumn);
}

void AttachCommandSet(CommandSet& set, CommandWindow& window) {
  window.SetCommands(set);
}
