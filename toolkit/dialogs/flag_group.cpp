// Check-box groups (see flag_group.h).
#include "toolkit/dialogs/flag_group.h"

#include "toolkit/dialogs/dialog.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/text.h"

FlagGroup::FlagGroup(int row, int column, int width, int height, int itemWidth)
    : DialogField(row, column, width, height), itemWidth_(itemWidth) {}

void FlagGroup::AddFlag(std::string_view text, int row, int column, bool& value) {
  flags_.push_back(Flag{Cut(text, 255), row, column, &value});
}

void FlagGroup::Toggle(Dialog*, int index) {
  if (index < 0 || index >= static_cast<int>(flags_.size())) return;
  current_ = index;
  bool& v = *flags_[static_cast<std::size_t>(index)].value;
  v = !v;
}

int FlagGroup::ItemWidth(const Flag& f) const {
  return itemWidth_ > 0 ? itemWidth_ : 4 + static_cast<int>(WithoutAmpersand(f.text).size());
}

void FlagGroup::Draw(Dialog& dlg, bool focused) {
  DrawPrompt(dlg, focused);
  for (std::size_t i = 0; i < flags_.size(); ++i) {
    const Flag& f = flags_[i];
    const int row = Row() + f.row - 1, col = Column() + f.column - 1;
    const bool cur = focused && static_cast<int>(i) == current_;
    const std::uint8_t attr = dlg.Attr(cur ? DialogColor::MarkedFocused : DialogColor::Items);
    const int w = ItemWidth(f);
    dlg.PutInner(RepeatChar(' ', w), row, col, attr);
    dlg.PutInner(*f.value ? "[X]" : "[ ]", row, col, attr);
    const std::uint8_t hot = cur && IsColorScreen() ? attr : HotLetterAttr(dlg, attr);
    PutHotText(dlg, f.text, row, col + 4, attr, hot, w - 4);
  }
}

bool FlagGroup::CursorAt(int& row, int& column) const {
  if (flags_.empty()) return false;
  const Flag& f = flags_[static_cast<std::size_t>(current_)];
  row = Row() + f.row - 1;
  column = Column() + f.column;  // inside the box
  return true;
}

FieldResult FlagGroup::HandleCommand(Dialog& dlg, CommandCode command, KeyCode) {
  const int n = static_cast<int>(flags_.size());
  if (n == 0) return FieldResult::NotMine;
  switch (command) {
    case CmdLineUp:
    case CmdLeft:
      current_ = (current_ + n - 1) % n;
      return FieldResult::Handled;
    case CmdLineDown:
    case CmdRight:
      current_ = (current_ + 1) % n;
      return FieldResult::Handled;
    case CmdToggle:
      Toggle(&dlg, current_);
      return FieldResult::Handled;
    default:
      return FieldResult::NotMine;
  }
}

int FlagGroup::FlagAt(int row, int column) const {
  for (std::size_t i = 0; i < flags_.size(); ++i) {
    const Flag& f = flags_[i];
    const int r = Row() + f.row - 1, col = Column() + f.column - 1;
    if (row == r && column >= col && column < col + ItemWidth(f)) return static_cast<int>(i);
  }
  return -1;
}

bool FlagGroup::Contains(int row, int column) const {
  return FlagAt(row, column) >= 0 || DialogField::Contains(row, column);
}

FieldResult FlagGroup::HandleClick(Dialog& dlg, CommandCode command, int row, int column) {
  if (command == CmdMouseSelect) Toggle(&dlg, FlagAt(row, column));
  return FieldResult::Handled;
}

bool FlagGroup::HasHotKey(std::uint8_t letter) const {
  if (DialogField::HasHotKey(letter)) return true;
  for (const Flag& f : flags_)
    if (letter != 0 && HotLetterOf(f.text) == letter) return true;
  return false;
}

FieldResult FlagGroup::HotKey(Dialog& dlg, std::uint8_t letter) {
  for (std::size_t i = 0; i < flags_.size(); ++i)
    if (HotLetterOf(flags_[i].text) == letter) {
      Toggle(&dlg, static_cast<int>(i));
      break;
    }
  return FieldResult::Handled;
}
