// The help screen and printing the whole file.
//
// Design note: the help text keeps the key table of the DOS program line for
// line (a user of either finds the same keys), with the keys this VIEW adds
// for host files beside the modes they belong to, and a pager's keys (the
// go-to line and the next and previous file among them) after the display
// modes, each search key beside the DOS one; the about block at its end says
// what this VIEW is. The printer is the device name "LPT1", which the
// host layer maps to the path in the environment variable LPT1 (a device or
// a file, appended to) or else to the print spooler.
//
// Printing the whole file reports every failure, or the user would take an
// unprinted file for printed: VIEW's error box, as a failed block print
// gives it, with the failure named below its first line (no printer, a path
// that leads nowhere, a full disk or a short write, a device that nothing
// reads, LPT1 naming the shown file or the terminal, a print given up, a
// file that cannot be read). The copy stops at the failure, and what it
// wrote before stays written.
#include "view/help_screen.h"

#include "lib/colors.h"
#include "lib/files.h"
#include "lib/info_box.h"
#include "lib/message_box.h"
#include "lib/text_dialog.h"
#include "toolkit/host/cp437.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/text.h"
#include "toolkit/terminal/timer.h"
#include "toolkit/windows/key_table.h"
#include "view/process_error.h"

namespace {

constexpr std::uint8_t HeadingColour = 0x2E;  // yellow on green
constexpr std::uint8_t TitleColour = 0x2F;    // white on green
constexpr int PrintPauseMs = 888;

enum class Kind { Plain, Centred, Heading, Title, TitleInHeadingColour };

struct HelpLine {
  Kind kind;
  const char* text;  // UTF-8 in the source, CP437 on the screen
};

// " │ " and the rules are the line characters 179, 197 and 196.
const HelpLine HelpText[] = {
    {Kind::Title, "VIEW - Textfile Viewer"},
    {Kind::Centred, "─────────────────────"},
    {Kind::Plain, " "},
    {Kind::Plain, "View - a Browser which can handle Files up to"},
    {Kind::Plain, "2 Gigabyte!  But Files in such dimensions are"},
    {Kind::Plain, "rarely selden..."},
    {Kind::Plain, "In normal  case a  Text-Editor  can't  handle"},
    {Kind::Plain, "very large Files.  But with this  Browser you"},
    {Kind::Plain, "are able to split Data into smaller 'portions'"},
    {Kind::Plain, "for post processing."},
    {Kind::Plain, "Also VIEW is able to search  for Text-Phrases"},
    {Kind::Plain, "(like other viewer, too) or to view EXE-Files"},
    {Kind::Plain, "(or other Data) in Hex-Mode."},
    {Kind::Plain, " "},
    {Kind::Heading, "HANDLING:"},
    {Kind::Plain, " "},
    {Kind::Plain, " Key           │ Function"},
    {Kind::Plain, "───────────────┼─────────────────────────────────"},
    {Kind::Plain, " ESC           │ Close Browser-Window"},
    {Kind::Plain, " Cursor up     │ scroll up"},
    {Kind::Plain, " Cursor down   │ scroll down"},
    {Kind::Plain, " Cursor left   │ scroll left"},
    {Kind::Plain, " Cursor right  │ scroll right"},
    {Kind::Plain, " PgUp          │ page-scrolling up"},
    {Kind::Plain, " PgDn          │ page-scrolling down"},
    {Kind::Plain, " Ctrl PgUp     │ goto Top of the Text"},
    {Kind::Plain, " Ctrl PgDn     │ goto Bottom of the Text"},
    {Kind::Plain, " Alt H         │ Hex-Mode / normal viewing"},
    {Kind::Plain, " Ctrl QL       │ Linux (LF) / DOS (CR) line ends;"},
    {Kind::Plain, "               │ a File's line ends choose one"},
    {Kind::Plain, " Ctrl QU       │ UTF-8 text / code page 437"},
    {Kind::Plain, " Ctrl QO       │ bold, underline, colours of"},
    {Kind::Plain, "               │ man, git... / their bytes"},
    {Kind::Plain, " F / Ctrl QZ   │ follow the End while the File"},
    {Kind::Plain, "               │ grows; any key stops it"},
    {Kind::Plain, " q / Q         │ Close Browser-Window"},
    {Kind::Plain, " Space, f / b  │ page-scrolling down / up"},
    {Kind::Plain, " j / k         │ scroll down / up"},
    {Kind::Plain, " g, < / G, >   │ goto Top / Bottom of the Text"},
    {Kind::Plain, " 123G, 123g    │ goto Line 123"},
    {Kind::Plain, " 50%           │ goto 50% of the Text"},
    {Kind::Plain, " Ctrl JL       │ goto Line: a Number, N% or"},
    {Kind::Plain, "               │ @Offset ($ for hex numbers)"},
    {Kind::Plain, " : Enter, : 12 │ the same, 12 typed already"},
    {Kind::Plain, " S / Ctrl QF   │ search for Text, or a Pattern"},
    {Kind::Plain, "               │ (option: regular eXpression)"},
    {Kind::Plain, " / / ?         │ search forward / backward"},
    {Kind::Plain, " R / Ctrl L    │ repeat last search"},
    {Kind::Plain, " n / N         │ repeat: same / other direction"},
    {Kind::Plain, " & / Alt L     │ list every Line with a hit;"},
    {Kind::Plain, "               │ Enter: go there, Ctrl KW: write"},
    {Kind::Plain, "               │ the listed Lines to a File"},
    {Kind::Plain, " Alt A         │ every hit coloured: on / off"},
    {Kind::Plain, " F3 / ESC      │ load a new File"},
    {Kind::Plain, " :n / Alt N    │ next File (of several named)"},
    {Kind::Plain, " :p / Alt P    │ previous File"},
    {Kind::Plain, " Ctrl P        │ print whole File on LPT 1 imme-"},
    {Kind::Plain, "               │ diately. Bevore: check printer!"},
    {Kind::Plain, " F7 / Ctrl KB  │ Block Begin (at 1st Window-Line)"},
    {Kind::Plain, " F8 / Ctrl KK  │ Block End   (at 1st Window-Line)"},
    {Kind::Plain, " Ctrl KW       │ write Block to File. If File"},
    {Kind::Plain, "               │ exist, Data can be overlayed"},
    {Kind::Plain, " Ctrl KP       │ print Block on LPT1"},
    {Kind::Plain, "               │ bevore: check printer!"},
    {Kind::Plain, " "},
    {Kind::Plain, " "},
    {Kind::Heading, "FILE-REFERECE:"},
    {Kind::Plain, "  - VIEW.EXE    Main-Program                "},
    {Kind::Plain, "  - VIEW.DRV    EGA/VGA 28 lines Videodriver"},
    {Kind::Plain, "                (not really needed...)       "},
    {Kind::Plain, " "},
    {Kind::Plain, " "},
    {Kind::Heading, "CONTACT/AUTHOR:"},
    // The about block.
    {Kind::Title, "VIEW for text terminals"},
    {Kind::Title, "made by the developers of the text-mode suite"},
    {Kind::Plain, " "},
    {Kind::Plain, "VIEW is a read-only file browser: it never"},
    {Kind::Plain, "changes the file it shows. It is free software,"},
    {Kind::Plain, "rebuilt in C++ for today's terminals (xterm,"},
    {Kind::Plain, "tmux, the Linux console) on a small window"},
    {Kind::Plain, "toolkit of its own."},
    {Kind::Plain, "Ideas, questions and wishes for further"},
    {Kind::Plain, "programs are welcome: just ask the project."},
    {Kind::Plain, " "},
    {Kind::TitleInHeadingColour, "...have a nice day!"},
};

// What went wrong, for the box of a failed print.
PString PrintFailure(DosResult code, CopyEnd end) {
  if (end == CopyEnd::Source) {
    switch (code) {
      case DosFileNotFound:
      case DosPathNotFound:
        return "the File is gone";
      case DosAccessDenied:
        return "the File cannot be read";
      case DosReadFault:
        return "read fault on the File";
      default:
        return "reading the File: DOS error " + LongToText(code);
    }
  }
  switch (code) {
    case DosFileNotFound:
      return "no printer: no path in LPT1, no spooler lp";
    case DosPathNotFound:
      return "the path in LPT1 leads nowhere";
    case DosAccessDenied:
      return "access denied (LPT1 names a directory?)";
    case DosInvalidDrive:
      return "no device there: nothing reads it";
    case DosSharingViolation:
      return "LPT1 names the File shown";
    case DosConsoleOutput:
      return "LPT1 names the terminal";
    case DosGivenUp:
      return "given up";
    case DosWriteFault:
      return "write fault: disk full, or the spooler failed";
    case DosTooManyOpenFiles:
      return "too many open files";
    case DosNotEnoughMemory:
      return "not enough memory";
    default:
      return "DOS error " + LongToText(code);
  }
}

}  // namespace

void HelpScreen() {
  TextDialog dlg;
  InitTextDialog(0, 0, 0, " VIEW - Help ", 0, dlg);
  SetTextDialogKind(ColorKindGreen, dlg);
  for (const HelpLine& line : HelpText) {
    const PString text = Cp437(line.text);
    switch (line.kind) {
      case Kind::Plain:
        AddTextLine(text, dlg);
        break;
      case Kind::Centred:
        AddCentredLine(text, dlg);
        break;
      case Kind::Heading:
        AddColouredLine(text, HeadingColour, LineColourAttr, dlg);
        break;
      case Kind::Title:
        AddColouredLineEx(text, true, TitleColour, LineColourAttr, dlg);
        break;
      case Kind::TitleInHeadingColour:
        AddColouredLineEx(text, true, HeadingColour, LineColourAttr, dlg);
        break;
    }
  }
  RunTextDialog(dlg);
  DoneTextDialog(dlg);
  // The text dialog took over the cursor keys, Space and Esc in the shared
  // table; VIEW's other dialogs need them as the toolkit binds them.
  RestoreDialogKeys();
}

void PrintWholeFile(const PString& fileName, const PString& source) {
  InfoBox box;
  InitInfoBox(Cp437("...printing File »") + TextOfHostName(fileName) + Cp437("«"), "on LPT1!", " ",
              "One Moment...", ColorKindRed, box);
  ShowInfoBox(box);
  PresentScreen();  // the copy waits for nothing that would show the box
  CopyEnd failedEnd = CopyEnd::None;
  const DosResult copied = CopyFileResult(source.empty() ? fileName : source, "LPT1", &failedEnd);
  if (copied != DosGivenUp) PauseMs(PrintPauseMs);  // Esc asked for no more waiting
  HideInfoBox(box);
  if (copied == DosOk) return;
  MessageBox(ProcessErrorText(), "  ", "File not printed on LPT1:", PrintFailure(copied, failedEnd),
             ColorKindRed);
  MouseOn();
}
