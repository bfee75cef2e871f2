// The info box.
//
// Design note: like the message box, the lines stand by position (line i in
// row y1 + 1 + i) while the height follows the count of non-empty lines.
// When the framed window cannot be opened (its own message has been written
// then), the lines are not written either: nothing would put the screen
// under them back. The window writes the lines as its contents, so they
// stand again after the screen was laid out anew. A screen too short for
// the box is not tried: the box needs fewer rows than the message box that
// could say so, so the notice is left for standard error.
#include "lib/info_box.h"

#include <algorithm>

#include "lib/colors.h"
#include "lib/font_loader.h"
#include "lib/message_box.h"
#include "lib/raw_window.h"
#include "lib/too_small.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"

void InitInfoBox(const PString& line1, const PString& line2, const PString& line3,
                 const PString& line4, std::uint8_t kind, InfoBox& box) {
  box.lines = {Cut(line1, MessageLineLength), Cut(line2, MessageLineLength),
               Cut(line3, MessageLineLength), Cut(line4, MessageLineLength)};
  GetColorSet(box.colors);
  SetDialogColorKind(box.colors, kind);
  int n = 0;
  std::size_t longest = 0;
  for (const PString& l : box.lines) {
    if (l.empty()) continue;
    ++n;
    longest = std::max(longest, l.size());
  }
  const int width = static_cast<int>(longest) + 4;
  const int r = n + 3;
  box.x1 = 40 - width / 2;
  box.x2 = box.x1 + width;
  box.y1 = ScreenRows / 2 - r / 2;
  box.y2 = box.y1 + r;
  box.initialised = true;
}

void InfoBoxWindow::UpdateContents() {
  const std::uint8_t attr = box_.colors.Attr(ColorIndex::Text);
  for (int i = 1; i <= 4; ++i) {
    const PString& l = box_.lines[static_cast<std::size_t>(i - 1)];
    if (l.empty()) continue;
    PutText(l, box_.y1 + 1 + i, ColumnShift() + 40 - static_cast<int>(l.size()) / 2, attr);
  }
}

void ShowInfoBox(InfoBox& box) {
  const int height = box.y2 - box.y1;  // placed as InitInfoBox places it
  const int need = RowsToFit([&box, height](int rows) {
    const int top = rows / 2 - height / 2;
    return Rect{box.x1, top, box.x2, top + height};
  });
  if (PresentScreenRows() < need) {
    NoteTerminalTooSmall(need);
    SetFontMouseCursor();
    return;
  }
  MouseOff();
  CursorHidden();
  OpenRawFrame(box.window, box.x1, box.y1, box.x2, box.y2, "", box.colors);
  MouseOn();
  SetFontMouseCursor();
}

void HideInfoBox(InfoBox& box) {
  DisposeWindow(box.window);
  RestoreMouseCursor();
}
