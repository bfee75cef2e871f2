// The toolkit's dialog demo: one dialog with a field of each kind (entry
// field, display-only field, check boxes, choice group, push buttons), the
// library's look (bordered frame, title, close box, move spot, shadow,
// growing effect) and a help window. The program (main.cpp) runs it on the
// terminal; the tests run it in-process on the virtual screen and, end to
// end, in tmux.
#pragma once

#include <string>

#include "toolkit/host/pstring.h"

struct DemoResult {
  bool ok = false;  // ended with Ok (else Cancel, Esc or the close box)
  PString name;
  bool ignoreCase = true;
  bool backwards = false;
  int colour = 0;  // 1 red, 2 green, 3 blue
};

// Draws a background, runs the dialog until it is closed, gives the screen
// under it back.
DemoResult RunDialogDemo();
// "ok name=<name> case=1 back=0 colour=2" or "cancelled".
std::string DescribeResult(const DemoResult& r);
