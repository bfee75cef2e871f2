// Directory lists (see dir_list.h).
//
// Design notes:
// - The list reads through the host's DOS directory search (FindFiles) and
//   keeps every entry it gets: DOS's budget of a few kilobytes cut a
//   directory at a few hundred names, a host directory of thousands must
//   stay reachable, also by search by typing. The budget is only recorded.
// - Paths are tidied lexically and names compared without regard to case
//   by dir_path.h.
// - Search by typing looks from the first entry, so the same keys always
//   find the same entry.
#include "toolkit/dialogs/dir_list.h"

#include <algorithm>
#include <new>

#include "toolkit/dialogs/dir_path.h"
#include "toolkit/dialogs/field_host.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/dos_file.h"
#include "toolkit/host/home_dir.h"
#include "toolkit/host/text_columns.h"
#include "toolkit/host/unicode_text.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/text.h"
#include "toolkit/terminal/timer.h"
#include "toolkit/windows/scroll_bar.h"

namespace {

// Indexes into colours_ for Draw. The current entry has one pair while the list holds the focus
// and another while it does not, so the position stays visible either way.
constexpr std::size_t TextPair = DirListColor::Text,
                      CurrentFocusedPair = DirListColor::CurrentFocused,
                      CurrentPair = DirListColor::Current;
constexpr std::uint8_t MarkChar = 0xFB;

bool IsDrive(const DirEntry& e) {
  return e.attr == AttrDrive;
}
bool IsDirectory(const DirEntry& e) {
  return !IsDrive(e) && (e.attr & AttrDirectory) != 0;
}

// 0 drives, 1 "..", 2 everything else.
int Rank(const DirEntry& e) {
  if (IsDrive(e)) return 0;
  if (e.name == "..") return 1;
  return 2;
}

bool NameBefore(const DirEntry& a, const DirEntry& b) {
  return CompareNames(a.name, b.name) < 0;
}

// Cuts by bytes, which is right only for text with one byte per column; UTF-8 entries go through
// PutUtf8Entry instead. With width 8, "LONGNAME.TXT" becomes "LONGNAM~".
PString FitText(const PString& text, int width) {
  if (width <= 0) return {};
  const auto w = static_cast<std::size_t>(width);
  if (text.size() <= w) return text;
  return text.substr(0, w - 1) + "~";
}

}  // namespace

// Each order compares Rank first, so drives and ".." stay on top whatever the key. Here
// directories then come before files.
bool OrderByName(const DirEntry& a, const DirEntry& b) {
  if (Rank(a) != Rank(b)) return Rank(a) < Rank(b);
  if (IsDirectory(a) != IsDirectory(b)) return IsDirectory(a);
  return NameBefore(a, b);
}

bool OrderBySize(const DirEntry& a, const DirEntry& b) {
  // Unlike OrderByName this does not group directories: below ".." they mix with files by size,
  // and equal sizes fall back to the name.
  if (Rank(a) != Rank(b)) return Rank(a) < Rank(b);
  if (a.size != b.size) return a.size < b.size;
  return NameBefore(a, b);
}

bool OrderByTime(const DirEntry& a, const DirEntry& b) {
  if (Rank(a) != Rank(b)) return Rank(a) < Rank(b);
  if (a.time != b.time) return a.time < b.time;  // both unsigned
  return NameBefore(a, b);
}

DirList::DirList(DirListKind kind, int row, int column, int width, int height, std::size_t budget,
                 int itemWidth)
    : DialogField(row, column, width, height),
      kind_(kind),
      budget_(budget),
      itemWidth_(itemWidth),
      marking_(kind == DirListKind::Files) {
  // Only the starting value: ReadDirectory replaces it with the mask it is given, and Accept hands
  // that on when it changes directory.
  attrMask_ = kind == DirListKind::Directories ? AttrDirectory : 0x2F;
}

void DirList::SetFormat(Format format) {
  format_ = std::move(format);
}

PString DirList::FormatEntry(const DirEntry& entry) const {
  // A custom format takes precedence, but Draw still follows utf8Format_: with it set the function
  // must return UTF-8, otherwise text with one byte per column.
  if (format_) return format_(entry);
  return utf8Format_ ? Utf8TextOfHostName(entry.name) : TextOfHostName(entry.name);
}

void DirList::SetScrollChars(std::uint8_t sliderChar, std::uint8_t backChar) {
  sliderChar_ = sliderChar;
  backChar_ = backChar;
}

void DirList::SetMarking(bool allowed) {
  // Withdrawing the permission also clears existing marks, so MarkedCount and MarkedSize drop to
  // zero.
  marking_ = allowed;
  if (!allowed)
    for (Item& it : items_) it.marked = false;
}

void DirList::SetOrder(DirOrder order, FieldHost* dlg) {
  if (order == nullptr) order = OrderByName;
  order_ = order;
  // Sorting moves the items, so the current entry is remembered by a copy of its name; a pointer
  // or an index would afterwards mean another entry. Marks travel with their items.
  const PString name = CurrentEntry() != nullptr ? CurrentEntry()->name : PString();
  Sort();
  SetCurrent(name.empty() ? 0 : std::max(0, FindName(name)));
  if (dlg != nullptr) Redraw(*dlg);
}

// A code whose last four digits are zero is stored but not reported. Others go to errorProc_ or,
// without one, to a beep. Codes from 10000 to 39999 are forgotten once reported: 10005 leaves
// lastError_ at 0, while 40005 stays.
void DirList::ReportError(int code, std::string_view message) {
  lastError_ = code;
  if (code % 10000 == 0) return;
  const PString text = Cut(message, 255);
  if (errorProc_)
    errorProc_(0, lastError_, text);
  else
    ErrorBeep();
  if (lastError_ >= 10000 && lastError_ < 40000) lastError_ = 0;
}

void DirList::Sort() {
  // Stable, so names that differ only in case, which the orders treat as equal, keep the sequence
  // in which the search returned them.
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const Item& a, const Item& b) { return order_(a.entry, b.entry); });
}

// Makes at most two entries, "/" and "~", without searching a disk. "~" is left out if there is no
// home directory or if it is "/" itself, which would list the same place twice.
void DirList::ReadDrives() {
  items_.clear();
  items_.push_back(Item{DirEntry{AttrDrive, 0, 0, "/"}, false});
  const std::string home = HomeDirectory();
  if (!home.empty() && home != "/") items_.push_back(Item{DirEntry{AttrDrive, 0, 0, "~"}, false});
  current_ = 0;
  if (items_.size() > 1) {
    const PString root = DriveRoot("~");
    // Starts on "~" if the present path lies at or below the home root, else on "/".
    if (path_.compare(0, root.size(), root) == 0) current_ = 1;
  }
}

bool DirList::ReadDirectory(const PString& pathAndMask, std::uint8_t attrMask, FieldHost* dlg) {
  PString dir, mask;
  const std::size_t slash = pathAndMask.rfind('/');
  if (slash == PString::npos) {
    mask = pathAndMask;
  } else {
    dir = pathAndMask.substr(0, slash + 1);
    mask = pathAndMask.substr(slash + 1);
  }
  // A trailing "." or ".." names a directory, not a mask: "a/.." becomes the directory "a/../"
  // with an empty mask, which then turns into "*.*".
  if (mask == "." || mask == "..") {
    dir += mask + "/";
    mask.clear();
  }
  if (mask.empty()) mask = "*.*";
  // FullPath, Accept and the searches below append names straight to path_, so it must be stored
  // in a form that allows this.
  path_ = TidyDirectory(dir);
  mask_ = mask;
  attrMask_ = attrMask;
  search_.clear();
  current_ = 0;
  top_ = 0;

  bool ok = true;
  if (kind_ == DirListKind::Drives) {
    ReadDrives();
  } else {
    DosResult result = DosOk;
    // If memory runs out while entries are being copied, those already in items_ remain and are
    // sorted and shown.
    try {
      items_.clear();
      std::vector<SearchRec> found;
      // A directory list searches for "*" and ignores mask_, which is still kept so that Accept
      // can pass it on.
      if (kind_ == DirListKind::Directories)
        result = FindFiles(path_ + "*", attrMask | AttrDirectory, found);
      else
        result = FindFiles(path_ + mask_, attrMask & ~AttrDirectory, found);
      items_.reserve(found.size());
      for (SearchRec& rec : found) {
        const bool isDir = (rec.attr & AttrDirectory) != 0;
        const bool keep = kind_ == DirListKind::Directories
                              ? isDir
                              : !isDir && (rec.attr & (AttrSystem | AttrVolume)) == 0;
        if (keep) items_.push_back(Item{std::move(rec), false});
      }
      // A search can succeed and yet leave nothing after the filter; that is then reported as file
      // not found instead of with DosOk.
      if (items_.empty() && result == DosOk) result = DosFileNotFound;
    } catch (const std::bad_alloc&) {
      result = DosNotEnoughMemory;
    }
    Sort();
    // Tested before the empty list, since running out of memory can also leave the list empty and
    // must keep its own message.
    if (result == DosNotEnoughMemory) {
      ReportError(DirListWarning + result, "Zu wenig Speicher: Liste gek\x81rzt");
      ok = false;
    } else if (items_.empty()) {
      ReportError(DirListWarning + result, "Verzeichnis nicht lesbar oder leer");
      ok = false;
    }
  }
  // ReadDrives may have chosen the second entry; for the other kinds current_ is still 0.
  SetCurrent(current_);
  if (dlg != nullptr) Redraw(*dlg);
  return ok;
}

// An index out of range yields a shared empty entry, so callers need no check of their own. A
// reference to a real entry lasts only until the list is read or sorted again.
const DirEntry& DirList::Entry(int i) const {
  static const DirEntry none;
  return i >= 0 && i < Count() ? items_[static_cast<std::size_t>(i)].entry : none;
}

bool DirList::IsMarked(int i) const {
  return i >= 0 && i < Count() && items_[static_cast<std::size_t>(i)].marked;
}

const DirEntry* DirList::CurrentEntry() const {
  return items_.empty() ? nullptr : &items_[static_cast<std::size_t>(current_)].entry;
}

// Every change of position goes through here. It keeps the current entry inside the list and the
// window: with 10 rows and top_ 0, moving to entry 15 sets top_ to 6. An empty list has both at 0.
void DirList::SetCurrent(int i) {
  const int n = Count();
  if (n == 0) {
    current_ = top_ = 0;
    return;
  }
  current_ = std::clamp(i, 0, n - 1);
  if (current_ < top_) top_ = current_;
  if (current_ >= top_ + Rows()) top_ = current_ - Rows() + 1;
  // Keeps the last page full: 12 entries in 10 rows allow top_ to be 2 at most.
  top_ = std::clamp(top_, 0, std::max(0, n - Rows()));
}

void DirList::Move(int delta) {
  if (!items_.empty()) SetCurrent(current_ + delta);
}

// Shifts window and current entry together, so the entry keeps its screen row: with 10 rows, top_
// 0 and entry 3 become 10 and 13. Near the ends both are clamped.
void DirList::Page(int delta) {
  const int n = Count();
  if (n == 0) return;
  top_ = std::clamp(top_ + delta, 0, std::max(0, n - Rows()));
  SetCurrent(current_ + delta);
}

PString DirList::FullPath(int i) const {
  if (i < 0 || i >= Count()) return {};
  const DirEntry& e = Entry(i);
  if (IsDrive(e)) return DriveRoot(e.name);
  return path_ + e.name;
}

bool DirList::ToggleMark(int i) {
  if (!marking_ || i < 0 || i >= Count()) return false;
  Item& it = items_[static_cast<std::size_t>(i)];
  it.marked = !it.marked;
  return true;
}

int DirList::MarkedCount() const {
  return static_cast<int>(
      std::count_if(items_.begin(), items_.end(), [](const Item& it) { return it.marked; }));
}

std::int64_t DirList::MarkedSize() const {
  // Summed in 64 bits, as many files together can exceed what 32 bits hold.
  std::int64_t s = 0;
  for (const Item& it : items_)
    if (it.marked) s += it.entry.size;
  return s;
}

std::int64_t DirList::TotalSize() const {
  std::int64_t s = 0;
  for (const Item& it : items_) s += it.entry.size;
  return s;
}

namespace {

// One element per character, so that lengths and positions count characters, not bytes. A byte
// that is not valid UTF-8 is taken as its CP437 glyph.
std::u32string CharsOf(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const Utf8Char c = DecodeUtf8Char(utf8.substr(i));
    out.push_back(c.Valid() ? c.cp : GlyphOfByte(static_cast<std::uint8_t>(utf8[i])));
    i += c.length;
  }
  return out;
}

// Typed letters find a name without regard to case: by the upper-case table
// where CP437 holds both (é finds E), by Unicode's simple case folding for
// every other script.
bool SameLetter(char32_t a, char32_t b) {
  if (SimpleCaseFold(a) == SimpleCaseFold(b)) return true;
  std::uint8_t x = 0, y = 0;
  return UnicodeToCp437(a, x) && UnicodeToCp437(b, y) && UpperChar(x) == UpperChar(y);
}

}  // namespace

// prefix: UTF-8, the characters typed.
int DirList::FindPrefix(const PString& prefix) const {
  // Returns the first match in the present order. An empty prefix matches entry 0, so
  // HandleCommand does not ask with one.
  const std::u32string typed = CharsOf(prefix);
  for (int i = 0; i < Count(); ++i) {
    const std::u32string name = CharsOf(Utf8TextOfHostName(Entry(i).name));
    if (name.size() < typed.size()) continue;
    std::size_t k = 0;
    while (k < typed.size() && SameLetter(name[k], typed[k])) ++k;
    if (k == typed.size()) return i;
  }
  return -1;
}

// Compares exactly, including case, unlike FindPrefix.
int DirList::FindName(const PString& name) const {
  for (int i = 0; i < Count(); ++i)
    if (Entry(i).name == name) return i;
  return -1;
}

// Tries the keys so far plus the new one, then the new one alone. With "alpha" and "beta", "a"
// finds "alpha"; a following "b" finds nothing as "ab" and so starts afresh at "beta". If both
// fail, the search text and position stay as they were.
bool DirList::Search(char32_t ch) {
  if (CharsOf(search_).size() >= DirSearchMax) return false;
  PString alone;
  AppendUtf8(alone, ch);
  const PString longer = search_ + alone;
  int i = FindPrefix(longer);
  if (i >= 0) {
    search_ = longer;
  } else {
    i = FindPrefix(alone);
    if (i < 0) return false;
    search_ = alone;
  }
  SetCurrent(i);
  return true;
}

bool DirList::Accept(FieldHost* dlg) {
  // Points into items_, which ReadDirectory clears, so target and cameFrom are built completely
  // before that call.
  const DirEntry* e = CurrentEntry();
  if (e == nullptr || (!IsDrive(*e) && !IsDirectory(*e))) return false;
  PString target, cameFrom;
  if (IsDrive(*e)) {
    target = DriveRoot(e->name);
  } else if (e->name == "..") {
    // Going up, the name of the directory just left is kept so that the position can return to it
    // in the parent's list.
    cameFrom = LastLevel(path_);
    target = TidyDirectory(path_ + "..");
  } else {
    target = path_ + e->name + "/";
  }
  if (kind_ == DirListKind::Drives) {
    // A drive list only records the chosen root; its own entries stay.
    path_ = target;
  } else {
    // Without a dialog, so that the screen is drawn once, after the position is settled.
    ReadDirectory(target + mask_, attrMask_, nullptr);
    if (!cameFrom.empty()) {
      const int i = FindName(cameFrom);
      if (i >= 0) SetCurrent(i);
    }
  }
  if (dlg != nullptr) Redraw(*dlg);
  return true;
}

int DirList::TextWidth() const {
  // Leaves out the scroll bar column and the cells before the text: with Width() 20 and
  // TextStart() 2, at most 17 columns.
  return std::max(0, std::min(itemWidth_, Width() - 1 - TextStart()));
}

// A UTF-8 entry in the text's columns, cut with a final "~" as FitText cuts.
void DirList::PutUtf8Entry(FieldHost& dlg, const PString& text, int row, int attr) const {
  const int width = TextWidth();
  const int column = Column() + TextStart();
  if (width <= 0 || row < 1 || row > dlg.Height() || column > dlg.Width()) return;
  const int screenRow = dlg.ScreenRow(row), screenColumn = dlg.ScreenColumn(column);
  const auto a = static_cast<std::uint8_t>(attr);
  if (TextColumns(text) <= width) {
    PutUtf8Text(text, width, screenRow, screenColumn, a);
    return;
  }
  // A double-width character may not fit before the cut; padding to width - 1 still puts the "~"
  // in the last column.
  PutUtf8Text(CutToColumns(text, width - 1), width - 1, screenRow, screenColumn, a);
  PutText("~", screenRow, screenColumn + width - 1, a);
}

void DirList::Redraw(FieldHost& dlg) {
  if (dlg.IsShown()) Draw(dlg, focused_);
}

void DirList::Draw(FieldHost& dlg, bool focused) {
  // Remembered because Redraw has no focus argument and repeats the last state.
  focused_ = focused;
  DrawPrompt(dlg, focused);
  const int rowWidth = Width() - 1;  // the last column is the scroll bar
  if (rowWidth > 0) {
    for (int r = 0; r < Rows(); ++r) {
      const int i = top_ + r;
      PString line(static_cast<std::size_t>(rowWidth), ' ');
      std::uint8_t attr = colours_.Attr(TextPair);
      if (i < Count()) {
        if (i == current_) attr = colours_.Attr(focused ? CurrentFocusedPair : CurrentPair);
        if (marking_ && IsMarked(i) && rowWidth > 1) line[1] = static_cast<char>(MarkChar);
        if (!utf8Format_) {
          const PString text = FitText(FormatEntry(Entry(i)), TextWidth());
          line.replace(static_cast<std::size_t>(TextStart()), text.size(), text);
          line.resize(static_cast<std::size_t>(rowWidth), ' ');
        }
      }
      // Writes the whole row first, with blanks, mark and colour; a UTF-8 entry must follow, or
      // these blanks would cover it.
      dlg.PutInner(line, Row() + r, Column(), attr);
      if (utf8Format_ && i < Count()) PutUtf8Entry(dlg, FormatEntry(Entry(i)), Row() + r, attr);
    }
  }
  ScrollBar bar(true, dlg.ScreenRow(Row()), dlg.ScreenColumn(Column() + Width() - 1), Rows(),
                sliderChar_, backChar_);
  bar.SetRange(0, std::max(0, Count() - 1));
  bar.SetValue(std::max(0, Current()));
  bar.Draw(ScrollBarAttrs{colours_.Attr(ColorIndex::ScrollBar),
                          colours_.Attr(ColorIndex::ScrollSlider),
                          colours_.Attr(ColorIndex::ScrollArrows)});
}

void DirList::Enter(FieldHost&) {
  focused_ = true;
  // Lets HandleClick tell the click that brought the focus from a later one.
  freshFocus_ = true;
  search_.clear();
}

void DirList::Leave(FieldHost&) {
  focused_ = false;
  freshFocus_ = false;
  search_.clear();
}

FieldResult DirList::HandleCommand(FieldHost& dlg, CommandCode command, KeyCode key) {
  freshFocus_ = false;
  // Any command but typing and erasing ends the search, so the next letter begins a new one.
  if (command != CmdChar && command != CmdDeleteLeft) search_.clear();
  switch (command) {
    case CmdLineUp:
      Move(-1);
      return FieldResult::Handled;
    case CmdLineDown:
      Move(1);
      return FieldResult::Handled;
    case CmdPageUp:
      Page(-Rows());
      return FieldResult::Handled;
    case CmdPageDown:
      Page(Rows());
      return FieldResult::Handled;
    case CmdLeftEdge:
      SetCurrent(0);
      return FieldResult::Handled;
    case CmdRightEdge:
      // On an empty list this passes -1, which SetCurrent accepts.
      SetCurrent(Count() - 1);
      return FieldResult::Handled;
    case CmdChar: {
      const auto ch = static_cast<std::uint8_t>(key & 0xFF);
      // A key code holds one byte: below 0x80 it is the character itself, above it is CP437, so
      // 0x82 becomes é. Other characters come from TypedChar().
      Search(key == TypedCharKey ? TypedChar() : ch < 0x80 ? char32_t{ch} : Cp437ToUnicode(ch));
      return FieldResult::Handled;
    }
    case CmdDeleteLeft:
      if (!search_.empty()) {
        // The last character typed.
        while (search_.size() > 1 && (static_cast<std::uint8_t>(search_.back()) & 0xC0) == 0x80)
          search_.pop_back();
        search_.pop_back();
        // Looks from the top again, so erasing can move back to an earlier entry. With nothing
        // left, the position stays.
        const int i = search_.empty() ? -1 : FindPrefix(search_);
        if (i >= 0) SetCurrent(i);
      }
      return FieldResult::Handled;
    case CmdToggle:
      if (!marking_) return FieldResult::NotMine;
      // Steps on after marking, so repeated toggles mark a run of entries.
      if (ToggleMark(Current())) Move(1);
      return FieldResult::Handled;
    case CmdAccept:
      return Accept(&dlg) ? FieldResult::Handled : FieldResult::NotMine;
    default:
      return FieldResult::NotMine;
  }
}

FieldResult DirList::HandleClick(FieldHost& dlg, CommandCode command, int row, int column) {
  const bool hadFocus = !freshFocus_;
  freshFocus_ = false;
  search_.clear();
  const int along = row - Row();
  if (column == Column() + Width() - 1) {  // the scroll bar
    // The end cells are the arrows. A CmdMouseEvent there is consumed without moving.
    if (along == 0 || along == Rows() - 1) {
      if (command != CmdMouseEvent) Move(along == 0 ? -1 : 1);
      return FieldResult::Handled;
    }
    ScrollBar bar(true, dlg.ScreenRow(Row()), dlg.ScreenColumn(column), Rows(), sliderChar_,
                  backChar_);
    bar.SetRange(0, std::max(0, Count() - 1));
    bar.SetValue(std::max(0, Current()));
    const int sr = dlg.ScreenRow(row), sc = dlg.ScreenColumn(column);
    const ScrollBar::Part part = bar.Hit(sr, sc);
    // A CmdMouseEvent follows the pointer's position on the bar, whichever part it is over.
    if (command == CmdMouseEvent || part == ScrollBar::Part::Slider) {
      SetCurrent(static_cast<int>(bar.ValueAt(sr, sc)));
    } else if (part == ScrollBar::Part::Track) {
      // Track cells are counted from below the upper arrow, hence the - 1: above the slider pages
      // up, otherwise down.
      Page(along - 1 < bar.SliderCell() ? -Rows() : Rows());
    }
    return FieldResult::Handled;
  }
  const int i = top_ + along;
  if (along < 0 || i >= Count()) return FieldResult::Handled;
  if (command == CmdMouseSelect) {
    const DirEntry& e = Entry(i);
    // Opens only an entry that was already current in a list that already had the focus, so a
    // first click merely selects.
    if (hadFocus && i == current_ && (IsDrive(e) || IsDirectory(e))) {
      Accept(&dlg);
      AfterCommand(dlg, CmdAccept);
    } else {
      SetCurrent(i);
    }
  } else if (command == CmdMouseEvent) {
    SetCurrent(i);
  }
  return FieldResult::Handled;
}
