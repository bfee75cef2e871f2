// RawWindow: the window builder of the library.
//
// Design note: the close box is two headers of the top frame line ("[ ]" and
// "■", so the frame redraws it with its other headers) and a hot spot over
// the same three columns; it is added after the title, so it stays visible
// when a long title reaches the left corner. The move spot covers the whole
// top frame line and is added after the close box: the first spot added wins
// where two overlap, so a click on the box closes and a press elsewhere on
// the line drags.
#include "lib/raw_window.h"

#include "lib/colors.h"
#include "toolkit/host/cp437.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/timer.h"
#include "toolkit/windows/key_table.h"

namespace {

constexpr std::uint8_t CloseBoxSymbol = 0xFE;  // "■"
constexpr int CloseBoxColumn = 2;              // window column of "["

// Software mouse cursor characters inside a dialog.
constexpr std::uint8_t CursorNormalChar = 0x04;
constexpr std::uint8_t CursorMoveChar = 0x12;
constexpr std::uint8_t CursorResizeChar = 0xF1;
constexpr std::uint16_t CursorOptions = 2;

}  // namespace

bool OpenRawWindow(int x1, int y1, int x2, int y2, std::string_view title, Dialog& win, ColorSet c,
                   ButtonColorSet b) {
  if (!CreateDialog(win, Rect{x1, y1, x2, y2}, c, RawDialogOptions, b)) return false;
  win.SetExplodeDelay(ExplodeDelay);
  if (!title.empty()) win.AddTitle(title);
  win.AddShadow();
  AddCloseBox(win, RawCloseSpot, c);
  win.AddTopLineSpot(RawMoveSpot);
  SetMoveLimits(win, 1, 2, 80, ScreenRows);
  return true;
}

bool OpenRawDialog(int x1, int y1, int x2, int y2, std::string_view title, Dialog& win,
                   CommandSet& cmds, ColorSet c, ButtonColorSet b) {
  if (!OpenRawWindow(x1, y1, x2, y2, title, win, c, b)) return false;
  CreateCommandSet(DialogKeyTable(), 0, cmds);
  AttachCommandSet(cmds, win);
  if (MousePresent) SetMouseCursorColors(cmds, c);
  return true;
}

void OpenRawFrame(Window& win, int x1, int y1, int x2, int y2, std::string_view title, ColorSet c) {
  if (!win.Init(Rect{x1 + 1, y1 + 1, x2 - 1, y2 - 1}, c, RawFrameOptions)) {
    ErrorBeep();
    WriteLine(Cp437("Fehler beim Öffnen von RawWindow!"));
    return;
  }
  win.SetExplodeDelay(ExplodeDelay);
  win.AddTitle(Cut(title, 80));
  win.SetFrameChars(DoubleFrame);
  win.AddShadow();
  MouseOff();
  win.DrawWindow();
  MouseOn();
}

void AddCloseBox(Window& frame, std::uint8_t spot, const ColorSet& c) {
  frame.AddHeader("[ ]", HeaderPos::TopLeft, CloseBoxColumn, c[ColorIndex::Frame]);
  frame.AddHeader(std::string(1, static_cast<char>(CloseBoxSymbol)), HeaderPos::TopLeft,
                  CloseBoxColumn + 1, c[ColorIndex::Header]);
  frame.AddHotSpot(spot, 0, CloseBoxColumn, 0, CloseBoxColumn + 2);
}

void SetMouseCursorColors(CommandSet& cmds, const ColorSet& c) {
  if (!MousePresent) return;
  const std::uint16_t a = static_cast<std::uint16_t>(c.Attr(ColorIndex::MouseCursor) << 8);
  cmds.SetPointerShapes(a | CursorNormalChar, a | CursorMoveChar, a | CursorResizeChar);
  cmds.ShowPointer(PointerKind::Normal);
  cmds.SetOptions(CursorOptions);
}
