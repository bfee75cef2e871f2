// The too-small box.
//
// Design note: the box names the terminal's size as the terminal gives it
// and the rows the window needs, with 80 columns, as the notice does
// (too_small_notice.h).
#include "lib/too_small.h"

#include "lib/colors.h"
#include "lib/message_box.h"
#include "toolkit/host/terminal.h"
#include "toolkit/terminal/screen.h"

bool TerminalTooSmall(int rowsNeeded) {
  if (rowsNeeded <= 0 || ScreenRows >= rowsNeeded) return false;
  const TermSize size = CurrentTerminal().Size();
  const PString line1 =
      "The terminal is too small (" + TerminalSizeText(size.columns, size.rows) + ").";
  const PString line3 =
      ProgramTitle() + " needs at least " + TerminalSizeText(ScreenColumns, rowsNeeded) + ".";
  if (ScreenRows >= MessageBoxRows(3))
    MessageBox(line1, " ", line3, "", ColorKindRed);
  else
    NoteTerminalTooSmall(rowsNeeded);
  return true;
}
