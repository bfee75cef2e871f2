// The too-small box.
//
// Design note: the box names the size the decision took and the rows the
// window needs, with 80 columns, as the notice does (too_small_notice.h).
// A terminal made large enough while the box is up lets the window open
// after Ok: the box is no end of its own.
#include "lib/too_small.h"

#include "lib/colors.h"
#include "lib/message_box.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/windows/rect.h"

bool TerminalTooSmall(int rowsNeeded) {
  if (rowsNeeded <= 0 || PresentScreenRows() >= rowsNeeded) return false;
  const PString line1 = "The terminal is too small (" + DecidedSizeText() + ").";
  const PString line3 =
      ProgramTitle() + " needs at least " + TerminalSizeText(PlacementColumns, rowsNeeded) + ".";
  if (ScreenRows < MessageBoxRows(3)) {
    NoteTerminalTooSmall(rowsNeeded);
    return true;
  }
  MessageBox(line1, " ", line3, "", ColorKindRed);
  // The user may have made the terminal large enough while the box was up.
  return ScreenRows < rowsNeeded;
}
