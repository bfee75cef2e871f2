// VIEW's file-open dialog (see file_dialog.h).
//
// Design notes:
// - Host paths: the lists give full host paths as they are (no upper-casing),
//   masks are matched without regard to case, and the bounds of DOS's 79
//   characters give way to the host's path limit (HostPathMax). The drives
//   are "/" and "~", so where DOS showed a drive as "C:" the dialog shows the
//   drive as the list shows it.
// - The file-name field shows a path shortened to 47 columns. In save mode a
//   name taken over from the lists and left as it is stands for the full
//   path behind it: Ok gives that path, not the shortened text with its
//   "···" marker, which names no file. Where the user edited only the name
//   after a shortened directory, that directory stands for the real one too.
//   A text that still holds the marker names no file the user could mean: it
//   is refused as an illegal name.
// - Names are shown decoded from UTF-8 (the host's convention), so the field
//   and the lists show "Größe.txt", not its bytes; what the user types is
//   CP437 text and becomes UTF-8 again, so a typed name names the file whose
//   name shows the same. A shown directory the user left as it is stands
//   for its real bytes.
// - Save mode takes a typed name as the user means it: a relative name lies
//   in the directory the dialog shows (not in the program's working
//   directory), and a leading "~/" is the home directory, as "~" is offered
//   among the drives. A printer's name ("LPT1".."LPT9", "PRN", in any case)
//   is the printer itself, whatever directory stands before it, as DOS's
//   devices were in every directory: Ok gives the bare device name, which
//   the host sends to the printer (dos_file.h).
// - No name is cut. The field holds one character more than the host's path
//   limit, so that a name too long for the host (typed or pasted) is not cut
//   silently to a name that fits: Ok refuses a name past the limit with the
//   box "Filename too long!" / "Please reenter!".
// - Sizes past what a column holds (host files pass 2 GB) are shown in a
//   larger unit, never cut (file_sizes.h); sizes that fit keep their form.
// - The dialog and its lists live only while FileDialog runs; UpdateFileInfo
//   reaches them through the running call's state.
// - The dialog stands in the middle of the screen and needs 22 rows; on a
//   shorter terminal the user is told that it is too small.
#include "view/file_dialog.h"

#include <memory>

#include "lib/colors.h"
#include "lib/dates.h"
#include "lib/message_box.h"
#include "lib/paths.h"
#include "lib/raw_window.h"
#include "lib/text_utils.h"
#include "lib/too_small.h"
#include "toolkit/dialogs/dialog.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/dos_file.h"
#include "toolkit/host/home_dir.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/mouse.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/text.h"
#include "toolkit/windows/command_set.h"
#include "toolkit/windows/key_table.h"
#include "view/dialog_loop.h"
#include "view/file_sizes.h"
#include "view/sort_dialog.h"

PString LastDirectory;

namespace {

constexpr CommandCode CmdOk = 201;
constexpr CommandCode CmdCancel = 202;
constexpr CommandCode CmdHelpButton = 203;
constexpr CommandCode CmdSort = 204;

constexpr std::uint8_t FilesAttrMask = 0x2F;
constexpr std::size_t TitleMax = 70;
constexpr std::uint8_t ShownNameMax = 47;

constexpr int FieldFileName = 0, FieldDrives = 1, FieldDirs = 2, FieldFiles = 3, FieldSummary = 4,
              FieldDate = 5, FieldTime = 6;

// The dialog's colours: the grey dialog, its prompts bold in monochrome and
// its items in a pair of their own; in the lists the current entry of the
// list with the focus stands out, and the drives' current entry without the
// focus looks like the other drives.
struct FileDialogColours {
  ColorSet dialog, drives, lists;
};

FileDialogColours MakeFileDialogColours() {
  constexpr ColorPair CurrentWithFocus{0xE5, 0xF0};
  FileDialogColours c;
  GetColorSet(c.dialog);
  SetDialogColorKind(c.dialog, ColorKindGrey);
  c.dialog[DialogColor::Items] = ColorPair{0x71, 0x70};
  c.dialog[DialogColor::PromptFocused].mono = 0x7F;
  c.dialog[DialogColor::Prompt].mono = 0x7F;
  GetColorSet(c.drives);
  c.drives[DirListColor::CurrentFocused] = CurrentWithFocus;
  c.drives[DirListColor::Text].mono = 0x07;
  c.drives[DirListColor::Current] = c.drives[DirListColor::Text];
  GetColorSet(c.lists);
  c.lists[DirListColor::CurrentFocused] = CurrentWithFocus;
  c.lists[DirListColor::Current].mono = 0x0F;
  c.lists[DirListColor::Text].mono = 0x07;
  return c;
}

// The state of the running FileDialog.
struct FileDialogState {
  Dialog dlg;
  DirList* drives = nullptr;
  DirList* dirs = nullptr;
  DirList* files = nullptr;
  PString fileName, summary, date, time;
  // The last name UpdateFileInfo put into the file-name field, and the full
  // path it stands for.
  PString shownName, shownPath;
};
FileDialogState* running = nullptr;

PString RightAligned(const PString& s, std::size_t width) {
  return s.size() >= width ? s : PString(width - s.size(), ' ') + s;
}

// The files list's rows have 26 columns for an item (29 less the scroll bar,
// the blank and the mark column): the name's 12, " │ " and 11 for the size,
// which stands right-aligned in 10 and may take the last column too.
constexpr std::size_t ItemSizeColumns = 11;
// The summary's size stands in 10 columns.
constexpr std::size_t SummarySizeColumns = 10;

// UTF-8: the name's characters as themselves.
PString FileItem(const DirEntry& e) {
  return FormatFileNameUtf8(e.name) + " │ " +
         RightAligned(SizeInColumn(e.size, ItemSizeColumns), 10);
}

PString DirectoryPart(const PString& path) {
  const std::size_t slash = path.rfind('/');
  return slash == PString::npos ? PString() : path.substr(0, slash + 1);
}

PString NamePart(const PString& path) {
  const std::size_t slash = path.rfind('/');
  return slash == PString::npos ? path : path.substr(slash + 1);
}

// A name for writing: something before or after the last dot, and not a
// lone dot as the extension ("ABC." and ".." are refused).
bool LegalSaveName(const PString& text) {
  const PString file = NamePart(text);
  const std::size_t dot = file.rfind('.');
  const PString name = dot == PString::npos ? file : file.substr(0, dot);
  const PString ext = dot == PString::npos ? PString() : file.substr(dot);
  if (name.empty() && ext.empty()) return false;
  return ext != "." && ext != "..";
}

// The name Ok gives in save mode for the text of the file-name field (see
// the design notes): the full path behind a shown text, a relative name in
// the directory shown, "~/" in the home directory, a printer's name alone. What the user typed is
// UTF-8, the host's form.
PString OutputName(const FileDialogState& st) {
  const PString& text = st.fileName;
  PString name = text;
  const PString shownDir = DirectoryPart(st.shownName);
  if (text == st.shownName)
    name = st.shownPath;
  else if (text.rfind(shownDir, 0) == 0 && !shownDir.empty())
    name = DirectoryPart(st.shownPath) + text.substr(shownDir.size());
  if (name.rfind("~/", 0) == 0) {
    const PString home = HomeDirectory();
    if (!home.empty()) name = (home == "/" ? PString() : home) + name.substr(1);
  }
  // DOS's devices were in every directory: a printer's name is the printer
  // wherever the dialog stands and whatever path leads to it.
  if (IsPrinterName(NamePart(name))) return NamePart(name);
  if (!name.empty() && name.front() != '/') name = st.files->Path() + name;
  return name;
}

// The name-field text of a path: its characters as themselves, or, too long
// for the field, shortened (where the shortened levels' characters CP437
// lacks show as the placeholder).
PString ShownName(const PString& path) {
  const PString shortened = ShortenPath(path, ShownNameMax);
  return shortened == TextOfHostName(path) ? Utf8TextOfHostName(path) : Cp437ToUtf8(shortened);
}

// The shortening marker, as shown or in the UTF-8 form a typed one takes.
bool HoldsMarker(const PString& name) {
  return name.find(ShortenMarker) != PString::npos ||
         name.find(HostNameOfText(ShortenMarker)) != PString::npos;
}

PString Summary(const DirList& files) {
  const int marked = files.MarkedCount();
  if (marked > 0) {
    const std::int64_t s = files.MarkedSize();
    const PString head = " " + LongToText(marked) + (marked == 1 ? " File = " : " Files = ");
    const PString digits = DottedSize(s);
    const PString text = head + digits + " Bytes";
    if (digits.size() <= SummarySizeColumns && text.size() <= 29) return text;
    return head + SizeInBytesUnits(s, SummarySizeColumns);
  }
  const int n = files.Count();
  const PString count = RightAligned(LongToText(n), 5);
  const PString head =
      n == 1 ? "   " + count + Cp437("  File │") : " " + count + Cp437("   Files │ ");
  return head + RightAligned(SizeInColumn(files.TotalSize(), SummarySizeColumns), 10);
}

// Ok in save mode: the name for writing, or a box that says what is wrong
// with it (the dialog goes on).
bool TakeSaveName(const FileDialogState& st, PString& result) {
  const PString name = OutputName(st);
  if (st.fileName.empty()) {
    MessageBox("Please enter Filename, choose File", "or Exit Program with <ESC>!", "", "",
               ColorKindRed);
    return false;
  }
  if (!LegalSaveName(st.fileName) || HoldsMarker(name)) {
    MessageBox("Illegal Filename!", "Please reenter!", "", "", ColorKindRed);
    return false;
  }
  if (name.size() > HostPathMax) {
    MessageBox("Filename too long!", "Please reenter!", "", "", ColorKindRed);
    return false;
  }
  result = name;
  return true;
}

// Ok in open mode: the file under the cursor, whose directory the next
// dialog starts in.
bool TakeOpenName(const FileDialogState& st, PString& result) {
  result = st.files->CurrentFullPath();
  if (result.empty()) {
    MessageBox("Please choose a File", "or Quit Program!", "", "", ColorKindRed);
    return false;
  }
  PString dir = DirectoryPart(result);
  LastDirectory = AddBackslash(dir);
  return true;
}

void ShowHelp() {
  MessageBox("<TAB>    next Field/Button         ", "<SPACE>  mark entry (if allowed)   ",
             "<RETURN> choose Button/change Path ", "<ESC>    Quit                      ",
             ColorKindGreen);
}

}  // namespace

void UpdateFileInfo() {
  FileDialogState* st = running;
  if (st == nullptr) return;
  PString full = st->files->CurrentFullPath();
  if (full.empty()) full = st->dirs->CurrentFullPath();
  if (!full.empty()) {
    st->fileName = ShownName(full);
  } else {
    const DirEntry* drive = st->drives->CurrentEntry();
    st->fileName = drive != nullptr ? drive->name : PString();
    full = st->fileName;
  }
  st->shownName = st->fileName;
  st->shownPath = full;
  st->dlg.DrawField(FieldFileName);

  st->summary = Cut(Summary(*st->files), 40);

  if (const DirEntry* e = st->files->CurrentEntry()) {
    st->date = FileDateString(*e);
    st->time = Cut(FileTimeString(*e), 5) + "h";
  } else {
    st->date.clear();
    st->time.clear();
  }
  st->dlg.DrawField(FieldSummary);
  st->dlg.DrawField(FieldDate);
  st->dlg.DrawField(FieldTime);
}

PString FileDialog(const PString& maskIn, bool saveMode, const PString& titleIn) {
  PString mask = Cut(maskIn, HostPathMax);
  const PString title = Cut(titleIn, TitleMax);
  PString result;

  if (!LastDirectory.empty()) {
    PString dir = DirectoryPart(LastDirectory);
    if (dir.empty()) dir = LastDirectory;
    mask = Cut(AddBackslash(dir) + NamePart(mask), HostPathMax);
  }

  const FileDialogColours palette = MakeFileDialogColours();
  const ColorSet& colours = palette.dialog;
  ButtonColorSet buttons;
  GetButtonColorSet(buttons);
  SetButtonColorKind(buttons, ColorKindGrey);

  auto place = [](int rows) { return Rect{6, rows / 2 - 8, 74, rows / 2 + 10}; };
  if (TerminalTooSmall(RowsToFit([&](int rows) { return WithFrame(place(rows)); }))) return {};
  auto state = std::make_unique<FileDialogState>();
  FileDialogState& st = *state;
  Dialog& dlg = st.dlg;
  const Rect inner = place(ScreenRows);
  if (!OpenRawWindow(inner.left, inner.top, inner.right, inner.bottom, title, dlg, colours,
                     buttons)) {
    MessageBox("Fatal Error occured by executing File-Dialog!", "Unknown Error!", "", "",
               ColorKindRed);
    return {};
  }
  dlg.SetExplodeDelay(0);

  // The three lists, read before they join the dialog.
  auto drives = std::make_unique<DirList>(DirListKind::Drives, 5, 3, 4, 14, 3000, 12);
  auto dirs = std::make_unique<DirList>(DirListKind::Directories, 5, 9, 14, 14, 3000, 12);
  auto files = std::make_unique<DirList>(DirListKind::Files, 5, 25, 29, 13, 20000, 28);
  drives->SetColors(palette.drives);
  dirs->SetColors(palette.lists);
  files->SetColors(palette.lists);
  files->SetFormat(FileItem);
  files->SetUtf8Format(true);
  drives->ReadDirectory(mask, FilesAttrMask);
  dirs->ReadDirectory(mask, AttrDirectory);
  files->ReadDirectory(mask, FilesAttrMask);
  drives->SetPrompt("&Dr", 4, 4);
  dirs->SetPrompt("&Path", 4, 10);
  files->SetPrompt(Cp437("&Files         │ Size"), 4, 26);
  st.drives = drives.get();
  st.dirs = dirs.get();
  st.files = files.get();

  st.drives->SetAfterCommandHook([&st](FieldHost& d, CommandCode c) {
    if (c == CmdAccept) {
      const PString where = st.drives->PathAndMask();
      st.dirs->ReadDirectory(where, AttrDirectory, &d);
      st.files->ReadDirectory(where, FilesAttrMask, &d);
    }
    UpdateFileInfo();
  });
  st.dirs->SetAfterCommandHook([&st](FieldHost& d, CommandCode c) {
    if (c == CmdAccept) st.files->ReadDirectory(st.dirs->PathAndMask(), FilesAttrMask, &d);
    UpdateFileInfo();
  });
  st.files->SetAfterCommandHook([](FieldHost&, CommandCode) { UpdateFileInfo(); });

  dlg.FieldDefaultsOn((saveMode ? 0x71E0 : 0x31E1) | FieldOption::Utf8Text);
  dlg.AddEntryField("File&name", {.prompt = {1, 3}, .at = {2, 3}, .width = 47}, "X",
                    static_cast<int>(HostPathMax) + 1, 0, st.fileName);
  dlg.FieldDefaultsOff(FieldOption::DisplayOnly | FieldOption::Utf8Text);
  dlg.SetOptions(0x04000000);
  dlg.AddField(std::move(drives));
  dlg.AddField(std::move(dirs));
  dlg.AddField(std::move(files));
  dlg.ClearOptions(0x04000000);
  dlg.FieldDefaultsOn(FieldOption::DisplayOnly);
  dlg.AddEntryField("", {.prompt = {18, 25}, .at = {18, 25}, .width = 30}, "X", 30, 0, st.summary);
  dlg.AddEntryField("Date", {.prompt = {1, 51}, .at = {2, 51}, .width = 10}, "X", 15, 0, st.date);
  dlg.AddEntryField("Time", {.prompt = {1, 62}, .at = {2, 62}, .width = 6}, "X", 15, 0, st.time);
  dlg.FieldDefaultsOff(FieldOption::DisplayOnly);
  dlg.AddCommandButton("&Ok", 5, 58, 8, 0, CmdOk, true);
  dlg.AddCommandButton("&Cancel", 8, 58, 8, 0, CmdCancel, false);
  dlg.AddCommandButton("&Sort", 11, 58, 8, 0, CmdSort, false);
  dlg.AddCommandButton("&Help", 17, 58, 8, 0, CmdHelpButton, false);

  CommandSet commands;
  CreateCommandSet(DialogKeyTable(), DialogKeyTableRoom, commands);
  AttachCommandSet(commands, dlg);
  SetMouseCursorColors(commands, colours);
  // A text dialog shown before (VIEW's help) leaves the lists' keys bound to
  // its scrolling commands in the shared table: give them back first.
  RestoreDialogKeys();
  BindKey(commands, CmdHelpButton, 1, KeyF1);

  FileDialogState* outer = running;
  running = &st;
  dlg.DrawWindow();
  UpdateFileInfo();
  if (saveMode)
    dlg.SetCurrentField(FieldFileName);
  else if (!st.files->Empty())
    dlg.SetCurrentField(FieldFiles);
  else if (!st.dirs->Empty())
    dlg.SetCurrentField(FieldDirs);
  else
    dlg.SetCurrentField(FieldDrives);

  DialogArms arms;
  arms.cancel = CmdCancel;
  arms.errorBox = {"An Error occuredd by calling File-Dialog!", "Possible: out of memory!", "", ""};
  RunDialogLoop(
      dlg, [&] { return RunWithDialogKeys(dlg, commands, CmdHelpButton); }, arms,
      [&](CommandCode c) {
        switch (c) {
          case CmdOk:
            return saveMode ? TakeSaveName(st, result) : TakeOpenName(st, result);
          case CmdHelpButton:
            ShowHelp();
            return false;
          case CmdSort: {
            DirOrder order = OrderByName;
            if (SortOrderDialog(order)) {
              st.dirs->SetOrder(order, &dlg);
              st.files->SetOrder(order, &dlg);
            }
            dlg.SetCurrentField(FieldFiles);
            return false;
          }
          default:
            return false;
        }
      });

  running = outer;
  DisposeWindow(dlg);
  return result;
}
