// Choice groups (see choice_group.h).
#include "toolkit/dialogs/choice_group.h"

#include "toolkit/dialogs/field_host.h"
#include "toolkit/terminal/screen.h"
#include "toolkit/terminal/text.h"

ChoiceGroup::ChoiceGroup(int row, int column, int width, int height, int itemWidth,
                         std::uint8_t& value)
    : ItemGroup(row, column, width, height, itemWidth, 0), value_(&value) {}

void ChoiceGroup::AddChoice(std::string_view text, int row, int column, std::uint8_t value) {
  AddItem(text, row, column);
  values_.push_back(value);
}

int ChoiceGroup::Marked() const {
  for (int i = 0; i < Count(); ++i)
    if (ValueOf(i) == *value_) return i;
  return Count() == 0 ? -1 : 0;
}

void ChoiceGroup::Mark(FieldHost*, int index) {
  if (index < 0 || index >= Count()) return;
  *value_ = ValueOf(index);
}

void ChoiceGroup::Draw(FieldHost& dlg, bool focused) {
  Mark(&dlg, Marked());  // a byte matching no choice takes the first one's value
  DrawPrompt(dlg, focused);
  const int marked = Marked();
  for (int i = 0; i < Count(); ++i) {
    const Choice& c = At(i);
    const int row = ItemRow(c), col = ItemColumn(c);
    const bool isMarked = i == marked;
    const std::uint8_t attr =
        dlg.Attr(isMarked ? (focused ? DialogColor::MarkedFocused : DialogColor::Marked)
                          : DialogColor::Items);
    const int w = ItemWidth(c);
    dlg.PutInner(RepeatChar(' ', w), row, col, attr);
    // Monochrome marks the hot letter of the marked choice too: its look
    // comes from the choice's own attribute, never from the marked colour.
    const std::uint8_t hot = isMarked && IsColorScreen() ? attr : HotLetterAttr(dlg, attr);
    PutItemText(dlg, c, row, col, attr, hot, w);
  }
}

bool ChoiceGroup::CursorAt(int& row, int& column) const {
  const int m = Marked();
  if (m < 0) return false;
  row = ItemRow(At(m));
  column = ItemColumn(At(m));
  return true;
}

// Up/Left and Down/Right mark the neighbour of the marked choice.
FieldResult ChoiceGroup::HandleCommand(FieldHost& dlg, CommandCode command, KeyCode) {
  const int next = Neighbour(Marked(), command);
  if (next < 0) return FieldResult::NotMine;
  Mark(&dlg, next);
  return FieldResult::Handled;
}
