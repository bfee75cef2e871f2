// VIEW's go-to dialog: the answer to the browser's go-to question (a line,
// "N%" of the file or "@N", a byte offset) in one entry field.
#pragma once

#include <string_view>

#include "toolkit/host/pstring.h"

// Edits answer, preset with the top line (the first character typed
// replaces it), or, when typed holds the start of an answer already typed
// (the key after ":"), with that text, the cursor after it. True when the
// user took the answer (Enter, Ok); Esc, Cancel and the close box give
// false.
bool GotoDialog(PString& answer, std::string_view typed = {});
