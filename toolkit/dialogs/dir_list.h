// Directory lists: dialog fields that show the drives, the subdirectories or
// the files of a path, one entry a row, with a vertical scroll bar on their
// right edge.
//
// Entries are directory search records (SearchRec): attribute byte, packed
// DOS time stamp, size and name. An attribute of 0xF0 (AttrDrive) marks a
// drive entry. The host has no drive letters: the drives are "/" and "~"
// (the user's home directory, when there is one); a drive's path is its root
// directory.
//
// Reading (ReadDirectory): the text is a path and a mask ("/usr/bin/*.*"); the
// last level is the mask (an empty one is "*.*"), the rest the directory,
// taken against the current directory when it is relative and tidied
// lexically (".", ".." and doubled "/" resolved, dir_path.h), so that Path()
// is always absolute and ends in one "/". Marks are cleared, the entries read
// again and sorted in the list's order, and the list is redrawn when its
// dialog is shown.
//   - Drives: "/" and "~"; the current entry is the drive the path lies on.
//   - Directories: every subdirectory of the path that fits the attribute
//     mask (hidden ones, names beginning with ".", only with the hidden bit),
//     ".." except at "/", never "."; the mask's name part does not thin them
//     out, so every level stays reachable, but the list keeps the mask to
//     hand it on with its path.
//   - Files: the regular files (links followed) that match the mask and fit
//     the attribute mask; directories, devices, FIFOs and sockets never.
// A list holds every entry of a directory: the entry budget and item width
// are kept as settings, but the budget cuts nothing (a directory of
// thousands of files is listed whole). The capacity warning remains for a
// failed allocation, which keeps what was read.
//
// Errors go to the list's error procedure with the toolkit's classes
// (command_window.h): a list that ends up empty because the directory cannot
// be read or nothing matches, and a list cut for want of memory, report the
// warning DirListWarning + the DOS result code; without a procedure the
// toolkit's default sounds the error beep. A warning is cleared after the
// report.
//
// Orders (DirOrder, each ascending; drive entries come first and ".." before
// every other entry in all three): OrderByName (then directories before
// files, then by name), OrderBySize (smaller first), OrderByTime (older first,
// time stamps compared unsigned); ties by name. Names compare without regard
// to case first, then byte by byte. A new order re-sorts the list and keeps
// its current entry.
//
// Keys while the list has the focus: Up/Down a line, PgUp/PgDn a page,
// Home/End the first/last entry (Left and Right are left to the dialog,
// which moves the focus). Typed characters search: the list moves to the
// first entry (in its order) whose name begins with the characters typed so
// far (any character, TypedChar), without regard to case (the upper-case
// table where CP437 holds the letter, else Unicode's simple case folding),
// up to 15 of them; a character that no longer
// matches starts a new search with itself, or is dropped when nothing begins
// with it; BkSp takes the last character back; any other command ends the
// search. Space or "+" (CmdToggle) marks or unmarks the current entry and
// moves down, where marking is allowed (the files list allows it by
// default, the others do not). Enter (CmdAccept) on a directory changes the
// path (".." goes up one level and lands on the directory it came from) and
// reads the list again; on a drive it makes the drive's root the list's
// path; on a file it is left to the dialog (the default button).
//
// Mouse: a click on an entry makes it current; a click on the current
// directory or drive entry of a list that had the focus already is Enter
// (the hook after the command then sees CmdAccept first). Dragging over the
// entries follows the pointer. On the scroll bar: the arrows move a line
// (repeating while held), the track above or below the slider a page, and
// dragging the slider jumps.
//
// Look (the list's own ColorSet, SetColors; the dialog's pairs serve only
// for the prompt): entries in pair 0, the current entry in pair 24 while the
// list has the focus and in pair 23 otherwise, scroll bar pairs 12 (track),
// 13 (slider), 14 (arrows). A row holds one blank, then a mark column (0xFB
// for a marked entry) where marking is allowed, then the entry's text from
// the format hook, then blanks; the text has the item width or what is left
// of the row, and a longer text is cut with a final "~". The scroll bar
// fills the last column: ▲ and ▼ (the toolkit's arrow characters), the slider
// and track characters given (18 and 177 by default).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "toolkit/dialogs/field.h"
#include "toolkit/host/dos_dir.h"
#include "toolkit/host/pstring.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/windows/command_window.h"

using DirEntry = SearchRec;

inline constexpr std::uint8_t AttrDrive = 0xF0;

// The warning a list reports: this plus the DOS result code.
inline constexpr int DirListWarning = 10000;
// The most characters search by typing collects.
inline constexpr std::size_t DirSearchMax = 15;

// The pairs of its colour set (SetColors) that a list draws its rows in.
namespace DirListColor {
inline constexpr std::size_t Text = 0;
inline constexpr std::size_t Current = 23;         // the current entry, the list without focus
inline constexpr std::size_t CurrentFocused = 24;  // the current entry, the list with the focus
}  // namespace DirListColor

// a before b.
using DirOrder = bool (*)(const DirEntry& a, const DirEntry& b);
bool OrderByName(const DirEntry& a, const DirEntry& b);
bool OrderBySize(const DirEntry& a, const DirEntry& b);
bool OrderByTime(const DirEntry& a, const DirEntry& b);

enum class DirListKind : std::uint8_t { Drives, Directories, Files };

class FieldHost;

class DirList : public DialogField {
 public:
  using Format = std::function<PString(const DirEntry& entry)>;

  // A list at dialog row/column, width columns (the scroll bar included)
  // and height rows; budget in bytes and item width as the program gives
  // them. Empty until ReadDirectory.
  DirList(DirListKind kind, int row, int column, int width, int height, std::size_t budget,
          int itemWidth);

  DirListKind Kind() const { return kind_; }
  std::size_t Budget() const { return budget_; }
  int ItemWidth() const { return itemWidth_; }

  void SetColors(const ColorSet& colours) { colours_ = colours; }
  const ColorSet& Colors() const { return colours_; }
  // The text of an entry (default: its name).
  void SetFormat(Format format);
  // The format hook gives UTF-8 text, shown by its columns (a file name's
  // characters as themselves); without a hook a name shows as its
  // characters then.
  void SetUtf8Format(bool on) { utf8Format_ = on; }
  PString FormatEntry(const DirEntry& entry) const;
  void SetScrollChars(std::uint8_t sliderChar, std::uint8_t backChar);
  void SetMarking(bool allowed);
  bool MarkingAllowed() const { return marking_; }
  // Re-sorts the list (keeping its current entry) and redraws it when dlg
  // is given and shown.
  void SetOrder(DirOrder order, FieldHost* dlg = nullptr);
  DirOrder Order() const { return order_; }

  void SetErrorProcedure(ErrorProcedure procedure) { errorProc_ = std::move(procedure); }
  void ReportError(int code, std::string_view message);
  int LastError() const { return lastError_; }

  // Sets path and mask, clears the marks, reads the entries with attrMask
  // and redraws the list when dlg is given and shown. False when the list
  // is empty because of an error or was cut (reported, see above).
  bool ReadDirectory(const PString& pathAndMask, std::uint8_t attrMask, FieldHost* dlg = nullptr);
  // Reads again with the present path, mask and attribute mask.
  bool Reread(FieldHost* dlg = nullptr) { return ReadDirectory(PathAndMask(), attrMask_, dlg); }
  const PString& Path() const { return path_; }  // absolute, one trailing "/"
  const PString& Mask() const { return mask_; }
  PString PathAndMask() const { return path_ + mask_; }
  std::uint8_t AttrMask() const { return attrMask_; }

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  const DirEntry& Entry(int i) const;
  bool IsMarked(int i) const;
  // The current entry's index; -1 when the list is empty.
  int Current() const { return items_.empty() ? -1 : current_; }
  int Top() const { return top_; }
  const DirEntry* CurrentEntry() const;
  // Makes entry i current (clamped), keeping it in view.
  void SetCurrent(int i);
  // The list's directory and the entry's name; a drive's root for a drive
  // entry; empty for a bad index.
  PString FullPath(int i) const;
  PString CurrentFullPath() const { return FullPath(Current()); }

  bool ToggleMark(int i);
  int MarkedCount() const;
  std::int64_t MarkedSize() const;
  std::int64_t TotalSize() const;
  const PString& SearchText() const { return search_; }  // UTF-8

  // Enter on the current entry (see above); false when it is no directory
  // or drive (nothing done).
  bool Accept(FieldHost* dlg);
  // Draws the list (its last known focus) when dlg is shown.
  void Redraw(FieldHost& dlg);

  bool CanFocus() const override { return !DisplayOnly(); }
  void Draw(FieldHost& dlg, bool focused) override;
  void Enter(FieldHost& dlg) override;
  void Leave(FieldHost& dlg) override;
  FieldResult HandleCommand(FieldHost& dlg, CommandCode command, KeyCode key) override;
  FieldResult HandleClick(FieldHost& dlg, CommandCode command, int row, int column) override;

 private:
  struct Item {
    DirEntry entry;
    bool marked = false;
  };
  int Rows() const { return Height(); }
  int TextStart() const { return marking_ ? 2 : 1; }
  int TextWidth() const;
  void Move(int delta);
  void Page(int delta);
  void Sort();
  void ReadDrives();
  bool Search(char32_t ch);
  int FindPrefix(const PString& prefix) const;
  int FindName(const PString& name) const;

  DirListKind kind_;
  std::size_t budget_;
  int itemWidth_;
  ColorSet colours_{};
  Format format_;
  bool utf8Format_ = false;
  void PutUtf8Entry(FieldHost& dlg, const PString& text, int row, int attr) const;
  std::uint8_t sliderChar_ = 18, backChar_ = 177;
  bool marking_;
  DirOrder order_ = OrderByName;
  ErrorProcedure errorProc_;
  int lastError_ = 0;
  PString path_ = "/";
  PString mask_ = "*.*";
  std::uint8_t attrMask_ = 0;
  std::vector<Item> items_;
  int current_ = 0;
  int top_ = 0;
  PString search_;
  bool focused_ = false;
  bool freshFocus_ = false;
};
