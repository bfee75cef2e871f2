// The text-search dialog.
//
// Design note: the dialog is built anew for each search over the dialogs'
// shared key table. The check boxes are bound straight to the three option
// flags of the run; the option letters are built from them only when the
// user confirms, so that the browser's second prompt (the option letters)
// takes them unchanged. G is always among them: a search from the dialog
// starts at the top of the file (backwards: at its end). The text field is
// UTF-8 and takes any character, its 30 counted as the field shows them; a
// CP437 text that the browser holds is taken as its glyphs.
#include "view/search_dialog.h"

#include "lib/colors.h"
#include "lib/message_box.h"
#include "lib/raw_window.h"
#include "lib/too_small.h"
#include "toolkit/dialogs/dialog.h"
#include "toolkit/host/cp437.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/windows/command_set.h"
#include "toolkit/windows/key_table.h"
#include "view/dialog_loop.h"

bool SearchFromTop = true;
bool SearchIgnoreCase = true;
bool SearchBackwards = false;
bool SearchPattern = false;

namespace {

constexpr CommandCode CmdOk = 201;
constexpr CommandCode CmdCancel = 202;
constexpr CommandCode CmdF1 = 203;

}  // namespace

void SetSearchDefaults() {
  SearchFromTop = true;
  SearchIgnoreCase = true;
  SearchBackwards = false;
  SearchPattern = false;
}

PString SearchOptionLetters() {
  // Built in a local: g++ 12 warns falsely (-Wrestrict) on a literal
  // assigned to the caller's string.
  PString letters(1, 'G');
  if (SearchIgnoreCase) letters += 'U';
  if (SearchBackwards) letters += 'B';
  if (SearchPattern) letters += 'X';
  return letters;
}

bool SearchDialog(PString& text, PString& options, const PatternCheck& check) {
  text = SearchTextUtf8(text);
  ColorSet c;
  ButtonColorSet b;
  GetColorSet(c);
  SetDialogColorKind(c, ColorKindGrey);
  GetButtonColorSet(b);
  SetButtonColorKind(b, ColorKindGrey);

  Dialog dlg;
  if (TerminalTooSmall(WithFrame(Rect{17, 9, 65, 16}).bottom)) return false;
  if (!OpenRawWindow(17, 9, 65, 16, " Text Search ", dlg, c, b)) {
    MessageBox("Can't initialize Searching-Dialog!", " ", "Possible out of memory.", "",
               ColorKindRed);
    return false;
  }
  dlg.FieldDefaultsOn(0x51E0 | FieldOption::Utf8Text);
  dlg.FieldDefaultsOff(0x2000);
  const int textField = dlg.AddEntryField("&Find", {.prompt = {2, 5}, .at = {2, 16}, .width = 30},
                                          "X", static_cast<int>(MaxSearchText), 0, text);
  SearchFromTop = true;
  dlg.FieldDefaultsOff(0x31E0 | FieldOption::Utf8Text);
  dlg.AddFlagGroup("&Options    ",
                   {.prompt = {4, 5}, .at = {4, 16}, .width = 30, .height = 3, .itemWidth = 30}, 0);
  dlg.AddFlag("ignore Case", 1, 1, SearchIgnoreCase);
  dlg.AddFlag("backwards  ", 2, 1, SearchBackwards);
  dlg.AddFlag("regular eXpression", 3, 1, SearchPattern);
  dlg.AddCommandButton("&Ok", 7, 15, 8, 0, CmdOk, true);
  dlg.AddCommandButton("&Cancel", 7, 26, 8, 0, CmdCancel, false);

  CommandSet cmds;
  CreateCommandSet(DialogKeyTable(), DialogKeyTableRoom, cmds);
  AttachCommandSet(cmds, dlg);
  SetMouseCursorColors(cmds, c);
  if (MousePresent) MouseOn();

  DialogArms arms;
  arms.cancel = CmdCancel;
  arms.alsoCancels = CmdClose;
  arms.waitForRelease = true;
  arms.errorBox = {"Interal Error by calling Searching-Dialog!", " ", "Canceling Process!", ""};
  const auto runOnce = [&] {
    BindKey(cmds, CmdF1, 1, KeyF1);  // F1 does nothing here
    ThrowAwayTypedAhead();
    RunWindow(dlg);
    return LastCommand(dlg);
  };
  const DialogEnd end = RunDialogLoop(dlg, runOnce, arms, [&](CommandCode command) {
    if (command != CmdOk) return false;
    if (text.empty()) {
      MessageBox(Cp437("Field «Looking for» can't be empty!"), "Please reenter!", "", "",
                 ColorKindRed);
      dlg.SetCurrentField(textField);
      return false;
    }
    if (SearchPattern && check && !check(text, SearchIgnoreCase)) {
      dlg.SetCurrentField(textField);
      return false;
    }
    options = SearchOptionLetters();
    return true;
  });
  if (end == DialogEnd::Cancelled) text.clear();
  MouseOff();
  DisposeWindow(dlg);
  MouseOn();
  return end == DialogEnd::Handled;
}
