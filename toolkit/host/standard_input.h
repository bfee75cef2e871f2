// Standard input taken for a spool, and the names whose input must be
// spooled to be shown (spooled_input.h).
#pragma once

#include <string>

// Takes standard input away for the spool: a close-on-exec handle of the
// input, with handle 0 pointed at the controlling terminal (or /dev/null
// where there is none), so that the spool holds the input's only handle
// and its producer gets a broken pipe once the spool is closed. -1 with err
// set to the errno when no handle can be made.
int TakeStandardInput(int& err);

// name names an input that cannot be read at a position, looked up now: a
// FIFO, a socket, a character device other than a terminal, or a regular
// file whose size says 0 (/proc/cpuinfo). Links are followed.
bool NameNeedsSpool(const std::string& name);
