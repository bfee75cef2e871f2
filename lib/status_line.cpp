// The status line. The padding counts only the characters that take a
// column, so a text with switches still fills exactly the screen's width.
#include "lib/status_line.h"

#include <algorithm>

#include "toolkit/terminal/screen.h"

PString CurrentStatusLine;
PString PreviousStatusLine;

namespace {

bool IsSwitch(char ch) {
  return ch == 1 || ch == 2 || ch == 3;
}

}  // namespace

void WriteStatusLine(const PString& text) {
  PreviousStatusLine = CurrentStatusLine;
  const std::uint8_t* attrs = IsColorScreen() ? StatusColorAttrs : StatusMonoAttrs;
  const int columns = static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char ch) { return !IsSwitch(ch); }));
  PString padded = Cut(text, 255);
  if (columns < ScreenColumns)
    padded.append(static_cast<std::size_t>(ScreenColumns - columns), ' ');
  PutSwitchedText(padded, ScreenRows, 1, attrs);
  CurrentStatusLine = Cut(padded, 255);
}
