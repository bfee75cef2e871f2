// LAUNCHER's start-up and menu dialog.
//
// Design note:
// - The configuration name is taken as the host path it is (never
//   upper-cased); only the ".CFG" test ignores case, so "menu.cfg" and
//   "MENU.CFG.OLD" both pass. Argument 1 is cut to the host's path limit
//   (4096) before the test, where DOS cut it to 79; a longer path is read
//   cut (it then names no file, and the error box follows).
// - The window's rows follow the 25-row screen: top = 12 - (lines + 6) div 2.
//   A taller terminal shows the menu at the same rows (the desktop fills the
//   rest); more than 15 display lines put the top frame line above the
//   screen, so the window cannot be created and the "Fatal Error" box ends
//   the run. The arithmetic is signed: a table of up to 100 display lines
//   gives a top far above the screen, never a wrapped-around row.
// - The last row is the status line's, and the window stays off it. Where
//   the bottom frame line would fall on it (15 display lines on an 80x24
//   terminal, the common default), the menu gives up the spare blank row
//   above its buttons; where even that is not enough the terminal is too
//   short: a box says that the terminal is too small and what size the menu
//   needs, and the run ends, unless the terminal was made tall enough while
//   the box was up: then the menu opens after Ok. The move limits end above the status line too
//   (as VIEW's end above its key bar), so the window is never dragged onto
//   it and its shadow never darkens it.
// - When the terminal changes height, the desktop and the status line are
//   drawn again at the new size (backdrop layers, screen_layout.h); the menu
//   keeps its rows and is cut above the status line (a window draws nothing
//   below its move limits), so the status line stays whole.
// - Start on a menu without entries gives 0: nothing was chosen (the choice
//   group has no button, so the chosen value stays 0).
// - The second lines are display-only entry fields; their texts live in an
//   array declared before the dialog, so they outlive every field bound to
//   them.
// - Every box that ends the run (the notice, the read error, the window that
//   cannot be opened, the failed dialog) leaves a reason with the file's
//   name, which the program writes on standard error after the terminal is
//   given back: the exit code 0 alone cannot tell a broken configuration
//   from Quit. The read error's reason is the system's ("No such file or
//   directory"); a file that opens but fails while it is read is an
//   input/output error.
#include "launcher/launcher.h"

#include <array>
#include <cerrno>
#include <string>
#include <string_view>

#include "launcher/menu_config.h"
#include "lib/colors.h"
#include "lib/desktop.h"
#include "lib/message_box.h"
#include "lib/raw_window.h"
#include "lib/status_line.h"
#include "lib/too_small.h"
#include "toolkit/dialogs/dialog.h"
#include "toolkit/dialogs/field.h"
#include "toolkit/host/dos_result.h"
#include "toolkit/host/standard_streams.h"
#include "toolkit/host/text_columns.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/text.h"
#include "toolkit/windows/command_set.h"
#include "toolkit/windows/screen_layout.h"

const ProgramAbout LauncherAbout{
    "launcher",
    "Usage: launcher [--] [FILE.CFG [back]]\n"
    "       launcher --help | --version\n"
    "Shows the menu that FILE.CFG describes (without it /SERVICE/LAUNCHER.CFG)\n"
    "and ends with the number of the chosen entry as its exit code: 1 for the\n"
    "first entry, 0 for Quit, Back and every error (an unknown option too),\n"
    "whose reason then goes to standard error. The name must contain \".CFG\"\n"
    "(in any case); any second argument makes the menu a sub-menu, with Back\n"
    "instead of Quit.\n"
    "\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "  --         end the options: the next argument is the configuration\n"
    "\n"
    "The configuration's format and the keys are in launcher(1).\n"};

PString MenuConfigName;
bool BackMode = false;

namespace {

// Screen columns of the window's inner area.
constexpr int WindowLeft = 15;
constexpr int WindowRight = 66;
// Window rows and columns of the fields.
constexpr int PromptRow = 2;
constexpr int PromptColumn = 3;
constexpr int FirstChoiceRow = 4;
constexpr int ChoiceColumn = 7;
constexpr int StartColumn = 10;
constexpr int StartWidth = 15;
constexpr int QuitColumn = 36;
constexpr int QuitWidth = 8;
constexpr std::string_view SecondLineIndent = "     ";
constexpr int SecondLineIndentWidth = static_cast<int>(SecondLineIndent.size());
// Display lines that fit between the desktop's rows 2 and 23.
constexpr int MaxMenuRows = 15;

// The status line's attribute switch: the text between two of them shows in
// the highlight attribute.
constexpr char Hi = '\x01';

constexpr std::uint8_t ChoiceColourByte = 22;  // colour attribute of pair 11
constexpr std::uint8_t ChoiceColour = 0x30;    // black on cyan

void ThrowAwayTypedAhead() {
  while (KeyReady()) NextKey();
}

void BindMenuKeys(CommandSet& commands) {
  BindKey(commands, CmdToggle, 1, KeySpace);
  BindKey(commands, CmdNextField, 1, KeyTab);
  BindKey(commands, CmdPrevField, 1, KeyShiftTab);
  BindKey(commands, CmdDeleteLine, 1, CtrlKey('y'));
  BindKey(commands, CmdDeleteLeft, 1, KeyBackspace);
  BindKey(commands, CmdLineUp, 1, KeyUp);
  BindKey(commands, CmdLineDown, 1, KeyDown);
}

PString MenuStatusLine() {
  PString s = " ";
  s += Hi;
  s += "ESC";
  s += Hi;
  s += BackMode ? " Back    " : " Quit    ";
  s += Hi;
  s += "Cursor";
  s += Hi;
  s += " Selection    ";
  s += Hi;
  s += "TAB";
  s += Hi;
  s += " next Button/Field";
  return s;
}

// The window's inner rows on a screen of screenRows rows and the buttons'
// row inside it.
struct MenuRows {
  int screenRows = 25;
  int top = 0, bottom = 0, buttonRow = 0;
  // The bottom frame line stays above the status line.
  bool Fit() const { return bottom + 1 <= screenRows - 1; }
};

MenuRows PlaceMenu(int lines, int screenRows) {
  MenuRows rows;
  rows.screenRows = screenRows;
  rows.top = 12 - (lines + 6) / 2;
  rows.buttonRow = lines + 6;
  rows.bottom = rows.top + rows.buttonRow;
  if (!rows.Fit()) {  // one of the two blank rows above the buttons goes
    --rows.buttonRow;
    --rows.bottom;
  }
  return rows;
}

// The fewest screen rows that show the menu of so many display lines with
// the status line under it.
int MenuRowsNeeded(int lines) {
  return RowsToFit([lines](int screenRows) {
    const MenuRows rows = PlaceMenu(lines, screenRows);
    return Rect{WindowLeft - 1, rows.top - 1, WindowRight + 1, rows.bottom + 2};
  });
}

// The fields in their order: the choice group with one button per entry,
// the second lines (display only), Start and Quit/back.
void AddMenuFields(Dialog& dialog, int buttonRow, std::uint8_t& chosen,
                   std::array<PString, MaxMenuEntries>& secondTexts) {
  if (Menu.Utf8) dialog.FieldDefaultsOn(FieldOption::Utf8Text);
  dialog.AddChoiceGroup("&Please choose:",
                        {.prompt = {PromptRow, PromptColumn},
                         .at = {FirstChoiceRow, ChoiceColumn},
                         .width = 27,
                         .height = 2},
                        0, chosen);
  int groupRow = 1;
  for (int n = 1; n <= Menu.EntryCount; ++n) {
    const MenuEntry& entry = Menu.Entry(n);
    dialog.AddChoice(entry.Label, groupRow, 1, static_cast<std::uint8_t>(n));
    groupRow += entry.SecondLine.empty() ? 1 : 2;
  }
  dialog.FieldDefaultsOn(FieldOption::DisplayOnly);
  groupRow = 1;
  for (int n = 1; n <= Menu.EntryCount; ++n) {
    const MenuEntry& entry = Menu.Entry(n);
    if (!entry.SecondLine.empty()) {
      PString& text = secondTexts[static_cast<std::size_t>(n - 1)];
      text = PString(SecondLineIndent) + entry.SecondLine;
      const int width = static_cast<int>(Menu.Utf8 ? TextColumns(text) : text.size());
      dialog.AddEntryField("", {.at = {FirstChoiceRow + groupRow, ChoiceColumn}, .width = width},
                           "X", Menu.Utf8 ? MenuTextWidth + SecondLineIndentWidth : width, 0, text);
    }
    groupRow += entry.SecondLine.empty() ? 1 : 2;
  }
  dialog.FieldDefaultsOff(FieldOption::DisplayOnly | FieldOption::Utf8Text);
  dialog.AddCommandButton("   &Start   ", buttonRow, StartColumn, StartWidth, 0, CmdStartEntry,
                          true);
  dialog.AddCommandButton(BackMode ? "&back" : "&Quit", buttonRow, QuitColumn, QuitWidth, 0,
                          CmdQuitMenu, false);
}

// Why the menu's window cannot open.
std::string WindowFailure(int lines, const MenuRows& rows) {
  if (lines > MaxMenuRows)
    return std::to_string(lines) + " rows of entries, at most " + std::to_string(MaxMenuRows) +
           " fit";
  if (!rows.Fit()) return TooSmallText(MenuRowsNeeded(lines));
  return "its window cannot be opened";
}

std::string ReadFailure(const PString& name, const DosResult& failure) {
  return "cannot read " + name + ": " + failure.Text();
}

}  // namespace

bool NamesMenuConfig(const PString& name) {
  return UpperText(name).find(".CFG") != PString::npos;
}

std::uint8_t RunMenu() {
  std::string failure;
  return RunMenu(failure);
}

std::uint8_t RunMenu(std::string& failure) {
  failure.clear();
  Desktop desktop;
  InitDesktop(1, 1, 80, ScreenRows, desktop);
  std::uint8_t chosen = 0;

  ColorSet colors;
  ButtonColorSet buttons;
  GetColorSet(colors);
  SetDialogColorKind(colors, ColorKindGrey);
  GetButtonColorSet(buttons);
  SetButtonColorKind(buttons, ColorKindGrey);
  colors.Byte(ChoiceColourByte) = ChoiceColour;
  DrawDesktop(desktop);
  const BackdropLayer background([&desktop] { RedrawDesktop(0, 0, desktop); });

  MenuRows rows = PlaceMenu(Menu.DisplayLines, ScreenRows);
  std::array<PString, MaxMenuEntries> secondTexts;
  CommandSet commands;
  Dialog dialog;
  if (Menu.DisplayLines <= MaxMenuRows && !rows.Fit()) {
    if (TerminalTooSmall(MenuRowsNeeded(Menu.DisplayLines))) {
      TakeTooSmallNotice();  // the reason says the same
      failure = "cannot show the menu of " + MenuConfigName + ": " +
                WindowFailure(Menu.DisplayLines, rows);
      return 0;
    }
    rows = PlaceMenu(Menu.DisplayLines, ScreenRows);  // grown while the box was up
  }
  const PString title = " " + Menu.Title + " ";
  if (!rows.Fit() ||
      !OpenRawDialog(WindowLeft, rows.top, WindowRight, rows.bottom, Menu.Utf8 ? PString() : title,
                     dialog, commands, colors, buttons)) {
    MessageBox("Fatal Error initialising Dialog-Box!", " ", "Possible: no Memory!",
               "Terminating Program!", ColorKindRed);
    failure =
        "cannot show the menu of " + MenuConfigName + ": " + WindowFailure(Menu.DisplayLines, rows);
    return 0;
  }
  SetMoveLimits(dialog, 1, 2, 80, ScreenRows - 1);
  if (Menu.Utf8) dialog.AddHeader(title, HeaderPos::TopCentre, 0, colors[ColorIndex::Header], true);
  AddMenuFields(dialog, rows.buttonRow, chosen, secondTexts);

  SetMouseCursorColors(commands, colors);
  ThrowAwayTypedAhead();
  const BackdropLayer statusLine(RedrawStatusLine);  // written first thing in the loop
  for (bool done = false; !done;) {
    BindMenuKeys(commands);
    WriteStatusLine(MenuStatusLine());
    MouseOn();
    RunWindow(dialog);
    MouseOff();
    switch (LastCommand(dialog)) {
      case CmdMouseSelect:
      case CmdMouseEvent:
        if (HotSpotAtMouse(dialog) == RawCloseSpot) {
          FlushMouseEvents();
          done = true;
        }
        break;
      case CmdStartEntry:
        done = true;
        break;
      case CmdQuit:
      case CmdQuitMenu:
        chosen = 0;
        done = true;
        break;
      case CmdError:
        chosen = 0;
        MessageBox("Error while activation Dialog-Box!", "Possible: No Memory!",
                   "Terminating Function!", "", ColorKindRed);
        failure = "the menu of " + MenuConfigName + " failed";
        done = true;
        break;
      default:
        break;
    }
  }
  DisposeWindow(dialog);
  CloseDesktop("", desktop);
  return chosen;
}

int LauncherMain(int argc, char** argv) {
  std::string failure;
  return LauncherMain(argc, argv, failure);
}

int LauncherMain(int argc, char** argv, std::string& failure) {
  failure.clear();
  InitSharedSettings();
  SetProgramTitle("LAUNCHER");
  BackMode = false;
  if (argc >= 2 && argv[1] != nullptr) {
    MenuConfigName = Cut(argv[1], MenuConfigNameLength);
    BackMode = argc >= 3;
  } else {
    MenuConfigName = DefaultMenuConfigName;
  }
  if (!NamesMenuConfig(MenuConfigName)) {
    MessageBox("LAUNCHER - the menu shell of this program set",
               "Shows a menu from a configuration file (*.CFG) and",
               "ends with the chosen entry's number as exit code.",
               "Usage: launcher [file.cfg [back]]", ColorKindRed);
    failure = "not a menu configuration (the name has no \".CFG\"): " + MenuConfigName;
    return 0;
  }
  DosResult readFailure;
  if (ReadMenuConfig(MenuConfigName, readFailure)) return RunMenu(failure);
  MessageBox("Error reading Menue-CFG File!", "Terminating Menue!", "", "", ColorKindRed);
  failure = ReadFailure(MenuConfigName, readFailure);
  return 0;
}
