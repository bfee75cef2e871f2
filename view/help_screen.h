// VIEW's own two commands of the browser window: the help screen (F1) and
// printing the whole file (Ctrl-P).
#pragma once

#include "toolkit/host/pstring.h"

// A scrolling green text dialog that describes VIEW and lists its keys;
// returns when the user closes it.
void HelpScreen();

// Copies the whole file to the printer LPT1 while a notice box is shown, and
// keeps the box up for 888 ms more (not after Esc gave the print up). Every
// failure (no printer, a write that failed or fell short, a refused output,
// a print given up, a file that cannot be read) then shows VIEW's error box
// with a line that names it; what was printed before it stays printed.
// source: what is copied when it is not the file named (a spool shown
// under its title, SpooledInput::ReopenName).
void PrintWholeFile(const PString& fileName, const PString& source = {});
