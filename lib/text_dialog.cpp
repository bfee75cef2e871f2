// The text dialog.
//
// Design notes:
// - The lines live in an OPLISTE record vector of 69-byte TextLine records
//   numbered from 1; a line is stored only while more than 10,240 bytes stay
//   free, else the German "no memory" line is stored in its place and every
//   later line is dropped.
// - The window is built by the first run: its size follows from the lines
//   and buttons added until then. The text area and the scroll bar are placed
//   by the layout arithmetic below; the lines are static text, written by the
//   dialog's draw hook, which takes the text area from the window's present
//   place each time, so a window dragged by its top frame line draws its
//   lines at the new place.
// - The scroll bar stands in the column right of the text area's margin
//   (textRight + WindowMargin + 1), which is the last inner column when the
//   buttons are in a row and the column left of the buttons when they are
//   in a column. It is a frameless sub-window with the spots 10 (up arrow),
//   11 (between the arrows) and 12 (down arrow); the close box is spot 13.
// - The keys of the dialog are bound in the shared dialog key table, where
//   they stay after the dialog is gone, as every dialog binds what it needs.
// - A window that a taller screen would take is not built: the user is told
//   that the terminal is too small (too_small.h). Any other window that
//   cannot be built gives the "DIALTEXT ERROR!" report on the plain text
//   output. Either way that run and every later one of the dialog end at
//   once with CmdError, as there is no window to wait on.
// - Any buttonPlace other than 1 lays the buttons out in a row, like 0.
#include "lib/text_dialog.h"

#include <algorithm>
#include <cstring>

#include "lib/colors.h"
#include "lib/font_loader.h"
#include "lib/raw_window.h"
#include "lib/too_small.h"
#include "toolkit/host/cp437.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/text.h"
#include "toolkit/windows/key_table.h"
#include "toolkit/windows/scroll_bar.h"

namespace {

constexpr std::uint32_t TextDialogOptions = 0x0507;  // the toolkit default 0x0506 with bit 0
constexpr std::uint8_t BarBackChar = 0xB1;
constexpr std::uint8_t BarSliderChar = 0x12;
constexpr CommandCode DefaultButtonCommand = CmdQuit;

const PString& OkCaption() {
  static const PString caption = "   &Ok   ";
  return caption;
}

const PString& NoMemoryLine() {
  static const PString line = Cp437("Kein Speicher für weitere Einträge!");
  return line;
}

bool ButtonsInColumn(const TextDialog& dlg) {
  return dlg.buttonPlace == 1;
}

// The text of a stored line, its first NUL removed.
PString LineText(const TextLine& line) {
  PString text(line.text.data(), std::min<std::size_t>(line.length, TextLineLength));
  const std::size_t nul = text.find('\0');
  if (nul != PString::npos) text.erase(nul, 1);
  return text;
}

void SetLineText(TextLine& line, const PString& text) {
  const PString t = Cut(text, TextLineLength);
  line.text.fill('\0');
  std::memcpy(line.text.data(), t.data(), t.size());
  line.length = static_cast<std::uint8_t>(t.size());
}

// The text area from the window's present place, with the layout's offsets.
void PlaceTextArea(TextDialog& dlg) {
  dlg.textLeft = dlg.window.Left() + WindowMargin;
  dlg.textTop = dlg.window.Top();
  dlg.textRight = dlg.textLeft + dlg.textWidth - 1;
  dlg.textBottom = dlg.textTop + dlg.visibleLines - 1;
}

void DrawLines(TextDialog& dlg, std::int32_t from, std::int32_t to) {
  const std::int32_t count = TextDialogLineCount(dlg);
  const PString blanks = RepeatChar(' ', dlg.textWidth);
  for (std::int32_t i = std::max(from, 1); i <= std::min(to, count); ++i) {
    if (!GetRecord(i, &dlg.lineBuffer, dlg.lines)) continue;
    const std::uint8_t attr = dlg.lineBuffer.attribute == LineColourAttr
                                  ? dlg.colors.Attr(ColorIndex::Text)
                                  : dlg.lineBuffer.attribute;
    const int row = dlg.textTop + static_cast<int>(i - from);
    PutText(blanks, row, dlg.textLeft, attr);
    const PString text = LineText(dlg.lineBuffer);
    const int column = dlg.lineBuffer.centred
                           ? dlg.textLeft + (dlg.textWidth - static_cast<int>(text.size())) / 2
                           : dlg.textLeft + TextMargin;
    PutText(text, row, column, attr);
  }
}

void DrawVisibleLines(TextDialog& dlg) {
  DrawLines(dlg, dlg.pos - dlg.visibleLines + 1, dlg.pos);
}

// The slider follows the top line shown.
void MoveSlider(TextDialog& dlg) {
  if (!dlg.hasScrollBar) return;
  const double lines = TextDialogLineCount(dlg);
  const double visible = dlg.visibleLines;
  const double top = dlg.pos - dlg.visibleLines + 1;
  double r = lines / visible;
  if (r == 0) r = 1;
  double v = top / r + top;
  if (v <= visible) v = 1;
  if (v >= lines - visible + 1) v = lines;
  dlg.scrollBar.SetScrollValues(0, static_cast<std::int64_t>(v));
}

void AddLine(const PString& text, bool centred, std::uint8_t attr, TextDialog& dlg) {
  if (dlg.listFull) return;
  TextLine& line = dlg.lineBuffer;
  line = TextLine{};
  line.attribute = attr;
  line.kind = 0;
  line.centred = centred ? 1 : 0;
  SetLineText(line, text);
  if (AppendRecord(&line, dlg.lines)) return;
  SetLineText(line, NoMemoryLine());
  AppendRecordAlways(&line, dlg.lines);
  dlg.listFull = true;
}

std::uint8_t LineColour(const TextDialog& dlg) {
  return dlg.colors.Attr(6);
}

void BindDialogKeys(TextDialog& dlg) {
  KeyTable& table = DialogKeyTable();
  if (dlg.f1Enabled) table.Bind(CmdTextF1, 1, KeyF1);
  table.Bind(CmdTextLineUp, 1, KeyUp);
  table.Bind(CmdTextLineDown, 1, KeyDown);
  table.Bind(CmdTextPageUp, 1, KeyPgUp);
  table.Bind(CmdTextPageDown, 1, KeyPgDn);
  table.Bind(CmdTextHome, 1, KeyHome);
  table.Bind(CmdTextEnd, 1, KeyEnd);
  table.Bind(CmdTextMouseHeld, 1, MouseRepeatKey);
  table.Bind(CmdTextSpace, 1, KeySpace);
  table.Bind(CmdTextEsc, 1, KeyEsc);
}

void ChooseDefaultButton(TextDialog& dlg) {
  const int marked =
      static_cast<int>(std::count_if(dlg.buttons.begin(), dlg.buttons.begin() + dlg.buttonCount,
                                     [](const TextDialogButton& b) { return b.isDefault; }));
  if (marked == 0) {
    dlg.buttons[0].isDefault = true;
  } else if (marked >= 2 && marked <= 4) {
    for (int i = 0; i < dlg.buttonCount; ++i) dlg.buttons[i].isDefault = i == 0;
  }
}

int CaptionWidth(const TextDialogButton& b) {
  return static_cast<int>(b.caption.size()) - 1;
}

void Layout(TextDialog& dlg) {
  const int count = TextDialogLineCount(dlg);
  if (dlg.visibleLines > count) dlg.visibleLines = count;
  if (dlg.visibleLines == 0 || dlg.visibleLines > TextDialogMaxVisible)
    dlg.visibleLines = std::min(count, TextDialogMaxVisible);
  dlg.hasScrollBar = dlg.visibleLines < count;

  int height = dlg.visibleLines;
  if (!ButtonsInColumn(dlg)) height += 3;
  int width = 2 * WindowMargin + dlg.textWidth;
  if (dlg.hasScrollBar) width += 1;
  if (ButtonsInColumn(dlg)) width += dlg.buttonWidth + WindowMargin;
  if (dlg.x == 0) dlg.x = (80 - width) / 2 + 1;
  if (dlg.y == 0) dlg.y = (ScreenRows - height) / 2 + 1;
  dlg.x2 = dlg.x + width - 1;
  dlg.y2 = dlg.y + height - 1;
  dlg.textLeft = dlg.x + WindowMargin;
  dlg.textTop = dlg.y;
  dlg.textRight = dlg.textLeft + dlg.textWidth - 1;
  dlg.textBottom = dlg.textTop + dlg.visibleLines - 1;
}

void AddScrollBar(TextDialog& dlg) {
  SetScrollArrowChars(ScrollArrowLeft, ScrollArrowRight, ScrollArrowUp, ScrollArrowDown);
  const int column = dlg.textRight + WindowMargin + 1;
  if (!dlg.scrollBar.Init(Rect{column, dlg.textTop, column, dlg.textBottom}, dlg.colors, 0)) return;
  const int n = dlg.visibleLines;
  dlg.scrollBar.AddVerticalScrollBar(1, 1, n, BarSliderChar, BarBackChar);
  dlg.scrollBar.SetScrollRanges(0, 0, 1, TextDialogLineCount(dlg));
  dlg.scrollBar.AddHotSpot(TextSpotUp, 1, 1, 1, 1);
  dlg.scrollBar.AddHotSpot(TextSpotDown, n, 1, n, 1);
  if (n > 2) dlg.scrollBar.AddHotSpot(TextSpotBar, 2, 1, n - 1, 1);
  dlg.window.AddSubWindow(dlg.scrollBar);
}

void AddButtons(TextDialog& dlg) {
  const int n = dlg.buttonCount;
  const int wx = dlg.x2 - dlg.x;
  const int wy = dlg.y2 - dlg.y;
  auto w = [&dlg](int i) { return CaptionWidth(dlg.buttons[static_cast<std::size_t>(i)]); };
  std::vector<int> rows(static_cast<std::size_t>(n)), columns(static_cast<std::size_t>(n));
  if (!ButtonsInColumn(dlg)) {
    int t = 0;
    for (int i = 0; i < n; ++i) {
      t = std::max(t, w(i));
      if (i < n - 1) t += dlg.buttonGap + w(i) + 3;
    }
    dlg.buttonDy = 0;
    for (int i = 0; i < n; ++i) {
      rows[i] = wy;
      columns[i] = i == 0 ? (wx - t) / 2 + 1 : columns[i - 1] + w(i - 1) + dlg.buttonGap + 3;
    }
    for (int i = 0; i < n; ++i) columns[i] += dlg.buttonDx;
  } else {
    const int t = 3 * (n - 1) + dlg.buttonGap + 1;
    dlg.buttonDx = 0;
    for (int i = 0; i < n; ++i) {
      if (i == 0)
        rows[i] = n >= 2 ? (wy - t) / 2 + 1 : wy / 2 + 1;
      else
        rows[i] = rows[i - 1] + dlg.buttonGap + 3;
      columns[i] = dlg.textWidth + 2 * WindowMargin + 2;
    }
    for (int i = 0; i < n; ++i) rows[i] += dlg.buttonDy;
  }
  for (int i = 0; i < n; ++i) {
    const TextDialogButton& b = dlg.buttons[static_cast<std::size_t>(i)];
    dlg.window.AddCommandButton(b.caption, rows[i], columns[i], std::max(0, w(i)), b.help,
                                b.command, b.isDefault);
  }
}

void ErrorReport(TextDialog& dlg) {
  TextAttribute = 15;
  ClearTextWindow();
  WriteLine("DIALTEXT ERROR!");
  WriteLine("InitStatus : " + LongToText(InitStatus()));
  WriteLine("RawError   : " + LongToText(dlg.window.LastError()));
}

void Build(TextDialog& dlg) {
  SetFontMouseCursor();
  MouseOn();
  const std::int32_t count = TextDialogLineCount(dlg);
  int longest = 0;
  for (std::int32_t i = 1; i <= count; ++i) {
    if (!GetRecord(i, &dlg.lineBuffer, dlg.lines)) continue;
    longest = std::max(longest, static_cast<int>(LineText(dlg.lineBuffer).size()));
  }
  dlg.textWidth = longest + 2 * TextMargin;
  if (dlg.buttonCount == 0) AddTextDialogButton(OkCaption(), true, DefaultButtonCommand, dlg);
  ChooseDefaultButton(dlg);
  int widest = 0;
  for (int i = 0; i < dlg.buttonCount; ++i)
    widest = std::max(widest, static_cast<int>(dlg.buttons[i].caption.size()));
  dlg.buttonWidth = widest - 1;
  const bool centred = dlg.y == 0;
  Layout(dlg);
  const int height = dlg.y2 - dlg.y + 1;
  const int need = RowsToFit([&dlg, centred, height](int rows) {
    const int top = centred ? (rows - height) / 2 + 1 : dlg.y;
    return Rect{dlg.x - 1, top - 1, dlg.x2 + 1, top + height};
  });
  if (TerminalTooSmall(need)) {
    dlg.buildFailed = true;
    return;
  }
  if (centred) {  // placed again: the terminal may have grown while the box said it was short
    dlg.y = 0;
    Layout(dlg);
  }

  if (!CreateDialog(dlg.window, Rect{dlg.x, dlg.y, dlg.x2, dlg.y2}, dlg.colors, TextDialogOptions,
                    dlg.buttonColors)) {
    ErrorReport(dlg);
    dlg.buildFailed = true;
    return;
  }
  dlg.window.SetExplodeDelay(ExplodeDelay);
  dlg.window.AddShadow();
  dlg.window.AddTitle(dlg.title);
  SetMoveLimits(dlg.window, 1, 2, 80, ScreenRows);
  CreateCommandSet(DialogKeyTable(), 0, dlg.commands);
  AttachCommandSet(dlg.commands, dlg.window);
  BindDialogKeys(dlg);
  if (dlg.hasScrollBar) AddScrollBar(dlg);
  AddCloseBox(dlg.window, TextSpotClose, dlg.colors);
  dlg.window.AddTopLineSpot(SpotCode::Move);
  AddButtons(dlg);
  dlg.window.SetDrawHook([&dlg](Dialog&) {
    PlaceTextArea(dlg);
    DrawVisibleLines(dlg);
  });

  if (dlg.window.LastError() != 0 || InitStatus() != InitOk) {
    ErrorReport(dlg);
    dlg.window.Destroy();
    dlg.scrollBar.Destroy();
    dlg.buildFailed = true;
    return;
  }
  SetMouseCursorColors(dlg.commands, dlg.colors);
  dlg.built = true;
}

void ThrowAwayTypedAhead() {
  while (KeyReady()) LastKey = NextKey();
  FlushMouseEvents();
}

bool IsButtonCommand(const TextDialog& dlg, CommandCode c) {
  for (int i = 0; i < dlg.buttonCount; ++i)
    if (dlg.buttons[static_cast<std::size_t>(i)].command == c) return true;
  return false;
}

// A click (or a held button) on the spot under the mouse; true when the run
// ends (the close box).
bool HandleMouse(TextDialog& dlg) {
  const std::int32_t count = TextDialogLineCount(dlg);
  switch (dlg.window.HotSpotAtMouse()) {
    case SpotCode::Move:
      PlaceTextArea(dlg);
      break;
    case TextSpotUp:
      --dlg.pos;
      break;
    case TextSpotDown:
      ++dlg.pos;
      break;
    case TextSpotClose:
      WaitMouseRelease();
      FlushMouseEvents();
      return true;
    case TextSpotBar: {
      const int d = MouseRow - dlg.textTop;
      if (d == 1) {
        dlg.pos = 1;
      } else if (d == dlg.visibleLines - 2) {
        dlg.pos = count;
      } else {
        const int b = dlg.textTop + 1;
        const int c = dlg.textBottom - 1;
        if (c <= b) {
          dlg.pos = 1;
        } else {
          const int row = std::clamp(MouseRow, b, c);
          dlg.pos = static_cast<std::int32_t>(static_cast<std::int64_t>(count - 1) * (row - b + 1) /
                                              (c - b));
        }
      }
      break;
    }
    default:
      break;
  }
  return false;
}

}  // namespace

std::int32_t TextDialogLineCount(const TextDialog& dlg) {
  if (dlg.lines.recSize == 0) return 0;
  return std::max<std::int32_t>(0, dlg.lines.last - dlg.lines.first + 1);
}

void InitTextDialog(int x, int y, int visibleLines, const PString& title, std::uint8_t buttonPlace,
                    TextDialog& dlg) {
  if (dlg.window.IsInit() || dlg.scrollBar.IsInit()) {
    dlg.scrollBar.Destroy();
    DisposeWindow(dlg.window);
  }
  dlg.buttonCount = 0;
  dlg.visibleLines = std::max(0, visibleLines);
  dlg.textWidth = 0;
  dlg.buttonWidth = 0;
  dlg.x = std::max(0, x);
  dlg.y = std::max(0, y);
  dlg.x2 = dlg.y2 = 0;
  dlg.textLeft = dlg.textTop = dlg.textRight = dlg.textBottom = 0;
  dlg.buttonDx = dlg.buttonDy = dlg.buttonGap = 0;
  dlg.buttons.fill(TextDialogButton{});
  dlg.buttonPlace = buttonPlace;
  dlg.listFull = dlg.f1Enabled = dlg.built = dlg.hasScrollBar = false;
  dlg.commands = CommandSet{};
  dlg.title = Cut(title, TextLineLength);
  dlg.lineBuffer = TextLine{};
  dlg.pos = 0;
  dlg.buildFailed = false;

  GetColorSet(dlg.colors);
  dlg.colors.Byte(0) = 0x77;
  dlg.colors.Byte(4) = 0x7F;
  dlg.colors.Byte(6) = 0x70;
  dlg.colors.Byte(12) = 0x30;
  GetButtonColorSet(dlg.buttonColors);
  dlg.buttonColors.Byte(12) = dlg.colors.Byte(0) & 0xF0;
  dlg.buttonColors.Byte(13) = dlg.colors.Byte(1) & 0xF0;
  InitRecordList(TextLineRecordSize, 1, dlg.lines);
}

void SetTextDialogKind(std::uint8_t kind, TextDialog& dlg) {
  SetDialogColorKind(dlg.colors, kind);
  SetButtonColorKind(dlg.buttonColors, kind);
  dlg.buttonColors.Byte(12) = dlg.colors.Byte(0) & 0xF0;
}

void EnableTextDialogF1(TextDialog& dlg) {
  dlg.f1Enabled = true;
}

void SetTextDialogButtonGaps(std::int8_t dx, std::int8_t dy, std::int8_t gap, TextDialog& dlg) {
  dlg.buttonDx = dx;
  dlg.buttonDy = dy;
  dlg.buttonGap = gap;
}

void AddTextDialogButton(const PString& caption, bool isDefault, std::uint8_t command,
                         TextDialog& dlg) {
  if (dlg.buttonCount >= TextDialogMaxButtons) return;
  TextDialogButton& b = dlg.buttons[static_cast<std::size_t>(dlg.buttonCount++)];
  b.caption = Cut(caption, ButtonCaptionLength);
  b.isDefault = isDefault;
  b.command = command;
  b.help = 0;
}

void AddTextLine(const PString& text, TextDialog& dlg) {
  AddLine(text, false, LineColour(dlg), dlg);
}

void AddCentredLine(const PString& text, TextDialog& dlg) {
  AddLine(text, true, LineColour(dlg), dlg);
}

void AddColouredLine(const PString& text, std::uint8_t colorAttr, std::uint8_t monoAttr,
                     TextDialog& dlg) {
  AddColouredLineEx(text, false, colorAttr, monoAttr, dlg);
}

void AddColouredLineEx(const PString& text, bool centred, std::uint8_t colorAttr,
                       std::uint8_t monoAttr, TextDialog& dlg) {
  std::uint8_t attr = IsColorScreen() ? colorAttr : monoAttr;
  if (attr == LineColourAttr) attr = LineColour(dlg);
  AddLine(text, centred, attr, dlg);
}

std::uint8_t RunTextDialog(TextDialog& dlg) {
  MouseOff();
  if (!dlg.built && !dlg.buildFailed) Build(dlg);
  if (dlg.buildFailed) return static_cast<std::uint8_t>(CmdError);

  RestoreMouseCursor();
  MouseOff();
  const std::int32_t count = TextDialogLineCount(dlg);
  dlg.pos = dlg.visibleLines;
  if (dlg.hasScrollBar) dlg.scrollBar.SetScrollValues(0, dlg.visibleLines);
  dlg.window.DrawWindow();
  MouseOn();

  CommandCode result = CmdNone;
  for (;;) {
    ThrowAwayTypedAhead();
    BindKey(dlg.commands, CmdQuit, 1, KeyEsc);
    RunWindow(dlg.window);
    const CommandCode c = LastCommand(dlg.window);
    const std::int32_t prev = dlg.pos;
    bool ended = false;
    switch (c) {
      case CmdTextLineUp:
        --dlg.pos;
        break;
      case CmdTextLineDown:
        ++dlg.pos;
        break;
      case CmdTextPageUp:
        dlg.pos -= dlg.visibleLines;
        break;
      case CmdTextPageDown:
        dlg.pos += dlg.visibleLines;
        break;
      case CmdTextHome:
        dlg.pos = 1;
        break;
      case CmdTextEnd:
        dlg.pos = count;
        break;
      case CmdMouseSelect:
      case CmdTextMouseHeld:
        if (HandleMouse(dlg)) {
          result = CmdQuit;
          ended = true;
        }
        break;
      case CmdTextF1:
        result = CmdHelp;
        ended = true;
        break;
      case CmdTextEsc:
      case CmdClose:
      case CmdQuit:
      case CmdError:
      case CmdAccept:
        result = c;
        ended = true;
        break;
      default:
        if (IsButtonCommand(dlg, c)) {
          result = c;
          ended = true;
        }
        break;
    }
    if (ended) break;
    dlg.pos = std::clamp<std::int32_t>(dlg.pos, dlg.visibleLines, std::max(count, 0));
    if (dlg.pos != prev) {
      MoveSlider(dlg);
      DrawVisibleLines(dlg);
    }
  }
  return static_cast<std::uint8_t>(result & 0xFF);
}

void DoneTextDialog(TextDialog& dlg) {
  DoneRecordList(dlg.lines);
  MouseOff();
  FlushMouseEvents();
  if (dlg.scrollBar.IsInit()) {
    dlg.window.RemoveSubWindow(dlg.scrollBar);
    dlg.scrollBar.Destroy();
  }
  DisposeWindow(dlg.window);
  MouseOn();
  dlg.built = false;
  dlg.buildFailed = false;
}
