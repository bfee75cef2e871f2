// VIEW's one report of an operation that failed: a red box, the same for
// every error the browser reports and for a print that could not be made.
#pragma once

// Shows the box; the mouse pointer is shown again after it.
void ShowProcessError();
