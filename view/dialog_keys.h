// The keys of the dialogs' shared key table that a text dialog takes over.
//
// The library's text dialog (the help screen, the " Caution! " question)
// binds the cursor keys, Space and the held mouse button to its own scrolling
// commands in the shared table, where they stay once it is gone. VIEW's
// other dialogs need those keys as the toolkit binds them (the file dialog's
// lists move with Up and Down, the search dialog's check boxes toggle with
// Space), so VIEW gives them back after each of its text dialogs.
#pragma once

void GiveBackDialogKeys();
