// Choice groups (see choice_group.h).
#include "toolkit/dialogs/choice_group.h"

#include "toolkit/dialogs/dialog.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/text.h"

ChoiceGroup::ChoiceGroup(int row, int column, int width, int height, int itemWidth,
                         std::uint8_t& value)
    : DialogField(row, column, width, height), itemWidth_(itemWidth), value_(&value) {}

void ChoiceGroup::AddChoice(std::string_view text, int row, int column, std::uint8_t value) {
  choices_.push_back(Choice{Cut(text, 255), row, column, value});
}

int ChoiceGroup::Marked() const {
  for (std::size_t i = 0; i < choices_.size(); ++i)
    if (choices_[i].value == *value_) return static_cast<int>(i);
  return choices_.empty() ? -1 : 0;
}

void ChoiceGroup::Mark(Dialog*, int index) {
  if (index < 0 || index >= static_cast<int>(choices_.size())) return;
  *value_ = choices_[static_cast<std::size_t>(index)].value;
}

int ChoiceGroup::ItemWidth(const Choice& c) const {
  return itemWidth_ > 0 ? itemWidth_ : static_cast<int>(WithoutAmpersand(c.text).size());
}

void ChoiceGroup::Draw(Dialog& dlg, bool focused) {
  Mark(&dlg, Marked());  // a byte matching no choice takes the first one's value
  DrawPrompt(dlg, focused);
  const int marked = Marked();
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    const Choice& c = choices_[i];
    const int row = Row() + c.row - 1, col = Column() + c.column - 1;
    const bool isMarked = static_cast<int>(i) == marked;
    const std::uint8_t attr =
        dlg.Attr(isMarked ? (focused ? DialogColor::MarkedFocused : DialogColor::Marked)
                          : DialogColor::Items);
    const int w = ItemWidth(c);
    dlg.PutInner(RepeatChar(' ', w), row, col, attr);
    // Monochrome marks the hot letter of the marked choice too: its look
    // comes from the choice's own attribute, never from the marked colour.
    const std::uint8_t hot = isMarked && IsColorScreen() ? attr : HotLetterAttr(dlg, attr);
    PutHotText(dlg, c.text, row, col, attr, hot, w);
  }
}

bool ChoiceGroup::CursorAt(int& row, int& column) const {
  const int m = Marked();
  if (m < 0) return false;
  row = Row() + choices_[static_cast<std::size_t>(m)].row - 1;
  column = Column() + choices_[static_cast<std::size_t>(m)].column - 1;
  return true;
}

FieldResult ChoiceGroup::HandleCommand(Dialog& dlg, CommandCode command, KeyCode) {
  const int n = static_cast<int>(choices_.size());
  if (n == 0) return FieldResult::NotMine;
  const int m = Marked();
  switch (command) {
    case CmdLineUp:
    case CmdLeft:
      Mark(&dlg, (m + n - 1) % n);
      return FieldResult::Handled;
    case CmdLineDown:
    case CmdRight:
      Mark(&dlg, (m + 1) % n);
      return FieldResult::Handled;
    default:
      return FieldResult::NotMine;
  }
}

int ChoiceGroup::ChoiceAt(int row, int column) const {
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    const Choice& c = choices_[i];
    const int r = Row() + c.row - 1, col = Column() + c.column - 1;
    if (row == r && column >= col && column < col + ItemWidth(c)) return static_cast<int>(i);
  }
  return -1;
}

bool ChoiceGroup::Contains(int row, int column) const {
  return ChoiceAt(row, column) >= 0 || DialogField::Contains(row, column);
}

FieldResult ChoiceGroup::HandleClick(Dialog& dlg, CommandCode command, int row, int column) {
  if (command == CmdMouseSelect) Mark(&dlg, ChoiceAt(row, column));
  return FieldResult::Handled;
}

bool ChoiceGroup::HasHotKey(std::uint8_t letter) const {
  if (DialogField::HasHotKey(letter)) return true;
  for (const Choice& c : choices_)
    if (letter != 0 && HotLetterOf(c.text) == letter) return true;
  return false;
}

FieldResult ChoiceGroup::HotKey(Dialog& dlg, std::uint8_t letter) {
  for (std::size_t i = 0; i < choices_.size(); ++i)
    if (HotLetterOf(choices_[i].text) == letter) {
      Mark(&dlg, static_cast<int>(i));
      break;
    }
  return FieldResult::Handled;
}
