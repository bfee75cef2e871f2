// The go-to dialog.
//
// Design note: built like the text-search dialog, over the dialogs' shared
// key table: an entry field for the answer, a line saying what it may be,
// Ok and Cancel. The browser reads and checks the answer (a bad one gives
// its warning and the question again, with the answer as typed). Unlike the
// other dialogs it keeps the keys typed ahead: it is opened by a key, and a
// pager's user types ":500" and Enter in one go.
#include "view/goto_dialog.h"

#include "browser/browse_state.h"
#include "lib/colors.h"
#include "lib/message_box.h"
#include "lib/raw_window.h"
#include "lib/too_small.h"
#include "toolkit/dialogs/dialog.h"
#include "toolkit/dialogs/field.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/windows/command_set.h"
#include "toolkit/windows/key_table.h"
#include "view/dialog_loop.h"

namespace {

constexpr CommandCode CmdOk = 201;
constexpr CommandCode CmdCancel = 202;
constexpr CommandCode CmdF1 = 203;
constexpr Rect DialogPlace{17, 9, 65, 15};

}  // namespace

bool GotoDialog(PString& answer, std::string_view typed) {
  if (!typed.empty()) answer = Cut(typed, GotoAnswerLength);
  answer = Cut(answer, GotoAnswerLength);
  ColorSet c;
  ButtonColorSet b;
  GetColorSet(c);
  SetDialogColorKind(c, ColorKindGrey);
  GetButtonColorSet(b);
  SetButtonColorKind(b, ColorKindGrey);

  Dialog dlg;
  if (TerminalTooSmall(WithFrame(DialogPlace).bottom)) return false;
  if (!OpenRawWindow(DialogPlace.left, DialogPlace.top, DialogPlace.right, DialogPlace.bottom,
                     " Go to Line ", dlg, c, b)) {
    MessageBox("Can't initialize Goto-Dialog!", " ", "Possible out of memory.", "", ColorKindRed);
    return false;
  }
  dlg.FieldDefaultsOn(0x51E0);
  dlg.FieldDefaultsOff(FieldOption::TrimTrailing);
  // Typed text goes on where the typing stopped.
  if (!typed.empty()) dlg.FieldDefaultsOff(FieldOption::ReplaceOnType);
  dlg.AddEntryField("&Line", {.prompt = {2, 5}, .at = {2, 16}, .width = GotoAnswerLength}, "X",
                    GotoAnswerLength, 0, answer);
  dlg.FieldDefaultsOff(0x71E0);
  PString hint = "a Line, N% of the File or @Offset ($ = hex)";
  dlg.FieldDefaultsOn(FieldOption::DisplayOnly);
  const int hintWidth = static_cast<int>(hint.size());
  dlg.AddEntryField("", {.prompt = {4, 5}, .at = {4, 5}, .width = hintWidth}, "X", hintWidth, 0,
                    hint);
  dlg.FieldDefaultsOff(FieldOption::DisplayOnly);
  dlg.AddCommandButton("&Ok", 6, 15, 8, 0, CmdOk, true);
  dlg.AddCommandButton("&Cancel", 6, 26, 8, 0, CmdCancel, false);

  CommandSet cmds;
  CreateCommandSet(DialogKeyTable(), DialogKeyTableRoom, cmds);
  AttachCommandSet(cmds, dlg);
  SetMouseCursorColors(cmds, c);
  if (MousePresent) MouseOn();

  DialogArms arms;
  arms.cancel = CmdCancel;
  arms.alsoCancels = CmdClose;
  arms.waitForRelease = true;
  const auto runOnce = [&] {
    RestoreDialogKeys();
    BindKey(cmds, CmdF1, 1, KeyF1);  // F1 does nothing here
    RunWindow(dlg);
    return LastCommand(dlg);
  };
  const DialogEnd end =
      RunDialogLoop(dlg, runOnce, arms, [](CommandCode command) { return command == CmdOk; });
  MouseOff();
  DisposeWindow(dlg);
  MouseOn();
  return end == DialogEnd::Handled;
}
