// The loop that VIEW's dialogs (the file dialog, the sort-order dialog, the
// search and the go-to dialog) run: the dialog runs again and again until a command ends
// it. The commands every dialog treats alike are the loop's own arms: a
// click on the close box, Esc (CmdQuit) or Cancel, and the toolkit's error,
// which shows the dialog's error box. Every other command goes to the
// dialog's own handler, which says whether the dialog is done.
#pragma once

#include <array>
#include <functional>

#include "toolkit/dialogs/dialog.h"
#include "toolkit/host/pstring.h"
#include "toolkit/windows/command_set.h"
#include "toolkit/windows/commands.h"

// How a dialog's loop ended.
enum class DialogEnd {
  Handled,    // the dialog's handler said it is done
  CloseBox,   // a click on the close box
  Cancelled,  // Esc, the Cancel button (or a cancelling command of the dialog's own)
  Failed,     // the toolkit's error; the error box, where there is one, was shown
};

struct DialogArms {
  CommandCode cancel = 0;           // the dialog's Cancel button
  CommandCode alsoCancels = 0;      // another command that cancels (0: none)
  bool waitForRelease = false;      // a click on the close box waits for the button's release
  std::array<PString, 4> errorBox;  // the lines of the box for CmdError (red); none: no box
};

// Runs the dialog (runOnce runs it once and gives its ending command) until
// an arm or handle ends it; handle gets every other command and answers true
// when the dialog is done.
DialogEnd RunDialogLoop(Dialog& dlg, const std::function<CommandCode()>& runOnce,
                        const DialogArms& arms, const std::function<bool(CommandCode)>& handle);

// One run as the file and sort-order dialogs make it: keys typed ahead are
// thrown away, the dialog keys are as the toolkit binds them (a text dialog
// shown before may have taken some over) with F1 on helpCommand, the mouse
// shown while it runs. The ending command.
CommandCode RunWithDialogKeys(Dialog& dlg, CommandSet& commands, CommandCode helpCommand);

// Drops the keys typed ahead of a dialog.
void ThrowAwayTypedAhead();
