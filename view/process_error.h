// VIEW's one report of an operation that failed: a red box, the same for
// every error the browser reports, and the first line of every box of a
// failed operation (a print that could not be made).
#pragma once

#include "toolkit/host/pstring.h"

// Shows the box; the mouse pointer is shown again after it.
void ShowProcessError();
// Its first line, which every box of a failed operation starts with.
PString ProcessErrorText();
