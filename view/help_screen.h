// VIEW's own two commands of the browser window: the help screen (F1) and
// printing the whole file (Ctrl-P).
#pragma once

#include "toolkit/host/pstring.h"

// A scrolling green text dialog that describes VIEW and lists its keys;
// returns when the user closes it.
void HelpScreen();

// Copies the whole file to the printer LPT1 while a notice box is shown, and
// keeps the box up for 888 ms more. A missing printer or an unreadable file
// simply prints nothing (or part of the file); a refused output (LPT1 names
// the shown file or the terminal) and a print given up with Esc show VIEW's
// error box.
void PrintWholeFile(const PString& fileName);
