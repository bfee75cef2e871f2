// VIEW's file-open dialog (its Sort button opens sort_dialog.h).
//
// FileDialog shows the drives, directories and files lists side by side, the
// file-name field, the date and time of the file under the cursor and a
// summary of the files listed, with the buttons Ok, Cancel, Sort and Help.
// Open mode chooses an existing file (the full host path from the lists);
// save mode takes a typed name or one taken over from the lists and gives it
// as a path the host can use whole: a name taken over as its full path, a
// relative name in the directory the dialog shows, "~/" in the home
// directory; a name past the host's path limit is refused in the dialog. The
// empty string means the user quit.
#pragma once

#include "toolkit/dialogs/dir_list.h"
#include "toolkit/host/pstring.h"

// The directory of the last file chosen in open mode, with one trailing "/";
// empty at start. Every later dialog starts there.
extern PString LastDirectory;

PString FileDialog(const PString& mask, bool saveMode, const PString& title);

// Refreshes the file-name, summary, date and time fields from the lists of
// the running FileDialog (nothing when none runs).
void UpdateFileInfo();
