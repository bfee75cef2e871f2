// The sort-order dialog.
//
// Design note: it stands where its program places it (rows 9..16 of the
// 80-column screen) and needs 17 rows; on a shorter terminal the user is
// told that it is too small.
#include "view/sort_dialog.h"

#include "lib/colors.h"
#include "lib/message_box.h"
#include "lib/raw_window.h"
#include "lib/too_small.h"
#include "view/dialog_loop.h"

namespace {

constexpr CommandCode CmdOk = 201;
constexpr CommandCode CmdCancel = 202;
constexpr CommandCode CmdHelpButton = 203;

}  // namespace

// The choice group works on the local selection, and order is assigned only when Ok is handled, so
// Cancel, a short terminal or a window that fails to open leaves the caller's order as it was.
bool SortOrderDialog(DirOrder& order) {
  std::uint8_t selection = 1;
  ColorSet colours;
  ButtonColorSet buttons;
  GetColorSet(colours);
  SetDialogColorKind(colours, ColorKindGrey);
  GetButtonColorSet(buttons);
  SetButtonColorKind(buttons, ColorKindGrey);
  Dialog dlg;
  CommandSet commands;
  // The frame takes one line below row 16, so row 17 must exist. The test comes before the window
  // is opened, so this return has nothing to dispose.
  if (TerminalTooSmall(WithFrame(Rect{21, 9, 59, 16}).bottom)) return false;
  if (!OpenRawDialog(21, 9, 59, 16, " Choose List-Order ", dlg, commands, colours, buttons)) {
    MessageBox("Fatal Error occured initializing Dialog-Box!", " ", "Unkown error!", "",
               ColorKindRed);
    return false;
  }
  dlg.AddChoiceGroup(
      "&Sort:", {.prompt = {2, 12}, .at = {3, 12}, .width = 17, .height = 3, .itemWidth = 17}, 0,
      selection);
  dlg.AddChoice(" by &Name", 1, 1, 1);
  dlg.AddChoice(" by S&ize", 2, 1, 2);
  dlg.AddChoice(" by &Time", 3, 1, 3);
  dlg.AddCommandButton("&Ok", 7, 3, 8, 0, CmdOk, true);
  dlg.AddCommandButton("&Cancel", 7, 15, 8, 0, CmdCancel, false);
  dlg.AddCommandButton("&Help", 7, 28, 8, 0, CmdHelpButton, false);
  SetMouseCursorColors(commands, colours);

  DialogArms arms;
  arms.cancel = CmdCancel;
  arms.errorBox = {"An Error occured calling Dialog-Box!", "Possible Cause: Low Memory!", "", ""};
  // The handler's result tells the loop whether the command settled the dialog: Ok returns true,
  // while Help shows its box and returns false, so the dialog goes on.
  const DialogEnd end = RunDialogLoop(
      dlg, [&] { return RunWithDialogKeys(dlg, commands, CmdHelpButton); }, arms,
      [&](CommandCode c) {
        if (c == CmdOk) {
          // Selection 2 gives size and 3 gives time; 1 and any other value fall through to name.
          order = selection == 2 ? OrderBySize : selection == 3 ? OrderByTime : OrderByName;
          return true;
        }
        if (c == CmdHelpButton)
          MessageBox("Use Cursor for selecting", "the specific Sort-Order.",
                     "Use <TAB> for changing to next Field/Button", "", ColorKindGreen);
        return false;
      });
  DisposeWindow(dlg);
  return end == DialogEnd::Handled;
}
