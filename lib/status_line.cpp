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

PString Padded(const PString& text) {
  const int columns = static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char ch) { return !IsSwitch(ch); }));
  PString padded = Cut(text, 255);
  if (columns < ScreenColumns)
    padded.append(static_cast<std::size_t>(ScreenColumns - columns), ' ');
  return padded;
}

const std::uint8_t* Attrs() {
  return IsColorScreen() ? StatusColorAttrs : StatusMonoAttrs;
}

}  // namespace

void WriteStatusLine(const PString& text) {
  PreviousStatusLine = CurrentStatusLine;
  const PString padded = Padded(text);
  PutSwitchedText(padded, ScreenRows, 1, Attrs());
  CurrentStatusLine = Cut(padded, 255);
}

void RedrawStatusLine() {
  PutSwitchedText(Padded(CurrentStatusLine), ScreenRows, 1, Attrs());
}
