// VIEW's main program.
//
// Design note: start-up runs in a fixed order: the shared settings, the font
// loader and the key tables first, then the search defaults, the screen font
// (so that the desktop and every window use the screen's height after it),
// the desktop, and only then the first file. A file named on the command
// line is shown once and VIEW ends; without one, the file dialog is offered
// again after each file until it is quit. A named file that does not exist
// opens the file dialog instead, and VIEW still ends after the one file
// chosen there.
// The desktop is a backdrop layer for the whole run, so it is drawn again
// whenever the terminal changes height.
#include "view/view_main.h"

#include "browser/browse_key_table.h"
#include "lib/colors.h"
#include "lib/desktop.h"
#include "lib/files.h"
#include "lib/font_loader.h"
#include "lib/message_box.h"
#include "lib/paths.h"
#include "lib/text_utils.h"
#include "lib/too_small.h"
#include "toolkit/host/pstring.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/windows/key_table.h"
#include "toolkit/windows/screen_layout.h"
#include "view/browse_file.h"
#include "view/file_dialog.h"
#include "view/search_dialog.h"

const char* const VersionText = "Ver 1.00 for Linux terminals";

const ProgramAbout ViewAbout{
    "view",
    "Usage: view [--] [FILE]\n"
    "       view --help | --version\n"
    "Shows FILE read-only in a window over the whole terminal, as text or as a\n"
    "hex dump. Without FILE, or when it names no existing file, a file dialog\n"
    "chooses the file, and comes back after each file until it is quit with\n"
    "Esc. F1 in the window lists the keys.\n"
    "\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "  --         end the options: the next argument is the file, even one\n"
    "             named like an option (so is ./--help)\n"
    "\n"
    "Exit status: 0; 1 when standard input and output are not a terminal.\n"
    "ESCDELAY (milliseconds, 100 by default) is how long a lone Esc waits for\n"
    "the rest of a key. More in view(1).\n"};

namespace {

constexpr const char* Credit = "free software of the text-mode suite";

PString ChooseFile() {
  return FileDialog("*.*", false, " View File ");
}

}  // namespace

int ViewMain(int argc, char** argv) {
  InitSharedSettings();
  InitFontLoader();
  ResetBrowseCommands();
  ResetDialogKeyTable();
  SetSearchDefaults();
  SetProgramTitle("VIEW");
  PString currentFileName;

  PString dir = ProgramDir();
  AddBackslash(dir);
  LoadScreenFont(5, dir + "VIEW");

  Desktop desktop;
  InitDesktop(1, 1, 80, ScreenRows, desktop);
  DrawDesktop(desktop);
  const BackdropLayer background([&desktop] { RedrawDesktop(0, 0, desktop); });

  const PString first = argc > 1 && argv[1] != nullptr ? PString(argv[1]) : PString();
  if (!first.empty() && FileExists(first)) currentFileName = first;
  if (currentFileName.empty()) currentFileName = ChooseFile();

  while (!currentFileName.empty()) {
    if (FileSizeOf(currentFileName) == 0)
      MessageBox("Selected Filesize is 0 Bytes!", " ", "Please choose annother File!", "",
                 ColorKindRed);
    else
      BrowseFile(currentFileName);
    RedrawDesktop(0, 0, desktop);
    if (!first.empty())
      currentFileName.clear();
    else
      currentFileName = ChooseFile();
  }

  CloseDesktop(PString("VIEW  ") + VersionText + "  " + Credit, desktop);
  return 0;
}
