// The message box.
//
// Design note: the lines are placed by position (line 1 always in window row
// 2, lines 2..4 in rows 3..5 when they are not empty) while the height
// follows the count of non-empty lines, so callers fill the lines from the
// top. The lines are static text: the dialog's draw hook writes them after
// the window is drawn, and again whenever it is redrawn after a move.
// When the window cannot be opened (a screen too small for it) the box
// returns at once after throwing away the keys typed ahead: there is nothing
// to wait on. A screen too short for it leaves the too-small notice, so
// that the program ends with a word on standard error, not in silence.
#include "lib/message_box.h"

#include <algorithm>
#include <array>

#include "lib/colors.h"
#include "lib/raw_window.h"
#include "lib/too_small_notice.h"
#include "toolkit/dialogs/dialog.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/windows/command_set.h"
#include "toolkit/windows/key_table.h"

namespace {

constexpr CommandCode OkCommand = 201;
constexpr CommandCode SecondCommand = 202;

void ThrowAwayTypedAhead() {
  while (KeyReady()) LastKey = NextKey();
}

bool EndsBox(CommandCode c) {
  return c == OkCommand || c == SecondCommand || c == CmdQuit || c == CmdClose || c == CmdError;
}

// The box's outer rectangle (frame included) on a screen of rows rows.
Rect BoxOuter(int rows, int lineCount, int width) {
  return Rect{40 - width / 2 - 1, rows / 2 - 4, 40 + width / 2 + 1, rows / 2 + lineCount + 1};
}

}  // namespace

int MessageBoxRows(int lineCount) {
  return RowsToFit([lineCount](int rows) { return BoxOuter(rows, lineCount, 0); });
}

void MessageBox(const PString& line1, const PString& line2, const PString& line3,
                const PString& line4, std::uint8_t kind) {
  const std::array<PString, 4> lines = {
      Cut(line1, MessageLineLength), Cut(line2, MessageLineLength), Cut(line3, MessageLineLength),
      Cut(line4, MessageLineLength)};
  ColorSet colors;
  ButtonColorSet buttons;
  GetColorSet(colors);
  GetButtonColorSet(buttons);
  SetDialogColorKind(colors, kind);
  SetButtonColorKind(buttons, kind);
  if (kind != 0) buttons.Byte(12) = colors.Byte(0) & 0xF0;

  int n = 0;
  std::size_t longest = 0;
  for (const PString& l : lines) {
    if (!l.empty()) ++n;
    longest = std::max(longest, l.size());
  }
  const int width = static_cast<int>(longest) + 4;
  const int rows = PresentScreenRows();

  if (rows < MessageBoxRows(n)) {
    NoteTerminalTooSmall(MessageBoxRows(n));
    ThrowAwayTypedAhead();
    return;
  }
  Dialog box;
  if (!OpenRawWindow(40 - width / 2, rows / 2 - 3, 40 + width / 2, rows / 2 + n, "", box, colors,
                     buttons)) {
    ThrowAwayTypedAhead();
    return;
  }
  box.SetDrawHook([lines](Dialog& dlg) {
    const std::uint8_t attr = dlg.Attr(ColorIndex::Text);
    const int inner = dlg.Width();
    for (int i = 0; i < 4; ++i) {
      const PString& l = lines[static_cast<std::size_t>(i)];
      if (i > 0 && l.empty()) continue;
      const int len = static_cast<int>(l.size());
      const int column = len >= inner ? 1 : (inner - len) / 2 + 1;
      dlg.PutInner(l, 2 + i, column, attr);
    }
  });
  box.AddCommandButton("&Ok", n + 3, width / 2 - 3, 8, 0, OkCommand, true);

  CommandSet commands;
  CreateCommandSet(DialogKeyTable(), 0, commands);
  AttachCommandSet(commands, box);
  SetMouseCursorColors(commands, colors);

  for (;;) {
    ThrowAwayTypedAhead();
    BindKey(commands, CmdQuit, 1, KeyEsc);
    RunWindow(box);
    const CommandCode c = LastCommand(box);
    if ((c == CmdMouseSelect || c == CmdMouseEvent) && HotSpotAtMouse(box) == RawCloseSpot) {
      WaitMouseRelease();
      FlushMouseEvents();
      break;
    }
    if (EndsBox(c)) break;
  }

  MouseOff();
  DisposeWindow(box);
  MouseOn();
  ThrowAwayTypedAhead();
  FlushMouseEvents();
}
