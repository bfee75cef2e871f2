// The desktop and the exit screen.
//
// Design note: the rows are written straight into the cells; the pauses are
// part of the look (PauseMs presents the screen, so each row is seen). On
// the terminal, setting the saved mode at the end gives the terminal back
// (normal screen, cursor, cooked mode): the closing line is written after
// that with the plain text output, so it stands on the normal screen once
// the program has ended, in yellow on a colour screen. Keys typed during the
// wipe are thrown away so that they never reach the shell.
#include "lib/desktop.h"

#include "lib/colors.h"
#include "lib/dates.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/text.h"
#include "toolkit/terminal/timer.h"
#include "toolkit/windows/rect.h"

namespace {

constexpr int RowPauseMs = 5;
constexpr std::uint8_t ColourPatternChar = 177;  // medium shade
constexpr std::uint8_t MonoPatternChar = 176;    // light shade
constexpr std::uint8_t WeekdayAttr = 0x5F;       // white on magenta
constexpr std::uint8_t SundayAttr = 0x6E;        // yellow on brown
constexpr std::uint8_t MonoAttr = 0x70;          // black on light grey
constexpr std::uint8_t ClosingLineAttr = 14;     // yellow on black

void PutPatternRows(const Desktop& d, int from, int to, bool pause) {
  for (int y = from; y <= to; ++y) {
    PutChars(d.patternChar, d.x2 - d.x1 + 1, y, d.x1, d.patternAttr);
    if (pause) PauseMs(RowPauseMs);
  }
}

void SetDesktopPointer() {
  const std::uint16_t attr = PickAttribute(0x4F, 0x07);
  SetMousePointer(0, static_cast<std::uint16_t>(attr << 8 | MouseCursorChar));
}

}  // namespace

void DesktopPattern(std::uint8_t& patternChar, std::uint8_t& patternAttr) {
  if (IsColorScreen()) {
    patternChar = ColourPatternChar;
    patternAttr = WeekdayName(0, 0, 0) == "Sonntag" ? SundayAttr : WeekdayAttr;
  } else {
    patternChar = MonoPatternChar;
    patternAttr = MonoAttr;
  }
}

void SetBrightBackgrounds(bool on) {
  SetBlinking(!on);
}

void InitDesktop(int x1, int y1, int x2, int y2, Desktop& d) {
  DesktopPattern(d.patternChar, d.patternAttr);
  d.savedAttr = TextAttribute;
  TextAttribute = 7;
  d.savedMode = ScreenMode;
  ClearTextWindow();
  d.x1 = x1;
  d.y1 = y1;
  // A desktop to the 80 columns' edge spans a wider screen.
  d.x2 = x2 >= PlacementColumns ? ScreenColumns : x2;
  d.y2 = y2;
  SetBrightBackgrounds(true);
}

void DrawDesktop(Desktop& d) {
  if (MousePresent) MouseOff();
  PutPatternRows(d, d.y1, d.y2, true);
  if (MousePresent) {
    SetDesktopPointer();
    MouseOn();
  }
}

void RedrawDesktop(int fromRow, int toRow, Desktop& d) {
  d.x2 = ScreenColumns;
  d.y2 = ScreenRows;
  if (fromRow == 0) fromRow = d.y1;
  if (toRow == 0) toRow = d.y2;
  if (MousePresent) MouseOff();
  PutPatternRows(d, fromRow, toRow, false);
  if (MousePresent) MouseOn();
}

void CloseDesktop(const PString& closingText, Desktop& d) {
  SetBrightBackgrounds(false);
  if (MousePresent) MouseOff();
  CursorNormal();
  TextAttribute = 7;
  SetTextWindow(1, 1, ScreenColumns, ScreenRows);
  const PString blanks = RepeatChar(' ', ScreenColumns);
  for (int row = ScreenRows; row >= 1; --row) {
    PutText(blanks, row, 1, 7);
    PauseMs(RowPauseMs);
  }
  ClearTextWindow();
  SetScreenMode(d.savedMode);
  if (!closingText.empty()) {
    if (IsColorScreen()) TextAttribute = ClosingLineAttr;
    WriteText(closingText);
    WriteLine();
  }
  TextAttribute = d.savedAttr;
  while (KeyReady()) NextKey();
}
