// The too-small notice.
//
// Design note: the notice names the terminal's size (the columns too, so a
// user sees why the screen is cut) and the rows the window needs, with 80
// columns: the programs' screen is that wide. The decision and its message
// take one size: a resize not yet followed (one that came while the program
// was busy) is followed before deciding, and the rows named are the
// screen's rows that were compared, never a later reading that could
// contradict the decision. The notice keeps the largest need of the run, so
// the one line that ends up on standard error names a size on which
// everything tried would have opened.
#include "lib/too_small_notice.h"

#include "toolkit/host/terminal.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/windows/rect.h"

namespace {

struct TooSmallState {
  std::string title = "The program";
  std::string notice;
  int noticeNeed = 0;
};

TooSmallState& State() {
  static TooSmallState state;
  return state;
}

}  // namespace

void SetProgramTitle(std::string_view title) {
  State().title = std::string(title);
}

const std::string& ProgramTitle() {
  return State().title;
}

std::string TerminalSizeText(int columns, int rows) {
  return std::to_string(columns) + "x" + std::to_string(rows);
}

int RowsToFit(const std::function<Rect(int rows)>& place) {
  for (int rows = 1; rows <= 255; ++rows) {
    const Rect r = place(rows);
    if (r.left < 1 || r.right > ScreenColumns) return 0;  // no height makes it fit
    if (r.top >= 1 && r.bottom <= rows && r.top <= r.bottom) return rows;
  }
  return 0;
}

int PresentScreenRows() {
  FollowTerminalSize();
  return ScreenRows;
}

std::string DecidedSizeText() {
  return TerminalSizeText(CurrentTerminal().Size().columns, ScreenRows);
}

std::string TooSmallText(int rowsNeeded) {
  return "the terminal is too small (" + DecidedSizeText() + "); " + ProgramTitle() +
         " needs at least " + TerminalSizeText(PlacementColumns, rowsNeeded);
}

void NoteTerminalTooSmall(int rowsNeeded) {
  TooSmallState& s = State();
  if (rowsNeeded <= 0 || rowsNeeded < s.noticeNeed) return;
  s.noticeNeed = rowsNeeded;
  s.notice = TooSmallText(rowsNeeded);
}

std::string TakeTooSmallNotice() {
  TooSmallState& s = State();
  std::string notice = std::move(s.notice);
  s.notice.clear();
  s.noticeNeed = 0;
  return notice;
}
