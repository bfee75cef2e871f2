// VIEW's main program.
//
// Design note: start-up runs in a fixed order: the shared settings, the font
// loader and the key tables first, then the search defaults, the screen font
// (so that the desktop and every window use the screen's height after it),
// the desktop, and only then the first file. A file named on the command
// line is shown once and VIEW ends; without one, the file dialog is offered
// again after each file until it is quit. A named file that does not exist
// opens the file dialog instead, and VIEW still ends after the one file
// chosen there; a named directory that can be listed opens the dialog in it.
//
// Several names are a list: the first that can be shown is, in a window
// whose title gives its place, and the next and previous file keys move
// through it (a name that cannot be shown, a directory included, is passed
// over in the direction of the move; past an end VIEW goes back to the file
// it showed last). Closing the window ends VIEW, as a pager's q does.
//
// A named file that cannot be shown (missing, unreadable, a directory that
// cannot be listed or, in a list, any directory) gives a line with the
// system's reason, written once the terminal is given back, and the exit
// code 1 unless a file was shown after it. The boxes are the DOS program's: a
// missing name leads to the file dialog, an unreadable file to the
// window's two boxes, an empty one to its box (an empty file is shown as
// refused, not as a failure: no line, exit code 0). The start command of the
// command line (+N, +/text, +) goes with the first window.
// The desktop is a backdrop layer for the whole run, so it is drawn again
// whenever the terminal changes height.
#include "view/view_main.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "browser/browse_key_table.h"
#include "lib/colors.h"
#include "lib/desktop.h"
#include "lib/files.h"
#include "lib/font_loader.h"
#include "lib/message_box.h"
#include "lib/paths.h"
#include "lib/text_utils.h"
#include "lib/too_small.h"
#include "toolkit/host/dos_dir.h"
#include "toolkit/host/dos_file.h"
#include "toolkit/host/pstring.h"
#include "toolkit/host/spooled_input.h"
#include "toolkit/host/standard_input.h"
#include "toolkit/host/standard_streams.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/windows/key_table.h"
#include "toolkit/windows/screen_layout.h"
#include "view/browse_file.h"
#include "view/file_dialog.h"
#include "view/output_copy.h"
#include "view/search_dialog.h"

const char* const VersionText = "Ver 1.00 for Linux terminals";

const ProgramAbout ViewAbout{
    "view",
    "Usage: view [--] [FILE]\n"
    "       view [+LINE | +/TEXT | +] [--] FILE...\n"
    "       view --help | --version\n"
    "Shows FILE read-only in a window over the whole terminal, as text or as a\n"
    "hex dump. Without FILE, or when it names no existing file, a file dialog\n"
    "chooses the file, and comes back after each file until it is quit with\n"
    "Esc; a directory opens the dialog there. Several files are shown one at a\n"
    "time: :n and :p (or Alt-N and Alt-P) go to the next and the previous one.\n"
    "FILE - (or no FILE while standard input is no terminal) shows standard\n"
    "input while it arrives; F follows a file that grows. When standard output\n"
    "is no terminal, the input is copied there unchanged, as a pager does.\n"
    "F1 in the window lists the keys.\n"
    "\n"
    "  +LINE      start at line LINE of the first file\n"
    "  +/TEXT     start at the first line that holds TEXT\n"
    "  +          start at the end of the file\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "  --         end the options: the arguments after it are files, even\n"
    "             ones named like an option (so is ./--help)\n"
    "\n"
    "Exit status: 0; 1 when a named file could not be shown and no file was\n"
    "shown after it, when there is neither a terminal nor anything to copy, or\n"
    "when standard input cannot be spooled; 2 for an unknown option.\n"
    "ESCDELAY (milliseconds, 100 by default) is how long a lone Esc waits for\n"
    "the rest of a key. More in view(1).\n"};

namespace {

constexpr const char* Credit = "free software of the text-mode suite";

PString ChooseFile() {
  return FileDialog("*.*", false, " View File ");
}

// The files named on the command line that could not be shown, and whether
// one has been shown since the last of them.
class Failures {
 public:
  explicit Failures(std::vector<std::string>& lines) : lines_(lines) {}
  // The line for standard error, once for each name and reason.
  void Add(const PString& name, std::string reason) {
    if (reason.empty()) reason = std::strerror(EIO);
    const std::string line = "cannot open " + name + ": " + reason;
    if (std::find(lines_.begin(), lines_.end(), line) == lines_.end()) lines_.push_back(line);
    pending_ = true;
  }
  void Shown() { pending_ = false; }
  int ExitCode() const { return pending_ ? 1 : 0; }

 private:
  std::vector<std::string>& lines_;
  bool pending_ = false;
};

// Why a name that is no file could not be found, from the lookup's own
// failure.
std::string LookUpFailure(const PString& name) {
  std::uint8_t attr = 0;
  return GetFileAttributes(name, attr).Text();
}

bool IsDirectory(const PString& name) {
  SearchRec entry;
  return FindEntry(name, 0x3F, entry) == DosOk && (entry.attr & AttrDirectory) != 0;
}

// Where a spool is waited for before its window opens: the first 64 KiB
// choose the line-end rule, the decoding and the markup, so the window opens
// once they have arrived, the input has ended, or this long has passed with
// some bytes there.
constexpr int SpoolStartWaitMs = 300;
constexpr int SpoolStartSliceMs = 50;
constexpr std::int64_t SpoolSample = 64 * 1024;

// The name shown for standard input.
const PString StandardInputTitle = "(standard input)";

bool IsSpooledName(const PString& name) {
  return name == StandardInputName || NameNeedsSpool(name);
}

// Until the spool's start has arrived (see above); false when Esc was typed
// while nothing had come yet.
bool AwaitSpoolStart(const SpooledInput& spool) {
  int waited = 0;
  for (;;) {
    const SpoolStatus status = spool.Status();
    if (!status.Arriving() || status.size >= SpoolSample) return true;
    if (status.size > 0 && waited >= SpoolStartWaitMs) return true;
    PresentScreen();
    if (EscTyped()) return false;
    spool.WaitForMore(status.size, SpoolStartSliceMs);
    waited += SpoolStartSliceMs;
  }
}

// Shows standard input ("-") or an input that must be spooled to be shown
// (a FIFO, a device, a file whose size says 0). An input that ends empty is
// an empty file. shown: a window showed it.
BrowseEnd ShowSpooled(const PString& name, SpooledInput* standardInput, ListPlace place,
                      const StartCommand& start, Failures& failures, bool& shown) {
  shown = false;
  SpooledInput own;
  SpooledInput* spool = standardInput;
  PString title = StandardInputTitle;
  if (name != StandardInputName) {
    title = name;
    spool = &own;
    int err = 0;
    const int handle = OpenSpoolInput(name, err);
    if (handle < 0) {
      failures.Add(name, ErrnoText(err));
      return BrowseEnd::OpenFailed;
    }
    if (!own.Start(handle)) {
      failures.Add(name,
                   "cannot spool it in " + own.Directory() + ": " + ErrnoText(own.StartError()));
      return BrowseEnd::OpenFailed;
    }
  } else if (spool == nullptr) {
    // Standard input is the terminal whose keys VIEW reads.
    failures.Add(name, "standard input is a terminal");
    return BrowseEnd::OpenFailed;
  }
  if (!AwaitSpoolStart(*spool)) return BrowseEnd::Closed;
  if (spool->Size() == 0) {
    MessageBox("Selected Filesize is 0 Bytes!", " ", "Please choose annother File!", "",
               ColorKindRed);
    return BrowseEnd::NotOpened;
  }
  const BrowseEnd end = BrowseFile(title, place, start, nullptr, spool);
  shown = end != BrowseEnd::OpenFailed && end != BrowseEnd::NotOpened;
  if (shown) failures.Shown();
  return end;
}

// The start command goes with the first file shown, once.
class FirstStart {
 public:
  explicit FirstStart(const StartCommand& start) : start_(start) {}
  const StartCommand& Take() { return std::exchange(taken_, true) ? none_ : start_; }

 private:
  const StartCommand& start_;
  StartCommand none_;
  bool taken_ = false;
};

// One name or none, as the DOS program took its one argument: a name that is
// no file opens the file dialog (a directory: the dialog in it), and VIEW
// ends after the one file; without a name the dialog comes back after each
// file.
void ShowOneName(const PString& first, Desktop& desktop, Failures& failures, FirstStart& start,
                 SpooledInput* standardInput) {
  if (!first.empty() && IsSpooledName(first)) {
    bool shown = false;
    ShowSpooled(first, standardInput, {}, start.Take(), failures, shown);
    RedrawDesktop(0, 0, desktop);
    return;
  }
  PString current;
  if (!first.empty()) {
    if (FileExists(first)) {
      current = first;
    } else if (IsDirectory(first)) {
      const DosResult listed = CanListDirectory(first);
      if (listed == DosOk) {
        PString directory = first;
        LastDirectory = AddBackslash(directory);
      } else {
        failures.Add(first, listed.Text());
      }
    } else {
      failures.Add(first, LookUpFailure(first));
    }
  }
  if (current.empty()) current = ChooseFile();

  while (!current.empty()) {
    if (FileSizeOf(current) == 0) {
      MessageBox("Selected Filesize is 0 Bytes!", " ", "Please choose annother File!", "",
                 ColorKindRed);
    } else {
      DosResult why;
      const BrowseEnd end = BrowseFile(current, {}, start.Take(), &why);
      if (end == BrowseEnd::OpenFailed && current == first)
        failures.Add(first, why.Text());
      else if (end != BrowseEnd::OpenFailed && end != BrowseEnd::NotOpened)
        failures.Shown();
    }
    RedrawDesktop(0, 0, desktop);
    if (!first.empty())
      current.clear();
    else
      current = ChooseFile();
  }
}

// Shows files[i] in its place in the list; false when it could not be shown
// (the reason is kept; the boxes of the window or of an empty file said so).
bool ShowListed(const std::vector<PString>& files, std::size_t i, Desktop& desktop,
                Failures& failures, FirstStart& start, BrowseEnd& end,
                SpooledInput* standardInput) {
  const PString& name = files[i];
  bool shown = false;
  const ListPlace place{static_cast<int>(i) + 1, static_cast<int>(files.size())};
  if (IsSpooledName(name)) {
    end = ShowSpooled(name, standardInput, place, start.Take(), failures, shown);
  } else if (!FileExists(name)) {
    failures.Add(name, IsDirectory(name) ? std::strerror(EISDIR) : LookUpFailure(name));
  } else if (FileSizeOf(name) == 0) {
    MessageBox("Selected Filesize is 0 Bytes!", " ", "Please choose annother File!", "",
               ColorKindRed);
  } else {
    DosResult why;
    end = BrowseFile(name, place, start.Take(), &why);
    if (end == BrowseEnd::OpenFailed) failures.Add(name, why.Text());
    shown = end != BrowseEnd::OpenFailed && end != BrowseEnd::NotOpened;
    if (shown) failures.Shown();
  }
  RedrawDesktop(0, 0, desktop);
  return shown;
}

// Several names: the first that can be shown is, and the next and previous
// file keys move through the list. A file that cannot be shown is passed
// over in the direction of the move; past either end of the list VIEW goes
// back to the file it showed last (or ends, when it has shown none).
// Closing the window ends VIEW.
void ShowList(const std::vector<PString>& files, Desktop& desktop, Failures& failures,
              FirstStart& start, SpooledInput* standardInput) {
  const auto n = static_cast<std::ptrdiff_t>(files.size());
  std::ptrdiff_t i = 0, step = 1, lastShown = -1;
  bool returning = false;
  for (;;) {
    if (i < 0 || i >= n) {
      if (lastShown < 0 || returning) return;
      i = lastShown;
      returning = true;
    }
    BrowseEnd end = BrowseEnd::NotOpened;
    if (!ShowListed(files, static_cast<std::size_t>(i), desktop, failures, start, end,
                    standardInput)) {
      if (returning) return;
      i += step;
      continue;
    }
    lastShown = i;
    returning = false;
    if (end == BrowseEnd::NextFile)
      step = 1;
    else if (end == BrowseEnd::PreviousFile)
      step = -1;
    else
      return;
    i += step;
  }
}

}  // namespace

int ViewMain(int argc, char** argv) {
  const ViewArguments args = ReadViewArguments(argc, argv);
  if (!args.refused.empty()) return UnknownOptionExit;
  std::vector<std::string> errorLines;
  return ViewMain(args, errorLines);
}

int ViewMain(const ViewArguments& args, std::vector<std::string>& errorLines,
             SpooledInput* standardInput) {
  InitSharedSettings();
  InitFontLoader();
  ResetBrowseCommands();
  ResetDialogKeyTable();
  SetSearchDefaults();
  SetProgramTitle("VIEW");

  PString dir = ProgramDir();
  AddBackslash(dir);
  LoadScreenFont(5, dir + "VIEW");

  Desktop desktop;
  InitDesktop(1, 1, 80, ScreenRows, desktop);
  DrawDesktop(desktop);
  const BackdropLayer background([&desktop] { RedrawDesktop(0, 0, desktop); });

  Failures failures(errorLines);
  FirstStart start(args.start);
  if (args.files.size() >= 2)
    ShowList(args.files, desktop, failures, start, standardInput);
  else
    ShowOneName(args.files.empty() ? PString() : args.files.front(), desktop, failures, start,
                standardInput);

  CloseDesktop(PString("VIEW  ") + VersionText + "  " + Credit, desktop);
  return failures.ExitCode();
}
