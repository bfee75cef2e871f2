// Entry fields: in-place editing of a bound PString (see entry_field.h).
#include "toolkit/dialogs/entry_field.h"

#include <algorithm>

#include "toolkit/dialogs/dialog.h"
#include "toolkit/terminal/text.h"

namespace {

// One setting for all entry fields: toggling it in one field changes typing in the others, and it
// outlasts the dialog.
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

// The field edits the caller's string directly and does not own it, so value must outlive the
// field.
EntryField::EntryField(std::string_view mask, int row, int column, int width, int length,
                       PString& value)
    : DialogField(row, column, width, 1),
      mask_(Cut(mask, 255)),
      length_(std::max(length, 1)),
      value_(&value) {}

// Keeps the cursor within 0..size, where size means behind the last character, and scrolls no
// further than needed: with width 10 and offset 0, a cursor at 12 moves the offset to 3. To be
// called after each change to the text or the cursor.
void EntryField::KeepInView() {
  const int len = static_cast<int>(value_->size());
  cursor_ = std::clamp(cursor_, 0, len);
  const int w = std::max(Width(), 1);
  if (cursor_ < offset_) offset_ = cursor_;
  if (cursor_ >= offset_ + w) offset_ = cursor_ - w + 1;
  offset_ = std::clamp(offset_, 0, std::max(0, len));
}

void EntryField::Trim() {
  while (!value_->empty() && value_->back() == ' ') value_->pop_back();
  // The cursor may have stood in the blanks just removed.
  KeepInView();
}

void EntryField::Draw(Dialog& dlg, bool focused) {
  DrawPrompt(dlg, focused);
  const std::size_t pair = DisplayOnly() ? DialogColor::Text
                           : focused     ? DialogColor::EntryFocused
                                         : DialogColor::Entry;
  if (focused) KeepInView();
  // Without the focus the text shows from its start, however far it was scrolled.
  const int from = focused ? offset_ : 0;
  PString shown = from < static_cast<int>(value_->size())
                      ? value_->substr(static_cast<std::size_t>(from))
                      : PString();
  shown = Cut(shown, static_cast<std::size_t>(Width()));
  // Blanks up to the full width wipe out what a longer text left on the screen.
  shown.resize(static_cast<std::size_t>(Width()), ' ');
  dlg.PutInner(shown, Row(), Column(), dlg.Attr(pair));
}

bool EntryField::CursorAt(int& row, int& column) const {
  if (DisplayOnly()) return false;
  row = Row();
  column = Column() + std::min(cursor_ - offset_, std::max(Width() - 1, 0));
  return true;
}

void EntryField::Enter(Dialog&) {
  // Text beyond the length is lost on entering, and as original_ is taken afterwards, CmdRestore
  // does not bring it back.
  if (static_cast<int>(value_->size()) > length_) value_->resize(static_cast<std::size_t>(length_));
  original_ = *value_;
  cursor_ = static_cast<int>(value_->size());
  offset_ = 0;
  fresh_ = true;
  // Scrolls from 0 to the cursor at the end: 15 characters in width 10 give offset 6.
  KeepInView();
}

void EntryField::Leave(Dialog&) {
  if (Options() & FieldOption::TrimTrailing) Trim();
  fresh_ = false;
  // Must follow Trim, whose KeepInView can set an offset again.
  offset_ = 0;
}

void EntryField::RunEnded(Dialog&) {
  if (Options() & FieldOption::TrimTrailing) Trim();
}

// On the first key after entering, ReplaceOnType clears the old text, so even a full field takes
// the character.
void EntryField::Typed(std::uint8_t ch) {
  PString& t = *value_;
  if (fresh_ && (Options() & FieldOption::ReplaceOnType)) {
    t.clear();
    cursor_ = 0;
  }
  fresh_ = false;
  const std::size_t at = static_cast<std::size_t>(cursor_);
  // At the end of the text there is nothing to overwrite, so the character is added in either mode
  // and the length limit applies. Overwriting inside a full field still works.
  if (insertMode || at >= t.size()) {
    if (static_cast<int>(t.size()) >= length_) return;  // full: the character is refused
    t.insert(at, 1, static_cast<char>(ch));
  } else {
    t[at] = static_cast<char>(ch);
  }
  ++cursor_;
}

FieldResult EntryField::HandleCommand(Dialog&, CommandCode command, KeyCode key) {
  PString& t = *value_;
  const int len = static_cast<int>(t.size());
  // The bound string can have become shorter outside the field, so the index is clamped before it
  // is used.
  const std::size_t at = static_cast<std::size_t>(std::clamp(cursor_, 0, len));
  switch (command) {
    case CmdToggle:  // Space and "+" toggle check boxes; here they are characters
      if ((key & 0xFF) < 0x20) return FieldResult::NotMine;
      [[fallthrough]];
    case CmdChar:
      Typed(static_cast<std::uint8_t>(key & 0xFF));
      KeepInView();
      return FieldResult::Handled;
    case CmdCtrlChar: {
      const std::uint8_t ch = static_cast<std::uint8_t>(NextKey() & 0xFF);
      // A key whose low byte is 0 carries no character and inserts nothing.
      if (ch != 0) Typed(ch);
      KeepInView();
      return FieldResult::Handled;
    }
    case CmdLeft:
      if (cursor_ > 0) --cursor_;
      break;
    case CmdRight:
      if (cursor_ < len) ++cursor_;
      break;
    case CmdLeftEdge:
      cursor_ = 0;
      break;
    case CmdRightEdge:
      cursor_ = len;
      break;
    case CmdLeft10: {
      // Goes back over blanks and then over the word: in "one two" from 7 to 4, then to 0.
      int p = cursor_;
      while (p > 0 && Blank(t[static_cast<std::size_t>(p - 1)])) --p;
      while (p > 0 && !Blank(t[static_cast<std::size_t>(p - 1)])) --p;
      cursor_ = p;
      break;
    }
    case CmdRight10: {
      // Goes over the rest of the word and the blanks after it: in "one two" from 0 to 4.
      int p = cursor_;
      while (p < len && !Blank(t[static_cast<std::size_t>(p)])) ++p;
      while (p < len && Blank(t[static_cast<std::size_t>(p)])) ++p;
      cursor_ = p;
      break;
    }
    case CmdDeleteLeft:
      if (cursor_ > 0) {
        t.erase(at - 1, 1);
        --cursor_;
      }
      break;
    case CmdDeleteChar:
      if (at < t.size()) t.erase(at, 1);
      break;
    case CmdDeleteLine:
      t.clear();
      cursor_ = 0;
      break;
    case CmdDeleteWord: {
      // Deletes from the cursor on, so the start of a word to its left stays. At 0 "one two"
      // becomes "two"; on a blank only the blanks go.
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
  // Even a plain cursor move ends the fresh state, so the next character is added to the text and
  // does not replace it. Commands that are not ours return before this.
  fresh_ = false;
  KeepInView();
  return FieldResult::Handled;
}

FieldResult EntryField::HandleClick(Dialog&, CommandCode command, int, int column) {
  if (command == CmdMouseSelect) {
    // Turns the screen column into a text index: with offset 3 and the field at column 5, a click
    // at 7 gives 5. A click behind the text goes to its end.
    cursor_ = std::clamp(offset_ + column - Column(), 0, static_cast<int>(value_->size()));
    fresh_ = false;
    KeepInView();
  }
  // Other mouse commands are taken as handled too, without moving the cursor.
  return FieldResult::Handled;
}
