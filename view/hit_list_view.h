// VIEW's hit list (browser/hit_list_window.h) over the browser window: `&`
// and Alt-L list every line that holds the last search's text or pattern,
// Enter or a click puts the browser on the chosen line, Esc leaves it where
// it was, Ctrl-K Ctrl-W writes the listed lines to a file as a block is
// written. And the box for a pattern that does not compile.
#pragma once

#include "browser/pattern_matcher.h"
#include "toolkit/host/pstring.h"

class Browser;

// The list for the browser's search text and option letters (U, X); a
// search text that is empty lists nothing.
void ShowHitList(Browser& b);

// The engine's reason and the place in the typed text where it lies.
void ShowPatternError(const PString& text, const PatternError& error);
