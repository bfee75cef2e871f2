// Entry fields: in-place editing of a bound PString (see entry_field.h).
#include "toolkit/dialogs/entry_field.h"

#include <algorithm>

#include "toolkit/dialogs/field_host.h"
#include "toolkit/host/cp437.h"
#include "toolkit/host/text_columns.h"
#include "toolkit/host/unicode_text.h"
#include "toolkit/terminal/keyboard.h"
#include "toolkit/terminal/text.h"

namespace {

// Shared by all entry fields: switching it in one field holds for the next one too.
bool insertMode = true;

bool Blank(char c) {
  return c == ' ';
}

}  // namespace

bool EntryField::InsertMode() {
  return insertMode;
}
void EntryField::SetInsertMode(bool on) {
  insertMode = on;
}

// The field edits the caller's string in place through a pointer, so value must outlive the field.
// A length below 1 is raised to 1.
EntryField::EntryField(std::string_view mask, int row, int column, int width, int length,
                       PString& value)
    : DialogField(row, column, width, 1),
      mask_(Cut(mask, 255)),
      length_(std::max(length, 1)),
      value_(&value) {}

bool EntryField::Utf8() const {
  return (Options() & FieldOption::Utf8Text) != 0;
}

// Positions are byte offsets. In a UTF-8 field a step covers a whole cluster, so a letter and its
// combining marks are never split; at the end it stays put.
int EntryField::After(int at) const {
  const int len = static_cast<int>(value_->size());
  if (at >= len) return len;
  return Utf8() ? static_cast<int>(ClusterEnd(*value_, static_cast<std::size_t>(at))) : at + 1;
}

int EntryField::Before(int at) const {
  if (at <= 0) return 0;
  return Utf8() ? static_cast<int>(ClusterStartBefore(*value_, static_cast<std::size_t>(at)))
                : at - 1;
}

// Needs from <= to: a negative difference cast to size_t would take in the rest of the text.
int EntryField::Columns(int from, int to) const {
  if (!Utf8()) return to - from;
  return static_cast<int>(TextColumns(std::string_view(*value_).substr(
      static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))));
}

int EntryField::CharCount(std::string_view text) const {
  if (!Utf8()) return static_cast<int>(text.size());
  int n = 0;
  for (std::size_t at = 0; at < text.size(); at = ClusterEnd(text, at)) ++n;
  return n;
}

// Called after each change of text or cursor. Scrolling stops with less than Width() columns
// before the cursor, which leaves it a cell of its own: width 10 and the cursor at 12 of 12
// single-column characters give offset 3.
void EntryField::KeepInView() {
  const int len = static_cast<int>(value_->size());
  cursor_ = std::clamp(cursor_, 0, len);
  if (Utf8() && cursor_ < len && cursor_ > 0)
    cursor_ = Before(After(cursor_));  // at a cluster's start
  const int w = std::max(Width(), 1);
  if (cursor_ < offset_) offset_ = cursor_;
  while (offset_ < cursor_ && Columns(offset_, cursor_) >= w) offset_ = After(offset_);
  offset_ = std::clamp(offset_, 0, std::max(0, len));
}

void EntryField::Trim() {
  while (!value_->empty() && value_->back() == ' ') value_->pop_back();
  // The cursor may have stood in the blanks just removed.
  KeepInView();
}

void EntryField::Draw(FieldHost& dlg, bool focused) {
  DrawPrompt(dlg, focused);
  const std::size_t pair = DisplayOnly() ? DialogColor::Text
                           : focused     ? DialogColor::EntryFocused
                                         : DialogColor::Entry;
  if (focused) KeepInView();
  // Without the focus a field shows its text from the start, wherever editing had scrolled to.
  const int from = focused ? offset_ : 0;
  PString shown = from < static_cast<int>(value_->size())
                      ? value_->substr(static_cast<std::size_t>(from))
                      : PString();
  // The field is blanked first because the text may be shorter than before. PutUtf8Text gets
  // screen coordinates, so the row and the room are limited to the dialog here: column 50 of 56
  // leaves 7 columns.
  if (Utf8()) {
    dlg.PutInner(PString(static_cast<std::size_t>(Width()), ' '), Row(), Column(), dlg.Attr(pair));
    const int room = std::min(Width(), dlg.Width() - Column() + 1);
    if (Row() >= 1 && Row() <= dlg.Height() && room > 0)
      PutUtf8Text(shown, room, dlg.ScreenRow(Row()), dlg.ScreenColumn(Column()), dlg.Attr(pair));
    return;
  }
  shown = Cut(shown, static_cast<std::size_t>(Width()));
  shown.resize(static_cast<std::size_t>(Width()), ' ');
  dlg.PutInner(shown, Row(), Column(), dlg.Attr(pair));
}

bool EntryField::CursorAt(int& row, int& column) const {
  if (DisplayOnly()) return false;
  row = Row();
  column = Column() + std::min(Columns(offset_, cursor_), std::max(Width() - 1, 0));
  return true;
}

// A value longer than the field allows loses its tail on entry. The copy for CmdRestore is taken
// after that cut, so restoring brings back the shortened text.
void EntryField::Enter(FieldHost&) {
  if (CharCount(*value_) > length_) {
    int end = 0;
    for (int n = 0; n < length_; ++n) end = After(end);
    value_->resize(static_cast<std::size_t>(end));
  }
  original_ = *value_;
  cursor_ = static_cast<int>(value_->size());
  offset_ = 0;
  fresh_ = true;
  KeepInView();
}

void EntryField::Leave(FieldHost&) {
  if (Options() & FieldOption::TrimTrailing) Trim();
  fresh_ = false;
  // Comes after Trim, whose KeepInView can move the offset again.
  offset_ = 0;
}

void EntryField::RunEnded(FieldHost&) {
  if (Options() & FieldOption::TrimTrailing) Trim();
}

// Works on a copy and commits it only if it fits. With length 5 and five characters, a sixth is
// refused, while a combining mark keeps the count at 5 and goes in. Replacing on the first key
// empties the text beforehand, so one character always fits then.
void EntryField::Typed(char32_t ch) {
  PString& t = *value_;
  std::string typed;
  if (Utf8()) {
    AppendUtf8(typed, ch);
  } else {
    if (ch > 0xFF) return;  // CharOf gives CP437 bytes here
    typed.assign(1, static_cast<char>(ch));
  }
  if (fresh_ && (Options() & FieldOption::ReplaceOnType)) {
    t.clear();
    cursor_ = 0;
  }
  fresh_ = false;
  const std::size_t at = static_cast<std::size_t>(cursor_);
  PString edited = t;
  if (insertMode || at >= t.size()) {
    edited.insert(at, typed);
  } else {
    // Overwriting takes out the whole character under the cursor, which may be several bytes.
    edited.replace(at, static_cast<std::size_t>(After(cursor_)) - at, typed);
  }
  // Full: the character is refused (a mark joining the character before it
  // adds none).
  if (CharCount(edited) > length_ && CharCount(edited) > CharCount(t)) return;
  t = std::move(edited);
  cursor_ += static_cast<int>(typed.size());
}

// The character of a key for this field: Unicode in a UTF-8 field, the
// keyboard's CP437 byte in a CP437 one (0: none).
char32_t EntryField::CharOf(KeyCode key) const {
  if (key == TypedCharKey) return Utf8() ? TypedChar() : 0;
  const auto low = static_cast<std::uint8_t>(key & 0xFF);
  // Such a byte is a CP437 code, not UTF-8, and has to be converted before it goes into the text.
  if (Utf8() && low >= 0x80) return Cp437ToUnicode(low);
  return low;
}

FieldResult EntryField::HandleCommand(FieldHost&, CommandCode command, KeyCode key) {
  PString& t = *value_;
  const int len = static_cast<int>(t.size());
  // Clamped because the program can shorten the bound string while the field holds an old cursor.
  const std::size_t at = static_cast<std::size_t>(std::clamp(cursor_, 0, len));
  switch (command) {
    case CmdToggle:  // Space and "+" toggle check boxes; here they are characters
      // A key without a printable character in its low byte is left to the dialog.
      if ((key & 0xFF) < 0x20) return FieldResult::NotMine;
      [[fallthrough]];
    case CmdChar:
      // These cases return before the common end, because Typed must still see fresh_ set; it
      // clears it itself.
      if (const char32_t ch = CharOf(key); ch != 0) Typed(ch);
      KeepInView();
      return FieldResult::Handled;
    case CmdCtrlChar: {
      // Reads the next key directly, so a key that is otherwise a command can be entered as a
      // character.
      const char32_t ch = CharOf(NextKey());
      if (ch != 0) Typed(ch);
      KeepInView();
      return FieldResult::Handled;
    }
    case CmdLeft:
      cursor_ = Before(cursor_);
      break;
    case CmdRight:
      cursor_ = After(cursor_);
      break;
    case CmdLeftEdge:
      cursor_ = 0;
      break;
    case CmdRightEdge:
      cursor_ = len;
      break;
    case CmdLeft10: {
      // Skips blanks, then the word before them: in "ab cd" the cursor goes from 5 to 3, then to
      // 0.
      int p = cursor_;
      while (p > 0 && Blank(t[static_cast<std::size_t>(p - 1)])) --p;
      while (p > 0 && !Blank(t[static_cast<std::size_t>(p - 1)])) --p;
      cursor_ = p;
      break;
    }
    case CmdRight10: {
      // The mirror image: over the rest of the word, then the blanks, from 0 to 3 in "ab cd".
      int p = cursor_;
      while (p < len && !Blank(t[static_cast<std::size_t>(p)])) ++p;
      while (p < len && Blank(t[static_cast<std::size_t>(p)])) ++p;
      cursor_ = p;
      break;
    }
    case CmdDeleteLeft:
      if (cursor_ > 0) {
        const int from = Before(cursor_);
        t.erase(static_cast<std::size_t>(from), at - static_cast<std::size_t>(from));
        cursor_ = from;
      }
      break;
    case CmdDeleteChar:
      if (at < t.size()) t.erase(at, static_cast<std::size_t>(After(cursor_)) - at);
      break;
    case CmdDeleteLine:
      t.clear();
      cursor_ = 0;
      break;
    case CmdDeleteWord: {
      // Takes the rest of the word and the blanks after it: "ab cd" becomes "cd" from position 0,
      // but "abcd" from position 2, where only the blank goes.
      std::size_t end = at;
      if (end < t.size() && !Blank(t[end]))
        while (end < t.size() && !Blank(t[end])) ++end;
      while (end < t.size() && Blank(t[end])) ++end;
      t.erase(at, end - at);
      break;
    }
    case CmdDeleteToEnd:
      t.erase(at);
      break;
    case CmdDeleteToStart:
      t.erase(0, at);
      cursor_ = 0;
      break;
    case CmdInsertToggle:
      insertMode = !insertMode;
      break;
    case CmdRestore:
      t = original_;
      cursor_ = static_cast<int>(t.size());
      break;
    default:
      return FieldResult::NotMine;
  }
  // After any of these commands the next character edits the text instead of replacing it.
  fresh_ = false;
  KeepInView();
  return FieldResult::Handled;
}

FieldResult EntryField::HandleClick(FieldHost&, CommandCode command, int, int column) {
  if (command == CmdMouseSelect) {
    // Steps over the characters that end at or before the pointer: in a field at column 10, a
    // click on column 12 passes two single-column characters. A click on either half of a wide
    // character lands at its start.
    int at = offset_;
    const int len = static_cast<int>(value_->size());
    while (at < len && Columns(offset_, After(at)) <= column - Column()) at = After(at);
    cursor_ = std::clamp(at, 0, len);
    fresh_ = false;
    KeepInView();
  }
  return FieldResult::Handled;
}
