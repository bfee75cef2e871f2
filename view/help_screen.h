// VIEW's own two commands of the browser window: the help screen (F1) and
// printing the whole file (Ctrl-P).
#pragma once

#include "toolkit/host/pstring.h"

// A scrolling green text dialog that describes VIEW and lists its keys;
// returns when the user closes it.
void HelpScreen();

// Copies the whole file to the printer LPT1 while a notice box is shown, and
// keeps the box up for 888 ms more. Reports nothing: a missing printer or an
// unreadable file simply prints nothing (or part of the file).
void PrintWholeFile(const PString& fileName);
