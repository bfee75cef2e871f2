// DIALTEXT's text dialog: a window with a title, any number of text lines
// that scroll when they do not fit, and up to five buttons. The record
// belongs to the caller: InitTextDialog, then lines and buttons, then any
// number of RunTextDialog calls (the window stays on the screen between
// them), then DoneTextDialog.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "lib/opliste.h"
#include "toolkit/dialogs/dialog.h"
#include "toolkit/host/pstring.h"
#include "toolkit/windows/color_set.h"
#include "toolkit/windows/command_set.h"
#include "toolkit/windows/commands.h"
#include "toolkit/windows/window.h"

inline constexpr int TextMargin = 2;    // blank columns each side of the text in the text area
inline constexpr int WindowMargin = 3;  // window edge to text area; beside a button column
inline constexpr std::size_t TextLineLength = 65;
inline constexpr std::size_t ButtonCaptionLength = 30;
inline constexpr int TextDialogMaxButtons = 5;
inline constexpr int TextDialogMaxVisible = 16;
inline constexpr std::uint8_t LineColourAttr = 255;  // "the line colour" / "pair 0" marker

// The commands of the text dialog in the shared dialog key table.
inline constexpr CommandCode CmdTextF1 = 246;
inline constexpr CommandCode CmdTextLineUp = 247;
inline constexpr CommandCode CmdTextLineDown = 248;
inline constexpr CommandCode CmdTextPageUp = 249;
inline constexpr CommandCode CmdTextPageDown = 250;
inline constexpr CommandCode CmdTextHome = 251;
inline constexpr CommandCode CmdTextEnd = 252;
inline constexpr CommandCode CmdTextMouseHeld = 253;
inline constexpr CommandCode CmdTextSpace = 254;
inline constexpr CommandCode CmdTextEsc = 255;

// Mouse spots of the text dialog (its move spot is the toolkit's,
// SpotCode::Move).
inline constexpr std::uint8_t TextSpotUp = 10;
inline constexpr std::uint8_t TextSpotBar = 11;
inline constexpr std::uint8_t TextSpotDown = 12;
inline constexpr std::uint8_t TextSpotClose = 13;

// One line as stored in the record vector (69 bytes).
struct TextLine {
  std::uint8_t attribute = LineColourAttr;  // 255: the normal text attribute (pair 0)
  std::uint8_t kind = 0;                    // always 0: a plain text line
  std::uint8_t centred = 0;
  std::uint8_t length = 0;  // the length byte of the text
  std::array<char, TextLineLength> text{};
};
static_assert(sizeof(TextLine) == 69, "a text line is a 69-byte record");
inline constexpr std::uint16_t TextLineRecordSize = sizeof(TextLine);

struct TextDialogButton {
  PString caption;  // at most 30, "&" marks the hot key
  bool isDefault = false;
  std::uint8_t command = 0;
  std::uint8_t help = 0;  // always 0
};

struct TextDialog {
  TextDialog() = default;
  TextDialog(const TextDialog&) = delete;
  TextDialog& operator=(const TextDialog&) = delete;

  int buttonCount = 0;
  int visibleLines = 0;  // 0 = automatic; adjusted when the window is built
  int textWidth = 0;     // longest line + 2 * TextMargin
  int buttonWidth = 0;   // longest caption without its "&"
  int x = 0, y = 0;      // top-left inner corner; 0 = centred
  int x2 = 0, y2 = 0;    // bottom-right inner corner
  int textLeft = 0, textTop = 0, textRight = 0, textBottom = 0;
  std::int8_t buttonDx = 0, buttonDy = 0, buttonGap = 0;
  std::array<TextDialogButton, TextDialogMaxButtons> buttons;
  std::uint8_t buttonPlace = 0;  // 0 a row under the text, 1 a column right of it
  bool listFull = false;
  bool f1Enabled = false;
  bool built = false;
  bool hasScrollBar = false;
  CommandSet commands;
  Dialog window;
  Window scrollBar;  // frameless sub-window carrying the vertical bar
  RecordList lines;  // TextLine records, first index 1
  PString title;     // at most 65 taken from the caller
  TextLine lineBuffer;
  ColorSet colors;
  ButtonColorSet buttonColors;

  // Run state: the number of the last line shown, and a window that could
  // not be built.
  std::int32_t pos = 0;
  bool buildFailed = false;
};

// Empties the record and sets the defaults; x, y, visibleLines 0 = automatic.
void InitTextDialog(int x, int y, int visibleLines, const PString& title, std::uint8_t buttonPlace,
                    TextDialog& dlg);
// Colour variant: 2 green (help), 3 red (warnings).
void SetTextDialogKind(std::uint8_t kind, TextDialog& dlg);
// F1 ends a run with CmdHelp (31).
void EnableTextDialogF1(TextDialog& dlg);
// Shifts the button block and widens the space between buttons.
void SetTextDialogButtonGaps(std::int8_t dx, std::int8_t dy, std::int8_t gap, TextDialog& dlg);
// Adds a button (at most five; later ones are ignored).
void AddTextDialogButton(const PString& caption, bool isDefault, std::uint8_t command,
                         TextDialog& dlg);
// Lines: in the line colour, centred in it, or in an attribute of their own
// (colour or mono value by the screen kind; 255 = the line colour).
void AddTextLine(const PString& text, TextDialog& dlg);
void AddCentredLine(const PString& text, TextDialog& dlg);
void AddColouredLine(const PString& text, std::uint8_t colorAttr, std::uint8_t monoAttr,
                     TextDialog& dlg);
void AddColouredLineEx(const PString& text, bool centred, std::uint8_t colorAttr,
                       std::uint8_t monoAttr, TextDialog& dlg);
// Builds the window on the first run, then runs it; the result is the
// command that ended the run (a button's command, CmdQuit, CmdHelp from F1,
// ...).
std::uint8_t RunTextDialog(TextDialog& dlg);
// Frees the lines and removes the window, restoring the screen.
void DoneTextDialog(TextDialog& dlg);

// The number of lines stored.
std::int32_t TextDialogLineCount(const TextDialog& dlg);
